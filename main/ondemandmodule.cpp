// The on-demand module's side of main/ondemand.h.

#include "main/ondemand.h"

#include "main/formprofileshift.h"
#include "main/programstrings.h"
#include "report/report.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QWidget *NewProfileShiftWindow(QWidget *owner, std::function<void(double, double)> useShifts)
{
    return new TFormProfileShift(owner, std::move(useShifts));
}

void ShowProfileShiftResult(QWidget *window, const std::optional<TResultSet> &result, const TInputSet &input)
{
    static_cast<TFormProfileShift *>(window)->ShowResult(result, input);
}

bool HasPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool PrintReport(QWidget *parent, const std::function<TReportData()> &report, QString &printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(QStringLiteral("%1 report").arg(QString::fromUtf8(ApplicationTitle)));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialogMain"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    PaintReport(printer, report());
    printerName = printer.printerName();
    return printer.printerState() != QPrinter::Error;
}

constexpr TOnDemand Table{NewProfileShiftWindow, ShowProfileShiftResult, ReportPdf, HasPrinter, PrintReport};

} // namespace

const TOnDemand *KelvoOnDemand1() { return &Table; }
