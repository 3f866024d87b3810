#include "shell/formsplash.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QWindow>

TFormSplash *FormSplash = nullptr;

namespace {
constexpr int ClientWidth = 400;
constexpr int ClientHeight = 230;
constexpr int SplashMilliseconds = 800;
// Longest wait for the window system to map the splash; a slow or absent
// window manager must not hold up the start.
constexpr int ExposeWaitMilliseconds = 500;
}

TFormSplash::TFormSplash(QWidget *owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      PanelSplash(new QFrame(this)),
      Controls(PanelSplash),
      TimerSplash(new QTimer(this))
{
    setObjectName(QStringLiteral("FormSplash"));
    // A closed splash is destroyed; FormSplash is cleared in the destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the splash must never end the program, even before the main window shows.
    setAttribute(Qt::WA_QuitOnClose, false);

    TAboutControls::PrepareWindow(this, ClientWidth, ClientHeight);

    PanelSplash->setObjectName(QStringLiteral("PanelSplash"));
    PanelSplash->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelSplash->setGeometry(0, 0, ClientWidth, ClientHeight);

    Controls.SetProgramStrings();

    TimerSplash->setObjectName(QStringLiteral("TimerSplash"));
    TimerSplash->setInterval(SplashMilliseconds);
    connect(TimerSplash, &QTimer::timeout, this, &TFormSplash::TimerSplashTimer);
    TimerSplash->start();
}

TFormSplash::~TFormSplash()
{
    if (FormSplash == this)
        FormSplash = nullptr;
}

void TFormSplash::ShowAndPaint(const std::function<bool()> &spareTime)
{
    show();
    // On a machine slow enough, the timer closes and destroys the splash
    // while it waits here.
    const QPointer<TFormSplash> self(this);
    const QPointer<QWindow> window = windowHandle();
    const auto waiting = [&window] { return window && !window->isExposed(); };
    bool spare = bool(spareTime);
    // Ends the wait, and wakes the sleep below, when the window system never
    // shows the splash.
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(ExposeWaitMilliseconds);
    while (waiting() && limit.isActive()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!waiting())
            break;
        if (spare)
            spare = spareTime();
        else // Nothing left to do meanwhile: sleep until the window system says something.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (self)
        repaint();
}

void TFormSplash::TimerSplashTimer()
{
    TimerSplash->stop();
    close();
}
