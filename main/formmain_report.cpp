// The main window's report commands: the last run's report as a PDF file or
// on a printer.

#include "main/formmain.h"
#include "main/messagebox.h"
#include "main/programstrings.h"
#include "main/report.h"
#include "main/savefile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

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
    return report;
}

void TFormMain::ExportPdfMainClick()
{
    if (!LastResult)
        return;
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
    if (!SaveText(path, ReportPdf(ReportOfLastRun()).toStdString(), error))
        TMessageBox::Error(this, QString::fromUtf8(ApplicationTitle),
                           QStringLiteral("The report %1 could not be saved: %2.").arg(QDir::toNativeSeparators(path),
                                                                                       error));
}

void TFormMain::PrintMainClick()
{
    if (!LastResult)
        return;
    // A PDF file is made by Export PDF..., never by the print dialog's "Print
    // to File (PDF)": that writes the file in place (a full disk leaves an old
    // file truncated) and opens the name to test it first (a named pipe blocks
    // the window). Without a printer, printing offers that instead.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        if (TMessageBox::Show(this, QString::fromUtf8(ApplicationTitle),
                              QStringLiteral("No printer is set up. Save the report as a PDF file instead?"),
                              QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) == QMessageBox::Yes)
            ExportPdfMainClick();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QStringLiteral("%1 report").arg(QString::fromUtf8(ApplicationTitle)));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialogMain"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PaintReport(printer, ReportOfLastRun());
    if (printer.printerState() == QPrinter::Error)
        TMessageBox::Error(this, QString::fromUtf8(ApplicationTitle),
                           QStringLiteral("The report could not be printed on %1.").arg(printer.printerName()));
}
