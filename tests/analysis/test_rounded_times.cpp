// Times an older program wrote rounded to its Time readout: the rate they were
// rounded from is found and the times made exact; times that are the video's own
// uneven ones, or too few, are left as they are.
#include "analysis/rounded_times.h"

#include "core/number_format.h"
#include "support/marks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvk {
namespace {

// The time of point i as the readout showed it and the file kept it (".033").
float readout_time(double exact) { return static_cast<float>(leading_number(format_number(static_cast<float>(exact)))); }

// Points 0..count marked in set 1 at the readout times of `fps` (every `step` frames).
test::Marks rounded_marks(int count, double fps, double step = 1) {
  test::Marks m(count);
  m.with_times([&](int i) { return readout_time(i * step / fps); });
  m.set1([](double t) { return t; }, [](double) { return 0.5; });
  return m;
}

struct RateCase {
  double fps, step;
  int points;
};

class RoundedRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(RoundedRate, IsFoundAndTheTimesMadeExact) {
  const RateCase c = GetParam();
  const test::Marks m = rounded_marks(c.points, c.fps, c.step);
  const auto rate = rate_of_rounded_times(m.input(), c.step);
  ASSERT_TRUE(rate.has_value());
  EXPECT_NEAR(*rate, c.fps, 1e-9 * c.fps);
  const std::vector<float> t = exact_times(m.input(), c.step);
  ASSERT_EQ(t.size(), m.t.size());
  for (int i = 0; i <= c.points; ++i) EXPECT_EQ(t[i], static_cast<float>(i * c.step / c.fps)) << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, RoundedRate,
                         ::testing::Values(RateCase{30, 1, 40}, RateCase{29.97, 1, 150}, RateCase{15.15, 1, 20},
                                           RateCase{25, 2, 12}, RateCase{240, 1, 60}, RateCase{80, 1, 100}));

TEST(RoundedTimes, OwnUnevenTimesStayAsTheyAre) {
  // A first frame held longer (28/600 s, then 20/600 s each), exactly written.
  test::Marks m(10);
  m.with_times([](int i) { return i == 0 ? 0.0 : (28 + 20.0 * (i - 1)) / 600; });
  m.set1([](double t) { return t; }, [](double) { return 0.5; });
  EXPECT_FALSE(rate_of_rounded_times(m.input(), 1));
  EXPECT_TRUE(exact_times(m.input(), 1).empty());
}

TEST(RoundedTimes, UnmarkedPointsAndTooFewMarksDoNotCount) {
  test::Marks m = rounded_marks(10, 30);
  // A cleared point keeps time 0 and counts for nothing.
  m.t[4] = 0;
  m.x1[4] = m.y1[4] = test::kUnmarked;
  EXPECT_NEAR(rate_of_rounded_times(m.input(), 1).value_or(0), 30, 1e-9);
  EXPECT_EQ(exact_times(m.input(), 1)[4], 0.0f);
  // One marked point bounds nothing.
  test::Marks one(3);
  one.t = {0, 0.033f, 0.067f, 0.1f, 0, 0, 0};
  one.x1[0] = one.y1[0] = 0.5f;
  EXPECT_FALSE(rate_of_rounded_times(one.input(), 1));
  // A run that does not start at 0 is not a run of frame times.
  test::Marks late = rounded_marks(5, 30);
  for (float& t : late.t) t += 0.5f;
  EXPECT_FALSE(rate_of_rounded_times(late.input(), 1));
}

}  // namespace
}  // namespace zvk
