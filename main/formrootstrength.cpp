/*
 * Edits a load case (the load, the load factors and each gear's material) and shows the tooth-root
 * rating of the main window's last run against it. Each typed value is checked by parsing it as a
 * one-line load-case entry, stored into Load through a member pointer, and pushed to the main
 * window through Changed; ShowStates then colours every caption as the main window does. Refresh
 * goes the other way, taking the main window's load case and rating and redrawing the fields and
 * the table. A TChoice pairs two alternatives, of which the selected one is entered and the other
 * is filled in from the rating. While ShowLoadCase sets widgets itself, Showing keeps their signal
 * handlers from writing back into Load.
 */
#include "main/formrootstrength.h"

#include "formats/loadcase.h"
#include "main/controls.h"
#include "main/fieldstates.h"
#include "main/formmain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

namespace {

// The literals below hold non-ASCII symbols (σ, β, ·, …), so they are read as UTF-8 rather than
// Latin-1.
QString Utf8(const char *text) { return QString::fromUtf8(text); }

// Read by TFormMain::StateOf, so that a caption here tells its state as the
// main window's captions do.
const char *const StateProperty = "fieldState";

// Fixed pixel width shared by every edit and both combo boxes of the edition and life factor; the
// material combos are sized from it as well.
constexpr int EditWidth = 80;

// The names of the material classes, in the order of TMaterialClass.
const char *const MaterialNames[] = {"St", "V", "GGG", "GTS", "Eh", "IF", "NT", "NV nitrided", "NV nitrocarburized", "GG"};
// Parallel to MaterialNames: entry i describes the same class and becomes the tooltip of combo
// item i + 1, because item 0 is the empty entry.
const char *const MaterialDescriptions[] = {
    "Normalised steel", "Through-hardened steel", "Nodular cast iron, pearlitic or bainitic",
    "Black malleable cast iron, pearlitic", "Case-hardened steel", "Flame or induction hardened steel",
    "Nitriding steel, nitrided", "Through-hardened steel, nitrided", "Through-hardened steel, nitrocarburised",
    "Grey cast iron"};

// Row captions of the KA chooser; together with DrivenMachines (the columns) they index
// ApplicationFactors[r][c], r the driving and c the driven machine.
const char *const DrivingMachines[] = {"Uniform", "Light shocks", "Moderate shocks", "Heavy shocks"};
const char *const DrivenMachines[] = {"Uniform", "Moderate shocks", "Heavy shocks", "Very heavy shocks"};

// Writes the double in the shortest form that reads back to the same value, so the parser judges
// exactly the number entered; if the conversion fails, the text is empty.
std::string FileNumber(double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Why the load-case file would refuse the value under key, as a sentence;
// empty when it takes it. The window takes what the file takes, so that
// every entry is saved and read back as entered.
QString RefusalOf(const QString &key, double value)
{
    // For key "power" and value 7.5 the parsed text is "power = 7.5"; only the parser's status
    // decides whether the value is taken.
    const TLoadCaseRead read = ParseLoadCase(key.toStdString() + " = " + FileNumber(value));
    if (read.Status == TLoadCaseRead::Ok)
        return QString();
    // A reason such as "power = -1: why" keeps only "why", starts it with a capital letter and
    // ends it with a full stop.
    QString reason = QString::fromStdString(read.Reason);
    // "key = value: why": the key is the file's name of what the caption names.
    if (const qsizetype colon = reason.indexOf(QStringLiteral(": ")); colon >= 0)
        reason = reason.mid(colon + 2);
    // Guards the index into the first character; an empty reason comes back as just ".".
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return reason + QLatin1Char('.');
}

// Red means still to be entered, teal means not required (here: computed or optional), and any
// other colour means entered. SwitchChoice reads a caption's state back through the same mapping.
TFieldState StateOfColour(const QColor &colour)
{
    return colour == TFormMain::Red ? TFieldState::ToBeEntered
                                    : colour == TFormMain::Teal ? TFieldState::NotRequired : TFieldState::Entered;
}

// Stores the state as an int under StateProperty on the caption, then draws the caption and its
// edit with the caption's own palette.
void ShowState(QWidget *caption, QWidget *edit, const QColor &colour, const QString &quantity,
               const QString &notRequired, const QString &reason = QString())
{
    const TFieldState state = StateOfColour(colour);
    caption->setProperty(StateProperty, static_cast<int>(state));
    ShowFieldState(caption, edit, state, colour, QApplication::palette(caption), quantity, notRequired, reason);
}

// One line of the rating table. In Rows exactly one of Pair and Gear is set: Pair reads a value of
// the whole pair, Gear points at the member read from each gear's rating.
struct TRow
{
    const char *Symbol, *Name, *Unit;
    // A value of the pair (shown once, across both gears), or of each gear.
    double (*Pair)(const TRating &);
    double TGearRating::*Gear;
};

// The table shows the rows in this order. Rows with Pair are written only in the pinion column,
// which is spanned across both gear columns.
const TRow Rows[] = {
    {"Ft", "Tangential force", "N", [](const TRating &r) { return r.TangentialForce; }, nullptr},
    {"v", "Pitch line velocity", "m/s", [](const TRating &r) { return r.PitchLineVelocity; }, nullptr},
    {"u", "Gear ratio", "", [](const TRating &r) { return r.GearRatio; }, nullptr},
    {"KA", "Application factor", "", [](const TRating &r) { return r.ApplicationFactor; }, nullptr},
    {"Kγ", "Mesh load factor", "", [](const TRating &r) { return r.MeshLoadFactor; }, nullptr},
    {"Kv", "Dynamic factor", "", [](const TRating &r) { return r.DynamicFactor; }, nullptr},
    {"KFβ", "Face load factor", "", [](const TRating &r) { return r.FaceLoadFactor; }, nullptr},
    {"KFα", "Transverse load factor", "", [](const TRating &r) { return r.TransverseLoadFactor; }, nullptr},
    {"YF", "Tooth form factor", "", nullptr, &TGearRating::ToothFormFactor},
    {"YS", "Stress correction factor", "", nullptr, &TGearRating::StressCorrectionFactor},
    {"Yβ", "Helix angle factor", "", nullptr, &TGearRating::HelixAngleFactor},
    {"YB", "Rim thickness factor", "", nullptr, &TGearRating::RimThicknessFactor},
    {"YDT", "Deep tooth factor", "", nullptr, &TGearRating::DeepToothFactor},
    {"σF0", "Nominal tooth-root stress", "N/mm²", nullptr, &TGearRating::NominalStress},
    {"σF", "Tooth-root stress", "N/mm²", nullptr, &TGearRating::Stress},
    {"NL", "Number of load cycles", "", nullptr, &TGearRating::LoadCycles},
    {"YNT", "Life factor", "", nullptr, &TGearRating::LifeFactor},
    {"YδrelT", "Relative notch sensitivity factor", "", nullptr, &TGearRating::NotchSensitivityFactor},
    {"YRrelT", "Relative surface factor", "", nullptr, &TGearRating::SurfaceFactor},
    {"YX", "Size factor", "", nullptr, &TGearRating::SizeFactor},
    {"σFP", "Permissible tooth-root stress", "N/mm²", nullptr, &TGearRating::PermissibleStress},
    {"σFG", "Tooth-root stress limit", "N/mm²", nullptr, &TGearRating::LimitStress},
    {"SF", "Safety factor", "", nullptr, &TGearRating::SafetyFactor},
};
// Counted from Rows, so a row added above also grows the table, which is built with one extra row
// for the verdict.
constexpr int RowCount = int(std::size(Rows));
// The last row: the verdict of each gear, or why it is not rated.
constexpr int VerdictRow = RowCount;
// Columns 0 to 2 hold symbol, name and unit; the pinion uses column 3 and the wheel column 4.
constexpr int PinionColumn = 3;

// An unset value shows as an empty cell or field rather than as a number.
QString Shown(double value) { return value == UnsetValue ? QString() : TFormMain::FormatValue(value); }

} // namespace

// The order matters: CreateControls builds Numbers and Choices, ShowLoadCase fills them from Load,
// and ShowRating then reads the owner's rating. WA_QuitOnClose is off, so this window is never
// counted as the last one keeping the application open.
TFormRootStrength::TFormRootStrength(TFormMain *owner)
    : QWidget(owner, Qt::Window), TableRating(new QTableWidget(RowCount + 1, 5, this)),
      LabelRatingFailure(new QLabel(this)), LabelPermissibleTorque(new QLabel(this)),
      LabelPermissiblePower(new QLabel(this)), LabelPermissibleLife(new QLabel(this)),
      ButtonApplicationFactor(new QPushButton(Utf8("…"), this)), Owner(owner)
{
    setObjectName(QStringLiteral("FormRootStrength"));
    setWindowTitle(QStringLiteral("Root Strength"));
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    ShowLoadCase();
    ShowRating();
    adjustSize();
}

// Creates the edit, records the number and returns a reference to the new element. The reference
// stays valid only until the next AddNumber, because Numbers is a vector that may reallocate.
TFormRootStrength::TNumber &TFormRootStrength::AddNumber(QWidget *caption, const char *editName,
                                                         double TLoadCase::*pair, const char *key,
                                                         const QString &quantity)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setFixedWidth(EditWidth);
    edit->setAccessibleName(quantity);
    caption->setProperty("quantity", quantity);
    Numbers.push_back({caption, edit, pair, nullptr, false, QString::fromLatin1(key), quantity, false, QString()});
    // The handlers capture this index rather than a pointer, since later push_backs may move the
    // elements.
    const std::size_t index = Numbers.size() - 1;
    // Focus leaving or Enter; an edit the user has not changed is no entry.
    connect(edit, &QLineEdit::editingFinished, this, [this, index] { CommitNumber(Numbers[index]); });
    // Enter moves on to the next field, as Tab does.
    connect(edit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    return Numbers.back();
}

void TFormRootStrength::CreateControls()
{
    const auto label = [this](const char *name, const QString &text) {
        auto *caption = new QLabel(text, this);
        caption->setObjectName(QString::fromLatin1(name));
        return caption;
    };
    const auto radio = [this](const char *name, const QString &text) {
        auto *button = new TRadioButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    const auto unit = [this](const char *text) { return new QLabel(Utf8(text), this); };
    using L = TLoadCase;
    // Identity that gives an argument the type of a member pointer into TLoadCase.
    const auto pair = [](double L::*member) { return member; };

    // The load and the factors of the pair.
    auto *loadGroup = new QGroupBox(QStringLiteral("Load"), this);
    loadGroup->setObjectName(QStringLiteral("GroupBoxLoad"));
    auto *loadGrid = new QGridLayout(loadGroup);
    // Shared by addRow through its reference capture; it is reset to 0 before filling each grid.
    int row = 0;
    // Puts the caption, the edit of Numbers[numberIndex] and an optional third widget (a unit or a
    // button) on the current row, then moves to the next row.
    const auto addRow = [&](QGridLayout *grid, QWidget *caption, int numberIndex, QWidget *after) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(Numbers[std::size_t(numberIndex)].Edit, row, 1);
        if (after)
            grid->addWidget(after, row, 2);
        ++row;
    };
    // names holds the radio and edit names interleaved (radio 0, edit 0, radio 1, edit 1). Each
    // alternative's radio button serves as its caption, and computed0 or computed1 gives the value
    // shown when that alternative is not the selected one.
    const auto addChoice = [&](QGridLayout *grid, const char *names[4], const QString captions[2],
                               double L::*members[2], const char *keys[2], const char *units[2],
                               std::function<double(const TRating &)> computed0,
                               std::function<double(const TRating &)> computed1) {
        TChoice choice{};
        auto *group = new QButtonGroup(this);
        for (int i : {0, 1}) {
            QRadioButton *button = radio(names[2 * i], captions[i]);
            group->addButton(button);
            AddNumber(button, names[2 * i + 1], pair(members[i]), keys[i], captions[i]);
            // Indices rather than pointers, for the same reason as in AddNumber.
            choice.Number[i] = int(Numbers.size()) - 1;
            choice.Radio[i] = button;
            addRow(grid, button, choice.Number[i], units[i][0] ? unit(units[i]) : nullptr);
        }
        choice.Computed[0] = std::move(computed0);
        choice.Computed[1] = std::move(computed1);
        // The choice is stored before the toggled handlers are connected; they reach it through
        // its index in Choices.
        Choices.push_back(choice);
        const std::size_t index = Choices.size() - 1;
        for (int i : {0, 1}) {
            QRadioButton *button = choice.Radio[i];
            connect(button, &QRadioButton::toggled, this, [this, button, index, i](bool checked) {
                // Only the selected one is a tab stop, as in the main window.
                button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
                // Only a user's click switches; ShowLoadCase checks buttons itself while Showing
                // is set.
                if (checked && !Showing)
                    SwitchChoice(Choices[index], i);
            });
        }
    };
    // Used for alternatives the rating does not yield (accuracy grade, KHβ): while the other
    // alternative is selected, these fields stay empty.
    const auto unset = [](const TRating &) { return UnsetValue; };

    {
        const char *names[] = {"RadioButtonPower", "EditPower", "RadioButtonTorque", "EditTorque"};
        const QString captions[] = {QStringLiteral("Power P"), QStringLiteral("Torque T1")};
        double L::*members[] = {&L::Power, &L::Torque};
        const char *keys[] = {"power", "torque"};
        const char *units[] = {"kW", "N·m"};
        // Whichever of power and torque is not selected shows the rating's value for it.
        addChoice(loadGrid, names, captions, members, keys, units, [](const TRating &r) { return r.Power; },
                  [](const TRating &r) { return r.Torque; });
    }
    AddNumber(label("LabelSpeed", QStringLiteral("Pinion speed n1")), "EditSpeed", pair(&L::Speed), "speed",
              QStringLiteral("Pinion speed n1"));
    addRow(loadGrid, Numbers.back().Caption, int(Numbers.size()) - 1, unit("1/min"));
    AddNumber(label("LabelLife", QStringLiteral("Life Lh")), "EditLife", pair(&L::Life), "life",
              QStringLiteral("Life Lh"));
    addRow(loadGrid, Numbers.back().Caption, int(Numbers.size()) - 1, unit("h"));
    AddNumber(label("LabelMinimumSafetyFactor", QStringLiteral("Minimum safety factor SFmin")),
              "EditMinimumSafetyFactor", pair(&L::MinimumSafetyFactor), "minimum-safety-factor",
              QStringLiteral("Minimum safety factor SFmin"));
    addRow(loadGrid, Numbers.back().Caption, int(Numbers.size()) - 1, nullptr);
    // The empty stretching column 3 keeps captions, edits and units packed to the left.
    loadGrid->setColumnStretch(3, 1);

    auto *factorGroup = new QGroupBox(QStringLiteral("Load factors"), this);
    factorGroup->setObjectName(QStringLiteral("GroupBoxLoadFactors"));
    auto *factorGrid = new QGridLayout(factorGroup);
    row = 0;
    AddNumber(label("LabelApplicationFactor", QStringLiteral("Application factor KA")), "EditApplicationFactor",
              pair(&L::ApplicationFactor), "application-factor", QStringLiteral("Application factor KA"));
    // Kept for the KA chooser, which writes its pick into this edit.
    EditApplicationFactor = Numbers.back().Edit;
    ButtonApplicationFactor->setObjectName(QStringLiteral("ButtonApplicationFactor"));
    ButtonApplicationFactor->setToolTip(QStringLiteral("Choose KA by the driving and the driven machine"));
    ButtonApplicationFactor->setAccessibleName(QStringLiteral("Choose the application factor KA"));
    // Just wide enough for the ellipsis, plus 16 pixels of margin.
    ButtonApplicationFactor->setFixedWidth(ButtonApplicationFactor->fontMetrics().horizontalAdvance(Utf8("…")) + 16);
    connect(ButtonApplicationFactor, &QPushButton::clicked, this, &TFormRootStrength::OpenApplicationFactorChooser);
    addRow(factorGrid, Numbers.back().Caption, int(Numbers.size()) - 1, ButtonApplicationFactor);
    {
        const char *names[] = {"RadioButtonDynamicFactor", "EditDynamicFactor", "RadioButtonAccuracyGrade",
                               "EditAccuracyGrade"};
        const QString captions[] = {QStringLiteral("Dynamic factor Kv"), QStringLiteral("Accuracy grade (3 to 11)")};
        double L::*members[] = {&L::DynamicFactor, &L::AccuracyGrade};
        const char *keys[] = {"dynamic-factor", "accuracy-grade"};
        const char *units[] = {"", ""};
        addChoice(factorGrid, names, captions, members, keys, units,
                  [](const TRating &r) { return r.DynamicFactor; }, unset);
    }
    {
        const char *names[] = {"RadioButtonFaceLoadFactor", "EditFaceLoadFactor", "RadioButtonFaceLoadFactorContact",
                               "EditFaceLoadFactorContact"};
        const QString captions[] = {Utf8("Face load factor KFβ"), Utf8("Face load factor KHβ")};
        double L::*members[] = {&L::FaceLoadFactor, &L::FaceLoadFactorContact};
        const char *keys[] = {"face-load-factor", "face-load-factor-contact"};
        const char *units[] = {"", ""};
        addChoice(factorGrid, names, captions, members, keys, units,
                  [](const TRating &r) { return r.FaceLoadFactor; }, unset);
    }
    AddNumber(label("LabelTransverseLoadFactor", Utf8("Transverse load factor KFα")), "EditTransverseLoadFactor",
              pair(&L::TransverseLoadFactor), "transverse-load-factor", Utf8("Transverse load factor KFα"));
    addRow(factorGrid, Numbers.back().Caption, int(Numbers.size()) - 1, nullptr);
    AddNumber(label("LabelMeshLoadFactor", Utf8("Mesh load factor Kγ")), "EditMeshLoadFactor",
              pair(&L::MeshLoadFactor), "mesh-load-factor", Utf8("Mesh load factor Kγ"));
    addRow(factorGrid, Numbers.back().Caption, int(Numbers.size()) - 1, nullptr);
    ComboEdition = new QComboBox(this);
    ComboEdition->setObjectName(QStringLiteral("ComboBoxEdition"));
    // Index 0 is 2019 and index 1 is 2006; the handler below and ShowLoadCase use the same
    // mapping.
    ComboEdition->addItems({QStringLiteral("2019"), QStringLiteral("2006")});
    ComboEdition->setToolTip(Utf8("The edition whose YF, YS and Yβ are used"));
    auto *editionLabel = label("LabelEdition", Utf8("Edition of YF, YS, Yβ"));
    editionLabel->setBuddy(ComboEdition);
    factorGrid->addWidget(editionLabel, row, 0);
    factorGrid->addWidget(ComboEdition, row++, 1);
    ComboLifeFactor = new QComboBox(this);
    ComboLifeFactor->setObjectName(QStringLiteral("ComboBoxLifeFactor"));
    // Index 0 is 1 and index 1 is 0.85. ShowLoadCase shows any stored value other than exactly 1
    // as index 1.
    ComboLifeFactor->addItems({TFormMain::FormatValue(1), TFormMain::FormatValue(0.85)});
    ComboLifeFactor->setToolTip(Utf8("YNT at 10¹⁰ load cycles: 1 for optimum material, manufacture and "
                                     "experience, 0.85 otherwise"));
    auto *lifeLabel = label("LabelLifeFactor", Utf8("YNT at 10¹⁰ cycles"));
    lifeLabel->setBuddy(ComboLifeFactor);
    factorGrid->addWidget(lifeLabel, row, 0);
    factorGrid->addWidget(ComboLifeFactor, row++, 1);
    factorGrid->setColumnStretch(3, 1);
    for (QComboBox *combo : {ComboEdition, ComboLifeFactor})
        combo->setFixedWidth(EditWidth);
    // A combo has no invalid entry, so its handler writes Load and pushes it without going through
    // CommitNumber's check.
    connect(ComboEdition, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Showing)
            return;
        Load.Edition = index == 1 ? TRatingEdition::Iso2006 : TRatingEdition::Iso2019;
        Changed();
    });
    connect(ComboLifeFactor, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Showing)
            return;
        Load.LifeFactorAt1e10 = index == 1 ? 0.85 : 1;
        Changed();
    });

    // Each gear's material.
    auto *gears = new QHBoxLayout;
    // One pass per gear; the pinion uses index 0 of ComboMaterial and LabelMaterial, the wheel
    // index 1.
    for (const bool wheel : {false, true}) {
        const QString gear = wheel ? QStringLiteral("Wheel") : QStringLiteral("Pinion");
        const QString lower = gear.toLower();
        auto *group = new QGroupBox(gear, this);
        group->setObjectName(QStringLiteral("GroupBoxMaterial") + gear);
        auto *grid = new QGridLayout(group);
        row = 0;
        auto *materialLabel = label(qPrintable(QStringLiteral("LabelMaterial") + gear), QStringLiteral("Material"));
        materialLabel->setProperty("quantity", QStringLiteral("Material class of the ") + lower);
        auto *combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("ComboBoxMaterial") + gear);
        // Item 0 is the empty "no material" entry, so an item's index is its material class plus
        // one.
        combo->addItem(QString());
        for (std::size_t i = 0; i < std::size(MaterialNames); ++i) {
            combo->addItem(QString::fromLatin1(MaterialNames[i]));
            combo->setItemData(int(i) + 1, QString::fromLatin1(MaterialDescriptions[i]), Qt::ToolTipRole);
        }
        materialLabel->setBuddy(combo);
        ComboMaterial[wheel ? 1 : 0] = combo;
        LabelMaterial[wheel ? 1 : 0] = materialLabel;
        grid->addWidget(materialLabel, row, 0);
        grid->addWidget(combo, row++, 1, 1, 2);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, wheel](int index) {
            if (!Showing)
                MaterialChosen(wheel, index);
        });
        // These numbers live in the gear's TRatingGearInput, not in TLoadCase itself: AddNumber
        // gets no pair member, and Gear and Wheel are set on the record afterwards.
        const struct
        {
            const char *Name, *Caption, *Unit, *Key;
            double TRatingGearInput::*Member;
        } numbers[] = {{"BendingStrength", "σFlim", "N/mm²", "sigma-f-lim", &TRatingGearInput::BendingStrength},
                       {"RootRoughness", "Rz", "µm", "root-roughness", &TRatingGearInput::RootRoughness},
                       {"RimThickness", "sR", "mm", "rim-thickness", &TRatingGearInput::RimThickness}};
        for (const auto &n : numbers) {
            const QString quantity = Utf8(n.Caption) + QStringLiteral(" of the ") + lower;
            // The key as the load-case file names it, e.g. "wheel.root-roughness", so that
            // RefusalOf checks the value under the right name.
            const QString key = lower + QLatin1Char('.') + QString::fromLatin1(n.Key);
            TNumber &number = AddNumber(label(qPrintable(QStringLiteral("Label") + n.Name + gear), Utf8(n.Caption)),
                                        qPrintable(QStringLiteral("Edit") + n.Name + gear), nullptr, "", quantity);
            number.Gear = n.Member;
            number.Wheel = wheel;
            number.Key = key;
            // Rim thickness may stay empty, which stands for a solid disc; it is then shown as not
            // required instead of to be entered.
            number.Optional = n.Member == &TRatingGearInput::RimThickness;
            if (number.Optional)
                number.Edit->setPlaceholderText(QStringLiteral("solid"));
            addRow(grid, number.Caption, int(Numbers.size()) - 1, unit(n.Unit));
        }
        // Grid cell (1, 2) holds the unit label of the first number row, so the combo spans the
        // edit column and the unit column together.
        combo->setFixedWidth(EditWidth + grid->itemAtPosition(1, 2)->widget()->sizeHint().width() +
                             grid->horizontalSpacing());
        gears->addWidget(group);
    }

    // The rating.
    auto *ratingGroup = new QGroupBox(QStringLiteral("Rating"), this);
    ratingGroup->setObjectName(QStringLiteral("GroupBoxRating"));
    auto *ratingLayout = new QVBoxLayout(ratingGroup);
    LabelRatingFailure->setObjectName(QStringLiteral("LabelRatingFailure"));
    LabelRatingFailure->setWordWrap(true);
    LabelRatingFailure->setTextFormat(Qt::PlainText);
    TableRating->setObjectName(QStringLiteral("TableRating"));
    TableRating->setHorizontalHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Quantity"),
                                            QStringLiteral("Unit"), QStringLiteral("Pinion"), QStringLiteral("Wheel")});
    TableRating->verticalHeader()->hide();
    TableRating->horizontalHeader()->setStretchLastSection(true);
    TableRating->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableRating->setSelectionMode(QAbstractItemView::NoSelection);
    TableRating->setFocusPolicy(Qt::NoFocus);
    TableRating->setWordWrap(true);
    TableRating->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TableRating->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Runs to RowCount inclusive: the last row is the verdict row, which has no entry in Rows.
    for (int r = 0; r <= RowCount; ++r) {
        const bool verdict = r == VerdictRow;
        const QString texts[] = {verdict ? QStringLiteral("SF") : Utf8(Rows[r].Symbol),
                                 verdict ? QStringLiteral("Verdict against SFmin") : Utf8(Rows[r].Name),
                                 verdict ? QString() : Utf8(Rows[r].Unit)};
        for (int c = 0; c < 3; ++c)
            TableRating->setItem(r, c, new QTableWidgetItem(texts[c]));
        for (int c : {PinionColumn, PinionColumn + 1}) {
            auto *item = new QTableWidgetItem;
            // A value of the pair stands between the two columns, belonging to neither.
            const bool pair = !verdict && Rows[r].Pair;
            item->setTextAlignment((verdict ? Qt::AlignLeft : pair ? Qt::AlignHCenter : Qt::AlignRight) |
                                   Qt::AlignVCenter);
            TableRating->setItem(r, c, item);
        }
        if (!verdict && Rows[r].Pair)
            TableRating->setSpan(r, PinionColumn, 1, 2);
    }
    ratingLayout->addWidget(LabelRatingFailure);
    ratingLayout->addWidget(TableRating);
    // Selectable plain text, so the permissible values can be copied out.
    for (auto [widget, name] : {std::pair{LabelPermissibleTorque, "LabelPermissibleTorque"},
                                std::pair{LabelPermissiblePower, "LabelPermissiblePower"},
                                std::pair{LabelPermissibleLife, "LabelPermissibleLife"}}) {
        widget->setObjectName(QString::fromLatin1(name));
        widget->setTextFormat(Qt::PlainText);
        widget->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ratingLayout->addWidget(widget);
    }
    ratingLayout->addStretch();

    auto *inputs = new QVBoxLayout;
    inputs->addWidget(loadGroup);
    inputs->addWidget(factorGroup);
    inputs->addLayout(gears);
    inputs->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(inputs);
    // The stretch factor of 1 gives any extra width to the rating, not to the inputs.
    layout->addWidget(ratingGroup, 1);
}

// 1 when the second alternative's radio is checked, otherwise 0.
int TFormRootStrength::Selected(const TChoice &choice) const { return choice.Radio[1]->isChecked() ? 1 : 0; }

// The fields as the load case holds it: a value set is entered; of two
// alternatives the one set is selected, the first where neither is.
void TFormRootStrength::ShowLoadCase()
{
    // Set while widgets are filled from Load, so the toggled and currentIndexChanged handlers
    // neither write back into Load nor call Changed.
    Showing = true;
    for (TNumber &number : Numbers) {
        const double value = number.Value(Load);
        number.Edit->setText(value == UnsetValue ? QString() : TFormMain::FormatValue(value));
        // A shown load case carries no refused entry, so earlier reasons go.
        number.Reason.clear();
    }
    for (TChoice &choice : Choices) {
        // With torque set and power unset the torque is selected; with both set or both unset the
        // first alternative is.
        const bool second = Numbers[std::size_t(choice.Number[1])].Value(Load) != UnsetValue &&
                            Numbers[std::size_t(choice.Number[0])].Value(Load) == UnsetValue;
        choice.Radio[second ? 1 : 0]->setChecked(true);
    }
    for (int gear : {0, 1}) {
        const std::optional<TMaterialClass> &material = (gear == 0 ? Load.Pinion : Load.Wheel).Material;
        ComboMaterial[gear]->setCurrentIndex(material ? int(*material) + 1 : 0);
    }
    ComboEdition->setCurrentIndex(Load.Edition == TRatingEdition::Iso2006 ? 1 : 0);
    ComboLifeFactor->setCurrentIndex(Load.LifeFactorAt1e10 == 1 ? 0 : 1);
    Showing = false;
    // Called only after Showing is cleared, once every widget reflects Load.
    ShowStates();
}

// The unselected alternative of each choice is disabled and teal ("computed"); a set value is
// black; an empty optional value is teal; any other empty value is red, with the reason it was
// refused if there is one. A material caption is red until a class is chosen.
void TFormRootStrength::ShowStates()
{
    std::vector<bool> computed(Numbers.size(), false);
    for (const TChoice &choice : Choices)
        computed[std::size_t(choice.Number[1 - Selected(choice)])] = true;
    for (std::size_t i = 0; i < Numbers.size(); ++i) {
        TNumber &number = Numbers[i];
        const bool set = number.Value(Load) != UnsetValue;
        number.Edit->setEnabled(!computed[i]);
        if (computed[i])
            ShowState(number.Caption, number.Edit, TFormMain::Teal, number.Quantity, QStringLiteral("computed"));
        else if (set)
            ShowState(number.Caption, number.Edit, TFormMain::Black, number.Quantity, QString());
        else if (number.Optional)
            ShowState(number.Caption, number.Edit, TFormMain::Teal, number.Quantity,
                      QStringLiteral("not required: empty is a solid disc"));
        else
            ShowState(number.Caption, number.Edit, TFormMain::Red, number.Quantity, QString(), number.Reason);
    }
    for (int gear : {0, 1}) {
        QLabel *caption = LabelMaterial[gear];
        const bool set = (gear == 0 ? Load.Pinion : Load.Wheel).Material.has_value();
        ShowState(caption, ComboMaterial[gear], set ? TFormMain::Black : TFormMain::Red,
                  caption->property("quantity").toString(), QString());
    }
}

// Empty text unsets the value; text that is not a number, or that the load-case parser refuses, is
// refused; anything else is stored and reformatted. Every path calls setText, which clears the
// modified flag, so the same text is not committed again.
void TFormRootStrength::CommitNumber(TNumber &number)
{
    if (!number.Edit->isModified())
        return;
    const QString text = number.Edit->text().trimmed();
    double &value = number.Value(Load);
    number.Reason.clear();
    if (text.isEmpty()) {
        value = UnsetValue;
        number.Edit->setText(QString());
    } else if (const std::optional<double> parsed = TFormMain::ParseValue(text); !parsed) {
        number.Reason = QStringLiteral("Not a number.");
    } else {
        number.Reason = RefusalOf(number.Key, *parsed);
        if (number.Reason.isEmpty()) {
            value = *parsed;
            number.Edit->setText(TFormMain::FormatValue(value));
        }
    }
    // A refused value never stays in Load or in the field: both are emptied, which turns the
    // caption red.
    if (!number.Reason.isEmpty()) {
        // Refused as the main window refuses an entry: empty, to be entered, and why.
        value = UnsetValue;
        number.Edit->setText(QString());
        // The tooltip opens under the edit's lower-left corner, and only while the edit is on
        // screen.
        if (number.Edit->isVisible())
            QToolTip::showText(number.Edit->mapToGlobal(QPoint(0, number.Edit->height())), number.Reason,
                               number.Edit);
    }
    // States first, then the push, so the main window receives a Load whose fields are already
    // drawn.
    ShowStates();
    Changed();
}

// A click on the computed alternative makes it the one to enter, as in the
// main window: both values go, the other one is computed again.
void TFormRootStrength::SwitchChoice(TChoice &choice, int clicked)
{
    // Acts only when the clicked alternative was shown as computed (not required) by the last
    // ShowStates. Both values are then unset, ShowStates turns the clicked one red and enabled and
    // the other teal, and focus moves to the edit that is now to be filled.
    TNumber &own = Numbers[std::size_t(choice.Number[clicked])];
    if (StateOfColour(TFormMain::StateOf(own.Caption)) != TFieldState::NotRequired)
        return;
    TNumber &other = Numbers[std::size_t(choice.Number[1 - clicked])];
    for (TNumber *number : {&own, &other}) {
        number->Value(Load) = UnsetValue;
        number->Reason.clear();
        number->Edit->setText(QString());
    }
    ShowStates();
    own.Edit->setFocus(Qt::OtherFocusReason);
    Changed();
}

// Index 0 is the empty entry and means no material; index i is class i − 1.
void TFormRootStrength::MaterialChosen(bool wheel, int index)
{
    (wheel ? Load.Wheel : Load.Pinion).Material =
        index <= 0 ? std::nullopt : std::optional<TMaterialClass>(static_cast<TMaterialClass>(index - 1));
    ShowStates();
    Changed();
}

// Into the main window: nothing entered is no load case.
void TFormRootStrength::Changed()
{
    // A Load equal to a default-constructed TLoadCase means nothing has been entered, so the main
    // window is told there is no load case.
    Owner->EditLoadCase(Load == TLoadCase{} ? std::nullopt : std::optional<TLoadCase>(Load));
}

// The fields are shown again only when the main window's load case differs, because ShowLoadCase
// would clear the reasons of refused entries. The rating is redrawn on every call.
void TFormRootStrength::Refresh()
{
    const TLoadCase now = Owner->GetLoadCase().value_or(TLoadCase{});
    if (!(now == Load)) {
        Load = now;
        ShowLoadCase();
    }
    ShowRating();
}

// For each choice, the unselected alternative's edit shows its value from the rating, or stays
// empty without a rating whose Failure is empty.
void TFormRootStrength::ShowComputed(const std::optional<TRating> &rating)
{
    for (const TChoice &choice : Choices) {
        const int other = 1 - Selected(choice);
        double value = UnsetValue;
        if (rating && rating->Failure.empty())
            value = choice.Computed[other](*rating);
        Numbers[std::size_t(choice.Number[other])].Edit->setText(Shown(value));
    }
}

// The message covers three cases in turn: no run yet, a run but no rating, and a rating that
// failed. With a successful rating it is empty and the label is hidden.
void TFormRootStrength::ShowRating()
{
    const std::optional<TRating> rating = Owner->LastRating();
    ShowComputed(rating);
    const bool rated = rating && rating->Failure.empty();
    QString failure;
    if (!Owner->GetLastResult())
        failure = QStringLiteral("A run is needed for the rating: enter the load case here and start the "
                                 "calculations in the main window.");
    else if (!rating)
        failure = QStringLiteral("Enter the load case to rate the last run.");
    else if (!rated)
        failure = QStringLiteral("The rating cannot be made: ") + QString::fromStdString(rating->Failure) +
                  QLatin1Char('.');
    LabelRatingFailure->setText(failure);
    LabelRatingFailure->setVisible(!failure.isEmpty());

    // The table's base and text colours stand in for the window's, so the verdict colours are
    // chosen for the table's background.
    QPalette onTable = TableRating->palette();
    onTable.setColor(QPalette::Window, onTable.color(QPalette::Active, QPalette::Base));
    onTable.setColor(QPalette::WindowText, onTable.color(QPalette::Active, QPalette::Text));
    for (int gear : {0, 1}) {
        const int column = PinionColumn + gear;
        const TGearRating *g = rated ? (gear == 0 ? &rating->Pinion : &rating->Wheel) : nullptr;
        const bool gearRated = g && g->Failure.empty();
        for (int r = 0; r < RowCount; ++r) {
            double value = UnsetValue;
            // Pair values are read only once, for the pinion column that spans both gears; the
            // wheel's pass skips those rows.
            if (Rows[r].Pair) {
                if (gear == 0 && rated)
                    value = Rows[r].Pair(*rating);
            } else if (gearRated) {
                value = g->*(Rows[r].Gear);
            }
            if (Rows[r].Pair && gear == 1)
                continue;
            TableRating->item(r, column)->setText(Shown(value));
        }
        QTableWidgetItem *verdict = TableRating->item(VerdictRow, column);
        QFont font = TableRating->font();
        QColor colour = onTable.color(QPalette::Active, QPalette::Text);
        QString text, tip;
        // A gear that is not rated shows its reason, capitalised and with a full stop, in the cell
        // and in its tooltip.
        if (g && !gearRated) {
            text = QString::fromStdString(g->Failure);
            text[0] = text[0].toUpper();
            text += QLatin1Char('.');
            tip = text;
        } else if (gearRated) {
            // The cell reads, for example, "1.6 ≥ 1.4: holds"; a failing gear is drawn bold in the
            // to-be-entered colour. Without any rating, the cell is left empty with no tooltip.
            const QString sf = Shown(g->SafetyFactor), min = Shown(rating->MinimumSafetyFactor);
            text = g->Holds ? sf + Utf8(" ≥ ") + min + QStringLiteral(": holds")
                            : sf + QStringLiteral(" < ") + min + QStringLiteral(": does not hold");
            colour = g->Holds ? DrawnStateColour(TFieldState::Entered, TFormMain::Black, onTable)
                              : DrawnStateColour(TFieldState::ToBeEntered, TFormMain::Red, onTable);
            font.setBold(!g->Holds);
            tip = (gear == 0 ? QStringLiteral("The pinion ") : QStringLiteral("The wheel ")) +
                  (g->Holds ? QStringLiteral("holds: SF is at least SFmin.")
                            : QStringLiteral("does not hold: SF is below SFmin."));
        }
        verdict->setText(text);
        verdict->setToolTip(tip);
        verdict->setForeground(colour);
        verdict->setFont(font);
    }

    // All three permissible lines show a dash unless the pair is rated and a permissible torque
    // was computed.
    const bool permissible = rated && rating->PermissibleTorque != UnsetValue;
    LabelPermissibleTorque->setText(QStringLiteral("Permissible torque T1,perm: ") +
                                    (permissible ? Shown(rating->PermissibleTorque) + Utf8(" N·m") : Utf8("–")));
    LabelPermissiblePower->setText(QStringLiteral("Permissible power Pperm: ") +
                                   (permissible ? Shown(rating->PermissiblePower) + QStringLiteral(" kW") : Utf8("–")));
    QString life = Utf8("–");
    if (permissible) {
        // Finite gives hours, Unlimited has no limit, and Exceeded means even static loading
        // fails.
        switch (rating->PermissibleLife.Kind) {
        case TRatingLife::Finite:
            life = Shown(rating->PermissibleLife.Hours) + QStringLiteral(" h");
            break;
        case TRatingLife::Unlimited:
            life = QStringLiteral("unlimited");
            break;
        case TRatingLife::Exceeded:
            life = QStringLiteral("not even statically");
            break;
        }
    }
    LabelPermissibleLife->setText(QStringLiteral("Life at which the weaker gear reaches SFmin: ") + life);

    // The whole table in view, each gear's column wide enough for its
    // numbers and wrapping a reason it is not rated.
    TableRating->resizeColumnsToContents();
    // The gear columns are kept between 110 and 190 pixels, so a long failure reason wraps instead
    // of widening the table.
    for (int c : {PinionColumn, PinionColumn + 1})
        TableRating->setColumnWidth(c, std::clamp(TableRating->columnWidth(c), 110, 190));
    TableRating->resizeRowsToContents();
    // Scroll bars are off, so the minimum size adds up all columns and rows, the header and the
    // frame on both sides, keeping the whole table in view.
    int width = 2 * TableRating->frameWidth(), height = 2 * TableRating->frameWidth();
    for (int c = 0; c < TableRating->columnCount(); ++c)
        width += TableRating->columnWidth(c);
    height += TableRating->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < TableRating->rowCount(); ++r)
        height += TableRating->rowHeight(r);
    TableRating->setMinimumSize(width, height);
}

void TFormRootStrength::OpenApplicationFactorChooser()
{
    // Opened without blocking and deleted on close; each button in the 4×4 grid carries its KA
    // from ApplicationFactors.
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("DialogApplicationFactor"));
    dialog->setWindowTitle(QStringLiteral("Application Factor KA"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    auto *intro = new QLabel(QStringLiteral("Pick KA by the working characteristics of the driving machine (rows) "
                                            "and of the driven machine (columns)."),
                             dialog);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *grid = new QGridLayout;
    auto *drivenCaption = new QLabel(QStringLiteral("Driven machine"), dialog);
    drivenCaption->setAlignment(Qt::AlignCenter);
    grid->addWidget(drivenCaption, 0, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Driving machine"), dialog), 1, 0);
    for (int c = 0; c < 4; ++c) {
        auto *caption = new QLabel(QString::fromLatin1(DrivenMachines[c]), dialog);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 1, c + 1);
    }
    const QLocale locale;
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(DrivingMachines[r]), dialog), r + 2, 0);
        for (int c = 0; c < 4; ++c) {
            const double value = ApplicationFactors[r][c];
            auto *button = new QPushButton(locale.toString(value, 'f', 2), dialog);
            button->setObjectName(QStringLiteral("ButtonApplicationFactor%1%2").arg(r).arg(c));
            button->setAccessibleName(QStringLiteral("KA %1: driving machine %2, driven machine %3")
                                          .arg(locale.toString(value, 'f', 2),
                                               QString::fromLatin1(DrivingMachines[r]).toLower(),
                                               QString::fromLatin1(DrivenMachines[c]).toLower()));
            // No button becomes the dialog's default, so Enter does not pick a factor.
            button->setAutoDefault(false);
            // The pick goes the same way as typing: setText clears the modified flag, so
            // setModified(true) is needed or CommitNumber would return at once; the value is then
            // checked, stored and pushed like any entry.
            connect(button, &QPushButton::clicked, dialog, [this, dialog, value] {
                dialog->accept();
                // As if typed: the same check and state as an entry.
                EditApplicationFactor->setText(TFormMain::FormatValue(value));
                EditApplicationFactor->setModified(true);
                for (TNumber &number : Numbers)
                    if (number.Edit == EditApplicationFactor)
                        CommitNumber(number);
            });
            grid->addWidget(button, r + 2, c + 1);
        }
    }
    layout->addLayout(grid);
    auto *close = new QPushButton(QStringLiteral("Cancel"), dialog);
    close->setObjectName(QStringLiteral("ButtonApplicationFactorCancel"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    layout->addLayout(row);
    dialog->open();
}

// State colours and verdict colours come from the palette, so a palette change redraws both the
// fields and the table.
void TFormRootStrength::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        ShowStates();
        ShowRating();
    }
}
