#pragma once

// The numbers of kelvo-batch's text records, as the window shows them.

#include <string>

// A number as the window shows it: "0.0##", at least one and at most three
// decimals, '.' whatever the locale, no minus before a value shown as zero.
void AppendDisplayNumber(std::string &out, double value, int maxDecimals = 3);

// AppendDisplayNumber's text with three decimals, made without to_chars:
// writes it at out (at most 24 characters) and returns its end, or returns
// nullptr where it cannot tell the correctly rounded text (an exact half at
// the fourth decimal, values of 2^53 and more, infinities and NaN).
char *WriteDisplayNumber3(char *out, double value);
