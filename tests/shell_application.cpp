// The application object: title, icon, font stand-ins and the error box for
// exceptions that escape an event handler.

#include "shell/application.h"
#include "shell/logo.h"
#include "main/groupboxstyle.h"
#include "main/messagebox.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QProxyStyle>
#include <QToolButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <stdexcept>

namespace {
// A window with a button whose click handler throws and one that counts clicks.
class TThrowingWindow : public QWidget
{
public:
    explicit TThrowingWindow(std::function<void()> thrower)
        : Throwing(new QPushButton(QStringLiteral("Throw"), this)),
          Counting(new QPushButton(QStringLiteral("Count"), this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(Throwing);
        layout->addWidget(Counting);
        connect(Throwing, &QPushButton::clicked, this, std::move(thrower));
        connect(Counting, &QPushButton::clicked, this, [this] { ++Clicks; });
    }

    QPushButton *Throwing;
    QPushButton *Counting;
    int Clicks = 0;
};

enum class TThrown { StdException, Other };
}

class TShellApplicationTests : public QObject
{
    Q_OBJECT

private slots:
    void init() { TMessageBox::ClearHistory(); }

    // The icon is set for every window once the main window has been drawn.
    void titleAndIcon()
    {
        QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("Kelvo Calculator"));
        QVERIFY(QApplication::windowIcon().isNull());
        QWidget main;
        main.resize(200, 100);
        TApplication::SetWindowIconOnceDrawn(&main);
        QTest::qWait(50);
        QVERIFY(QApplication::windowIcon().isNull());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(main.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (const int size : {48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QStringLiteral("no %1 px icon").arg(size)));
        QWidget window;
        QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
    }

    // The icon's pixels are compiled into the program: each size must give
    // the window system, and any painter, the pixels that decoding its PNG
    // gives.
    void iconIsTheDecodedPngs()
    {
        const QIcon icon = TLogo::Icon();
        for (const int size : {48, 64, 128, 256}) {
            const QImage decoded =
                QPixmap(QStringLiteral(KELVO_LOGO_DIR "/kelvo-calculator-%1.png").arg(size)).toImage();
            QVERIFY2(!decoded.isNull(), "cannot read the logo's PNG");
            const QImage shown = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(shown.size(), QSize(size, size));
            for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied})
                QVERIFY2(shown.convertToFormat(format) == decoded.convertToFormat(format),
                         qPrintable(QStringLiteral("the %1 px icon differs from its PNG in format %2")
                                        .arg(size)
                                        .arg(int(format))));
        }
    }

    // The menu bar's overflow button gets its icon from the application's
    // style only when it is drawn; it is the icon of the style wrapped, as
    // are the other standard icons, and the group boxes' style is built on
    // the style wrapped.
    void styleWrapsTheDefault()
    {
        const auto *own = qobject_cast<const QProxyStyle *>(QApplication::style());
        QVERIFY(own);
        const QStyle *base = own->baseStyle();
        QVERIFY(!base->name().isEmpty());
        QCOMPARE(TGroupBoxStyle().baseStyle()->name(), base->name());

        QMainWindow window;
        for (int i = 0; i < 12; ++i)
            window.menuBar()->addMenu(QStringLiteral("Menu %1").arg(i));
        window.resize(160, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto *button = window.menuBar()->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(button);
        QTRY_VERIFY(button->isVisible());
        QVERIFY(!button->icon().isNull());
        for (const int size : {8, 16, 32}) {
            const QImage expected =
                base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(size).toImage();
            QVERIFY(!expected.isNull());
            QCOMPARE(button->icon().pixmap(size).toImage(), expected);
            QCOMPARE(button->icon().actualSize(QSize(size, size)),
                     base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).actualSize(QSize(size, size)));
        }
        QCOMPARE(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage(),
                 base->standardIcon(QStyle::SP_DialogOkButton).pixmap(16).toImage());
    }

    void fontStandIns_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Tahoma") << QStringLiteral("Tahoma");
        QTest::newRow("Arial") << QStringLiteral("Arial");
        QTest::newRow("MS P Gothic") << QString::fromUtf8("ＭＳ Ｐゴシック");
    }

    // A designed family that is missing is drawn in Liberation Sans, whose
    // widths are close, rather than in the much wider default font.
    void fontStandIns()
    {
        QFETCH(QString, family);
        QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")),
                 "Liberation Sans is missing: scripts/setup.sh installs fonts-liberation2");
        QFont font(family);
        font.setPixelSize(11);
        const QString expected = QFontDatabase::hasFamily(family) ? family : QStringLiteral("Liberation Sans");
        QCOMPARE(QFontInfo(font).family(), expected);
    }

    void exceptionInHandler_data()
    {
        QTest::addColumn<TThrown>("thrown");
        QTest::addColumn<QString>("message");
        QTest::newRow("std::exception") << TThrown::StdException << QStringLiteral("boom");
        QTest::newRow("anything else") << TThrown::Other << QString();
    }

    // The error box shows the exception's message, and the program goes on:
    // the same button can throw again and other controls still work.
    void exceptionInHandler()
    {
        QFETCH(TThrown, thrown);
        QFETCH(QString, message);
        TThrowingWindow window([thrown] {
            if (thrown == TThrown::StdException)
                throw std::runtime_error("boom");
            throw 42;
        });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        for (int round = 1; round <= 2; ++round) {
            TMessageBox::SetNextAnswer(QMessageBox::Ok);
            QTest::mouseClick(window.Throwing, Qt::LeftButton);
            QCOMPARE(TMessageBox::ShownCount(), round);
            const auto &shown = TMessageBox::LastShown();
            QVERIFY(shown);
            QCOMPARE(shown->Caption, QStringLiteral("Kelvo Calculator"));
            QCOMPARE(shown->Text, message);
            QCOMPARE(shown->Icon, QMessageBox::Critical);
            QCOMPARE(shown->Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }

        QTest::mouseClick(window.Counting, Qt::LeftButton);
        QCOMPARE(window.Clicks, 1);
        bool timerRan = false;
        QTimer::singleShot(0, &window, [&timerRan] { timerRan = true; });
        QTRY_VERIFY(timerRan);
        QCOMPARE(TMessageBox::ShownCount(), 2);
    }

    // An exception from an event that the error box's own loop delivers does
    // not open a second box over the first; it is only logged.
    void exceptionWhileErrorBoxShows()
    {
        TThrowingWindow window([] { throw std::runtime_error("first"); });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QPointer<QMessageBox> firstBox;
        QString boxText;
        int nestedBoxes = 0;
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!firstBox) {
                firstBox = box;
                boxText = box->text();
                QTimer::singleShot(0, [] { throw std::runtime_error("second"); });
                return;
            }
            // By the next tick the second exception has been through the box's loop.
            if (box != firstBox)
                ++nestedBoxes;
            else
                watcher.stop();
            box->button(QMessageBox::Ok)->click();
        });
        watcher.start();
        QTest::ignoreMessage(QtWarningMsg, "Exception while an error box was showing: second");
        QTest::mouseClick(window.Throwing, Qt::LeftButton);

        QVERIFY(!watcher.isActive());
        QCOMPARE(boxText, QStringLiteral("first"));
        QCOMPARE(nestedBoxes, 0);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QCOMPARE(TMessageBox::LastShown()->Text, QStringLiteral("first"));

        // Once the box is gone, the next exception gets its box again.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(window.Throwing, Qt::LeftButton);
        QCOMPARE(TMessageBox::ShownCount(), 2);
    }

    // A long session keeps only the last boxes, the newest last.
    void MessageBoxHistoryIsBounded()
    {
        for (int i = 0; i < 3 * TMessageBox::HistoryLimit; ++i) {
            TMessageBox::SetNextAnswer(QMessageBox::Ok);
            TMessageBox::Error(nullptr, QStringLiteral("Kelvo Calculator"), QString::number(i));
        }
        QCOMPARE(TMessageBox::ShownCount(), TMessageBox::HistoryLimit);
        QCOMPARE(TMessageBox::LastShown()->Text, QString::number(3 * TMessageBox::HistoryLimit - 1));
        QCOMPARE(TMessageBox::History().front().Text, QString::number(2 * TMessageBox::HistoryLimit));
    }
};

int main(int argc, char *argv[])
{
    // As the program starts: the font stand-ins below are checked with the
    // font configuration read on its own thread.
    TApplication::ReadFontConfigurationEarly();
    TApplication application(argc, argv);
    TShellApplicationTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "shell_application.moc"
