// Reading the comma-separated text items of our text files (data files, the older
// parameter file, the settings file) and the strict number form their readers accept.
// Items are separated by commas or line ends; quotes are removed.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace zvk {

// Walks the items of a text in order. Blanks and tabs around an item are skipped; an
// item that starts with a double quote runs to the next double quote and keeps its
// commas (anything between the closing quote and the next separator is dropped); any
// other item ends at a comma or a line end (CRLF, LF or a lone CR). An empty line gives
// one empty item; the line end after the last line gives none.
class ItemReader {
 public:
  explicit ItemReader(QString text);

  // The next item, or nullopt at the end of the text.
  std::optional<QString> next_item();
  // True when no item is left.
  bool at_end() const;
  // The 1-based line of the last item returned (0 before the first).
  int line() const { return item_line_; }

 private:
  QString text_;
  qsizetype pos_ = 0;
  int line_ = 1;
  int item_line_ = 0;
  bool pending_empty_ = false;  // a comma ended the last item: one more item follows
};

// Reads a whole item as a number: an optional sign, digits with an optional decimal
// point (".5", "5.", "0.5"), an optional exponent ("1E-05", "2e3", "1D2"); blanks
// around it allowed. Nullopt for anything else: empty text, trailing letters, "nan",
// "inf", and values that overflow a double.
std::optional<double> parse_number(QStringView text);

// The same, also requiring the value to be finite as a 32-bit float.
std::optional<float> parse_float(QStringView text);

// A whole number read the same way and rounded to the nearest integer (halves to
// even); nullopt outside the 32-bit range.
std::optional<int> parse_int32(QStringView text);

}  // namespace zvk
