// The main window and its tool windows on a small real desktop (1366×768,
// X server with a window manager): the windows stay wholly on the screen,
// the tool windows beside the main window and off its buttons, their places
// kept in the settings file for the next run; Esc and Ctrl+W close them.

#include "formats/positionfile.h"
#include "main/toolwindows.h"
#include "report/programstrings.h"
#include "tests/formtester.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

namespace {

// The tool windows, by the menu command that opens each and the key its place is kept under.
struct TToolWindow
{
    const char *Action;
    const char *Window;
    const char *Key;
};
constexpr TToolWindow ToolWindows[] = {{"DetailsMain", "FormDetails", "Details"},
                                       {"ToothRootMain", "FormToothRoot", "ToothRoot"},
                                       {"RootStrengthMain", "FormRootStrength", "RootStrength"},
                                       {"ProfileShiftMain", "FormProfileShift", "ProfileShift"}};

QString SettingsFile()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kelvo/Kelvo Calculator.ini");
}

QString Describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

void WritePosition(int left, int top)
{
    QFile file(QString::fromLatin1(PositionFileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(left) + " " + QByteArray::number(top) + "\r\n");
}

void ClickInNextBox(QObject *context, QMessageBox::StandardButton button)
{
    auto *poll = new QTimer(context);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, context, [poll, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || !box->windowHandle()->isExposed() || !box->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    poll->start();
}

} // namespace

class TFormWindowsTest : public TFormTester
{
    Q_OBJECT

    void Calculate()
    {
        TypeSpurExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(Form->GetLastResult().has_value());
        QTRY_COMPARE(Form->height(), Form->minimumHeight());
    }

    // The window once the window manager has framed and placed it.
    QWidget *Open(const TToolWindow &tool)
    {
        Action(tool.Action)->trigger();
        auto *window = Form->findChild<QWidget *>(QString::fromLatin1(tool.Window));
        if (window == nullptr || !QTest::qWaitForWindowExposed(window, 20000))
            return nullptr;
        if (!QTest::qWaitFor([window] { return !window->windowHandle()->frameMargins().isNull(); }, 10000))
            return nullptr;
        QTest::qWait(300);
        return window;
    }

    // Where the frame of the main window's buttons lie on the screen.
    QList<QRect> Buttons()
    {
        QList<QRect> rects;
        for (const char *name : {"ButtonStartCalculations", "ButtonDetails", "ButtonToothRoot"}) {
            const QPushButton *button = Button(name);
            rects << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        }
        return rects;
    }

    // Off the buttons unless even the window's smallest size cannot lie
    // beside, above or below them on this screen.
    void VerifyOnScreenAndClear(const QWidget *window)
    {
        const QRect frame = window->frameGeometry();
        QVERIFY2(Available().contains(frame),
                 qPrintable(QStringLiteral("%1 at %2 on %3")
                                .arg(window->objectName(), Describe(frame), Describe(Available()))));
        QRect buttons;
        for (const QRect &button : Buttons())
            buttons |= button;
        const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize()).grownBy(
            window->windowHandle()->frameMargins());
        const QRect area = Available();
        const bool avoidable =
            smallest.width() <= std::max(buttons.left() - area.left(), area.right() - buttons.right()) ||
            smallest.height() <= std::max(buttons.top() - area.top(), area.bottom() - buttons.bottom());
        if (!avoidable) {
            qInfo("%s: %dx%d at least, cannot stay off the buttons at %s", qPrintable(window->objectName()),
                  smallest.width(), smallest.height(), qPrintable(Describe(buttons)));
            return;
        }
        for (const QRect &button : Buttons())
            QVERIFY2(!frame.intersects(button),
                     qPrintable(QStringLiteral("%1 at %2 covers a button at %3")
                                    .arg(window->objectName(), Describe(frame), Describe(button))));
    }

    void RemoveSettingsFile()
    {
        const QString path = SettingsFile();
        QFile::remove(path);
        QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
    }

private slots:
    void initTestCase() { QCOMPARE(Available().size(), QSize(1366, 768)); }
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        QFile::remove(QString::fromLatin1(PositionFileName));
        RemoveSettingsFile();
    }
    void cleanup() { Form.reset(); }

    // Where a tool window goes among given rectangles (no window manager
    // needed): beside the main window where there is room, else off its
    // buttons and off the other tool windows, else shrunk.
    void PlacedAmongRectangles_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("buttons");
        QTest::addColumn<QList<QRect>>("others");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QRect>("expected");
        // A screen of 1920×1080; the main window 636×670 with its buttons
        // in its lower right part.
        const QRect left(100, 100, 636, 670);
        const QRect leftButtons(509, 560, 210, 53);
        QTest::newRow("room on the right") << left << leftButtons << QList<QRect>{} << QSize(642, 702)
                                           << QRect(736, 100, 642, 702);
        const QRect right(1200, 100, 636, 670);
        const QRect rightButtons(1609, 560, 210, 53);
        QTest::newRow("room on the left only") << right << rightButtons << QList<QRect>{} << QSize(642, 702)
                                               << QRect(558, 100, 642, 702);
        QTest::newRow("right taken by another tool window")
            << left << leftButtons << QList<QRect>{QRect(736, 100, 642, 702)} << QSize(400, 300)
            << QRect(1378, 100, 400, 300);
        QTest::newRow("no room beside: below") << QRect(642, 0, 636, 670) << QRect(1051, 460, 210, 53)
                                               << QList<QRect>{} << QSize(700, 300) << QRect(642, 670, 700, 300);
        QTest::newRow("higher than the screen: shrunk to it")
            << left << leftButtons << QList<QRect>{} << QSize(700, 1500) << QRect(736, 0, 700, 1080);
    }
    void PlacedAmongRectangles()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, buttons);
        QFETCH(QList<QRect>, others);
        QFETCH(QSize, outer);
        QFETCH(QRect, expected);
        const TToolWindowScene scene{QRect(0, 0, 1920, 1080), owner, buttons, others};
        QCOMPARE(PlaceToolWindow(scene, outer, QSize(300, 200)), expected);
    }

    // A screen too small to have it beside: over the main window's inputs,
    // never over its buttons, not over another tool window where it can be
    // narrowed a little instead; never smaller than its minimum.
    void PlacedOnASmallScreen()
    {
        const QRect area(0, 0, 1366, 768);
        const QRect owner(365, 50, 636, 670);
        const QRect buttons(774, 509, 210, 53);
        const QRect details = PlaceToolWindow({area, owner, buttons, {}}, QSize(642, 702), QSize(300, 200));
        QVERIFY(area.contains(details));
        QVERIFY(!details.intersects(buttons));
        QCOMPARE(details.size(), QSize(642, 702));
        const QRect toothRoot = PlaceToolWindow({area, owner, buttons, {details}}, QSize(782, 582), QSize(500, 300));
        QVERIFY(area.contains(toothRoot));
        QVERIFY(!toothRoot.intersects(buttons));
        QVERIFY2(toothRoot.intersected(details).width() * toothRoot.intersected(details).height() < 642 * 702 / 4,
                 qPrintable(Describe(toothRoot)));
        const QRect tiny = PlaceToolWindow({QRect(0, 0, 400, 300), owner, buttons, {}}, QSize(800, 600),
                                           QSize(500, 350));
        QCOMPARE(tiny.size(), QSize(500, 350));
    }

    // Grown to its results low on the screen, the window goes up as far as
    // needed: the whole window, frame and warnings line included, stays in
    // the available area; its fixed size is kept.
    void MainWindowGrowsInsideTheScreen()
    {
        ShowAndSettle();
        const QSize editing = Form->size();
        const int outerEditing = Form->frameGeometry().height();
        // As low as the editing view allows.
        Form->move(300, Available().bottom() + 1 - outerEditing);
        QTRY_COMPARE(Form->frameGeometry().bottom(), Available().bottom());
        Calculate();
        QTRY_VERIFY2(Available().contains(Form->frameGeometry()), qPrintable(Describe(Form->frameGeometry())));
        QCOMPARE(Form->frameGeometry().bottom(), Available().bottom());
        QCOMPARE(Form->x(), 300);
        QCOMPARE(Form->width(), editing.width());
        QCOMPARE(Form->height() - editing.height(), 150);
        // Back to editing, it stays where it went.
        const QPoint raised = Form->pos();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QTRY_COMPARE(Form->size(), editing);
        QTest::qWait(200);
        QCOMPARE(Form->pos(), raised);
    }

    // A remembered position that fits the editing view but not the results
    // is placed inside at once, as little moved as needed; a good one is kept.
    void RememberedPositionInsideAtTheResultsHeight()
    {
        WritePosition(200, 40);
        ShowAndSettle();
        const int outerResults = Form->frameGeometry().height() + 150;
        QVERIFY(40 + outerResults <= Available().bottom() + 1);
        QCOMPARE(Form->pos(), QPoint(200, 40));
        Form.reset();

        // The editing view would fit here, the results not.
        WritePosition(200, 200);
        QVERIFY(200 + outerResults - 150 <= Available().bottom() + 1);
        ShowAndSettle();
        QCOMPARE(Form->pos(), QPoint(200, Available().bottom() + 1 - outerResults));
        Calculate();
        QTRY_VERIFY(Available().contains(Form->frameGeometry()));
        QCOMPARE(Form->frameGeometry().height(), outerResults);
        QCOMPARE(Form->pos(), QPoint(200, Available().bottom() + 1 - outerResults));
    }

    // Each tool window, opened alone and then all four together, lies
    // wholly on the screen and off the main window's three buttons.
    void ToolWindowsOnScreenAndOffTheButtons()
    {
        ShowAndSettle();
        Calculate();
        for (const TToolWindow &tool : ToolWindows) {
            QWidget *window = Open(tool);
            QVERIFY2(window != nullptr, tool.Window);
            VerifyOnScreenAndClear(window);
            window->close();
        }
        Form.reset();
        RemoveSettingsFile();
        ShowAndSettle();
        Calculate();
        QList<QWidget *> open;
        for (const TToolWindow &tool : ToolWindows) {
            QWidget *window = Open(tool);
            QVERIFY2(window != nullptr, tool.Window);
            open << window;
            for (const QWidget *each : open)
                VerifyOnScreenAndClear(each);
        }
        // The first two have room for both beside and over the inputs.
        QVERIFY2(!open[0]->frameGeometry().intersects(open[1]->frameGeometry()),
                 qPrintable(Describe(open[0]->frameGeometry()) + QStringLiteral(" and ") +
                            Describe(open[1]->frameGeometry())));
    }

    // A tool window moved and resized opens there again in a new main
    // window: kept when it was closed, and when the program ended with it
    // open.
    void ToolWindowOpensWhereItWasLeft_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("closedFirst");
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("%s, closed", ToolWindows[i].Key) << i << true;
            QTest::addRow("%s, open at the end", ToolWindows[i].Key) << i << false;
        }
    }
    void ToolWindowOpensWhereItWasLeft()
    {
        QFETCH(int, tool);
        QFETCH(bool, closedFirst);
        ShowAndSettle();
        Calculate();
        QWidget *window = Open(ToolWindows[tool]);
        QVERIFY(window != nullptr);
        const QPoint place(20 + 7 * tool, 30 + 5 * tool);
        const QSize size = window->minimumSizeHint().expandedTo(window->minimumSize()) + QSize(40 + tool, 30 + tool);
        window->resize(size);
        window->move(place);
        QTRY_COMPARE(window->pos(), place);
        QTRY_COMPARE(window->size(), size);
        if (closedFirst) {
            window->close();
            Form.reset();
        } else {
            ClickInNextBox(this, QMessageBox::No);
            QVERIFY(Form->close());
            Form.reset();
        }
        ShowAndSettle();
        Calculate();
        window = Open(ToolWindows[tool]);
        QVERIFY(window != nullptr);
        QCOMPARE(window->pos(), place);
        QCOMPARE(window->size(), size);
    }

    // A kept place no longer wholly on a screen (another layout of monitors),
    // or one that is no place at all, is not used: the window opens on the
    // screen, off the buttons.
    void KeptPlaceOffTheScreenIsNotUsed_data()
    {
        QTest::addColumn<QVariant>("kept");
        QTest::newRow("on a second monitor gone") << QVariant(QRect(1500, 200, 600, 500));
        QTest::newRow("partly below the screen") << QVariant(QRect(100, 500, 600, 500));
        QTest::newRow("far out") << QVariant(QRect(1000000000, 1000000000, 600, 500));
        QTest::newRow("no rectangle") << QVariant(QStringLiteral("10 20 600 500"));
    }
    void KeptPlaceOffTheScreenIsNotUsed()
    {
        QFETCH(QVariant, kept);
        // Where it opens with nothing kept.
        ShowAndSettle();
        Calculate();
        QWidget *window = Open(ToolWindows[0]);
        QVERIFY(window != nullptr);
        const QRect fresh = window->frameGeometry();
        Form.reset();
        RemoveSettingsFile();
        {
            QSettings settings(SettingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Windows/Details/Geometry"), kept);
        }
        ShowAndSettle();
        Calculate();
        window = Open(ToolWindows[0]);
        QVERIFY(window != nullptr);
        QCOMPARE(window->frameGeometry(), fresh);
        VerifyOnScreenAndClear(window);
    }

    // A settings file that is a named pipe is not opened: the windows come up
    // at once, nothing is kept, and the pipe stays a pipe.
    void ASettingsFileThatIsAPipeIsLeftAlone()
    {
        QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
        QCOMPARE(mkfifo(QFile::encodeName(SettingsFile()).constData(), 0600), 0);
        ShowAndSettle();
        Calculate();
        QWidget *window = Open(ToolWindows[0]);
        QVERIFY(window != nullptr);
        const QPoint first = window->pos();
        VerifyOnScreenAndClear(window);
        window->move(first + QPoint(-40, 20));
        QTRY_COMPARE(window->pos(), first + QPoint(-40, 20));
        window->close();
        Form.reset();
        ShowAndSettle();
        Calculate();
        window = Open(ToolWindows[0]);
        QVERIFY(window != nullptr);
        QCOMPARE(window->pos(), first);
        struct stat status{};
        QCOMPARE(stat(QFile::encodeName(SettingsFile()).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
        Form.reset();
        QFile::remove(SettingsFile());
    }

    // Esc and Ctrl+W close each tool window, not the main window; Esc in a
    // dialog of its own (the KA chooser) closes the dialog only.
    void EscAndCtrlWCloseEachToolWindow_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("escape");
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("%s, Esc", ToolWindows[i].Key) << i << true;
            QTest::addRow("%s, Ctrl+W", ToolWindows[i].Key) << i << false;
        }
    }
    void EscAndCtrlWCloseEachToolWindow()
    {
        QFETCH(int, tool);
        QFETCH(bool, escape);
        ShowAndSettle();
        Calculate();
        QWidget *window = Open(ToolWindows[tool]);
        QVERIFY(window != nullptr);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        // Wherever the focus is in it.
        if (QWidget *focus = window->focusWidget())
            QCOMPARE(focus->window(), window);
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_W,
                            Qt::ControlModifier);
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(Form->isVisible());
        // Esc on the main window leaves it open.
        Form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form.get());
        QTest::keyClick(Form.get(), escape ? Qt::Key_Escape : Qt::Key_W, escape ? Qt::NoModifier : Qt::ControlModifier);
        QTest::qWait(100);
        QVERIFY(Form->isVisible());
    }
    void EscInTheKAChooserClosesOnlyIt()
    {
        ShowAndSettle();
        QWidget *window = Open(ToolWindows[2]);
        QVERIFY(window != nullptr);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QTest::mouseClick(Form->findChild<QPushButton *>(QStringLiteral("ButtonApplicationFactor")), Qt::LeftButton);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = Form->findChild<QDialog *>(QStringLiteral("DialogApplicationFactor"))) != nullptr &&
                    dialog->isVisible() && dialog->isActiveWindow());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(Form->findChild<QDialog *>(QStringLiteral("DialogApplicationFactor")) == nullptr ||
                    !Form->findChild<QDialog *>(QStringLiteral("DialogApplicationFactor"))->isVisible());
        QTest::qWait(200);
        QVERIFY(window->isVisible());
        // Ctrl+W in the chooser closes neither it nor the window.
        QTest::mouseClick(Form->findChild<QPushButton *>(QStringLiteral("ButtonApplicationFactor")), Qt::LeftButton);
        QTRY_VERIFY((dialog = Form->findChild<QDialog *>(QStringLiteral("DialogApplicationFactor"))) != nullptr &&
                    dialog->isVisible() && dialog->isActiveWindow());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        QTest::qWait(200);
        QVERIFY(dialog->isVisible());
        QVERIFY(window->isVisible());
        dialog->reject();
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormWindowsTest>(argc, argv); }

#include "formmain_windows_tests.moc"
