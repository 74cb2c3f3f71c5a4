/*
 * Checks the rotation and spring passes against marks laid on known curves: circles for the angle,
 * angular speed and rotational energy, and a cosine oscillation for the spring constant.
 * test::Marks builds each case by sampling time functions at a frame rate into set 1 and set 2,
 * and input(option) picks the analysis. compute_kinematics passes the work to the rotation or
 * spring pass for the option given. Tests that need to see which entries a pass leaves alone start
 * from a series filled with kSentinel.
 */
#include "analysis/kinematics.h"
#include "analysis/rotation.h"
#include "analysis/spring.h"

#include "support/marks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvk {
namespace {

using test::Marks;

// Any entry still equal to this after a pass is one the pass did not write.
constexpr float kSentinel = 123.0f;

// Sized four past max_points so every index up to max_points exists. Every float array is filled
// with kSentinel rather than zero, so an unwritten entry cannot be mistaken for a computed zero.
AnalysisSeries sentinel_series(int max_points) {
  AnalysisSeries s;
  s.resize(static_cast<std::size_t>(max_points) + 4);
  for (std::vector<float>* a : s.float_arrays()) a->assign(a->size(), kSentinel);
  return s;
}

// A point on a circle of `radius` about (cx, cy) at `omega` rad/s from `phase`.
std::function<double(double)> circle_x(double radius, double omega, double phase, double cx = 0) {
  // A negative omega makes the point turn clockwise, as object 2 does in Option10TurnsBothObjects.
  return [=](double t) { return cx + radius * std::cos(phase + omega * t); };
}
std::function<double(double)> circle_y(double radius, double omega, double phase, double cy = 0) {
  return [=](double t) { return cy + radius * std::sin(phase + omega * t); };
}

// The expected values are built from 3.1416 and 1.5708, and EXPECT_DOUBLE_EQ fails on any other
// value, so start_angle must use exactly these constants and not full-precision pi. A point at the
// axis gives 0.
TEST(Rotation, StartAnglesUsePiToFourDecimals) {
  struct Case { double rx, ry, angle; };
  const Case cases[] = {
      {-1, 0, -3.1416}, {0, 2, 1.5708}, {0, -3, -1.5708}, {2, 0, 0},
      {1, 1, std::atan(1.0)}, {-1, 1, 3.1416 - std::atan(1.0)},
      {-1, -1, std::atan(1.0) - 3.1416}, {1, -1, -std::atan(1.0)},
      {0, 0, 0},  // at the axis
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(start_angle(c.rx, c.ry), c.angle) << c.rx << "," << c.ry;
}

// For a turn of under a quarter, the result is the signed angle, so (1,0) to (1,1) gives atan(1) =
// 0.785. An exact quarter turn either way, a zero radius or a NaN gives 0.
TEST(Rotation, UndefinedTurnsCountAsNoTurn) {
  EXPECT_NEAR(turn_between(1, 0, 1, 1), std::atan(1.0), 1e-12);
  EXPECT_NEAR(turn_between(1, 1, 1, 0), -std::atan(1.0), 1e-12);
  EXPECT_EQ(turn_between(0, 0, 1, 0), 0.0);   // zero radius before
  EXPECT_EQ(turn_between(1, 0, 0, 0), 0.0);   // and after
  EXPECT_EQ(turn_between(1, 0, 0, 1), 0.0);   // a full quarter turn
  EXPECT_EQ(turn_between(1, 0, 0, -2), 0.0);
  EXPECT_EQ(turn_between(NAN, 0, 1, 0), 0.0);
}

// Anticlockwise through the negative x axis: the angle keeps rising past 3.1416.
TEST(Rotation, AngleIsContinuousThroughFullTurns) {
  // At 60 points and 30 fps the run lasts 2 s, and at 2 rad/s the angle goes from 2.5 to about
  // 6.5, rising 2/30 = 0.0667 per frame. Ending above 3.1416 + 3 shows there is no wrap at the
  // negative x axis.
  const int pc = 60;
  Marks m(pc);
  m.at_fps(30).set1(circle_x(0.5, 2.0, 2.5), circle_y(0.5, 2.0, 2.5));
  AnalysisInput in = m.input(5);
  AnalysisSeries s;
  compute_rotation(in, s);
  EXPECT_NEAR(s.angle1_values[0], 2.5, 2e-4);  // pi - atan(...) with pi = 3.1416
  for (int i = 1; i <= pc; ++i) {
    EXPECT_GT(s.angle1_values[i], s.angle1_values[i - 1]);
    EXPECT_NEAR(s.angle1_values[i] - s.angle1_values[i - 1], 2.0 / 30, 1e-5) << i;
  }
  EXPECT_GT(s.angle1_values[pc], 3.1416 + 3);
}

TEST(Rotation, ConstantTwoRadiansPerSecond) {
  const int pc = 40;
  const double radius = 0.4;
  Marks m(pc, 50);
  m.at_fps(30).set1(circle_x(radius, 2.0, 0.3), circle_y(radius, 2.0, 0.3));
  m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
  AnalysisInput in = m.input(5);
  in.inertia1 = 0.25f;
  AnalysisSeries s = sentinel_series(50);
  compute_kinematics(in, s);  // hands on to the rotation pass
  EXPECT_NEAR(s.mean_radius, radius, 1e-6);
  for (int i = 1; i <= pc - 1; ++i) {
    EXPECT_NEAR(s.omega1_values[i], 2.0, 1e-4) << i;
    EXPECT_NEAR(s.v1_values[i], radius * 2, 1e-4) << i;
    // Tangent to the circle: perpendicular to the radius vector.
    EXPECT_NEAR(s.vx1_values[i] * m.x1[i] + s.vy1_values[i] * m.y1[i], 0.0, 1e-3) << i;
    EXPECT_NEAR(s.re_values[i], 0.5 * 0.25 * 4, 1e-4) << i;
  }
  // The angular acceleration and the acceleration are checked only from index 2 to pc - 2. The
  // centripetal magnitude is r omega² = 0.4 × 4 = 1.6 m/s².
  for (int i = 2; i <= pc - 2; ++i) {
    EXPECT_NEAR(s.alpha1_values[i], 0.0, 2e-3) << i;
    EXPECT_NEAR(s.a1_values[i], radius * 4, 1e-3) << i;  // centripetal only
    // Pointing at the centre.
    EXPECT_NEAR(s.ax1_values[i] / s.a1_values[i], -m.x1[i] / radius, 1e-3) << i;
  }
  // OPTION 5 fills only the rotational energy.
  for (int i = 1; i <= pc - 1; ++i) {
    EXPECT_EQ(s.ke_values[i], kSentinel);
    EXPECT_EQ(s.pe_values[i], kSentinel);
    EXPECT_EQ(s.te_values[i], kSentinel);
  }
}

// Set 1 is the centre of mass and set 2 the point turning about it at radius 0.2. The speed of set
// 2 should be 0.2 × 3 = 0.6 m/s. The kinetic energy is 0.5 × 2 × (1² + 0.5²) = 1.25 J and the
// rotational energy is 0.5 × 0.1 × 3² = 0.45 J.
TEST(Rotation, Option4DescribesThePointAboutTheMovingCentre) {
  const int pc = 30;
  const double radius = 0.2;
  Marks m(pc);
  // The centre of mass flies right and up at (1, 0.5) m/s; the point turns about it
  // clockwise at 3 rad/s.
  m.at_fps(30).set1([](double t) { return 0.5 + t; }, [](double t) { return 0.4 + 0.5 * t; });
  m.set2([&](double t) { return 0.5 + t + radius * std::cos(-3 * t); },
         [&](double t) { return 0.4 + 0.5 * t + radius * std::sin(-3 * t); });
  AnalysisInput in = m.input(4);
  in.mass1 = 2;
  in.inertia1 = 0.1f;
  in.gravity = 9.8f;
  in.choices.direction1 = Direction::XY;
  AnalysisSeries s;
  compute_kinematics(in, s);
  for (int i = 1; i <= pc - 1; ++i) {
    EXPECT_NEAR(s.omega1_values[i], -3.0, 1e-3) << i;
    EXPECT_NEAR(s.v2_values[i], std::hypot(s.vx2_values[i], s.vy2_values[i]), 1e-6) << i;
    EXPECT_NEAR(s.v2_values[i], s.mean_radius * std::fabs(s.omega1_values[i]), 1e-5) << i;
    EXPECT_NEAR(s.v1_values[i], std::hypot(1.0, 0.5), 1e-4) << i;  // still the centre's speed
    EXPECT_NEAR(s.ke_values[i], 0.5 * 2 * 1.25, 1e-3) << i;
    EXPECT_EQ(s.pe_values[i], 0.0f) << i;  // "Y is:" horizontal
    EXPECT_NEAR(s.re_values[i], 0.5 * 0.1 * 9, 1e-3) << i;
    EXPECT_FLOAT_EQ(s.te_values[i], s.ke_values[i] + s.re_values[i]) << i;
  }
  // Once y is vertical, the potential energy becomes m g y of the centre, and the total adds all
  // three energies.
  in.choices.y_vertical = true;
  compute_kinematics(in, s);
  for (int i = 1; i <= pc - 1; ++i) {
    EXPECT_NEAR(s.pe_values[i], 2 * m.y1[i] * 9.8, 1e-4) << i;
    EXPECT_NEAR(s.te_values[i], s.ke_values[i] + s.pe_values[i] + s.re_values[i], 1e-5) << i;
  }
  // With Direction::X only vx = 1 counts, so the kinetic energy is 0.5 × 2 × 1² = 1 J.
  in.choices.direction1 = Direction::X;
  compute_kinematics(in, s);
  EXPECT_NEAR(s.ke_values[5], 0.5 * 2 * 1.0, 1e-3);
}

// Every mark sits at the origin, so the mean radius is 0 and turn_between returns 0 for each step.
// Both omega and the acceleration come out 0.
TEST(Rotation, ZeroMeanRadiusGivesNoCentripetalPart) {
  Marks m(8);
  m.at_fps(30).set1([](double) { return 0.0; }, [](double) { return 0.0; });
  AnalysisSeries s;
  compute_rotation(m.input(6), s);
  EXPECT_EQ(s.mean_radius, 0.0f);
  for (int i = 2; i <= 6; ++i) {
    EXPECT_EQ(s.a1_values[i], 0.0f) << i;
    EXPECT_EQ(s.omega1_values[i], 0.0f) << i;
  }
}

// Object 1 turns at 1.5 rad/s and object 2 at -0.5 rad/s. After compute_kinematics, mean_radius
// and rx_values describe object 1. Calling compute_rotation_2 alone replaces rx_values with object
// 2's (0.6 cos 3 ≈ -0.594) but leaves mean_radius at 0.3.
TEST(Rotation, Option10TurnsBothObjects) {
  const int pc = 20;
  Marks m(pc);
  m.at_fps(30).set1(circle_x(0.3, 1.5, 0), circle_y(0.3, 1.5, 0));
  m.set2(circle_x(0.6, -0.5, 3.0), circle_y(0.6, -0.5, 3.0));
  AnalysisInput in = m.input(10);
  AnalysisSeries s;
  compute_kinematics(in, s);  // both objects
  for (int i = 1; i <= pc - 1; ++i) {
    EXPECT_NEAR(s.omega1_values[i], 1.5, 1e-4);
    EXPECT_NEAR(s.omega2_values[i], -0.5, 1e-4);
  }
  EXPECT_NEAR(s.mean_radius, 0.3, 1e-6);  // object 1's radius
  EXPECT_NEAR(s.rx_values[0], 0.3, 1e-6);
  EXPECT_NEAR(s.angle2_values[0], 3.0, 2e-4);
  compute_rotation_2(in, s);  // on its own: the radius vectors of object 2
  EXPECT_NEAR(s.rx_values[0], 0.6 * std::cos(3.0), 1e-6);
  EXPECT_NEAR(s.mean_radius, 0.3, 1e-6);
}

// The positions run from 0.30 down to 0.10. The amplitude is (0.30 - 0.10) / 2 = 0.10, the
// equilibrium is the midpoint 0.20, and the displacement at the first point is 0.30 - 0.20 = 0.10.
// The phase passes 1.5708 at the equilibrium point, index 2.
TEST(Spring, AmplitudeEquilibriumAndPhase) {
  Marks m(4);
  m.at_fps(30);
  const float xs[] = {0.30f, 0.25f, 0.20f, 0.15f, 0.10f};
  for (int i = 0; i <= 4; ++i) m.x1[i] = xs[i];
  m.y1 = m.x1;
  AnalysisSeries s;
  s.spring_positions.assign(8, 0.0f);
  for (int i = 0; i <= 4; ++i) s.spring_positions[i] = xs[i];
  compute_spring(m.input(7), s);
  EXPECT_NEAR(s.spring_amplitude, 0.10, 1e-7);
  EXPECT_NEAR(s.spring_equilibrium, 0.20, 1e-7);
  EXPECT_NEAR(s.angle1_values[0], 0.0032, 5e-5);
  EXPECT_NEAR(s.angle1_values[2], 1.5708, 1e-6);
  EXPECT_NEAR(s.angle1_values[4], 3.1384, 5e-5);
  EXPECT_NEAR(s.spring_displacements[0], 0.10, 1e-7);
  EXPECT_NEAR(s.spring_displacements[4], -0.10, 1e-7);
}

TEST(Spring, SineOscillationGivesItsSpringConstant) {
  // x = A cos(w t) about 0.25 m, mass 0.5 kg, w = 4 rad/s: k = 0.5 x 16 = 8 N/m.
  for (int option : {7, 8}) {
    const int pc = 240;
    Marks m(pc);
    const auto wave = [](double t) { return 0.25 + 0.1 * std::cos(4 * t); };
    if (option == 7) m.at_fps(120).set1(wave, [](double) { return 0.5; });
    else m.at_fps(120).set1([](double) { return 0.5; }, wave);
    AnalysisInput in = m.input(option);
    in.mass1 = 0.5f;
    AnalysisSeries s;
    const AnalysisReport r = compute_kinematics(in, s);
    EXPECT_TRUE(r.spring_message.isEmpty());
    EXPECT_NEAR(s.spring_constant, 8.0, 0.02) << option;
    EXPECT_NEAR(s.spring_amplitude, 0.1, 1e-4);
    EXPECT_NEAR(s.spring_equilibrium, 0.25, 1e-4);
    // Energy is conserved: 0.5 k A^2 = 0.04 J throughout.
    for (int i = 1; i <= pc - 1; ++i) EXPECT_NEAR(s.spring_te_values[i], 0.04, 4e-4) << option << " " << i;
  }
}

// With zero amplitude, the pass sets the amplitude to 0 and returns the message. The earlier
// spring_constant of 5 is kept, and the displacement and energy arrays keep their sentinels.
TEST(Spring, ZeroAmplitudeShowsTheMessageAndComputesNothingElse) {
  struct Case { int option; const char* message; };
  const Case cases[] = {{7, "The amplitude is zero!! Is this a horizontal spring?"},
                        {8, "The amplitude is zero!! Is this a vertical spring?"}};
  for (const Case& c : cases) {
    Marks m(10);
    // The glider moves only vertically (OPTION 7) or only across (OPTION 8).
    m.at_fps(30).set1([&](double t) { return c.option == 7 ? 0.3 : t; },
                      [&](double t) { return c.option == 7 ? t : 0.3; });
    m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
    AnalysisSeries s = sentinel_series(10);
    s.spring_constant = 5;
    const AnalysisReport r = compute_kinematics(m.input(c.option), s);
    EXPECT_EQ(r.spring_message.toStdString(), c.message);
    EXPECT_EQ(s.spring_amplitude, 0.0f);
    EXPECT_EQ(s.spring_constant, 5.0f);
    EXPECT_EQ(s.spring_displacements[3], kSentinel);
    EXPECT_EQ(s.spring_te_values[3], kSentinel);
  }
}

TEST(Spring, FewerThanFivePointsKeepThePreviousConstant) {
  // Marks(3) gives points 0 to 3, four in all, which is under five. The amplitude is still found,
  // but the spring constant keeps its earlier 3.5.
  Marks m(3);
  m.at_fps(30).set1([](double t) { return std::cos(20 * t); }, [](double) { return 0.0; });
  m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
  AnalysisSeries s;
  s.resize(8);
  s.spring_constant = 3.5f;
  compute_kinematics(m.input(7), s);
  EXPECT_EQ(s.spring_constant, 3.5f);
  EXPECT_GT(s.spring_amplitude, 0.0f);
}

}  // namespace
}  // namespace zvk
