// The main window built: its controls, fonts, menu, field table, tab order
// and size; and its closing.

#include "main/formmain.h"

#include "main/formmain_parts.h"
#include "main/controls.h"
#include "main/fieldstates.h"
#include "main/groupboxstyle.h"
#include "report/programstrings.h"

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
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Pinion and Wheel are built on a reference to BasicRack, and GearPair on both gears.
// Namespace-scope objects of one file are initialised in the order they are defined, so this order
// must stay. The field table's setters, getters and resetters hold references to these four
// objects, which live for the whole program.
TBasicRack BasicRack;
TGear Pinion(BasicRack);
TGear Wheel(BasicRack);
TGearPair GearPair(Pinion, Wheel);

// The destructor sets this back to null when it points at the window being destroyed, so a reader
// of it never gets a dangling window.
TFormMain *FormMain = nullptr;

// Light-palette colours for field captions. On a window background where one of them is not
// readable, DrawnStateColour gives an equivalent of the same hue instead.
const QColor TFormMain::Red(255, 0, 0);
const QColor TFormMain::Black(0, 0, 0);
const QColor TFormMain::Teal(0, 128, 128);

using namespace FormMainParts;

namespace {

// The size is set in pixels, not points, so the text keeps the size that the fixed pixel geometry
// of every control was laid out for, whatever the screen's dots per inch.
QFont PixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// The window's font, which every control takes but two, designed in the other.
QFont WindowFont() { return PixelFont(QStringLiteral("Tahoma"), 11); }
// The second family, at 12 pixels. It is given to two controls at the end of CreateControls, and
// DrawnFonts prepares it as well.
QFont OtherFont() { return PixelFont(QString::fromUtf8("ＭＳ Ｐゴシック"), 12); }

// Sets the name and the absolute geometry inside the parent. It returns the same pointer type it
// was given, so a call can be assigned straight to a typed member.
template <class T> T *Place(T *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Every edit and result panel is 50 by 21 pixels. Labels and radio buttons take the same height,
// so they share the text line of the edit on their row.
constexpr int EditWidth = 50;
constexpr int EditHeight = 21;

// The width a value has in the field: an edit's text area inside its frame
// and margins (as QLineEdit lays it out), a panel's inside its frame.
int ValueRoom(const QWidget *field)
{
    // Mirrors QLineEdit's layout: it asks the style for the contents rectangle of a frame with the
    // default frame width, then removes the edit's text margins and QLineEdit's 2 pixels on each
    // side. For example, contents 46 pixels wide with no text margins leave 42 for the text.
    if (const auto *edit = qobject_cast<const QLineEdit *>(field)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        constexpr int LineEditMargin = 2; // QLineEdit's own margin on each side of the text
        return contents.marginsRemoved(edit->textMargins()).width() - 2 * LineEditMargin;
    }
    // A framed panel's contentsRect already excludes its frame, which is all that narrows it.
    return field->contentsRect().width();
}

} // namespace

// Every value up to "-9999.999" is read whole in the 50-pixel fields, which
// must stay where they are: a text too wide for its field is drawn narrower
// instead of losing its first digits.
void FormMainParts::FitText(QWidget *field, const QString &text)
{
    // The text is measured at normal width, so an earlier narrowing of the field cannot skew the
    // measure.
    QFont font = field->font();
    font.setStretch(QFont::Unstretched);
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    const int room = ValueRoom(field);
    int stretch = QFont::Unstretched;
    // A text exactly as wide as the room stays unstretched. A wider one gets the percentage
    // room/width, rounded down and never below ExtraCondensed. For example, 60 pixels of text in
    // 45 pixels of room give floor(100·45/60) = 75. Text of 120 pixels would give 37, which is
    // held at 50 and still overflows.
    if (width > room)
        stretch = std::max(int(QFont::ExtraCondensed), int(std::floor(QFont::Unstretched * room / width)));
    // The font is replaced only when the stretch changes, so typing that keeps the same width
    // causes no font change on the field.
    if (field->font().stretch() != stretch) {
        font.setStretch(stretch);
        field->setFont(font);
    }
}

namespace {

// textChanged fires for text set by the program as well as for typing, so values written into an
// edit are fitted too. The edit is the connection's context, so the connection goes away with the
// edit.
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
    // The width is the largest of the size hint and the caption's width in the bold and italic
    // state fonts, plus 2 pixels. A caption that switches state font is therefore never clipped.
    // The regular font is covered by the size hint.
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setFocusPolicy(Qt::NoFocus);
    int width = label->sizeHint().width();
    for (const TFieldState state : {TFieldState::ToBeEntered, TFieldState::NotRequired})
        width = std::max(width, QFontMetrics(StateFont(state, label->font())).horizontalAdvance(label->text()) + 2);
    Place(label, name, left, editTop, width, EditHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// TRadioButton is used as it stands. The cast makes Place deduce QRadioButton, the type the
// members hold.
QRadioButton *AddRadio(QWidget *parent, const char *name, const char *text, int left, int editTop, int width)
{
    auto *radio = new TRadioButton(QString::fromUtf8(text), parent);
    return Place(static_cast<QRadioButton *>(radio), name, left, editTop, width, EditHeight);
}

QGroupBox *AddGroup(QWidget *parent, const char *name, const char *caption, int left, int top, int width, int height)
{
    return Place(new QGroupBox(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

// A read-only value display the size of an edit, with a sunken frame and a centred value. It fills
// its own background with the window colour, so it paints its window colour wherever it sits.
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

// Every font a caption can be drawn in: each of the two base fonts in each of the three state
// fonts, six in all.
std::vector<QFont> TFormMain::DrawnFonts()
{
    std::vector<QFont> fonts;
    for (const QFont &font : {WindowFont(), OtherFont()})
        for (const TFieldState state : {TFieldState::Entered, TFieldState::ToBeEntered, TFieldState::NotRequired})
            fonts.push_back(StateFont(state, font));
    return fonts;
}

// Returns a step function that readies one font per call. It returns true while a font was left to
// measure and false once all are done; with six fonts, calls one to six return true and the
// seventh returns false. The list is shared between copies of the function, but each copy keeps
// its own position.
std::function<bool()> TFormMain::FontPreparation()
{
    // With the glyphs of the captions' letters, digits and signs.
    auto fonts = std::make_shared<std::vector<QFont>>(DrawnFonts());
    return [fonts, next = std::size_t(0)]() mutable {
        if (next == fonts->size())
            return false;
        // The width is thrown away. Measuring only serves to have the font and the metrics of
        // these glyphs ready before they are drawn.
        QFontMetrics(fonts->at(next++))
            .horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ().,:-"));
        return true;
    };
}

// The order of these calls matters. The field table points at controls that must already exist,
// and DescribeControls walks that table. ResetForm and FormCreate run only once every control and
// table is in place.
TFormMain::TFormMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QString::fromUtf8(ApplicationTitle));
    // An explicit list of hints after CustomizeWindowHint leaves out the maximise button. This
    // matches the fixed size set in SetClientHeight.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The font is set before the controls are made, so they inherit it, and AddLabel measures
    // captions in it.
    setFont(WindowFont());
    CreateControls();
    CreateMenu();
    CreateFieldTable();
    SetTabOrder();
    DescribeControls();
    ApplyPalette();
    // Both the focus connection and the application-wide filter are undone in the destructor.
    connect(qApp, &QApplication::focusChanged, this, &TFormMain::FocusChanged);
    qApp->installEventFilter(this);
    // Lets a file dropped anywhere on the window reach it (see FileDragEvent).
    setAcceptDrops(true);
    ResetForm();
    FormCreate();
}

// The base class destructor runs after this object's own parts are gone. Its hiding of the window
// would otherwise call FocusChanged, or send filtered events, into a half-destroyed object.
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
    // Every coordinate below is relative to this central widget, below the menu bar.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    // Basic rack
    GroupBoxBasicRack = AddGroup(client, "GroupBoxBasicRack", " Basic Rack ", 16, 8, 601, 105);
    // g is the parent of the controls placed next; it is reassigned for each group.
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
    // Each of these boxes holds a pair of alternatives, a radio button with its edit. The selected
    // radio button decides which of the two is entered.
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
    // Built like the radio buttons: a TCheckBox placed as a QCheckBox. Its width is fixed rather
    // than measured from its caption.
    CheckBoxInternalWheel = Place(static_cast<QCheckBox *>(new TCheckBox(QStringLiteral("Internal"), g)),
                                  "CheckBoxInternalWheel", 12, 42, 76, EditHeight);
    // The cutter's label and edit sit between the check box and the wheel's edit column at x =
    // 235.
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

    // The explicit StrongFocus makes the button a tab stop, the last one in SetTabOrder, on every
    // platform.
    ButtonStartCalculations = Place(new QPushButton(StartCaption, client), "ButtonStartCalculations", 408, 420, 120, 25);
    ButtonStartCalculations->setFocusPolicy(Qt::StrongFocus);

    // Results mode: the way to the intermediate values, and the warnings at a glance.
    ButtonDetails = Place(new QPushButton(QStringLiteral("Details..."), client), "ButtonDetails", 408, 450, 100, 22);
    // Both buttons start hidden.
    ButtonToothRoot =
        Place(new QPushButton(QStringLiteral("Tooth Root..."), client), "ButtonToothRoot", 517, 450, 100, 22);
    for (QPushButton *button : {ButtonDetails, ButtonToothRoot}) {
        button->setFocusPolicy(Qt::StrongFocus);
        button->hide();
    }
    // The buttons call the same handlers as the View menu's Details and Tooth Root actions.
    connect(ButtonDetails, &QPushButton::clicked, this, &TFormMain::DetailsMainClick);
    connect(ButtonToothRoot, &QPushButton::clicked, this, &TFormMain::ToothRootMainClick);
    // The band below the result groups holds one line: the icon tells the
    // kind of the first warning, its words (for the first kind) say it again.
    LabelWarningsIcon = Place(new QLabel(client), "LabelWarningsIcon", 16, 611, 16, 16);
    LabelWarningsMain = Place(new QLabel(client), "LabelWarningsMain", 36, 610, 581, 18);
    // Plain text, so that a warning containing < or & is shown as written and not read as markup.
    LabelWarningsMain->setTextFormat(Qt::PlainText);
    LabelWarningsMain->setAccessibleName(QStringLiteral("Warnings"));
    connect(ButtonStartCalculations, &QPushButton::clicked, this, &TFormMain::ButtonStartCalculationsClick);

    // Results
    GroupBoxResultsPinion = AddGroup(client, "GroupBoxResultsPinion", " Pinion ", 16, 479, 273, 130);
    GroupBoxResultsWheel = AddGroup(client, "GroupBoxResultsWheel", " Wheel ", 320, 479, 297, 130);
    // captions, pinionPanels, wheelPanels, pinion and wheel are parallel arrays indexed by row.
    // Keep their entries in the same order.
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
        // Rows fall at 22, 48, 74 and 100, the spacing of the basic rack's rows. The labels are
        // named LabelResult0Pinion up to LabelResult3Wheel and are not kept in members.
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
    // setStyle does not take ownership of the style. Parenting it to the client deletes it with
    // the client, and the one object serves every group box.
    groupBoxStyle->setParent(client);
    // findChildren searches recursively, so the tip and root boxes nested in the gear groups get
    // the style too.
    for (QGroupBox *box : client->findChildren<QGroupBox *>())
        box->setStyle(groupBoxStyle);

    // Labels and group boxes never take the focus; buttons do on every platform.
    for (QRadioButton *radio : findChildren<QRadioButton *>()) {
        // toggled fires for both buttons of a pair, the one being cleared and the one being set.
        // Only the one being set calls SwitchChoice. A button without the tab stop can still take
        // focus from a click.
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            // Only the selected one is a tab stop, as a single control of its pair.
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
            if (checked)
                SwitchChoice(radio);
        });
    }
    // toggled also fires when the box is checked from code, so CheckBoxInternalWheelClick follows
    // every change of state.
    CheckBoxInternalWheel->setFocusPolicy(Qt::StrongFocus);
    connect(CheckBoxInternalWheel, &QCheckBox::toggled, this, &TFormMain::CheckBoxInternalWheelClick);
}

// The add helper creates the action, names it and connects it to a member handler, with this
// window as the connection's context.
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
    // The recent-files entries go between Open and Save.
    CreateRecentMenu(file);
    SaveMain = add(file, "SaveMain", "&Save", &TFormMain::SaveMainClick);
    SaveAsMain = add(file, "SaveAsMain", "Save &As...", &TFormMain::SaveAsMainClick);
    file->addSeparator();
    ExportPdfMain = add(file, "ExportPdfMain", "&Export PDF...", &TFormMain::ExportPdfMainClick);
    PrintMain = add(file, "PrintMain", "&Print...", &TFormMain::PrintMainClick);
    // The standard Print sequence of the platform. Qt::CTRL in the shortcuts below is the Command
    // key on macOS.
    PrintMain->setShortcut(QKeySequence::Print);
    file->addSeparator()->setObjectName(QStringLiteral("N1Main"));
    ExitMain = add(file, "ExitMain", "E&xit", &TFormMain::ExitMainClick);
    QMenu *view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMain"));
    DetailsMain = add(view, "DetailsMain", "&Details...", &TFormMain::DetailsMainClick);
    DetailsMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    ToothRootMain = add(view, "ToothRootMain", "Tooth &Root...", &TFormMain::ToothRootMainClick);
    ToothRootMain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Open also without a result: the load case is entered there.
    RootStrengthMain = add(view, "RootStrengthMain", "Root &Strength...", &TFormMain::RootStrengthMainClick);
    ProfileShiftMain = add(view, "ProfileShiftMain", "&Profile Shift...", &TFormMain::ProfileShiftMainClick);
    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("HelpMain"));
    // The About window belongs to the application shell, which connects it.
    AboutMain = help->addAction(QStringLiteral("About..."));
    AboutMain->setObjectName(QStringLiteral("AboutMain"));
}

namespace {

// Each wrapper holds a reference to the object and a pointer to one of its member functions, so
// the object must outlive the function. The four global model objects do.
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

// Each TQuantity holds five parts: setter, getter, resetter, a reference into the input set, and a
// reader of the result set. For example, KELVO_PINION(Facewidth) gives Pinion.SetFacewidth,
// Pinion.GetFacewidth, Pinion.ResetFacewidth, input.Pinion.Facewidth and result.Pinion.Facewidth.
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
    // Angle marks the two fields in degrees. Shared marks the root fillet radius and the residual
    // undercut, where one basic-rack caption serves a pinion edit and a wheel edit. Each of those
    // carries the other gear's quantity as its last part.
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
        // Every radio button passed in must be the Carrier of an entry in Fields. Otherwise a or b
        // stays null and is dereferenced.
        const TField *a = nullptr;
        const TField *b = nullptr;
        for (const TField &field : Fields) {
            if (field.Carrier == first)
                a = &field;
            if (field.Carrier == second)
                b = &field;
        }
        // The quantities are taken from the field entries, so a choice and its edits read and
        // write the same model values.
        return TChoice{{first, second}, {a->Edit, b->Edit}, {a->Quantity, b->Quantity}, entered};
    };
    // Five pairs: the tip and the root of each gear, and the arrangement. Each is tied to the
    // TEntered member of the input set that records which alternative is entered.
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
    // The "quantity" strings become dynamic properties of the captions. Every Carrier in Fields
    // appears in this table, so every edit gets a tooltip.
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
        // QLabel and the button classes all have a text property, so one lookup serves labels and
        // radio buttons alike.
        QString name = field.Carrier->property("text").toString();
        // A shared caption names two edits, so the gear is added from the edit's object name.
        // EditRootFilletRadiusWheel, for example, is called "Root Fillet Radius (mm), wheel".
        if (field.Kind == TKind::Shared)
            name += field.Edit->objectName().endsWith(QLatin1String("Pinion")) ? QStringLiteral(", pinion")
                                                                               : QStringLiteral(", wheel");
        field.Edit->setAccessibleName(name);
        field.Edit->setToolTip(field.Carrier->property("quantity").toString());
    }
}

// In each pair of alternatives, the two edits come first and then their two radio buttons. Only
// the checked radio button takes Tab focus, so Tab passes over the other one.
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
    // Consecutive entries are linked, so n widgets give n − 1 links. The 37 here give 36 links,
    // ending at the Start button.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// With another window of this program active, the call does nothing and the request is dropped.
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

// The pinion's four panels come first, then the wheel's, each in the row order of the result
// groups.
std::array<QLabel *, 8> TFormMain::ResultPanels() const
{
    return {PanelToothFormFactorISOPinion, PanelToothFormFactorJISPinion, PanelStressCorrectionFactorPinion,
            PanelHelixAngleFactorPinion,   PanelToothFormFactorISOWheel,  PanelToothFormFactorJISWheel,
            PanelStressCorrectionFactorWheel, PanelHelixAngleFactorWheel};
}

// Before the window is shown, the menu bar has no laid-out height yet, so its size hint stands in
// for it.
void TFormMain::SetClientHeight(int height)
{
    const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
    // The width is always ClientWidth. The height is the menu plus the client area asked for.
    setFixedSize(ClientWidth, menuHeight + height);
    // The window cannot be resized: grown past the bottom of the screen, its
    // results and warnings would be out of reach. It goes up as far as needed.
    const QScreen *screen = this->screen();
    // Hidden or without a screen, the window only gets its size.
    if (!isVisible() || screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = FrameMargins();
    const int outerHeight = menuHeight + height + margins.top() + margins.bottom();
    // The window moves up until its frame ends at the bottom of the available area, but never
    // above the area's top. QRect::bottom is the last row, hence the + 1. For example, with an
    // area from 0 to 1039, a 700-pixel outer height and y = 400, top = max(0, min(400, 340)) =
    // 340. A window taller than the area stays at the top and overflows below.
    const int top = std::max(area.top(), std::min(y(), area.bottom() + 1 - outerHeight));
    if (top != y())
        move(x(), top);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // If the user cancels the question about unsaved changes, the event is ignored and the window
    // stays open.
    if (!ConfirmSaveChanges()) {
        event->ignore();
        return;
    }
    // FormClose runs before the event is accepted, while the window is still whole.
    FormClose();
    event->accept();
}
