#pragma once

// The report of one successful calculation, for the printer or as a PDF file:
// title, data file, date and time, program version; the inputs with units and
// which alternative was entered; the eight factors; the computed
// alternatives; the warnings; the two tooth-root drawings; every intermediate
// value; under a load case, the tooth-root strength rating. A4, vector
// graphics, black on white. Needs a QGuiApplication.

#include "gear/calculation.h"
#include "gear/rating.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

class QPagedPaintDevice;

struct TReportData
{
    // The data file as the user knows it, with any remark on its state.
    QString FileName;
    QDateTime Time;
    // Which alternative of each pair was entered.
    TInputSet Input;
    // The results of a successful run of Input.
    TResultSet Result;
    // Numbers appear as in the window of this locale.
    QLocale Locale;
    // The load case Result is rated under; none: the report has no rating.
    std::optional<TLoadCase> LoadCase;
};

// Paints the report on the device's pages from the current one on; returns
// the number of pages.
int PaintReport(QPagedPaintDevice &device, const TReportData &report);

// The report as a PDF document on A4 pages.
QByteArray ReportPdf(const TReportData &report);
