/*
 * Builds the graph set's data table and reads it back. reset_data_table lays out the time column
 * and blank rows, and append_series_columns adds one column for each present series slot of each
 * graph, shifting rows by the graph's point range; build_data_table runs the two in that order.
 * Every cell keeps its text in columns and, for number cells, the shown value in numbers; both
 * grids are sized to the same last_row. data_table_text turns the grid into clipboard text, and
 * build_custom_plot reads two columns' text back as numbers to make a new GraphRecord with
 * automatic axes.
 */
#include "graphs/data_table.h"

#include "core/number_format.h"

#include <cmath>
#include <cstdio>

namespace zvk {

namespace {

// Caps the step loops in custom_horizontal_axis, so a tiny step against a very large value ends
// after 10000 steps.
constexpr int kMaxAxisSteps = 10000;

// A single static empty string lets cell() return a reference for addresses outside the table
// without pointing at a temporary.
const QString& empty_text() {
  static const QString empty;
  return empty;
}

// The number of rows a graph's point i moves down: 0 for position, 1 for velocity, 2 for
// acceleration.
int row_offset(PointRange range) {
  switch (range) {
    case PointRange::Velocity: return 1;
    case PointRange::Acceleration: return 2;
    case PointRange::Position: break;
  }
  return 0;
}

// "0.00E+00": two decimals and a signed two-digit exponent.
QString scientific_text(double v) {
  // Infinite or NaN values give empty text, so such a cell stays blank.
  if (!std::isfinite(v)) return QString();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2E", v);
  return QString::fromLatin1(buf);
}

// Case-sensitive prefix test; false for an empty list.
bool starts_with_any(const QString& text, std::initializer_list<const char*> starts) {
  for (const char* s : starts)
    if (text.startsWith(QLatin1String(s))) return true;
  return false;
}

}  // namespace

// Both the column and the row are bounds-checked, because each column vector carries its own
// length.
const QString& DataTable::cell(int column, int row) const {
  if (column < 0 || column >= static_cast<int>(columns.size())) return empty_text();
  const auto& c = columns[static_cast<std::size_t>(column)];
  if (row < 0 || row >= static_cast<int>(c.size())) return empty_text();
  return c[static_cast<std::size_t>(row)];
}

// Checks the numbers grid on its own, so it holds even if columns and numbers ever differ in size.
double DataTable::number(int column, int row) const {
  if (column < 0 || column >= static_cast<int>(numbers.size())) return std::nan("");
  const auto& c = numbers[static_cast<std::size_t>(column)];
  if (row < 0 || row >= static_cast<int>(c.size())) return std::nan("");
  return c[static_cast<std::size_t>(row)];
}

// Writes past last_row are dropped, because both grids were allocated with exactly last_row + 1
// rows.
void DataTable::set_cell(int column, int row, const QString& text) {
  if (column < 0 || column >= static_cast<int>(columns.size())) return;
  auto& c = columns[static_cast<std::size_t>(column)];
  if (row < 0 || row >= static_cast<int>(c.size())) return;
  c[static_cast<std::size_t>(row)] = text;
}

// Example: point_count 3 gives last_row 5, times in rows 1..4 for d = 0..3, and row 5 left empty.
// Column 1 is allocated blank, so the grid shows one empty column before any series.
DataTable reset_data_table(std::span<const float> t_values, int point_count) {
  if (point_count < 0) point_count = 0;
  DataTable t;
  t.last_row = point_count + 2;
  t.last_column = 1;
  t.series_columns = 0;
  t.columns.assign(2, std::vector<QString>(static_cast<std::size_t>(t.last_row) + 1));
  t.numbers.assign(2, std::vector<double>(static_cast<std::size_t>(t.last_row) + 1, std::nan("")));
  t.set_cell(0, 0, QStringLiteral("t(s)"));
  // Stops at whichever comes first, point_count + 1 values or the end of t_values.
  for (int d = 0; d <= point_count && d < static_cast<int>(t_values.size()); ++d) {
    const float v = t_values[static_cast<std::size_t>(d)];
    t.set_cell(0, d + 1, scientific_text(v));
    if (std::isfinite(v)) t.numbers[0][static_cast<std::size_t>(d) + 1] = v;
  }
  return t;
}

// Example: label "X" with title "Data Set 1..." becomes "X1", then "X1(m)". The first-letter tests
// are disjoint ("PE" is kept out of momentum), so at most one unit is added. Momentum in slots
// 1..3 under a title that starts with neither X, Y nor "Data" gets no unit.
QString series_header(const QString& label, const QString& title, int slot) {
  QString h = label;
  if (title.startsWith(QLatin1String("Data Set 1"))) h += QLatin1Char('1');
  else if (title.startsWith(QLatin1String("Data Set 2"))) h += QLatin1Char('2');

  if (starts_with_any(h, {"X", "Y", "D"})) h += QStringLiteral("(m)");
  if (h.startsWith(QLatin1Char('V'))) h += QStringLiteral("(m/s)");
  const bool momentum = h.startsWith(QLatin1Char('P')) && !h.startsWith(QLatin1String("PE"));
  if (momentum && slot <= 3) {
    if (title.startsWith(QLatin1Char('X'))) h += QStringLiteral("x(kgm/s)");
    else if (title.startsWith(QLatin1Char('Y'))) h += QStringLiteral("y(kgm/s)");
    else if (title.startsWith(QLatin1String("Data"))) h += QStringLiteral("(kgm/s)");
  } else if (momentum) {
    h += QStringLiteral("(kgm/s)");
  }
  if (h.startsWith(QLatin1Char('A'))) h += QStringLiteral("(m/s/s)");
  if (h.startsWith(QLatin1Char('F'))) h += QStringLiteral("(N)");
  if (starts_with_any(h, {"TE", "KE", "RE", "PE"})) h += QStringLiteral("(J)");

  // The table is matched against the raw label, not h, and replaces the whole header (data set
  // digit included). Letter case matters: "a" becomes alpha, while "A" took "(m/s/s)" above.
  if (slot <= 3) {
    static const std::pair<const char*, const char*> greek[] = {
        {"w", "omega(rad/s)"},   {"w1", "omega1(rad/s)"},   {"w2", "omega2(rad/s)"},
        {"q", "theta(rad)"},     {"q1", "theta1(rad)"},     {"q2", "theta2(rad)"},
        {"a", "alpha-rad/s/s"},  {"a1", "alpha1-rad/s/s"},  {"a2", "alpha2-rad/s/s"},
        {"t", "torque(Nm)"},     {"t1", "torque1(Nm)"},     {"t2", "torque2(Nm)"},
        {"L", "L(kgm^2/s)"},     {"L1", "L1(kgm^2/s)"},     {"L2", "L2(kgm^2/s)"}};
    for (const auto& [from, to] : greek)
      if (label == QLatin1String(from)) return QString::fromLatin1(to);
  }
  return h;
}

// series_columns runs on across graphs, so each present series of any graph takes the next free
// column. The first one reuses the blank column 1 made by reset_data_table.
void append_series_columns(DataTable& table, const GraphRecord& graph) {
  const int offset = row_offset(graph.range);
  for (int slot = 1; slot <= 5; ++slot) {
    if (!graph.has_series(slot)) continue;
    table.series_columns += 1;
    const int column = table.series_columns;
    table.last_column = column;
    // New columns are grown with last_row + 1 rows, so they match the time column.
    if (static_cast<int>(table.columns.size()) <= column)
      table.columns.resize(static_cast<std::size_t>(column) + 1,
                           std::vector<QString>(static_cast<std::size_t>(table.last_row) + 1));
    if (static_cast<int>(table.numbers.size()) <= column)
      table.numbers.resize(static_cast<std::size_t>(column) + 1,
                           std::vector<double>(static_cast<std::size_t>(table.last_row) + 1, std::nan("")));
    table.set_cell(column, 0, series_header(graph.label(slot), graph.title, slot));
    const std::vector<double>& values = graph.series_values[static_cast<std::size_t>(slot) - 1];
    // Starts at 1 because element 0 of each series is unused.
    for (int i = 1; i <= graph.n_points && i < static_cast<int>(values.size()); ++i) {
      const double v = values[static_cast<std::size_t>(i)];
      // A point the pass left out (no finite value) leaves its cell empty.
      if (!std::isfinite(v)) continue;
      // Rounding to float first makes the stored number exactly the value the text was formatted
      // from.
      const float shown = static_cast<float>(v);
      table.set_cell(column, i + offset, format_number(shown));
      // Example: in a velocity graph, point 1 goes to row 2, which is data point 1.
      const int row = i + offset;
      if (row >= 0 && row <= table.last_row)
        table.numbers[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = shown;
    }
  }
}

// Custom plots are skipped, so a custom plot's own series never come back into the table.
DataTable build_data_table(std::span<const float> t_values, int point_count, const std::vector<GraphRecord>& graphs) {
  DataTable table = reset_data_table(t_values, point_count);
  for (const GraphRecord& g : graphs)
    if (!is_custom_plot(g)) append_series_columns(table, g);
  return table;
}

// With empty cover_lines the text starts with two CR LF. The last cell of each row still gets its
// TAB.
QString data_table_text(const DataTable& table, const QStringList& cover_lines) {
  const QString crlf = QStringLiteral("\r\n");
  QString text;
  for (const QString& line : cover_lines) text += line + crlf;
  text += crlf + crlf;
  for (int r = 0; r <= table.last_row; ++r) {
    for (int c = 0; c <= table.last_column; ++c) text += table.cell(c, r) + QLatin1Char('\t');
    text += crlf;
  }
  return text;
}

// Example: "Vx1(m/s)" against "A1(m/s/s)" gives Acceleration. "omega" (o) gives Velocity, "torque"
// (to) gives Acceleration, and "theta" or "t(s)" alone gives Position.
PointRange custom_point_range(const QString& vertical_header, const QString& horizontal_header) {
  PointRange range = PointRange::Position;
  for (const QString& h : {vertical_header, horizontal_header})
    if (starts_with_any(h, {"V", "P", "o", "L", "K", "R", "T"})) range = PointRange::Velocity;
  // The acceleration test comes last and wins.
  for (const QString& h : {vertical_header, horizontal_header})
    if (starts_with_any(h, {"A", "F", "a", "to"})) range = PointRange::Acceleration;
  return range;
}

std::optional<AxisRange> custom_horizontal_axis(const std::vector<double>& values, int n_points) {
  // When no value is non-zero and finite, the sentinels are clamped to 0 below, so the range is 0.
  // The clamping also makes every range include 0.
  double largest = -1e99, smallest = 1e99;
  for (int i = 1; i <= n_points && i < static_cast<int>(values.size()); ++i) {
    const double v = values[static_cast<std::size_t>(i)];
    if (v == 0 || !std::isfinite(v)) continue;
    largest = std::max(largest, v);
    smallest = std::min(smallest, v);
  }
  if (largest <= 0) largest = 0;
  if (smallest >= 0) smallest = 0;
  const ScientificParts parts = scientific_parts(largest - smallest);
  const double scale = std::pow(10.0, parts.exponent);
  AxisRange axis;
  if (parts.mantissa > 0) axis.interval = 0.5 * scale;
  if (parts.mantissa > 1.5) axis.interval = 1 * scale;
  if (parts.mantissa > 3) axis.interval = 2 * scale;
  if (parts.mantissa > 6) axis.interval = 3 * scale;
  // The negated test also rejects a NaN interval.
  if (!(axis.interval > 0)) return std::nullopt;  // every value 0
  // Starting one step below 0 makes the first multiple tried 0. Example: a range of 4.2 (mantissa
  // 4.2, exponent 0) gives step 2; hi climbs -2, 0, 2, 4, 6 and stops at 6; lo starts at 2 and
  // drops to 0.
  double hi = -axis.interval;
  for (int n = 0; hi < largest && n < kMaxAxisSteps; ++n) hi += axis.interval;
  double lo = axis.interval;
  for (int n = 0; lo > smallest && n < kMaxAxisSteps; ++n) lo -= axis.interval;
  axis.max = hi;
  axis.min = lo;
  if (axis.min == axis.max) return std::nullopt;
  return axis;
}

bool is_custom_plot(const GraphRecord& record) { return record.title.startsWith(CUSTOM_PLOT); }

std::optional<GraphRecord> build_custom_plot(const DataTable& table, int v_column, int h_column,
                                             const QString& window_caption) {
  // A click right of the last column names no column: no plot from it.
  if (v_column < 0 || v_column > table.last_column || h_column < 0 || h_column > table.last_column)
    return std::nullopt;
  const QString& vertical = table.header(v_column);
  const QString& horizontal = table.header(h_column);
  GraphRecord g;
  g.row = CUSTOM_PLOT;
  // The title starts with CUSTOM_PLOT, which is what is_custom_plot tests and what
  // build_data_table uses to skip the record.
  g.title = CUSTOM_PLOT + QStringLiteral(" - ") + window_caption;
  g.kind = g.title;
  g.readout_name = vertical;
  g.axis_name = vertical;
  g.horizontal_name = horizontal;
  g.slope_meaning = QStringLiteral("slope");
  g.intercept_meaning = QStringLiteral("intercept");
  g.series_label[0] = QString();
  g.range = custom_point_range(vertical, horizontal);
  // Recovers the point count from reset_data_table's last_row = point_count + 2.
  const int point_count = table.last_row - 2;
  g.n_points = range_point_count(g.range, point_count);
  const int offset = row_offset(g.range);
  g.times.assign(static_cast<std::size_t>(g.n_points) + 1, 0.0);
  g.series_values[0].assign(static_cast<std::size_t>(g.n_points) + 1, 0.0);
  // The cells' text is parsed, not the numbers grid, so the plot uses the values as shown. times
  // holds the horizontal column and series_values[0] the vertical one, both read from row offset +
  // i.
  for (int i = 1; i <= g.n_points; ++i) {
    g.times[static_cast<std::size_t>(i)] = leading_number(table.cell(h_column, offset + i));
    g.series_values[0][static_cast<std::size_t>(i)] = leading_number(table.cell(v_column, offset + i));
  }
  // Zero values take no part in the search, which always includes 0: the automatic
  // vertical range does just that.
  const std::optional<AxisRange> v = vertical_axis(g);
  if (!v) return std::nullopt;
  const std::optional<AxisRange> h = custom_horizontal_axis(g.times, g.n_points);
  if (!h) return std::nullopt;
  g.vmin = v->min;
  g.vmax = v->max;
  g.v_interval = v->interval;
  g.hmin = h->min;
  g.hmax = h->max;
  g.h_interval = h->interval;
  return g;
}

}  // namespace zvk
