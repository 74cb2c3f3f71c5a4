// The data table of a graph set: the time of every data point and every plotted
// series as text cells, the clipboard text made from it, and the custom plot of any
// two of its columns. Pure: records in, texts and records out, no windows.
#pragma once

#include "graphs/graph_set.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace zvk {

// A table of texts addressed (column, row). Column 0 is time; rows 0..last_row with
// last_row = point_count + 2: row 0 the headers, row r = 1..point_count + 1 data point
// r - 1, the last row always empty.
struct DataTable {
  std::vector<std::vector<QString>> columns;  // columns[c][r]
  int last_column = 1;
  int last_row = 2;
  int series_columns = 0;  // columns 1..series_columns are filled
  // numbers[c][r]: the 32-bit value a number cell shows rounded (NaN for headers and
  // empty cells), for exports at full precision.
  std::vector<std::vector<double>> numbers;

  const QString& cell(int column, int row) const;
  // NaN outside the table and for cells that hold no number.
  double number(int column, int row) const;
  // Nothing for a cell outside the table.
  void set_cell(int column, int row, const QString& text);
  const QString& header(int column) const { return cell(column, 0); }
};

// A fresh table: columns 0 and 1 (1 still empty), rows 0..point_count + 2, column 0
// headed "t(s)" with t_values[0..point_count] as "0.00E+00" (points past the end of
// t_values stay empty). A negative point_count counts as 0.
DataTable reset_data_table(std::span<const float> t_values, int point_count);

// The header of series slot `slot` (1..5) labelled `label` of a graph titled `title`:
// the label, the data set number of a "Data Set 1"/"Data Set 2" title, and the unit
// its first letters call for ("X1(m)", "Vx1(m/s)", "P1x(kgm/s)", "KE1(J)", "R1",
// "omega1(rad/s)"...). Letter case counts.
QString series_header(const QString& label, const QString& title, int slot);

// The series of `graph` that are not "NA", slot 1 first, each in the next column:
// graph point i goes to row i + 0, 1 or 2 by its point range (data point d, row
// d + 1). Values in the shared number format; points that are not finite stay empty.
void append_series_columns(DataTable& table, const GraphRecord& graph);

// reset_data_table, then append_series_columns for every graph in order.
DataTable build_data_table(std::span<const float> t_values, int point_count,
                           const std::vector<GraphRecord>& graphs);

// The clipboard text: the cover lines one per line, two empty lines, then every row
// 0..last_row with each cell 0..last_column followed by a TAB (empty cells too), all
// lines ended by CR LF.
QString data_table_text(const DataTable& table, const QStringList& cover_lines);

// The point range a custom plot of two columns takes from their headers: velocity
// when either begins with "V", "P", "o", "L", "K", "R" or "T", acceleration (which
// wins) when either begins with "A", "F", "a" or "to", else position.
PointRange custom_point_range(const QString& vertical_header, const QString& horizontal_header);

// The horizontal axis of a custom plot over `values` (1..n_points, element 0 unused):
// zero and non-finite values are left out of the search; the step is 0.5, 1, 2 or
// 3 x 10^e by the mantissa of the range; max the first multiple of the step not below
// the largest value (0 when that is at most 0), min likewise downwards. Empty when
// min equals max (every value 0).
std::optional<AxisRange> custom_horizontal_axis(const std::vector<double>& values, int n_points);

// Custom plot title and kind: "Custom Plot - " and the main window's caption.
inline const QString CUSTOM_PLOT = QStringLiteral("Custom Plot");
bool is_custom_plot(const GraphRecord& record);

// The custom plot of column `v_column` (vertical) against `h_column` (horizontal):
// one unnamed series, asterisk markers, the rows of the columns' point range read back
// as numbers (text that is no number gives 0), both axes automatic with zero values
// left out of the range search. Empty when a column is not in the table or either
// axis has no length (all values 0 or empty): no plot.
std::optional<GraphRecord> build_custom_plot(const DataTable& table, int v_column, int h_column,
                                             const QString& window_caption);

}  // namespace zvk
