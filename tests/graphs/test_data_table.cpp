// The data table as text (headers, rows by point range, the clipboard text read back
// as a spreadsheet reads it), the custom plot of two columns, and the arithmetic of
// the graph-video link (frame of a graph point, custom plot circle, time line place).
#include "graphs/data_table.h"
#include "graphs/graph_sync.h"

#include "analysis/kinematics.h"
#include "core/number_format.h"
#include "support/marks.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

namespace zvk {
namespace {

using test::Marks;

// The caption becomes the custom plot title after "Custom Plot - " and the first cover line of the
// clipboard text.
const QString kCaption = QStringLiteral("Zelvan-Kinetics-ball");

// Members are built in declaration order, so `marks` exists before the constructor body reads it,
// and `series` is filled before `in` is taken from it.
struct Build {
  Marks marks;
  AnalysisSeries series;
  GraphSetInput in;

  // The body reads the moved-into member `marks`, never the moved-from `m`.
  Build(Marks m, AnalysisChoices choices) : marks(std::move(m)) {
    AnalysisInput a = marks.input(choices.option);
    a.choices = choices;
    // Mass 1 is fixed at 1 kg, the same mass the clipboard cover line states.
    a.mass1 = 1;
    compute_kinematics(a, series);
    in = marks.graph_input(choices, series);
    in.window_caption = kCaption;
  }
  // Each call rebuilds the graph set from `in`, so changes to `in` show in the next table.
  DataTable table() const { return build_data_table(marks.t, marks.point_count, build_graph_set(in)); }
};

// OPTION 1, an object thrown in X and Y, position, velocity and acceleration: 11 points.
Build thrown(bool acceleration = true) {
  AnalysisChoices c;
  c.option = 1;
  c.direction1 = Direction::XY;
  c.plots.plot_position = true;
  c.plots.plot_velocity = true;
  c.plots.plot_acceleration = acceleration;
  // With x = 0.1 + 0.8t and y = 1 - 4.9t², Vx is 0.8 and Ay is -9.8 at every point, which makes
  // the cell checks exact.
  return Build(Marks(10).at_fps(30).set1([](double t) { return 0.1 + 0.8 * t; },
                                         [](double t) { return 1.0 - 4.9 * t * t; }),
               c);
}

// The search runs over columns 0 to last_column, both included.
int column_of(const DataTable& t, const char* header) {
  for (int c = 0; c <= t.last_column; ++c)
    if (t.header(c) == QLatin1String(header)) return c;
  // A missing header gives -1, which the tests then pass on as a column.
  return -1;
}

// The filled rows of a column, first and last (0, 0 when none).
std::pair<int, int> filled_rows(const DataTable& t, int column) {
  // 0 means "none" because row 0 holds the headers and the loop starts at row 1.
  int first = 0, last = 0;
  for (int r = 1; r <= t.last_row; ++r) {
    if (t.cell(column, r).isEmpty()) continue;
    if (!first) first = r;
    last = r;
  }
  return {first, last};
}

// Parses the text as a spreadsheet pastes it: rows by line, one cell per TAB.
std::vector<QStringList> as_spreadsheet(const QString& text) {
  std::vector<QStringList> rows;
  // A text ending in CR LF splits into a final empty line, which the row count below allows for.
  for (const QString& line : text.split(QStringLiteral("\r\n"))) rows.push_back(line.split(QLatin1Char('\t')));
  return rows;
}

TEST(DataTable, HeadersFromLabelsAndTitles) {
  struct Case {
    const char* label;
    const char* title;
    int slot;
    const char* header;
  } cases[] = {
      {"X", "Data Set 1 position (m) versus time", 1, "X1(m)"},
      {"R", "Data Set 1 position (m) versus time", 3, "R1"},
      {"Dy", "Data Set 2 displacement (m) versus time", 2, "Dy2(m)"},
      {"Vx", "Data Set 1 velocity (m/s) versus time", 1, "Vx1(m/s)"},
      {"V", "X Velocity (m/s) versus time", 3, "V(m/s)"},
      {"Py", "Data Set 1 momentum (kgm/s) versus time", 2, "Py1(kgm/s)"},
      {"P1", "X Momentum (kgm/s) versus time", 1, "P1x(kgm/s)"},
      {"P", "Y Momentum (kgm/s) versus time", 3, "Py(kgm/s)"},
      {"P", "Total momentum", 4, "P(kgm/s)"},
      {"PE1", "Energy (J) versus time", 3, "PE1(J)"},
      {"Ax", "Data Set 1 acceleration (m/s/s) versus time", 1, "Ax1(m/s/s)"},
      {"Fx", "Data Set 2 force (N) versus time", 1, "Fx2(N)"},
      {"TE", "Energy (J) versus time", 5, "TE(J)"},
      {"w1", "Angular velocity (rad/s) versus time", 1, "omega1(rad/s)"},
      {"q", "Angle(rad) versus time", 1, "theta(rad)"},
      {"a2", "Angular acceleration", 2, "alpha2-rad/s/s"},
      {"t1", "Torque", 1, "torque1(Nm)"},
      {"L", "Angular momentum", 3, "L(kgm^2/s)"},
      {"L", "Angular momentum", 4, "L"},  // the Greek names only for slots 1 to 3
      {"x", "Data Set 1 position (m) versus time", 1, "x1"},  // case counts
  };
  for (const Case& c : cases)
    EXPECT_EQ(series_header(QString::fromLatin1(c.label), QString::fromLatin1(c.title), c.slot),
              QString::fromLatin1(c.header))
        << c.label << " / " << c.title;
}

// The table's shape follows the point ranges: time and position fill rows 1 to 11, velocity loses
// a row at each end, acceleration two. Row 12 is always empty.
TEST(DataTable, ColumnsAndRowsOfElevenPoints) {
  const DataTable t = thrown().table();
  QStringList headers;
  for (int c = 0; c <= t.last_column; ++c) headers << t.header(c);
  EXPECT_EQ(headers.join(QLatin1Char(' ')).toStdString(),
            "t(s) X1(m) Y1(m) R1 Dx1(m) Dy1(m) D1(m) Vx1(m/s) Vy1(m/s) V1(m/s) Ax1(m/s/s) Ay1(m/s/s) A1(m/s/s)");
  EXPECT_EQ(t.last_row, 12);
  EXPECT_EQ(t.cell(0, 1), QStringLiteral("0.00E+00"));
  // One frame at 30 fps is 0.0333... s, written in scientific form with two decimals.
  EXPECT_EQ(t.cell(0, 2), QStringLiteral("3.33E-02"));
  EXPECT_EQ(filled_rows(t, 0), std::make_pair(1, 11));
  EXPECT_EQ(filled_rows(t, column_of(t, "X1(m)")), std::make_pair(1, 11));
  EXPECT_EQ(filled_rows(t, column_of(t, "Vx1(m/s)")), std::make_pair(2, 10));
  EXPECT_EQ(filled_rows(t, column_of(t, "Ay1(m/s/s)")), std::make_pair(3, 9));
  EXPECT_EQ(t.cell(column_of(t, "X1(m)"), 1), QStringLiteral("0.1"));
  EXPECT_EQ(t.cell(column_of(t, "Vx1(m/s)"), 2), QStringLiteral("0.8"));
  EXPECT_EQ(t.cell(column_of(t, "Ay1(m/s/s)"), 5), QStringLiteral("-9.8"));
  // Row 12 is the last row, and every column leaves it empty.
  for (int c = 0; c <= t.last_column; ++c) EXPECT_TRUE(t.cell(c, 12).isEmpty());
}

TEST(DataTable, LeftOutPointsLeaveEmptyCells) {
  GraphRecord g;
  g.title = QStringLiteral("Data Set 1 velocity (m/s) versus time");
  // Velocity range puts series index 1 in table row 2, so here rows 2, 3 and 4 hold 1.5, NaN and
  // 2.
  g.range = PointRange::Velocity;
  g.n_points = 3;
  g.series_label[0] = QStringLiteral("Vx");
  g.series_values[0] = {0, 1.5, std::nan(""), 2};
  // Five times for a point count of 4.
  const std::vector<float> t{0, 0.1f, 0.2f, 0.3f, 0.4f};
  const DataTable table = build_data_table(t, 4, {g});
  EXPECT_EQ(table.cell(1, 2), QStringLiteral("1.5"));
  // The NaN value becomes an empty cell rather than text.
  EXPECT_TRUE(table.cell(1, 3).isEmpty());
  EXPECT_EQ(table.cell(1, 4), QStringLiteral("2"));
}

TEST(DataTable, ClipboardTextReadsAsASpreadsheet) {
  const DataTable t = thrown(false).table();
  // The second cover line is passed as it stands, double space included.
  const QString text = data_table_text(t, {kCaption, QStringLiteral("Mass 1 is  1 kg.")});
  ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  // Every LF must follow a CR: a bare LF would split rows differently in a spreadsheet.
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
  const std::vector<QStringList> rows = as_spreadsheet(text);
  // Cover lines, two empty lines, rows 0..12, and what follows the last CR LF.
  ASSERT_EQ(rows.size(), 2u + 2u + 13u + 1u);
  EXPECT_EQ(rows[0], QStringList{kCaption});
  EXPECT_EQ(rows[2], QStringList{QString()});
  EXPECT_EQ(rows[3], QStringList{QString()});
  for (int r = 0; r <= 12; ++r) {
    const QStringList& cells = rows[4 + r];
    // A TAB after every cell makes last_column + 2 pieces, the last one empty.
    ASSERT_EQ(cells.size(), t.last_column + 2);  // a TAB after every cell
    EXPECT_TRUE(cells.last().isEmpty());
    for (int c = 0; c <= t.last_column; ++c) EXPECT_EQ(cells[c], t.cell(c, r));
  }
  // Column 7 comes after t, three position columns and three displacement columns.
  EXPECT_EQ(rows[4][7], QStringLiteral("Vx1(m/s)"));
  EXPECT_EQ(rows[4 + 12].join(QString()), QString());  // the last row: TABs only
}

TEST(DataTable, ClipboardTextOfATableWithoutGraphs) {
  const std::vector<float> t{0, 0.5f, 1};
  // With no graphs the table still ends at column 1, so each line has two TABs.
  const DataTable table = build_data_table(t, 2, {});
  EXPECT_EQ(table.last_column, 1);
  EXPECT_EQ(data_table_text(table, {QStringLiteral("Cap"), QStringLiteral("Mass 1 is  1 kg.")}),
            QStringLiteral("Cap\r\nMass 1 is  1 kg.\r\n\r\n\r\n"
                           "t(s)\t\t\r\n0.00E+00\t\t\r\n5.00E-01\t\t\r\n1.00E+00\t\t\r\n\t\t\r\n"));
}

// The range comes from the pair of headers. In this table a time column paired with torque gives
// Acceleration, and omega against theta gives Velocity.
TEST(CustomPlot, PointRangeFromTheHeaders) {
  struct Case {
    const char* v;
    const char* h;
    PointRange range;
  } cases[] = {
      {"X1(m)", "t(s)", PointRange::Position},     {"Vx1(m/s)", "t(s)", PointRange::Velocity},
      {"R1", "X1(m)", PointRange::Velocity},       {"Ax1(m/s/s)", "Vx1(m/s)", PointRange::Acceleration},
      {"t(s)", "torque1(Nm)", PointRange::Acceleration}, {"omega1(rad/s)", "theta1(rad)", PointRange::Velocity},
      {"alpha1-rad/s/s", "t(s)", PointRange::Acceleration}, {"KE1(J)", "t(s)", PointRange::Velocity},
  };
  for (const Case& c : cases)
    EXPECT_EQ(custom_point_range(QString::fromLatin1(c.v), QString::fromLatin1(c.h)), c.range) << c.v << " " << c.h;
}

TEST(CustomPlot, RowsOfTheColumnsRange) {
  const DataTable t = thrown().table();
  const int pc = 10;
  // Horizontal column 0 is time.
  const std::optional<GraphRecord> v = build_custom_plot(t, column_of(t, "Vx1(m/s)"), 0, kCaption);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->title, QStringLiteral("Custom Plot - ") + kCaption);
  EXPECT_EQ(v->axis_name, QStringLiteral("Vx1(m/s)"));
  EXPECT_EQ(v->horizontal_name, QStringLiteral("t(s)"));
  EXPECT_TRUE(v->has_series(1) && v->label(1).isEmpty() && !v->has_series(2));
  // The velocity column has values in rows 2 to 10, so 9 points.
  EXPECT_EQ(v->n_points, pc - 1);  // rows 2..point_count
  EXPECT_FLOAT_EQ(v->times[1], leading_number(t.cell(0, 2)));
  EXPECT_FLOAT_EQ(v->times[pc - 1], leading_number(t.cell(0, pc)));
  EXPECT_DOUBLE_EQ(v->value(1, 1), 0.8);

  // Acceleration against velocity takes the narrower range, rows 3 to 9.
  const std::optional<GraphRecord> a =
      build_custom_plot(t, column_of(t, "Ax1(m/s/s)"), column_of(t, "Vx1(m/s)"), kCaption);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->n_points, pc - 3);  // rows 3..point_count - 1
  // Horizontal values come from the Vx column, starting at its row 3.
  EXPECT_DOUBLE_EQ(a->times[1], leading_number(t.cell(column_of(t, "Vx1(m/s)"), 3)));

  // A column that does not exist makes no plot.
  EXPECT_FALSE(build_custom_plot(t, t.last_column + 1, 0, kCaption));
}

TEST(CustomPlot, ZerosLeftOutOfTheRangesButPlotted) {
  // Three points give rows 1 to 4. The pushed column of six cells covers rows 0 to 5 and becomes
  // column 2.
  DataTable t = reset_data_table(std::vector<float>{0, 1, 2, 3}, 3);
  t.columns.push_back(std::vector<QString>(6));
  t.last_column = 2;
  // Vertical column 1: 0, 2, 0, 8; horizontal column 2: 0, 0.4, 0.8, 1.2.
  const char* v[] = {"X1(m)", "0", "2", "", "8"};
  const char* h[] = {"Y1(m)", "0", "0.4", "0.8", "1.2"};
  for (int r = 0; r < 5; ++r) {
    t.set_cell(1, r, QString::fromLatin1(v[r]));
    t.set_cell(2, r, QString::fromLatin1(h[r]));
  }
  const std::optional<GraphRecord> g = build_custom_plot(t, 1, 2, kCaption);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->n_points, 4);
  // Row 3 of the vertical column is empty.
  EXPECT_EQ(g->value(1, 3), 0);  // an empty cell is plotted at 0
  // The vertical axis of 0 to 8 takes a step of 1.
  EXPECT_EQ((AxisRange{g->vmin, g->vmax, g->v_interval}), (AxisRange{0, 8, 1}));
  // The zero is left out of the search, which includes 0 anyway: range 1.2, step 0.5.
  EXPECT_DOUBLE_EQ(g->h_interval, 0.5);
  EXPECT_NEAR(g->hmax, 1.5, 1e-9);
  EXPECT_DOUBLE_EQ(g->hmin, 0);

  // All zero or empty: no plot.
  for (int r = 1; r < 5; ++r) t.set_cell(1, r, QStringLiteral("0"));
  EXPECT_FALSE(build_custom_plot(t, 1, 2, kCaption));
  // A zero column blocks the plot whichever axis it is on.
  EXPECT_FALSE(build_custom_plot(t, 2, 1, kCaption));
}

TEST(CustomPlot, HorizontalAxisSteps) {
  struct Case {
    std::vector<double> values;
    AxisRange axis;
  } cases[] = {
      {{0, 0.1, 0.8}, {0, 0.9, 0.3}},  // 8.00E-01: step 3 x 10^-1
      {{0, -2, 1}, {-2, 1, 1}},        // 3.00E+00: 3 is not above 3, step 1
      {{0, 5, 25}, {0, 30, 10}},       // 2.50E+01: step 1 x 10
      {{0, -4, -1}, {-4, 0, 2}},       // all negative: max 0; 4.00E+00, step 2
  };
  for (const Case& c : cases) {
    // The first value of each list is 0, and the count passed is the last index.
    const std::optional<AxisRange> a = custom_horizontal_axis(c.values, static_cast<int>(c.values.size()) - 1);
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->min, c.axis.min, 1e-9);
    EXPECT_NEAR(a->max, c.axis.max, 1e-9);
    EXPECT_NEAR(a->interval, c.axis.interval, 1e-12);
  }
}

// Graph points map to data points by range: position point k is data point k-1, velocity k is k,
// acceleration k is k+1. Data point d is frame 10 + 2d.
TEST(GraphSync, FrameOfAGraphPoint) {
  // Frames 10, 12, 14, ... at 30 fps with a step of 2.
  std::vector<float> t(12);
  for (int d = 0; d < 12; ++d) t[d] = static_cast<float>(d * 2 / 30.0);
  EXPECT_EQ(frame_of_graph_point(PointRange::Position, 1, t, 30, 10), 10);      // data point 0
  EXPECT_EQ(frame_of_graph_point(PointRange::Velocity, 1, t, 30, 10), 12);      // data point 1
  EXPECT_EQ(frame_of_graph_point(PointRange::Acceleration, 1, t, 30, 10), 14);  // data point 2
  // Velocity point 5 is data point 5, at time 10/30 s, which is frame 10 + 10 = 20.
  EXPECT_EQ(frame_of_graph_point(PointRange::Velocity, 5, t, 30, 10), 20);
  // Halves go to the even frame.
  const std::vector<float> half{0.25f, 0.75f};
  // 0.25 s at 2 fps is frame 0.5, which rounds to 0. 0.75 s is frame 1.5, which rounds to 2.
  EXPECT_EQ(frame_of_graph_point(PointRange::Position, 1, half, 2, 0), 0);
  EXPECT_EQ(frame_of_graph_point(PointRange::Position, 2, half, 2, 0), 2);
  // No point picked yet, or past the arrays: no frame.
  EXPECT_FALSE(frame_of_graph_point(PointRange::Position, 0, t, 30, 10));
  // Velocity point 12 would be data point 12, past the 12 times held at indices 0 to 11.
  EXPECT_FALSE(frame_of_graph_point(PointRange::Velocity, 12, t, 30, 10));
}

// With point count 10, 11 points means position (point = data index + 1). 9 points means velocity
// (data 1 to 9 map to themselves). 7 points means acceleration (data 2 to 8 map to 1 to 7). Any
// other data index has no circle.
TEST(GraphSync, CustomPlotCircleFollowsItsRange) {
  const int pc = 10;
  struct Case {
    int n_points, data_index;
    std::optional<int> point;
  } cases[] = {
      {pc + 1, 0, 1},  {pc + 1, 10, 11},          {pc - 1, 0, std::nullopt}, {pc - 1, 1, 1},
      {pc - 1, 9, 9},  {pc - 1, 10, std::nullopt}, {pc - 3, 1, std::nullopt}, {pc - 3, 2, 1},
      {pc - 3, 8, 7},  {pc - 3, 9, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(custom_plot_point(c.n_points, pc, c.data_index), c.point) << c.n_points << " " << c.data_index;
}

TEST(GraphSync, TimeLinePlace) {
  EXPECT_DOUBLE_EQ(time_line_x(0.5, 0, 1, 1), 0.5);
  // On a build of 0 to 1, the time 0.5 on a scale of 0 to 2 is placed at 1.0.
  EXPECT_DOUBLE_EQ(time_line_x(0.5, 0, 2, 1), 1.0);  // scale changed to 0..2 on a build of 0..1
  // With all ends 0 the time is returned unchanged.
  EXPECT_DOUBLE_EQ(time_line_x(0.25, 0, 0, 0), 0.25);  // a build without time: no division by 0
}

}  // namespace
}  // namespace zvk
