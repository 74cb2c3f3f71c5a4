/*
 * Checks the pure helpers behind the readouts and the shared experiment state: when format_number
 * picks fixed or exponent text, how leading_number reads the number at a string's start, how
 * resize_data_arrays and recount_points size the global `state`, which fields reset_experiment
 * clears or keeps, and how command_line_path treats quotes and relative paths. The State tests all
 * work on the one global `state`, so each sets the fields it reads before calling.
 */
#include "core/experiment_state.h"
#include "shell/main_window.h"

#include <gtest/gtest.h>

using namespace zvk;

TEST(FormatNumber, Table) {
  struct Case {
    double v;
    const char* text;
  };
  // Per the table, magnitudes from 0.01 through 1000 print with up to three decimals and trailing
  // zeros dropped (12.34567 gives 12.346, 999.9999 rounds to 1000). Everything else, zero and
  // minus zero included, prints in two-decimal exponent form (1000.4 gives 1.00E+03).
  const Case cases[] = {
      {0.0, "0.00E+00"},   {0.01, "0.01"},        {0.00999, "9.99E-03"}, {1000.0, "1000"},
      {1000.4, "1.00E+03"}, {1234.5, "1.23E+03"}, {0.005, "5.00E-03"},  {12.34567, "12.346"},
      {0.5, "0.5"},         {-0.5, "-0.5"},       {-2000, "-2.00E+03"}, {0.0333333, "0.033"},
      {123456789.0, "1.23E+08"}, {1e-12, "1.00E-12"}, {999.9999, "1000"}, {-12.5, "-12.5"},
      {-0.0, "0.00E+00"},
  };
  // Streaming c.v names the failing input in the message.
  for (const Case& c : cases) EXPECT_EQ(format_number(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(FormatNumber, SinglePrecisionHundredthIsBelowTheThreshold) {
  // The float nearest 0.01 lies just below it, so a time computed in single
  // precision shows in scientific form.
  EXPECT_EQ(format_number(0.01f), QStringLiteral("1.00E-02"));
  // One thirtieth in float still lands inside the fixed range.
  EXPECT_EQ(format_number(static_cast<float>(1) / 30.0f), QStringLiteral("0.033"));
}

TEST(LeadingNumber, ReadsLikeAReadout) {
  EXPECT_DOUBLE_EQ(leading_number(QStringLiteral("0.033")), 0.033);
  EXPECT_DOUBLE_EQ(leading_number(QStringLiteral(" 12 frames")), 12);
  EXPECT_DOUBLE_EQ(leading_number(QStringLiteral("1.00E-02")), 0.01);
  EXPECT_DOUBLE_EQ(leading_number(QStringLiteral("-2.5x")), -2.5);
  EXPECT_DOUBLE_EQ(leading_number(QStringLiteral("abc")), 0);
  // A string of 255 NUL characters holds no number and reads as 0.
  EXPECT_DOUBLE_EQ(leading_number(QString(255, QChar(0))), 0);
  // An E with no exponent digits after it is ignored, leaving 3.
  EXPECT_DOUBLE_EQ(leading_number(QStringLiteral("3E")), 3);
}

TEST(State, ResizeKeepsContentsAndMarksNewPointsUnmarked) {
  state.settings.max_points = 10;
  resize_data_arrays();
  // The arrays hold max_points + 4 entries: 10 gives 14, 20 gives 24, 5 gives 9.
  ASSERT_EQ(state.x1_values.size(), 14u);
  state.x1_values[5] = 1.5f;
  state.t_values[5] = 0.2f;
  state.settings.max_points = 20;
  resize_data_arrays();
  ASSERT_EQ(state.y2_values.size(), 24u);
  EXPECT_FLOAT_EQ(state.x1_values[5], 1.5f);
  EXPECT_FLOAT_EQ(state.t_values[5], 0.2f);
  // Growing keeps the old entries and fills new position slots with UNMARKED and new time slots
  // with 0.
  EXPECT_FLOAT_EQ(state.x1_values[23], UNMARKED);
  EXPECT_FLOAT_EQ(state.t_values[23], 0);
  state.settings.max_points = 5;
  resize_data_arrays();
  EXPECT_EQ(state.x2_values.size(), 9u);
  // Shrinking to 9 entries still keeps index 5 and its value.
  EXPECT_FLOAT_EQ(state.x1_values[5], 1.5f);
}

TEST(State, RecountPointsRoundsDown) {
  state.params.min_frame = 10;
  state.params.max_frame = 110;
  state.params.frame_step = 2;
  recount_points();
  // The count is (max_frame - min_frame) / frame_step rounded down: 100 / 2 = 50 and 100 / 3 =
  // 33.3, giving 33. With (0 - 5) / 2 = -2.5 it floors to -3.
  EXPECT_EQ(state.point_count, 50);
  state.params.frame_step = 3;
  recount_points();
  EXPECT_EQ(state.point_count, 33);
  state.params.min_frame = 5;
  state.params.max_frame = 0;
  state.params.frame_step = 2;
  recount_points();
  EXPECT_EQ(state.point_count, -3);  // Int rounds toward minus infinity
}

TEST(State, SecondVideoStartsFreshButKeepsOverlayChoices) {
  state.settings.max_points = 50;
  resize_data_arrays();
  state.params.mass1 = 3;
  state.params.mass2 = 2;
  state.params.video_scale_x = state.params.video_scale_y = 123;
  state.params.x_origin = 0.2f;
  state.params.y_origin = 0.1f;
  state.x1_values[3] = 0.4f;
  state.y2_values[7] = 0.1f;
  state.t_values[3] = 0.1f;
  state.set1_color = QColor(0, 0, 255);
  state.line_mode = 3;
  state.vector_mode = VectorMode::P;
  state.params.frame_step = 4;
  state.settings.default_fps = 25;
  // The masses, scale, origin, marks, times and frame_step go back to their defaults, and fps is
  // taken from settings.default_fps. The set colour, line mode and vector mode stay as they were.
  reset_experiment();
  EXPECT_FLOAT_EQ(state.params.mass1, 1);
  EXPECT_FLOAT_EQ(state.params.mass2, 0);
  EXPECT_FLOAT_EQ(state.params.video_scale_x, 400);
  EXPECT_FLOAT_EQ(state.params.video_scale_y, 400);
  EXPECT_FLOAT_EQ(state.params.x_origin, 0);
  EXPECT_FLOAT_EQ(state.params.y_origin, 0);
  EXPECT_FLOAT_EQ(state.x1_values[3], UNMARKED);
  EXPECT_FLOAT_EQ(state.y2_values[7], UNMARKED);
  EXPECT_FLOAT_EQ(state.t_values[3], 0);
  EXPECT_EQ(state.params.frame_step, 1);
  EXPECT_FLOAT_EQ(state.params.fps, 25);
  EXPECT_EQ(state.set1_color, QColor(0, 0, 255));
  EXPECT_EQ(state.line_mode, 3);
  EXPECT_EQ(state.vector_mode, VectorMode::P);
}

TEST(CommandLine, QuoteRules) {
  const QString base = QStringLiteral("/home/student");
  // Enclosing quotes are removed, and a lone leading quote is removed as well. A path without a
  // leading slash is joined onto `base`.
  EXPECT_EQ(command_line_path(QStringLiteral("\"/labs/my clip.avi\""), base), QStringLiteral("/labs/my clip.avi"));
  EXPECT_EQ(command_line_path(QStringLiteral("\"/labs/my clip.avi"), base), QStringLiteral("/labs/my clip.avi"));
  EXPECT_EQ(command_line_path(QStringLiteral("/labs/clip.avi"), base), QStringLiteral("/labs/clip.avi"));
  EXPECT_EQ(command_line_path(QStringLiteral("clip.avi"), base), QStringLiteral("/home/student/clip.avi"));
  EXPECT_EQ(command_line_path(QStringLiteral("\"videos/e1.avi\""), base), QStringLiteral("/home/student/videos/e1.avi"));
}
