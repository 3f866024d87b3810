#include "shell/application.h"

#include "report/programstrings.h"
#include "shell/logo.h"
#include "main/messagebox.h"

#include <QFont>
#include <QFontDatabase>
#include <QIconEngine>
#include <QProxyStyle>
#include <QTimer>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <exception>
#include <system_error>
#include <thread>

namespace {
// Reading the font configuration takes tens of milliseconds that need no display.
std::jthread FontConfiguration;

void ReadFontConfiguration()
{
    // The application object sets the process's locale meanwhile: this thread
    // keeps to one of its own, in which fontconfig reads the same numbers
    // (it reads them in any locale's notation).
    const locale_t standard = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (standard != locale_t(nullptr))
        uselocale(standard);
    FcInit();
    if (standard != locale_t(nullptr)) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(standard);
    }
}

void WaitForFontConfiguration()
{
    if (FontConfiguration.joinable())
        FontConfiguration.join();
}

// The windows were designed with these families; where one is missing,
// Liberation Sans has nearly the same widths, so the layouts still fit.
const QString StandInFamily = QStringLiteral("Liberation Sans");

void InstallFontStandIns()
{
    const QString designed[] = {QStringLiteral("Tahoma"), QStringLiteral("Arial"),
                                QString::fromUtf8("ＭＳ Ｐゴシック")};
    for (const QString &family : designed) {
        if (!QFontDatabase::hasFamily(family))
            QFont::insertSubstitution(family, StandInFamily);
    }
}

// The menu bar asks the style for its overflow button's icon when it is made.
// Qt's style reads that icon from a PNG through the image reader, which loads
// every image format plugin (and with the SVG one, Qt Svg) only to ask each
// whether it reads PNG: milliseconds of the start for a button that shows
// only when the window is too narrow for its menus. This engine asks the
// style for the icon the first time the button is drawn or measured.
class TDeferredIconEngine final : public QIconEngine
{
public:
    TDeferredIconEngine(const QStyle *style, QStyle::StandardPixmap which) : Style(style), Which(which) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // The style's icons for these buttons are never empty.
    bool isNull() override { return false; }
    QIconEngine *clone() const override { return new TDeferredIconEngine(*this); }

private:
    QIcon &Icon()
    {
        if (Real.isNull())
            Real = Style->standardIcon(Which);
        return Real;
    }

    const QStyle *Style;
    QStyle::StandardPixmap Which;
    QIcon Real;
};

// The application's style as it is, but for those icons.
class TApplicationStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new TDeferredIconEngine(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

// Watches a window until its first paint, then has the program's icon set
// once that paint is through.
class TIconOnceDrawn final : public QObject
{
public:
    explicit TIconOnceDrawn(QWidget *window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(TLogo::Icon()); });
            deleteLater();
        }
        return false;
    }
};

// Set while an error box is showing: an exception from an event handled by the
// box's own event loop must not open a box on top of it.
bool Reporting = false;

class TReportingGuard
{
public:
    TReportingGuard() { Reporting = true; }
    ~TReportingGuard() { Reporting = false; }
    TReportingGuard(const TReportingGuard &) = delete;
    TReportingGuard &operator=(const TReportingGuard &) = delete;
};
}

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The title goes into the name only: as the display name, Qt would append
    // it to every window caption, and the save prompt's caption is "Confirm".
    setApplicationName(QString::fromUtf8(ApplicationTitle));
    setApplicationVersion(QString::fromUtf8(ProgramVersion));
    // The style wrapped as it was made, with whatever the desktop or -style chose.
    setStyle(new TApplicationStyle(style()));
    WaitForFontConfiguration();
    InstallFontStandIns();
}

void TApplication::SetWindowIconOnceDrawn(QWidget *window)
{
    new TIconOnceDrawn(window);
}

void TApplication::ReadFontConfigurationEarly()
{
    // Without a thread (the system refuses one), the first font reads it as before.
    try {
        FontConfiguration = std::jthread(ReadFontConfiguration);
    } catch (const std::system_error &) {
    }
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ReportException(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportException(QString());
    }
    return false;
}

void TApplication::ReportException(const QString &message)
{
    if (Reporting) {
        qWarning("Exception while an error box was showing: %s", qUtf8Printable(message));
        return;
    }
    const TReportingGuard guard;
    TMessageBox::Error(nullptr, QString::fromUtf8(ApplicationTitle), message);
}
