// The settings file zvk.txt in `state.app_path`: eighteen values, one per line, in a
// fixed order, read once at start-up and rewritten whole whenever a preference
// changes. Parsing and formatting are pure; read_settings/write_settings apply them.
#pragma once

#include "core/experiment_state.h"

#include <QString>
#include <QStringList>

namespace zvk {

inline constexpr int settings_line_count = 18;

// Per-user replacements of the Windows defaults: captemp.avi and zvktemp.avi in
// user_data_path(); the sample lab beside the executable (executable_dir() + "/lab")
// when it exists, else user_data_path() + "/lab".
QString default_capture_file_name();
QString default_temp_file_name();
QString default_lab_directory();

// The start values (before the file is read), with the per-user paths above.
Settings start_settings();

struct SettingsParse {
  Settings values;
  int lines_read = 0;     // lines read successfully before the first bad one (0..18)
  bool complete = false;  // all eighteen read
};

// Reads the lines in order into a copy of `start`, stopping at the first bad line (a
// number line that is not a number, a Boolean that is neither True/False nor a
// number, or a missing line); lines after the eighteenth are ignored. A value ends at
// a comma (a quoted text keeps its commas); blanks around it are skipped. Values out
// of range fall back to their value in `start` and the reading goes on: cursor other
// than 10, 2 or 5; speed delay below 0; data dimension below 1 or above 10000
// (1 to 9 are kept; fractions round to nearest); default FPS not above 0; zoom mode
// outside 0..3. Flag lines (10, 13-16) take any number (non-zero is on) or
// True/False; Boolean lines take True/False (any case) or a number.
// `complete` false means the caller applies the fallback of settings_after_failure.
SettingsParse parse_settings(const QStringList& lines, const Settings& start);
// The same, with the fields that are not reached (after a bad line) taken from
// `base` instead of `start`.
SettingsParse parse_settings(const QStringList& lines, const Settings& start, const Settings& base);

// On a missing or damaged file these return to their start values whatever was
// read: allow_any_data_file_name, video_speed_delay, browser_mode_default,
// video_cursor, allow_data_retrieval, max_points, lab_directory, zoom_mode. Every
// other field keeps what was read.
Settings settings_after_failure(const Settings& read, const Settings& start);

// The eighteen lines: Booleans as True/False, flags as stated above, numbers in
// their shortest form ("0", "30", "29.97"), texts as they are.
QStringList format_settings(const Settings& settings);

// Sets the start values in the state (and browser_mode = browser_mode_default), as
// start-up does before reading the file.
void apply_start_settings();

// The folder of the settings file as the user should read it (native separators):
// ~/.config/zelvan-kinetics, or the program's folder in portable mode.
QString settings_folder();

// state.app_path + "/zvk.txt" (default_app_path() when app_path is empty).
QString settings_file_path();

// The largest settings file read (it holds some 30 short lines); a larger one is read
// as missing.
inline constexpr qint64 settings_size_limit = 64 * 1024;

// Reads the file into the state. After line 3 browser_mode = browser_mode_default;
// after line 7 state.help_topic = 10 (advanced) or 2 (basic). A missing or damaged
// file applies settings_after_failure (browser_mode = true as well). Ends with
// apply_zoom_caption(). Fields not read keep their values in the state.
void read_settings();

// Writes the eighteen lines with CRLF ends to a temporary file renamed into place,
// so a failed write leaves the old file whole and changes nothing. On success
// browser_mode = browser_mode_default; a failure says why, naming the file. True when
// written.
bool write_settings();
// Start-up has decided the session's browser mode (a video on the command line turns
// it off): from then on writing the file leaves browser_mode as it is; the browser and
// the Defaults dialog still switch it.
void keep_session_browser_mode();

// The settings and the session's browser mode change through these (the Defaults
// dialog, the browser, opening a video): browser mode for this session; browser mode
// off for the session and as the default; browser mode as the default; the advanced
// interface; the largest number of points (the arrays are the caller's business).
void set_browser_mode(bool on);
void turn_off_browser_mode();
void set_browser_mode_default(bool on);
void set_advanced_interface(bool on);
void set_max_points(int points);

// The caption of the main window's menu action `video_stretch` for state.settings.zoom_mode:
// "Stretch to Window", "Zoom 1x", "Zoom 0.5x", "Zoom 2x". Nothing when the action
// does not exist.
void apply_zoom_caption();
QString zoom_caption(int zoom_mode);

}  // namespace zvk
