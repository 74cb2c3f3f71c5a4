/*
 * Reads and writes the preferences file zvk.txt, one value per line in a fixed order, keeping the
 * result in state.settings. parse_settings runs line_readers over the lines in order and stops at
 * the first missing or bad line; read_settings then chooses which fields fall back to start values
 * and sets browser mode and help topic. format_settings writes the same order back, and
 * write_settings stores it. start_settings supplies the defaults, with file paths in the user data
 * folder.
 */
#include "core/settings.h"

#include "core/experiment_state.h"
#include "core/text_items.h"
#include "core/value_ranges.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/prompt.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>
#include <charconv>
#include <cmath>
#include <optional>

namespace zvk {

namespace {

// The value of a settings line: up to a comma, blanks trimmed, quotes removed.
QString line_value(const QString& line) {
  // A line without an item gives an empty string.
  ItemReader reader(line);
  return reader.next_item().value_or(QString());
}

std::optional<bool> parse_bool(const QString& value) {
  if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  // Besides True and False in any case, any number is accepted: "-1" gives true, "0" false; other
  // text gives no value, which stops the parse.
  if (const auto v = parse_number(value)) return *v != 0;
  return std::nullopt;
}

QString bool_text(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// Plain decimals with the fewest digits that read back to the same value: 100000,
// not 1e+05; "29.97", not "29.9699993". A double's fixed form can run to 309 digits.
template <class T>
QString plain_number_text(T v) {
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  // If the buffer is too small, to_chars reports an error and the number is printed with no
  // decimals instead.
  if (result.ec != std::errc()) return QString::number(static_cast<double>(v), 'f', 0);
  return QString::fromLatin1(buf, result.ptr - buf);
}

QString number_text(double v) { return plain_number_text(v); }
QString float_text(float v) { return plain_number_text(v); }

// One line's reader: takes the text of the line, stores the value in the Settings,
// false when the line is bad.
using LineReader = bool (*)(const QString& value, Settings& s, const Settings& start);

// Bounds are inclusive: max_points 10000 is kept, 10001 falls back.
bool whole_in(double v, double lo, double hi) { return v >= lo && v <= hi; }

template <bool Settings::*field>
bool bool_line(const QString& value, Settings& s, const Settings&) {
  const auto b = parse_bool(value);
  if (b) s.*field = *b;
  // A bad value leaves the field as it was and returns false, which ends the parse.
  return b.has_value();
}

template <QString Settings::*field>
bool text_line(const QString& value, Settings& s, const Settings&) {
  // Any text is accepted, even empty, so a text line never stops the parse.
  s.*field = value;
  return true;
}

// A whole number in lo..hi (fractions round to nearest), else the start value.
template <int Settings::*field, int lo, int hi>
bool whole_line(const QString& value, Settings& s, const Settings& start) {
  const auto n = parse_number(value);
  if (!n) return false;
  // nearbyint rounds to nearest in the default mode, ties to even: zoom "2.6" gives 3, "2.5" gives
  // 2; an out-of-range value keeps the start value but the parse goes on.
  const double r = std::nearbyint(*n);
  s.*field = whole_in(r, lo, hi) ? static_cast<int>(r) : start.*field;
  return true;
}

// Entry i reads line i of the file; the order must match format_settings.
const LineReader line_readers[settings_line_count] = {
    [](const QString& v, Settings& s, const Settings& start) {
      const auto n = parse_number(v);
      if (!n) return false;
      // Only 10, 2 and 5 are kept; 3 or 2.5 gives the start cursor.
      s.video_cursor = (*n == 10 || *n == 2 || *n == 5) ? static_cast<int>(*n) : start.video_cursor;
      return true;
    },
    bool_line<&Settings::allow_data_retrieval>,
    bool_line<&Settings::browser_mode_default>,
    [](const QString& v, Settings& s, const Settings& start) {
      const auto d = parse_number(v);
      if (!d) return false;
      // Zero delay is allowed; a negative delay falls back.
      s.video_speed_delay = *d >= 0 ? *d : start.video_speed_delay;
      return true;
    },
    bool_line<&Settings::allow_any_data_file_name>,
    whole_line<&Settings::max_points, 1, 10000>,
    bool_line<&Settings::advanced_interface>,
    bool_line<&Settings::capture_board_installed>,
    [](const QString& v, Settings& s, const Settings& start) {
      const auto f = parse_float(v);
      if (!f) return false;
      // A rate outside fps_range falls back to the start rate.
      s.default_fps = fps_range.contains(*f) ? *f : start.default_fps;
      return true;
    },
    bool_line<&Settings::allow_capture_save>,
    text_line<&Settings::capture_file_name>,
    text_line<&Settings::temp_file_name>,
    bool_line<&Settings::copy_to_temp>,
    bool_line<&Settings::defaults_locked>,
    bool_line<&Settings::copy_to_temp_automatic>,
    bool_line<&Settings::video_problems>,
    text_line<&Settings::lab_directory>,
    whole_line<&Settings::zoom_mode, 0, 3>,
};

}  // namespace

QString default_capture_file_name() { return join_path(user_data_path(), QStringLiteral("captemp.avi")); }

QString default_temp_file_name() { return join_path(user_data_path(), QStringLiteral("zvktemp.avi")); }

QString default_lab_directory() {
  const QString shipped = join_path(executable_dir(), QStringLiteral("lab"));
  // A "lab" folder beside the executable wins when it exists as a directory.
  if (QFileInfo(shipped).isDir()) return shipped;
  return join_path(user_data_path(), QStringLiteral("lab"));
}

Settings start_settings() {
  Settings s;
  s.capture_file_name = default_capture_file_name();
  s.temp_file_name = default_temp_file_name();
  s.lab_directory = default_lab_directory();
  return s;
}

SettingsParse parse_settings(const QStringList& lines, const Settings& start) {
  // The start values also fill every field whose line is not reached.
  return parse_settings(lines, start, start);
}

SettingsParse parse_settings(const QStringList& lines, const Settings& start, const Settings& base) {
  SettingsParse out;
  // Fields whose lines are never reached keep the base values.
  out.values = base;
  for (int i = 0; i < settings_line_count; ++i) {
    // A short file stops here with complete false; lines_read counts only the lines accepted.
    if (i >= lines.size()) return out;
    // A rejected line stops the parse too, keeping the values of the lines before it.
    if (!line_readers[i](line_value(lines[i]), out.values, start)) return out;
    out.lines_read = i + 1;
  }
  out.complete = true;
  return out;
}

Settings settings_after_failure(const Settings& read, const Settings& start) {
  // Eight fields go back to their start values; the others, such as advanced_interface,
  // default_fps and the capture settings, keep what the file gave.
  Settings s = read;
  s.allow_any_data_file_name = start.allow_any_data_file_name;
  s.video_speed_delay = start.video_speed_delay;
  s.browser_mode_default = start.browser_mode_default;
  s.video_cursor = start.video_cursor;
  s.allow_data_retrieval = start.allow_data_retrieval;
  s.max_points = start.max_points;
  s.lab_directory = start.lab_directory;
  s.zoom_mode = start.zoom_mode;
  return s;
}

QStringList format_settings(const Settings& s) {
  // True is written as -1 or 1 depending on the field, false as 0; parse_bool reads any nonzero
  // number as true, so both read back.
  const auto flag = [](bool on, int on_value) { return QString::number(on ? on_value : 0); };
  return {QString::number(s.video_cursor),
          bool_text(s.allow_data_retrieval),
          bool_text(s.browser_mode_default),
          number_text(s.video_speed_delay),
          bool_text(s.allow_any_data_file_name),
          QString::number(s.max_points),
          bool_text(s.advanced_interface),
          bool_text(s.capture_board_installed),
          float_text(s.default_fps),
          flag(s.allow_capture_save, -1),
          s.capture_file_name,
          s.temp_file_name,
          flag(s.copy_to_temp, -1),
          flag(s.defaults_locked, 1),
          flag(s.copy_to_temp_automatic, 1),
          flag(s.video_problems, -1),
          s.lab_directory,
          QString::number(s.zoom_mode)};
}

void apply_start_settings() {
  state.settings = start_settings();
  // The current browser mode starts out as the default.
  state.browser_mode = state.settings.browser_mode_default;
}

QString settings_folder() {
  // Native separators, for showing the folder to the user.
  return QDir::toNativeSeparators(state.app_path.isEmpty() ? default_app_path() : state.app_path);
}

QString settings_file_path() {
  const QString dir = state.app_path.isEmpty() ? default_app_path() : state.app_path;
  return join_path(dir, QStringLiteral("zvk.txt"));
}

void read_settings() {
  const Settings start = start_settings();
  // A failed read becomes an empty list, which parses as zero lines: incomplete, so the failure
  // fallbacks apply and browser mode goes on.
  const auto lines = read_text_lines(settings_file_path(), settings_size_limit);
  // Fields the file does not reach keep their values in the state; values out of
  // range fall back to the start values.
  const SettingsParse parse = parse_settings(lines.value_or(QStringList()), start, state.settings);
  Settings values = parse.values;
  // browser_mode_default is the third line and advanced_interface the seventh, so each takes
  // effect only once the file has reached it; the help topic is 10 for the advanced interface,
  // else 2.
  if (parse.lines_read >= 3) state.browser_mode = values.browser_mode_default;
  if (parse.lines_read >= 7) state.help_topic = values.advanced_interface ? 10 : 2;
  if (!parse.complete) {
    values = settings_after_failure(values, start);
    // An incomplete file forces browser mode on, whatever the default says.
    state.browser_mode = true;
  }
  state.settings = values;
  // zoom_mode may have changed, so the menu caption follows it.
  apply_zoom_caption();
}

namespace {
// Once set, later saves stop resetting browser_mode from the default for the rest of the run.
bool session_browser_mode_kept = false;
}

void set_browser_mode(bool on) { state.browser_mode = on; }

void turn_off_browser_mode() {
  // Both the saved default and the current mode go off.
  set_browser_mode_default(false);
  state.browser_mode = false;
}

void set_browser_mode_default(bool on) { state.settings.browser_mode_default = on; }

void set_advanced_interface(bool on) { state.settings.advanced_interface = on; }

void set_max_points(int points) { state.settings.max_points = points; }

void keep_session_browser_mode() { session_browser_mode_kept = true; }

bool write_settings() {
  const QString path = settings_file_path();
  // On a failed write state.settings is left as it is, so the preferences stay in force, as the
  // message says.
  if (const WriteResult written = write_file_atomic(path, crlf_text(format_settings(state.settings))); !written) {
    message_box(QStringLiteral("Your preferences could not be saved; they stay in force until Zelvan-Kinetics "
                               "closes.\n\n") +
                file_error_message(written.error, path));
    return false;
  }
  // After a successful save the current mode follows the saved default, unless
  // keep_session_browser_mode was called.
  if (!session_browser_mode_kept) state.browser_mode = state.settings.browser_mode_default;
  return true;
}

QString zoom_caption(int zoom_mode) {
  switch (zoom_mode) {
    case 1: return QStringLiteral("Zoom 1x");
    case 2: return QStringLiteral("Zoom 0.5x");
    case 3: return QStringLiteral("Zoom 2x");
    // Zoom mode 0 and any value outside 1 to 3 show "Stretch to Window".
    default: return QStringLiteral("Stretch to Window");
  }
}

void apply_zoom_caption() {
  set_menu_item_text(QStringLiteral("video_stretch"), zoom_caption(state.settings.zoom_mode));
}

}  // namespace zvk
