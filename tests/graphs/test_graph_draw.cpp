#include "graphs/graph_draw.h"

#include "platform/recording_surface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvk {
namespace {

using Kind = DrawCall::Kind;

const QColor kDarkRed(128, 0, 0), kDarkGreen(0, 128, 0), kDarkBlue(0, 0, 128), kBlack(0, 0, 0);

GraphRecord make_graph(std::vector<double> times, std::vector<std::vector<double>> series,
                       std::vector<QString> labels) {
  GraphRecord g;
  g.n_points = static_cast<int>(times.size());
  g.times = {0.0};
  g.times.insert(g.times.end(), times.begin(), times.end());
  for (std::size_t s = 0; s < series.size(); ++s) {
    g.series_label[s] = labels[s];
    g.series_values[s] = {0.0};
    g.series_values[s].insert(g.series_values[s].end(), series[s].begin(), series[s].end());
  }
  return g;
}

std::vector<DrawCall> of(const RecordingSurface& s, Kind kind, const QColor& color) {
  std::vector<DrawCall> out;
  for (const DrawCall& c : s.of_kind(kind)) {
    if (c.color == color) out.push_back(c);
  }
  return out;
}

TEST(DrawGraph, SeriesMarkersLinesAndGrid) {
  const GraphRecord g = make_graph({0, 1, 2}, {{0.5, -0.5, 1}, {0, 0.25, -1}},
                                   {QStringLiteral("X"), QStringLiteral("Y")});
  const GraphAxes axes{{0, 2, 0.5}, {-1, 1, 0.5}};
  RecordingSurface s(QSize(400, 300));
  const DrawnGraph drawn = draw_graph(s, g, axes);

  EXPECT_EQ(s.calls().front().kind, Kind::Clear);
  EXPECT_EQ(s.layer(), SurfaceLayer::Temporary);
  for (const DrawCall& c : s.visible()) EXPECT_EQ(c.layer, SurfaceLayer::Persistent);
  EXPECT_DOUBLE_EQ(s.scale_left(), 0);
  EXPECT_DOUBLE_EQ(s.scale_top(), 1);

  // Each label centred on its point: the cell's top left is half a text up and left.
  const std::vector<DrawCall> x_marks = of(s, Kind::Text, kDarkRed);
  ASSERT_EQ(x_marks.size(), 3u);
  const double half_w = s.text_width(QStringLiteral("X")) / 2;
  s.set_font(marker_font(g, 0));
  const double half_h = s.text_height(QStringLiteral("X")) / 2;
  EXPECT_EQ(x_marks[1].text, QStringLiteral("X"));
  EXPECT_NEAR(x_marks[1].x1, 1 - half_w, 1e-12);
  EXPECT_NEAR(x_marks[1].y1, -0.5 + half_h, 1e-12);
  EXPECT_EQ(x_marks[1].font.name, QStringLiteral("MS Sans Serif"));

  const std::vector<DrawCall> y_lines = of(s, Kind::Line, kDarkGreen);
  ASSERT_EQ(y_lines.size(), 2u);
  EXPECT_EQ((std::array{y_lines[0].x1, y_lines[0].y1, y_lines[0].x2, y_lines[0].y2}),
            (std::array{0.0, 0.0, 1.0, 0.25}));
  EXPECT_EQ(of(s, Kind::Text, kDarkGreen).size(), 3u);

  // Grid in black after the series: 0.5, 1, 1.5 across time; -0.5, 0, 0.5 across values.
  const std::vector<DrawCall> grid = of(s, Kind::Line, kBlack);
  ASSERT_EQ(grid.size(), 6u);
  EXPECT_EQ((std::array{grid[0].x1, grid[0].y1, grid[0].x2, grid[0].y2}), (std::array{0.5, -1.0, 0.5, 1.0}));
  EXPECT_EQ((std::array{grid[3].x1, grid[3].y1, grid[3].x2, grid[3].y2}), (std::array{0.0, -0.5, 2.0, -0.5}));
  EXPECT_EQ(drawn.ends.vmin, QStringLiteral("-1."));
  EXPECT_EQ(drawn.ends.hmax, QStringLiteral("2."));
  ASSERT_EQ(drawn.value_ticks.size(), 3u);
  EXPECT_EQ(drawn.value_ticks[1].label, QStringLiteral("0"));
  EXPECT_EQ(drawn.time_ticks[1].label, QStringLiteral("1."));
}

// A point at an axis end keeps its whole letter: the cell moves inside the plot area
// by what would stand beyond its edge (as "Deq" at +-0.15 of a spring's swing); a
// point inside keeps its cell centred on it.
TEST(DrawGraph, MarkersAtTheAxisEndsStayWhole) {
  const GraphRecord g = make_graph({0, 1, 2, 3}, {{0.15, 0.0, -0.15, 0.15}}, {QStringLiteral("Deq")});
  const GraphAxes axes{{0, 3, 1}, {-0.15, 0.15, 0.05}};
  for (const int marker_mode : {0, 1}) {
    RecordingSurface s(QSize(330, 300));
    draw_graph(s, g, axes, 0, marker_mode);
    const std::vector<DrawCall> marks = of(s, Kind::Text, kDarkRed);
    ASSERT_EQ(marks.size(), 4u);
    s.set_font(marker_font(g, marker_mode));
    const double w = s.text_width(marks[0].text), h = s.text_height(marks[0].text);
    for (const DrawCall& m : marks) {
      SCOPED_TRACE(marker_mode);
      EXPECT_GE(m.x1, 0 - 1e-12);
      EXPECT_LE(m.x1 + w, 3 + 1e-12);
      EXPECT_LE(m.y1, 0.15 + 1e-12);
      EXPECT_GE(m.y1 - h, -0.15 - 1e-12);
    }
    // The first and last touch the edges they would have crossed; the middle one is
    // centred as ever.
    EXPECT_NEAR(marks[0].x1, 0, 1e-12);
    EXPECT_NEAR(marks[0].y1, 0.15, 1e-12);
    EXPECT_NEAR(marks[2].y1 - h, -0.15, 1e-12);
    EXPECT_NEAR(marks[3].x1 + w, 3, 1e-12);
    EXPECT_NEAR(marks[1].x1, 1 - w / 2, 1e-12);
  }
}

TEST(DrawGraph, JogShowsOneSlotOnly) {
  const GraphRecord g = make_graph({0, 1, 2}, {{0.5, -0.5, 1}, {0, 0.25, -1}},
                                   {QStringLiteral("X"), QStringLiteral("Y")});
  RecordingSurface s;
  draw_graph(s, g, {{0, 2, 0.5}, {-1, 1, 0.5}}, 2);
  EXPECT_TRUE(of(s, Kind::Text, kDarkRed).empty());
  EXPECT_TRUE(of(s, Kind::Line, kDarkRed).empty());
  const std::vector<DrawCall> marks = of(s, Kind::Text, kDarkGreen);
  ASSERT_EQ(marks.size(), 3u);
  for (const DrawCall& c : marks) EXPECT_EQ(c.text, QStringLiteral("Y"));
}

TEST(DrawGraph, VectorDirectionTicks) {
  // Point 1 has magnitude 0 (no tick), point 2 moves along (3, -4).
  const GraphRecord base = make_graph({0, 1}, {{0, 3}, {0, -4}, {0, 5}},
                                      {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("R")});
  GraphRecord g = base;
  g.kind = VECTOR_KIND;
  const GraphAxes axes{{0, 1.5, 0.5}, {-4.5, 6, 1.5}};
  RecordingSurface s;
  draw_graph(s, g, axes);
  std::vector<DrawCall> ticks;
  for (const DrawCall& c : s.of_kind(Kind::Line)) {
    if (c.width == 2) ticks.push_back(c);
  }
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].color, kDarkBlue);
  // One thirtieth of each axis, read from the end labels "1.5" and "6." / "-4.5".
  EXPECT_NEAR(ticks[0].x1, 1, 1e-12);
  EXPECT_NEAR(ticks[0].y1, 5, 1e-12);
  EXPECT_NEAR(ticks[0].x2, 1 + 1.5 / 30 * 3 / 5, 1e-12);
  EXPECT_NEAR(ticks[0].y2, 5 + 10.5 / 30 * -4 / 5, 1e-12);

  RecordingSurface plain;
  draw_graph(plain, base, axes);  // not a vector graph: no ticks
  for (const DrawCall& c : plain.of_kind(Kind::Line)) EXPECT_EQ(c.width, 1);
}

TEST(DrawGraph, PointsLeftOutBreakTheLine) {
  const GraphRecord g = make_graph({0, 1, 2, 3, 4}, {{1, 2, NAN, 2, 1}}, {QStringLiteral("w")});
  RecordingSurface s;
  draw_graph(s, g, {{0, 4, 1}, {0, 3, 1}});
  const std::vector<DrawCall> lines = of(s, Kind::Line, kDarkRed);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x2, 1.0);
  EXPECT_EQ(lines[1].x1, 3.0);
  const std::vector<DrawCall> marks = of(s, Kind::Text, kDarkRed);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(marks[0].font.name, QStringLiteral("symbol"));  // reads as omega
}

TEST(DrawGraph, AsterisksSitOnThePoints) {
  const GraphRecord g = make_graph({0, 1}, {{1, 2}}, {QStringLiteral("X")});
  RecordingSurface s;
  // The points stand inside the vertical axis (one at an end would move its star in).
  draw_graph(s, g, {{0, 1, 0.5}, {0, 3, 1}}, 0, 1);
  const std::vector<DrawCall> marks = s.of_kind(Kind::Text);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].text, QStringLiteral("*"));
  EXPECT_EQ(marks[0].font.size, 12);
  s.set_font(marks[0].font);
  EXPECT_NEAR(marks[1].y1, 2 + s.text_height(QStringLiteral("*")) / 4, 1e-12);
}

TEST(DrawGraph, DenseRunsCostAboutOneCallPerPixel) {
  const int n = 10001;
  std::vector<double> t(n), x(n);
  for (int i = 0; i < n; ++i) {
    t[i] = i / 30.0;
    x[i] = std::sin(t[i] / 20);
  }
  const GraphRecord g = make_graph(t, {x}, {QStringLiteral("X")});
  RecordingSurface s(QSize(600, 400));
  draw_graph(s, g, {{0, 340, 20}, {-1, 1, 0.5}});
  // The curve is about 3400 pixels long (600 across, up to 6 up per column).
  const std::vector<DrawCall> lines = of(s, Kind::Line, kDarkRed);
  EXPECT_LT(lines.size(), 3600u);
  EXPECT_LT(of(s, Kind::Text, kDarkRed).size(), 3600u);
  // The line still runs from the first point to (within a pixel of) the last, unbroken.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().x1, 0.0);
  for (std::size_t k = 1; k < lines.size(); ++k) EXPECT_EQ(lines[k].x1, lines[k - 1].x2);
  EXPECT_GT(lines.back().x2, t[n - 1] - 340.0 / 600);
}

TEST(DrawGraph, AxisWithoutLengthStillDraws) {
  const GraphRecord g = make_graph({0, 1}, {{1, 2}}, {QStringLiteral("X")});
  RecordingSurface s;
  const DrawnGraph d = draw_graph(s, g, {{0, 0, 0}, {0, 2, 1}});
  EXPECT_TRUE(d.time_ticks.empty());
  EXPECT_EQ(d.value_ticks.size(), 1u);
}

}  // namespace
}  // namespace zvk
