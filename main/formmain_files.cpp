// The main window's file commands: the data file, the save prompt and the
// remembered window position.

#include "formats/datafile.h"
#include "formats/datafileinput.h"
#include "formats/loadcase.h"
#include "main/exportdialog.h"
#include "main/formmain.h"
#include "formats/positionfile.h"
#include "main/savefile.h"
#include "formats/userfile.h"
#include "report/programstrings.h"
#include "main/messagebox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

const QString Caption = QString::fromUtf8(ApplicationTitle);
const QStringList DataFileFilters = {QStringLiteral("Data Files (*.dat)"), QStringLiteral("All Files (*)")};

QString Shown(const QString &path) { return QDir::toNativeSeparators(path); }

std::string LocalPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

// A position file holds one short line; anything longer is not one.
constexpr std::size_t PositionFileSizeLimit = 4096;

// Positions beyond any screen are refused before any arithmetic on them, so
// nothing near the limits of int is ever added to.
constexpr int PositionLimit = 1 << 20;

TFileOnDisk OnDisk(const QString &path, std::optional<std::string> bytes)
{
    return {path, bytes.has_value(), bytes.value_or(std::string())};
}

// Two names of one file (a link, "..", a second spelling) are one file.
bool SameFile(const QString &first, const QString &second)
{
    const auto identity = [](const QString &path) {
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    };
    return identity(first) == identity(second);
}

// Whether the window may write its data to path: yes unless path is the file
// it last read or wrote and another program has changed that since, and the
// user, asked, keeps the other program's file. The content is compared, not
// the time of the last change: a file written again with the same bytes has
// lost nothing, and one rewritten within the same second with as many bytes
// has. A file deleted meanwhile is written again without a question: nobody's
// data are lost by that, and the user asked to save.
bool MaySaveOver(QWidget *window, const std::optional<TFileOnDisk> &last, const QString &path)
{
    if (!last)
        return true;
    const TFileOnDisk &known = *last;
    if (!SameFile(known.Path, path))
        return true;
    const TUserFileRead now = ReadUserFile(LocalPath(path), DataFileSizeLimit);
    if (now.Status == TUserFileRead::Missing)
        return true;
    // A folder or a pipe there now: the write refuses it and says why.
    if (now.Status == TUserFileRead::Refused && !WriteTargetProblem(LocalPath(path)).empty())
        return true;
    if (known.Exists && now.Status == TUserFileRead::Ok && now.Text == known.Bytes)
        return true;
    return TMessageBox::Show(window, Caption,
                             QStringLiteral("The file was changed by another program since you opened it. "
                                            "Save over it?"),
                             QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) == QMessageBox::Yes;
}

void PrepareDialog(QFileDialog &dialog, const char *name)
{
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    dialog.setNameFilters(DataFileFilters);
    // Qt's own dialog everywhere, so that it behaves the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
}

} // namespace

bool TFormMain::ConfirmSaveChanges()
{
    if (!Modified)
        return true;
    const QString text = QStringLiteral("Save File: ") + QFileInfo(FileName).fileName() + QStringLiteral(" ?");
    const auto answer =
        TMessageBox::Show(this, QStringLiteral("Confirm"), text, QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return SaveFile(); // a cancelled or failed save keeps the changes
    return answer == QMessageBox::No;
}

void TFormMain::NewMainClick()
{
    if (ConfirmSaveChanges()) {
        ResetForm();
        SetLoadCase(std::nullopt);
    }
}

void TFormMain::OpenMainClick()
{
    if (!ConfirmSaveChanges())
        return;
    ResetForm();
    SetLoadCase(std::nullopt);
    GuardFileDialogHistory();
    QFileDialog dialog(this);
    PrepareDialog(dialog, "OpenDialogMain");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist starts a new file of that name.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    FileName = dialog.selectedFiles().constFirst();
    ReadDataFile(FileName);
}

void TFormMain::SaveMainClick() { SaveFile(); }

void TFormMain::SaveAsMainClick() { SaveFileAs(); }

bool TFormMain::SaveFile()
{
    if (FileName == DefaultFileName)
        return SaveFileAs();
    if (!MaySaveOver(this, FileOnDisk, FileName))
        return false; // the changes stay, still to be saved
    return WriteDataFile(FileName);
}

bool TFormMain::SaveFileAs()
{
    GuardFileDialogHistory();
    QFileDialog dialog(this);
    PrepareDialog(dialog, "SaveDialogMain");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().constFirst();
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".dat");
    // Another file chosen: the dialog has asked whether to replace it.
    if (FileName != DefaultFileName && SameFile(path, FileName) && !MaySaveOver(this, FileOnDisk, path))
        return false;
    FileName = path;
    return WriteDataFile(FileName);
}

void TFormMain::ExitMainClick() { close(); }


bool TFormMain::WriteDataFile(const QString &path)
{
    const TDataFileItems items = DataFileItemsOf(CurrentInputSet());
    const std::string text = FormatDataFile(items);
    QString error;
    if (!SaveText(path, text, error)) {
        TMessageBox::Error(this, Caption, QStringLiteral("The file %1 could not be saved: %2.").arg(Shown(path), error));
        return false;
    }
    FileOnDisk = OnDisk(path, text);
    // With no load case, a NAME.load there stays: it may be another program's.
    if (LoadCase) {
        const QString loadPath = QFile::decodeName(LoadCasePathOf(LocalPath(path)).c_str());
        if (!SaveText(loadPath, LoadCaseText(*LoadCase), error)) {
            TMessageBox::Error(this, Caption,
                               QStringLiteral("The file %1 could not be saved: %2.").arg(Shown(loadPath), error));
            return false;
        }
    }
    Modified = false;
    AddRecentFile(path);
    return true;
}

void TFormMain::ReadDataFile(const QString &path)
{
    try {
        LoadDataFile(path);
    } catch (...) {
        // Whatever went wrong, no later Save may overwrite the file unasked.
        ResetForm();
        SetLoadCase(std::nullopt);
        throw;
    }
}

void TFormMain::LoadDataFile(const QString &path)
{
    // Taken before anything resets: the path may be FileName itself.
    const QString shownPath = Shown(path);
    const auto fail = [&](const QString &reason) {
        // Nothing half-loaded, and no later Save overwrites the bad file unasked.
        ResetForm();
        SetLoadCase(std::nullopt);
        TMessageBox::Error(this, Caption, QStringLiteral("The file %1 cannot be opened: %2").arg(shownPath, reason));
    };
    const TUserFileRead read = ReadUserFile(LocalPath(path), DataFileSizeLimit);
    if (read.Status == TUserFileRead::Missing) {
        FileOnDisk = OnDisk(path, std::nullopt);
        SetLoadCase(std::nullopt);
        return; // a new file of that name
    }
    if (read.Status != TUserFileRead::Ok) {
        fail(QString::fromStdString(read.Reason));
        return;
    }
    const TDataFileParse parse = ParseDataFile(read.Text);
    if (!parse.Ok) {
        fail(QString::fromStdString(parse.Error));
        return;
    }
    ShowInputSet(InputSetOf(parse.Items));
    FileOnDisk = OnDisk(path, read.Text);
    AddRecentFile(path);
    // The load case beside it: a fault in it costs the load case, not the data.
    const std::string loadPath = LoadCasePathOf(LocalPath(path));
    const TLoadCaseRead load = ReadLoadCaseFile(loadPath);
    SetLoadCase(load.Status == TLoadCaseRead::Ok ? std::optional<TLoadCase>(load.LoadCase) : std::nullopt);
    if (load.Status == TLoadCaseRead::Refused) {
        const QString where = load.Line > 0 ? QStringLiteral(", line %1").arg(load.Line) : QString();
        TMessageBox::Error(this, Caption,
                           QStringLiteral("The load case %1%2 cannot be read: %3. Nothing of it was loaded.")
                               .arg(Shown(QFile::decodeName(loadPath.c_str())), where,
                                    QString::fromStdString(load.Reason)));
    }
}

// Every input of the set into the model and its field, entered (black); the
// cutter, which data files do not hold, stays as it is.
void TFormMain::ShowInputSet(const TInputSet &input)
{
    TInputSet values = input; // the accessors of the field table take a set they may write
    for (const TField &field : Fields) {
        const bool cutter = field.Edit == EditNumberOfTeethCutter || field.Edit == EditRackShiftCoefficientCutter;
        const bool alternative = qobject_cast<QRadioButton *>(field.Carrier) != nullptr;
        if (cutter || alternative)
            continue;
        field.Quantity.Set(field.Quantity.Input(values));
        ShowValue(field);
        SetState(field.Carrier, Black);
    }
    // A negative number of teeth makes an internal wheel, whose cutter is then to be entered.
    if (input.Wheel.NumberOfTeeth < 0)
        CheckBoxInternalWheel->setChecked(true);
    GearPair.SetTransverseBaseBacklash(input.TransverseBaseBacklash);
    for (TChoice &choice : Choices) {
        for (int i : {0, 1})
            choice.Quantity[i].Set(choice.Quantity[i].Input(values));
        SelectAlternative(choice, choice.Entered(values) == TEntered::First ? 0 : 1);
    }
    Modified = false;
    UpdateStartButton();
}

void TFormMain::FormCreate()
{
    std::optional<TWindowPosition> position;
    const TUserFileRead read = ReadUserFile(PositionFileName, PositionFileSizeLimit);
    if (read.Status == TUserFileRead::Ok)
        position = ParsePositionFile(read.Text);
    const auto far = [](int v) { return v < -PositionLimit || v > PositionLimit; };
    if (position && (far(position->Left) || far(position->Top)))
        position.reset();
    RequestedPosition = position;
    PlaceWindow();
}

QMargins TFormMain::FrameMargins() const
{
    const QWindow *window = windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

// The whole window, frame included and at its results height (which each run
// gives it), inside the available area of the screen that holds most of it at
// the remembered position, moved inside as little as needed; a position off
// every screen centres it on the primary screen by its outer frame.
void TFormMain::PlaceWindow()
{
    PlacedWithMargins = FrameMargins();
    const QSize outer = size().grownBy(PlacedWithMargins);
    if (RequestedPosition) {
        const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
        const QSize results = QSize(ClientWidth, menuHeight + ResultsHeight).grownBy(PlacedWithMargins);
        // Positions were range-checked when read: the rectangle cannot overflow.
        const QRect wanted(QPoint(RequestedPosition->Left, RequestedPosition->Top), results.expandedTo(outer));
        const QScreen *best = nullptr;
        std::int64_t bestOverlap = 0;
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QRect common = screen->availableGeometry().intersected(wanted);
            const std::int64_t overlap = common.isEmpty() ? 0 : std::int64_t(common.width()) * common.height();
            if (overlap > bestOverlap) {
                best = screen;
                bestOverlap = overlap;
            }
        }
        if (best != nullptr) {
            const QRect area = best->availableGeometry();
            move(std::clamp(wanted.left(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width())),
                 std::clamp(wanted.top(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height())));
            return;
        }
    }
    if (const QScreen *primary = QGuiApplication::primaryScreen()) {
        const QRect area = primary->availableGeometry();
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }
}

// The window system tells the frame's size only once the window is shown:
// place the window again with it, the first time it is known.
void TFormMain::RecheckPlacement()
{
    if (PlacementChecked || !isVisible())
        return;
    const QMargins margins = FrameMargins();
    if (margins.isNull())
        return;
    PlacementChecked = true;
    if (margins != PlacedWithMargins)
        PlaceWindow();
}

void TFormMain::FormClose()
{
    QString error;
    // A position that cannot be kept is not worth a message.
    SaveText(QString::fromLatin1(PositionFileName), FormatPositionFile({x(), y()}), error);
}
