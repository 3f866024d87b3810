#pragma once

// Numbers as a person reads them in this program, in the given locale: the
// same text in the window, the Details window and the report, so that a
// figure on paper can be found on the screen.

#include <QLocale>
#include <QString>

// Inputs and results: "0.0##", at least one and at most three decimals, no
// group separator, no minus before a value shown as zero.
QString ShownNumber(double value, const QLocale &locale);

// Intermediate values: four decimals, more for small values so that they keep
// four significant digits.
QString DetailNumber(double value, const QLocale &locale);

// A fixed number of decimals, no group separator: the marks of a drawing.
QString FixedNumber(double value, int decimals, const QLocale &locale);
