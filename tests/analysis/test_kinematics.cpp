/*
 * Tests compute_kinematics and check_missing_points on mark series built by test::Marks, where a
 * first argument of n gives points 0 to n. The kinematics tests check which indices get values:
 * central differences give velocities at 1 to n-1 and accelerations at 2 to n-2, and entries the
 * pass leaves alone keep the sentinel written by sized_series. Other cases cover masses and
 * momenta, option 9's relative motion, times that cannot be differenced and a point count larger
 * than the arrays. The completeness tests check which option tests which set, the message text,
 * and the time, frame and active set of the first unmarked point.
 */
#include "analysis/kinematics.h"

#include "support/marks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace zvk {
namespace {

using test::Marks;

// A value no calculation here produces, so it marks the entries the pass did not write.
constexpr float kSentinel = 123.0f;

// Four spare entries past max_points, all filled, so both written and skipped indices can be
// checked.
AnalysisSeries sized_series(int max_points, float fill = kSentinel) {
  AnalysisSeries s;
  s.resize(static_cast<std::size_t>(max_points) + 4);
  for (std::vector<float>* a : s.float_arrays()) a->assign(a->size(), fill);
  return s;
}

TEST(AnalysisSeries, ResizeSizesEveryArrayTogetherAndKeepsValues) {
  AnalysisSeries s;
  s.resize(54);
  for (std::vector<float>* a : s.float_arrays()) EXPECT_EQ(a->size(), 54u);
  s.vx1_values[3] = 2.5f;
  s.spring_constant = 8;
  // Growing keeps the earlier values; new entries start at zero.
  s.resize(104);
  EXPECT_EQ(s.size(), 104u);
  EXPECT_EQ(s.vx1_values[3], 2.5f);
  EXPECT_EQ(s.spring_te_values[100], 0.0f);
  // clear zeroes values and scalars such as spring_constant but keeps the size.
  s.clear();
  EXPECT_EQ(s.vx1_values[3], 0.0f);
  EXPECT_EQ(s.spring_constant, 0.0f);
  EXPECT_EQ(s.size(), 104u);
}

// Marks(9, 20) gives points 0 to 9; x = 2t at 20 fps moves 0.1 per 0.05 s step, so each central
// difference is 0.2 / 0.1 = 2.
TEST(Kinematics, TenPointsGiveVelocitiesAt1To8AndAccelerationsAt2To7) {
  Marks m(9, 20);
  m.at_fps(20).set1([](double t) { return 2 * t; }, [](double) { return 0.5; });
  m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
  AnalysisSeries s = sized_series(20);
  const AnalysisReport r = compute_kinematics(m.input(1), s);
  EXPECT_TRUE(r.left_out.empty());
  // Points t = 0, 0.05, ... with x = 0, 0.1, ...: 2 m/s and no acceleration.
  for (int i = 0; i <= 20; ++i) {
    // A velocity at i needs points i-1 and i+1, so it exists at 1 to 8; an acceleration needs
    // velocities i-1 and i+1, so it exists at 2 to 7.
    const bool velocity = i >= 1 && i <= 8;
    const bool acceleration = i >= 2 && i <= 7;
    if (velocity) {
      EXPECT_NEAR(s.vx1_values[i], 2.0, 1e-5) << i;
      EXPECT_NEAR(s.v1_values[i], 2.0, 1e-5) << i;
      EXPECT_EQ(s.vy1_values[i], 0.0f) << i;
    } else {
      EXPECT_EQ(s.vx1_values[i], kSentinel) << i;
      // Momentum is written only where a velocity exists.
      EXPECT_EQ(s.px1_values[i], kSentinel) << i;
    }
    if (acceleration) {
      EXPECT_NEAR(s.ax1_values[i], 0.0, 1e-3) << i;
    } else {
      EXPECT_EQ(s.ax1_values[i], kSentinel) << i;
    }
    // The displacement from point 0 exists for every marked point, 0 to 9.
    if (i <= 9) {
      EXPECT_NEAR(s.dx1_values[i], 0.1 * i, 1e-6) << i;
      EXPECT_EQ(s.dy1_values[i], 0.0f) << i;
    } else {
      EXPECT_EQ(s.dx1_values[i], kSentinel) << i;
    }
  }
}

// y = -4.9 t^2: the second difference gives -9.8 at every rate and at uneven times.
TEST(Kinematics, FallingBodyAcceleratesAtGravityWhateverTheTiming) {
  // shortest_step bounds the time step from below and so sets the tolerances.
  struct Case {
    const char* name;
    std::function<double(int)> time;
    int point_count;  // about one second
    double shortest_step;
  };
  const Case cases[] = {
      {"30 fps", [](int i) { return i / 30.0; }, 30, 1 / 30.0},
      {"60 fps", [](int i) { return i / 60.0; }, 60, 1 / 60.0},
      {"240 fps", [](int i) { return i / 240.0; }, 240, 1 / 240.0},
      // A variable-rate phone clip: steps between about 0.015 and 0.052 s.
      {"uneven", [](int i) { return i / 30.0 + 0.012 * std::sin(i * 1.7); }, 30, 0.015},
  };
  // Each case builds points 0 to pc with x = 0.7t and y = -4.9t^2, so exact differences give vx
  // 0.7, ax 0 and ay -9.8.
  for (const Case& c : cases) {
    const int pc = c.point_count;
    Marks m(pc);
    m.with_times(c.time).set1([](double t) { return 0.7 * t; }, [](double t) { return -4.9 * t * t; });
    m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
    AnalysisSeries s;
    const AnalysisReport r = compute_kinematics(m.input(1), s);
    EXPECT_TRUE(r.left_out.empty()) << c.name;
    // Rounding of the 32-bit positions (|y| < 5 m, so steps of 4 x FLT_EPSILON),
    // magnified by two differences over steps of h.
    const double h = c.shortest_step;
    // At 30 fps h^2 is 1/900, giving 9000 x FLT_EPSILON, about 1.1e-3; at 240 fps it is 576000 x
    // FLT_EPSILON, about 0.069.
    const double tolerance = 10 * FLT_EPSILON / (h * h);
    // Accelerations exist at 2 to pc-2 and velocities at 1 to pc-1.
    for (int i = 2; i <= pc - 2; ++i) {
      EXPECT_NEAR(s.ay1_values[i], -9.8, tolerance) << c.name << " point " << i;
      EXPECT_NEAR(s.ax1_values[i], 0.0, tolerance) << c.name << " point " << i;
    }
    for (int i = 1; i <= pc - 1; ++i) {
      // A single difference of positions, so the tolerance is divided by h only once.
      EXPECT_NEAR(s.vx1_values[i], 0.7, 4 * FLT_EPSILON / h) << c.name << " point " << i;
    }
  }
}

// x1 = t and y1 = -2t give v1 = (1, -2), so with mass 2 p1 = (2, -4); set 2 moves at (-0.5, 0)
// with mass 4, so p2 = (-2, 0), the total is (0, -4) and |v1| is the square root of 5.
TEST(Kinematics, MomentaUseTheMassesAndAddUp) {
  Marks m(6);
  m.at_fps(10).set1([](double t) { return 1.0 * t; }, [](double t) { return -2.0 * t; });
  m.set2([](double t) { return -0.5 * t; }, [](double) { return 0.25; });
  AnalysisInput in = m.input(2);
  in.mass1 = 2;
  in.mass2 = 4;
  AnalysisSeries s;
  compute_kinematics(in, s);
  // Velocities exist at 1 to 5 for points 0 to 6.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(s.px1_values[i], 2.0, 1e-5);
    EXPECT_NEAR(s.py1_values[i], -4.0, 1e-5);
    EXPECT_NEAR(s.px2_values[i], -2.0, 1e-5);
    EXPECT_NEAR(s.py2_values[i], 0.0, 1e-5);
    EXPECT_NEAR(s.px_total_values[i], 0.0, 1e-5);
    EXPECT_NEAR(s.py_total_values[i], -4.0, 1e-5);
    EXPECT_NEAR(s.v1_values[i], std::sqrt(5.0), 1e-5);
  }
  // At 10 fps the step is 0.1, and a central difference spans 0.2.
  EXPECT_NEAR(s.time_step, 0.1, 1e-7);
  EXPECT_NEAR(s.double_time_step, 0.2, 1e-7);
}

// Set 2 is never marked; its distance, speed and acceleration come out 0 instead of keeping the
// sentinel.
TEST(Kinematics, UnmarkedSecondSetGivesZerosInOption1) {
  Marks m(6);
  m.at_fps(30).set1([](double t) { return t; }, [](double t) { return t; });
  AnalysisSeries s = sized_series(6);
  compute_kinematics(m.input(1), s);
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(s.d2_values[i], 0.0f);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.v2_values[i], 0.0f);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(s.a2_values[i], 0.0f);
}

// Times that cannot be differenced leave those points out (NaN) and say why, instead
// of dividing by zero.
TEST(Kinematics, EqualOrBrokenTimesLeaveThePointsOutWithAReason) {
  {
    // With every time 0, all five velocities (1 to 5) and all three accelerations (2 to 4) are
    // left out.
    Marks m(6);  // the times were never set: all 0
    m.set1([](double) { return 1.0; }, [](double) { return 1.0; });
    m.set2([](double) { return 1.0; }, [](double) { return 1.0; });
    AnalysisSeries s;
    const AnalysisReport r = compute_kinematics(m.input(1), s);
    ASSERT_EQ(r.left_out.size(), 5u + 3u);
    // Velocities are reported first, so the first acceleration is entry 5.
    EXPECT_EQ(r.left_out[0].index, 1);
    EXPECT_FALSE(r.left_out[0].acceleration);
    EXPECT_EQ(r.left_out[0].reason, "points 0 and 2 have the same time (0 s), so point 1 has no velocity");
    EXPECT_TRUE(r.left_out[5].acceleration);
    EXPECT_EQ(r.left_out[5].index, 2);
    for (int i = 1; i <= 5; ++i) {
      EXPECT_TRUE(std::isnan(s.vx1_values[i]));
      // The total momentum is NaN wherever its velocity is.
      EXPECT_TRUE(std::isnan(s.px_total_values[i]));
    }
    for (int i = 2; i <= 4; ++i) EXPECT_TRUE(std::isnan(s.a1_values[i]));
  }
  {
    Marks m(8);
    m.at_fps(30).set1([](double t) { return t; }, [](double) { return 0.0; });
    m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
    m.t[4] = NAN;
    AnalysisSeries s;
    const AnalysisReport r = compute_kinematics(m.input(1), s);
    // Velocities 3 and 5 span point 4; accelerations 2, 4 and 6 need one of them.
    std::vector<int> velocities, accelerations;
    for (const LeftOutPoint& p : r.left_out) (p.acceleration ? accelerations : velocities).push_back(p.index);
    EXPECT_EQ(velocities, (std::vector<int>{3, 5}));
    EXPECT_EQ(accelerations, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(r.left_out[0].reason, "the time of point 4 is not a number, so point 3 has no velocity");
    EXPECT_EQ(r.left_out[2].reason, "point 3 has no velocity, so point 2 has no acceleration");
    EXPECT_NEAR(s.vx1_values[4], 1.0, 1e-5);  // spans points 3 and 5 only
    EXPECT_TRUE(std::isnan(s.vx1_values[3]));
    EXPECT_NEAR(s.ax1_values[5], 0.0, 1e-3);  // velocities 4 and 6 are fine
  }
  {
    Marks m(2);  // a single velocity and no acceleration; no loop divides
    m.set1([](double) { return 0.0; }, [](double) { return 0.0; });
    m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
    AnalysisSeries s;
    // Marks(2) has points 0 to 2: velocity 1 is left out for equal times, and no acceleration
    // index exists.
    EXPECT_EQ(compute_kinematics(m.input(1), s).left_out.size(), 1u);
  }
}

TEST(Kinematics, RelativeMotionOfOption9) {
  Marks m(8);
  // Set 1 drifts right at 1 m/s, set 2 (a panning camera's reference) at 3 m/s and up.
  m.at_fps(10).set1([](double t) { return 0.2 + 1.0 * t; }, [](double) { return 0.1; });
  m.set2([](double t) { return 0.5 + 3.0 * t; }, [](double t) { return 0.4 + 2.0 * t; });
  AnalysisInput in = m.input(9);
  in.mass1 = 2;
  in.mass2 = 5;

  AnalysisSeries s = sized_series(8);
  compute_kinematics(in, s);
  // Set 1 relative to set 2 moves at (1 - 3, 0 - 2) = (-2, -2), and the momentum uses mass 1: 2 x
  // -2 = -4.
  for (int i = 1; i <= 7; ++i) {
    EXPECT_NEAR(s.vx1_values[i], -2.0, 1e-4);
    EXPECT_NEAR(s.vy1_values[i], -2.0, 1e-4);
    EXPECT_NEAR(s.px1_values[i], -4.0, 1e-3);  // mass 1
    EXPECT_EQ(s.px2_values[i], kSentinel);     // set 2's velocities are not touched
    EXPECT_EQ(s.vx2_values[i], kSentinel);
  }
  // x2 runs from 0.5 at t 0 to 2.9 at t 0.8, so the displacement is 2.4.
  EXPECT_NEAR(s.dx2_values[8], 2.4, 1e-5);  // plain set-2 displacement on the way
  EXPECT_EQ(s.d2_values[8], kSentinel);

  // "Data2 relative to Data1.": the reverse motion, with the momentum of object 2.
  in.choices.data2_relative_to_data1 = true;
  compute_kinematics(in, s);
  // Set 2 minus set 1 is (0.3 + 2t, 0.3 + 2t), so the displacement from point 0 is 2t in each
  // coordinate, and the momentum is mass 2 x 2 = 10.
  for (int i = 0; i <= 8; ++i) {
    const double t = m.t[i];
    EXPECT_NEAR(s.dx1_values[i], 2.0 * t, 1e-5);
    EXPECT_NEAR(s.d1_values[i], std::hypot(2.0 * t, 2.0 * t), 1e-5);
  }
  for (int i = 1; i <= 7; ++i) EXPECT_NEAR(s.px1_values[i], 5 * 2.0, 1e-3);
  for (int i = 2; i <= 6; ++i) EXPECT_NEAR(s.a1_values[i], 0.0, 1e-3);
  EXPECT_EQ(in.mass1, 2.0f);  // the caller's masses stay as entered
}

TEST(Kinematics, ShortArraysShortenThePass) {
  Marks m(3);
  m.at_fps(30).set1([](double t) { return t; }, [](double t) { return t; });
  m.set2([](double t) { return t; }, [](double t) { return t; });
  AnalysisInput in = m.input(1);
  in.point_count = 500;  // more than the arrays hold
  AnalysisSeries s;
  // Only points 0 to 3 are marked, and the test only asks that the call returns with series at
  // least as long as the times.
  compute_kinematics(in, s);
  EXPECT_GE(s.size(), m.t.size());
}

// One row per option and unmarked coordinate; an empty message means nothing should be reported.
struct MissCase {
  const char* name;
  int option;
  int missing_set;  // 0 none, 1 or 2
  int missing_index;
  bool only_y;      // only the y coordinate is unmarked
  const char* message;
  // The data set the check should make active.
  int active;
};

TEST(CompletenessCheck, ReportsTheFirstMissingPointWithItsTimeAndFrame) {
  const char* option1 =
      "You missed a Data1 (red/blue) position at t = 0.2000 seconds.";
  // Option 1 ignores set 2, and option 7 reports nothing when only x is unmarked, while option 8
  // with x unmarked reports the point.
  const MissCase cases[] = {
      {"option 1, set 1", 1, 1, 3, false, option1, 1},
      {"option 5, set 1", 5, 1, 3, false, option1, 1},
      {"option 1 ignores set 2", 1, 2, 3, false, "", 1},
      {"option 7 tests x only", 7, 1, 3, true, "", 1},
      {"option 8 tests x only", 8, 1, 3, false, option1, 1},
      {"option 4, set 1",
       4, 1, 3, false,
       "You chose Object 1 to be the center of a moving object.  You must mark the center in all frames "
       "analyzed.  You missed a Data1 (red/blue) position at t = 0.2000 seconds.",
       1},
      {"option 4, set 2",
       4, 2, 3, true,
       "You chose Object 2 to be a moving point off the center of mass.  You must mark Object 2 in all "
       "frames analyzed.  You missed a Data 2 (green/yellow) position at t = 0.2000 seconds.",
       2},
      {"option 3, set 2",
       3, 2, 3, false,
       "You chose Object 2 to be a distinct object.  You must mark Object 2 in all frames analyzed.  "
       "You missed a Data 2 (green/yellow) position at t = 0.2000 seconds.",
       2},
      {"option 10, set 2 (origin placed)",
       10, 2, 3, false,
       "You chose Object 2 to be a distinct object.  You must mark Object 2 in all frames analyzed.  "
       "You missed a Data 2 (green/yellow) position at t = 0.2000 seconds.",
       2},
      {"option 9, set 2",
       9, 2, 3, false,
       "You chose Data 2 (green/yellow) to be a point on a moving coordinate system.  You must mark Data 2 "
       "in all frames analyzed.  You missed a Data 2 (green/yellow) position at t = 0.2000 seconds.",
       2},
  };
  for (const MissCase& c : cases) {
    Marks m(9);
    m.at_fps(15).set1([](double) { return 0.3; }, [](double) { return 0.3; });
    m.set2([](double) { return 0.6; }, [](double) { return 0.6; });
    // Unmarks x, or y when only_y is set, of the chosen set at the chosen point.
    if (c.missing_set == 1) (c.only_y ? m.y1 : m.x1)[c.missing_index] = test::kUnmarked;
    if (c.missing_set == 2) (c.only_y ? m.y2 : m.x2)[c.missing_index] = test::kUnmarked;
    // 9 points, a frame step of 2, 30 fps, min_frame 40 and x_origin 0.5, so point 3 falls at 3 x
    // 2 / 30 = 0.2 s and the rotation options pass their origin test.
    CompletenessInput in{c.option, 9, 2.0, 30.0f, 40, 0.5f, m.x1, m.y1, m.x2, m.y2};
    const MissingPoint r = check_missing_points(in);
    EXPECT_EQ(r.message.toStdString(), c.message) << c.name;
    // found must hold exactly when a message is expected.
    EXPECT_EQ(r.found, *c.message != 0) << c.name;
    if (!r.found) continue;
    EXPECT_EQ(r.point, 3) << c.name;
    EXPECT_EQ(r.frame, 46) << c.name;  // min_frame + frame_step x 3
    EXPECT_EQ(r.time_text, QStringLiteral("0.2000")) << c.name;
    EXPECT_EQ(r.active_data_set, c.active) << c.name;
    EXPECT_EQ(r.object_caption, QStringLiteral("Data Set %1").arg(c.active)) << c.name;
  }
}

TEST(CompletenessCheck, EarliestPointWinsAndSet1IsTestedFirst) {
  Marks m(9);
  m.set1([](double) { return 0.3; }, [](double) { return 0.3; });
  m.set2([](double) { return 0.6; }, [](double) { return 0.6; });
  m.x1[6] = test::kUnmarked;
  m.y2[6] = test::kUnmarked;
  m.x2[5] = test::kUnmarked;
  // Option 2 tests both sets; with a frame step of 1 at 30 fps, point 5 falls at 5 / 30 = 0.1667
  // s.
  CompletenessInput in{2, 9, 1.0, 30.0f, 0, 0.0f, m.x1, m.y1, m.x2, m.y2};
  MissingPoint r = check_missing_points(in);
  // x2[5] is missing earlier than the misses at point 6, so set 2 is reported.
  EXPECT_EQ(r.point, 5);
  EXPECT_EQ(r.active_data_set, 2);
  EXPECT_EQ(r.time_text, QStringLiteral("0.1667"));
  // Once point 5 is marked, point 6 has misses in both x1 and y2, and set 1 is reported because it
  // is tested first.
  m.x2[5] = 0.6f;
  r = check_missing_points(in);
  EXPECT_EQ(r.point, 6);
  EXPECT_EQ(r.active_data_set, 1);
  // min_frame 0 plus 6 steps of 1.
  EXPECT_EQ(r.frame, 6);
}

TEST(CompletenessCheck, RotationOptionsNeedAnAxisAwayFromXZero) {
  Marks m(4);
  m.set1([](double) { return 0.3; }, [](double) { return 0.3; });
  m.set2([](double) { return 0.6; }, [](double) { return 0.6; });
  const QString text = QStringLiteral(
      "You chose a rotating fixed object.  You must use the Menu Item - Video Scale, then New Origin to "
      "mark the fixed axis of rotation.");
  // With x_origin 0, each rotation option reports the missing axis at min_frame 12 with set 1
  // active, even though every point is marked.
  for (int option : {5, 6, 10}) {
    CompletenessInput in{option, 4, 1.0, 30.0f, 12, 0.0f, m.x1, m.y1, m.x2, m.y2};
    MissingPoint r = check_missing_points(in);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.message, text);
    EXPECT_EQ(r.frame, 12);
    EXPECT_EQ(r.active_data_set, 1);
    in.x_origin = 0.5f;  // y_origin is not tested
    EXPECT_FALSE(check_missing_points(in).found) << option;
  }
  // Option 4 is not a rotation option, so x_origin 0 passes.
  CompletenessInput none{4, 4, 1.0, 30.0f, 12, 0.0f, m.x1, m.y1, m.x2, m.y2};
  EXPECT_FALSE(check_missing_points(none).found);
}

TEST(CompletenessCheck, ZeroFpsStillGivesAMessage) {
  Marks m(3);
  // Nothing is marked, so point 0 is reported; with 0 fps its time still prints as 0.0000.
  CompletenessInput in{1, 3, 1.0, 0.0f, 0, 0.0f, m.x1, m.y1, m.x2, m.y2};
  const MissingPoint r = check_missing_points(in);
  EXPECT_EQ(r.message, QStringLiteral("You missed a Data1 (red/blue) position at t = 0.0000 seconds."));
}

}  // namespace
}  // namespace zvk
