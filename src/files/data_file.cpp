/*
 * Converts between a run's record (parameters, scale, origin and marked points) and the
 * comma-separated data file, and moves that record in and out of the shared experiment state.
 * Writing builds a record with data_record_from_state, turns it into text with format_data_file
 * and saves it through write_file_atomic. Reading loads the bytes with read_input_file and hands
 * them to parse_data_file. That function picks parse_current or parse_older by the file's first
 * item, and both pull their items through the Items reader. apply_record then copies an accepted
 * result into the state. Each parser fills a copy of the record seeded from the base parameters
 * and commits it only once the parameters pass their range checks, so a refused file leaves the
 * state as it was.
 */
#include "files/data_file.h"

#include "core/control_panels.h"
#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/text_items.h"
#include "core/value_ranges.h"
#include "marking/marking.h"
#include "marking/scale_origin.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/prompt.h"
#include "video/frame_timing.h"
#include "video/navigation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace zvk {

namespace {

// Shortest text with at most `max_digits` significant digits that reads back to `v`
// in the type T, in C's %g digits ("5e-01" style exponents are rewritten below).
template <typename T>
std::string shortest_digits(T v, int max_digits) {
  // Tries one significant digit, then two, and so on, keeping the first text that converts back to
  // exactly `v` in T. For 0.5f the first try, "5e-01", already reads back, so it is returned.
  char buf[64];
  for (int p = 1; p <= max_digits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    if (static_cast<T>(std::strtod(buf, nullptr)) == v) return buf;
  }
  // No precision up to `max_digits` read back exactly, so `max_digits` rounded digits are used.
  // Such a value then differs from `v` only in its last digit.
  std::snprintf(buf, sizeof buf, "%.*e", max_digits - 1, static_cast<double>(v));
  return buf;
}

// Turns "d.ddde[+-]xx" into the file's form: plain decimals without a leading zero
// for exponents -4..6, otherwise "d.ddE+xx" with at least two exponent digits.
template <typename T>
QString format_number_text(T v, int max_digits) {
  // `v == 0` also catches -0, and returning early keeps infinity and NaN text away from the digit
  // handling below.
  if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
  const std::string sci = shortest_digits(v, max_digits);
  const bool negative = sci[0] == '-';
  const std::size_t epos = sci.find('e');
  // Splits the sign, the mantissa and the exponent. For example, "-3.33e-02" gives negative,
  // mantissa "3.33" and exponent -2.
  std::string mantissa = sci.substr(negative ? 1 : 0, epos - (negative ? 1 : 0));
  const int exponent = std::atoi(sci.c_str() + epos + 1);
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  // Decided on the digits written, so 0.0001f (just below 1E-04 as a float) stays
  // ".0001".
  if (exponent < -4 || exponent >= 7) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    // Pads the exponent to two digits with an explicit sign. For example, 1e-5 becomes "1E-05" and
    // 12345678 at 7 digits becomes "1.234568E+07".
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (exponent < 0) {
    // For exponents -4 to -1, -exponent-1 zeros go between the point and the digits. For example,
    // "3.33e-02" has exponent -2, which gives one zero and ".0333".
    out += "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    // For exponents 0 to 6 the first exponent+1 digits form the whole part. 400 ("4e+02") pads "4"
    // to "400", and 12.5 ("1.25e+01") splits into "12.5".
    const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      out += digits + std::string(int_len - digits.size(), '0');
    } else {
      out += digits.substr(0, int_len) + "." + digits.substr(int_len);
    }
  }
  return QString::fromLatin1(out.c_str());
}

// Double quotes inside the text become single quotes, so that no character inside the item can end
// the quoted item early.
QString quoted(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('"'), QLatin1Char('\''));
  return QLatin1Char('"') + t + QLatin1Char('"');
}

// Gives a header line of the form "label",value.
QString label_line(const char* label, const QString& value) {
  return quoted(QString::fromLatin1(label)) + QLatin1Char(',') + value;
}

// Reads the file line by line as records of items: a record's items all on one line,
// each record on a line of its own. Failure kinds: the end of the file, a damaged
// number, a line that is not the record it should be (`problem` says which).
class Items {
 public:
  // The whole byte array is decoded once, and ItemReader then hands out items and the line each
  // one came from.
  explicit Items(const QByteArray& bytes) : reader_(decode_text(bytes)) {}
  // The first failure sticks, and every reading method returns false once `fail` is set. The
  // parsers can therefore chain calls with || and check the kind of failure once at the end.
  enum class Fail { None, End, Damaged, Layout };
  Fail fail = Fail::None;
  QString problem;  // the line and what is wrong with it

  enum class Place { NewLine, SameLine, AnyLine };
  // One item: the first of a record on a line of its own (NewLine), the next of the
  // record begun (SameLine) or the first of a record wherever it starts (AnyLine).
  // `count` is the record's size, for the message of a short line.
  bool item(QString& out, Place place, int count) {
    // A failure from an earlier item stops all further reading.
    if (fail != Fail::None) return false;
    auto next = reader_.next_item();
    if (!next) {
      fail = Fail::End;
      return false;
    }
    const int line = reader_.line();
    // A new record must start on a later line than the record before it. If it starts on the same
    // line, the rest of that line is counted for the message. For example, a point line with six
    // numbers gives "line N has 6 items, not 5". `record_line_ > 0` skips the check when no record
    // has been read yet.
    if (place == Place::NewLine && line == record_line_ && record_line_ > 0) {
      // The record before ran on past its items.
      int items = record_items_ + 1;
      while (auto more = reader_.next_item()) {
        if (reader_.line() != line) break;
        ++items;
      }
      return layout(QStringLiteral("line %1 has %2 items, not %3").arg(line).arg(items).arg(record_items_));
    }
    if (place == Place::SameLine && line != record_line_)
      return layout(QStringLiteral("line %1 has %2 item%3, not %4")
                        .arg(record_line_)
                        .arg(record_items_)
                        .arg(record_items_ == 1 ? "" : "s")
                        .arg(count));
    // NewLine and AnyLine begin a new record here, so the item count restarts from this item's
    // line.
    if (place != Place::SameLine) {
      record_line_ = line;
      record_items_ = 0;
    }
    ++record_items_;
    out = *next;
    return true;
  }
  // A whole record of `count` items on a line after the last record's; with `fresh`
  // false the first may follow on the same line (the older layout's items).
  bool record(QString* out, int count, bool fresh = true) {
    for (int i = 0; i < count; ++i)
      if (!item(out[i], i > 0 ? Place::SameLine : fresh ? Place::NewLine : Place::AnyLine, count)) return false;
    return true;
  }
  // A label and its number on one line; the label must be `label` (any case).
  template <typename T>
  bool pair(const char* label, T& out) {
    QString items[2];
    // The header line expected next is the one after the last record. This number is used when a
    // failure names the missing label.
    const int line = record_line_ + 1;
    if (!record(items, 2)) {
      // A line that was read but has the wrong label is reported as the missing header rather than
      // as a wrong item count. An empty first item means the failure came before any item of the
      // line was read.
      if (fail == Fail::Layout && !items[0].isEmpty() && items[0].compare(QLatin1String(label), Qt::CaseInsensitive) != 0)
        return missing(line, label);
      return false;
    }
    // Labels match without regard to case. The value is then converted by `number` into T.
    if (items[0].compare(QLatin1String(label), Qt::CaseInsensitive) != 0) return missing(line, label);
    return number(items[1], out);
  }
  // The line of the last item read.
  int line() const { return reader_.line(); }

  // Items in order, wherever their lines (the older layout's header).
  bool text(QString& out) {
    if (fail != Fail::None) return false;
    auto next = reader_.next_item();
    if (!next) {
      fail = Fail::End;
      return false;
    }
    // Setting the record to this item's line lets later messages, and a following NewLine check,
    // refer to the right line.
    record_line_ = reader_.line();
    record_items_ = 1;
    out = *next;
    return true;
  }
  bool skip(int count = 1) {
    QString ignored;
    for (int i = 0; i < count; ++i)
      if (!text(ignored)) return false;
    return true;
  }
  template <typename T>
  bool number(const QString& item, T& out) {
    bool ok = false;
    // The parser is chosen by T at compile time: float, double, or otherwise a 32-bit integer.
    if constexpr (std::is_same_v<T, float>) {
      if (const auto v = parse_float(item)) out = *v, ok = true;
    } else if constexpr (std::is_same_v<T, double>) {
      if (const auto v = parse_number(item)) out = *v, ok = true;
    } else {
      if (const auto v = parse_int32(item)) out = *v, ok = true;
    }
    if (ok) return true;
    fail = Fail::Damaged;
    // The item is cut to 40 characters in the message, which names the line of the record being
    // read.
    problem = QStringLiteral("line %1: \"%2\" is not a number").arg(record_line_).arg(item.left(40));
    return false;
  }
  template <typename T>
  bool next_number(T& out) {
    QString item;
    return text(item) && number(item, out);
  }
  bool f32(float& out) { return next_number(out); }
  bool f64(double& out) { return next_number(out); }
  bool i32(std::int32_t& out) { return next_number(out); }
  template <typename T>
  bool labelled(T& out) {
    return skip() && next_number(out);
  }

  // Returns false so that callers can write `return layout(...)`.
  bool layout(const QString& why) {
    fail = Fail::Layout;
    problem = why;
    return false;
  }

 private:
  bool missing(int line, const char* label) {
    return layout(QStringLiteral("line %1 (\"%2\" and its value) is missing").arg(line).arg(QLatin1String(label)));
  }

  ItemReader reader_;
  // 0 while no record has been read yet.
  int record_line_ = 0;   // the line of the record being read
  int record_items_ = 0;  // its items read so far
};

// A file that ends early is Truncated and a layout fault is Refused. A damaged number, or no
// failure at all, counts as Damaged.
DataReadStatus status_of(const Items& items) {
  switch (items.fail) {
    case Items::Fail::End: return DataReadStatus::Truncated;
    case Items::Fail::Layout: return DataReadStatus::Refused;
    default: return DataReadStatus::Damaged;
  }
}

bool range_refused(const DataFileRecord& r, const DataParseLimits& limits) {
  if (r.params.min_frame < 0 || r.params.max_frame > limits.last_frame) return true;
  // The negated comparison also refuses a NaN frame step. The point count is then bounded below,
  // before any array is reserved or filled.
  if (!(r.params.frame_step >= 1) || r.params.max_frame < r.params.min_frame) return true;
  // For example, minimum frame 0, maximum frame 100 and step 3 give floor(33.3) = 33. That count
  // is compared with `max_points`.
  const double count = std::floor((static_cast<double>(r.params.max_frame) - r.params.min_frame) / r.params.frame_step);
  return count > limits.max_points;
}

int point_count_of(const DataFileRecord& r) {
  // Both parsers call range_refused first, so here the step is at least 1 and the range is not
  // reversed.
  return static_cast<int>(std::floor((static_cast<double>(r.params.max_frame) - r.params.min_frame) / r.params.frame_step));
}

// Points 0..point_count, five numbers a line. With `fresh` false the first point may
// share the line of the items before it.
bool read_points(Items& items, DataFileRecord& r, bool fresh) {
  // The file holds point_count + 1 points. For the example range above, that is 34 point lines.
  const int count = point_count_of(r) + 1;
  r.points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    QString f[5];
    DataPoint p;
    // Only the first point may share the line of the items before it. Every later point starts a
    // line of its own.
    if (!items.record(f, 5, fresh || i > 0) || !items.number(f[0], p.t) || !items.number(f[1], p.x1) ||
        !items.number(f[2], p.y1) || !items.number(f[3], p.x2) || !items.number(f[4], p.y2))
      return false;
    r.points.push_back(p);
  }
  return true;
}

// The rate the times give (as the reader sets fps) must be one the program takes.
bool times_refused(Items& items, const DataFileRecord& r, int first_point_line) {
  // Fewer than two points, or times that do not increase, give no rate, so there is nothing to
  // check.
  if (r.points.size() < 2 || !(r.points[1].t - r.points[0].t > 0)) return false;
  // For example, a frame step of 1 with t0 = 0 and t1 = .0333 gives 30.03 frames per second.
  const double fps = r.params.frame_step / (static_cast<double>(r.points[1].t) - r.points[0].t);
  // Times are floats: a rate at either end of the range reads back a little off it.
  if (std::isfinite(fps) && fps > fps_range.least * (1 - 1e-6) && fps < fps_range.most * (1 + 1e-6)) return false;
  items.layout(QStringLiteral("lines %1 and %2: the times of points 0 and 1 give %3 frames per second, not %4")
                   .arg(first_point_line)
                   .arg(first_point_line + 1)
                   .arg(fps, 0, 'g', 7)
                   .arg(range_text(fps_range)));
  return true;
}

// A mass, inertia or scale outside its range: the file is refused, as the window
// refuses such an entry.
template <typename T>
bool value_refused(Items& items, int line, const char* name, const ValueRange& range, T value) {
  if (range.contains(static_cast<double>(value))) return false;
  items.layout(QStringLiteral("line %1: %2 is %3, not %4 %5")
                   .arg(line)
                   .arg(QLatin1String(name))
                   .arg(static_cast<double>(value), 0, 'g', 7)
                   .arg(range_text(range), QLatin1String(range.unit)));
  return true;
}

void parse_current(Items& items, const DataParseLimits& limits, DataParseResult& out) {
  DataFileRecord& r = out.record;
  // Parses into a copy so that `r`, and with it the result, keeps the base parameters until every
  // parameter has passed its checks.
  DataFileRecord read = r;
  if (!items.record(&read.file_path, 1) || !items.record(&read.caption, 1)) return;
  // The masses and inertias sit on consecutive lines from here on, so messages can name each
  // value's line from this one.
  const int mass_line = items.line() + 1;
  if (!items.pair("Mass 1", read.params.mass1) || !items.pair("Mass 2", read.params.mass2) ||
      !items.pair("Inertia 1", read.params.inertia1) || !items.pair("Inertia 2", read.params.inertia2) ||
      !items.pair("Frame Step", read.params.frame_step) || !items.pair("Minimum Frame", read.params.min_frame) ||
      !items.pair("Maximum Frame", read.params.max_frame))
    return;
  // A range that does not fit is refused with an empty `problem`.
  if (range_refused(read, limits)) {
    out.status = DataReadStatus::Refused;
    return;
  }
  if (value_refused(items, mass_line, "mass 1", mass1_range, read.params.mass1) ||
      value_refused(items, mass_line + 1, "mass 2", mass2_range, read.params.mass2) ||
      value_refused(items, mass_line + 2, "inertia 1", inertia_range, read.params.inertia1) ||
      value_refused(items, mass_line + 3, "inertia 2", inertia_range, read.params.inertia2))
    return;
  // Parameters accepted: from here on a truncated file still delivers them.
  r = read;
  out.parameters_read = true;
  float scale = 0;
  if (!items.pair("Scale", scale)) return;
  if (value_refused(items, items.line(), "the scale", scale_range, scale)) return;
  // The file stores a single scale, which is used for both axes.
  r.params.video_scale_x = r.params.video_scale_y = scale;
  out.scale_read = true;
  float x = 0, y = 0;
  // The labels must match those format_data_file writes, including the underscore in "y_origin".
  if (!items.pair("x origin", x) || !items.pair("y_origin", y)) return;
  r.params.x_origin = x;
  r.params.y_origin = y;
  out.origin_read = true;
  // Five separator lines of two items and the line of the five column headings.
  QString ignored[5];
  for (int i = 0; i < 5; ++i)
    if (!items.record(ignored, 2)) return;
  if (!items.record(ignored, 5)) return;
  // Recorded before the points are read, for the message of times_refused.
  const int first_point_line = items.line() + 1;
  if (!read_points(items, r, true)) return;
  if (times_refused(items, r, first_point_line)) return;
  // The turned axes follow the points (a reader that stops after them never sees them);
  // other lines after the points are not read, but the last point's line must end.
  r.params.axes_angle = 0;
  QString label;
  // Reading with NewLine also refuses a sixth item on the last point's line. An unknown label, a
  // missing value or the end of the file leaves the angle at 0.
  if (items.item(label, Items::Place::NewLine, 5)) {
    float angle = 0;
    QString value;
    if (label == QLatin1String(data_axes_angle_label) && items.item(value, Items::Place::SameLine, 2) &&
        items.number(value, angle) &&
        std::isfinite(angle))
      r.params.axes_angle = angle;
  }
  // Only a layout fault here refuses the file. Reaching the end of the file after the points is
  // the normal case.
  if (items.fail == Items::Fail::Layout) return;
  out.status = DataReadStatus::Ok;
}

void parse_older(Items& items, const DataParseLimits& limits, DataParseResult& out) {
  DataFileRecord& r = out.record;
  DataFileRecord read = r;
  // The older layout runs caption, value pairs for mass 1, the second value, frame step, minimum
  // and maximum frame. The scale comes next after its own label, and five more items are skipped
  // before the points.
  read.older_layout = true;
  QString captions[5];
  float second_value = 0;
  float scale = 0;
  if (!items.text(captions[0]) || !items.f32(read.params.mass1) || !items.text(captions[1]) || !items.f32(second_value) ||
      !items.text(captions[2]) || !items.f64(read.params.frame_step) || !items.text(captions[3]) ||
      !items.i32(read.params.min_frame) || !items.text(captions[4]) || !items.i32(read.params.max_frame) ||
      !items.labelled(scale) || !items.skip(5))
    return;
  read.params.video_scale_x = read.params.video_scale_y = scale;
  if (range_refused(read, limits)) {
    out.status = DataReadStatus::Refused;
    return;
  }
  // The second caption decides what the second value means: with this caption it is inertia 1 and
  // mass 2 becomes 0, otherwise it is mass 2.
  if (captions[1] == QLatin1String("I (kgm^2)")) {
    read.params.inertia1 = second_value;
    read.params.mass2 = 0;
    out.inertia1_read = true;
  } else {
    read.params.mass2 = second_value;
  }
  // Any text from parameter_range_problem refuses the file and becomes its `problem`.
  if (const QString problem = parameter_range_problem(read.params, false); !problem.isEmpty()) {
    items.layout(problem);
    return;
  }
  // The captions are kept so that apply_record can put them back on the readout buttons.
  for (const QString& c : captions) read.button_captions << c;
  r = read;
  out.parameters_read = true;
  out.scale_read = true;
  const int first_point_line = items.line() + 1;
  // Non-fresh reading lets the first point follow the skipped items on the same line.
  if (!read_points(items, r, false)) return;
  if (times_refused(items, r, first_point_line)) return;
  float x = 0, y = 0;
  // Two items are skipped before the origin's x and y.
  if (!items.skip(2) || !items.f32(x) || !items.f32(y)) return;
  r.params.x_origin = x;
  r.params.y_origin = y;
  out.origin_read = true;
  // The inertias follow as label, value pairs. Each one sets its flag as soon as it is read, so a
  // cut file still reports how far it got.
  if (!items.labelled(r.params.inertia1)) return;
  out.inertia1_read = true;
  if (!items.labelled(r.params.inertia2)) return;
  out.inertia2_read = true;
  // The check is repeated because the inertias read after the points were not yet in place at the
  // first check.
  if (const QString problem = parameter_range_problem(r.params, false); !problem.isEmpty()) {
    items.layout(problem);
    return;
  }
  out.status = DataReadStatus::Ok;
}

void apply_record(const DataParseResult& result) {
  const DataFileRecord& r = result.record;
  // The record's parameters began as the state's: what was not read is unchanged.
  state.params = r.params;
  // The point count depends on the frame range and step just set.
  if (result.parameters_read) recount_points();
  // The arrays must hold max_points plus four entries. They are resized when the time array or the
  // x1 array falls short of that.
  const std::size_t needed = static_cast<std::size_t>(std::max(state.settings.max_points, 0)) + 4;
  if (state.t_values.size() < needed || state.x1_values.size() < needed) resize_data_arrays();
  // Copies no more points than the shortest array can hold.
  const std::size_t n = std::min({r.points.size(), state.t_values.size(), state.x1_values.size(),
                                  state.y1_values.size(), state.x2_values.size(), state.y2_values.size()});
  for (std::size_t i = 0; i < n; ++i) {
    set_point_time(i, r.points[i].t);
    load_point_marks(i, r.points[i].x1, r.points[i].y1, r.points[i].x2, r.points[i].y2);
  }
  // Without accepted parameters only the points are applied. The readouts and captions stay as
  // they were.
  if (!result.parameters_read) return;
  show_parameter_readouts();
  if (r.older_layout && r.button_captions.size() == 5) {
    const ReadoutPanel& p = readout_panel();
    QPushButton* const buttons[5] = {p.mass1_button, p.mass2_button, p.step_by_button, p.min_frame_button,
                                     p.max_frame_button};
    for (int i = 0; i < 5; ++i) set_text(buttons[i], r.button_captions[i]);
    // When the second button showed the inertia caption, the mass-2 button gets its own caption
    // back.
    if (result.inertia1_read && r.button_captions[1] == QLatin1String("I (kgm^2)"))
      set_text(readout_panel().mass2_button, QStringLiteral("Mass 2 (kg)"));
  }
}

// Gives both scales 400 and the origin 0, 0 for a missing, unreadable or damaged file.
void failed_read_defaults() {
  set_video_scale(400);
  set_origin_values(0, 0);
}

}  // namespace

// 7 significant digits for a float and 17 for a double, which are enough to read each one back
// exactly.
QString format_data_number(float v) { return format_number_text(v, 7); }
QString format_data_number(double v) { return format_number_text(v, 17); }

QByteArray format_data_file(const DataFileRecord& r) {
  QStringList lines;
  lines << quoted(QString::fromLatin1(data_format_line)) << quoted(r.file_path) << quoted(r.caption)
        << label_line("Mass 1", format_data_number(r.params.mass1)) << label_line("Mass 2", format_data_number(r.params.mass2))
        << label_line("Inertia 1", format_data_number(r.params.inertia1))
        << label_line("Inertia 2", format_data_number(r.params.inertia2))
        << label_line("Frame Step", format_data_number(r.params.frame_step))
        << label_line("Minimum Frame", QString::number(r.params.min_frame))
        << label_line("Maximum Frame", QString::number(r.params.max_frame))
        << label_line("Scale", format_data_number(r.params.video_scale_x)) << label_line("x origin", format_data_number(r.params.x_origin))
        << label_line("y_origin", format_data_number(r.params.y_origin));
  // Five two-item separator lines and a five-item heading line, matching the records that
  // parse_current skips.
  for (int i = 0; i < 5; ++i) lines << QStringLiteral("\"-----\",\"-----\"");
  lines << QStringLiteral("\"t(s)\",\"x1(m)\",\"y1(m)\",\"x2(m)\",\"y2(m)\"");
  for (const DataPoint& p : r.points) {
    lines << format_data_number(p.t) + QLatin1Char(',') + format_data_number(p.x1) + QLatin1Char(',') +
                 format_data_number(p.y1) + QLatin1Char(',') + format_data_number(p.x2) + QLatin1Char(',') +
                 format_data_number(p.y2);
  }
  // The angle line is written only for turned axes, so an unturned file ends with its points.
  if (r.params.axes_angle != 0) lines << label_line(data_axes_angle_label, format_data_number(r.params.axes_angle));
  return crlf_text(lines);
}

DataParseResult parse_data_file(const QByteArray& bytes, const DataParseLimits& limits,
                                const ExperimentParams& base) {
  DataParseResult out;
  // Seeding from `base` means that fields a cut file never reaches keep the caller's values.
  out.record.params = base;
  Items items(bytes);
  QString first;
  // An empty file fails on this first item with End, so it is reported as Truncated with nothing
  // read.
  if (items.text(first)) {
    if (first == QLatin1String(data_format_line)) {
      parse_current(items, limits, out);
      // The current layout always carries both inertias once its parameters are read.
      if (out.parameters_read) out.inertia1_read = out.inertia2_read = true;
    } else {
      parse_older(items, limits, out);
    }
  }
  // An Ok status, or a Refused one set by the range check, stands. Otherwise the kind of the first
  // failure decides the status.
  if (out.status != DataReadStatus::Ok && out.status != DataReadStatus::Refused) out.status = status_of(items);
  out.problem = items.problem;
  // The current layout may already have read points before a refusal based on the times, so those
  // points are cleared.
  if (out.status == DataReadStatus::Refused) out.record.points.clear();
  return out;
}

DataFileOutcome read_data_file(const QString& path) {
  DataFileOutcome outcome = DataFileOutcome::Failed;
  InputRead read;
  if (!QFileInfo::exists(path)) {
    failed_read_defaults();
    outcome = DataFileOutcome::Missing;
  } else if (read = read_input_file(path, data_file_size_limit(state.settings.max_points)); !read) {
    if (read.problem == InputProblem::TooLarge) {
      message_box(message_lines({QStringLiteral("Could not open the existing data file."), QString(),
                                 QDir::toNativeSeparators(path) + QLatin1Char(' ') +
                                     input_problem_text(read.problem, data_file_size_limit(state.settings.max_points))}));
      outcome = DataFileOutcome::Refused;
    } else {
      failed_read_defaults();
    }
  } else {
    // The limits come from the open video's last frame and from the settings.
    const DataParseResult result = parse_data_file(read.bytes, {state.last_frame, state.settings.max_points}, state.params);
    switch (result.status) {
      case DataReadStatus::Ok:
        apply_record(result);
        state.data_file_path = path;
        // The rate is derived from the first interval of the stored times. For example, a step of
        // 2 and t1 - t0 = .0667 gives 30 frames per second.
        if (state.t_values.size() > 1 && state.t_values[1] - state.t_values[0] > 0)
          set_frame_rate(static_cast<float>(state.params.frame_step / (state.t_values[1] - state.t_values[0])));
        // Returns early, skipping the clamp and recount below, because apply_record has already
        // recounted the points.
        return DataFileOutcome::Read;
      case DataReadStatus::Truncated:
        apply_record(result);
        if (result.parameters_read) state.data_file_path = path;
        // The origin is reset even if a cut file did read it.
        set_origin_values(0, 0);
        outcome = DataFileOutcome::Truncated;
        break;
      case DataReadStatus::Refused:
        // The line at fault, when a line or a value is the reason.
        message_box(result.problem.isEmpty()
                        ? QStringLiteral("Could not open the existing data file.")
                        : message_lines({QStringLiteral("Could not open the existing data file."), QString(),
                                         QDir::toNativeSeparators(path), result.problem}));
        outcome = DataFileOutcome::Refused;
        break;
      case DataReadStatus::Damaged:
        // Damaged keeps the initial Failed outcome.
        failed_read_defaults();
        break;
    }
  }
  // Every outcome except Read reaches this point, so the range is clamped again to the open video.
  clamp_frame_range();
  recount_points();
  return outcome;
}

DataFileRecord data_record_from_state(const QString& path) {
  DataFileRecord r;
  r.file_path = path;
  QWidget* main = main_window();
  // Without a main window the caption is made from the fixed prefix and the video name.
  r.caption = main ? main->windowTitle() : QStringLiteral("Zelvan-Kinetics-") + state.video_name;
  r.params = state.params;
  // Writes points 0 up to stored_points, taken straight from the state arrays.
  const std::size_t count = static_cast<std::size_t>(stored_points());
  for (std::size_t i = 0; i < count; ++i) {
    r.points.push_back({state.t_values[i], state.x1_values[i], state.y1_values[i], state.x2_values[i],
                        state.y2_values[i]});
  }
  return r;
}

bool write_data_file(const QString& path, bool default_name_save) {
  const QByteArray bytes = format_data_file(data_record_from_state(path));
  // Loops only while the disk is not ready and the user answers OK. Any other error shows its
  // messages and returns false.
  for (;;) {
    const WriteResult written = write_file_atomic(path, bytes);
    if (written) return true;
    const FileError error = written.error;
    if (error == FileError::DiskNotReady) {
      if (message_box(platform_error_text(error), Buttons::OkCancel) == Answer::Ok) continue;
      return false;
    }
    // This extra hint comes before the general error message, and only for a save under the
    // default name.
    if (default_name_save && error == FileError::AccessError) {
      message_box(QStringLiteral("A file error has occured.  Check to see if the file ") + path +
                  QStringLiteral(" is read only, or if you are trying to save to a CD ROM."));
    }
    message_box(file_error_message(error, path));
    return false;
  }
}

bool times_are_frame_times(const std::vector<double>& frame_times) {
  const ExperimentParams& p = state.params;
  // Evenly timed frames end the check at once with false.
  if (!timing_uneven(frame_durations(frame_times, p.min_frame, p.max_frame))) return false;
  int marked = 0;
  for (int i = 0; i < stored_points(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    // A point with neither mark set does not count.
    if (state.x1_values[k] == UNMARKED && state.x2_values[k] == UNMARKED) continue;
    // The point's frame is min_frame + i * frame_step, rounded. For example, min_frame 10, step 2
    // and point 3 give frame 16.
    const auto frame = static_cast<std::int64_t>(std::llround(p.min_frame + i * p.frame_step));
    // A marked point whose frame lies beyond the known frame times means the stored times cannot
    // be those frames' times.
    if (frame >= static_cast<std::int64_t>(frame_times.size())) return false;
    const double own = frame_time_of(frame, p.min_frame, p.fps, &frame_times);
    // The tolerance is 1e-4 seconds, which is 0.1 ms.
    if (std::abs(state.t_values[k] - own) > 1e-4) return false;
    ++marked;
  }
  return marked >= 2;
}

}  // namespace zvk
