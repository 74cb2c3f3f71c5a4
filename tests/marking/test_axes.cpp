// Turned axes: the picture's place in the window, positions along turned axes, a
// projectile filmed by a tilted camera analysed along axes turned the same way, and
// turning the axes of marks already made.
#include "analysis/kinematics.h"
#include "core/experiment_state.h"
#include "generator.h"
#include "marking/axes.h"
#include "marking/marking.h"
#include "marking/scale_origin.h"
#include "platform/prompt.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace zvk {
namespace {

TEST(Axes, PictureKeepsItsShapeInTheWindow) {
  const struct {
    double w, h, px, py, lx, ly;
  } cases[] = {
      {640, 480, 0, 0, 0, 300},          // 4:3 fills the window
      {640, 480, 640, 480, 400, 0},
      {1920, 1080, 0, 0, 0, 262.5},      // 16:9: bars of 37.5 units above and below
      {1920, 1080, 960, 540, 200, 150},
      {480, 640, 0, 640, 87.5, 0},       // upright: bars left and right
  };
  for (const auto& c : cases) {
    const QPointF l = frame_to_logical({c.px, c.py}, c.w, c.h);
    EXPECT_DOUBLE_EQ(l.x(), c.lx);
    EXPECT_DOUBLE_EQ(l.y(), c.ly);
    const QPointF back = logical_to_frame(l, c.w, c.h);
    EXPECT_NEAR(back.x(), c.px, 1e-9);
    EXPECT_NEAR(back.y(), c.py, 1e-9);
  }
  EXPECT_EQ(frame_to_logical({1, 1}, 0, 10), QPointF());
}

TEST(Axes, TurnedAxesMeasureAlongThemAndAngleZeroIsPlainSubtraction) {
  const QPointF plain = window_to_axes({0.7, 0.3}, 0.5, 0.25, 0);
  EXPECT_EQ(plain, QPointF(0.7 - 0.5, 0.3 - 0.25));
  // The x axis turned 90 degrees points up the screen: a point above the origin has x > 0.
  const QPointF up = window_to_axes({0.5, 1.25}, 0.5, 0.25, 90);
  EXPECT_NEAR(up.x(), 1, 1e-12);
  EXPECT_NEAR(up.y(), 0, 1e-12);
  const QPointF back = axes_to_window(window_to_axes({0.1, 0.9}, 0.3, 0.2, 33), 0.3, 0.2, 33);
  EXPECT_NEAR(back.x(), 0.1, 1e-12);
  EXPECT_NEAR(back.y(), 0.9, 1e-12);
  EXPECT_NEAR(line_angle_deg({0, 0}, {1, 1}), 45, 1e-12);
  EXPECT_NEAR(line_angle_deg({1, 1}, {2, 1 - std::tan(0.1)}), -0.1 * 180 / std::numbers::pi, 1e-9);
}

// Marks of a projectile as clicks on a 400 x 300 pixel window (one pixel a logical
// unit) at the ground truth of a clip filmed `tilt` degrees turned, with the axes
// turned `angle`: vx from the analysis, its spread, and ay.
struct Flight {
  double vx_mean = 0, vx_spread = 0, ay_mean = 0;
};

Flight analyse_projectile(double tilt, double angle) {
  test::reset_state_for_test();
  testgen::ClipRecipe r = testgen::clip_recipe(testgen::Scene::projectile, testgen::Format::avi_mjpeg, 640, 480, 30);
  r.tilt = tilt;
  const testgen::GroundTruth truth = testgen::ground_truth(r);
  const double k = logical_per_frame_pixel(truth.width, truth.height);
  state.params.video_scale_x = state.params.video_scale_y = static_cast<float>(truth.px_per_m * k);
  state.params.x_origin = state.params.y_origin = 0.1f;
  state.params.axes_angle = static_cast<float>(angle);
  state.params.max_frame = 29;
  state.params.fps = 30;
  recount_points();
  for (int i = 0; i <= state.point_count; ++i) {
    const testgen::PointPx p = truth.frames[std::size_t(i)].object[0];
    const QPointF l = frame_to_logical({p.x, p.y}, truth.width, truth.height);
    track_pointer(l.x(), 300 - l.y(), 400, 300);
    state.data_index = i;
    state.t_values[std::size_t(i)] = static_cast<float>(truth.frames[std::size_t(i)].time_s);
    store_mark();
  }
  AnalysisInput in;
  in.t_values = state.t_values;
  in.x1_values = state.x1_values;
  in.y1_values = state.y1_values;
  in.x2_values = state.x2_values;
  in.y2_values = state.y2_values;
  in.point_count = state.point_count;
  in.choices.option = 1;
  in.choices.direction1 = Direction::XY;
  AnalysisSeries s;
  s.resize(std::size_t(state.settings.max_points) + 4);
  compute_kinematics(in, s);
  Flight f;
  double lo = 1e9, hi = -1e9, sum = 0, ay = 0;
  int n = 0, na = 0;
  // Before the first bounce (the flight lasts at least 0.5 s, 15 frames).
  for (int i = 1; i <= 12; ++i, ++n) {
    sum += s.vx1_values[std::size_t(i)];
    lo = std::min<double>(lo, s.vx1_values[std::size_t(i)]);
    hi = std::max<double>(hi, s.vx1_values[std::size_t(i)]);
  }
  for (int i = 2; i <= 11; ++i, ++na) ay += s.ay1_values[std::size_t(i)];
  f.vx_mean = sum / n;
  f.vx_spread = hi - lo;
  f.ay_mean = ay / na;
  return f;
}

TEST(Axes, ProjectileFromATiltedCameraAlongTurnedAxes) {
  const Flight level = analyse_projectile(0, 0);
  const Flight turned = analyse_projectile(10, 10);
  const Flight unturned = analyse_projectile(10, 0);
  EXPECT_LT(level.vx_spread, 1e-3 * std::abs(level.vx_mean));
  EXPECT_NEAR(level.ay_mean, -9.8, 0.005 * 9.8);
  // Turned as the camera was: the same flight.
  EXPECT_LT(turned.vx_spread, 1e-3 * std::abs(turned.vx_mean));
  EXPECT_NEAR(turned.vx_mean, level.vx_mean, 1e-3 * std::abs(level.vx_mean));
  EXPECT_NEAR(turned.ay_mean, -9.8, 0.005 * 9.8);
  // Left level: x picks up part of g.
  EXPECT_GT(unturned.vx_spread, 0.1 * std::abs(unturned.vx_mean));
}

TEST(Axes, TurningTheAxesKeepsMarksInPlace) {
  test::reset_state_for_test();
  state.params.max_frame = 3;
  state.params.x_origin = 0.2f;
  state.params.y_origin = 0.1f;
  recount_points();
  state.x1_values[0] = 0.5f;
  state.y1_values[0] = 0.25f;
  state.x2_values[1] = -0.125f;
  state.y2_values[1] = 0.375f;
  const QPointF a = axes_to_window({0.5, 0.25}, 0.2, 0.1, 0), b = axes_to_window({-0.125, 0.375}, 0.2, 0.1, 0);
  set_axes_angle(25);
  EXPECT_EQ(state.params.axes_angle, 25.0f);
  const QPointF a2 = axes_to_window({state.x1_values[0], state.y1_values[0]}, 0.2, 0.1, 25);
  const QPointF b2 = axes_to_window({state.x2_values[1], state.y2_values[1]}, 0.2, 0.1, 25);
  EXPECT_NEAR(a2.x(), a.x(), 1e-6);
  EXPECT_NEAR(a2.y(), a.y(), 1e-6);
  EXPECT_NEAR(b2.x(), b.x(), 1e-6);
  EXPECT_NEAR(b2.y(), b.y(), 1e-6);
  EXPECT_EQ(state.x1_values[1], UNMARKED);
  // A new origin with turned axes: the marks stay where they are on the screen.
  set_origin(0.4, 0.3);
  const QPointF a3 = axes_to_window({state.x1_values[0], state.y1_values[0]}, 0.4, 0.3, 25);
  EXPECT_NEAR(a3.x(), a.x(), 1e-6);
  EXPECT_NEAR(a3.y(), a.y(), 1e-6);
  // Two clicks along a line rising 10 degrees set the angle.
  state.video_open = true;
  ScopedScriptedPrompts prompts;
  prompts->answers.push_back(Answer::Ok);
  start_new_axes_angle();
  ASSERT_TRUE(axes_angle_pending());
  axes_angle_click(0.1, 0.1);
  axes_angle_click(0.1 + std::cos(10 * std::numbers::pi / 180), 0.1 + std::sin(10 * std::numbers::pi / 180));
  EXPECT_FALSE(axes_angle_pending());
  EXPECT_NEAR(state.params.axes_angle, 10, 1e-5);
}

}  // namespace
}  // namespace zvk
