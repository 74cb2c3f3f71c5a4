// Axis numbers and grid, mappings, the least-squares fit and the areas.
#include "graphs/graph_area.h"
#include "graphs/graph_axes.h"
#include "graphs/graph_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvk {
namespace {

// Each case is a value, the axis top, the axis bottom and the expected text. Whole numbers get a
// trailing dot ("1.", "1000."). 12.34567 on a 0..20 axis keeps three decimals. The switch to
// two-decimal scientific notation sits at 0.01: 0.01 stays plain, but 0.00999 becomes 9.99E-03. A
// remainder such as -5.6e-17 on the -0.3..0.7 axis prints as "0".
TEST(AxisNumbers, FormatAxisNumber) {
  struct Case { double v, a, b; const char* text; };
  const Case cases[] = {
      {1, 1.5, 0, "1."},       {0.5, 1.5, 0, "0.5"},       {1.5, 1.5, 0, "1.5"},
      {0, 1.5, 0, "0"},        {12.34567, 20, 0, "12.346"}, {1000, 2000, 0, "1000."},
      {-0.25, 1, -1, "-0.25"}, {0.0005, 0.004, 0, "5.00E-04"}, {1234.5, 2000, 0, "1.23E+03"},
      {0.01, 1, 0, "0.01"},    {0.00999, 1, 0, "9.99E-03"},
      {0.1 * 3 + -0.3, 0.7, -0.3, "0"},  // a rounding remainder on an axis -0.3..0.7
      {-5.6e-17, 0.7, -0.3, "0"},
      {0, 0, 0, "0.00E+00"},   // no axis length: the plain rules
  };
  // Streaming c.v into the expectation names the failing value, since every case shares one
  // assertion.
  for (const Case& c : cases) EXPECT_EQ(format_axis_number(c.v, c.a, c.b).toStdString(), c.text) << c.v;
  // format_scientific always gives a two-decimal mantissa and a signed two-digit exponent, for a
  // float argument as well as a negative integer.
  EXPECT_EQ(format_scientific(0.4f).toStdString(), "4.00E-01");
  EXPECT_EQ(format_scientific(-3).toStdString(), "-3.00E+00");
}

// GraphAxes holds the horizontal axis first and the vertical second, each as min, max, interval.
// So vmax comes from {0, 1.5, 0.5}.
TEST(AxisNumbers, EndLabelsAndGrid) {
  const GraphAxes axes{{0, 2.5, 0.5}, {0, 1.5, 0.5}};
  const AxisEndLabels ends = axis_end_labels(axes);
  EXPECT_EQ(ends.vmax, QStringLiteral("1.5"));
  EXPECT_EQ(ends.vmin, QStringLiteral("0"));
  EXPECT_EQ(ends.hmin, QStringLiteral("0"));
  EXPECT_EQ(ends.hmax, QStringLiteral("2.5"));

  // 1.5 is the top edge and gets no line.
  const std::vector<GridLine> lines = grid_lines(axes.vertical, 4500);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0].value, 0.5);
  EXPECT_DOUBLE_EQ(lines[1].value, 1.0);
  EXPECT_EQ(lines[0].label, QStringLiteral("0.5"));
  EXPECT_EQ(lines[1].label, QStringLiteral("1."));
  // The offset is (value − min) / (max − min) × length, counted from the axis minimum: 0.5 / 1.5 ×
  // 4500 = 1500, and 1.0 gives 3000.
  EXPECT_DOUBLE_EQ(lines[0].offset_twips, 1500);
  EXPECT_DOUBLE_EQ(lines[1].offset_twips, 3000);

  // On a 0..0.004 axis every step label falls below 0.01, so each one is scientific.
  for (const GridLine& l : grid_lines({0, 0.004, 0.0005}, 4935)) {
    EXPECT_TRUE(l.label.contains(QLatin1Char('E'))) << l.label.toStdString();
  }
  EXPECT_EQ(grid_lines({0, 0.004, 0.0005}, 4935)[0].label, QStringLiteral("5.00E-04"));
  // Index 2 is -0.3 plus three steps of 0.1. That sum leaves a tiny remainder, which must still
  // print as "0".
  EXPECT_EQ(grid_lines({-0.3, 0.7, 0.1}, 4500)[2].label, QStringLiteral("0"));
}

// A zero, negative or NaN interval, or an axis with no length or reversed ends, yields no lines.
// Intervals that would give huge counts are capped.
TEST(AxisNumbers, GridNeverRunsAwayOrPastTwelveLines) {
  EXPECT_TRUE(grid_lines({0, 1, 0}, 100).empty());
  EXPECT_TRUE(grid_lines({0, 1, -0.5}, 100).empty());
  EXPECT_TRUE(grid_lines({0, 1, NAN}, 100).empty());
  EXPECT_TRUE(grid_lines({1, 1, 0.5}, 100).empty());   // no length
  EXPECT_TRUE(grid_lines({0, -0.8, 0.2}, 100).empty());  // reversed
  // A 1e-6 step over 0..1 would mean about a million lines, and a step of 1 over 0..1e20 far more.
  // Both stop at MAX_GRID_LINES.
  EXPECT_EQ(grid_lines({0, 1, 1e-6}, 100).size(), static_cast<std::size_t>(MAX_GRID_LINES));
  EXPECT_EQ(grid_lines({0, 1e20, 1}, 100).size(), static_cast<std::size_t>(MAX_GRID_LINES));
}

// The plot's top-left corner is at (1020, 840) twips, and the plot is 4935 wide and 4500 high. The
// vertical axis grows downward, so y = -1 lands at 840 + 4500.
TEST(AxisMapping, TwipsAndPage) {
  const GraphAxes axes{{0, 2, 0.5}, {-1, 1, 0.5}};
  EXPECT_EQ(*graph_to_twips(axes, 0, 1), QPointF(1020, 840));
  EXPECT_EQ(*graph_to_twips(axes, 2, -1), QPointF(1020 + 4935, 840 + 4500));
  EXPECT_EQ(*graph_to_twips(axes, 1, 0), QPointF(1020 + 4935 / 2.0, 840 + 2250));
  // Page coordinates also run downward: the bottom-left (0, -1) is (175, 425) and the top-right
  // (2, 1) is (650, 125).
  EXPECT_EQ(*graph_to_page(axes, 0, -1), QPointF(175, 425));
  EXPECT_EQ(*graph_to_page(axes, 2, 1), QPointF(650, 125));
  // A zero-length horizontal axis or a NaN coordinate gives no point instead of dividing by zero.
  EXPECT_FALSE(graph_to_twips({{0, 0, 1}, {-1, 1, 0.5}}, 0, 0));
  EXPECT_FALSE(graph_to_twips(axes, NAN, 0));
}

TEST(AxisMapping, DirectionTicksAndMarkers) {
  // The labels parse as vmax 1.5, vmin -1.5, hmin 0 and hmax 2. Each unit is one thirtieth of its
  // axis span: 2/30 across and 3/30 up.
  const TickUnits units = direction_tick_units({"1.5", "-1.5", "0", "2."});
  EXPECT_DOUBLE_EQ(units.dx, 2.0 / 30);
  EXPECT_DOUBLE_EQ(units.dy, 3.0 / 30);
  // A zero direction vector has no tick.
  EXPECT_FALSE(direction_tick(1, 0, 0, 0, units));
  // Direction (3, -4) normalises to (0.6, -0.8). The tick starts at (1, 5) and moves 0.6 dx right
  // and 0.8 dy down.
  const std::optional<Segment> tick = direction_tick(1, 3, -4, 5, units);
  ASSERT_TRUE(tick);
  EXPECT_DOUBLE_EQ(tick->x1, 1);
  EXPECT_DOUBLE_EQ(tick->y1, 5);
  EXPECT_DOUBLE_EQ(tick->x2, 1 + 2.0 / 30 * 0.6);
  EXPECT_DOUBLE_EQ(tick->y2, 5 - 3.0 / 30 * 0.8);

  EXPECT_EQ(series_color(1), QColor(128, 0, 0));
  EXPECT_EQ(series_color(3), QColor(0, 0, 128));
  EXPECT_EQ(series_color(5), QColor(255, 0, 0));
  // A default GraphRecord has labels only where set here. The font choice for slot 0 changes once
  // slot 1 holds "q", even though slot 0's own label changes too.
  GraphRecord g;
  g.series_label[0] = QStringLiteral("w");
  EXPECT_EQ(marker_font(g, 0).name, QStringLiteral("symbol"));
  EXPECT_EQ(marker_font(g, 0).size, 12);
  EXPECT_EQ(marker_font(g, 1).name, QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(marker_font(g, 1).size, 12);
  g.series_label[0] = QStringLiteral("X");
  g.series_label[1] = QStringLiteral("q");  // only slot 1 decides
  EXPECT_EQ(marker_font(g, 0).name, QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(marker_font(g, 0).size, 8.25);
  // Only "t2" of these two labels counts as Greek.
  EXPECT_TRUE(is_greek_label(QStringLiteral("t2")));
  EXPECT_FALSE(is_greek_label(QStringLiteral("t3")));
}

// Graph points run 1..n; element 0 is unused.
std::vector<double> points(std::initializer_list<double> v) {
  // The leading 0.0 pads index 0, so the k-th listed value sits at index k.
  std::vector<double> out{0.0};
  out.insert(out.end(), v);
  return out;
}

// The points 0,1,2 → 1,3,5 lie on y = 2x + 1 exactly. With zero residuals, slope_error is left
// empty.
TEST(LineFit, SlopeInterceptAndErrors) {
  const auto exact = fit_line(points({0, 1, 2}), points({1, 3, 5}), 1, 3);
  ASSERT_TRUE(exact);
  EXPECT_FLOAT_EQ(exact->slope, 2);
  EXPECT_FLOAT_EQ(exact->intercept, 1);
  EXPECT_FALSE(exact->slope_error);  // on the line: the window keeps its error texts

  // Here mean x is 1.5, mean y is 1.25, Sxx is 5 and Sxy is 4.5, so the slope is 0.9 and the
  // intercept is 1.25 − 0.9 × 1.5 = -0.1.
  const auto fit = fit_line(points({0, 1, 2, 3}), points({0, 1, 1, 3}), 1, 4);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->slope, 0.9, 1e-6);
  EXPECT_NEAR(fit->intercept, -0.1, 1e-6);
  ASSERT_TRUE(fit->slope_error && fit->intercept_error);
  // The residuals 0.1, 0.2, -0.7, 0.4 square-sum to 0.7, so SSR/n = 0.175 and Sxx/n = 1.25. The
  // slope error is 2·sqrt(0.7 / (5 × 3)) ≈ 0.432.
  EXPECT_NEAR(*fit->slope_error, 2 * std::sqrt(0.175 / (1.25 * 3)), 1e-6);
  EXPECT_NEAR(*fit->slope_error, 0.432, 5e-4);
  // 0.648 is the slope error 0.432 times the mean x of 1.5.
  EXPECT_NEAR(*fit->intercept_error, 0.648, 5e-4);

  // The clicks may come in either order.
  const auto reversed = fit_line(points({0, 1, 2, 3}), points({0, 1, 1, 3}), 4, 1);
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->slope, fit->slope);
  // first and last come back in ascending order whatever order the clicks had.
  EXPECT_EQ(reversed->first, 1);
  EXPECT_EQ(reversed->last, 4);

  // A range with first == last holds one point and gives no fit.
  EXPECT_FALSE(fit_line(points({0, 1, 2}), points({1, 3, 5}), 2, 2));  // a single point
  // A point left out of the analysis does not spoil the fit.
  const auto gap = fit_line(points({0, 1, 2, 3}), points({1, NAN, 5, 7}), 1, 4);
  ASSERT_TRUE(gap);
  EXPECT_FLOAT_EQ(gap->slope, 2);
  // Only the three finite points count. (0,1), (2,5) and (3,7) still lie on a slope of 2.
  EXPECT_EQ(gap->count, 3);
}

// find_nearest_point numbers slots from 1, so slot k reads series index k − 1. Slot 3 is
// NO_SERIES, and slot 4's third value is NaN. A second argument of 0 searches every slot, while a
// slot number limits the search to that slot.
TEST(LineFit, NearestPointSearches) {
  GraphRecord g;
  g.n_points = 3;
  g.times = points({0, 1, 2});
  g.series_label = {QStringLiteral("X"), QStringLiteral("Y"), NO_SERIES, QStringLiteral("W"), NO_SERIES};
  g.series_values[0] = points({0, 1, 2});
  g.series_values[1] = points({0, 1, 4});
  g.series_values[3] = points({5, 5, NAN});
  // AxisEnds are hmin, hmax, vmin, vmax. Distances scale by these spans: 0 to 2 across and 0 to 4
  // up.
  const AxisEnds ends{0, 2, 0, 4};
  // (1, 1) lies on slots 1 and 2 alike: the lower slot wins.
  NearestPoint p = find_nearest_point(g, 0, 1.05, 1.0, ends);
  // The returned index is 1-based: point 2 is (1, 1).
  EXPECT_EQ(p.index, 2);
  EXPECT_EQ(p.slot, 1);
  p = find_nearest_point(g, 2, 1.05, 1.0, ends);  // jogged to slot 2
  EXPECT_EQ(p.slot, 2);
  p = find_nearest_point(g, 0, 2, 4.6, ends);  // near (2, 4) of slot 2, (2, NaN) of slot 4 is no candidate
  EXPECT_EQ(p.index, 3);
  EXPECT_EQ(p.slot, 2);
  // A slot without a series finds nothing and reports slot 0.
  EXPECT_EQ(find_nearest_point(g, 3, 1, 1, ends).slot, 0);  // slot 3 is empty
  // Each axis counts in its own length: 0.5 s across a 2 s axis is as far as 1 unit
  // up a 4-unit axis.
  EXPECT_DOUBLE_EQ(click_distance(ends, 0.5, 0, 0, 0), click_distance(ends, 0, 1, 0, 0));
  // Clicks past either end of the run still snap to the nearest point: x = 3 gives point 3 and x =
  // -1 gives point 1.
  EXPECT_EQ(find_nearest_index(g.times, g.series_values[1], 3, 3, 3.5, ends), 3);
  EXPECT_EQ(find_nearest_index(g.times, g.series_values[1], 3, -1, 0, ends), 1);
}

// Left to right, (0,2)→(1,2) adds 1 × (2+2)/2 = 2 and (1,2)→(2,0) adds 1 × (2+0)/2 = 1, for a
// total of 3. Right to left the widths are negative, so the same trapezoids give -1 and then -3.
TEST(Area, ManualClicksAddSignedTrapezoids) {
  struct Click { double x, y; const char* shown; };
  const std::vector<Click> left_to_right = {{0, 2, "0.00E+00"}, {1, 2, "2.00E+00"}, {2, 0, "3.00E+00"}};
  const std::vector<Click> right_to_left = {{2, 0, "0.00E+00"}, {1, 2, "-1.00E+00"}, {0, 2, "-3.00E+00"}};
  for (const auto& clicks : {left_to_right, right_to_left}) {
    ManualArea area;
    for (std::size_t k = 0; k < clicks.size(); ++k) {
      const ManualAreaStep step = add_manual_area_point(area, clicks[k].x, clicks[k].y);
      EXPECT_EQ(step.started, k == 0);
      EXPECT_EQ(format_area(step.total).toStdString(), clicks[k].shown);
    }
  }
  ManualArea area;
  const ManualAreaStep first = add_manual_area_point(area, 0, 2);
  // The first click only draws its drop from the point to the axis.
  EXPECT_EQ(first.lines, (std::vector<Segment>{{0, 2, 0, 0}}));
  const ManualAreaStep second = add_manual_area_point(area, 1, 3);
  // Each later click draws its own drop, the top edge back to the previous point, and the base
  // along the axis.
  EXPECT_EQ(second.lines, (std::vector<Segment>{{1, 3, 1, 0}, {1, 3, 0, 2}, {1, 0, 0, 0}}));
  // Clearing pending makes the next click start a new total at zero.
  area.pending = false;  // "Manual Calculation" chosen again: the next click starts anew
  EXPECT_EQ(add_manual_area_point(area, 5, 5).total, 0.0f);
}

TEST(Area, AutomaticAreaOverARun) {
  const std::vector<float> t = {0.0f, 0.1f, 0.2f};
  // The times are float values widened to double, so the expected area is matched within 1e-6.
  const std::vector<double> times = {0, t[0], t[1], t[2]};
  const std::vector<double> values = {0, 1, 2, 3};
  const float area = automatic_area(times, values, 1, 3);
  // The two trapezoids are 0.1 × (1+2)/2 = 0.15 and 0.1 × (2+3)/2 = 0.25, so the area is 0.4.
  EXPECT_NEAR(area, 0.4, 1e-6);
  EXPECT_EQ(format_area(area), QStringLiteral("4.00E-01"));
  // A single point encloses no area.
  EXPECT_EQ(automatic_area(times, values, 2, 2), 0.0f);
  const std::vector<double> gap = {0, 1, NAN, 3};
  // The NaN at point 2 is bridged by one trapezoid from point 1 to point 3: 0.2 × (1+3)/2.
  EXPECT_NEAR(automatic_area(times, gap, 1, 3), 0.2 * (1 + 3) / 2, 1e-6);
  EXPECT_EQ(AREA_UNITS_TEXT, QStringLiteral("in (vert units)x(horz units)."));
}

}  // namespace
}  // namespace zvk
