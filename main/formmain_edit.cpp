// Editing: what a field shows and holds, its state colours, committing an
// entry, switching the alternatives, and the keys and focus of the controls.

#include "main/formmain.h"

#include "main/controls.h"
#include "main/fieldstates.h"
#include "main/formmain_parts.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolTip>

#include <cmath>
#include <string>

using namespace FormMainParts;

namespace {
// The state a carrier is in, kept beside its look, which depends on the palette.
const char *const StateProperty = "fieldState";
// Why the last entry of a red field was not taken, while it stays red.
const char *const ReasonProperty = "fieldReason";

// Why a number typed into the edit cannot be taken, by the checks Calculate
// makes, or nothing: so that no entry the calculation refuses turns black.
QString InputError(const QLineEdit *edit, double value)
{
    const QString name = edit->objectName();
    std::string error;
    if (name == QLatin1String("EditFacewidthPinion"))
        error = FacewidthError(value, "pinion");
    else if (name == QLatin1String("EditFacewidthWheel"))
        error = FacewidthError(value, "wheel");
    else if (name == QLatin1String("EditNumberOfTeethCutter"))
        error = CutterTeethError(value, Wheel.GetNumberOfTeeth());
    else if (name == QLatin1String("EditRackShiftCoefficientCutter"))
        error = CutterShiftError(value);
    return QString::fromStdString(error);
}
} // namespace

void TFormMain::SetState(QWidget *carrier, const QColor &colour)
{
    const TFieldState state = colour == Red    ? TFieldState::ToBeEntered
                              : colour == Teal ? TFieldState::NotRequired
                                               : TFieldState::Entered;
    carrier->setProperty(StateProperty, static_cast<int>(state));
    if (state != TFieldState::ToBeEntered)
        carrier->setProperty(ReasonProperty, QVariant());
    QString notRequired = QStringLiteral("not required");
    if (qobject_cast<QRadioButton *>(carrier))
        notRequired = QStringLiteral("computed");
    const bool box = carrier == CheckBoxInternalWheel;
    if (box)
        notRequired = QStringLiteral("not ticked");
    QWidget *edit = nullptr;
    for (const TField &field : Fields)
        if (field.Carrier == carrier) {
            edit = field.Edit;
            if (field.Kind == TKind::Shared) // one caption for both gears' edits
                field.Edit->setAccessibleDescription(StateWords(state, notRequired));
        }
    ShowFieldState(carrier, edit, state, colour, QApplication::palette(this), carrier->property("quantity").toString(),
                   notRequired, carrier->property(ReasonProperty).toString());
    if (box && state == TFieldState::Entered)
        carrier->setAccessibleDescription(QStringLiteral("ticked: the cutter is to be entered"));
}

// The locked inputs of results mode stay legible: values and captions are
// drawn as in editing mode, not greyed out; state colours follow the palette.
// Set on each control: buttons take the desktop's palette, the others this one.
void TFormMain::ApplyPalette()
{
    // From the window's palette as the desktop gives it now, not from the
    // controls' own, which hold the colours of the palette before.
    const QPalette desktop = QApplication::palette(this);
    QPalette locked = desktop;
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        locked.setColor(QPalette::Disabled, role, desktop.color(QPalette::Active, role));
    locked.setColor(QPalette::Disabled, QPalette::Base, desktop.color(QPalette::Active, QPalette::Window));
    for (QWidget *control : centralWidget()->findChildren<QWidget *>())
        control->setPalette(qobject_cast<QPushButton *>(control) ? desktop : locked); // a disabled button looks disabled
    for (QWidget *carrier : centralWidget()->findChildren<QWidget *>())
        if (carrier->property(StateProperty).isValid())
            SetState(carrier, StateOf(carrier));
}


QColor TFormMain::StateOf(const QWidget *carrier)
{
    const QVariant state = carrier->property(StateProperty);
    if (!state.isValid())
        return carrier->palette().color(QPalette::Active, QPalette::WindowText);
    switch (static_cast<TFieldState>(state.toInt())) {
    case TFieldState::ToBeEntered:
        return Red;
    case TFieldState::NotRequired:
        return Teal;
    case TFieldState::Entered:
        break;
    }
    return Black;
}


std::optional<double> TFormMain::ParseValue(const QString &text)
{
    QLocale locale;
    // "1.234" in a comma locale is a slip, not 1234.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}


void TFormMain::ResetForm()
{
    const auto resetField = [this](const TField &field) {
        field.Quantity.Reset();
        field.Carrier->setProperty(ReasonProperty, QVariant());
        if (field.Other)
            field.Other->Reset();
        SetState(field.Carrier, Red);
        Empty(field.Edit);
    };
    const auto resetFields = [&](std::initializer_list<QLineEdit *> edits) {
        for (QLineEdit *edit : edits)
            resetField(*FieldOf(edit));
    };

    GroupBoxBasicRack->setEnabled(true);
    resetFields({EditNormalModule, EditNormalPressureAngle, EditHelixAngle, EditRootFilletRadiusPinion});
    Empty(EditRootFilletRadiusWheel);
    resetFields({EditResidualFilletUndercutPinion});
    Empty(EditResidualFilletUndercutWheel);

    GroupBoxGearDataPinion->setEnabled(true);
    resetFields({EditNumberOfTeethPinion, EditRackShiftCoefficientPinion, EditFacewidthPinion});
    for (int i : {0, 1})
        SelectAlternative(Choices[i], -1);

    GroupBoxGearDataWheel->setEnabled(true);
    resetFields({EditNumberOfTeethWheel});
    CheckBoxInternalWheel->setChecked(false);
    SetState(CheckBoxInternalWheel, Teal);
    // Not required while Internal is unticked, also before it was ever ticked.
    SetState(LabelNumberOfTeethCutter, Teal);
    SetState(LabelRackShiftCoefficientCutter, Teal);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelNumberOfTeethCutter, EditNumberOfTeethCutter,
                                                       LabelRackShiftCoefficientCutter, EditRackShiftCoefficientCutter})
        w->hide();
    EditNumberOfTeethCutter->setEnabled(false);
    EditRackShiftCoefficientCutter->setEnabled(false);
    resetFields({EditRackShiftCoefficientWheel, EditFacewidthWheel});
    for (int i : {2, 3})
        SelectAlternative(Choices[i], -1);

    GroupBoxArrangement->setEnabled(true);
    SelectAlternative(Choices[4], -1);
    GearPair.ResetTransverseBaseBacklash();

    ButtonStartCalculations->setText(StartCaption);
    ButtonStartCalculations->setEnabled(false);
    for (QLabel *panel : ResultPanels())
        panel->clear();
    SetClientHeight(EditingHeight);
    FocusIfActive(EditNormalModule);
    LastResult.reset();
    ShowResultControls();
    Modified = false;
    FileName = DefaultFileName;
}

void TFormMain::UpdateStartButton()
{
    const QWidget *carriers[] = {
        LabelNormalModule, LabelNormalPressureAngle, LabelHelixAngle, LabelRootFilletRadius,
        LabelResidualFilletUndercut, LabelNumberOfTeethPinion, LabelRackShiftCoefficientPinion,
        LabelFacewidthPinion, RadioButtonTipDiameterPinion, RadioButtonAddendumPinion, RadioButtonRootDiameterPinion,
        RadioButtonDeddendumPinion, LabelNumberOfTeethWheel, LabelRackShiftCoefficientWheel, LabelFacewidthWheel,
        RadioButtonTipDiameterWheel, RadioButtonAddendumWheel, RadioButtonRootDiameterWheel,
        RadioButtonDeddendumWheel, LabelNumberOfTeethCutter, LabelRackShiftCoefficientCutter,
        RadioButtonCenterDistance, RadioButtonNormalBaseBacklash};
    bool anyRed = false;
    for (const QWidget *carrier : carriers)
        anyRed = anyRed || StateOf(carrier) == Red;
    ButtonStartCalculations->setEnabled(!anyRed);
}

const TFormMain::TField *TFormMain::FieldOf(const QObject *edit) const
{
    for (const TField &field : Fields)
        if (field.Edit == edit)
            return &field;
    return nullptr;
}

void TFormMain::ShowValue(const TField &field)
{
    const double value = field.Quantity.Get();
    field.Edit->setText(FormatValue(field.Kind == TKind::Angle ? RadiansToDegrees(value) : value));
}

void TFormMain::CommitEdit(const TField &field)
{
    if (!field.Edit->isModified())
        return;
    Modified = true;
    const std::optional<double> value = ParseValue(field.Edit->text());
    if (field.Kind == TKind::Shared) {
        const bool labelRed = StateOf(field.Carrier) == Red;
        if (value) {
            field.Quantity.Set(*value);
            ShowValue(field);
            if (labelRed) {
                SetState(field.Carrier, Black);
                field.Other->Set(*value);
            }
        } else if (labelRed) {
            field.Quantity.Reset();
            Empty(field.Edit);
        } else {
            // Under a black label a rejected entry takes the other gear's value.
            field.Quantity.Set(field.Other->Get());
            ShowValue(field);
        }
    } else if (const QString reason = value ? InputError(field.Edit, *value) : QString();
               value && reason.isEmpty()) {
        field.Quantity.Set(field.Kind == TKind::Angle ? DegreesToRadians(*value) : *value);
        SetState(field.Carrier, Black);
        ShowValue(field);
    } else {
        // A number the calculation cannot take is refused as text that is no
        // number is, and the caption's and the edit's tooltips say why.
        field.Quantity.Reset();
        field.Carrier->setProperty(ReasonProperty, reason);
        SetState(field.Carrier, Red);
        Empty(field.Edit);
        if (!reason.isEmpty() && field.Edit->isVisible())
            QToolTip::showText(field.Edit->mapToGlobal(QPoint(0, field.Edit->height())), reason, field.Edit);
    }
    UpdateStartButton();
}

// Makes alternative `entered` (0 or 1) of the choice the selected one, as its
// radio button's click does; -1 selects the first one afresh, as a reset does.
void TFormMain::SelectAlternative(TChoice &choice, int entered)
{
    if (entered < 0) {
        SetState(choice.Radio[0], Teal);
        if (choice.Radio[0]->isChecked())
            SwitchChoice(choice.Radio[0]);
        else
            choice.Radio[0]->setChecked(true);
        return;
    }
    SetState(choice.Radio[entered], Black);
    choice.Radio[entered]->setChecked(true);
    choice.Edit[entered]->setEnabled(true);
    choice.Edit[entered]->setText(FormatValue(choice.Quantity[entered].Get()));
    SetState(choice.Radio[1 - entered], Teal);
    Empty(choice.Edit[1 - entered]);
    choice.Edit[1 - entered]->setEnabled(false);
}

void TFormMain::SwitchChoice(QRadioButton *clicked)
{
    if (StateOf(clicked) != Teal)
        return;
    for (TChoice &choice : Choices) {
        for (int own : {0, 1}) {
            if (choice.Radio[own] != clicked)
                continue;
            const int other = 1 - own;
            choice.Quantity[own].Reset();
            SetState(clicked, Red);
            choice.Edit[own]->setEnabled(true);
            Empty(choice.Edit[own]);
            FocusIfActive(choice.Edit[own]);
            choice.Quantity[other].Reset();
            SetState(choice.Radio[other], Teal);
            Empty(choice.Edit[other]);
            choice.Edit[other]->setEnabled(false);
            Modified = true;
            UpdateStartButton();
            return;
        }
    }
}

void TFormMain::CheckBoxInternalWheelClick()
{
    const bool ticked = CheckBoxInternalWheel->isChecked();
    SetState(CheckBoxInternalWheel, ticked ? Black : Teal);
    for (QLabel *label : {LabelNumberOfTeethCutter, LabelRackShiftCoefficientCutter}) {
        label->setProperty(ReasonProperty, QVariant());
        SetState(label, ticked ? Red : Teal);
        label->setVisible(ticked);
    }
    for (QLineEdit *edit : {EditNumberOfTeethCutter, EditRackShiftCoefficientCutter}) {
        edit->setVisible(ticked);
        edit->setEnabled(ticked);
    }
    if (ticked)
        FocusIfActive(EditNumberOfTeethCutter);
    Modified = true;
    UpdateStartButton();
}

// An edit's exit: the focus moved from it to another control of this window.
// Menus and other windows (message boxes, dialogs) take the focus only for a
// while and give it back, so they neither count as the new control nor end
// the edit.
void TFormMain::FocusChanged(QWidget *, QWidget *now)
{
    if (now == nullptr || now->window() != this || qobject_cast<QMenuBar *>(now) || qobject_cast<QMenu *>(now))
        return;
    QWidget *left = LastFocus;
    LastFocus = now;
    if (left == now)
        return;
    if (const TField *field = FieldOf(left))
        CommitEdit(*field);
}

bool TFormMain::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::WindowActivate:
        RecheckPlacement();
        break;
    default:
        break;
    }
    return handled;
}

// An arrow key on the selected radio button of a pair selects the other one
// and, as a click does, moves the focus into its edit (Qt's own handling
// would leave the focus on the radio button).
bool TFormMain::ArrowOnRadio(QObject *watched, const QKeyEvent *key)
{
    const bool forward = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
    const bool backward = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
    if ((!forward && !backward) || key->modifiers() != Qt::NoModifier)
        return false;
    for (const TChoice &choice : Choices) {
        for (const int own : {0, 1}) {
            if (choice.Radio[own] != watched)
                continue;
            const int target = forward ? 1 : 0;
            if (target != own && choice.Radio[target]->isEnabled())
                choice.Radio[target]->setChecked(true);
            return true;
        }
    }
    return false;
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // The desktop's colours changed: Qt tells the application object.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp)
        ApplyPalette();
    if (FileDragEvent(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (ArrowOnRadio(watched, key))
            return true;
        auto *widget = qobject_cast<QWidget *>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget != nullptr &&
            widget->window() == this && !qobject_cast<QMenu *>(widget) && !qobject_cast<QMenuBar *>(widget)) {
            // Enter moves on as Tab does.
            focusNextPrevChild(true);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

