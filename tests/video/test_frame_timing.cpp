// The video's own timing: durations over a range, the 2 % and 1 % rules, the rate
// question, frame times from the rate or from the frames' own times, and the pace.
#include "video/frame_timing.h"

#include <gtest/gtest.h>

using namespace zvk;

namespace {

std::vector<double> even(int n, double fps) {
  std::vector<double> t;
  for (int i = 0; i < n; ++i) t.push_back(i / fps);
  return t;
}

}  // namespace

TEST(FrameTiming, DurationsOverTheRangeOnly) {
  // A MOV whose first frame lasts 28/600 s, then 20/600 s each.
  std::vector<double> t{0};
  for (int i = 1; i < 30; ++i) t.push_back((28.0 + 20.0 * (i - 1)) / 600.0);
  const FrameDurations all = frame_durations(t, 0, 29);
  EXPECT_EQ(all.count, 29);
  EXPECT_NEAR(all.min, 20.0 / 600, 1e-12);
  EXPECT_NEAR(all.max, 28.0 / 600, 1e-12);
  EXPECT_TRUE(timing_uneven(all));
  // The range that leaves the long first frame out is even.
  EXPECT_FALSE(timing_uneven(frame_durations(t, 1, 29)));
  // Limits beyond the times are cut to them; a range of one frame has no durations.
  EXPECT_EQ(frame_durations(t, -5, 100).count, 29);
  EXPECT_EQ(frame_durations(t, 3, 3).count, 0);
  EXPECT_FALSE(timing_uneven(frame_durations({}, 0, 10)));
}

TEST(FrameTiming, TwoPercentRule) {
  struct Case {
    double long_interval;  // one interval among 1/30 s ones
    bool uneven;
  };
  for (const Case c : {Case{1.0 / 30, false}, Case{1.01 / 30, false}, Case{1.03 / 30, true}, Case{0.9 / 30, true}}) {
    std::vector<double> t = even(10, 30);
    for (std::size_t i = 5; i < t.size(); ++i) t[i] += c.long_interval - 1.0 / 30;
    EXPECT_EQ(timing_uneven(frame_durations(t, 0, 9)), c.uneven) << c.long_interval;
  }
}

TEST(FrameTiming, RateQuestion) {
  EXPECT_TRUE(rate_differs(15.15, 30));
  EXPECT_TRUE(rate_differs(240, 30));
  EXPECT_TRUE(rate_differs(29.6, 30));
  EXPECT_FALSE(rate_differs(29.97 * 1.0, 30));  // NTSC is within 1 %
  EXPECT_FALSE(rate_differs(30, 30));
  EXPECT_FALSE(rate_differs(0, 30));  // the file gives no rate
  EXPECT_EQ(rate_question(15.15, 30),
            QStringLiteral("This video was recorded at 15.15 frames per second, but the program's default is 30. "
                           "Use 15.15 frames per second for this video?"));
  EXPECT_TRUE(rate_question(1.0 / 0.0041666, 30).startsWith(QStringLiteral("This video was recorded at 240.004 ")));
}

TEST(FrameTiming, FrameTimeFromRateOrOwnTimes) {
  std::vector<double> t{0, 0.04, 0.07, 0.1};
  EXPECT_DOUBLE_EQ(frame_time_of(3, 1, 25, nullptr), 2.0 / 25);
  EXPECT_DOUBLE_EQ(frame_time_of(3, 1, 25, &t), 0.1 - 0.04);
  EXPECT_DOUBLE_EQ(frame_time_of(1, 1, 25, &t), 0);
  // A frame outside the times falls back to the rate.
  EXPECT_DOUBLE_EQ(frame_time_of(7, 1, 25, &t), 6.0 / 25);
  EXPECT_TRUE(uneven_timing_message(frame_durations(t, 0, 3)).contains(QStringLiteral("from 30 to 40 milliseconds")));
  EXPECT_TRUE(uneven_timing_message(frame_durations(t, 0, 3)).endsWith(QStringLiteral("\n\nUse each frame's own time?")));
}

TEST(FrameTiming, PaceGrowsWithTheSpeedSetting) {
  EXPECT_DOUBLE_EQ(play_frame_interval(30, 0), 1.0 / 30);
  EXPECT_DOUBLE_EQ(play_frame_interval(15, 0), 1.0 / 15);
  EXPECT_DOUBLE_EQ(play_frame_interval(30, 5000), 1.5 / 30);
  EXPECT_DOUBLE_EQ(play_frame_interval(30, 10000), 2.0 / 30);
  EXPECT_DOUBLE_EQ(play_frame_interval(0, 0), 1.0 / 30);
  EXPECT_DOUBLE_EQ(play_frame_interval(30, -7), 1.0 / 30);
}
