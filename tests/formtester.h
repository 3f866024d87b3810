#pragma once

// Drives the main window as a user does: key presses and mouse clicks on the
// real widgets, offscreen.

#include "main/formmain.h"
#include "shell/application.h"
#include "main/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

inline double Rad(double degrees) { return degrees * Pi / 180; }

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
    QLineEdit *Edit(const char *name) { return Find<QLineEdit>(name); }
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
        return Form->GroupBoxResultsPinion->geometry().bottom() < clientHeight &&
               Form->GroupBoxResultsWheel->geometry().bottom() < clientHeight;
    }
    bool ResultsOutOfView()
    {
        return Form->GroupBoxResultsPinion->geometry().top() >= Form->centralWidget()->height();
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

    void ShowNewForm()
    {
        Form = std::make_unique<TFormMain>();
        Form->show();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    }
};

// Runs a test object of the window under the program's own application
// object, in a working directory of its own, since the window reads and
// writes its position file there.
template <class TTest> int RunFormTest(int argc, char *argv[])
{
    TApplication application(argc, argv);
    QTemporaryDir directory;
    QDir::setCurrent(directory.path());
    TTest test;
    return QTest::qExec(&test, argc, argv);
}
