/*
 * Pure helpers behind the video screen, checked by tables of inputs and expected outputs: the
 * marking frame range, number parsing and printing, and the zoom rectangles and captions. None of
 * the cases opens a video or a window, so each expected value follows only from the arguments in
 * its row.
 */
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <gtest/gtest.h>

using namespace zvk;

TEST(ClampRange, Table) {
  // One row: the asked range, the last frame, the step between marked frames, the cap on points,
  // and the range that should come back.
  struct Case {
    std::int64_t min, max, last;
    double step;
    int max_points;
    std::int64_t want_min, want_max;
  };
  // Rows checked by hand: a maximum below the minimum gives 20 steps (30 + 20 × 2 = 70), and a
  // range over the cap is cut to max_points steps (10 + 50 × 2 = 110).
  const Case cases[] = {
      {12, 0, 9, 1, 50, 8, 9},          // minimum past the end is pulled back
      {30, 10, 1000, 2, 50, 30, 70},    // maximum below minimum: 20 steps
      {10, 500, 1000, 2, 50, 10, 110},  // more than max_points points
      {0, 0, 0, 1, 50, 0, 0},           // one-frame video
      {0, 0, -1, 1, 50, 0, 0},          // failed open: nothing below 0
      {0, 40, 2, 5, 50, 0, 2},          // video shorter than the step
      {-5, 20, 100, 1, 50, 0, 20},      // negative minimum
      {0, 0, 300, 1, 50, 0, 0},         // limits both 0 stay 0..0
      {50, 60, 100, 2.5, 50, 50, 60},
      {0, 100000, 3000000000LL, 1, 10000, 0, 10000},
  };
  for (const Case& c : cases) {
    // The last frame is a 64-bit count, so the final row's three billion frames stays exact.
    const FrameRange r = clamp_range({c.min, c.max}, c.last, c.step, c.max_points);
    EXPECT_EQ(r.min_frame, c.want_min) << c.min << ".." << c.max << " last " << c.last;
    EXPECT_EQ(r.max_frame, c.want_max) << c.min << ".." << c.max << " last " << c.last;
  }
}

// Anything that is not a whole finite number, including trailing letters or "inf", gives no value;
// blanks around a number are trimmed.
TEST(AnswerNumber, NotANumberCountsAsEmpty) {
  EXPECT_FALSE(answer_number(std::nullopt));
  EXPECT_FALSE(answer_number(QString()));
  EXPECT_FALSE(answer_number(QStringLiteral("  ")));
  EXPECT_FALSE(answer_number(QStringLiteral("abc")));
  EXPECT_FALSE(answer_number(QStringLiteral("12abc")));
  EXPECT_FALSE(answer_number(QStringLiteral("inf")));
  EXPECT_EQ(answer_number(QStringLiteral(" 2.5 ")), 2.5);
  EXPECT_EQ(answer_number(QStringLiteral("1e12")), 1e12);
  EXPECT_EQ(answer_number(QStringLiteral("-3")), -3);
}

// The leading blank on positive numbers is why the joined command below ends with two spaces
// before 12.
TEST(NumberText, BlankOrMinusBeforeTheDigits) {
  EXPECT_EQ(number_text(12), QStringLiteral(" 12"));
  EXPECT_EQ(number_text(-3), QStringLiteral("-3"));
  EXPECT_EQ(number_text(2.5), QStringLiteral(" 2.5"));
  EXPECT_EQ(QStringLiteral("play physicsvideo wait from ") + number_text(12), QStringLiteral("play physicsvideo wait from  12"));
}

// In the large video window, mode 1 shows the top-left 480 × 360 unscaled, mode 2 the whole frame
// at half size, and mode 3 a quarter-size crop doubled; in the small window the destinations
// shrink and are whole pixels (133, 99).
TEST(ZoomRects, VideoScreenAndGraphScreen) {
  struct Case {
    int mode;
    double w, h;
    bool large;
    double dw, dh, sw, sh;
  };
  const Case cases[] = {
      {1, 640, 480, true, 480, 360, 480, 360},   // top-left 480 x 360 unscaled
      {3, 640, 480, true, 480, 360, 240, 180},   // top-left 240 x 180 doubled
      {2, 640, 480, true, 320, 240, 640, 480},   // whole frame at half size
      {3, 320, 240, true, 640, 480, 160, 120},
      {1, 640, 480, false, 200, 150, 480, 360},  // graph screens' small window
      {1, 320, 240, true, 320, 240, 320, 240},
      {1, 320, 240, false, 133, 99, 320, 240},
      {2, 320, 240, false, 66, 49, 320, 240},
      {3, 320, 240, false, 266, 199, 160, 120},
      {2, 720, 480, false, 149, 99, 720, 480},
      {3, 321, 241, true, 642, 482, 160.5, 120.5},
  };
  for (const Case& c : cases) {
    const ZoomRects r = zoom_rects(c.mode, c.w, c.h, c.large);
    EXPECT_FALSE(r.whole);
    EXPECT_DOUBLE_EQ(r.dest_w, c.dw) << c.mode << " " << c.w;
    EXPECT_DOUBLE_EQ(r.dest_h, c.dh) << c.mode << " " << c.w;
    // The source size may be fractional: a 321 × 241 frame halves to 160.5 × 120.5.
    EXPECT_DOUBLE_EQ(r.source_w, c.sw) << c.mode << " " << c.w;
    EXPECT_DOUBLE_EQ(r.source_h, c.sh) << c.mode << " " << c.w;
  }
  // Only mode 0 asks for the whole window, so rows use modes 1 to 3.
  EXPECT_TRUE(zoom_rects(0, 640, 480, true).whole);
}

TEST(ZoomCaption, StartAndAfterChange) {
  // The second argument selects the caption after a change ("Zoom is") over the starting one; mode
  // 3 reads 2x.
  EXPECT_EQ(zoom_caption(1, false), QStringLiteral("Zoom 1x"));
  EXPECT_EQ(zoom_caption(1, true), QStringLiteral("Zoom is 1x"));
  EXPECT_EQ(zoom_caption(0, true), QStringLiteral("Stretch to Window"));
  EXPECT_EQ(zoom_caption(3, false), QStringLiteral("Zoom 2x"));
}
