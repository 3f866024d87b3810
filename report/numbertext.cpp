/*
 * Formats numbers for people to read. Each function first makes a copy of the caller's locale with
 * group separators turned off (Plain), then asks QLocale for fixed-point text. ShownNumber also
 * trims trailing zeros and drops the minus from a value that rounds to zero.
 */
#include "report/numbertext.h"

#include <algorithm>
#include <cmath>

namespace {

QLocale Plain(const QLocale &locale)
{
    // Works on a copy, so the caller's locale keeps its own number options.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain;
}

} // namespace

QString ShownNumber(double value, const QLocale &locale)
{
    const QLocale plain = Plain(locale);
    QString text = plain.toString(value, 'f', 3);
    const QString point = plain.decimalPoint();
    const int decimal = text.indexOf(point);
    // Trailing zeros go, but the loop stops one digit after the point: "2.500" becomes "2.5" and
    // "3.000" becomes "3.0".
    if (decimal >= 0) {
        int end = text.size();
        while (end > decimal + point.size() + 1 && text.at(end - 1) == plain.zeroDigit().at(0))
            --end;
        text.truncate(end);
    }
    // A value such as -0.0001 prints as "-0.000" and trims to "-0.0"; its magnitude equals the
    // locale's "0.0", so the minus is dropped.
    if (text.startsWith(plain.negativeSign())) {
        const QString magnitude = text.mid(plain.negativeSign().size());
        if (magnitude == plain.toString(0.0, 'f', 1))
            text = magnitude;
    }
    return text;
}

QString DetailNumber(double value, const QLocale &locale)
{
    const QLocale plain = Plain(locale);
    if (!std::isfinite(value))
        return plain.toString(value);
    int decimals = 4;
    // A small value gets enough decimals for four significant digits, at most 12: 0.00123 has
    // floor(log10) = -3, so 3 - (-3) = 6 decimals, giving "0.001230".
    if (value != 0 && std::fabs(value) < 1)
        decimals = std::min(12, 3 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
    return plain.toString(value, 'f', decimals);
}

QString FixedNumber(double value, int decimals, const QLocale &locale)
{
    return Plain(locale).toString(value, 'f', decimals);
}
