// The main window's file commands: the data file, the save prompt and the
// remembered window position.

#include "main/datafile.h"
#include "main/formmain.h"
#include "main/positionfile.h"
#include "shell/about.h"
#include "shell/formabout.h"
#include "shell/messagebox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>

namespace {

const QString Caption = QStringLiteral("Kelvo Calculator");
const QStringList DataFileFilters = {QStringLiteral("Data Files (*.dat)"), QStringLiteral("All Files (*)")};

QString Shown(const QString &path) { return QDir::toNativeSeparators(path); }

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
    if (ConfirmSaveChanges())
        ResetForm();
}

void TFormMain::OpenMainClick()
{
    if (!ConfirmSaveChanges())
        return;
    ResetForm();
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
    return WriteDataFile(FileName);
}

bool TFormMain::SaveFileAs()
{
    QFileDialog dialog(this);
    PrepareDialog(dialog, "SaveDialogMain");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    if (!QFileInfo(FileName).fileName().contains(QLatin1Char('.')))
        FileName += QStringLiteral(".dat");
    return WriteDataFile(FileName);
}

void TFormMain::ExitMainClick() { close(); }

void TFormMain::AboutMainClick() { ShowAboutWindow(this); }

bool TFormMain::WriteDataFile(const QString &path)
{
    const double unset = UnsetValue;
    const auto pick = [unset](bool first, double a, double b) { return first ? std::array{a, unset} : std::array{unset, b}; };
    const auto tip = [&](const TGear &gear, const QRadioButton *radio) {
        return pick(radio->isChecked(), gear.GetTipDiameter(), gear.GetAddendum());
    };
    const auto root = [&](const TGear &gear, const QRadioButton *radio) {
        return pick(radio->isChecked(), gear.GetRootDiameter(), gear.GetDeddendum());
    };
    const auto pinionTip = tip(Pinion, RadioButtonTipDiameterPinion);
    const auto pinionRoot = root(Pinion, RadioButtonRootDiameterPinion);
    const auto wheelTip = tip(Wheel, RadioButtonTipDiameterWheel);
    const auto wheelRoot = root(Wheel, RadioButtonRootDiameterWheel);
    std::array<double, 3> arrangement{unset, unset, GearPair.GetTransverseBaseBacklash()};
    if (RadioButtonCenterDistance->isChecked())
        arrangement = {GearPair.GetCenterDistance(), unset, unset};
    else if (RadioButtonNormalBaseBacklash->isChecked())
        arrangement = {unset, GearPair.GetNormalBaseBacklash(), unset};

    const TDataFileItems items = {
        BasicRack.GetNormalModule(), RadiansToDegrees(BasicRack.GetNormalPressureAngle()), RadiansToDegrees(BasicRack.GetHelixAngle()),
        Pinion.GetRootFilletRadius(), Wheel.GetRootFilletRadius(), Pinion.GetResidualFilletUndercut(),
        Wheel.GetResidualFilletUndercut(), Pinion.GetNumberOfTeeth(), Pinion.GetRackShiftCoefficient(),
        Pinion.GetFacewidth(), pinionTip[0], pinionTip[1], pinionRoot[0], pinionRoot[1], Wheel.GetNumberOfTeeth(),
        Wheel.GetRackShiftCoefficient(), Wheel.GetFacewidth(), wheelTip[0], wheelTip[1], wheelRoot[0],
        wheelRoot[1], arrangement[0], arrangement[1], arrangement[2]};
    const std::string text = FormatDataFile(items);

    // Written beside the old file and renamed over it, so that a failed save
    // leaves the old file as it was.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(text.data(), static_cast<qint64>(text.size())) ==
                             static_cast<qint64>(text.size()) &&
                         file.commit();
    if (!written) {
        TMessageBox::Error(this, Caption,
                           QStringLiteral("The file %1 could not be saved: %2.").arg(Shown(path), file.errorString()));
        return false;
    }
    Modified = false;
    return true;
}

void TFormMain::ReadDataFile(const QString &path)
{
    // Taken before anything resets: the path may be FileName itself.
    const QString shownPath = Shown(path);
    const auto fail = [&](const QString &reason) {
        // Nothing half-loaded, and no later Save overwrites the bad file unasked.
        ResetForm();
        TMessageBox::Error(this, Caption, QStringLiteral("The file %1 cannot be opened: %2").arg(shownPath, reason));
    };
    const QFileInfo info(path);
    if (!info.exists())
        return; // a new file of that name
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        fail(info.isDir() ? QStringLiteral("it is a folder.") : file.errorString() + QLatin1Char('.'));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(file.errorString() + QLatin1Char('.'));
        return;
    }
    const TDataFileParse parse = ParseDataFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (!parse.Ok) {
        fail(QString::fromStdString(parse.Error));
        return;
    }
    const TDataFileItems &item = parse.Items;

    const auto show = [this](QLineEdit *edit) {
        const TField &field = *FieldOf(edit);
        ShowValue(field);
        SetState(field.Carrier, Black);
    };
    BasicRack.SetNormalModule(item[0]);
    show(EditNormalModule);
    BasicRack.SetNormalPressureAngle(DegreesToRadians(item[1]));
    show(EditNormalPressureAngle);
    BasicRack.SetHelixAngle(DegreesToRadians(item[2]));
    show(EditHelixAngle);

    Pinion.SetRootFilletRadius(item[3]);
    Wheel.SetRootFilletRadius(item[4]);
    show(EditRootFilletRadiusPinion);
    show(EditRootFilletRadiusWheel);
    Pinion.SetResidualFilletUndercut(item[5]);
    Wheel.SetResidualFilletUndercut(item[6]);
    show(EditResidualFilletUndercutPinion);
    show(EditResidualFilletUndercutWheel);
    Pinion.SetBasicRack(BasicRack);
    Wheel.SetBasicRack(BasicRack);

    Pinion.SetNumberOfTeeth(item[7]);
    show(EditNumberOfTeethPinion);
    Pinion.SetRackShiftCoefficient(item[8]);
    show(EditRackShiftCoefficientPinion);
    Pinion.SetFacewidth(item[9]);
    show(EditFacewidthPinion);

    // Each choice is decided by its first alternative alone.
    const auto choose = [this](TChoice &choice, double first, double second) {
        choice.Quantity[0].Set(first);
        choice.Quantity[1].Set(second);
        SelectAlternative(choice, choice.Quantity[0].Get() != UnsetValue ? 0 : 1);
    };
    choose(Choices[0], item[10], item[11]);
    choose(Choices[1], item[12], item[13]);

    Wheel.SetNumberOfTeeth(item[14]);
    show(EditNumberOfTeethWheel);
    if (item[14] < 0)
        CheckBoxInternalWheel->setChecked(true);
    Wheel.SetRackShiftCoefficient(item[15]);
    show(EditRackShiftCoefficientWheel);
    Wheel.SetFacewidth(item[16]);
    show(EditFacewidthWheel);
    choose(Choices[2], item[17], item[18]);
    choose(Choices[3], item[19], item[20]);

    GearPair.SetTransverseBaseBacklash(item[23]);
    choose(Choices[4], item[21], item[22]);

    Modified = false;
    UpdateStartButton();
}

void TFormMain::FormCreate()
{
    QFile file(QString::fromLatin1(PositionFileName));
    std::optional<TWindowPosition> position;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(4096);
        position = ParsePositionFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    QScreen *primary = QGuiApplication::primaryScreen();
    if (position) {
        // A position on no screen (a monitor since removed) would hide the window.
        const QRect frame(QPoint(position->Left, position->Top), size());
        bool onScreen = false;
        for (const QScreen *screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(frame);
        if (onScreen) {
            move(position->Left, position->Top);
            return;
        }
    }
    if (primary != nullptr)
        move(primary->availableGeometry().center() - rect().center());
}

void TFormMain::FormClose()
{
    const std::string text = FormatPositionFile({x(), y()});
    QSaveFile file(QString::fromLatin1(PositionFileName));
    if (file.open(QIODevice::WriteOnly))
        if (file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()))
            file.commit();
}
