/*
 * Splits text into items and reads numbers in a strict form. ItemReader keeps a cursor, a running
 * line count and a flag for one empty item still owed after a trailing comma. Each next_item call
 * consumes one item plus the separator after it. parse_number copies only the accepted characters
 * into a plain ASCII buffer and hands it to strtod. parse_float and parse_int32 narrow its result.
 */
#include "core/text_items.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zvk {

namespace {

bool is_blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool is_line_end(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

}  // namespace

ItemReader::ItemReader(QString text) : text_(std::move(text)) {}

// An empty item still owed after a final comma keeps the reader from reporting the end, even
// though pos_ has reached the text's size.
bool ItemReader::at_end() const { return pos_ >= text_.size() && !pending_empty_; }

std::optional<QString> ItemReader::next_item() {
  const qsizetype n = text_.size();
  // At the end only an owed empty item can remain: for "a," the second call returns "" and the
  // third returns nullopt.
  if (pos_ >= n) {
    if (!pending_empty_) return std::nullopt;
    pending_empty_ = false;
    item_line_ = line_;
    return QString();
  }
  pending_empty_ = false;
  while (pos_ < n && is_blank(text_[pos_])) ++pos_;
  item_line_ = line_;
  QString item;
  if (pos_ < n && text_[pos_] == QLatin1Char('"')) {
    // Without a closing quote, the item runs to the end of the text.
    const qsizetype close = text_.indexOf(QLatin1Char('"'), pos_ + 1);
    const qsizetype end = close < 0 ? n : close;
    item = text_.mid(pos_ + 1, end - pos_ - 1);
    pos_ = close < 0 ? n : close + 1;
    // A quoted item may span line ends; keep the line count right.
    line_ += static_cast<int>(item.count(QLatin1Char('\n')));
    while (pos_ < n && text_[pos_] != QLatin1Char(',') && !is_line_end(text_[pos_])) ++pos_;
  } else {
    const qsizetype start = pos_;
    while (pos_ < n && text_[pos_] != QLatin1Char(',') && !is_line_end(text_[pos_])) ++pos_;
    // Trailing blanks are trimmed here, and leading ones were skipped before the quote test, so "
    // x  ," gives "x".
    qsizetype end = pos_;
    while (end > start && is_blank(text_[end - 1])) --end;
    item = text_.mid(start, end - start);
  }
  if (pos_ < n) {
    if (text_[pos_] == QLatin1Char(',')) {
      ++pos_;
      // "a," at the very end still holds an empty item after it (before a line end
      // the scan above finds that empty item by itself).
      if (pos_ >= n) pending_empty_ = true;
    } else {
      // CRLF counts as a single line end, so the line number advances once for it.
      if (text_[pos_] == QLatin1Char('\r') && pos_ + 1 < n && text_[pos_ + 1] == QLatin1Char('\n')) ++pos_;
      ++pos_;
      ++line_;
    }
  }
  return item;
}

std::optional<double> parse_number(QStringView text) {
  const QStringView t = text.trimmed();
  // Only an ASCII sign, digits, a point and an exponent letter are ever copied, so strtod sees
  // nothing else from the item.
  std::string num;
  num.reserve(static_cast<std::size_t>(t.size()));
  qsizetype i = 0;
  const qsizetype n = t.size();
  if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) num += static_cast<char>(t[i++].unicode());
  bool digits = false;
  while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
    num += static_cast<char>(t[i++].unicode());
    digits = true;
  }
  if (i < n && t[i] == QLatin1Char('.')) {
    num += '.';
    ++i;
    while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
      num += static_cast<char>(t[i++].unicode());
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < n) {
    const char16_t e = t[i].unicode();
    // D and d are accepted as exponent letters and rewritten to e for strtod: "1D2" becomes "1e2",
    // which is 100.
    if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return std::nullopt;
    num += 'e';
    ++i;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) num += static_cast<char>(t[i++].unicode());
    bool exp_digits = false;
    while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
      num += static_cast<char>(t[i++].unicode());
      exp_digits = true;
    }
    // An exponent letter with no digits, or any character after the exponent, rejects the whole
    // item: "1e" and "2e3x" both give nullopt.
    if (!exp_digits || i < n) return std::nullopt;
  }
  const double v = std::strtod(num.c_str(), nullptr);
  // strtod gives infinity on overflow, so "1e999" is refused here.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<float> parse_float(QStringView text) {
  const auto v = parse_number(text);
  // Values beyond float's largest finite value would become infinite when narrowed, so "1e39" is
  // refused.
  if (!v || std::fabs(*v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(*v);
}

std::optional<int> parse_int32(QStringView text) {
  const auto v = parse_number(text);
  if (!v) return std::nullopt;
  // nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 gives
  // 2 and 3.5 gives 4.
  const double r = std::nearbyint(*v);
  if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(r);
}

}  // namespace zvk
