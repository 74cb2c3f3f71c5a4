// The printed pages laid out by the print selection: the cover sheet, the data table
// and a custom plot. Each draws one printer document onto a surface (a printer, or a
// recording surface in tests) and sets the surface's coordinate system itself: 850
// units across (hundredths of an inch), 1150 down for the cover sheet and the table,
// 1100 for a custom plot, origin top left. The caller ends the document.
#pragma once

#include "graphs/data_table.h"
#include "platform/surface.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zvk {

inline constexpr double PRINT_WIDTH = 850;
inline constexpr double SHEET_HEIGHT = 1150;  // cover sheet, data table
inline constexpr double PLOT_PAGE_HEIGHT = 1100;  // custom plot
// A table row whose bottom would pass this line goes on the next page.
inline constexpr double TABLE_PAGE_END = 1100;
// A data table holds at most eight groups of six columns besides time.
inline constexpr int TABLE_COLUMN_GROUPS = 8;
inline constexpr int TABLE_GROUP_COLUMNS = 6;
// Fewer data rows than this put two column groups on one sheet.
inline constexpr int SHORT_TABLE_ROWS = 23;
// Grid lines of a custom plot page, each way.
inline constexpr int MAX_PRINT_GRID_LINES = 11;

// The cover sheet as it shows: the experiment's title (Label1(0)) and the lines
// Label1(1)..(5); an empty entry is a line that is not shown.
struct CoverSheetTexts {
  QString title;
  std::optional<QString> lines[5];  // Label1(1)..Label1(5)
};

// The title in 24 pt from y = 350, then each shown line in 15 pt 75 units below the
// one before, every line centred across the page. Label1(1) is always printed.
void print_cover_sheet(DrawingSurface& page, const CoverSheetTexts& texts);

// The header lines every table sheet starts with: Label1(0), Label1(1) and those of
// Label1(2)..(4) that show.
QStringList table_header_lines(const CoverSheetTexts& texts);

// The data table in groups of six columns after the time column, one group a sheet,
// two a sheet when the table has fewer than 23 data rows; each sheet starts with the
// header. A group longer than a page goes on over further pages, each again with the
// header and the column headings. Groups stop at the first one past last_column, and
// after eight. Returns the number of pages printed.
int print_data_table(DrawingSurface& page, const DataTable& table, const QStringList& header_lines);

// What a custom plot's window holds, as its labels show it: the axis ends (vmin,
// vmax, hmin, hmax), the grid steps (Label6 vertical, Label7 horizontal), the tick
// texts, the captions, and its points 1..n (element 0 unused).
struct CustomPlotPage {
  QString title, time_sec, vname;
  QString vmin, vmax, hmin, hmax;
  QString v_step, h_step;
  std::vector<QString> horz_ticks, vert_ticks;
  int n = 0;
  std::vector<double> h_values, v_values;
};

// The plot in its box with asterisks joined by lines, the grid (at most 11 lines each
// way; none for a step that is zero, negative or no number), the tick and end texts,
// the captions, and the table of the points under it down to y = 1000. An axis
// without length leaves the points and the grid out and prints the rest.
void print_custom_plot(DrawingSurface& page, const CustomPlotPage& plot);

}  // namespace zvk
