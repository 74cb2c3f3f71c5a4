// The graph renderer against recorded reference drawings: every draw call of a few
// graphs in twips of the window (or page units of the printed page), kept as text
// beside this test, so any change in what is drawn shows up as a diff. Run with
// ZVK_UPDATE_REFERENCE=1 to write the references anew (then read the diff). Also:
// no axis or grid loop runs without end, whatever the axes.
#include "graphs/graph_draw.h"
#include "graphs/graph_page.h"
#include "platform/recording_surface.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace zvk {
namespace {

using Kind = DrawCall::Kind;

// Points are counted from 1: index 0 of times and of each filled series stays 0, and point i sits
// at t = (i - 1) * dt. With dt 0.1, point 3 is at t = 0.2. value receives the slot counted from 1.
// Slots past labels.size() are not touched, and the axes are left for the caller to set.
GraphRecord make_graph(int n, const std::vector<QString>& labels,
                       const std::function<double(int slot, double t)>& value, double dt = 0.1) {
  GraphRecord g;
  g.title = QStringLiteral("Test graph - Zelvan-Kinetics-test");
  g.axis_name = QStringLiteral("Position (m)");
  g.n_points = n;
  g.times.assign(n + 1, 0.0);
  for (int i = 1; i <= n; ++i) g.times[i] = (i - 1) * dt;
  for (std::size_t s = 0; s < labels.size(); ++s) {
    g.series_label[s] = labels[s];
    g.series_values[s].assign(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) g.series_values[s][i] = value(static_cast<int>(s) + 1, g.times[i]);
  }
  return g;
}

// These names are written into the reference files, so renaming one changes every reference line
// of that kind.
QString kind_name(Kind k) {
  switch (k) {
    case Kind::Line: return QStringLiteral("line");
    case Kind::Box: return QStringLiteral("box");
    case Kind::Circle: return QStringLiteral("circle");
    case Kind::Text: return QStringLiteral("text");
    case Kind::Image: return QStringLiteral("image");
    case Kind::Clear: return QStringLiteral("clear");
    case Kind::ClearTemporary: return QStringLiteral("clear_temporary");
    case Kind::NewPage: return QStringLiteral("new_page");
  }
  // Reached only for a value outside the listed kinds, which is written as an empty name.
  return {};
}

// One line per call; `to_out` maps logical points to the written units.
QString record_text(const std::vector<DrawCall>& calls, const std::function<QPointF(double, double)>& to_out) {
  QString out;
  QTextStream s(&out);
  // Fixed notation with one decimal keeps the text stable. For example, 123.456 is written 123.5,
  // so a change smaller than 0.05 of a unit leaves the diff unchanged.
  s.setRealNumberNotation(QTextStream::FixedNotation);
  s.setRealNumberPrecision(1);
  for (const DrawCall& c : calls) {
    s << kind_name(c.kind);
    // Lines and boxes write both corners and the pen width. Texts write their anchor, the quoted
    // string, the font name and the size. Every other kind writes only its name.
    if (c.kind == Kind::Line || c.kind == Kind::Box) {
      const QPointF a = to_out(c.x1, c.y1), b = to_out(c.x2, c.y2);
      s << ' ' << a.x() << ' ' << a.y() << ' ' << b.x() << ' ' << b.y() << " w" << c.width;
    } else if (c.kind == Kind::Text) {
      const QPointF a = to_out(c.x1, c.y1);
      s << ' ' << a.x() << ' ' << a.y() << " \"" << c.text << "\" " << c.font.name << ' ' << c.font.size;
    }
    // Clear carries no colour. Every other call ends with its colour in #rrggbb form.
    if (c.kind != Kind::Clear) s << ' ' << c.color.name();
    s << '\n';
  }
  return out;
}

void compare_with_reference(const QString& name, const QString& text) {
  const QString path = QStringLiteral(ZVK_REFERENCE_DIR "/") + name + QStringLiteral(".txt");
  // When this variable is set, the file is rewritten and nothing is compared.
  if (qEnvironmentVariableIsSet("ZVK_UPDATE_REFERENCE")) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
    return;
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no reference " << path.toStdString()
                                           << " (ZVK_UPDATE_REFERENCE=1 writes it)";
  const QStringList want = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  const QStringList got = text.split(QLatin1Char('\n'));
  // Compares line by line up to the longer of the two lists and stops at the first difference. A
  // line past the end of either list reads <end>, so a drawing that grew or shrank reports where
  // it stopped.
  for (int i = 0; i < std::max(want.size(), got.size()); ++i) {
    const QString w = i < want.size() ? want[i] : QStringLiteral("<end>");
    const QString g = i < got.size() ? got[i] : QStringLiteral("<end>");
    ASSERT_EQ(g.toStdString(), w.toStdString()) << name.toStdString() << " line " << i + 1;
  }
}

// The window's plot area at one pixel per 15 twips.
const PlotBox kBox;
// Size of the plot box in pixels at 15 twips per pixel, truncated. Every recording surface in this
// file is made this size.
QSize plot_pixels() { return QSize(static_cast<int>(kBox.width / 15), static_cast<int>(kBox.height / 15)); }

// Records one screen draw with the axes taken from the record itself, and writes each point in
// twips of the window. A point that graph_to_twips cannot map is written as -1, -1, so it still
// shows in the diff.
void check_screen(const QString& name, const GraphRecord& g, int jog = 0, int markers = 0) {
  RecordingSurface s(plot_pixels());
  const GraphAxes axes = axes_of(g);
  draw_graph(s, g, axes, jog, markers, kBox);
  compare_with_reference(name, record_text(s.calls(), [&](double x, double y) {
    return graph_to_twips(axes, x, y, kBox).value_or(QPointF(-1, -1));
  }));
}

struct Ranged {
  GraphRecord g;
  // Sets the horizontal axis (0..1 by 0.2 unless another is given), then takes the vertical axis
  // from vertical_axis, falling back to 0..1 by 0.5 when it gives none.
  explicit Ranged(GraphRecord r, AxisRange h = {0, 1, 0.2}) : g(std::move(r)) {
    g.hmin = h.min;
    g.hmax = h.max;
    g.h_interval = h.interval;
    const AxisRange v = vertical_axis(g).value_or(AxisRange{0, 1, 0.5});
    g.vmin = v.min;
    g.vmax = v.max;
    g.v_interval = v.interval;
  }
};

// Eight points at t = 0 .. 0.7. X = 1.2t - 0.3 runs from -0.3 to 0.54, and Y = 0.5 - t^2 runs from
// 0.5 to 0.01.
GraphRecord two_series() {
  return Ranged(make_graph(8, {QStringLiteral("X"), QStringLiteral("Y")},
                           [](int slot, double t) { return slot == 1 ? 1.2 * t - 0.3 : 0.5 - t * t; }))
      .g;
}

// Vx and Vy trace a unit circle, so V is 1 up to t = 0.4 and 0 from t = 0.5 on, because the factor
// drops once t passes 0.45.
GraphRecord vector_graph() {
  GraphRecord g = make_graph(6, {QStringLiteral("Vx"), QStringLiteral("Vy"), QStringLiteral("V")}, [](int slot, double t) {
    const double x = std::cos(3 * t), y = std::sin(3 * t);
    return slot == 1 ? x : slot == 2 ? y : std::hypot(x, y) * (t > 0.45 ? 0 : 1);
  });
  g.kind = VECTOR_KIND;
  return Ranged(g).g;
}

TEST(GraphReference, ScreenDrawings) {
  check_screen(QStringLiteral("screen_two_series"), two_series());
  check_screen(QStringLiteral("screen_vector"), vector_graph());
  check_screen(QStringLiteral("screen_omega"),
               Ranged(make_graph(5, {QStringLiteral("w1"), QStringLiteral("w2")},
                                 [](int slot, double t) { return slot * 2.0 * t; })).g);
  // Jog selection 2 and marker mode 1; every other screen drawing leaves both at 0.
  check_screen(QStringLiteral("screen_jog2_asterisks"), two_series(), 2, 1);
}

TEST(GraphReference, PrintedPage) {
  const GraphRecord g = vector_graph();
  RecordingSurface plot(plot_pixels());
  GraphPageTexts texts;
  texts.title = g.title;
  texts.axis_name = g.axis_name;
  // The page takes its texts and ticks from a screen draw, so the plot is drawn first on a
  // separate surface and its result is handed over. The page itself is recorded at 850 by 1100 in
  // page units.
  texts.drawn = draw_graph(plot, g, axes_of(g), 0, 0, kBox);
  RecordingSurface page(QSize(850, 1100));
  print_graph_page(page, g, axes_of(g), 0, texts);
  compare_with_reference(QStringLiteral("page_vector"),
                         record_text(page.calls(), [](double x, double y) { return QPointF(x, y); }));
}

TEST(GraphPage, TableStopsAboveTheBottom) {
  // 200 points with a time axis of 0..20 give more table rows than fit below y 550, so the table
  // has to stop early.
  const GraphRecord g = Ranged(make_graph(200, {QStringLiteral("X")}, [](int, double t) { return t; }),
                               AxisRange{0, 20, 2}).g;
  RecordingSurface plot(plot_pixels());
  GraphPageTexts texts;
  texts.drawn = draw_graph(plot, g, axes_of(g));
  RecordingSurface page(QSize(850, 1100));
  print_graph_page(page, g, axes_of(g), 0, texts);
  double lowest = 0;
  int rows = 0;
  for (const DrawCall& c : page.of_kind(Kind::Text)) {
    // Table rows are taken to be the texts at x 75 below y 550, the same 550 that the image test
    // uses to leave the table out.
    if (c.x1 == 75 && c.y1 > 550) {
      lowest = std::max(lowest, c.y1);
      ++rows;
    }
  }
  // More than 10 rows shows that the table was printed, fewer than 200 shows that it was cut, and
  // the lowest row may not pass PAGE_TABLE_END.
  EXPECT_GT(rows, 10);
  EXPECT_LT(rows, 200);
  EXPECT_LE(lowest, PAGE_TABLE_END);
}

// Steps that are not positive, ends that are not finite, a range without length or
// a step far too small: every draw ends, with at most 12 grid lines per axis.
TEST(DrawGraph, AxesThatWouldNeverEnd) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  GraphRecord g = make_graph(5, {QStringLiteral("X")}, [](int, double t) { return t; });
  // NaN and infinity among the values as well, so the loops over the values meet them too.
  g.series_values[0][2] = nan;
  g.series_values[0][3] = inf;
  const AxisRange good{0, 1, 0.2};
  const AxisRange bad[] = {{0, 1, 0}, {0, 1, -0.2}, {0, 1, nan}, {0, inf, 0.2}, {nan, 1, 0.2},
                           {1, 1, 0.2}, {0, 1, 1e-12}, {1, 0, 0.2}, {-inf, inf, 1}};
  for (const AxisRange& axis : bad) {
    // Each bad range is tried on each axis in turn, with the good range on the other axis.
    for (const GraphAxes axes : {GraphAxes{axis, good}, GraphAxes{good, axis}}) {
      RecordingSurface s(plot_pixels());
      const DrawnGraph drawn = draw_graph(s, g, axes);
      EXPECT_LE(drawn.time_ticks.size(), 12u);
      EXPECT_LE(drawn.value_ticks.size(), 12u);
      GraphPageTexts texts;
      texts.drawn = drawn;
      RecordingSurface page(QSize(850, 1100));
      print_graph_page(page, g, axes, 0, texts);
      for (const DrawCall& c : page.calls()) {
        // The printed page, built from the limited ticks, may hold only finite coordinates.
        EXPECT_TRUE(std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2));
      }
    }
  }
}

}  // namespace
}  // namespace zvk
