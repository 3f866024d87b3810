#include "main/exportdialog.h"

#include "main/messagebox.h"
#include "formats/userfile.h"
#include "report/programstrings.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

namespace {
// A few folders and the dialog's layout; anything near this is no history of Qt's.
constexpr unsigned long long HistoryFileSizeLimit = 1024 * 1024;
}

void GuardFileDialogHistory()
{
    // The folder Qt itself takes (QSettings' user path), set again each time,
    // so that the file checked is always the one the dialog opens.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString history = folder + QStringLiteral("/QtProject.conf");
    const bool usable = SettingsFileUsable(QFile::encodeName(history).toStdString(), HistoryFileSizeLimit);
    // Below a device no folder can be made or opened: nothing is read there,
    // and writing fails at once.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, usable ? folder : QStringLiteral("/dev/null"));
}

void ExportThroughDialog(QWidget *parent, const QString &dialogName, const QString &suffix, const QString &filter,
                         const QString &proposedName, const std::function<bool(const QString &, QString &)> &save)
{
    GuardFileDialogHistory();
    QFileDialog dialog(parent);
    dialog.setObjectName(dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilters({filter, QStringLiteral("All Files (*)")});
    dialog.selectFile(proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    if (!save(path, error))
        TMessageBox::Error(parent, QString::fromUtf8(ApplicationTitle),
                           QStringLiteral("The file %1 could not be saved: %2.").arg(QDir::toNativeSeparators(path), error));
}
