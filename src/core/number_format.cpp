/*
 * Turns numbers into readout text and reads a number back from the start of text. format_number
 * chooses between fixed notation with at most three decimals and trailing zeros dropped, or the
 * scientific form built by scientific(). leading_number scans a sign, digits, a point and an
 * exponent by hand and passes only the matched characters to strtod.
 */
#include "core/number_format.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace zvk {

static QString scientific(double v) {
  // The comparison is true for -0 as well, and the assignment stores +0, so printf writes no minus
  // sign.
  if (v == 0) v = 0;  // -0 shows as 0
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2E", v);
  return QString::fromLatin1(buf);
}

QString format_number(double v) {
  const double m = std::fabs(v);
  // NaN fails both comparisons, so isfinite sends it and infinities to scientific; 1000 stays
  // fixed, 1000.5 and 0.005 do not ("5.00E-03").
  if (m > 1000.0 || m < 0.01 || !std::isfinite(v)) return scientific(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  QString s = QString::fromLatin1(buf);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  // For example 2.5 prints "2.500", becomes "2.5"; 3.0 becomes "3." and then "3".
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString format_number(float v) { return format_number(static_cast<double>(v)); }

double leading_number(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  const char* p = bytes.constData();
  std::size_t i = 0;
  const std::size_t n = static_cast<std::size_t>(bytes.size());
  std::string num;
  if (i < n && (p[i] == '+' || p[i] == '-')) num += p[i++];
  bool digits = false;
  while (i < n && std::isdigit(static_cast<unsigned char>(p[i]))) { num += p[i++]; digits = true; }
  if (i < n && p[i] == '.') {
    num += p[i++];
    while (i < n && std::isdigit(static_cast<unsigned char>(p[i]))) { num += p[i++]; digits = true; }
  }
  // A lone sign or point, as in "-" or ".", reads as 0.
  if (!digits) return 0;
  // A D exponent is accepted and written as 'e' for strtod: "1.5D3xyz" gives "1.5e3", 1500.
  if (i < n && (p[i] == 'E' || p[i] == 'e' || p[i] == 'D' || p[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < n && (p[j] == '+' || p[j] == '-')) exp += p[j++];
    bool exp_digits = false;
    while (j < n && std::isdigit(static_cast<unsigned char>(p[j]))) { exp += p[j++]; exp_digits = true; }
    // An exponent without digits, as in "2E+", is dropped, so "2E+" reads as 2.
    if (exp_digits) num += exp;
  }
  return std::strtod(num.c_str(), nullptr);
}

}  // namespace zvk
