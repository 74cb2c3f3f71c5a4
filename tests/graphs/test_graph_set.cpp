/*
 * Tests for the graph set builder and its axis helpers, run on synthetic marks instead of a clip.
 * Build feeds the marks through compute_kinematics, turns the result into a GraphSetInput and lets
 * graphs() call build_graph_set. Later tests edit b.in or b.series after construction and call
 * graphs() again to see the change. The cases check which rows appear and in what order for each
 * option and plot choice. They also check the series labels chosen by direction, how graph points
 * map to data points, the energy and rotation values, print mode filtering, and axis scaling that
 * always includes zero.
 */
#include "graphs/graph_set.h"

#include "analysis/kinematics.h"
#include "support/marks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvk {
namespace {

using test::Marks;

// Every title ends with " - " and this caption; print mode matches whole titles, so the caption
// must be included there too.
const QString kCaption = QStringLiteral("Zelvan-Kinetics-ball");

// Runs the analysis over `marks` and builds the graph set of `choices`.
struct Build {
  Marks marks;
  AnalysisSeries series;
  GraphSetInput in;

  // The masses and inertia 0.2 go both into the analysis input and into the graph input.
  // compute_kinematics must fill `series` before graph_input reads it. The R4 test relies on
  // inertia1 being 0.2 here.
  Build(Marks m, AnalysisChoices choices, float mass1 = 1, float mass2 = 0.5f) : marks(std::move(m)) {
    AnalysisInput a = marks.input(choices.option);
    a.choices = choices;
    a.mass1 = mass1;
    a.mass2 = mass2;
    a.inertia1 = 0.2f;
    compute_kinematics(a, series);
    in = marks.graph_input(choices, series);
    in.mass1 = mass1;
    in.mass2 = mass2;
    in.inertia1 = 0.2f;
    in.window_caption = kCaption;
  }
  // Rebuilds from the current `in` on each call, so a test can change fields and build again.
  std::vector<GraphRecord> graphs() const { return build_graph_set(in); }
};

// Row codes in build order, compared against the expected table order.
std::vector<QString> rows(const std::vector<GraphRecord>& graphs) {
  std::vector<QString> out;
  for (const GraphRecord& g : graphs) out.push_back(g.row);
  return out;
}

// Copies the fixed label slots into a vector; unused slots appear as "NA" in the expectations.
std::vector<QString> labels(const GraphRecord& g) {
  return {g.series_label.begin(), g.series_label.end()};
}

// On a miss, records a non-fatal failure and returns a static default record, so callers still get
// a valid reference and the test goes on.
const GraphRecord& find(const std::vector<GraphRecord>& graphs, const char* row) {
  for (const GraphRecord& g : graphs) {
    if (g.row == QLatin1String(row)) return g;
  }
  static const GraphRecord none;
  ADD_FAILURE() << "no graph " << row;
  return none;
}

// Two objects thrown across the screen (set 2 optionally standing still).
Marks two_objects(int pc = 12, bool second_moves = true) {
  // `pc` is the last point index: with 12 there are 13 points, t[0]..t[12], which at 30 fps ends
  // at 0.4 s. Object 1 moves in x at a steady rate and falls with the -4.9t² term.
  Marks m(pc);
  m.at_fps(30).set1([](double t) { return 0.2 + 1.5 * t; }, [](double t) { return 0.3 + 2 * t - 4.9 * t * t; });
  if (second_moves) {
    m.set2([](double t) { return 0.9 - 0.5 * t; }, [](double t) { return 0.4 + t - 2 * t * t; });
  } else {
    // A motionless set 2 has zero displacement and velocity, so its graphs are dropped (see the
    // "still" build).
    m.set2([](double) { return 0.9; }, [](double) { return 0.4; });
  }
  return m;
}

// Both directions default to XY, so only the tests that need one axis pass a direction.
AnalysisChoices choose(int option, PlotChoices plots, Direction d1 = Direction::XY, Direction d2 = Direction::XY) {
  AnalysisChoices c;
  c.option = option;
  c.plots = plots;
  c.direction1 = d1;
  c.direction2 = d2;
  return c;
}

// The two plots most tests start from: position and velocity together.
PlotChoices position_and_velocity() {
  PlotChoices p;
  p.plot_position = p.plot_velocity = true;
  return p;
}

TEST(GraphAxis, ScientificParts) {
  struct Case { double v, mantissa; int exponent; };
  // Zero and non-finite inputs give mantissa 0 and exponent 0. For example, 1234.5 splits into 1.2
  // and exponent 3.
  const Case cases[] = {{0.9667, 9.6, -1}, {2.5, 2.5, 0}, {1234.5, 1.2, 3}, {0, 0, 0}, {0.0049999, 5.0, -3},
                        {-2.5, -2, 0}, {INFINITY, 0, 0}, {NAN, 0, 0}};
  for (const Case& c : cases) {
    const ScientificParts p = scientific_parts(c.v);
    EXPECT_DOUBLE_EQ(p.mantissa, c.mantissa) << c.v;
    EXPECT_EQ(p.exponent, c.exponent) << c.v;
  }
}

TEST(GraphAxis, HorizontalAxisFromTheLastTime) {
  struct Case { double last, interval, max; };
  // The interval follows the size of the last time, and max is the next multiple of it. For
  // example, 1.7 takes steps of 0.5 and max 2.0, while 3.1 takes steps of 1 and max 4. The minimum
  // is always 0.
  const Case cases[] = {
      {0.9667, 0.2, 1.0}, {2.5, 0.5, 2.5}, {1.5, 0.2, 1.6}, {1.7, 0.5, 2.0}, {3.0, 0.5, 3.0},
      {3.1, 1, 4}, {6.0, 1, 6}, {6.1, 2, 8}, {31, 10, 40}, {0.05, 0.01, 0.05},
      {0, 0, 0},         // a single point: an axis 0..0
      {NAN, 0, 0},       // never an endless search
      {-0.9667, 0.2, -0.8},  // the step from |last|; the last multiple above it, one step back
      {1.6, 0.2, 1.8},       // the sum of eight steps of 0.2 is just below 1.6
  };
  for (const Case& c : cases) {
    const AxisRange a = horizontal_axis(c.last);
    EXPECT_NEAR(a.interval, c.interval, 1e-12) << c.last;
    EXPECT_NEAR(a.max, c.max, 1e-12) << c.last;
    EXPECT_EQ(a.min, 0.0) << c.last;
  }
  // A single point at time 0 must give +0 as max, not -0.
  EXPECT_FALSE(std::signbit(horizontal_axis(0).max));
}

// Builds a record whose point i lines up with series element i-1: index 0 of times and of each
// series is a padding 0, and n_points is the size of the first series. Filled slots are labelled
// S1, S2, and so on. The caller must pass at least one series.
GraphRecord record_with(std::vector<std::vector<double>> series) {
  GraphRecord g;
  g.n_points = static_cast<int>(series[0].size());
  g.times.assign(g.n_points + 1, 0.0);
  for (std::size_t s = 0; s < series.size(); ++s) {
    g.series_label[s] = QStringLiteral("S%1").arg(s + 1);
    g.series_values[s] = {0.0};
    g.series_values[s].insert(g.series_values[s].end(), series[s].begin(), series[s].end());
  }
  return g;
}

// The range is widened to reach zero. For example, data 2..8 gives 0..8 in steps of 1, and
// all-negative data gives -3..0. No axis comes back when nothing but zeros, nothing finite, or
// only a NO_SERIES slot is plotted.
TEST(GraphAxis, VerticalAxisAlwaysIncludesZero) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> series;
    double min, max, interval;
  };
  const Case cases[] = {
      {"-0.3..1.2", {{-0.3, 0.4, 1.2}}, -0.5, 1.5, 0.5},
      {"2..8", {{2, 5, 8}}, 0, 8, 1},
      {"all negative", {{-3, -1.2}}, -3, 0, 0.5},
      {"two series", {{0.1, 0.2}, {-0.04, 0.0}}, -0.05, 0.2, 0.05},
      {"not finite left out", {{NAN, 1.0, INFINITY, -INFINITY, 0.3}}, 0, 1, 0.5},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<double>> s = c.series;
    const auto a = vertical_axis(record_with(s));
    ASSERT_TRUE(a.has_value()) << c.name;
    EXPECT_NEAR(a->min, c.min, 1e-12) << c.name;
    EXPECT_NEAR(a->max, c.max, 1e-12) << c.name;
    EXPECT_NEAR(a->interval, c.interval, 1e-12) << c.name;
  }
  EXPECT_FALSE(vertical_axis(record_with({{0, 0, 0}})));  // nothing plotted but zeros
  EXPECT_FALSE(vertical_axis(record_with({{NAN, NAN}})));
  GraphRecord empty = record_with({{1, 2}});
  empty.series_label[0] = NO_SERIES;
  EXPECT_FALSE(vertical_axis(empty));
}

// Option 2 lists all position rows before the velocity rows. Object 1 gives P1, P2 and V3; object
// 2 gives P3, P4 and V4.
TEST(GraphSet, Option2PositionAndVelocityInTableOrder) {
  Build b(two_objects(), choose(2, position_and_velocity()));
  const std::vector<GraphRecord> graphs = b.graphs();
  EXPECT_EQ(rows(graphs), (std::vector<QString>{"P1", "P2", "P3", "P4", "V3", "V4"}));
  EXPECT_EQ(graphs[0].title, QStringLiteral("Data Set 1 position (m) versus time - Zelvan-Kinetics-ball"));
  EXPECT_EQ(graphs[4].title, QStringLiteral("Data Set 1 velocity (m/s) versus time - Zelvan-Kinetics-ball"));
  EXPECT_EQ(graphs[4].readout_name, QStringLiteral("velocity(m/s)"));
  EXPECT_EQ(graphs[4].axis_name, QStringLiteral("Velocity (m/s)"));
  EXPECT_EQ(graphs[4].slope_meaning, QStringLiteral("slope is acceleration"));
  EXPECT_EQ(graphs[4].intercept_meaning, QStringLiteral("intercept is velocity"));
  // Every graph of a build shares the horizontal axis of the last time (0.4 s).
  const AxisRange h = horizontal_axis(b.marks.t[12]);
  // The last time, 0.4 s, gives a step of 0.1, and that horizontal axis is copied into every graph
  // of the set.
  EXPECT_NEAR(h.interval, 0.1, 1e-12);
  for (const GraphRecord& g : graphs) {
    EXPECT_EQ(g.h_interval, h.interval);
    EXPECT_EQ(g.hmax, h.max);
    EXPECT_EQ(g.hmin, 0.0);
  }

  // Object 2 standing still: its displacement and velocity are all zero and left out.
  Build still(two_objects(12, false), choose(2, position_and_velocity()));
  // With object 2 still, P4 and V4 disappear while object 1's rows keep their codes.
  EXPECT_EQ(rows(still.graphs()), (std::vector<QString>{"P1", "P2", "P3", "V3"}));
}

// With every plot on and y vertical, option 2 yields 13 rows, with energy as a single E1 at the
// end.
TEST(GraphSet, Option2WithEveryPlot) {
  AnalysisChoices c = choose(2, PlotChoices::all());
  c.y_vertical = true;
  Build b(two_objects(), c);
  EXPECT_EQ(rows(b.graphs()),
            (std::vector<QString>{"P1", "P2", "P3", "P4", "V3", "V4", "M1", "M2", "A1", "A2", "F1", "F2", "E1"}));
}

// A single direction gives one scalar series in its own slot; XY adds R in slot 3 and marks the
// graph as a vector. The hypot check ties R at point 4 to the X and Y values there.
TEST(GraphSet, DirectionRuleChoosesSeriesAndVectorKind) {
  PlotChoices p;
  p.plot_position = true;
  Build x_only(two_objects(), choose(1, p, Direction::X));
  const std::vector<GraphRecord> gx = x_only.graphs();
  EXPECT_EQ(labels(gx[0]), (std::vector<QString>{"X", "NA", "NA", "NA", "NA"}));
  EXPECT_FALSE(gx[0].is_vector());
  Build y_only(two_objects(), choose(1, p, Direction::Y));
  EXPECT_EQ(labels(y_only.graphs()[1]), (std::vector<QString>{"NA", "Dy", "NA", "NA", "NA"}));
  Build both(two_objects(), choose(1, p, Direction::XY));
  const std::vector<GraphRecord> gxy = both.graphs();
  EXPECT_EQ(labels(gxy[0]), (std::vector<QString>{"X", "Y", "R", "NA", "NA"}));
  EXPECT_TRUE(gxy[0].is_vector());
  EXPECT_NEAR(gxy[0].value(3, 4), std::hypot(gxy[0].value(1, 4), gxy[0].value(2, 4)), 1e-12);
}

// With pc 12, position keeps all 13 data points starting at data point 0. Velocity keeps 11
// starting at data point 1, and acceleration keeps 9 starting at data point 2. Acceleration graph
// point 9 is therefore data point 10, and an acceleration range over a count of 2 holds no points.
TEST(GraphSet, PointRangesMapGraphPointsToDataPoints) {
  PlotChoices p;
  p.plot_position = p.plot_velocity = p.plot_acceleration = true;
  Build b(two_objects(12), choose(1, p, Direction::XY));
  const std::vector<GraphRecord> g = b.graphs();
  const GraphRecord& pos = find(g, "P1");
  const GraphRecord& vel = find(g, "V3");
  const GraphRecord& acc = find(g, "A1");
  EXPECT_EQ(pos.n_points, 13);
  EXPECT_EQ(vel.n_points, 11);
  EXPECT_EQ(acc.n_points, 9);
  EXPECT_EQ(pos.times[1], static_cast<double>(b.marks.t[0]));
  EXPECT_EQ(vel.times[1], static_cast<double>(b.marks.t[1]));
  EXPECT_EQ(acc.times[1], static_cast<double>(b.marks.t[2]));
  EXPECT_EQ(acc.times[9], static_cast<double>(b.marks.t[10]));
  EXPECT_EQ(pos.value(1, 13), static_cast<double>(b.marks.x1[12]));
  // On the velocity range, graph point i and data point i share the same index into the series.
  EXPECT_EQ(vel.value(1, 11), static_cast<double>(b.series.vx1_values[11]));
  EXPECT_EQ(acc.range, PointRange::Acceleration);
  EXPECT_EQ(data_point_of(PointRange::Acceleration, 9), 10);
  EXPECT_EQ(range_point_count(PointRange::Acceleration, 2), 0);
}

// Option 3 puts both objects' x components on one graph, with slot 3 holding their sum, so the
// graph is not a vector. The second graph shows only object 2's component.
TEST(GraphSet, Option3ShowsComponentsOfBothObjects) {
  PlotChoices p;
  p.plot_velocity = p.plot_momentum = true;
  Build b(two_objects(), choose(3, p, Direction::X, Direction::XY), 1, 0.5f);
  const std::vector<GraphRecord> g = b.graphs();
  EXPECT_EQ(rows(g), (std::vector<QString>{"V1", "V2", "M3", "M4"}));
  EXPECT_EQ(g[0].title.section(QStringLiteral(" - "), 0, 0), QStringLiteral("X Velocity (m/s) versus time"));
  EXPECT_EQ(labels(g[0]), (std::vector<QString>{"V1", "V2", "V", "NA", "NA"}));
  EXPECT_FALSE(g[0].is_vector());
  EXPECT_EQ(labels(g[1]), (std::vector<QString>{"NA", "V2", "NA", "NA", "NA"}));
  EXPECT_NEAR(g[0].value(3, 5), g[0].value(1, 5) + g[0].value(2, 5), 1e-12);
  EXPECT_EQ(g[3].axis_name, QStringLiteral("momentum (kg m/s)"));
  EXPECT_EQ(labels(g[2]), (std::vector<QString>{"P1", "P2", "P", "NA", "NA"}));
}

// KE1 is always present. PE appears only when y is vertical and that object's direction includes
// y. TE appears once a PE or a second KE is present. Mass 1 is 2 here, so ke1 = 0.5 · 2 · vx1².
TEST(GraphSet, EnergyOfTranslationOptions) {
  PlotChoices p;
  p.plot_energy = true;
  struct Case {
    const char* name;
    int option;
    bool vertical;
    Direction d1, d2;
    std::vector<QString> labels;
  };
  const Case cases[] = {
      {"option 1 horizontal", 1, false, Direction::XY, Direction::XY, {"KE1", "NA", "NA", "NA", "NA"}},
      {"option 1 vertical", 1, true, Direction::XY, Direction::XY, {"KE1", "NA", "PE1", "NA", "TE"}},
      {"option 1 vertical, x motion", 1, true, Direction::X, Direction::XY, {"KE1", "NA", "NA", "NA", "NA"}},
      {"option 2 vertical", 2, true, Direction::X, Direction::Y, {"KE1", "KE2", "NA", "PE2", "TE"}},
      {"option 3 horizontal", 3, false, Direction::XY, Direction::XY, {"KE1", "KE2", "NA", "NA", "TE"}},
      {"option 9 vertical", 9, true, Direction::XY, Direction::Y, {"KE1", "NA", "PE1", "NA", "TE"}},
  };
  for (const Case& c : cases) {
    AnalysisChoices ch = choose(c.option, p, c.d1, c.d2);
    ch.y_vertical = c.vertical;
    Build b(two_objects(), ch, 2, 0.5f);
    const std::vector<GraphRecord> g = b.graphs();
    ASSERT_EQ(rows(g), std::vector<QString>{"E1"}) << c.name;
    EXPECT_EQ(labels(g[0]), c.labels) << c.name;
    if (c.name == std::string("option 2 vertical")) {
      const int d = 4;  // velocity range: graph point 4 is data point 4
      const double ke1 = 0.5 * 2 * b.series.vx1_values[d] * b.series.vx1_values[d];
      const double ke2 = 0.5 * 0.5 * b.series.vy2_values[d] * b.series.vy2_values[d];
      // Here 0.5 is mass 2 and 9.8f is a float, which is why the PE and TE checks use the looser
      // 1e-6.
      const double pe2 = 0.5 * 9.8f * b.marks.y2[d];
      EXPECT_NEAR(g[0].value(1, 4), ke1, 1e-9);
      EXPECT_NEAR(g[0].value(2, 4), ke2, 1e-9);
      EXPECT_NEAR(g[0].value(4, 4), pe2, 1e-6);
      EXPECT_NEAR(g[0].value(5, 4), ke1 + ke2 + pe2, 1e-6);
    }
  }
}

// In relative motion the positions are object 2 minus object 1. The single momentum row uses mass
// 2 (0.5) instead of mass 1 (2).
TEST(GraphSet, Option9RelativeMotionExchangesTheMassesForTheGraphs) {
  PlotChoices p;
  p.plot_position = p.plot_momentum = true;
  AnalysisChoices c = choose(9, p, Direction::XY);
  c.data2_relative_to_data1 = true;
  Build b(two_objects(), c, 2, 0.5f);
  const std::vector<GraphRecord> g = b.graphs();
  EXPECT_EQ(rows(g), (std::vector<QString>{"P1", "P2", "M1"}));
  const GraphRecord& pos = find(g, "P1");
  EXPECT_NEAR(pos.value(1, 3), -(static_cast<double>(b.marks.x1[2]) - b.marks.x2[2]), 1e-12);
  EXPECT_NEAR(pos.value(2, 3), -(static_cast<double>(b.marks.y1[2]) - b.marks.y2[2]), 1e-12);
  const GraphRecord& mom = find(g, "M1");
  EXPECT_NEAR(mom.value(1, 3), 0.5 * b.series.vx1_values[3], 1e-9);  // the mass entered as mass 2
}

// Object 1 oscillates in x about 0.3 with amplitude 0.1, giving the spring rows S1 to S3 beside P1
// and M5.
TEST(GraphSet, SpringGraphsNeedAnAmplitude) {
  PlotChoices p;
  p.plot_position = p.plot_energy = p.plot_angle = p.plot_momentum = true;
  Marks m(40);
  m.at_fps(30).set1([](double t) { return 0.3 + 0.1 * std::cos(5 * t); }, [](double) { return 0.2; });
  m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
  Build b(m, choose(7, p, Direction::X));
  const std::vector<GraphRecord> g = b.graphs();
  EXPECT_EQ(rows(g), (std::vector<QString>{"P1", "M5", "S1", "S2", "S3"}));
  EXPECT_EQ(labels(find(g, "S1")), (std::vector<QString>{"TE", "KE", "PE", "NA", "NA"}));
  EXPECT_EQ(find(g, "S3").title.section(QStringLiteral(" - "), 0, 0),
            QStringLiteral("Displacement from equlibrium (m) versus time"));
  EXPECT_EQ(labels(find(g, "P1")), (std::vector<QString>{"X", "NA", "NA", "NA", "NA"}));

  // Zeroing the amplitude after the analysis drops all three spring rows on the next build.
  b.series.spring_amplitude = 0;  // the pass found no motion
  EXPECT_EQ(rows(b.graphs()), (std::vector<QString>{"P1", "M5"}));
}

// Object 1 circles at radius 0.4, so option 5 adds rotation rows R1 to R6 after the linear ones.
// R4 must equal inertia 0.2 times omega at point 5.
TEST(GraphSet, RotationGraphs) {
  PlotChoices p = PlotChoices::all();
  Marks m(30);
  // Spinning up: angle 2t + 1.5t^2.
  m.at_fps(30).set1([](double t) { return 0.4 * std::cos(2 * t + 1.5 * t * t); },
                    [](double t) { return 0.4 * std::sin(2 * t + 1.5 * t * t); });
  m.set2([](double) { return 0.0; }, [](double) { return 0.0; });
  {
    Build b(m, choose(5, p, Direction::XY));
    const std::vector<GraphRecord> g = b.graphs();
    EXPECT_EQ(rows(g), (std::vector<QString>{"P1", "P2", "V3", "A1", "F1", "R1", "R2", "R3", "R4", "R5", "R6"}));
    EXPECT_EQ(labels(find(g, "R1")), (std::vector<QString>{"NA", "NA", "NA", "RE", "NA"}));
    EXPECT_NEAR(find(g, "R4").value(1, 5), 0.2 * b.series.omega1_values[5], 1e-7);
    EXPECT_EQ(find(g, "R4").title.section(QStringLiteral(" - "), 0, 0),
              QStringLiteral("Angular momemtum (kgm^2/s) versus time"));
  }
  {
    // Option 6 shares the rotation rows, but its R1 also carries KE and TE beside RE.
    AnalysisChoices c = choose(6, p, Direction::XY);
    Build b(m, c);
    EXPECT_EQ(labels(find(b.graphs(), "R1")), (std::vector<QString>{"KE", "NA", "TE", "RE", "NA"}));
  }
}

TEST(GraphSet, Option10BuildsItsOwnRows) {
  Marks m(30);
  // Angles 2t + t^2 and -t - 0.5t^2: omega1 = 2 + 2t, omega2 = -1 - t.
  m.at_fps(30).set1([](double t) { return 0.4 * std::cos(2 * t + t * t); },
                    [](double t) { return 0.4 * std::sin(2 * t + t * t); });
  m.set2([](double t) { return 0.6 * std::cos(-t - 0.5 * t * t); },
         [](double t) { return 0.6 * std::sin(-t - 0.5 * t * t); });
  Build b(m, choose(10, PlotChoices::all()));
  // Changed only in the graph input after the analysis, so L1 is zero at every point and L equals
  // L2. T6 is checked as 0.5 · 0.3 · (1 + t)².
  b.in.inertia1 = 0;
  b.in.inertia2 = 0.3f;
  const std::vector<GraphRecord> g = b.graphs();
  EXPECT_EQ(rows(g), (std::vector<QString>{"T1", "T2", "T3", "T4", "T5", "T6"}));
  const GraphRecord& l = find(g, "T3");
  EXPECT_EQ(labels(l), (std::vector<QString>{"L1", "L2", "L", "NA", "NA"}));
  for (int i = 1; i <= l.n_points; ++i) {
    EXPECT_EQ(l.value(1, i), 0.0);
    EXPECT_DOUBLE_EQ(l.value(3, i), l.value(2, i));
  }
  const double t4 = b.marks.t[4];
  // The angular speeds come from sampled marks, so they match the closed form only to 1e-3.
  EXPECT_NEAR(find(g, "T2").value(3, 4), 1 + t4, 1e-3);
  const GraphRecord& re = find(g, "T6");
  EXPECT_NEAR(re.value(3, 4), 0.5 * 0.3 * (1 + t4) * (1 + t4), 1e-3);
  EXPECT_EQ(re.value(1, 4), 0.0);
  EXPECT_EQ(labels(find(g, "T1")), (std::vector<QString>{"q1", "q2", "NA", "NA", "NA"}));
}

// Print mode builds only the graph whose full title equals print_title, and it takes the given
// horizontal axis instead of the computed one: max 3, interval 1.
TEST(GraphSet, PrintModeRebuildsOnlyTheNamedGraph) {
  Build b(two_objects(), choose(2, position_and_velocity()));
  b.in.print_mode = true;
  b.in.print_title = QStringLiteral("Data Set 1 position (m) versus time - Zelvan-Kinetics-ball");
  b.in.print_horizontal = {0, 3, 1};
  const std::vector<GraphRecord> g = b.graphs();
  ASSERT_EQ(rows(g), std::vector<QString>{"P1"});  // not "Data Set 2 position ..."
  EXPECT_EQ(g[0].hmax, 3.0);
  EXPECT_EQ(g[0].h_interval, 1.0);
  // Without the caption no title matches, so the set is empty.
  b.in.print_title = QStringLiteral("Data Set 1 position (m) versus time");  // caption missing
  EXPECT_TRUE(b.graphs().empty());
}

// Only data point 5 is NaN; every other velocity is 1.
TEST(GraphSet, LeftOutPointsStayOutOfTheRanges) {
  PlotChoices p;
  p.plot_velocity = true;
  Build b(two_objects(), choose(1, p, Direction::X));
  for (float& v : b.series.vx1_values) v = 1.0f;
  b.series.vx1_values[5] = NAN;
  const std::vector<GraphRecord> g = b.graphs();
  ASSERT_EQ(g.size(), 1u);
  // On the velocity range, graph point 5 is data point 5, so the NaN reaches the graph unchanged.
  EXPECT_TRUE(std::isnan(g[0].value(1, 5)));
  EXPECT_TRUE(std::isfinite(g[0].vmax));
  // The NaN is left out of the vertical range, which then runs from zero up to the value 1.
  EXPECT_NEAR(g[0].vmax, 1.0, 1e-12);
  EXPECT_EQ(g[0].vmin, 0.0);
}

}  // namespace
}  // namespace zvk
