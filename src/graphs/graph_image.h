// A graph as a picture file ("Save as Image…"): the plot drawn as the window draws
// it (draw_graph: colours, markers, direction ticks, grid) with the texts the window
// shows around it in their places (title, axis name, end and tick labels, the time
// caption), as PNG at a chosen scale or as SVG (lines and texts kept as such).
#pragma once

#include "graphs/graph_draw.h"
#include "platform/app_paths.h"

#include <QImage>
#include <QString>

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

// The figure as a picture, `scale` times the window's size at 96 pixels per inch.
QImage graph_figure_image(const GraphFigure& figure, double scale);

// Writes the figure to `path`: SVG when its name ends in ".svg" (any case), else PNG
// at `scale`; through a temporary file, as every writer of the user's work.
WriteResult save_graph_figure(const GraphFigure& figure, const QString& path, double scale);

}  // namespace zvk
