// The splash and About windows: their look, their lifetime and the About
// command's windows.

#include "main/formmain.h"
#include "shell/aboutcontrols.h"
#include "shell/application.h"
#include "shell/formabout.h"
#include "shell/formsplash.h"

#include <QElapsedTimer>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
enum class TWindowKind { Splash, About };

struct TControlRow
{
    const char *Name;
    int Left;
    int Top;
    const char *Family;
    int PixelSize;
    QColor Colour;
};

const TControlRow ControlRows[] = {
    {"LabelProgramName", 136, 24, "Arial", 21, QColor(128, 128, 0)},
    {"LabelVersion", 168, 56, "Arial", 16, QColor(128, 128, 0)},
    {"LabelRights", 160, 88, "Arial", 13, QColor(255, 0, 0)},
    {"LabelVoskName", 56, 135, "Tahoma", 19, QColor(0, 128, 0)},
    {"LabelZeltName", 104, 176, "Tahoma", 16, QColor(0, 128, 0)},
};

// The widget whose client area holds the controls: the splash's panel, or the About window itself.
QWidget *ControlArea(QWidget *window)
{
    if (auto *splash = qobject_cast<TFormSplash *>(window))
        return splash->PanelSplash;
    return window;
}

std::unique_ptr<QWidget> MakeWindow(TWindowKind kind, QWidget *owner)
{
    if (kind == TWindowKind::Splash) {
        auto splash = std::make_unique<TFormSplash>(nullptr);
        // Its timer would destroy the window under the test's feet.
        splash->TimerSplash->stop();
        return splash;
    }
    return std::make_unique<TFormAbout>(owner);
}

bool Activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void VerifyCentred(const QWidget *window)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint offset = window->geometry().center() - screen.center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("off centre by %1, %2")
                                                             .arg(offset.x())
                                                             .arg(offset.y())));
}

void VerifyLook(const QWidget *window)
{
    QCOMPARE(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
    QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(window->font().pixelSize(), 11);
}
}

class TShellFormsTests : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        delete FormSplash;
        QVERIFY(FormSplash == nullptr);
    }

    void controls_data()
    {
        QTest::addColumn<TWindowKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QColor>("colour");
        for (const auto &[kind, window] : {std::pair{TWindowKind::Splash, "splash"}, {TWindowKind::About, "about"}}) {
            for (const TControlRow &row : ControlRows)
                QTest::addRow("%s %s", window, row.Name)
                    << kind << QString::fromLatin1(row.Name) << QPoint(row.Left, row.Top)
                    << QString::fromLatin1(row.Family) << row.PixelSize << row.Colour;
        }
    }

    // Each label at its place, in its font and colour, sized to its text and
    // inside the client area, so no text is cut off.
    void controls()
    {
        QFETCH(TWindowKind, kind);
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(QColor, colour);

        QMainWindow owner;
        const auto window = MakeWindow(kind, &owner);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget *area = ControlArea(window.get());
        auto *label = area->findChild<QLabel *>(name, Qt::FindDirectChildrenOnly);
        QVERIFY(label);
        QCOMPARE(label->pos(), position);
        QCOMPARE(label->font().family(), family);
        QCOMPARE(label->font().pixelSize(), pixelSize);
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), colour);
        QCOMPARE(label->palette().color(QPalette::Inactive, QPalette::WindowText), colour);
        QVERIFY(label->isVisible());
        QVERIFY(!label->text().isEmpty());
        QCOMPARE(label->size(), label->sizeHint());
        QVERIFY2(area->rect().contains(label->geometry()),
                 qPrintable(QStringLiteral("label %1,%2 %3x%4 leaves the client area")
                                .arg(label->x())
                                .arg(label->y())
                                .arg(label->width())
                                .arg(label->height())));
    }

    void programStrings_data()
    {
        QTest::addColumn<TWindowKind>("kind");
        QTest::newRow("splash") << TWindowKind::Splash;
        QTest::newRow("about") << TWindowKind::About;
    }

    // The designed texts are replaced by the program's name and version, and
    // the logo fills its 100 x 100 picture.
    void programStrings()
    {
        QFETCH(TWindowKind, kind);
        QMainWindow owner;
        const auto window = MakeWindow(kind, &owner);
        QWidget *area = ControlArea(window.get());
        QCOMPARE(area->findChild<QLabel *>("LabelProgramName")->text(), QStringLiteral("Kelvo"));
        QCOMPARE(area->findChild<QLabel *>("LabelVersion")->text(), QStringLiteral("1.00.00"));

        auto *logo = area->findChild<QLabel *>("ImageVoskLogo");
        QVERIFY(logo);
        QCOMPARE(logo->geometry(), QRect(16, 16, 100, 100));
        QVERIFY(logo->hasScaledContents());
        QVERIFY(!logo->pixmap().isNull());
        QVERIFY(logo->pixmap().hasAlphaChannel());
        QVERIFY(!logo->autoFillBackground());
    }

    // The logo is drawn from pixels compiled into the program, already scaled
    // to its 100 x 100: it must look exactly as the 256-pixel PNG scaled by
    // the label itself.
    void logoAsTheScaledPng_data()
    {
        QTest::addColumn<TWindowKind>("kind");
        QTest::newRow("splash") << TWindowKind::Splash;
        QTest::newRow("about") << TWindowKind::About;
    }

    void logoAsTheScaledPng()
    {
        QFETCH(TWindowKind, kind);
        QMainWindow owner;
        const auto window = MakeWindow(kind, &owner);
        auto *logo = ControlArea(window.get())->findChild<QLabel *>("ImageVoskLogo");
        QVERIFY(logo);
        // A child like the logo, so that neither grab draws a window background.
        QWidget holder;
        QLabel scaled(&holder);
        scaled.setGeometry(logo->geometry());
        scaled.setScaledContents(true);
        const QPixmap png(QStringLiteral(KELVO_LOGO_DIR "/kelvo-calculator-256.png"));
        QVERIFY2(!png.isNull(), "cannot read the logo's PNG");
        scaled.setPixmap(png);
        const QImage expected = scaled.grab().toImage();
        const QImage shown = logo->grab().toImage();
        QCOMPARE(shown.size(), QSize(100, 100));
        QVERIFY2(shown == expected, "the logo differs from the PNG scaled by a label");
    }

    // On a machine slow enough, the splash's time runs out before the window
    // system has shown it: it closes and is gone while ShowAndPaint waits,
    // which must then leave it alone.
    void splashTimeOverBeforeShown()
    {
        FormSplash = new TFormSplash(nullptr);
        const QPointer<TFormSplash> splash = FormSplash;
        splash->TimerSplash->setInterval(0);
        splash->ShowAndPaint();
        QTRY_VERIFY(splash.isNull());
        QVERIFY(FormSplash == nullptr);
    }

    // While the window system shows the splash, the main window's fonts are
    // readied: every font its controls are drawn in must be among them.
    void mainWindowFontsReadied()
    {
        const auto prepared = TFormMain::DrawnFonts();
        auto prepare = TFormMain::FontPreparation();
        std::size_t calls = 0;
        while (prepare())
            QVERIFY(++calls <= prepared.size());
        QCOMPARE(calls, prepared.size());

        TFormMain form;
        QList<QWidget *> controls = form.centralWidget()->findChildren<QWidget *>();
        controls << form.menuBar();
        for (const QWidget *control : std::as_const(controls))
            QVERIFY2(std::find(prepared.begin(), prepared.end(), control->font()) != prepared.end(),
                     qPrintable(QStringLiteral("%1 is drawn in %2, which is not readied")
                                    .arg(control->objectName(), control->font().toString())));
    }

    void splashWindow()
    {
        FormSplash = new TFormSplash(nullptr);
        FormSplash->ShowAndPaint();
        QVERIFY(FormSplash->isVisible());
        const Qt::WindowFlags flags = FormSplash->windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(FormSplash->size(), QSize(400, 230));
        QCOMPARE(FormSplash->PanelSplash->geometry(), FormSplash->rect());
        QCOMPARE(FormSplash->findChild<QFrame *>("PanelSplash"), FormSplash->PanelSplash);
        QVERIFY(!FormSplash->testAttribute(Qt::WA_QuitOnClose));
        VerifyCentred(FormSplash);
        VerifyLook(FormSplash);
    }

    // The timer's first tick closes the splash, which destroys it.
    void splashClosesItself()
    {
        QElapsedTimer clock;
        clock.start();
        FormSplash = new TFormSplash(nullptr);
        const QPointer<TFormSplash> splash = FormSplash;
        splash->ShowAndPaint();

        QTest::qWait(300);
        QVERIFY(splash);
        QVERIFY(splash->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 5000);
        QVERIFY2(clock.elapsed() >= 700, qPrintable(QStringLiteral("closed after %1 ms").arg(clock.elapsed())));
        QVERIFY(FormSplash == nullptr);
    }

    void aboutWindow()
    {
        QMainWindow owner;
        TFormAbout *about = ShowAboutWindow(&owner);
        QVERIFY(about);
        QCOMPARE(FormAbout, about);
        QVERIFY(about->isVisible());
        QVERIFY(about->isWindow());
        QCOMPARE(about->parentWidget(), &owner);
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowTitle(), QStringLiteral("About Kelvo Calculator"));
        QCOMPARE(about->size(), QSize(394, 257));
        QCOMPARE(about->minimumSize(), QSize(394, 257));
        QCOMPARE(about->maximumSize(), QSize(394, 257));
        const Qt::WindowFlags flags = about->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!about->testAttribute(Qt::WA_QuitOnClose));
        VerifyCentred(about);
        VerifyLook(about);

        QPushButton *ok = about->findChild<QPushButton *>("ButtonOK");
        QCOMPARE(ok, about->ButtonOK);
        QCOMPARE(ok->geometry(), QRect(183, 216, 50, 25));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
    }

    // Two About windows at once; each OK closes and frees its own window only,
    // and the title bar's close button does the same. Those still open go
    // with their owner.
    void twoAboutWindows()
    {
        auto owner = std::make_unique<QMainWindow>();
        owner->show();
        const QPointer<TFormAbout> first = ShowAboutWindow(owner.get());
        const QPointer<TFormAbout> second = ShowAboutWindow(owner.get());
        QVERIFY(first != second);
        QCOMPARE(FormAbout, second.data());
        QVERIFY(first->isVisible());
        QVERIFY(second->isVisible());

        QVERIFY(Activate(first));
        QTest::mouseClick(first->ButtonOK, Qt::LeftButton);
        QTRY_VERIFY(first.isNull());
        QVERIFY(second->isVisible());
        QCOMPARE(FormAbout, second.data());

        // The close button sends the same close as OK does.
        const QPointer<TFormAbout> third = ShowAboutWindow(owner.get());
        QVERIFY(third->close());
        QTRY_VERIFY(third.isNull());
        QVERIFY(FormAbout == nullptr);

        QVERIFY(second);
        owner.reset();
        QVERIFY(second.isNull());
    }

    // Opening and closing About many times leaves no window behind.
    void closedAboutWindowsAreFreed()
    {
        QMainWindow owner;
        owner.show();
        for (int round = 0; round < 20; ++round) {
            TFormAbout *about = ShowAboutWindow(&owner);
            QVERIFY(about->close());
        }
        QTRY_COMPARE(owner.findChildren<TFormAbout *>().size(), 0);
        QVERIFY(FormAbout == nullptr);
    }

    // Enter on the focused OK button hides the window, as a click does.
    void aboutEnterPressesOk()
    {
        QMainWindow owner;
        TFormAbout *about = ShowAboutWindow(&owner);
        QVERIFY(Activate(about));
        about->ButtonOK->setFocus();
        QTest::keyClick(about->ButtonOK, Qt::Key_Return);
        QTRY_VERIFY(!about->isVisible());
    }
};

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TShellFormsTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "shell_forms.moc"
