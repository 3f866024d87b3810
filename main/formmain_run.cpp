// The run: the input set from the fields, the calculation, its results in
// the panels and the result windows, and back to editing.

#include "main/formmain.h"

#include "main/controls.h"
#include "main/formdetails.h"
#include "main/formmain_parts.h"
#include "main/formrootstrength.h"
#include "main/formtoothroot.h"
#include "main/messagebox.h"
#include "main/ondemand.h"
#include "main/toolwindows.h"
#include "gear/warnings.h"
#include "report/numbertext.h"
#include "report/programstrings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>

#include <utility>
#include <vector>

using namespace FormMainParts;

QString TFormMain::FormatValue(double value) { return ShownNumber(value, QLocale()); }

void TFormMain::ShowResult(QLabel *panel, double value)
{
    const QString text = FormatValue(value);
    FitText(panel, text);
    panel->setText(text);
}


void TFormMain::ButtonStartCalculationsClick()
{
    if (ButtonStartCalculations->text() == ReEditCaption)
        ReEdit();
    else
        StartCalculations();
}

TInputSet TFormMain::CurrentInputSet() const
{
    TInputSet input;
    for (const TField &field : Fields)
        field.Quantity.Input(input) = field.Quantity.Get();
    // The selected radio button of a pair is the entered alternative (red or black).
    for (const TChoice &choice : Choices)
        choice.Entered(input) = choice.Radio[0]->isChecked() ? TEntered::First : TEntered::Second;
    input.TransverseBaseBacklash = GearPair.GetTransverseBaseBacklash();
    return input;
}

// The computed (teal) alternative of the choice: into the model, as the run
// computed it, and into its edit.
void TFormMain::ShowComputedAlternatives(const TChoice &choice, const TResultSet &result)
{
    for (int i : {0, 1}) {
        if (StateOf(choice.Radio[i]) != Teal)
            continue;
        choice.Quantity[i].Set(choice.Quantity[i].Result(result));
        choice.Edit[i]->setText(FormatValue(choice.Quantity[i].Get()));
    }
}

// Shows what the run computed in its steps before `failed` (all of them when
// the run succeeded): each step's computed alternatives and results, its
// inputs locked, as far as the run got.
void TFormMain::ShowRun(const TResultSet &result, std::optional<TCalculationStage> failed)
{
    const auto done = [&failed](TCalculationStage stage) { return !failed || *failed > stage; };
    if (done(TCalculationStage::TransverseValues))
        GroupBoxBasicRack->setEnabled(false);
    const struct
    {
        TCalculationStage Stage;
        int Tip, Root;
        QGroupBox *Group;
    } gears[] = {{TCalculationStage::PinionGeometry, 0, 1, GroupBoxGearDataPinion},
                 {TCalculationStage::WheelGeometry, 2, 3, GroupBoxGearDataWheel}};
    for (const auto &gear : gears) {
        if (!done(gear.Stage))
            return;
        ShowComputedAlternatives(Choices[gear.Tip], result);
        ShowComputedAlternatives(Choices[gear.Root], result);
        gear.Group->setEnabled(false);
    }
    if (!done(TCalculationStage::Arrangement))
        return;
    ShowComputedAlternatives(Choices[4], result);
    GroupBoxArrangement->setEnabled(false);
    SetClientHeight(ResultsHeight);

    static constexpr double TGearResult::*Values[] = {&TGearResult::ToothFormFactorISO, &TGearResult::ToothFormFactorJIS,
                                                      &TGearResult::StressCorrectionFactor,
                                                      &TGearResult::HelixAngleFactor};
    const std::array<QLabel *, 8> panels = ResultPanels();
    const struct
    {
        TCalculationStage Stage;
        const TGearResult &Gear;
        int FirstPanel;
    } roots[] = {{TCalculationStage::PinionToothRoot, result.Pinion, 0},
                 {TCalculationStage::WheelToothRoot, result.Wheel, 4}};
    for (const auto &root : roots) {
        if (!done(root.Stage))
            return;
        for (int i = 0; i < 4; ++i)
            ShowResult(panels[root.FirstPanel + i], root.Gear.*Values[i]);
    }
}

void TFormMain::StartCalculations()
{
    ButtonStartCalculations->setText(ReEditCaption);
    // Results of an earlier run must not stand beside inputs they do not belong to.
    for (QLabel *panel : ResultPanels())
        panel->clear();
    // The teal alternatives are the ones the run computes: neither the model
    // nor the window holds them until the run gives them, so a run that fails
    // shows no value of an earlier run beside the new inputs.
    for (const TChoice &choice : Choices)
        for (int i : {0, 1})
            if (StateOf(choice.Radio[i]) == Teal) {
                choice.Quantity[i].Reset();
                Empty(choice.Edit[i]);
            }
    LastResult.reset();
    try {
        const TInputSet input = CurrentInputSet();
        const TResultSet result = Calculate(input);
        ShowRun(result, std::nullopt);
        LastInput = input;
        LastResult = result;
        ShowResultControls();
    } catch (const TCalculationFailure &failure) {
        // The window stays as far as the run got; one press of Re-Edit returns to editing.
        ShowRun(failure.Partial, failure.Stage);
        ShowResultControls();
        TMessageBox::Error(this, QString::fromUtf8(ApplicationTitle), QString::fromStdString(failure.what()));
    }
}

namespace {

// The first warning whole where it fits the line, or else as far as whole
// sentences fit, or else whole clauses of its first sentence, marked as cut;
// the rest is in Details and the tooltip. tail: the count, where there are
// more; cutTail: what ends a cut one.
QString FittedWarning(const QString &lead, const QString &message, const QString &tail, const QString &cutTail,
                      const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(lead + message + tail) <= width)
        return lead + message + tail;
    for (const QString &ends : {QStringLiteral("."), QStringLiteral(".;:")}) {
        QString fitted;
        for (qsizetype i = 0; i + 1 < message.size(); ++i) {
            if (!ends.contains(message[i]) || message[i + 1] != QLatin1Char(' '))
                continue;
            const QString candidate = lead + message.left(i + 1) + QStringLiteral(" \u2026") + cutTail;
            if (metrics.horizontalAdvance(candidate) > width)
                break;
            fitted = candidate;
        }
        if (!fitted.isEmpty())
            return fitted;
    }
    return metrics.elidedText(lead + message, Qt::ElideRight, width - metrics.horizontalAdvance(cutTail)) + cutTail;
}

} // namespace

// The warnings line of results mode: the first warning, its kind told by an
// icon and, for a pair that cannot be made or meshed, by words (so that it
// reads without colour and aloud), and the count.
void TFormMain::ShowWarningsLine(const std::vector<TWarning> &warnings)
{
    const int right = LabelWarningsMain->geometry().right();
    if (warnings.empty()) {
        const QString text = QStringLiteral("No warnings: the data lie within the range of the method.");
        LabelWarningsIcon->clear();
        LabelWarningsMain->setGeometry(LabelWarningsIcon->x(), LabelWarningsMain->y(),
                                       right - LabelWarningsIcon->x() + 1, LabelWarningsMain->height());
        LabelWarningsMain->setText(text);
        LabelWarningsMain->setToolTip(text);
        LabelWarningsMain->setAccessibleDescription(text);
        return;
    }
    const TWarning &first = warnings.front();
    const TWarningKind kind = WarningKind(first.Code);
    const bool cannot = kind == TWarningKind::CannotBeMadeOrMeshed;
    const int count = int(warnings.size());
    const QString title = QString::fromUtf8(WarningKindTitle(kind));
    const QString lead = cannot ? title + QStringLiteral(": ") : QString();
    const QString tail = count == 1 ? QString() : QStringLiteral(" (%1 warnings, see Details)").arg(count);
    const QString cutTail = count == 1 ? QStringLiteral(" (see Details)") : tail;
    const QString message = QString::fromStdString(first.Message);
    const QIcon icon = style()->standardIcon(cannot ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
    LabelWarningsIcon->setPixmap(icon.pixmap(LabelWarningsIcon->size(), devicePixelRatioF()));
    const int left = LabelWarningsIcon->geometry().right() + 5;
    LabelWarningsMain->setGeometry(left, LabelWarningsMain->y(), right - left + 1, LabelWarningsMain->height());
    LabelWarningsMain->setText(
        FittedWarning(lead, message, tail, cutTail, LabelWarningsMain->fontMetrics(), LabelWarningsMain->width()));
    LabelWarningsMain->setToolTip(lead + message + tail);
    const QString words = title + QStringLiteral(": ") + message;
    LabelWarningsMain->setAccessibleDescription(
        count == 1 ? words : QStringLiteral("%1 warnings, the first: %2").arg(count).arg(words));
}

// What depends on the last result: the Details command and window, the
// report commands, and the warnings line of results mode.
void TFormMain::ShowResultControls()
{
    for (QAction *action : {DetailsMain, ToothRootMain, ProfileShiftMain, ExportPdfMain, PrintMain})
        action->setEnabled(LastResult.has_value());
    for (QPushButton *button : {ButtonDetails, ButtonToothRoot})
        button->setVisible(LastResult.has_value());
    if (!LastResult) {
        LabelWarningsMain->clear();
        LabelWarningsMain->setToolTip(QString());
        LabelWarningsMain->setAccessibleDescription(QString());
        LabelWarningsIcon->clear();
    } else {
        ShowWarningsLine(CheckValidity(*LastResult));
    }
    if (FormDetails)
        FormDetails->ShowResult(LastResult, LastRating());
    if (FormToothRoot)
        FormToothRoot->ShowResult(LastResult);
    if (FormRootStrength)
        FormRootStrength->Refresh();
    // Its curve costs some hundred runs: a closed window gets it when it opens.
    // The module that made the window is loaded.
    if (FormProfileShift && FormProfileShift->isVisible())
        OnDemandOrError(this)->ShowProfileShiftResult(FormProfileShift, LastResult, LastInput, GetLoadCase());
}

void TFormMain::SetLoadCase(const std::optional<TLoadCase> &load)
{
    LoadCase = load;
    ShowResultControls();
}

void TFormMain::EditLoadCase(const std::optional<TLoadCase> &load)
{
    Modified = true;
    SetLoadCase(load);
}

std::optional<TRating> TFormMain::LastRating() const
{
    if (!LastResult || !LoadCase)
        return std::nullopt;
    return Rate(*LastResult, *LoadCase);
}

// A window of the results, made on first use and kept, brought to the front.
template <class TForm> void TFormMain::ShowResultWindow(QPointer<TForm> &form, const char *name)
{
    if (!form)
        form = new TForm(this);
    form->ShowResult(LastResult);
    ShowTool(form, name);
}

// Beside the window, keeping its buttons in view.
void TFormMain::ShowTool(QWidget *window, const char *name)
{
    ShowToolWindow(window, QString::fromLatin1(name), {ButtonStartCalculations, ButtonDetails, ButtonToothRoot});
}

void TFormMain::ToothRootMainClick() { ShowResultWindow(FormToothRoot, "ToothRoot"); }

// As ShowResultWindow, with the rating of the last run.
void TFormMain::DetailsMainClick()
{
    if (!FormDetails)
        FormDetails = new TFormDetails(this);
    FormDetails->ShowResult(LastResult, LastRating());
    ShowTool(FormDetails, "Details");
}

void TFormMain::RootStrengthMainClick()
{
    if (!FormRootStrength)
        FormRootStrength = new TFormRootStrength(this);
    FormRootStrength->Refresh();
    ShowTool(FormRootStrength, "RootStrength");
}

// Made by the on-demand module, which is loaded here the first time.
void TFormMain::ProfileShiftMainClick()
{
    const TOnDemand *module = OnDemandOrError(this);
    if (!module)
        return;
    if (!FormProfileShift)
        FormProfileShift =
            module->NewProfileShiftWindow(this, [this](const TInputSet &design) { UseRackShifts(design); });
    module->ShowProfileShiftResult(FormProfileShift, LastResult, LastInput, GetLoadCase());
    ShowTool(FormProfileShift, "ProfileShift");
}

void TFormMain::UseRackShifts(const TInputSet &design)
{
    const TInputSet before = LastInput;
    if (ButtonStartCalculations->text() != StartCaption)
        ReEdit();
    // What the last run computed belongs to the old shifts.
    for (const TChoice &choice : Choices)
        for (int i : {0, 1})
            if (StateOf(choice.Radio[i]) == Teal) {
                choice.Quantity[i].Reset();
                Empty(choice.Edit[i]);
            }
    std::vector<std::pair<QLineEdit *, double>> values = {
        {EditRackShiftCoefficientPinion, design.Pinion.RackShiftCoefficient},
        {EditRackShiftCoefficientWheel, design.Wheel.RackShiftCoefficient}};
    struct TAlternatives
    {
        const TGearInput &Design, &Before;
        QLineEdit *TipDiameter, *Addendum, *RootDiameter, *Deddendum;
    };
    for (const TAlternatives &gear :
         {TAlternatives{design.Pinion, before.Pinion, EditTipDiameterPinion, EditAddendumPinion,
                        EditRootDiameterPinion, EditDeddendumPinion},
          TAlternatives{design.Wheel, before.Wheel, EditTipDiameterWheel, EditAddendumWheel, EditRootDiameterWheel,
                        EditDeddendumWheel}}) {
        const bool tipDiameter = gear.Design.Tip == TEntered::First;
        const double tip = tipDiameter ? gear.Design.TipDiameter : gear.Design.Addendum;
        if (tip != (tipDiameter ? gear.Before.TipDiameter : gear.Before.Addendum))
            values.emplace_back(tipDiameter ? gear.TipDiameter : gear.Addendum, tip);
        const bool rootDiameter = gear.Design.Root == TEntered::First;
        const double root = rootDiameter ? gear.Design.RootDiameter : gear.Design.Deddendum;
        if (root != (rootDiameter ? gear.Before.RootDiameter : gear.Before.Deddendum))
            values.emplace_back(rootDiameter ? gear.RootDiameter : gear.Deddendum, root);
    }
    for (const auto &[edit, value] : values) {
        // The text a user would type: the value as the field shows it.
        edit->setText(FormatValue(value));
        edit->setModified(true);
        CommitEdit(*FieldOf(edit));
    }
    raise();
    activateWindow();
    EditRackShiftCoefficientPinion->setFocus(Qt::OtherFocusReason);
}

void TFormMain::ReEdit()
{
    ButtonStartCalculations->setText(StartCaption);
    // The inputs may change from here on: the results no longer belong to them.
    LastResult.reset();
    ShowResultControls();
    for (QGroupBox *group : {GroupBoxBasicRack, GroupBoxGearDataPinion, GroupBoxGearDataWheel, GroupBoxArrangement})
        group->setEnabled(true);
    SetClientHeight(EditingHeight);
    FocusIfActive(EditNormalModule);
}

