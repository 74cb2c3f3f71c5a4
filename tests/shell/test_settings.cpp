// The settings file: the eighteen lines, the fallback on a missing or damaged file,
// values out of range, and a write that fails without harming the old file.
#include "core/settings.h"
#include "platform/prompt.h"

#include "core/experiment_state.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/write_limit.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace zvk {
namespace {

// Every field away from its start value.
Settings changed_settings() {
  // Every assignment moves the field away from what a default-built Settings holds, as the
  // start-value lines in StartValuesAsLines show, so a format or parse step that dropped or
  // swapped any one field breaks the round trip; the two file names carry a space and a non-ASCII
  // letter so the text lines must keep both.
  Settings s;
  s.video_cursor = 5;
  s.allow_data_retrieval = true;
  s.browser_mode_default = false;
  s.video_speed_delay = 5000.5;
  s.allow_any_data_file_name = false;
  s.max_points = 120;
  s.advanced_interface = true;
  s.capture_board_installed = true;
  s.default_fps = 29.97f;
  s.allow_capture_save = false;
  s.capture_file_name = "/media/usb/cap ture.avi";
  s.temp_file_name = "/tmp/Zwischen ä.avi";
  s.copy_to_temp = true;
  s.defaults_locked = true;
  s.copy_to_temp_automatic = true;
  s.video_problems = true;
  s.lab_directory = "/home/student/labs";
  s.zoom_mode = 2;
  return s;
}

// Each test edits its own copy of this list, so changing one line never touches the reference
// values in changed_settings.
QStringList changed_lines() { return format_settings(changed_settings()); }

TEST(SettingsFormat, StartValuesAsLines) {
  Settings s;
  s.capture_file_name = "cap";
  s.temp_file_name = "tmp";
  s.lab_directory = "lab";
  // Joining into one std::string makes a mismatch print the whole line list at once; the lines
  // show the mixed flag forms, with some flags as True/False and others as numbers, e.g.
  // allow_capture_save at its start value is "-1".
  EXPECT_EQ(format_settings(s).join('|').toStdString(), QStringList({"10", "False", "True", "0", "True", "50", "False", "False", "30", "-1",
                                             "cap", "tmp", "0", "0", "0", "0", "lab", "0"}).join('|').toStdString());
  // In the changed lines copy_to_temp and video_problems come out as "-1" while defaults_locked
  // and copy_to_temp_automatic come out as "1", so each flag line has its own written form.
  EXPECT_EQ(changed_lines(), QStringList({"5", "True", "False", "5000.5", "False", "120", "True", "True", "29.97",
                                          "0", "/media/usb/cap ture.avi", "/tmp/Zwischen ä.avi", "-1", "1", "1",
                                          "-1", "/home/student/labs", "2"}));
}

// Numbers are plain decimals: a large speed delay or rate never turns into "1e+05".
TEST(SettingsFormat, NumbersArePlainDecimals) {
  // Each row pairs a value with the exact text format_settings must give it, and then requires
  // parse_settings to return the very same double or float.
  struct Case {
    double delay;
    float fps;
    const char* delay_text;
    const char* fps_text;
  };
  const Case cases[] = {{0, 30, "0", "30"},
                        {100000, 29.97f, "100000", "29.97"},
                        {1234567.25, 1000000, "1234567.25", "1000000"},
                        {0.0001, 0.5f, "0.0001", "0.5"}};
  for (const Case& c : cases) {
    Settings s;
    s.video_speed_delay = c.delay;
    s.default_fps = c.fps;
    const QStringList lines = format_settings(s);
    // Index 3 is the fourth line (video_speed_delay) and index 8 the ninth (default_fps),
    // following the order of the eighteen lines.
    EXPECT_EQ(lines[3].toStdString(), c.delay_text);
    EXPECT_EQ(lines[8].toStdString(), c.fps_text);
    const SettingsParse p = parse_settings(lines, Settings{});
    // Exact equality means the text must carry enough digits: 29.97f written as "29.97" has to
    // parse back to the same float, not a neighbour.
    EXPECT_EQ(p.values.video_speed_delay, c.delay);
    EXPECT_EQ(p.values.default_fps, c.fps);
  }
}

TEST(SettingsParse, RoundTrip) {
  const SettingsParse p = parse_settings(changed_lines(), Settings{});
  // complete together with lines_read of 18 shows that parsing reached the last line and did not
  // stop early.
  EXPECT_TRUE(p.complete);
  EXPECT_EQ(p.lines_read, 18);
  EXPECT_EQ(p.values, changed_settings());
}

// Blanks around any line are trimmed, " 75.4" gives max_points 75, and flag lines accept a
// different form from the one written: "True" where "0" was written, and "0" where "-1" was.
TEST(SettingsParse, LeadingAndTrailingBlanksAndOtherForms) {
  QStringList lines = changed_lines();
  lines[0] = " 2 ";
  lines[1] = "  true";
  lines[5] = " 75.4";
  lines[8] = " 25 ";
  lines[9] = "True";  // a flag line written as a word
  lines[12] = "0";
  lines[16] = "   /labs  ";
  const SettingsParse p = parse_settings(lines, Settings{});
  ASSERT_TRUE(p.complete);
  EXPECT_EQ(p.values.video_cursor, 2);
  EXPECT_TRUE(p.values.allow_data_retrieval);
  EXPECT_EQ(p.values.max_points, 75);
  EXPECT_EQ(p.values.default_fps, 25);
  EXPECT_TRUE(p.values.allow_capture_save);
  EXPECT_FALSE(p.values.copy_to_temp);
  EXPECT_EQ(p.values.lab_directory, "/labs");
}

// A text value ends at its first comma, so "/home/a,b" yields "/home/a", and the line still counts
// as read.
TEST(SettingsParse, CommaCutsATextValue) {
  QStringList lines = changed_lines();
  lines[10] = "/media/usb/cap,ture.avi";
  lines[16] = "/home/a,b";
  const SettingsParse p = parse_settings(lines, Settings{});
  ASSERT_TRUE(p.complete);
  EXPECT_EQ(p.values.capture_file_name, "/media/usb/cap");
  EXPECT_EQ(p.values.lab_directory, "/home/a");
}

// field names the value field_value reads back, and expected is what parse_settings must leave in
// it.
struct RangeCase {
  int line;  // 1-based
  const char* text;
  const char* field;
  double expected;
};

// Any name not matched above reads zoom_mode, so the "zoom" rows reach it through the final
// return.
double field_value(const Settings& s, const std::string& field) {
  if (field == "cursor") return s.video_cursor;
  if (field == "speed") return s.video_speed_delay;
  if (field == "points") return s.max_points;
  if (field == "fps") return s.default_fps;
  return s.zoom_mode;
}

class SettingsRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SettingsRange, OutOfRangeFallsBackToTheStartValueAndReadingGoesOn) {
  const RangeCase& c = GetParam();
  QStringList lines = changed_lines();
  lines[c.line - 1] = QString::fromLatin1(c.text);
  const SettingsParse p = parse_settings(lines, Settings{});
  EXPECT_TRUE(p.complete);
  EXPECT_EQ(field_value(p.values, c.field), c.expected);
  EXPECT_EQ(p.values.lab_directory, "/home/student/labs");
}

// The rows pin both edges of each range: max_points accepts 1 and 10000 but gives 50 for 0 and
// 10001; zoom accepts 3 but gives 0 for 4 and -1; cursor 7 and -1 give 10; fps 0 or below gives
// 30.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsRange,
                         ::testing::Values(RangeCase{1, "7", "cursor", 10}, RangeCase{1, "-1", "cursor", 10},
                                           RangeCase{4, "-5", "speed", 0}, RangeCase{6, "0", "points", 50},
                                           RangeCase{6, "-3", "points", 50}, RangeCase{6, "10001", "points", 50},
                                           RangeCase{6, "5", "points", 5}, RangeCase{6, "1", "points", 1},
                                           RangeCase{6, "10000", "points", 10000}, RangeCase{9, "0", "fps", 30},
                                           RangeCase{9, "-25", "fps", 30}, RangeCase{18, "4", "zoom", 0},
                                           RangeCase{18, "-1", "zoom", 0}, RangeCase{18, "3", "zoom", 3}));

struct DamageCase {
  int line;  // 1-based line made bad, or 0: the file has only `keep` lines
  int keep;
};

class SettingsDamage : public ::testing::TestWithParam<DamageCase> {
 protected:
  // app_path points at the scratch directory so settings_file_path and read_settings use a file
  // there; help_topic starts at 0 so the check can tell whether reading set it to 10.
  void SetUp() override {
    test::reset_state_for_test();
    state.app_path = test::scratch_dir();
    apply_start_settings();
    state.help_topic = 0;
  }
};

// Fields that return to their start values on any failure.
void expect_fallback_fields_at_start() {
  const Settings start = start_settings();
  EXPECT_EQ(state.settings.allow_any_data_file_name, start.allow_any_data_file_name);
  EXPECT_EQ(state.settings.video_speed_delay, start.video_speed_delay);
  EXPECT_EQ(state.settings.browser_mode_default, true);
  EXPECT_EQ(state.browser_mode, true);
  EXPECT_EQ(state.settings.video_cursor, 10);
  EXPECT_EQ(state.settings.allow_data_retrieval, false);
  EXPECT_EQ(state.settings.max_points, 50);
  EXPECT_EQ(state.settings.lab_directory, start.lab_directory);
  EXPECT_EQ(state.settings.zoom_mode, 0);
}

TEST_P(SettingsDamage, FallbackFieldsReturnOthersKeepWhatWasRead) {
  const DamageCase& c = GetParam();
  QStringList lines = changed_lines();
  // bad ends up as the 1-based number of the first line that could not be used, so truncating to 9
  // lines gives bad 10.
  int bad = c.line;
  if (bad > 0) {
    lines[bad - 1] = QStringLiteral("garbled");
  } else {
    lines = lines.mid(0, c.keep);
    bad = c.keep + 1;
  }
  // crlf_text gives the same line endings write_settings produces, so the reader sees a file
  // shaped like a real one.
  ASSERT_TRUE(test::write_bytes(settings_file_path(), crlf_text(lines)));
  read_settings();
  expect_fallback_fields_at_start();
  const Settings changed = changed_settings();
  const Settings start = start_settings();
  // Lines before the bad one were read; lines from it on keep their start values.
  EXPECT_EQ(state.settings.advanced_interface, bad > 7 ? changed.advanced_interface : start.advanced_interface);
  EXPECT_EQ(state.settings.default_fps, bad > 9 ? changed.default_fps : start.default_fps);
  EXPECT_EQ(state.settings.capture_file_name, bad > 11 ? changed.capture_file_name : start.capture_file_name);
  EXPECT_EQ(state.settings.video_problems, bad > 16 ? changed.video_problems : start.video_problems);
  EXPECT_EQ(state.help_topic, bad > 7 ? 10 : 0);
}

// Text lines never fail, so the damaged lines are number and Boolean lines.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsDamage,
                         ::testing::Values(DamageCase{1, 0}, DamageCase{3, 0}, DamageCase{6, 0}, DamageCase{8, 0},
                                           DamageCase{10, 0}, DamageCase{13, 0}, DamageCase{16, 0},
                                           DamageCase{18, 0}, DamageCase{0, 0}, DamageCase{0, 9},
                                           DamageCase{0, 17}));

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_state_for_test();
    state.app_path = test::scratch_dir();
    apply_start_settings();
  }
  // Captures each message and question, so tests inspect prompts->shown instead of a dialog
  // waiting for input.
  ScopedScriptedPrompts prompts;
};

TEST_F(SettingsFile, MissingFileKeepsTheStartValues) {
  // Setting browser_mode false first proves the missing-file path restores it to true.
  state.browser_mode = false;
  read_settings();
  expect_fallback_fields_at_start();
  EXPECT_EQ(state.settings, start_settings());
}

TEST_F(SettingsFile, WriteThenReadRestoresEveryValue) {
  state.settings = changed_settings();
  ASSERT_TRUE(write_settings());
  EXPECT_FALSE(state.browser_mode) << "browser_mode follows browser_mode_default";
  const QByteArray bytes = test::read_bytes(settings_file_path());
  // Both counts being 18 means every newline is preceded by a carriage return, so the file has no
  // bare LF line endings.
  EXPECT_EQ(bytes.count("\r\n"), 18);
  EXPECT_EQ(bytes.count('\n'), 18);
  EXPECT_TRUE(bytes.startsWith("5\r\nTrue\r\nFalse\r\n5000.5\r\n"));

  apply_start_settings();
  // The start values and help_topic 2 ensure that only the file read can restore the changed
  // fields and bring help_topic to 10.
  state.help_topic = 2;
  read_settings();
  EXPECT_EQ(state.settings, changed_settings());
  EXPECT_FALSE(state.browser_mode);
  EXPECT_EQ(state.help_topic, 10);
}

TEST_F(SettingsFile, ReaderAcceptsLfAndIgnoresExtraLines) {
  // LF-only endings plus a nineteenth "extra" line still read as the same settings, because the
  // reader uses only the first eighteen lines.
  QByteArray bytes = changed_lines().join('\n').toUtf8() + "\nextra\n";
  ASSERT_TRUE(test::write_bytes(settings_file_path(), bytes));
  read_settings();
  EXPECT_EQ(state.settings, changed_settings());
}

TEST_F(SettingsFile, FailedWriteLeavesTheOldFileWhole) {
  state.settings = changed_settings();
  ASSERT_TRUE(write_settings());
  const QByteArray before = test::read_bytes(settings_file_path());
  // These edits differ from the saved file, so a partial write would change its bytes.
  state.settings.browser_mode_default = true;
  state.browser_mode = false;
  state.settings.max_points = 999;
  {
    // ScopedWriteLimit lasts only for this block, so later writes in the test are not limited.
    test::ScopedWriteLimit limit(16);  // a full disk
    EXPECT_FALSE(write_settings());
  }
  ASSERT_EQ(prompts->shown.size(), 1u);
  EXPECT_TRUE(prompts->shown[0].text.contains(QStringLiteral("Disk full\n\n") +
                                                QDir::toNativeSeparators(settings_file_path())))
      << prompts->shown[0].text.toStdString();
  EXPECT_EQ(test::read_bytes(settings_file_path()), before);
  // The failed write must not carry browser_mode_default into browser_mode as a successful write
  // does.
  EXPECT_FALSE(state.browser_mode);
  // Only zvk.txt may remain in the directory, so any temporary file made during the write must be
  // gone.
  EXPECT_EQ(QDir(state.app_path).entryList(QDir::Files), QStringList{"zvk.txt"}) << "no temporary file is left";
}

TEST_F(SettingsFile, WriteUnderAFileFails) {
  // With app_path under a regular file the directory cannot be created, so the write must fail
  // with "Path not found" and leave that file unchanged.
  const QString blocker = QDir(test::scratch_dir()).filePath("file");
  ASSERT_TRUE(test::write_bytes(blocker, "x"));
  state.app_path = blocker + "/sub";
  EXPECT_FALSE(write_settings());
  EXPECT_EQ(test::read_bytes(blocker), "x");
  ASSERT_EQ(prompts->shown.size(), 1u);
  EXPECT_TRUE(prompts->shown[0].text.contains(QStringLiteral("Path not found"))) << prompts->shown[0].text.toStdString();
}

TEST_F(SettingsFile, ZoomCaptionFollowsTheZoomMode) {
  test::ensure_app();
  QWidget main;
  // read_settings finds the action through its object name under the registered main window and
  // sets its caption from zoom_mode, 0 to 3 in the order of captions.
  auto* action = new QAction(QStringLiteral("?"), &main);
  action->setObjectName(QStringLiteral("video_stretch"));
  register_main_window(&main);
  const char* captions[] = {"Stretch to Window", "Zoom 1x", "Zoom 0.5x", "Zoom 2x"};
  for (int mode = 0; mode < 4; ++mode) {
    Settings s = changed_settings();
    s.zoom_mode = mode;
    ASSERT_TRUE(test::write_bytes(settings_file_path(), crlf_text(format_settings(s))));
    read_settings();
    EXPECT_EQ(action->text(), captions[mode]);
  }
  // main is a local widget destroyed at the end of this scope, so the registration is cleared
  // while it is still alive.
  register_main_window(nullptr);
}

TEST(SettingsDefaults, PerUserPaths) {
  // The defaults are file names under user_data_path, and the lab directory uses only forward
  // slashes.
  EXPECT_TRUE(default_capture_file_name().endsWith("/captemp.avi"));
  EXPECT_TRUE(default_temp_file_name().endsWith("/zvktemp.avi"));
  EXPECT_TRUE(default_capture_file_name().startsWith(user_data_path()));
  EXPECT_TRUE(default_lab_directory().endsWith("/lab"));
  EXPECT_FALSE(default_lab_directory().contains('\\'));
}

}  // namespace
}  // namespace zvk
