/*
 * Checks the video overlay through the marking fixture's shared `state`. Each test sets fields or
 * marks runs, then calls draw_overlay or draw_graph_overlay on a RecordingSurface and inspects the
 * recorded draw calls in window metres. At the default scale the window is 1 m wide and 0.75 m
 * tall. overlay_vectors and vector_run are also checked directly, without drawing: they give
 * velocity, acceleration and momentum vectors from three-point differences over a run of marks
 * with no gaps. Menu setters are checked through overlay_menu_checks and the fixture's calls list,
 * and help texts through local_help_text.
 */
#include "core/local_help.h"
#include "marking/overlay.h"
#include "marking/overlay_menus.h"
#include "marking_fixture.h"
#include "platform/recording_surface.h"

#include <gtest/gtest.h>
#include <cmath>

namespace zvk::test {
namespace {

using Overlay = MarkingFixture;
using Kind = DrawCall::Kind;

// Expected colours: circle fills default to RED for set 1 and GREEN for set 2. The set-1 vectors
// in the colour test start BLUE and YELLOW.
const QColor RED(255, 0, 0), GREEN(0, 255, 0), BLUE(0, 0, 255), YELLOW(255, 255, 0);

// Euclidean length of a drawn vector in window metres, so magnitudes can be compared whatever the
// direction.
double length(const OverlayVector& v) { return std::hypot(v.to.x() - v.from.x(), v.to.y() - v.from.y()); }

// Collects the point indices of the vectors of data set `set`. `second` picks the
// second-difference (acceleration) vectors instead of the first-difference ones. The order is the
// order overlay_vectors returned.
std::vector<int> points_of(const std::vector<OverlayVector>& vs, int set, bool second) {
  std::vector<int> out;
  for (const auto& v : vs)
    if (v.data_set == set && v.second_difference == second) out.push_back(v.point);
  return out;
}

// One eighth of the 1 m width is 0.125 m. Seven vertical lines come first, then five horizontal
// ones. More lines may follow, hence ASSERT_GE rather than equality.
TEST_F(Overlay, GridDividesTheWindowIntoEightBySixCells) {
  state.grid_on = true;
  state.grid_color = QColor(255, 255, 255);
  state.line_width = 2;
  RecordingSurface s;
  draw_overlay(s);
  const auto lines = s.of_kind(Kind::Line);
  ASSERT_GE(lines.size(), 12u);
  for (int k = 1; k <= 7; ++k) {
    const DrawCall& l = lines[k - 1];
    EXPECT_DOUBLE_EQ(l.x1, k * 0.125);
    EXPECT_DOUBLE_EQ(l.x2, k * 0.125);
    EXPECT_DOUBLE_EQ(l.y1, 0);
    EXPECT_DOUBLE_EQ(l.y2, 0.75);
    EXPECT_EQ(l.color, QColor(255, 255, 255));
    EXPECT_EQ(l.width, 2);
  }
  for (int k = 1; k <= 5; ++k) {
    // For k = 1..5, index 6 + k is entries 7..11, the lines right after the seven verticals.
    const DrawCall& l = lines[6 + k];
    EXPECT_DOUBLE_EQ(l.y1, k * 0.125);
    EXPECT_DOUBLE_EQ(l.y2, k * 0.125);
    EXPECT_DOUBLE_EQ(l.x1, 0);
    EXPECT_DOUBLE_EQ(l.x2, 1.0);
  }
  // Window metres: (0, 0.75) top-left, (1, 0) bottom-right; the width goes back to 1.
  EXPECT_DOUBLE_EQ(s.scale_top(), 0.75);
  EXPECT_DOUBLE_EQ(s.scale_width(), 1.0);
  // The grid was drawn with width 2; draw_overlay leaves the surface's draw width at 1 again.
  EXPECT_EQ(s.draw_width(), 1);
}

TEST_F(Overlay, OriginMarkAndCirclesAtTheDefaultScale) {
  state.params.x_origin = 0.25f;
  state.params.y_origin = 0.125f;
  // Marks are stored relative to the origin. The drawn position is mark plus origin: 0.25 + 0.25 =
  // 0.5 and 0.25 + 0.125 = 0.375.
  state.x1_values[0] = 0.25f, state.y1_values[0] = 0.25f;   // drawn at (0.5, 0.375)
  // -0.25 + 0.25 puts this mark exactly on window x = 0.
  state.x1_values[1] = -0.25f, state.y1_values[1] = 0.1f;   // on the left edge: not drawn
  state.x2_values[2] = 0.5f, state.y2_values[2] = 0.0f;
  RecordingSurface s;
  // The circle outline takes the surface's foreground colour, checked on circles[0].color.
  s.set_foreground(QColor(10, 20, 30));
  draw_overlay(s);
  const auto lines = s.of_kind(Kind::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].x1, 0.25);
  EXPECT_NEAR(lines[0].x2, 0.35, 1e-7);  // arms of 0.1 m along +x and +y
  EXPECT_NEAR(lines[1].y2, 0.225, 1e-7);
  EXPECT_EQ(lines[0].color, RED);

  const auto circles = s.of_kind(Kind::Circle);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_DOUBLE_EQ(circles[0].x1, 0.5);
  EXPECT_DOUBLE_EQ(circles[0].y1, 0.375);
  // The default radius is 1/150 m.
  EXPECT_NEAR(circles[0].radius, 1.0 / 150, 1e-7);
  EXPECT_EQ(circles[0].fill, RED);
  EXPECT_EQ(circles[0].color, QColor(10, 20, 30));
  EXPECT_EQ(circles[0].width, 1);
  EXPECT_DOUBLE_EQ(circles[1].x1, 0.75);
  EXPECT_EQ(circles[1].fill, GREEN);

  // draw_overlay recomputes state.circle_radius from circle_size on every call: size 2 gives 0.01
  // m and size 3 gives 0.02 m.
  for (int size : {2, 3}) {
    state.circle_size = size;
    draw_overlay(s);
    EXPECT_NEAR(state.circle_radius, size == 2 ? 0.01 : 0.02, 1e-7);
  }
}

TEST_F(Overlay, LinesThroughMarksVerticalThenHorizontal) {
  // Line mode 3 draws a vertical and a horizontal line through each mark. Each line spans the
  // whole window: 0..0.75 in height or 0..1 in width.
  state.line_mode = 3;
  state.line_width = 4;
  state.x1_values[0] = 0.5f, state.y1_values[0] = 0.25f;
  state.x2_values[0] = 0.75f, state.y2_values[0] = 0.5f;
  RecordingSurface s;
  draw_overlay(s);
  auto lines = s.of_kind(Kind::Line);
  lines.erase(lines.begin(), lines.begin() + 2);  // origin mark
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_DOUBLE_EQ(lines[0].x1, 0.5);
  EXPECT_DOUBLE_EQ(lines[0].y2, 0.75);
  EXPECT_DOUBLE_EQ(lines[1].y1, 0.25);
  EXPECT_DOUBLE_EQ(lines[1].x2, 1.0);
  // Line colour follows the data set (set 1 red, set 2 green), and the width comes from
  // line_width.
  EXPECT_EQ(lines[1].color, RED);
  EXPECT_EQ(lines[2].color, GREEN);
  EXPECT_EQ(lines[3].width, 4);
  // Circle of set 1 before the lines, circle of set 2 after them.
  std::vector<Kind> kinds;
  for (const auto& c : s.calls()) kinds.push_back(c.kind);
  EXPECT_EQ(kinds[2], Kind::Circle);
  EXPECT_EQ(kinds.back(), Kind::Circle);
}

TEST_F(Overlay, VectorsNeedThreePointsAndStopAtAGap) {
  state.vector_mode = VectorMode::VAndA;
  mark_run(1, 3, 0.1, 0.1, 0.5, 0.0);
  // Three marks leave only the middle point 1 with both neighbours, so only it gets a velocity
  // vector. Four marks give points 1 and 2.
  EXPECT_EQ(points_of(overlay_vectors(), 1, false), std::vector<int>{1});
  mark_run(1, 4, 0.1, 0.1, 0.5, 0.0);
  EXPECT_EQ(points_of(overlay_vectors(), 1, false), (std::vector<int>{1, 2}));
  mark_run(1, 9, 0.1, 0.05, 0.5, 0.0);
  state.x1_values[5] = UNMARKED;  // gap at point 5
  // vector_run stops before the first UNMARKED entry. With point 5 missing the run is 0..4, and
  // vectors go only on its interior points 1 to 3.
  const VectorRun run = vector_run(state.x1_values, state.y1_values, state.point_count, 0);
  EXPECT_EQ(run.last, 4);
  EXPECT_EQ(points_of(overlay_vectors(), 1, false), (std::vector<int>{1, 2, 3}));
  state.x1_values[0] = UNMARKED;
  // An unmarked first point leaves a run ending at 0, which is too short for any vector.
  EXPECT_EQ(vector_run(state.x1_values, state.y1_values, state.point_count, 0).last, 0);
  EXPECT_TRUE(overlay_vectors().empty());
}

TEST_F(Overlay, DifferencesUseThreePointFormulasAtTheEnds) {
  // x = k^2: D(k) = 4k inside, D(0) = -3*0 + 4*1 - 4 = 0, D(3) = 27 - 16 + 1 = 12.
  std::vector<float> x = {0, 1, 4, 9}, y = {0, 0, 0, 0};
  const VectorRun run = vector_run(x, y, 3, 0.5);
  // Four values give a run over indices 0..3, so both one-sided end formulas are exercised.
  ASSERT_EQ(run.last, 3);
  EXPECT_DOUBLE_EQ(run.d[0].x(), 0);
  EXPECT_DOUBLE_EQ(run.d[1].x(), 4);
  EXPECT_DOUBLE_EQ(run.d[2].x(), 8);
  EXPECT_DOUBLE_EQ(run.d[3].x(), 12);
  // The accelerations apply the same formulas to d. a[1] = d[2] - d[0] = 8, and at the start a[0]
  // = -3 d[0] + 4 d[1] - d[2] = 8.
  EXPECT_DOUBLE_EQ(run.a[1].x(), 8);
  EXPECT_DOUBLE_EQ(run.a[0].x(), -3 * 0 + 4 * 4 - 8);
}

// Both sets move alike, so their momentum vectors differ only by the mass ratio 2. All six vectors
// (three interior points per set) share one scale factor that makes the longest 0.1 m.
TEST_F(Overlay, MomentumVectorsAreWeightedByMassAndShareOneNormalisation) {
  state.params.mass1 = 1;
  state.params.mass2 = 2;
  mark_run(1, 5, 0.1, 0.1, 0.2, 0.0);
  mark_run(2, 5, 0.1, 0.1, 0.5, 0.0);
  state.vector_mode = VectorMode::P;
  auto vs = overlay_vectors();
  ASSERT_EQ(vs.size(), 6u);
  EXPECT_NEAR(length(vs[3]), 2 * length(vs[0]), 1e-9);
  EXPECT_NEAR(length(vs[3]), 0.1, 1e-9);  // the longest is L = 0.1 m
  EXPECT_EQ(vs[0].width, 4);

  state.vector_mode = VectorMode::V;
  vs = overlay_vectors();
  // Velocity mode ignores mass, so equal motions give equally long vectors.
  EXPECT_NEAR(length(vs[3]), length(vs[0]), 1e-9);

  state.params.mass2 = 0;  // a massless object has no momentum vectors
  state.vector_mode = VectorMode::P;
  EXPECT_TRUE(points_of(overlay_vectors(), 2, false).empty());
}

TEST_F(Overlay, LongDoublesEveryVectorToAFifthOfTheWindow) {
  mark_run(1, 5, 0.1, 0.1, 0.2, 0.0);
  state.vector_mode = VectorMode::V;
  // A factor of 2 doubles the common 0.1 m length to 0.2 m.
  state.vector_length_factor = 2;
  const auto vs = overlay_vectors();
  ASSERT_FALSE(vs.empty());
  EXPECT_NEAR(length(vs[0]), 0.2, 1e-9);
  EXPECT_NEAR(vs[0].to.x() - vs[0].from.x(), 0.2, 1e-9);  // along the motion
}

TEST_F(Overlay, VectorColoursFollowTheCircleColours) {
  mark_run(1, 5, 0.1, 0.1, 0.2, 0.01);
  // Rewrites y as 0.2 + 0.01 k^2 so the positions have a constant non-zero second difference,
  // which makes acceleration vectors too.
  for (int k = 0; k < 5; ++k) state.y1_values[k] = static_cast<float>(0.2 + 0.01 * k * k);
  state.vector_mode = VectorMode::VAndA;
  auto vs = overlay_vectors();
  ASSERT_EQ(vs.size(), 6u);
  EXPECT_EQ(vs[0].color, BLUE);
  EXPECT_EQ(vs[3].color, YELLOW);
  EXPECT_EQ(vs[3].width, 2);
  // Switching the circle colours also switches the vector colours from blue/yellow to red/green.
  set_circle_colors(true);
  vs = overlay_vectors();
  EXPECT_EQ(vs[0].color, RED);
  EXPECT_EQ(vs[3].color, GREEN);
}

TEST_F(Overlay, ShowCurrentDrawsOnlyTheCurrentPoint) {
  mark_run(1, 5, 0.1, 0.1, 0.2, 0.0);
  state.vector_mode = VectorMode::V;
  state.show_all_points = false;
  state.current_frame = 2;
  RecordingSurface s;
  draw_overlay(s);
  // With show_all_points off, drawing requests update_data_index and draws only the current
  // frame's mark: point 2, at window x 0.3.
  EXPECT_TRUE(calls.contains(QStringLiteral("update_data_index")));
  const auto circles = s.of_kind(Kind::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0].x1, 0.3, 1e-7);
  EXPECT_EQ(points_of(overlay_vectors(), 1, false), std::vector<int>{2});

  state.current_frame = 60;  // beyond the arrays' end: nothing drawn, no crash
  state.params.max_frame = 60;
  RecordingSurface t;
  draw_overlay(t);
  EXPECT_TRUE(t.of_kind(Kind::Circle).empty());
}

TEST_F(Overlay, GraphOverlayCrossesTheCurrentPoints) {
  mark_run(1, 3, 0.1, 0.1, 0.2, 0.0);
  mark_run(2, 2, 0.1, 0.1, 0.5, 0.0);
  // data_index 2 selects the point to cross. Set 2 has only points 0 and 1, so only set 1 gets a
  // cross.
  state.data_index = 2;
  bool rotation = true;
  // The rotation-axis query is answered with a fixed axis. This goes with the axis cross drawn at
  // the origin as lines[4] and lines[5].
  QObject::connect(&app_signals(), &AppSignals::rotation_axis_option, [&](bool& fixed_axis) { fixed_axis = rotation; });
  // Records the draw_time_lines signal so the test can check it is the last call made.
  QObject::connect(&app_signals(), &AppSignals::draw_time_lines, [this] { calls << QStringLiteral("draw_time_lines"); });
  RecordingSurface s;
  draw_graph_overlay(s);
  const auto circles = s.of_kind(Kind::Circle);
  // Every mark gets a circle, three for set 1 then two for set 2, so circles[3] is set 2's first.
  // The graph overlay uses radius 0.01.
  ASSERT_EQ(circles.size(), 5u);
  EXPECT_NEAR(circles[0].radius, 0.01, 1e-7);
  EXPECT_EQ(circles[3].fill, GREEN);
  const auto lines = s.of_kind(Kind::Line);
  ASSERT_EQ(lines.size(), 4u + 2u);  // origin mark, one cross (set 2 has no point 2), axis cross
  EXPECT_EQ(lines[0].width, 2);
  // The cross on set 1's point 2 (x = 0.3) has magenta arms reaching 0.04 m either side.
  EXPECT_NEAR(lines[2].x1, 0.3 - 0.04, 1e-7);
  EXPECT_NEAR(lines[2].x2, 0.3 + 0.04, 1e-7);
  EXPECT_EQ(lines[2].color, QColor(255, 0, 255));
  EXPECT_DOUBLE_EQ(lines[4].y1, 0);  // the axis cross sits at the origin
  EXPECT_EQ(calls.back(), QStringLiteral("draw_time_lines"));
  EXPECT_EQ(s.draw_width(), 1);
}

TEST_F(Overlay, MenuItemsChangeTheSettingsAndTheirChecks) {
  set_grid(false);
  auto c = overlay_menu_checks();
  EXPECT_TRUE(c.grid && c.grid_black && !c.lines_none);
  // Choosing a line mode clears the grid check and turns state.grid_on off.
  set_line_mode(2);
  c = overlay_menu_checks();
  EXPECT_TRUE(c.lines_vertical && !c.grid && !c.lines_none);
  EXPECT_FALSE(state.grid_on);
  // A width of 3 matches no menu item; the following width of 4 is the one shown as thick.
  set_line_width(3);  // not a menu value
  set_line_width(4);
  set_circle_size(2);
  set_vector_mode(VectorMode::PAndFnet);
  set_vector_length_factor(2);
  set_show_all_points(false);
  c = overlay_menu_checks();
  EXPECT_TRUE(c.width_thick && c.size_medium && c.length_long && c.show_current && !c.show_all);
  EXPECT_EQ(c.vectors, VectorMode::PAndFnet);
  EXPECT_TRUE(c.colors_red_green);
  // At least one of the setters asked for the overlay to be redrawn.
  EXPECT_TRUE(calls.contains(QStringLiteral("redraw_overlay")));

  // Help texts are registered under MAIN_MENU_WINDOW and keyed by menu item name.
  add_overlay_menu_help();
  EXPECT_EQ(local_help_text(MAIN_MENU_WINDOW, QStringLiteral("lines_none")),
            QStringLiteral("This menu option turns off all lines drawn through marked positions on "
                           "the video screen."));
  EXPECT_TRUE(local_help_text(MAIN_MENU_WINDOW, QStringLiteral("vectors_direction_of_fnet")).endsWith(
      QStringLiteral("the vector line width.\n\nNote:  Momentum and net force vectors are "
                     "calculated assuming a point mass.")));
}

}  // namespace
}  // namespace zvk::test
