#pragma once

#include "gear/calculation.h"
#include "gear/rating.h"
#include "gear/warnings.h"
#include "formats/positionfile.h"

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
struct TReportData;
class TFormDetails;
class TFormToothRoot;
class TFormRootStrength;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

// The model the window edits. Created once, in this order, before any window,
// and kept for the whole run.
extern TBasicRack BasicRack;
extern TGear Pinion;
extern TGear Wheel;
extern TGearPair GearPair;

inline const QString DefaultFileName = QStringLiteral("NoName.dat");

// What a window last read from its data file or wrote to it: a second window
// (another process) may save over the file meanwhile, and a save of this one
// must not replace that unasked.
struct TFileOnDisk
{
    QString Path;
    // Nothing was there: a new file of that name.
    bool Exists = false;
    std::string Bytes;
};

class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    void ResetForm();
    void UpdateStartButton();

    bool ConfirmSaveChanges();
    // False when the file could not be written; the reason is shown to the user.
    bool WriteDataFile(const QString &path);
    // Reads the data file into the window; a file that cannot be read is
    // reported and leaves the window reset, with FileName back at NoName.dat.
    void ReadDataFile(const QString &path);

    const QString &GetFileName() const { return FileName; }

    // The inputs as the window holds them, with the entered alternatives.
    TInputSet CurrentInputSet() const;
    // The last run's results; nothing before a run, after a failed one or New.
    const std::optional<TResultSet> &GetLastResult() const { return LastResult; }
    bool IsModified() const { return Modified; }
    // The load case of the data file (NAME.load beside it); none while
    // nothing of it is entered. Setting it re-rates the last run at once:
    // the load case is not an input of the calculation.
    const std::optional<TLoadCase> &GetLoadCase() const { return LoadCase; }
    void SetLoadCase(const std::optional<TLoadCase> &load);
    // The same as an edit of the user's: the data file then has changes to save.
    void EditLoadCase(const std::optional<TLoadCase> &load);
    // The rating of the last run under the load case; none without either.
    std::optional<TRating> LastRating() const;
    // Puts a design's rack shift coefficients into the pinion's and the
    // wheel's fields as if typed there, leaving results mode first, and the
    // values of its entered tip and root alternatives that differ from the
    // last run's (a held tool gives other diameters at other shifts).
    void UseRackShifts(const TInputSet &design);

    // Field states: red (to be entered), black (entered), teal (computed or
    // not required), carried by a label, radio button or check box. StateOf
    // gives the state by these colours; the caption is drawn in them on a
    // light palette, in equivalents on a dark one, and in a font of its own
    // for each state.
    static const QColor Red;
    static const QColor Black;
    static const QColor Teal;
    static QColor StateOf(const QWidget *carrier);
    void SetState(QWidget *carrier, const QColor &colour);

    // Text of a number as every edit and result panel shows it.
    static QString FormatValue(double value);
    // Shows value in a result panel, whole even where it is long.
    static void ShowResult(QLabel *panel, double value);
    // A number in the user's notation, or nothing for a text that is not one.
    static std::optional<double> ParseValue(const QString &text);

    // The fonts the window's controls are drawn in: its own and the one two
    // controls were designed in, each in the shapes of the three field states.
    static std::vector<QFont> DrawnFonts();
    // Readies those fonts, one a call, for a start that has time to spare
    // before the window is built; false once all are.
    static std::function<bool()> FontPreparation();

    // Help > About: the application shell connects its window to it.
    QAction *AboutAction() const { return AboutMain; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // A quantity of one of the model objects, reached through its accessors.
    struct TQuantity
    {
        std::function<void(double)> Set;
        std::function<double()> Get;
        std::function<void()> Reset;
        // The same quantity in an input set and in a result set.
        double &(*Input)(TInputSet &);
        double (*Result)(const TResultSet &);
    };
    enum class TKind { Plain, Angle, Shared };
    // One input edit: its state carrier, its quantity and, for the two inputs
    // whose one label serves both gears, the other gear's quantity.
    struct TField
    {
        QLineEdit *Edit;
        QWidget *Carrier;
        TQuantity Quantity;
        TKind Kind;
        std::optional<TQuantity> Other;
    };
    // One of the five choices between two alternative quantities.
    struct TChoice
    {
        QRadioButton *Radio[2];
        QLineEdit *Edit[2];
        TQuantity Quantity[2];
        // Which alternative an input set has entered.
        TEntered &(*Entered)(TInputSet &);
    };

    void CreateControls();
    void CreateMenu();
    void CreateFieldTable();
    void DescribeControls();
    void ApplyPalette();
    void SetTabOrder();

    const TField *FieldOf(const QObject *edit) const;
    void CommitEdit(const TField &field);
    void ShowValue(const TField &field);
    void SwitchChoice(QRadioButton *clicked);
    void SelectAlternative(TChoice &choice, int entered);
    void CheckBoxInternalWheelClick();
    void FocusChanged(QWidget *old, QWidget *now);
    bool ArrowOnRadio(QObject *watched, const QKeyEvent *key);
    void SetClientHeight(int height);
    void FocusIfActive(QWidget *widget);
    std::array<QLabel *, 8> ResultPanels() const;

    void ButtonStartCalculationsClick();
    void StartCalculations();
    void ReEdit();
    void ShowComputedAlternatives(const TChoice &choice, const TResultSet &result);
    void ShowRun(const TResultSet &result, std::optional<TCalculationStage> failed);
    void ShowInputSet(const TInputSet &input);

    void NewMainClick();
    void OpenMainClick();
    void SaveMainClick();
    void SaveAsMainClick();
    void ExitMainClick();
    void DetailsMainClick();
    // The report of the last run: as a PDF file, or on a printer.
    void ExportPdfMainClick();
    void PrintMainClick();
    TReportData ReportOfLastRun() const;
    void ToothRootMainClick();
    void RootStrengthMainClick();
    void ProfileShiftMainClick();

    // The recent files, kept in the user's settings, and files dropped on the window.
    void CreateRecentMenu(QMenu *file);
    void UpdateRecentMenu();
    void AddRecentFile(const QString &path);
    void RemoveRecentFile(const QString &path);
    void ClearRecentMainClick();
    void OpenRecentFile(const QString &path);
    void OpenDataFile(const QString &path);
    bool FileDragEvent(QObject *watched, QEvent *event);

    template <class TForm> void ShowResultWindow(QPointer<TForm> &form, const char *name);
    void ShowTool(QWidget *window, const char *name);
    void ShowResultControls();
    void ShowWarningsLine(const std::vector<TWarning> &warnings);
    void FormCreate();
    void FormClose();
    void LoadDataFile(const QString &path);
    QMargins FrameMargins() const;
    void PlaceWindow();
    void RecheckPlacement();
    bool SaveFile();
    bool SaveFileAs();

    std::vector<TField> Fields;
    std::vector<TChoice> Choices;
    // The control that had the focus last; guarded, as it may go away.
    QPointer<QWidget> LastFocus;

    QString FileName;
    bool Modified = false;
    std::optional<TFileOnDisk> FileOnDisk;
    std::optional<TResultSet> LastResult;
    // The input set of the last successful run, for its report.
    TInputSet LastInput;
    std::optional<TLoadCase> LoadCase;
    QPointer<TFormDetails> FormDetails;
    QPointer<TFormToothRoot> FormToothRoot;
    QPointer<TFormRootStrength> FormRootStrength;
    // Made by the on-demand module (main/ondemand.h).
    QPointer<QWidget> FormProfileShift;

    // The position the window was asked to take at start-up, and the frame
    // margins known when it was placed.
    std::optional<TWindowPosition> RequestedPosition;
    QMargins PlacedWithMargins;
    bool PlacementChecked = false;

    // Controls, named as everywhere in the project; objectName is the same,
    // and tests find them by it.
    QGroupBox *GroupBoxBasicRack;
    QLabel *LabelNormalModule;
    QLineEdit *EditNormalModule;
    QLabel *LabelNormalPressureAngle;
    QLineEdit *EditNormalPressureAngle;
    QLabel *LabelHelixAngle;
    QLineEdit *EditHelixAngle;
    QLabel *LabelPinion;
    QLabel *LabelWheel;
    QLabel *LabelRootFilletRadius;
    QLineEdit *EditRootFilletRadiusPinion;
    QLineEdit *EditRootFilletRadiusWheel;
    QLabel *LabelResidualFilletUndercut;
    QLineEdit *EditResidualFilletUndercutPinion;
    QLineEdit *EditResidualFilletUndercutWheel;

    QGroupBox *GroupBoxGearDataPinion;
    QLabel *LabelNumberOfTeethPinion;
    QLineEdit *EditNumberOfTeethPinion;
    QLabel *LabelRackShiftCoefficientPinion;
    QLineEdit *EditRackShiftCoefficientPinion;
    QLabel *LabelFacewidthPinion;
    QLineEdit *EditFacewidthPinion;
    QGroupBox *GroupBoxTipDiameterPinion;
    QRadioButton *RadioButtonTipDiameterPinion;
    QLineEdit *EditTipDiameterPinion;
    QRadioButton *RadioButtonAddendumPinion;
    QLineEdit *EditAddendumPinion;
    QGroupBox *GroupBoxRootDiameterPinion;
    QRadioButton *RadioButtonRootDiameterPinion;
    QLineEdit *EditRootDiameterPinion;
    QRadioButton *RadioButtonDeddendumPinion;
    QLineEdit *EditDeddendumPinion;

    QGroupBox *GroupBoxGearDataWheel;
    QLabel *LabelNumberOfTeethWheel;
    QLineEdit *EditNumberOfTeethWheel;
    QCheckBox *CheckBoxInternalWheel;
    QLabel *LabelNumberOfTeethCutter;
    QLineEdit *EditNumberOfTeethCutter;
    QLabel *LabelRackShiftCoefficientWheel;
    QLineEdit *EditRackShiftCoefficientWheel;
    QLabel *LabelRackShiftCoefficientCutter;
    QLineEdit *EditRackShiftCoefficientCutter;
    QLabel *LabelFacewidthWheel;
    QLineEdit *EditFacewidthWheel;
    QGroupBox *GroupBoxTipDiameterWheel;
    QRadioButton *RadioButtonTipDiameterWheel;
    QLineEdit *EditTipDiameterWheel;
    QRadioButton *RadioButtonAddendumWheel;
    QLineEdit *EditAddendumWheel;
    QGroupBox *GroupBoxRootDiameterWheel;
    QRadioButton *RadioButtonRootDiameterWheel;
    QLineEdit *EditRootDiameterWheel;
    QRadioButton *RadioButtonDeddendumWheel;
    QLineEdit *EditDeddendumWheel;

    QGroupBox *GroupBoxArrangement;
    QRadioButton *RadioButtonCenterDistance;
    QLineEdit *EditCenterDistance;
    QRadioButton *RadioButtonNormalBaseBacklash;
    QLineEdit *EditNormalBaseBacklash;

    QPushButton *ButtonStartCalculations;

    QGroupBox *GroupBoxResultsPinion;
    QGroupBox *GroupBoxResultsWheel;
    QLabel *PanelToothFormFactorISOPinion;
    QLabel *PanelToothFormFactorJISPinion;
    QLabel *PanelStressCorrectionFactorPinion;
    QLabel *PanelHelixAngleFactorPinion;
    QLabel *PanelToothFormFactorISOWheel;
    QLabel *PanelToothFormFactorJISWheel;
    QLabel *PanelStressCorrectionFactorWheel;
    QLabel *PanelHelixAngleFactorWheel;

    QAction *NewMain;
    QAction *OpenMain;
    QMenu *RecentMain;
    QAction *SaveMain;
    QAction *SaveAsMain;
    QAction *ExportPdfMain;
    QAction *PrintMain;
    QAction *ExitMain;
    QAction *DetailsMain;
    QAction *ToothRootMain;
    QAction *RootStrengthMain;
    QAction *ProfileShiftMain;
    QPushButton *ButtonDetails;
    QPushButton *ButtonToothRoot;
    QLabel *LabelWarningsMain;
    QLabel *LabelWarningsIcon;
    QAction *AboutMain;

    // Client height below the menu bar in the two modes: the result groups
    // (top 479) lie just outside the editing view and wholly inside the
    // results view.
    static constexpr int EditingHeight = 479;
    static constexpr int ResultsHeight = 629;
    static constexpr int ClientWidth = 634;
};

extern TFormMain *FormMain;
