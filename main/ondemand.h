#pragma once

// The parts of the window that need Qt Charts, Qt Svg (and through Charts Qt
// OpenGL) or Qt PrintSupport: the Profile Shift window and the report, as a
// PDF file and on a printer. They live in a module of their own,
// libkelvo-ondemand.so, which the main window loads the first time one of
// them is asked for, so that the program's start loads none of those
// libraries (about 9 M instructions and 4.5 ms before main). This table is
// all the program sees of the module.

#include "gear/calculation.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QWidget;
struct TReportData;

struct TOnDemand
{
    // The Profile Shift window (object name FormProfileShift), a window of
    // owner; useShifts puts x1 and x2 into the main window as if typed.
    QWidget *(*NewProfileShiftWindow)(QWidget *owner, std::function<void(double, double)> useShifts);
    // Shows in such a window the curve of the input set of a successful run; empty without one.
    void (*ShowProfileShiftResult)(QWidget *window, const std::optional<TResultSet> &result, const TInputSet &input);
    // The report as a PDF document on A4 pages.
    QByteArray (*ReportPdf)(const TReportData &report);
    // Whether any printer is set up.
    bool (*HasPrinter)();
    // The print dialog, then the report (made once it is accepted) on the
    // printer chosen. False, with the printer's name, when printing failed;
    // true when it succeeded or the dialog was cancelled.
    bool (*PrintReport)(QWidget *parent, const std::function<TReportData()> &report, QString &printerName);
};

// The module, loaded on the first call and kept to the end of the process;
// nullptr, with the reason in problem, when it cannot be loaded.
const TOnDemand *OnDemand(QString &problem);

// The same, or nullptr after an error box that says what could not be done.
const TOnDemand *OnDemandOrError(QWidget *parent);

// The module's one entry, found by name; the number changes with the table.
extern "C" Q_DECL_EXPORT const TOnDemand *KelvoOnDemand1();
inline constexpr const char *OnDemandEntry = "KelvoOnDemand1";
