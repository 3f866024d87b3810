#pragma once

// The report of one computed data file as a PDF document, for kelvo-batch
// (painted by its helper program kelvo-batch-report).
// Runs without a display.

#include "gear/calculation.h"
#include "gear/rating.h"

#include <optional>
#include <string>

// The PDF document of the file called name ("-": standard input), numbers
// with '.' whatever the locale; rated under load where one is given. Call it
// once per program run: it brings up and takes down Qt's application object.
std::string BatchReportPdf(const std::string &name, const TInputSet &input, const TResultSet &result,
                           const std::optional<TLoadCase> &load);
