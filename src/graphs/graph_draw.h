// Draws one graph into its plot area through the drawing surface: every shown series
// as markers joined by lines in the series' colour, the direction ticks of a vector
// graph, and the black grid. The window places the returned label texts.
#pragma once

#include "graphs/graph_axes.h"
#include "graphs/graph_set.h"
#include "platform/surface.h"

namespace zvk {

// What the window shows around the plot area after a draw.
struct DrawnGraph {
  AxisEndLabels ends;
  std::vector<GridLine> time_ticks;   // under the plot area (horz_tick)
  std::vector<GridLine> value_ticks;  // beside it (vert_tick)
};

// Clears `plot` and draws on its persistent layer in graph units (left hmin, right
// hmax, top vmax, bottom vmin; an axis without length keeps the old system), then
// leaves the temporary layer selected, so later drawing (the moving time line)
// vanishes at the next clear. jog_selection 0 shows every slot, k only slot k;
// marker_mode 0 marks points with their series label, 1 with "*". Points that are not
// finite are not drawn and break their series' line. A marker or line end that falls
// on the same device pixel as the one drawn just before it in its series adds nothing
// visible and is not drawn again, so long runs cost about one call per pixel. Series
// are drawn one after the other (slot 1 first), each as its line runs, then its
// direction ticks, then its markers; the grid goes over them all.
DrawnGraph draw_graph(DrawingSurface& plot, const GraphRecord& record, const GraphAxes& axes,
                      int jog_selection = 0, int marker_mode = 0, const PlotBox& box = {});

}  // namespace zvk
