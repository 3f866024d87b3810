// The main window on a real desktop (X server with a window manager): where
// its frame is known only once it is shown, and where activation comes back a
// while after a message box or dialog closed.

#include "formats/positionfile.h"
#include "report/programstrings.h"
#include "tests/formtester.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Answers the next modal box by clicking the button, as a user does.
void ClickInNextBox(QObject *context, QMessageBox::StandardButton button)
{
    auto *poll = new QTimer(context);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, context, [poll, button] {
        // Answered once the window manager shows it, as a user would.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || !box->windowHandle()->isExposed() || !box->isActiveWindow())
            return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    poll->start();
}

void WritePosition(const QByteArray &text)
{
    QFile file(QString::fromLatin1(PositionFileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TFormDesktopTest : public TFormTester
{
    Q_OBJECT

    void VerifyCentred()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect frame = Form->frameGeometry();
        QVERIFY2(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())) <= 1 &&
                     std::abs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())) <= 1,
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                .arg(screen.width()).arg(screen.height())));
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        QFile::remove(QString::fromLatin1(PositionFileName));
    }
    void cleanup() { Form.reset(); }

    // After New answered at the prompt, the focus goes to Normal Module once
    // the window is active again, not back into the edit it was in.
    void FocusAfterThePromptOfNew()
    {
        ShowAndSettle();
        Type("EditNormalModule", QStringLiteral("2"));
        QTest::mouseClick(Edit("EditFacewidthPinion"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), Edit("EditFacewidthPinion"));
        ClickInNextBox(this, QMessageBox::No);
        Action("NewMain")->trigger();
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(Form->isActiveWindow(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Edit("EditNormalModule"), 15000);
        QVERIFY(Edit("EditNormalModule")->text().isEmpty());
        QCOMPARE(State("LabelFacewidthPinion"), TFormMain::Red);
    }

    // The same after Open: the prompt, then the file dialog, then the file.
    void FocusAfterThePromptOfOpen()
    {
        ShowAndSettle();
        Type("EditNormalModule", QStringLiteral("2"));
        QTest::mouseClick(Edit("EditHelixAngle"), Qt::LeftButton);
        ClickInNextBox(this, QMessageBox::No);
        auto *poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [poll] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || !dialog->windowHandle()->isExposed() ||
                !dialog->isActiveWindow())
                return;
            poll->stop();
            poll->deleteLater();
            dialog->reject();
        });
        poll->start();
        Action("OpenMain")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Form->isActiveWindow(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Edit("EditNormalModule"), 15000);
    }

    // A recent file and a dropped file open as File > Open does: after the
    // prompt, the focus goes to Normal Module once the window is active again.
    void FocusAfterThePromptOfARecentOrDroppedFile_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("recent file") << false;
        QTest::newRow("dropped on an edit") << true;
    }
    void FocusAfterThePromptOfARecentOrDroppedFile()
    {
        QFETCH(bool, drop);
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("pair.dat"));
        ShowAndSettle();
        TypeSpurExample();
        QVERIFY(Form->WriteDataFile(path));
        Type("EditNormalModule", QStringLiteral("3"));
        QTest::mouseClick(Edit("EditHelixAngle"), Qt::LeftButton);
        ClickInNextBox(this, QMessageBox::No);
        if (drop) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            const QPoint point = Edit("EditFacewidthPinion")->rect().center();
            QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Edit("EditFacewidthPinion"), &enter);
            QDropEvent dropped(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Edit("EditFacewidthPinion"), &dropped);
        } else {
            Form->findChild<QAction *>(QStringLiteral("RecentFile1Main"))->trigger();
        }
        QTRY_COMPARE_WITH_TIMEOUT(TMessageBox::ShownCount(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(Edit("EditNormalModule")->text(), QStringLiteral("2.0"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(Form->isActiveWindow(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Edit("EditNormalModule"), 15000);
        QFile::remove(path);
    }

    // The export dialog of results mode, cancelled: the focus is back on the
    // control the user left, and the values stay as they were.
    void FocusBackAfterTheExportDialog()
    {
        ShowAndSettle();
        TypeSpurExample();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), Button("ButtonStartCalculations"));
        const QString shown = Find<QLabel>("PanelToothFormFactorISOPinion")->text();
        auto *poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [poll] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible() || !dialog->windowHandle()->isExposed() ||
                !dialog->isActiveWindow())
                return;
            poll->stop();
            poll->deleteLater();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        poll->start();
        Action("ExportPdfMain")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Form->isActiveWindow(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Button("ButtonStartCalculations"), 15000);
        QCOMPARE(Find<QLabel>("PanelToothFormFactorISOPinion")->text(), shown);
    }

    // A remembered position that would put part of the frame off the screen
    // at the results height (known only once the window manager framed the
    // window) is moved inside as little as needed; one off every screen
    // centres the window by its outer frame; a good one is kept, frame and
    // all on the screen.
    void PlacedWhollyOnTheScreen()
    {
        ShowAndSettle();
        const QSize outer = Form->frameGeometry().size();
        const QSize results = outer + QSize(0, 150);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        Form.reset();

        WritePosition("    100     200\r\n");
        ShowAndSettle();
        QCOMPARE(Form->pos(), QPoint(100, 200));
        QVERIFY(screen.contains(Form->frameGeometry()));
        Form.reset();

        // Off by the frame only: the client area alone would fit.
        const int top = screen.bottom() - results.height() + 6;
        WritePosition(QByteArray::number(50) + " " + QByteArray::number(top) + "\r\n");
        ShowAndSettle();
        QCOMPARE(Form->pos(), QPoint(50, screen.bottom() + 1 - results.height()));
        Form.reset();

        // Mostly off the screen, in its bottom right corner.
        WritePosition("   1270    1000\r\n");
        ShowAndSettle();
        QCOMPARE(Form->pos(), QPoint(screen.right() + 1 - outer.width(), screen.bottom() + 1 - results.height()));
        Form.reset();

        WritePosition("   5000    5000\r\n");
        ShowAndSettle();
        VerifyCentred();
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormDesktopTest>(argc, argv); }

#include "formmain_desktop_tests.moc"
