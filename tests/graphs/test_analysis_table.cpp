// The analysis table written out: CSV rows and quoting, values that read back to the
// floats the grid rounds, a data file's marks as the pass reads them; and the run of
// points the Fit item takes.
#include "graphs/analysis_table.h"
#include "graphs/fit_tool.h"

#include "core/number_format.h"
#include "support/marks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvk {
namespace {

// OPTION 1 in X, position and velocity, 6 points at 30 frames per second.
AnalysisRun thrown(AnalysisSeries& series, const test::Marks& marks) {
  AnalysisChoices choices;
  choices.plots.plot_position = choices.plots.plot_velocity = true;
  AnalysisInput in = marks.input(1);
  in.choices = choices;
  return run_analysis(in, series, QStringLiteral("Zelvan-Kinetics-ball"));
}

TEST(AnalysisTable, CsvHasAHeaderAndOneRowPerPointAtFullPrecision) {
  test::Marks marks(5);
  marks.at_fps(30).set1([](double t) { return 0.1 + 1.7 * t; }, [](double) { return 0.5; });
  AnalysisSeries series;
  const AnalysisRun run = thrown(series, marks);
  const int columns = run.table.series_columns + 1;
  ASSERT_GE(columns, 3);
  const QByteArray csv = data_table_csv(run.table);
  const QList<QByteArray> lines = csv.split('\n');
  ASSERT_EQ(lines.size(), 6 + 2);  // header, points 0..5, the empty piece after the last CR LF
  EXPECT_TRUE(lines[0].startsWith("t(s),X1(m),")) << lines[0].constData();
  EXPECT_TRUE(lines[0].contains(",Vx1(m/s)")) << lines[0].constData();
  EXPECT_EQ(lines.last(), QByteArray());
  EXPECT_EQ(lines[2].left(12), QByteArray("0.033333335,"));  // 1/30 as a float, exactly
  for (int r = 1; r <= 6; ++r) {
    const QList<QByteArray> cells = lines[r].chopped(1).split(',');
    ASSERT_EQ(cells.size(), columns);
    for (int c = 0; c < columns; ++c) {
      const double v = run.table.number(c, r);
      if (std::isnan(v)) {
        EXPECT_TRUE(cells[c].isEmpty());
        continue;
      }
      EXPECT_EQ(cells[c].toFloat(), static_cast<float>(v)) << r << ' ' << c;
      if (c > 0) {
        EXPECT_EQ(format_number(cells[c].toFloat()), run.table.cell(c, r));
      }
    }
  }
  EXPECT_EQ(data_table_tsv(run.table), QByteArray(csv).replace(',', '\t').replace("\r\n", "\n"));
}

TEST(AnalysisTable, CsvQuotesHeadersThatNeedIt) {
  std::vector<float> t{0, 0.5f};
  DataTable table = reset_data_table(t, 1);
  table.series_columns = 1;
  table.set_cell(1, 0, QStringLiteral("a,b \"c\""));
  EXPECT_EQ(data_table_csv(table).left(20), QByteArray("t(s),\"a,b \"\"c\"\"\"\r\n0,"));
}

// A value that rounds to zero from below is written 0, never -0.
TEST(AnalysisTable, NegativeZeroIsWrittenAsZero) {
  EXPECT_EQ(shortest_float_text(-0.0f), QStringLiteral("0"));
  EXPECT_EQ(shortest_float_text(-1.5e-5f), QStringLiteral("-1.5e-05"));
  std::vector<float> t{0, 0.5f};
  DataTable table = reset_data_table(t, 1);
  table.series_columns = 1;
  table.set_cell(1, 0, QStringLiteral("Vx1(m/s)"));
  table.numbers[1][1] = -0.0;
  table.numbers[1][2] = -0.25;
  EXPECT_EQ(data_table_tsv(table), QByteArray("t(s)\tVx1(m/s)\n0\t0\n0.5\t-0.25\n"));
}

TEST(AnalysisTable, MarkedRunCountsPointsAsTheProgramDoes) {
  DataFileRecord record;
  record.params.min_frame = 2;
  record.params.max_frame = 9;
  record.params.frame_step = 2;  // Int(7 / 2) = 3: points 0..3
  for (int i = 0; i < 4; ++i) record.points.push_back({i / 15.0f, 0.1f * i, 0, 0, 0});
  const MarkedRun run = marked_run(record);
  EXPECT_EQ(run.point_count, 3);
  EXPECT_FLOAT_EQ(run.x1_values[3], 0.3f);
  record.points.pop_back();  // a record shorter than its range: the points it holds
  EXPECT_EQ(marked_run(record).point_count, 2);
}

// A free fall in a data file whose times were rounded to the readout (.033, .067):
// the accelerations come out exact instead of scattering with the rounding.
TEST(AnalysisTable, MarkedRunMakesReadoutTimesExact) {
  DataFileRecord record;
  record.params.min_frame = 0;
  record.params.max_frame = 30;
  record.params.frame_step = 1;
  for (int i = 0; i <= 30; ++i) {
    const double t = i / 30.0;
    const auto shown = static_cast<float>(leading_number(format_number(static_cast<float>(t))));
    record.points.push_back({shown, 0.5f, static_cast<float>(2 - 5 * t * t), UNMARKED, UNMARKED});
  }
  const MarkedRun run = marked_run(record);
  EXPECT_EQ(run.t_values[1], 1.0f / 30.0f);
  AnalysisChoices choices;
  choices.direction1 = Direction::Y;
  choices.plots.plot_acceleration = true;
  AnalysisSeries series;
  run_analysis(analysis_input(run, choices, 9.8f), series, QStringLiteral("Zelvan-Kinetics-fall"));
  for (int i = 2; i <= 28; ++i) EXPECT_NEAR(series.ay1_values[std::size_t(i)], -10.0, 2e-3) << i;
}

TEST(FitPoints, TakesTheRunInEitherOrderClippedToTheGraph) {
  GraphRecord g;
  g.n_points = 4;
  g.times = {0, 1, 2, 3, 4, 5};
  g.series_label[0] = QStringLiteral("X");
  g.series_values[0] = {0, 10, 20, 30, 40, 50};
  const auto run = fit_points(g, 1, 9, 2);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->first, 2);
  EXPECT_EQ(run->last, 4);
  EXPECT_EQ(run->y, (std::vector<double>{20, 30, 40}));
  EXPECT_FALSE(fit_points(g, 2, 1, 4));  // "NA"
}

}  // namespace
}  // namespace zvk
