// The printed page of one graph: the frame and plot box, the series with their labels
// as markers (no colours), the grid with the screen's tick texts, the axis names and
// the title, and a table of the values under the graph. Page units are hundredths of
// an inch on letter paper (850 x 1100, origin top left).
#pragma once

#include "graphs/graph_draw.h"

namespace zvk {

inline constexpr double PAGE_WIDTH = 850, PAGE_HEIGHT = 1100;
// The value table stops once a row would start below this line.
inline constexpr double PAGE_TABLE_END = 1000;
inline constexpr int MAX_PAGE_VALUE_LINES = 11;

// What the window shows around its plot, printed as it is on the screen.
struct GraphPageTexts {
  QString title;                          // the graph's title
  QString axis_name;                      // vname
  QString time_caption = QStringLiteral("Time (sec)");
  DrawnGraph drawn;                       // end labels and tick texts of the last draw
};

// Draws the page on `page` (its coordinate system becomes the page's); the caller
// ends the printer document. Points that are not finite are left out and break the
// line, as on the screen; an axis without length leaves the series and grid out and
// prints the rest.
void print_graph_page(DrawingSurface& page, const GraphRecord& record, const GraphAxes& axes,
                      int jog_selection, const GraphPageTexts& texts);

}  // namespace zvk
