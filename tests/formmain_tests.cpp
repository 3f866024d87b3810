// The main window driven as a user drives it: key presses and mouse clicks on
// the real widgets, offscreen.

#include "shell/formabout.h"
#include "tests/formtester.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

class TFormMainTest : public TFormTester
{
    Q_OBJECT

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        TMessageBox::ClearHistory();
        ShowNewForm();
    }
    void cleanup()
    {
        Form.reset();
        QLocale::setDefault(QLocale::c());
    }

    void StartsInTheResetState()
    {
        for (const char *carrier :
             {"LabelNormalModule", "LabelNormalPressureAngle", "LabelHelixAngle", "LabelRootFilletRadius",
              "LabelResidualFilletUndercut", "LabelNumberOfTeethPinion", "LabelRackShiftCoefficientPinion",
              "LabelFacewidthPinion", "LabelNumberOfTeethWheel", "LabelRackShiftCoefficientWheel",
              "LabelFacewidthWheel", "RadioButtonTipDiameterPinion", "RadioButtonRootDiameterPinion",
              "RadioButtonTipDiameterWheel", "RadioButtonRootDiameterWheel", "RadioButtonCenterDistance"})
            QCOMPARE(State(carrier), TFormMain::Red);
        const char *second[][2] = {{"RadioButtonAddendumPinion", "EditAddendumPinion"},
                                   {"RadioButtonDeddendumPinion", "EditDeddendumPinion"},
                                   {"RadioButtonAddendumWheel", "EditAddendumWheel"},
                                   {"RadioButtonDeddendumWheel", "EditDeddendumWheel"},
                                   {"RadioButtonNormalBaseBacklash", "EditNormalBaseBacklash"}};
        for (const auto &pair : second) {
            QCOMPARE(State(pair[0]), TFormMain::Teal);
            QVERIFY(!Find<QRadioButton>(pair[0])->isChecked());
            QVERIFY(!Edit(pair[1])->isEnabled());
            QVERIFY(Edit(pair[1])->text().isEmpty());
        }
        QVERIFY(Find<QRadioButton>("RadioButtonTipDiameterPinion")->isChecked());
        QVERIFY(!Find<QCheckBox>("CheckBoxInternalWheel")->isChecked());
        QCOMPARE(State("CheckBoxInternalWheel"), TFormMain::Teal);
        QVERIFY(Find<QLabel>("LabelNumberOfTeethCutter")->isHidden());
        QVERIFY(Edit("EditRackShiftCoefficientCutter")->isHidden());
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Start Calculations"));
        QVERIFY(!Button("ButtonStartCalculations")->isEnabled());
        QVERIFY(Panel("PanelHelixAngleFactorWheel").isEmpty());
        QCOMPARE(Form->GetFileName(), QStringLiteral("NoName.dat"));
        QVERIFY(!Form->IsModified());
        QVERIFY(ResultsOutOfView());
        QCOMPARE(Form->windowTitle(), QStringLiteral("Kelvo Calculator"));
        QCOMPARE(Form->width(), 634);
        QCOMPARE(QApplication::focusWidget(), Edit("EditNormalModule"));
        QCOMPARE(BasicRack.GetNormalModule(), UnsetValue);
        QCOMPARE(GearPair.GetCenterDistance(), UnsetValue);
    }

    void ControlsCarryTheirNamesAndCaptions()
    {
        const char *captions[][2] = {{"GroupBoxBasicRack", " Basic Rack "},
                                     {"GroupBoxGearDataPinion", " Pinion "},
                                     {"GroupBoxArrangement", " Arrangement "},
                                     {"GroupBoxTipDiameterWheel", " Tip diameter "}};
        for (const auto &c : captions)
            QCOMPARE(Find<QGroupBox>(c[0])->title(), QString::fromLatin1(c[1]));
        QCOMPARE(Find<QLabel>("LabelNumberOfTeethCutter")->text(), QStringLiteral("Cutter N.T. :"));
        QCOMPARE(Find<QRadioButton>("RadioButtonDeddendumWheel")->text(), QStringLiteral("Deddendum (mm)"));
        QCOMPARE(Find<QGroupBox>("GroupBoxBasicRack")->geometry(), QRect(16, 8, 601, 105));
        QCOMPARE(Find<QGroupBox>("GroupBoxResultsWheel")->geometry(), QRect(320, 479, 297, 130));
        QCOMPARE(Button("ButtonStartCalculations")->geometry(), QRect(408, 420, 120, 25));
        QCOMPARE(Edit("EditNormalModule")->size(), QSize(50, 21));
        for (const char *action : {"NewMain", "OpenMain", "SaveMain", "SaveAsMain", "ExitMain", "AboutMain"})
            QVERIFY(Form->findChild<QAction *>(QString::fromLatin1(action)) != nullptr);
        QCOMPARE(Action("SaveAsMain")->text(), QStringLiteral("Save &As..."));
        QVERIFY(Action("SaveMain")->shortcut().isEmpty());
        // Every caption fits its control.
        for (QLabel *label : Form->findChildren<QLabel *>())
            if (!label->objectName().startsWith(QStringLiteral("Panel")))
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
        for (QAbstractButton *button : Form->findChildren<QAbstractButton *>())
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->objectName()));
    }

    void CommitOfAPlainEdit()
    {
        Type("EditNumberOfTeethPinion", QStringLiteral("20"));
        QCOMPARE(State("LabelNumberOfTeethPinion"), TFormMain::Black);
        QCOMPARE(Edit("EditNumberOfTeethPinion")->text(), QStringLiteral("20.0"));
        QCOMPARE(Pinion.GetNumberOfTeeth(), 20.0);
        QCOMPARE(QApplication::focusWidget(), Edit("EditRackShiftCoefficientPinion"));
        QVERIFY(Form->IsModified());

        // The model keeps every digit; the edit shows three decimals.
        Type("EditRackShiftCoefficientPinion", QStringLiteral("0.123456"));
        QCOMPARE(Pinion.GetRackShiftCoefficient(), 0.123456);
        QCOMPARE(Edit("EditRackShiftCoefficientPinion")->text(), QStringLiteral("0.123"));

        Type("EditNormalPressureAngle", QStringLiteral("20"));
        QCOMPARE(BasicRack.GetNormalPressureAngle(), Rad(20));
        QCOMPARE(Edit("EditNormalPressureAngle")->text(), QStringLiteral("20.0"));

        Type("EditNumberOfTeethWheel", QStringLiteral("-60"));
        QCOMPARE(Wheel.GetNumberOfTeeth(), -60.0);
        QVERIFY(!Find<QCheckBox>("CheckBoxInternalWheel")->isChecked());

        // Letters: unset, red, emptied; nothing else changes.
        Type("EditNormalPressureAngle", QStringLiteral("abc"));
        QCOMPARE(BasicRack.GetNormalPressureAngle(), UnsetValue);
        QCOMPARE(State("LabelNormalPressureAngle"), TFormMain::Red);
        QVERIFY(Edit("EditNormalPressureAngle")->text().isEmpty());
        QCOMPARE(Edit("EditNumberOfTeethPinion")->text(), QStringLiteral("20.0"));

        // Emptied: unset and red.
        Type("EditNumberOfTeethPinion", QString());
        QCOMPARE(Pinion.GetNumberOfTeeth(), UnsetValue);
        QCOMPARE(State("LabelNumberOfTeethPinion"), TFormMain::Red);

        // Numbers no double holds, and "inf", are not numbers here.
        for (const char *text : {"1e999", "inf", "nan"}) {
            Type("EditFacewidthPinion", QString::fromLatin1(text));
            QCOMPARE(Pinion.GetFacewidth(), UnsetValue);
            QCOMPARE(State("LabelFacewidthPinion"), TFormMain::Red);
        }
    }

    void LeavingWithoutTypingChangesNothing()
    {
        QTest::mouseClick(Edit("EditNormalModule"), Qt::LeftButton);
        QTest::keyClick(Edit("EditNormalModule"), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!Form->IsModified());
        QCOMPARE(State("LabelNormalModule"), TFormMain::Red);
    }

    void SharedLabelServesBothGears()
    {
        Type("EditRootFilletRadiusPinion", QStringLiteral("0.38"));
        QCOMPARE(State("LabelRootFilletRadius"), TFormMain::Black);
        QCOMPARE(Pinion.GetRootFilletRadius(), 0.38);
        QCOMPARE(Wheel.GetRootFilletRadius(), 0.38);
        QVERIFY(Edit("EditRootFilletRadiusWheel")->text().isEmpty());
        // A rejected entry under the black label takes the other gear's value.
        Type("EditRootFilletRadiusWheel", QStringLiteral("x"));
        QCOMPARE(Wheel.GetRootFilletRadius(), 0.38);
        QCOMPARE(Edit("EditRootFilletRadiusWheel")->text(), QStringLiteral("0.38"));
        Type("EditRootFilletRadiusWheel", QStringLiteral("0.5"));
        QCOMPARE(Wheel.GetRootFilletRadius(), 0.5);
        QCOMPARE(Pinion.GetRootFilletRadius(), 0.38);

        // Under a red label a rejected entry unsets only its own gear.
        Type("EditResidualFilletUndercutWheel", QStringLiteral("?"));
        QCOMPARE(State("LabelResidualFilletUndercut"), TFormMain::Red);
        QCOMPARE(Wheel.GetResidualFilletUndercut(), UnsetValue);
        QVERIFY(Edit("EditResidualFilletUndercutWheel")->text().isEmpty());
        Type("EditResidualFilletUndercutWheel", QStringLiteral("0.1"));
        QCOMPARE(Pinion.GetResidualFilletUndercut(), 0.1);
        QCOMPARE(State("LabelResidualFilletUndercut"), TFormMain::Black);
    }

    void RadioSwitchesTheAlternative()
    {
        Type("EditTipDiameterPinion", QStringLiteral("46"));
        QCOMPARE(State("RadioButtonTipDiameterPinion"), TFormMain::Black);
        Click("RadioButtonAddendumPinion");
        QVERIFY(Find<QRadioButton>("RadioButtonAddendumPinion")->isChecked());
        QCOMPARE(Pinion.GetTipDiameter(), UnsetValue);
        QCOMPARE(Pinion.GetAddendum(), UnsetValue);
        QCOMPARE(State("RadioButtonAddendumPinion"), TFormMain::Red);
        QCOMPARE(State("RadioButtonTipDiameterPinion"), TFormMain::Teal);
        QVERIFY(Edit("EditAddendumPinion")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Edit("EditAddendumPinion"));
        QVERIFY(!Edit("EditTipDiameterPinion")->isEnabled());
        QVERIFY(Edit("EditTipDiameterPinion")->text().isEmpty());
        QVERIFY(!Button("ButtonStartCalculations")->isEnabled());

        // Clicking the selected one changes nothing.
        Type("EditAddendumPinion", QStringLiteral("2"));
        Click("RadioButtonAddendumPinion");
        QCOMPARE(Pinion.GetAddendum(), 2.0);
        QCOMPARE(State("RadioButtonAddendumPinion"), TFormMain::Black);

        // A click far right on the caption counts too.
        QRadioButton *tip = Find<QRadioButton>("RadioButtonTipDiameterPinion");
        QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(tip->width() - 3, tip->height() / 2));
        QVERIFY(tip->isChecked());
        QCOMPARE(Pinion.GetAddendum(), UnsetValue);
    }

    void TabVisitsTheControlsInOrder()
    {
        // Disabled edits, unselected radio buttons, hidden cutter fields and
        // the disabled Start button are passed over; after the last comes the first.
        const char *order[] = {
            "EditNormalPressureAngle", "EditHelixAngle", "EditRootFilletRadiusPinion", "EditRootFilletRadiusWheel",
            "EditResidualFilletUndercutPinion", "EditResidualFilletUndercutWheel", "EditNumberOfTeethPinion",
            "EditRackShiftCoefficientPinion", "EditFacewidthPinion", "EditTipDiameterPinion",
            "RadioButtonTipDiameterPinion", "EditRootDiameterPinion", "RadioButtonRootDiameterPinion",
            "EditNumberOfTeethWheel", "EditRackShiftCoefficientWheel", "EditFacewidthWheel", "EditTipDiameterWheel",
            "RadioButtonTipDiameterWheel", "EditRootDiameterWheel", "RadioButtonRootDiameterWheel",
            "CheckBoxInternalWheel", "EditCenterDistance", "RadioButtonCenterDistance", "EditNormalModule"};
        QCOMPARE(QApplication::focusWidget(), Edit("EditNormalModule"));
        for (const char *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
    }

    void TabReachesTheSelectedRadioButton()
    {
        Click("RadioButtonAddendumPinion");
        QTest::mouseClick(Edit("EditAddendumPinion"), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Find<QRadioButton>("RadioButtonAddendumPinion"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Edit("EditRootDiameterPinion"));
    }

    void EnterMovesOnLikeTab()
    {
        // Disabled edits are passed over: the addendum edit waits for its radio button.
        QTest::mouseClick(Edit("EditTipDiameterPinion"), Qt::LeftButton);
        QTest::keyClick(Edit("EditTipDiameterPinion"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), Find<QRadioButton>("RadioButtonTipDiameterPinion"));

        // Hidden cutter edits are passed over, shown ones are visited.
        QTest::mouseClick(Edit("EditFacewidthWheel"), Qt::LeftButton);
        for (const char *next : {"EditTipDiameterWheel", "RadioButtonTipDiameterWheel", "EditRootDiameterWheel",
                                 "RadioButtonRootDiameterWheel", "CheckBoxInternalWheel", "EditCenterDistance"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
        Click("CheckBoxInternalWheel");
        QCOMPARE(QApplication::focusWidget(), Edit("EditNumberOfTeethCutter"));
        QTest::keyClick(Edit("EditNumberOfTeethCutter"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), Edit("EditRackShiftCoefficientCutter"));
        QTest::keyClick(Edit("EditRackShiftCoefficientCutter"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), Edit("EditCenterDistance"));
    }

    void InternalCheckBoxDemandsTheCutter()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "-60"}, {"EditTipDiameterPinion", "44"}, {"EditRootDiameterPinion", "35"},
                 {"EditTipDiameterWheel", "116"}, {"EditRootDiameterWheel", "125"}, {"EditCenterDistance", "40"}});
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
        Click("CheckBoxInternalWheel");
        QVERIFY(Find<QCheckBox>("CheckBoxInternalWheel")->isChecked());
        QCOMPARE(State("CheckBoxInternalWheel"), TFormMain::Black);
        QVERIFY(Edit("EditNumberOfTeethCutter")->isVisible());
        QCOMPARE(State("LabelNumberOfTeethCutter"), TFormMain::Red);
        QCOMPARE(State("LabelRackShiftCoefficientCutter"), TFormMain::Red);
        QCOMPARE(QApplication::focusWidget(), Edit("EditNumberOfTeethCutter"));
        QVERIFY(!Button("ButtonStartCalculations")->isEnabled());
        Type("EditNumberOfTeethCutter", QStringLiteral("25"));
        QVERIFY(!Button("ButtonStartCalculations")->isEnabled());
        Type("EditRackShiftCoefficientCutter", QStringLiteral("0"));
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
        QCOMPARE(Wheel.GetNumberOfTeethCutter(), 25.0);

        Click("CheckBoxInternalWheel");
        QVERIFY(Edit("EditNumberOfTeethCutter")->isHidden());
        QCOMPARE(State("LabelNumberOfTeethCutter"), TFormMain::Teal);
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
        // Unticking keeps the cutter's values.
        QCOMPARE(Wheel.GetNumberOfTeethCutter(), 25.0);
        QCOMPARE(Edit("EditNumberOfTeethCutter")->text(), QStringLiteral("25.0"));
    }

    void WorkedExamplesGiveTheirResults_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<QStringList>("pinion");
        QTest::addColumn<QStringList>("wheel");
        QTest::newRow("spur, centre distance") << 1 << QStringList{"1.593", "1.593", "1.66", "1.0"}
                                              << QStringList{"1.384", "1.384", "1.793", "1.0"};
        QTest::newRow("helical, backlash") << 2 << QStringList{"1.618", "1.629", "1.671", "0.897"}
                                          << QStringList{"1.437", "1.446", "1.796", "0.897"};
        QTest::newRow("internal wheel") << 3 << QStringList{"1.203", "1.203", "1.717", "1.0"}
                                       << QStringList{"0.895", "0.895", "2.566", "1.0"};
    }
    void WorkedExamplesGiveTheirResults()
    {
        QFETCH(int, example);
        QFETCH(QStringList, pinion);
        QFETCH(QStringList, wheel);
        if (example == 2) {
            // Addendum and root diameter entered, so tip diameter and dedendum are computed.
            TypeHelicalExample(false);
        } else if (example == 1) {
            TypeCommonData(0);
            TypeAll({{"EditNumberOfTeethWheel", "40"}});
            TypeDiameters("Pinion", "44", "35");
            TypeDiameters("Wheel", "84", "75");
            Type("EditCenterDistance", QStringLiteral("61"));
            Type("EditCenterDistance", QStringLiteral("60"), false);
        } else {
            TypeCommonData(0);
            TypeAll({{"EditNumberOfTeethWheel", "-60"}});
            Click("CheckBoxInternalWheel");
            TypeAll({{"EditNumberOfTeethCutter", "25"}, {"EditRackShiftCoefficientCutter", "0"}});
            TypeDiameters("Pinion", "44", "35");
            TypeDiameters("Wheel", "116", "125");
            Click("RadioButtonNormalBaseBacklash");
            Type("EditNormalBaseBacklash", QStringLiteral("1"));
            Type("EditNormalBaseBacklash", QStringLiteral("0"), false);
        }
        // The last change is still in its edit: the click on Start commits it first.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Re-Edit"));
        const QStringList shownPinion = {Panel("PanelToothFormFactorISOPinion"), Panel("PanelToothFormFactorJISPinion"),
                                         Panel("PanelStressCorrectionFactorPinion"),
                                         Panel("PanelHelixAngleFactorPinion")};
        const QStringList shownWheel = {Panel("PanelToothFormFactorISOWheel"), Panel("PanelToothFormFactorJISWheel"),
                                        Panel("PanelStressCorrectionFactorWheel"), Panel("PanelHelixAngleFactorWheel")};
        QCOMPARE(shownPinion, pinion);
        QCOMPARE(shownWheel, wheel);
        QVERIFY(ResultsInView());
        for (QGroupBox *group : {Find<QGroupBox>("GroupBoxBasicRack"), Find<QGroupBox>("GroupBoxGearDataPinion"), Find<QGroupBox>("GroupBoxGearDataWheel"),
                                 Find<QGroupBox>("GroupBoxArrangement")})
            QVERIFY(!group->isEnabled());
        if (example == 2) {
            QCOMPARE(Edit("EditTipDiameterPinion")->text(), QStringLiteral("45.411"));
            QCOMPARE(Edit("EditDeddendumPinion")->text(), QStringLiteral("2.5"));
            QCOMPARE(Edit("EditCenterDistance")->text(), QStringLiteral("62.262"));
            QCOMPARE(Edit("EditAddendumPinion")->text(), QStringLiteral("2.0"));
        } else if (example == 1) {
            QCOMPARE(Edit("EditAddendumWheel")->text(), QStringLiteral("2.0"));
            QCOMPARE(Edit("EditNormalBaseBacklash")->text(), QStringLiteral("0.0"));
        }

        // Re-Edit returns to editing, the panels keep their texts out of view.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Start Calculations"));
        QVERIFY(ResultsOutOfView());
        QVERIFY(Find<QGroupBox>("GroupBoxArrangement")->isEnabled());
        QCOMPARE(Panel("PanelToothFormFactorISOPinion"), pinion[0]);
        QCOMPARE(QApplication::focusWidget(), Edit("EditNormalModule"));
    }

    void ANewAddendumRecomputesTheTipDiameter()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "40"}});
        Click("RadioButtonAddendumPinion");
        TypeAll({{"EditAddendumPinion", "2"}, {"EditRootDiameterPinion", "35"}});
        TypeDiameters("Wheel", "84", "75");
        Type("EditCenterDistance", QStringLiteral("60"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(Edit("EditTipDiameterPinion")->text(), QStringLiteral("44.0"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type("EditAddendumPinion", QStringLiteral("2.5"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(Edit("EditTipDiameterPinion")->text(), QStringLiteral("45.0"));
        QCOMPARE(Pinion.GetTipDiameter(), 45.0);
    }

    void NewAfterARunResetsEverything()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "-60"}});
        Click("CheckBoxInternalWheel");
        TypeAll({{"EditNumberOfTeethCutter", "25"}, {"EditRackShiftCoefficientCutter", "0"}});
        Click("RadioButtonAddendumPinion");
        TypeAll({{"EditAddendumPinion", "2"}, {"EditRootDiameterPinion", "35"}});
        TypeDiameters("Wheel", "116", "125");
        Type("EditCenterDistance", QStringLiteral("40"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(Panel("PanelToothFormFactorISOWheel"), QStringLiteral("0.895"));

        TMessageBox::SetNextAnswer(QMessageBox::No);
        Action("NewMain")->trigger();
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Start Calculations"));
        QVERIFY(Find<QGroupBox>("GroupBoxBasicRack")->isEnabled() && Find<QGroupBox>("GroupBoxArrangement")->isEnabled());
        QVERIFY(ResultsOutOfView());
        QVERIFY(Panel("PanelToothFormFactorISOWheel").isEmpty());
        QVERIFY(Find<QRadioButton>("RadioButtonTipDiameterPinion")->isChecked());
        QCOMPARE(State("RadioButtonTipDiameterPinion"), TFormMain::Red);
        QVERIFY(Edit("EditTipDiameterPinion")->text().isEmpty());
        QVERIFY(Edit("EditAddendumPinion")->text().isEmpty());
        QVERIFY(!Edit("EditAddendumPinion")->isEnabled());
        QCOMPARE(Pinion.GetTipDiameter(), UnsetValue);
        QCOMPARE(Pinion.GetAddendum(), UnsetValue);
        QCOMPARE(GearPair.GetNormalBaseBacklash(), UnsetValue);
        QVERIFY(!Find<QCheckBox>("CheckBoxInternalWheel")->isChecked());
        QVERIFY(Edit("EditNumberOfTeethCutter")->isHidden());
        QVERIFY(!Form->IsModified());

        // Ticking again shows the old cutter text, to be entered again.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Click("CheckBoxInternalWheel");
        QCOMPARE(Edit("EditNumberOfTeethCutter")->text(), QStringLiteral("25.0"));
        QCOMPARE(State("LabelNumberOfTeethCutter"), TFormMain::Red);
    }

    void AboutOpensAnotherWindowEachTime()
    {
        ConnectAboutWindow(Form.get());
        Action("AboutMain")->trigger();
        Action("AboutMain")->trigger();
        QList<QWidget *> abouts;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == QStringLiteral("About Kelvo Calculator"))
                abouts << window;
        QCOMPARE(abouts.size(), 2);
        QVERIFY(!abouts[0]->isModal());
        // The main window stays usable.
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Type("EditNormalModule", QStringLiteral("2"));
        QCOMPARE(BasicRack.GetNormalModule(), 2.0);
    }

    void NoCommitWhileAMenuIsOpen()
    {
        QTest::mouseClick(Edit("EditNormalModule"), Qt::LeftButton);
        QTest::keyClicks(Edit("EditNormalModule"), QStringLiteral("3"));
        // Open the File menu with the mouse, then close it with Escape.
        QMenuBar *bar = Form->menuBar();
        QMenu *file = Form->findChild<QMenu *>(QStringLiteral("FileMain"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        if (QApplication::focusWidget() == bar)
            QTest::keyClick(bar, Qt::Key_Escape);
        Form->activateWindow();
        QCOMPARE(BasicRack.GetNormalModule(), UnsetValue);
        QVERIFY(!Form->IsModified());
        QCOMPARE(State("LabelNormalModule"), TFormMain::Red);
        // Leaving the edit afterwards commits it.
        QTRY_COMPARE(QApplication::focusWidget(), Edit("EditNormalModule"));
        QTest::keyClick(Edit("EditNormalModule"), Qt::Key_Tab);
        QCOMPARE(BasicRack.GetNormalModule(), 3.0);
    }

    void CalculationErrorIsReportedAndOnePressReturns()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "40"}});
        TypeDiameters("Pinion", "44", "35");
        TypeDiameters("Wheel", "84", "75");
        Type("EditCenterDistance", QStringLiteral("50"));
        // A real message box, answered as a user would.
        QString shownText;
        QTimer::singleShot(0, this, [&shownText] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("Kelvo Calculator"));
            shownText = box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY2(shownText.contains(QStringLiteral("smaller than the smallest possible one")), qPrintable(shownText));
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Re-Edit"));
        QVERIFY(!Find<QGroupBox>("GroupBoxGearDataWheel")->isEnabled());
        QVERIFY(Find<QGroupBox>("GroupBoxArrangement")->isEnabled());
        QVERIFY(Edit("EditNormalBaseBacklash")->text().isEmpty());
        for (QLabel *panel : Form->findChildren<QLabel *>())
            QVERIFY(!panel->text().contains(QStringLiteral("nan")) && !panel->text().contains(QStringLiteral("inf")));
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Start Calculations"));
        QVERIFY(Find<QGroupBox>("GroupBoxBasicRack")->isEnabled());
        QVERIFY(ResultsOutOfView());

        // A run that fails for the wheel shows no results of an earlier run.
        Type("EditCenterDistance", QStringLiteral("60"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(Panel("PanelToothFormFactorISOWheel"), QStringLiteral("1.384"));
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type("EditTipDiameterWheel", QStringLiteral("70"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(TMessageBox::LastShown()->Text.contains(QStringLiteral("tip circle of the wheel")));
        QVERIFY(Panel("PanelToothFormFactorISOWheel").isEmpty());
        QVERIFY(Panel("PanelToothFormFactorISOPinion").isEmpty());
    }

    void CommaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Type("EditNormalModule", QStringLiteral("2,5"));
        QCOMPARE(BasicRack.GetNormalModule(), 2.5);
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("2,5"));
        for (const char *text : {"2.5", "2.500", "1.234,5"}) {
            Type("EditNormalModule", QString::fromLatin1(text));
            QCOMPARE(BasicRack.GetNormalModule(), UnsetValue);
            QCOMPARE(State("LabelNormalModule"), TFormMain::Red);
        }
        Type("EditFacewidthPinion", QStringLiteral("12345,6789"));
        QCOMPARE(Edit("EditFacewidthPinion")->text(), QStringLiteral("12345,679"));
        Type("EditRackShiftCoefficientPinion", QStringLiteral("-0,0001"));
        QCOMPARE(Edit("EditRackShiftCoefficientPinion")->text(), QStringLiteral("0,0"));
    }

    // Numbers no calculation takes are refused as text that is no number is:
    // unset, red, emptied; the caption's and the edit's tooltips and their
    // descriptions say why, until a value is taken.
    void RefusesNumbersTheCalculationCannotTake()
    {
        TypeCommonData(0);
        Type("EditNumberOfTeethWheel", QStringLiteral("-60"));
        Click("CheckBoxInternalWheel");
        const struct
        {
            const char *Edit, *Caption, *Text;
            const char *Reason; // nullptr: taken
        } entries[] = {
            {"EditFacewidthPinion", "LabelFacewidthPinion", "0", "facewidth of the pinion b = 0 mm must be greater than 0"},
            {"EditFacewidthPinion", "LabelFacewidthPinion", "-0.0001", "must be greater than 0"},
            {"EditFacewidthPinion", "LabelFacewidthPinion", "0.001", nullptr},
            {"EditFacewidthWheel", "LabelFacewidthWheel", "-25", "facewidth of the wheel b = -25 mm"},
            {"EditFacewidthWheel", "LabelFacewidthWheel", "25", nullptr},
            {"EditNumberOfTeethCutter", "LabelNumberOfTeethCutter", "0", "must be a whole number of at least 1"},
            {"EditNumberOfTeethCutter", "LabelNumberOfTeethCutter", "2.5", "z0 = 2.5 must be a whole number"},
            {"EditNumberOfTeethCutter", "LabelNumberOfTeethCutter", "60", "smaller than the number of teeth of the internal wheel it cuts, 60"},
            {"EditNumberOfTeethCutter", "LabelNumberOfTeethCutter", "59", nullptr},
            {"EditRackShiftCoefficientCutter", "LabelRackShiftCoefficientCutter", "1.6", "x0 = 1.6 must lie within -1 ... 1.5"},
            {"EditRackShiftCoefficientCutter", "LabelRackShiftCoefficientCutter", "-1.001", "must lie within"},
            {"EditRackShiftCoefficientCutter", "LabelRackShiftCoefficientCutter", "-1", nullptr},
        };
        for (const auto &e : entries) {
            Type(e.Edit, QString::fromLatin1(e.Text));
            QLineEdit *edit = Edit(e.Edit);
            QWidget *caption = Find(e.Caption);
            const QString why = QString::fromLatin1(e.Reason ? e.Reason : "must");
            QCOMPARE(State(e.Caption), e.Reason ? TFormMain::Red : TFormMain::Black);
            QCOMPARE(edit->text().isEmpty(), e.Reason != nullptr);
            for (const QString &told : {caption->toolTip(), edit->toolTip(), caption->accessibleDescription(),
                                        edit->accessibleDescription()})
                QVERIFY2(told.contains(why) == (e.Reason != nullptr), qPrintable(told));
        }
        QCOMPARE(Pinion.GetFacewidth(), 0.001);
        QCOMPARE(Wheel.GetNumberOfTeethCutter(), 59.0);
        QCOMPARE(Wheel.GetRackShiftCoefficientCutter(), -1.0);

        // A reason goes with a new start too.
        Type("EditFacewidthWheel", QStringLiteral("0"));
        QVERIFY(Find<QLabel>("LabelFacewidthWheel")->toolTip().contains(QStringLiteral("greater than 0")));
        Form->ResetForm();
        QVERIFY(!Find<QLabel>("LabelFacewidthWheel")->toolTip().contains(QStringLiteral("greater than 0")));
        QCOMPARE(State("LabelFacewidthWheel"), TFormMain::Red);
    }

    // A cutter taken while the wheel had more teeth is refused by the run
    // once the wheel has fewer, naming the cutter.
    void RunRefusesACutterTheWheelHasOutgrown()
    {
        TypeCommonData(0);
        TypeAll({{"EditNumberOfTeethWheel", "-60"}, {"EditTipDiameterPinion", "44"}, {"EditRootDiameterPinion", "35"},
                 {"EditTipDiameterWheel", "116"}, {"EditRootDiameterWheel", "125"}, {"EditCenterDistance", "40"}});
        Click("CheckBoxInternalWheel");
        TypeAll({{"EditNumberOfTeethCutter", "50"}, {"EditRackShiftCoefficientCutter", "0"}});
        Type("EditNumberOfTeethWheel", QStringLiteral("-40"));
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QVERIFY(TMessageBox::LastShown());
        QVERIFY2(TMessageBox::LastShown()->Text.contains(QStringLiteral("cutter z0 = 50 must be smaller")),
                 qPrintable(TMessageBox::LastShown()->Text));
        QVERIFY(!Form->GetLastResult());
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormMainTest>(argc, argv); }

#include "formmain_tests.moc"
