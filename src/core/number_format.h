// The one number-to-text rule of readouts, tables, graph labels and reports, and the
// reading back of a number at the start of a readout's text.
#pragma once

#include <QString>

namespace zvk {

// The number-to-text rule of every readout, table and report: "##0.###", or a
// mantissa with two decimals and "E+nn" when |v| > 1000 or |v| < 0.01 (so 0 gives
// 0.00E+00, and -0 too). The single-precision overload compares the float widened to double,
// so 0.01f (just below 0.01) gives 1.00E-02.
QString format_number(double v);
QString format_number(float v);

// Reads the number at the start of `text` as a readout would (VB Val): leading blanks
// skipped, then an optional sign, digits, a decimal point and an exponent; 0 when
// the text does not start with a number.
double leading_number(const QString& text);

}  // namespace zvk
