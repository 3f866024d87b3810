#pragma once

// Drives the main window as a user does: key presses and mouse clicks on the
// real widgets, offscreen.

#include "main/formmain.h"
#include "shell/application.h"
#include "main/messagebox.h"
#include "formats/userfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <memory>

inline double Rad(double degrees) { return degrees * Pi / 180; }

// A dark desktop palette as dark desktop themes hand it to Qt.
inline QPalette DarkPalette()
{
    const QColor window(0x31, 0x36, 0x3b), text(0xef, 0xf0, 0xf1), base(0x23, 0x26, 0x29), grey(0x6e, 0x71, 0x75);
    QPalette palette(text, window, window.lighter(130), window.darker(150), window.darker(120), text, text, base,
                     window);
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grey);
    return palette;
}

// One row of input: the edit and the text typed into it.
struct TEntry
{
    const char *Edit;
    const char *Text;
};

class TFormTester : public QObject
{
protected:
    std::unique_ptr<TFormMain> Form;

    template <class T = QWidget> T *Find(const char *name)
    {
        T *widget = Form->findChild<T *>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no control %s", name);
        return widget;
    }
    // A new window shown, active, and placed with the frame the window
    // manager gave it (on a desktop of its own). A window manager may hold
    // back activation of a new window; a busy machine may take its time.
    void ShowAndSettle()
    {
        Form = std::make_unique<TFormMain>();
        Form->show();
        Form->raise();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get(), 20000));
        QTRY_VERIFY(!Form->windowHandle()->frameMargins().isNull());
        QTest::qWait(200);
    }
    QLineEdit *Edit(const char *name) { return Find<QLineEdit>(name); }
    QPushButton *Button(const char *name) { return Find<QPushButton>(name); }
    // The menu commands are the menus' children, found by name all the same.
    QAction *Action(const char *name)
    {
        auto *action = Form->findChild<QAction *>(QString::fromLatin1(name));
        if (action == nullptr)
            qFatal("no command %s", name);
        return action;
    }
    QColor State(const char *name) { return TFormMain::StateOf(Find(name)); }

    // Clicks into the edit, replaces its text by typing, and presses Enter.
    void Type(QLineEdit *edit, const QString &text, bool pressEnter = true)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
        if (pressEnter)
            QTest::keyClick(edit, Qt::Key_Return);
    }
    void Type(const char *edit, const QString &text, bool pressEnter = true) { Type(Edit(edit), text, pressEnter); }
    void TypeAll(std::initializer_list<TEntry> entries)
    {
        for (const TEntry &entry : entries)
            Type(entry.Edit, QString::fromLatin1(entry.Text));
    }
    void Click(QAbstractButton *button)
    {
        // On the left of the caption, where a click counts on every style.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void Click(const char *name) { Click(Find<QAbstractButton>(name)); }
    QString Panel(const char *name) { return Find<QLabel>(name)->text(); }

    bool ResultsInView()
    {
        const int clientHeight = Form->centralWidget()->height();
        return Find<QGroupBox>("GroupBoxResultsPinion")->geometry().bottom() < clientHeight &&
               Find<QGroupBox>("GroupBoxResultsWheel")->geometry().bottom() < clientHeight;
    }
    bool ResultsOutOfView()
    {
        return Find<QGroupBox>("GroupBoxResultsPinion")->geometry().top() >= Form->centralWidget()->height();
    }

    // Basic rack and both gears of the worked examples, all black.
    void TypeCommonData(double beta)
    {
        TypeAll({{"EditNormalModule", "2"},
                 {"EditNormalPressureAngle", "20"},
                 {"EditRootFilletRadiusPinion", "0.76"},
                 {"EditResidualFilletUndercutPinion", "0"},
                 {"EditNumberOfTeethPinion", "20"},
                 {"EditRackShiftCoefficientPinion", "0"},
                 {"EditFacewidthPinion", "20"},
                 {"EditRackShiftCoefficientWheel", "0"},
                 {"EditFacewidthWheel", "20"}});
        Type("EditHelixAngle", QString::number(beta));
    }
    void TypeDiameters(const char *gear, const char *tip, const char *root)
    {
        Type(QByteArray("EditTipDiameter").append(gear).constData(), QString::fromLatin1(tip));
        Type(QByteArray("EditRootDiameter").append(gear).constData(), QString::fromLatin1(root));
    }
    // The spur example, every first alternative entered (centre distance 60 mm).
    void TypeSpurExample()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "40"}});
        TypeDiameters("Pinion", "44", "35");
        TypeDiameters("Wheel", "84", "75");
        Type("EditCenterDistance", QStringLiteral("60"));
    }
    // The helical example: addenda, root diameters and the normal base
    // backlash entered; the last value stays in its edit unless committed.
    void TypeHelicalExample(bool commitLast = true)
    {
        TypeCommonData(15);
        Type("EditFacewidthWheel", QStringLiteral("25"));
        TypeAll({{"EditNumberOfTeethWheel", "40"}});
        for (const char *gear : {"Pinion", "Wheel"}) {
            Click(QByteArray("RadioButtonAddendum").append(gear).constData());
            Type(QByteArray("EditAddendum").append(gear).constData(), QStringLiteral("2"));
        }
        TypeAll({{"EditRootDiameterPinion", "36.411047"}, {"EditRootDiameterWheel", "77.822094"}});
        Click("RadioButtonNormalBaseBacklash");
        // Left in its edit, the last value replaces one entered before, so Start is enabled.
        if (!commitLast)
            Type("EditNormalBaseBacklash", QStringLiteral("0.2"));
        Type("EditNormalBaseBacklash", QStringLiteral("0.1"), commitLast);
    }

    // Answers the next file dialog as a user: enters the name and presses
    // Return, or presses Escape when the name is empty; with replace, answers
    // the dialog's question whether to replace the existing file with Yes.
    // Records what it saw.
    struct TDialogSeen
    {
        QString Name;
        QString ProposedFile;
        QStringList Filters;
        QString DefaultSuffix;
        bool Opened = false;
    };
    // How long a dialog may take to come on a loaded machine (a sanitizer
    // build beside other tests): a wait by time, not by a count of polls,
    // whose length the load would decide.
    static constexpr int DialogWaitMs = 60000;

    std::shared_ptr<TDialogSeen> AnswerFileDialog(const QString &typed, bool replace = false)
    {
        auto seen = std::make_shared<TDialogSeen>();
        // Polls, since menus and boxes may run event loops before the dialog opens.
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        auto tries = std::make_shared<int>(0);
        auto firstSeen = std::make_shared<int>(-1);
        auto waited = std::make_shared<QElapsedTimer>();
        waited->start();
        connect(poll, &QTimer::timeout, this, [this, seen, typed, replace, poll, tries, firstSeen, waited] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ++*tries;
            if (dialog == nullptr) {
                if (waited->hasExpired(DialogWaitMs))
                    poll->deleteLater(); // no dialog came: the test's own checks fail
                return;
            }
            // The dialog lists its folder in the background and then selects
            // the proposed file, which rewrites the name: let it settle first.
            if (*firstSeen < 0)
                *firstSeen = *tries;
            if (*tries - *firstSeen < 20)
                return;
            poll->stop();
            poll->deleteLater();
            seen->Opened = true;
            seen->Name = dialog->objectName();
            seen->Filters = dialog->nameFilters();
            seen->DefaultSuffix = dialog->defaultSuffix();
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit != nullptr);
            seen->ProposedFile = edit->text();
            if (typed.isEmpty()) {
                QTest::keyClick(edit, Qt::Key_Escape);
                return;
            }
            // Set rather than typed: typing races the completer's popup, which
            // would take the Return.
            edit->setFocus();
            edit->setText(typed);
            if (replace)
                AnswerReplaceQuestion(dialog);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        poll->start();
        return seen;
    }

    // Presses Yes in the next box the dialog opens on top of itself.
    void AnswerReplaceQuestion(QFileDialog *dialog)
    {
        auto *poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [poll, dialog] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr || box->parent() != dialog)
                return;
            poll->stop();
            poll->deleteLater();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        poll->start();
    }

    void ShowNewForm()
    {
        Form = std::make_unique<TFormMain>();
        Form->show();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
};

// Runs a test object of the window under the program's own application
// object and the program's own start (the signal of a write past the file
// size limit ignored, by the routine the program calls, after the default
// that a program starts with), in a working directory of its own, since the
// window reads and writes its position file there. The user's settings (the
// recent files) are kept there too, never in the real user's.
template <class TTest> int RunFormTest(int argc, char *argv[])
{
    std::signal(SIGXFSZ, SIG_DFL);
    IgnoreFileSizeSignal();
    TApplication application(argc, argv);
    QTemporaryDir directory;
    QDir::setCurrent(directory.path());
    // The program's settings file lies in the configuration folder; Qt's own
    // settings (the file dialog's last folder) follow QSettings' paths.
    const QString settings = directory.filePath(QStringLiteral("settings"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    TTest test;
    return QTest::qExec(&test, argc, argv);
}
