#pragma once

// The parts of the window that need Qt Charts, Qt Svg (and through Charts Qt
// OpenGL) or Qt PrintSupport: the Profile Shift window and the printing of
// the report. They live in a Qt plugin of their own, libkelvo-ondemand.so,
// which the main window loads the first time one of them is asked for, so
// that the program's start loads none of those libraries (about 9 M
// instructions and 4.5 ms before main). The plugin holds only that code: the
// model, the report, the file dialogs and the message boxes it uses are the
// program's own, which the program exports to it. This interface is all the
// program sees of the plugin.

#include "gear/calculation.h"
#include "gear/profileshift.h"

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <optional>
#include <string>

class QWidget;
struct TReportData;

class TOnDemand
{
public:
    virtual ~TOnDemand() = default;

    // The Profile Shift window (object name FormProfileShift), a window of
    // owner; useShifts puts a design's rack shifts and the values of its
    // entered alternatives (DesignAtShifts) into the main window as if typed.
    virtual QWidget *NewProfileShiftWindow(QWidget *owner,
                                           std::function<void(const TInputSet &)> useShifts) const = 0;
    // Shows in such a window the curve of the input set of a successful run,
    // empty without one; with a load case the safety factors SF too.
    virtual void ShowProfileShiftResult(QWidget *window, const std::optional<TResultSet> &result,
                                        const TInputSet &input, const std::optional<TLoadCase> &load) const = 0;
    // What such a window has computed and shows: its curve, its balance point,
    // the figure chosen and the curve as its CSV export writes it.
    virtual const TShiftCurve &ProfileShiftCurve(const QWidget *window) const = 0;
    virtual std::optional<TShiftBalance> ProfileShiftBalance(const QWidget *window) const = 0;
    virtual TShiftFigure ProfileShiftFigure(const QWidget *window) const = 0;
    virtual std::string ProfileShiftCsv(const QWidget *window) const = 0;

    // The report as a PDF document on A4 pages.
    virtual QByteArray ReportPdf(const TReportData &report) const = 0;
    // Whether any printer is set up.
    virtual bool HasPrinter() const = 0;
    // The print dialog, then the report (made once it is accepted) on the
    // printer chosen. False, with the printer's name, when printing failed;
    // true when it succeeded or the dialog was cancelled.
    virtual bool PrintReport(QWidget *parent, const std::function<TReportData()> &report,
                             QString &printerName) const = 0;
};

// The last part changes with the interface, so that a plugin of an older
// build is refused by name rather than called through a different table.
#define KelvoOnDemandInterface "org.kelvo-calculator.OnDemand/4"
Q_DECLARE_INTERFACE(TOnDemand, KelvoOnDemandInterface)

// The plugin, loaded on the first call and kept to the end of the process;
// nullptr, with the reason in problem, when it cannot be loaded.
const TOnDemand *OnDemand(QString &problem);

// Why the module file at path must not be mapped, as the end of a sentence
// without its full stop, or empty: it must be a regular file, a shared
// library of the program's own class and machine, and at least as long as
// every part its ELF headers place in it (the header tables, each loaded
// segment and each section that has bytes in the file).
std::string ModuleFileProblem(const std::string &path);

// The same, or nullptr after an error box that says what could not be done.
const TOnDemand *OnDemandOrError(QWidget *parent);
