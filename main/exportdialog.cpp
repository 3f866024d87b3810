#include "main/exportdialog.h"

#include "main/messagebox.h"

#include <QDir>
#include <QFileDialog>

void ExportThroughDialog(QWidget *parent, const QString &dialogName, const QString &suffix, const QString &filter,
                         const QString &proposedName, const std::function<bool(const QString &, QString &)> &save)
{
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
        TMessageBox::Error(parent, QStringLiteral("Kelvo Calculator"),
                           QStringLiteral("The file %1 could not be saved: %2.").arg(QDir::toNativeSeparators(path), error));
}
