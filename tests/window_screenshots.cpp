// Not a test: shows the main window on the current display under a light or
// a dark palette, in editing mode and in results mode, and saves a picture of
// the whole screen for each (frame and all), so that a person can look at it.
//
//   window_screenshots light|dark OUTPUT-PREFIX

#include "shell/logo.h"
#include "tests/exampleloadcase.h"
#include "tests/formtester.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QTreeWidget>

namespace {

class TShots : public TFormTester
{
public:
    int Run(const QString &palette, const QString &prefix)
    {
        if (palette == QStringLiteral("dark"))
            QApplication::setPalette(DarkPalette());
        ShowNewForm();
        TypeCommonData(15);
        TypeAll({{"EditNumberOfTeethWheel", "40"}});
        TypeDiameters("Pinion", "45.411", "36.411");
        Click("RadioButtonAddendumWheel");
        Type("EditAddendumWheel", QStringLiteral("2"));
        Click("RadioButtonNormalBaseBacklash");
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-editing.png"));
        Type("EditRootDiameterWheel", QStringLiteral("77.822"));
        Type("EditNormalBaseBacklash", QStringLiteral("0.1"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-results.png"));
        // With data outside the range of the method, and the Details window.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Click("RadioButtonAddendumPinion");
        Type("EditAddendumPinion", QStringLiteral("2"));
        Click("RadioButtonDeddendumPinion");
        Type("EditDeddendumPinion", QStringLiteral("2.5"));
        Click("RadioButtonDeddendumWheel");
        Type("EditDeddendumWheel", QStringLiteral("2.5"));
        Type("EditHelixAngle", QStringLiteral("35"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-warning.png"));
        // A pair that cannot be assembled: the centre distance below a0.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Click("RadioButtonCenterDistance");
        Type("EditCenterDistance", QStringLiteral("73"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-cannot.png"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Click("RadioButtonNormalBaseBacklash");
        Type("EditNormalBaseBacklash", QStringLiteral("0.1"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Action("DetailsMain")->trigger();
        auto *details = Form->findChild<QWidget *>(QStringLiteral("FormDetails"));
        if (!QTest::qWaitForWindowExposed(details))
            return 1;
        QTest::qWait(500);
        Shoot(prefix + QStringLiteral("-details.png"), details);
        // Under a load case the rating ends the list: the wheel does not hold.
        Form->SetLoadCase(MixedMaterialLoad(20));
        details->findChild<QTreeWidget *>(QStringLiteral("TreeDetails"))->scrollToBottom();
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-details-rating.png"), details);
        Form->SetLoadCase(std::nullopt);
        // Details and Tooth Root beside the window in results mode: the whole screen.
        Action("ToothRootMain")->trigger();
        if (!QTest::qWaitForWindowExposed(Form->findChild<QWidget *>(QStringLiteral("FormToothRoot"))))
            return 1;
        QTest::qWait(500);
        QGuiApplication::primaryScreen()->grabWindow(0).save(prefix + QStringLiteral("-desktop.png"));
        details->close();
        Action("ToothRootMain")->trigger();
        auto *tooth = Form->findChild<QWidget *>(QStringLiteral("FormToothRoot"));
        if (!QTest::qWaitForWindowExposed(tooth))
            return 1;
        QTest::qWait(500);
        Shoot(prefix + QStringLiteral("-toothroot.png"), tooth);
        tooth->close();
        Form->activateWindow();
        if (!QTest::qWaitForWindowActive(Form.get()))
            return 1;
        // The profile-shift chart of a helical pair with a small pinion, cut
        // by one rack (dedenda entered), a pointer over it.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type("EditHelixAngle", QStringLiteral("15"));
        Type("EditNumberOfTeethPinion", QStringLiteral("12"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Action("ProfileShiftMain")->trigger();
        auto *shift = Form->findChild<QWidget *>(QStringLiteral("FormProfileShift"));
        if (!QTest::qWaitForWindowExposed(shift))
            return 1;
        QTest::qWait(500);
        auto *chart = shift->findChild<QWidget *>(QStringLiteral("ChartProfileShift"));
        QTest::mouseMove(chart, QPoint(chart->width() / 3, chart->height() / 2));
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-profileshift.png"), shift);
        // Read by keyboard: the chart reached by Tab, the read-out moved, zoomed in.
        chart->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Plus, Qt::Key_Plus})
            QTest::keyClick(chart, key);
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-profileshift-keys.png"), shift);
        QTest::keyClick(chart, Qt::Key_0);
        // The same under a load case, its safety factors chosen.
        TLoadCase alike = CaseHardenedLoad(false);
        alike.Power = 5;
        Form->SetLoadCase(alike);
        auto *figure = shift->findChild<QComboBox *>(QStringLiteral("ComboBoxProfileShiftFigure"));
        figure->setCurrentIndex(figure->count() - 1);
        QTest::mouseMove(chart, QPoint(chart->width() / 2, chart->height() / 2));
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-profileshift-sf.png"), shift);
        Form->SetLoadCase(std::nullopt);
        // The same pinion as a given blank (its tip diameter entered and
        // held): the curve ends at both sides, each end labelled.
        shift->close();
        Form->activateWindow();
        if (!QTest::qWaitForWindowActive(Form.get()))
            return 1;
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Click("RadioButtonTipDiameterPinion");
        Type("EditTipDiameterPinion", QStringLiteral("28.846"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Action("ProfileShiftMain")->trigger();
        if (!QTest::qWaitForWindowExposed(shift))
            return 1;
        shift->findChild<QCheckBox *>(QStringLiteral("CheckBoxProfileShiftHoldTips"))->setChecked(true);
        QTest::qWait(500);
        Shoot(prefix + QStringLiteral("-profileshift-blank.png"), shift);
        shift->close();
        // The Root Strength window with a load case under which the wheel
        // does not hold.
        Form->activateWindow();
        if (!QTest::qWaitForWindowActive(Form.get()))
            return 1;
        TLoadCase weak;
        weak.Power = 5;
        weak.Speed = 1450;
        weak.Life = 20000;
        weak.ApplicationFactor = 1.25;
        weak.AccuracyGrade = 7;
        weak.FaceLoadFactorContact = 1.3;
        weak.Pinion = {TMaterialClass::Eh, 430, 8, UnsetValue};
        weak.Wheel = {TMaterialClass::V, 120, 12, 4};
        Form->SetLoadCase(weak);
        Action("RootStrengthMain")->trigger();
        auto *strength = Form->findChild<QWidget *>(QStringLiteral("FormRootStrength"));
        if (!QTest::qWaitForWindowExposed(strength))
            return 1;
        QTest::qWait(500);
        Shoot(prefix + QStringLiteral("-rootstrength.png"), strength);
        QTest::mouseClick(strength->findChild<QPushButton *>(QStringLiteral("ButtonApplicationFactor")), Qt::LeftButton);
        auto *chooser = strength->findChild<QWidget *>(QStringLiteral("DialogApplicationFactor"));
        if (!QTest::qWaitForWindowExposed(chooser))
            return 1;
        QTest::qWait(300);
        Shoot(prefix + QStringLiteral("-applicationfactor.png"), chooser);
        return 0;
    }

private:
    void Shoot(const QString &path, QWidget *window = nullptr)
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        const QRect frame = (window ? window : Form.get())->frameGeometry().adjusted(-10, -10, 10, 10);
        screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    // As the program has it from its main window's first paint on.
    QApplication::setWindowIcon(TLogo::Icon());
    if (argc != 3)
        return 2;
    TShots shots;
    return shots.Run(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
