#include "main/formmain.h"

#include "main/controls.h"
#include "main/fieldstates.h"
#include "main/formdetails.h"
#include "main/formtoothroot.h"
#include "main/groupboxstyle.h"
#include "gear/warnings.h"
#include "main/messagebox.h"
#include "report/numbertext.h"
#include "main/ondemand.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

TBasicRack BasicRack;
TGear Pinion(BasicRack);
TGear Wheel(BasicRack);
TGearPair GearPair(Pinion, Wheel);

TFormMain *FormMain = nullptr;

const QColor TFormMain::Red(255, 0, 0);
const QColor TFormMain::Black(0, 0, 0);
const QColor TFormMain::Teal(0, 128, 128);

namespace {

const QString ReEditCaption = QStringLiteral("Re-Edit");

// An edit emptied by the program, not by the user: QLineEdit::clear() would
// mark it modified, and its next exit would commit an empty entry.
void Empty(QLineEdit *edit) { edit->setText(QString()); }
const QString StartCaption = QStringLiteral("Start Calculations");


} // namespace

namespace {
// The state a carrier is in, kept beside its look, which depends on the palette.
const char *const StateProperty = "fieldState";
}

void TFormMain::SetState(QWidget *carrier, const QColor &colour)
{
    const TFieldState state = colour == Red    ? TFieldState::ToBeEntered
                              : colour == Teal ? TFieldState::NotRequired
                                               : TFieldState::Entered;
    carrier->setProperty(StateProperty, static_cast<int>(state));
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
                   notRequired);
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

namespace {

QFont PixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// The window's font, which every control takes but two, designed in the other.
QFont WindowFont() { return PixelFont(QStringLiteral("Tahoma"), 11); }
QFont OtherFont() { return PixelFont(QString::fromUtf8("ＭＳ Ｐゴシック"), 12); }

template <class T> T *Place(T *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

constexpr int EditWidth = 50;
constexpr int EditHeight = 21;

// The width a value has in the field: an edit's text area inside its frame
// and margins (as QLineEdit lays it out), a panel's inside its frame.
int ValueRoom(const QWidget *field)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(field)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        constexpr int LineEditMargin = 2; // QLineEdit's own margin on each side of the text
        return contents.marginsRemoved(edit->textMargins()).width() - 2 * LineEditMargin;
    }
    return field->contentsRect().width();
}

// Every value up to "-9999.999" is read whole in the 50-pixel fields, which
// must stay where they are: a text too wide for its field is drawn narrower
// instead of losing its first digits.
void FitText(QWidget *field, const QString &text)
{
    QFont font = field->font();
    font.setStretch(QFont::Unstretched);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    const int room = ValueRoom(field);
    int stretch = QFont::Unstretched;
    if (width > room)
        stretch = std::max(int(QFont::ExtraCondensed), int(std::floor(QFont::Unstretched * room / width)));
    if (field->font().stretch() != stretch) {
        font.setStretch(stretch);
        field->setFont(font);
    }
}

QLineEdit *AddEdit(QWidget *parent, const char *name, int left, int top)
{
    auto *edit = new QLineEdit(parent);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) { FitText(edit, text); });
    return Place(edit, name, left, top, EditWidth, EditHeight);
}

// Labels sit on the text line of the edit beside them, wide enough for the
// caption in every state's font.
QLabel *AddLabel(QWidget *parent, const char *name, const char *text, int left, int editTop)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setFocusPolicy(Qt::NoFocus);
    int width = label->sizeHint().width();
    for (const TFieldState state : {TFieldState::ToBeEntered, TFieldState::NotRequired})
        width = std::max(width, QFontMetrics(StateFont(state, label->font())).horizontalAdvance(label->text()) + 2);
    Place(label, name, left, editTop, width, EditHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QRadioButton *AddRadio(QWidget *parent, const char *name, const char *text, int left, int editTop, int width)
{
    auto *radio = new TRadioButton(QString::fromUtf8(text), parent);
    return Place(static_cast<QRadioButton *>(radio), name, left, editTop, width, EditHeight);
}

QGroupBox *AddGroup(QWidget *parent, const char *name, const char *caption, int left, int top, int width, int height)
{
    return Place(new QGroupBox(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QLabel *AddPanel(QWidget *parent, const char *name, int left, int top)
{
    auto *panel = new QLabel(parent);
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Window);
    return Place(panel, name, left, top, EditWidth, EditHeight);
}

} // namespace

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

QString TFormMain::FormatValue(double value) { return ShownNumber(value, QLocale()); }

void TFormMain::ShowResult(QLabel *panel, double value)
{
    const QString text = FormatValue(value);
    FitText(panel, text);
    panel->setText(text);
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

std::vector<QFont> TFormMain::DrawnFonts()
{
    std::vector<QFont> fonts;
    for (const QFont &font : {WindowFont(), OtherFont()})
        for (const TFieldState state : {TFieldState::Entered, TFieldState::ToBeEntered, TFieldState::NotRequired})
            fonts.push_back(StateFont(state, font));
    return fonts;
}

std::function<bool()> TFormMain::FontPreparation()
{
    // With the glyphs of the captions' letters, digits and signs.
    auto fonts = std::make_shared<std::vector<QFont>>(DrawnFonts());
    return [fonts, next = std::size_t(0)]() mutable {
        if (next == fonts->size())
            return false;
        QFontMetrics(fonts->at(next++))
            .horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ().,:-"));
        return true;
    };
}

TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kelvo Calculator"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(WindowFont());
    CreateControls();
    CreateMenu();
    CreateFieldTable();
    SetTabOrder();
    DescribeControls();
    ApplyPalette();
    connect(qApp, &QApplication::focusChanged, this, &TFormMain::FocusChanged);
    qApp->installEventFilter(this);
    // Lets a file dropped anywhere on the window reach it (see FileDragEvent).
    setAcceptDrops(true);
    ResetForm();
    FormCreate();
}

TFormMain::~TFormMain()
{
    // Hiding the dying window moves the focus: this part of it is gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::CreateControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    // Basic rack
    GroupBoxBasicRack = AddGroup(client, "GroupBoxBasicRack", " Basic Rack ", 16, 8, 601, 105);
    QWidget *g = GroupBoxBasicRack;
    LabelNormalModule = AddLabel(g, "LabelNormalModule", "Normal Module (mm)", 12, 22);
    EditNormalModule = AddEdit(g, "EditNormalModule", 192, 22);
    LabelNormalPressureAngle = AddLabel(g, "LabelNormalPressureAngle", "Normal Pressure angle (deg)", 12, 48);
    EditNormalPressureAngle = AddEdit(g, "EditNormalPressureAngle", 192, 48);
    LabelHelixAngle = AddLabel(g, "LabelHelixAngle", "Helix Angle (deg)", 12, 74);
    EditHelixAngle = AddEdit(g, "EditHelixAngle", 192, 74);
    LabelPinion = AddLabel(g, "LabelPinion", "Pinion", 482, 22);
    LabelWheel = AddLabel(g, "LabelWheel", "Wheel", 541, 22);
    LabelRootFilletRadius = AddLabel(g, "LabelRootFilletRadius", "Root Fillet Radius (mm)", 284, 48);
    EditRootFilletRadiusPinion = AddEdit(g, "EditRootFilletRadiusPinion", 480, 48);
    EditRootFilletRadiusWheel = AddEdit(g, "EditRootFilletRadiusWheel", 538, 48);
    LabelResidualFilletUndercut = AddLabel(g, "LabelResidualFilletUndercut", "Residual Fillet Undercut (mm)", 284, 74);
    EditResidualFilletUndercutPinion = AddEdit(g, "EditResidualFilletUndercutPinion", 480, 74);
    EditResidualFilletUndercutWheel = AddEdit(g, "EditResidualFilletUndercutWheel", 538, 74);

    // Pinion: rows on the same lines as the wheel's, whose cutter fields take
    // the lines in between.
    GroupBoxGearDataPinion = AddGroup(client, "GroupBoxGearDataPinion", " Pinion ", 16, 128, 273, 265);
    g = GroupBoxGearDataPinion;
    LabelNumberOfTeethPinion = AddLabel(g, "LabelNumberOfTeethPinion", "Number of teeth", 12, 20);
    EditNumberOfTeethPinion = AddEdit(g, "EditNumberOfTeethPinion", 211, 20);
    LabelRackShiftCoefficientPinion =
        AddLabel(g, "LabelRackShiftCoefficientPinion", "Rack shift coefficient", 12, 64);
    EditRackShiftCoefficientPinion = AddEdit(g, "EditRackShiftCoefficientPinion", 211, 64);
    LabelFacewidthPinion = AddLabel(g, "LabelFacewidthPinion", "Facewidth (mm)", 12, 108);
    EditFacewidthPinion = AddEdit(g, "EditFacewidthPinion", 211, 108);
    GroupBoxTipDiameterPinion = AddGroup(g, "GroupBoxTipDiameterPinion", " Tip diameter ", 8, 134, 257, 62);
    RadioButtonTipDiameterPinion =
        AddRadio(GroupBoxTipDiameterPinion, "RadioButtonTipDiameterPinion", "Tip diameter (mm)", 8, 14, 180);
    EditTipDiameterPinion = AddEdit(GroupBoxTipDiameterPinion, "EditTipDiameterPinion", 195, 14);
    RadioButtonAddendumPinion =
        AddRadio(GroupBoxTipDiameterPinion, "RadioButtonAddendumPinion", "Addendum (mm)", 8, 37, 180);
    EditAddendumPinion = AddEdit(GroupBoxTipDiameterPinion, "EditAddendumPinion", 195, 37);
    GroupBoxRootDiameterPinion = AddGroup(g, "GroupBoxRootDiameterPinion", " Root diameter ", 8, 198, 257, 62);
    RadioButtonRootDiameterPinion =
        AddRadio(GroupBoxRootDiameterPinion, "RadioButtonRootDiameterPinion", "Root diameter (mm)", 8, 14, 180);
    EditRootDiameterPinion = AddEdit(GroupBoxRootDiameterPinion, "EditRootDiameterPinion", 195, 14);
    RadioButtonDeddendumPinion =
        AddRadio(GroupBoxRootDiameterPinion, "RadioButtonDeddendumPinion", "Deddendum (mm)", 8, 37, 180);
    EditDeddendumPinion = AddEdit(GroupBoxRootDiameterPinion, "EditDeddendumPinion", 195, 37);

    // Wheel, with the cutter of an internal wheel in a middle column
    GroupBoxGearDataWheel = AddGroup(client, "GroupBoxGearDataWheel", " Wheel ", 320, 128, 297, 265);
    g = GroupBoxGearDataWheel;
    LabelNumberOfTeethWheel = AddLabel(g, "LabelNumberOfTeethWheel", "Number of teeth", 12, 20);
    EditNumberOfTeethWheel = AddEdit(g, "EditNumberOfTeethWheel", 235, 20);
    CheckBoxInternalWheel = Place(static_cast<QCheckBox *>(new TCheckBox(QStringLiteral("Internal"), g)),
                                  "CheckBoxInternalWheel", 12, 42, 76, EditHeight);
    LabelNumberOfTeethCutter = AddLabel(g, "LabelNumberOfTeethCutter", "Cutter N.T. :", 96, 42);
    EditNumberOfTeethCutter = AddEdit(g, "EditNumberOfTeethCutter", 177, 42);
    LabelRackShiftCoefficientWheel = AddLabel(g, "LabelRackShiftCoefficientWheel", "Rack shift coefficient", 12, 64);
    EditRackShiftCoefficientWheel = AddEdit(g, "EditRackShiftCoefficientWheel", 235, 64);
    LabelRackShiftCoefficientCutter = AddLabel(g, "LabelRackShiftCoefficientCutter", "Cutter R.S.C. :", 96, 86);
    EditRackShiftCoefficientCutter = AddEdit(g, "EditRackShiftCoefficientCutter", 177, 86);
    LabelFacewidthWheel = AddLabel(g, "LabelFacewidthWheel", "Facewidth (mm)", 12, 108);
    EditFacewidthWheel = AddEdit(g, "EditFacewidthWheel", 235, 108);
    GroupBoxTipDiameterWheel = AddGroup(g, "GroupBoxTipDiameterWheel", " Tip diameter ", 8, 134, 281, 62);
    RadioButtonTipDiameterWheel =
        AddRadio(GroupBoxTipDiameterWheel, "RadioButtonTipDiameterWheel", "Tip diameter (mm)", 8, 14, 200);
    EditTipDiameterWheel = AddEdit(GroupBoxTipDiameterWheel, "EditTipDiameterWheel", 219, 14);
    RadioButtonAddendumWheel =
        AddRadio(GroupBoxTipDiameterWheel, "RadioButtonAddendumWheel", "Addendum (mm)", 8, 37, 200);
    EditAddendumWheel = AddEdit(GroupBoxTipDiameterWheel, "EditAddendumWheel", 219, 37);
    GroupBoxRootDiameterWheel = AddGroup(g, "GroupBoxRootDiameterWheel", " Root diameter ", 8, 198, 281, 62);
    RadioButtonRootDiameterWheel =
        AddRadio(GroupBoxRootDiameterWheel, "RadioButtonRootDiameterWheel", "Root diameter (mm)", 8, 14, 200);
    EditRootDiameterWheel = AddEdit(GroupBoxRootDiameterWheel, "EditRootDiameterWheel", 219, 14);
    RadioButtonDeddendumWheel =
        AddRadio(GroupBoxRootDiameterWheel, "RadioButtonDeddendumWheel", "Deddendum (mm)", 8, 37, 200);
    EditDeddendumWheel = AddEdit(GroupBoxRootDiameterWheel, "EditDeddendumWheel", 219, 37);

    // Arrangement
    GroupBoxArrangement = AddGroup(client, "GroupBoxArrangement", " Arrangement ", 16, 399, 273, 66);
    g = GroupBoxArrangement;
    RadioButtonCenterDistance = AddRadio(g, "RadioButtonCenterDistance", "Center distance (mm)", 8, 16, 196);
    EditCenterDistance = AddEdit(g, "EditCenterDistance", 211, 16);
    RadioButtonNormalBaseBacklash =
        AddRadio(g, "RadioButtonNormalBaseBacklash", "Normal base backlash (mm)", 8, 40, 196);
    EditNormalBaseBacklash = AddEdit(g, "EditNormalBaseBacklash", 211, 40);

    ButtonStartCalculations = Place(new QPushButton(StartCaption, client), "ButtonStartCalculations", 408, 420, 120, 25);
    ButtonStartCalculations->setFocusPolicy(Qt::StrongFocus);

    // Results mode: the way to the intermediate values, and the warnings at a glance.
    ButtonDetails = Place(new QPushButton(QStringLiteral("Details..."), client), "ButtonDetails", 408, 450, 100, 22);
    ButtonToothRoot =
        Place(new QPushButton(QStringLiteral("Tooth Root..."), client), "ButtonToothRoot", 517, 450, 100, 22);
    for (QPushButton *button : {ButtonDetails, ButtonToothRoot}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->hide();
    }
    connect(ButtonDetails, &QPushButton::clicked, this, &TFormMain::DetailsMainClick);
    connect(ButtonToothRoot, &QPushButton::clicked, this, &TFormMain::ToothRootMainClick);
    LabelWarningsMain = Place(new QLabel(client), "LabelWarningsMain", 16, 611, 601, 16);
    LabelWarningsMain->setTextFormat(Qt::PlainText);
    connect(ButtonStartCalculations, &QPushButton::clicked, this, &TFormMain::ButtonStartCalculationsClick);

    // Results
    GroupBoxResultsPinion = AddGroup(client, "GroupBoxResultsPinion", " Pinion ", 16, 479, 273, 130);
    GroupBoxResultsWheel = AddGroup(client, "GroupBoxResultsWheel", " Wheel ", 320, 479, 297, 130);
    const char *captions[] = {"Tooth Form Factor (ISO 6336-3)", "Tooth Form Factor (JIS B 1759)",
                              "Stress Correction Factor", "Helix Angle Factor"};
    const char *pinionPanels[] = {"PanelToothFormFactorISOPinion", "PanelToothFormFactorJISPinion",
                                  "PanelStressCorrectionFactorPinion", "PanelHelixAngleFactorPinion"};
    const char *wheelPanels[] = {"PanelToothFormFactorISOWheel", "PanelToothFormFactorJISWheel",
                                 "PanelStressCorrectionFactorWheel", "PanelHelixAngleFactorWheel"};
    QLabel **pinion[] = {&PanelToothFormFactorISOPinion, &PanelToothFormFactorJISPinion,
                         &PanelStressCorrectionFactorPinion, &PanelHelixAngleFactorPinion};
    QLabel **wheel[] = {&PanelToothFormFactorISOWheel, &PanelToothFormFactorJISWheel,
                        &PanelStressCorrectionFactorWheel, &PanelHelixAngleFactorWheel};
    for (int row = 0; row < 4; ++row) {
        const int top = 22 + row * 26;
        const QByteArray pinionLabel = QByteArray("LabelResult") + QByteArray::number(row) + "Pinion";
        const QByteArray wheelLabel = QByteArray("LabelResult") + QByteArray::number(row) + "Wheel";
        AddLabel(GroupBoxResultsPinion, pinionLabel.constData(), captions[row], 12, top);
        *pinion[row] = AddPanel(GroupBoxResultsPinion, pinionPanels[row], 211, top);
        AddLabel(GroupBoxResultsWheel, wheelLabel.constData(), captions[row], 12, top);
        *wheel[row] = AddPanel(GroupBoxResultsWheel, wheelPanels[row], 235, top);
    }

    // These two were designed in another font; every other control takes the window's.
    for (QWidget *control : std::initializer_list<QWidget *>{CheckBoxInternalWheel, RadioButtonCenterDistance})
        control->setFont(OtherFont());
    // Captions on the frame line, as the layout of the groups assumes.
    auto *groupBoxStyle = new TGroupBoxStyle;
    groupBoxStyle->setParent(client);
    for (QGroupBox *box : client->findChildren<QGroupBox *>())
        box->setStyle(groupBoxStyle);

    // Labels and group boxes never take the focus; buttons do on every platform.
    for (QRadioButton *radio : findChildren<QRadioButton *>()) {
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            // Only the selected one is a tab stop, as a single control of its pair.
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
            if (checked)
                SwitchChoice(radio);
        });
    }
    CheckBoxInternalWheel->setFocusPolicy(Qt::StrongFocus);
    connect(CheckBoxInternalWheel, &QCheckBox::toggled, this, &TFormMain::CheckBoxInternalWheelClick);
}

void TFormMain::CreateMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenuMain"));
    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMain"));
    const auto add = [this](QMenu *menu, const char *name, const char *caption, void (TFormMain::*handler)()) {
        QAction *action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    NewMain = add(file, "NewMain", "&New", &TFormMain::NewMainClick);
    OpenMain = add(file, "OpenMain", "&Open...", &TFormMain::OpenMainClick);
    CreateRecentMenu(file);
    SaveMain = add(file, "SaveMain", "&Save", &TFormMain::SaveMainClick);
    SaveAsMain = add(file, "SaveAsMain", "Save &As...", &TFormMain::SaveAsMainClick);
    file->addSeparator();
    ExportPdfMain = add(file, "ExportPdfMain", "&Export PDF...", &TFormMain::ExportPdfMainClick);
    PrintMain = add(file, "PrintMain", "&Print...", &TFormMain::PrintMainClick);
    PrintMain->setShortcut(QKeySequence::Print);
    file->addSeparator()->setObjectName(QStringLiteral("N1Main"));
    ExitMain = add(file, "ExitMain", "E&xit", &TFormMain::ExitMainClick);
    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMain"));
    DetailsMain = add(view, "DetailsMain", "&Details...", &TFormMain::DetailsMainClick);
    DetailsMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    ToothRootMain = add(view, "ToothRootMain", "Tooth &Root...", &TFormMain::ToothRootMainClick);
    ToothRootMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    ProfileShiftMain = add(view, "ProfileShiftMain", "&Profile Shift...", &TFormMain::ProfileShiftMainClick);
    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("HelpMain"));
    // The About window belongs to the application shell, which connects it.
    AboutMain = help->addAction(QStringLiteral("About..."));
    AboutMain->setObjectName(QStringLiteral("AboutMain"));
}

namespace {

template <class T>
std::function<void(double)> Setter(T &object, void (T::*set)(double))
{
    return [&object, set](double value) { (object.*set)(value); };
}
template <class T> std::function<double()> Getter(T &object, double (T::*get)() const)
{
    return [&object, get] { return (object.*get)(); };
}
template <class T> std::function<void()> Resetter(T &object, void (T::*reset)())
{
    return [&object, reset] { (object.*reset)(); };
}

} // namespace

void TFormMain::CreateFieldTable()
{
    // Each quantity: its model accessors, its place in an input set and in a result set.
#define KELVO_QUANTITY(Object, Class, Name, InputPath, ResultPath)                                                   \
    TQuantity                                                                                                          \
    {                                                                                                                  \
        Setter(Object, &Class::Set##Name), Getter(Object, &Class::Get##Name), Resetter(Object, &Class::Reset##Name),   \
            [](TInputSet &input) -> double & { return input.InputPath; },                                             \
            [](const TResultSet &result) { return result.ResultPath; }                                                 \
    }
#define KELVO_RACK(Name) KELVO_QUANTITY(BasicRack, TBasicRack, Name, Name, BasicRack.Name)
#define KELVO_PINION(Name) KELVO_QUANTITY(Pinion, TGear, Name, Pinion.Name, Pinion.Name)
#define KELVO_WHEEL(Name) KELVO_QUANTITY(Wheel, TGear, Name, Wheel.Name, Wheel.Name)
#define KELVO_PAIR(Name) KELVO_QUANTITY(GearPair, TGearPair, Name, Name, GearPair.Name)
    const TKind plain = TKind::Plain;
    const TKind angle = TKind::Angle;
    const TKind shared = TKind::Shared;
    Fields = {
        {EditNormalModule, LabelNormalModule, KELVO_RACK(NormalModule), plain, {}},
        {EditNormalPressureAngle, LabelNormalPressureAngle, KELVO_RACK(NormalPressureAngle), angle, {}},
        {EditHelixAngle, LabelHelixAngle, KELVO_RACK(HelixAngle), angle, {}},
        {EditRootFilletRadiusPinion, LabelRootFilletRadius, KELVO_PINION(RootFilletRadius), shared,
         KELVO_WHEEL(RootFilletRadius)},
        {EditRootFilletRadiusWheel, LabelRootFilletRadius, KELVO_WHEEL(RootFilletRadius), shared,
         KELVO_PINION(RootFilletRadius)},
        {EditResidualFilletUndercutPinion, LabelResidualFilletUndercut, KELVO_PINION(ResidualFilletUndercut), shared,
         KELVO_WHEEL(ResidualFilletUndercut)},
        {EditResidualFilletUndercutWheel, LabelResidualFilletUndercut, KELVO_WHEEL(ResidualFilletUndercut), shared,
         KELVO_PINION(ResidualFilletUndercut)},
        {EditNumberOfTeethPinion, LabelNumberOfTeethPinion, KELVO_PINION(NumberOfTeeth), plain, {}},
        {EditRackShiftCoefficientPinion, LabelRackShiftCoefficientPinion, KELVO_PINION(RackShiftCoefficient), plain, {}},
        {EditFacewidthPinion, LabelFacewidthPinion, KELVO_PINION(Facewidth), plain, {}},
        {EditTipDiameterPinion, RadioButtonTipDiameterPinion, KELVO_PINION(TipDiameter), plain, {}},
        {EditAddendumPinion, RadioButtonAddendumPinion, KELVO_PINION(Addendum), plain, {}},
        {EditRootDiameterPinion, RadioButtonRootDiameterPinion, KELVO_PINION(RootDiameter), plain, {}},
        {EditDeddendumPinion, RadioButtonDeddendumPinion, KELVO_PINION(Deddendum), plain, {}},
        {EditNumberOfTeethWheel, LabelNumberOfTeethWheel, KELVO_WHEEL(NumberOfTeeth), plain, {}},
        {EditNumberOfTeethCutter, LabelNumberOfTeethCutter, KELVO_WHEEL(NumberOfTeethCutter), plain, {}},
        {EditRackShiftCoefficientWheel, LabelRackShiftCoefficientWheel, KELVO_WHEEL(RackShiftCoefficient), plain, {}},
        {EditRackShiftCoefficientCutter, LabelRackShiftCoefficientCutter, KELVO_WHEEL(RackShiftCoefficientCutter),
         plain, {}},
        {EditFacewidthWheel, LabelFacewidthWheel, KELVO_WHEEL(Facewidth), plain, {}},
        {EditTipDiameterWheel, RadioButtonTipDiameterWheel, KELVO_WHEEL(TipDiameter), plain, {}},
        {EditAddendumWheel, RadioButtonAddendumWheel, KELVO_WHEEL(Addendum), plain, {}},
        {EditRootDiameterWheel, RadioButtonRootDiameterWheel, KELVO_WHEEL(RootDiameter), plain, {}},
        {EditDeddendumWheel, RadioButtonDeddendumWheel, KELVO_WHEEL(Deddendum), plain, {}},
        {EditCenterDistance, RadioButtonCenterDistance, KELVO_PAIR(CenterDistance), plain, {}},
        {EditNormalBaseBacklash, RadioButtonNormalBaseBacklash, KELVO_PAIR(NormalBaseBacklash), plain, {}},
    };
    // The choices reuse the quantities of their edits.
    const auto choice = [this](QRadioButton *first, QRadioButton *second, TEntered &(*entered)(TInputSet &)) {
        const TField *a = nullptr;
        const TField *b = nullptr;
        for (const TField &field : Fields) {
            if (field.Carrier == first)
                a = &field;
            if (field.Carrier == second)
                b = &field;
        }
        return TChoice{{first, second}, {a->Edit, b->Edit}, {a->Quantity, b->Quantity}, entered};
    };
    Choices = {
        choice(RadioButtonTipDiameterPinion, RadioButtonAddendumPinion,
               [](TInputSet &input) -> TEntered & { return input.Pinion.Tip; }),
        choice(RadioButtonRootDiameterPinion, RadioButtonDeddendumPinion,
               [](TInputSet &input) -> TEntered & { return input.Pinion.Root; }),
        choice(RadioButtonTipDiameterWheel, RadioButtonAddendumWheel,
               [](TInputSet &input) -> TEntered & { return input.Wheel.Tip; }),
        choice(RadioButtonRootDiameterWheel, RadioButtonDeddendumWheel,
               [](TInputSet &input) -> TEntered & { return input.Wheel.Root; }),
        choice(RadioButtonCenterDistance, RadioButtonNormalBaseBacklash,
               [](TInputSet &input) -> TEntered & { return input.Arrangement; }),
    };
#undef KELVO_PAIR
#undef KELVO_WHEEL
#undef KELVO_PINION
#undef KELVO_RACK
#undef KELVO_QUANTITY
}

// What each caption stands for, with its symbol and unit, for its tooltip;
// and each edit's caption as its accessible name, so that a screen reader
// says what is to be typed.
void TFormMain::DescribeControls()
{
    const struct
    {
        QWidget *Caption;
        const char *Quantity;
    } captions[] = {
        {LabelNormalModule, "Normal module mn in mm"},
        {LabelNormalPressureAngle, "Normal pressure angle \u03B1n in degrees"},
        {LabelHelixAngle, "Helix angle \u03B2 in degrees"},
        {LabelRootFilletRadius, "Root fillet radius \u03C1fP of the basic rack in mm, for pinion and wheel"},
        {LabelResidualFilletUndercut, "Residual fillet undercut spr of the basic rack in mm, for pinion and wheel"},
        {LabelNumberOfTeethPinion, "Number of teeth z1 of the pinion"},
        {LabelRackShiftCoefficientPinion, "Rack shift coefficient x1 of the pinion"},
        {LabelFacewidthPinion, "Facewidth b1 of the pinion in mm"},
        {RadioButtonTipDiameterPinion, "Tip diameter da1 of the pinion in mm"},
        {RadioButtonAddendumPinion, "Addendum ha1 of the pinion in mm"},
        {RadioButtonRootDiameterPinion, "Root diameter df1 of the pinion in mm"},
        {RadioButtonDeddendumPinion, "Dedendum hf1 of the pinion in mm"},
        {LabelNumberOfTeethWheel, "Number of teeth z2 of the wheel, negative for an internal wheel"},
        {CheckBoxInternalWheel, "Internal wheel: its pinion-type cutter is to be entered"},
        {LabelNumberOfTeethCutter, "Number of teeth z0 of the pinion-type cutter of the internal wheel"},
        {LabelRackShiftCoefficientCutter, "Rack shift coefficient x0 of the pinion-type cutter of the internal wheel"},
        {LabelRackShiftCoefficientWheel, "Rack shift coefficient x2 of the wheel"},
        {LabelFacewidthWheel, "Facewidth b2 of the wheel in mm"},
        {RadioButtonTipDiameterWheel, "Tip diameter da2 of the wheel in mm"},
        {RadioButtonAddendumWheel, "Addendum ha2 of the wheel in mm"},
        {RadioButtonRootDiameterWheel, "Root diameter df2 of the wheel in mm"},
        {RadioButtonDeddendumWheel, "Dedendum hf2 of the wheel in mm"},
        {RadioButtonCenterDistance, "Centre distance a in mm"},
        {RadioButtonNormalBaseBacklash, "Normal base backlash jbn in mm"},
    };
    for (const auto &caption : captions)
        caption.Caption->setProperty("quantity", QString::fromUtf8(caption.Quantity));
    for (const TField &field : Fields) {
        QString name = field.Carrier->property("text").toString();
        if (field.Kind == TKind::Shared)
            name += field.Edit->objectName().endsWith(QLatin1String("Pinion")) ? QStringLiteral(", pinion")
                                                                               : QStringLiteral(", wheel");
        field.Edit->setAccessibleName(name);
        field.Edit->setToolTip(field.Carrier->property("quantity").toString());
    }
}

void TFormMain::SetTabOrder()
{
    const QList<QWidget *> order = {
        EditNormalModule, EditNormalPressureAngle, EditHelixAngle, EditRootFilletRadiusPinion,
        EditRootFilletRadiusWheel, EditResidualFilletUndercutPinion, EditResidualFilletUndercutWheel,
        EditNumberOfTeethPinion, EditRackShiftCoefficientPinion, EditFacewidthPinion, EditTipDiameterPinion,
        EditAddendumPinion, RadioButtonTipDiameterPinion, RadioButtonAddendumPinion, EditRootDiameterPinion,
        EditDeddendumPinion, RadioButtonRootDiameterPinion, RadioButtonDeddendumPinion, EditNumberOfTeethWheel,
        EditRackShiftCoefficientWheel, EditFacewidthWheel, EditTipDiameterWheel, EditAddendumWheel,
        RadioButtonTipDiameterWheel, RadioButtonAddendumWheel, EditRootDiameterWheel, EditDeddendumWheel,
        RadioButtonRootDiameterWheel, RadioButtonDeddendumWheel, CheckBoxInternalWheel, EditNumberOfTeethCutter,
        EditRackShiftCoefficientCutter, EditCenterDistance, EditNormalBaseBacklash, RadioButtonCenterDistance,
        RadioButtonNormalBaseBacklash, ButtonStartCalculations};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFormMain::FocusIfActive(QWidget *widget)
{
    // Right after a message box or dialog of this program closed, no window
    // is active until the window system gives activation back, which may take
    // a moment: the focus then goes where it would have gone, as the window's
    // focus widget, and arrives with the activation. Another active window
    // of the program keeps its focus.
    if (isActiveWindow() || QApplication::activeWindow() == nullptr)
        widget->setFocus(Qt::OtherFocusReason);
}

std::array<QLabel *, 8> TFormMain::ResultPanels() const
{
    return {PanelToothFormFactorISOPinion, PanelToothFormFactorJISPinion, PanelStressCorrectionFactorPinion,
            PanelHelixAngleFactorPinion,   PanelToothFormFactorISOWheel,  PanelToothFormFactorJISWheel,
            PanelStressCorrectionFactorWheel, PanelHelixAngleFactorWheel};
}

void TFormMain::SetClientHeight(int height)
{
    const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
    setFixedSize(ClientWidth, menuHeight + height);
}

void TFormMain::ResetForm()
{
    const auto resetField = [this](const TField &field) {
        field.Quantity.Reset();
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
    } else if (value) {
        field.Quantity.Set(field.Kind == TKind::Angle ? DegreesToRadians(*value) : *value);
        SetState(field.Carrier, Black);
        ShowValue(field);
    } else {
        field.Quantity.Reset();
        SetState(field.Carrier, Red);
        Empty(field.Edit);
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
        TMessageBox::Error(this, QStringLiteral("Kelvo Calculator"), QString::fromStdString(failure.what()));
    }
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
    } else {
        const std::vector<TWarning> warnings = CheckValidity(*LastResult);
        QString text = QStringLiteral("No warnings: the data lie within the range of the method.");
        if (!warnings.empty()) {
            text = (warnings.size() == 1 ? QStringLiteral("1 warning: ")
                                         : QStringLiteral("%1 warnings (see Details): ").arg(warnings.size())) +
                   QString::fromStdString(warnings.front().Message);
        }
        LabelWarningsMain->setToolTip(text);
        QFont font = LabelWarningsMain->font();
        font.setBold(!warnings.empty());
        LabelWarningsMain->setFont(font);
        LabelWarningsMain->setText(
            LabelWarningsMain->fontMetrics().elidedText(text, Qt::ElideRight, LabelWarningsMain->width()));
    }
    if (FormDetails)
        FormDetails->ShowResult(LastResult);
    if (FormToothRoot)
        FormToothRoot->ShowResult(LastResult);
    // Its curve costs some hundred runs: a closed window gets it when it opens.
    // The module that made the window is loaded.
    if (FormProfileShift && FormProfileShift->isVisible())
        OnDemandOrError(this)->ShowProfileShiftResult(FormProfileShift, LastResult, LastInput);
}

// A window of the results, made on first use and kept, brought to the front.
template <class TForm> void TFormMain::ShowResultWindow(QPointer<TForm> &form)
{
    if (!form)
        form = new TForm(this);
    form->ShowResult(LastResult);
    form->show();
    form->raise();
    form->activateWindow();
}

void TFormMain::ToothRootMainClick() { ShowResultWindow(FormToothRoot); }

void TFormMain::DetailsMainClick() { ShowResultWindow(FormDetails); }

// Made by the on-demand module, which is loaded here the first time.
void TFormMain::ProfileShiftMainClick()
{
    const TOnDemand *module = OnDemandOrError(this);
    if (!module)
        return;
    if (!FormProfileShift)
        FormProfileShift =
            module->NewProfileShiftWindow(this, [this](double x1, double x2) { UseRackShifts(x1, x2); });
    module->ShowProfileShiftResult(FormProfileShift, LastResult, LastInput);
    FormProfileShift->show();
    FormProfileShift->raise();
    FormProfileShift->activateWindow();
}

void TFormMain::UseRackShifts(double x1, double x2)
{
    if (ButtonStartCalculations->text() != StartCaption)
        ReEdit();
    for (const auto &[edit, value] :
         {std::pair{EditRackShiftCoefficientPinion, x1}, std::pair{EditRackShiftCoefficientWheel, x2}}) {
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

void TFormMain::closeEvent(QCloseEvent *event)
{
    if (!ConfirmSaveChanges()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}
