// The main window's report commands: the last run's report as a PDF file or
// on a printer, both made by the on-demand module.

#include "main/formmain.h"
#include "main/exportdialog.h"
#include "main/messagebox.h"
#include "main/ondemand.h"
#include "report/programstrings.h"
#include "report/report.h"
#include "main/savefile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

TReportData TFormMain::ReportOfLastRun() const
{
    TReportData report;
    // The reader must see whether the figures are those of the file named.
    report.FileName = QDir::toNativeSeparators(FileName);
    if (FileName == DefaultFileName)
        report.FileName += QStringLiteral(" (not saved)");
    else if (Modified)
        report.FileName += QStringLiteral(" (changed since it was last saved)");
    report.Time = QDateTime::currentDateTime();
    report.Input = LastInput;
    report.Result = *LastResult;
    report.Locale = QLocale();
    report.LoadCase = GetLoadCase();
    return report;
}

void TFormMain::ExportPdfMainClick()
{
    if (!LastResult)
        return;
    const TOnDemand *module = OnDemandOrError(this);
    if (!module)
        return;
    GuardFileDialogHistory();
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ExportPdfDialogMain"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setNameFilters({QStringLiteral("PDF Documents (*.pdf)"), QStringLiteral("All Files (*)")});
    // Beside the data file, under its name.
    const QFileInfo data(FileName);
    const QString name = data.completeBaseName() + QStringLiteral(".pdf");
    dialog.selectFile(data.path() == QStringLiteral(".") ? name : data.dir().filePath(name));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    QString error;
    if (!SaveText(path, module->ReportPdf(ReportOfLastRun()).toStdString(), error))
        TMessageBox::Error(this, QString::fromUtf8(ApplicationTitle),
                           QStringLiteral("The report %1 could not be saved: %2.").arg(QDir::toNativeSeparators(path),
                                                                                       error));
}

void TFormMain::PrintMainClick()
{
    if (!LastResult)
        return;
    const TOnDemand *module = OnDemandOrError(this);
    if (!module)
        return;
    // A PDF file is made by Export PDF..., never by the print dialog's "Print
    // to File (PDF)": that writes the file in place (a full disk leaves an old
    // file truncated) and opens the name to test it first (a named pipe blocks
    // the window). Without a printer, printing offers that instead.
    if (!module->HasPrinter()) {
        if (TMessageBox::Show(this, QString::fromUtf8(ApplicationTitle),
                              QStringLiteral("No printer is set up. Save the report as a PDF file instead?"),
                              QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) == QMessageBox::Yes)
            ExportPdfMainClick();
        return;
    }
    QString printer;
    if (!module->PrintReport(this, [this] { return ReportOfLastRun(); }, printer))
        TMessageBox::Error(this, QString::fromUtf8(ApplicationTitle),
                           QStringLiteral("The report could not be printed on %1.").arg(printer));
}
