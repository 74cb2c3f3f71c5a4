// A graph as a picture file ("Save as Image…"): the plot drawn as the window draws
// it (draw_graph: colours, markers, direction ticks, grid) with the texts the window
// shows around it in their places (title, axis name, end and tick labels, the time
// caption), as PNG at a chosen scale or as SVG (lines and texts kept as such).
#pragma once

#include "graphs/data_table.h"
#include "graphs/graph_draw.h"
#include "platform/app_paths.h"

#include <QImage>
#include <QString>

#include <functional>

class QPainter;

namespace zvk {

// What a graph window shows of its graph.
struct GraphFigure {
  GraphRecord record;
  GraphAxes axes;
  int jog_selection = 0, marker_mode = 0;
  QString title, axis_name;
  QString time_caption = QStringLiteral("Time (sec)");
};

// The figure's size in twips: the window's plot area and the texts around it.
inline constexpr double FIGURE_WIDTH_TWIPS = 6135, FIGURE_HEIGHT_TWIPS = 6015;

// One text of the figure and where it stands (twips from the figure's top left).
struct FigureText {
  enum class Align { left_top, right_of_centre, centred_top };
  QString name;  // the window's label of it ("vmax", "horz_tick_0")
  QString text;
  Align align = Align::left_top;
  double x = 0, y = 0;  // left_top: the cell's top left; right_of_centre: its right end
                        // and vertical middle; centred_top: its middle and top
};

// The texts around a plot at `box` after a draw that gave `drawn` (the end labels and
// the ticks), as the window places its labels: the ends and the value ticks end 60
// twips left of the box, the time ticks and the horizontal ends 100 twips under it,
// the time caption 330 under it.
std::vector<FigureText> plot_texts(const DrawnGraph& drawn, const QString& time_caption, const PlotBox& box);

// Draws `figure` on `painter` over `target` (device pixels), texts sized at
// `pixels_per_inch` (96 x the scale). White background.
void draw_graph_figure(QPainter& painter, const QRect& target, double pixels_per_inch, const GraphFigure& figure);

// Writes the figure to `path`: SVG when its name ends in ".svg" (any case), else PNG
// at `scale`; through a temporary file, as every writer of the user's work.
WriteResult save_graph_figure(const GraphFigure& figure, const QString& path, double scale);

// A drawing of `size` pixels at scale 1 (96 pixels per inch) written to `path` as SVG
// (a name ending in ".svg") or as PNG `scale` times larger. `draw` paints over the
// target rectangle with texts sized at the pixels per inch it is given.
WriteResult save_drawing(const QString& path, const QSize& size, double scale,
                         const std::function<void(QPainter&, const QRect&, double)>& draw);

// The data table's cells as the grid shows them: each cell a box of
// CELL_WIDTH_TWIPS x CELL_HEIGHT_TWIPS with its text, from (first_column, first_row) on,
// on `s` scaled to `width` x `height` twips from its top left; white behind.
inline constexpr double CELL_WIDTH_TWIPS = 1300, CELL_HEIGHT_TWIPS = 250;
void draw_data_table_cells(DrawingSurface& s, const DataTable& table, int first_column, int first_row, double width,
                           double height);

// The whole data table drawn as the grid shows its cells, as save_drawing writes it.
WriteResult save_data_table_image(const DataTable& table, const QString& path, double scale);

}  // namespace zvk
