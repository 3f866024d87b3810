#pragma once

// kelvo-batch's report is painted by Qt, which takes far longer to load than a
// whole text run takes: it lives in a helper program of its own,
// kelvo-batch-report, started only for --report.
//
// The helper is called as
//   kelvo-batch-report NAME [--cutter Z0 X0] [--load-text TEXT] < DATA > PDF
// with the data file's text on standard input and the name it is shown under
// (as given on kelvo-batch's command line, "-" for standard input), and the
// load case to rate under as the text of a load case file; it
// computes the file as kelvo-batch does and writes the PDF document to
// standard output, or says on standard error why it cannot and exits with 1.
// What it writes counts only when it exits with 0 and it is a whole PDF
// document. It is stopped, with whatever it started, after 60 seconds, or
// after KELVO_REPORT_TIMEOUT seconds when that is set to a positive number.

#include "batch/batchformat.h"

#include <string>

// The PDF report of the data file called name, whose text kelvo-batch has
// read, made by the helper program, rated under options.Load where set.
// Returns why it could not be made, as the end of a sentence without its full
// stop, or empty.
std::string MakeReport(const std::string &name, const std::string &text, const TBatchOptions &options,
                       std::string &pdf);
