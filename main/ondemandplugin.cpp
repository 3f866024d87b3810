// The plugin's side of main/ondemand.h: the Profile Shift window and the
// printing of the report. Everything else it calls is the program's.

#include "main/ondemand.h"

#include "main/formprofileshift.h"
#include "report/programstrings.h"
#include "report/report.h"

#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

const TFormProfileShift &ProfileShiftWindow(const QWidget *window)
{
    return *static_cast<const TFormProfileShift *>(window);
}

} // namespace

class TOnDemandPlugin : public QObject, public TOnDemand
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KelvoOnDemandInterface)
    Q_INTERFACES(TOnDemand)

public:
    QWidget *NewProfileShiftWindow(QWidget *owner, std::function<void(const TInputSet &)> useShifts) const override
    {
        return new TFormProfileShift(owner, std::move(useShifts));
    }

    void ShowProfileShiftResult(QWidget *window, const std::optional<TResultSet> &result, const TInputSet &input,
                                const std::optional<TLoadCase> &load) const override
    {
        static_cast<TFormProfileShift *>(window)->ShowResult(result, input, load);
    }

    const TShiftCurve &ProfileShiftCurve(const QWidget *window) const override
    {
        return ProfileShiftWindow(window).GetCurve();
    }

    std::optional<TShiftBalance> ProfileShiftBalance(const QWidget *window) const override
    {
        return ProfileShiftWindow(window).GetBalance();
    }

    TShiftFigure ProfileShiftFigure(const QWidget *window) const override
    {
        return ProfileShiftWindow(window).GetFigure();
    }

    std::string ProfileShiftCsv(const QWidget *window) const override { return ProfileShiftWindow(window).CurveCsv(); }

    QByteArray ReportPdf(const TReportData &report) const override { return ::ReportPdf(report); }

    bool HasPrinter() const override { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

    bool PrintReport(QWidget *parent, const std::function<TReportData()> &report, QString &printerName) const override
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
};

#include "ondemandplugin.moc"
