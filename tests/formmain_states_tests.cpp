// Field states and alternatives of the main window as a user meets them:
// states that must not get stuck, arrow keys in a radio pair, the look of the
// locked inputs, values that must be read whole, and runs after a switch of
// the entered alternative.

#include "tests/formtester.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

#include <cmath>

namespace {

const char *const ResultPanels[] = {"PanelToothFormFactorISOPinion", "PanelToothFormFactorJISPinion",
                                    "PanelStressCorrectionFactorPinion", "PanelHelixAngleFactorPinion",
                                    "PanelToothFormFactorISOWheel",  "PanelToothFormFactorJISWheel",
                                    "PanelStressCorrectionFactorWheel", "PanelHelixAngleFactorWheel"};
const char *const AlternativeEdits[] = {"EditTipDiameterPinion", "EditAddendumPinion", "EditRootDiameterPinion",
                                        "EditDeddendumPinion",   "EditTipDiameterWheel", "EditAddendumWheel",
                                        "EditRootDiameterWheel", "EditDeddendumWheel",   "EditCenterDistance",
                                        "EditNormalBaseBacklash"};

// Whether some pixel of the grabbed widget has about the colour given: text
// drawn in that colour has such pixels at the cores of its strokes.
bool DrawsColour(QWidget *widget, const QColor &colour)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <=
                60)
                return true;
        }
    return false;
}

// The room a QLineEdit gives its text, as it lays it out: the style's
// contents rectangle less the text margins and its own 2 pixels each side.
int TextRoom(QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4;
}

} // namespace

class TFormStatesTest : public TFormTester
{
    Q_OBJECT

    void Start()
    {
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(TMessageBox::ShownCount(), 0);
        QCOMPARE(Button("ButtonStartCalculations")->text(), QStringLiteral("Re-Edit"));
    }
    // What a run shows: the eight results and every alternative's edit.
    QStringList Shown()
    {
        QStringList shown;
        for (const char *panel : ResultPanels)
            shown << Panel(panel);
        for (const char *edit : AlternativeEdits)
            shown << Edit(edit)->text();
        return shown;
    }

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

    // Emptying an edit from the program never counts as the user's entry:
    // after New, an edit that held text commits nothing when left.
    void EditsEmptiedByTheProgramCommitNothing()
    {
        Click("RadioButtonAddendumPinion");
        Type("EditAddendumPinion", QStringLiteral("2"), false);
        QTest::keyClick(Edit("EditAddendumPinion"), Qt::Key_Tab);
        QTest::mouseClick(Edit("EditAddendumPinion"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), Edit("EditAddendumPinion"));
        TMessageBox::SetNextAnswer(QMessageBox::No);
        Action("NewMain")->trigger();
        QCOMPARE(TMessageBox::ShownCount(), 1);
        TMessageBox::ClearHistory();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        Type("EditNormalModule", QStringLiteral("2"), false);
        QTest::keyClick(Edit("EditNormalModule"), Qt::Key_Tab);
        QCOMPARE(State("RadioButtonTipDiameterPinion"), TFormMain::Red);
        QCOMPARE(State("RadioButtonAddendumPinion"), TFormMain::Teal);

        // The whole pair can be entered and the run started.
        TypeSpurExample();
        QVERIFY(Button("ButtonStartCalculations")->isEnabled());
        Start();
        QCOMPARE(Panel("PanelToothFormFactorISOPinion"), QStringLiteral("1.593"));

        // Tabbing through the old fields after New changes nothing.
        TMessageBox::SetNextAnswer(QMessageBox::No);
        Action("NewMain")->trigger();
        Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        QCOMPARE(TMessageBox::ShownCount(), 1);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!Form->IsModified());
        // Closing asks nothing.
        QVERIFY(Form->close());
        QCOMPARE(TMessageBox::ShownCount(), 1);
    }

    // Up and Down in a radio pair switch the alternative and move the focus
    // into the edit of the one now selected, as a click does.
    void ArrowKeysSwitchLikeAClick_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondEdit");
        QTest::addColumn<QString>("firstEdit");
        QTest::newRow("tip pinion") << "RadioButtonTipDiameterPinion" << "RadioButtonAddendumPinion"
                                    << "EditAddendumPinion" << "EditTipDiameterPinion";
        QTest::newRow("root wheel") << "RadioButtonRootDiameterWheel" << "RadioButtonDeddendumWheel"
                                    << "EditDeddendumWheel" << "EditRootDiameterWheel";
        QTest::newRow("arrangement") << "RadioButtonCenterDistance" << "RadioButtonNormalBaseBacklash"
                                     << "EditNormalBaseBacklash" << "EditCenterDistance";
    }
    void ArrowKeysSwitchLikeAClick()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, secondEdit);
        QFETCH(QString, firstEdit);
        auto *one = Find<QRadioButton>(qPrintable(first));
        auto *two = Find<QRadioButton>(qPrintable(second));
        one->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), one);
        QTest::keyClick(one, Qt::Key_Down);
        QVERIFY(two->isChecked());
        QCOMPARE(QApplication::focusWidget(), Edit(qPrintable(secondEdit)));
        QCOMPARE(TFormMain::StateOf(two), TFormMain::Red);
        QCOMPARE(TFormMain::StateOf(one), TFormMain::Teal);

        // Down again on the last one stays; Up goes back.
        two->setFocus(Qt::TabFocusReason);
        QTest::keyClick(two, Qt::Key_Down);
        QVERIFY(two->isChecked());
        QTest::keyClick(two, Qt::Key_Up);
        QVERIFY(one->isChecked());
        QCOMPARE(QApplication::focusWidget(), Edit(qPrintable(firstEdit)));
    }

    // In results mode the locked inputs take no input but are read as in
    // editing mode: captions in their state colours, values in text colour.
    void LockedInputsStayLegible()
    {
        TypeSpurExample();
        Click("CheckBoxInternalWheel");
        Click("CheckBoxInternalWheel");
        Start();
        QVERIFY(!Find<QGroupBox>("GroupBoxBasicRack")->isEnabled());
        struct TCarrier
        {
            const char *Name;
            QColor Colour;
        };
        const TCarrier carriers[] = {{"LabelNormalModule", TFormMain::Black},
                                     {"LabelRootFilletRadius", TFormMain::Black},
                                     {"RadioButtonTipDiameterPinion", TFormMain::Black},
                                     {"RadioButtonAddendumPinion", TFormMain::Teal},
                                     {"RadioButtonDeddendumWheel", TFormMain::Teal},
                                     {"RadioButtonNormalBaseBacklash", TFormMain::Teal},
                                     {"CheckBoxInternalWheel", TFormMain::Teal}};
        for (const TCarrier &carrier : carriers) {
            QVERIFY2(!Find(carrier.Name)->isEnabled(), carrier.Name);
            QVERIFY2(DrawsColour(Find(carrier.Name), carrier.Colour), carrier.Name);
        }
        const QColor text = Edit("EditNormalModule")->palette().color(QPalette::Active, QPalette::Text);
        for (const char *edit : {"EditNormalModule", "EditAddendumPinion", "EditCenterDistance"}) {
            QVERIFY2(!Edit(edit)->isEnabled(), edit);
            QVERIFY2(DrawsColour(Edit(edit), text), edit);
        }
        // The inputs take no input.
        QTest::mouseClick(Edit("EditNormalModule"), Qt::LeftButton);
        QTest::keyClicks(Edit("EditNormalModule"), QStringLiteral("7"));
        QCOMPARE(Edit("EditNormalModule")->text(), QStringLiteral("2.0"));
        // A red caption stays red when locked: the button still sees it.
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type("EditNormalModule", QString());
        QCOMPARE(State("LabelNormalModule"), TFormMain::Red);
        Find<QGroupBox>("GroupBoxBasicRack")->setEnabled(false);
        QVERIFY(DrawsColour(Find<QLabel>("LabelNormalModule"), TFormMain::Red));
        Find<QGroupBox>("GroupBoxBasicRack")->setEnabled(true);
        QVERIFY(!Button("ButtonStartCalculations")->isEnabled());
    }

    // Every value a field can show, up to "-9999.999", is read whole, in any
    // locale, and no field moves for it.
    void LongValuesAreShownWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("German") << "de_DE";
    }
    void LongValuesAreShownWhole()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        const QString longest = TFormMain::FormatValue(-9999.999);
        QCOMPARE(longest.size(), 9);
        const QList<QLineEdit *> edits = Form->findChildren<QLineEdit *>();
        QVERIFY(edits.size() >= 25);
        for (QLineEdit *edit : edits) {
            const QRect before = edit->geometry();
            edit->setText(longest);
            const qreal width = QFontMetricsF(edit->font()).horizontalAdvance(longest);
            QVERIFY2(width <= TextRoom(edit), qPrintable(edit->objectName() + QStringLiteral(": %1 > %2").arg(width).arg(TextRoom(edit))));
            QCOMPARE(edit->geometry(), before);
            // A short value is drawn at the full width of the font again.
            edit->setText(QStringLiteral("2.0"));
            QCOMPARE(edit->font().stretch(), int(QFont::Unstretched));
        }
        // The result panels, as a run fills them.
        for (const char *name : ResultPanels) {
            auto *panel = Find<QLabel>(name);
            const QRect before = panel->geometry();
            TFormMain::ShowResult(panel, -9999.999);
            QCOMPARE(panel->text(), longest);
            QVERIFY2(QFontMetricsF(panel->font()).horizontalAdvance(longest) <= panel->contentsRect().width(), name);
            QCOMPARE(panel->geometry(), before);
        }
    }

    // A run that fails shows no computed value of an earlier run beside the
    // new inputs.
    void AFailedRunLeavesNoValueOfTheRunBefore()
    {
        TypeSpurExample();
        Click("RadioButtonNormalBaseBacklash");
        Type("EditNormalBaseBacklash", QStringLiteral("0.1"));
        Start();
        QVERIFY(!Edit("EditCenterDistance")->text().isEmpty());
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type("EditNormalBaseBacklash", QStringLiteral("50"));
        TMessageBox::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        QCOMPARE(TMessageBox::ShownCount(), 1);
        QVERIFY(TMessageBox::LastShown()->Text.contains(QStringLiteral("do not mesh")));
        QVERIFY(Edit("EditCenterDistance")->text().isEmpty());
        QVERIFY(Panel("PanelToothFormFactorISOPinion").isEmpty());
        // The gears' computed alternatives, from steps that succeeded, are shown.
        QCOMPARE(Edit("EditAddendumPinion")->text(), QStringLiteral("2.0"));
    }

    void HiddenCutterCaptionsAreTealFromTheStart()
    {
        QCOMPARE(State("LabelNumberOfTeethCutter"), TFormMain::Teal);
        QCOMPARE(State("LabelRackShiftCoefficientCutter"), TFormMain::Teal);
        Click("CheckBoxInternalWheel");
        QCOMPARE(State("LabelNumberOfTeethCutter"), TFormMain::Red);
        Click("CheckBoxInternalWheel");
        QCOMPARE(State("LabelRackShiftCoefficientCutter"), TFormMain::Teal);
    }

    // For each of the five pairs: a run, a switch to the other alternative,
    // a run, a new value and a run again show what a run from scratch with
    // the same entries shows.
    void RunsAfterASwitchMatchRunsFromScratch_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("changed");
        QTest::newRow("pinion tip") << "RadioButtonAddendumPinion" << "EditAddendumPinion" << "1.9" << "2.1";
        QTest::newRow("pinion root") << "RadioButtonDeddendumPinion" << "EditDeddendumPinion" << "2.4" << "2.6";
        QTest::newRow("wheel tip") << "RadioButtonAddendumWheel" << "EditAddendumWheel" << "1.9" << "2.1";
        QTest::newRow("wheel root") << "RadioButtonDeddendumWheel" << "EditDeddendumWheel" << "2.4" << "2.6";
        QTest::newRow("arrangement") << "RadioButtonNormalBaseBacklash" << "EditNormalBaseBacklash" << "0.1"
                                     << "0.3";
    }
    void RunsAfterASwitchMatchRunsFromScratch()
    {
        QFETCH(QString, radio);
        QFETCH(QString, edit);
        QFETCH(QString, value);
        QFETCH(QString, changed);
        const auto fromScratch = [&](const QString &entered) {
            Form.reset();
            ShowNewForm();
            TypeSpurExample();
            Click(qPrintable(radio));
            Type(qPrintable(edit), entered);
            Start();
            return Shown();
        };
        const QStringList expected = fromScratch(value);
        const QStringList expectedChanged = fromScratch(changed);
        QVERIFY(expected != expectedChanged);

        Form.reset();
        ShowNewForm();
        TypeSpurExample();
        Start();
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Click(qPrintable(radio));
        Type(qPrintable(edit), value);
        Start();
        QCOMPARE(Shown(), expected);
        QTest::mouseClick(Button("ButtonStartCalculations"), Qt::LeftButton);
        Type(qPrintable(edit), changed);
        Start();
        QCOMPARE(Shown(), expectedChanged);
    }
};

int main(int argc, char *argv[]) { return RunFormTest<TFormStatesTest>(argc, argv); }

#include "formmain_states_tests.moc"
