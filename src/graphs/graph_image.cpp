/*
 * Renders a graph window's figure and the data table grid into PNG or SVG files. draw_graph_figure
 * draws the plot through draw_graph on a surface confined to the plot box. It then places the
 * surrounding texts that plot_texts derives from that draw's result. save_drawing supplies the
 * painter and target for either format, encodes into memory and writes the bytes through
 * write_file_atomic. The layout is in twips, at 15 twips per pixel at scale 1.
 */
#include "graphs/graph_image.h"

#include "platform/painter_surface.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>

namespace zvk {

namespace {

constexpr double TWIPS_PER_PIXEL = 15;

SurfaceFont times_font() {
  SurfaceFont f;
  f.name = QStringLiteral("Times New Roman");
  f.size = 9.75;
  return f;
}

// At scale 1 this is 6135 / 15 = 409 by 6015 / 15 = 401 pixels.
QSize figure_pixels(double scale) {
  return {static_cast<int>(std::lround(FIGURE_WIDTH_TWIPS / TWIPS_PER_PIXEL * scale)),
          static_cast<int>(std::lround(FIGURE_HEIGHT_TWIPS / TWIPS_PER_PIXEL * scale))};
}

}  // namespace

void draw_data_table_cells(DrawingSurface& s, const DataTable& table, int first_column, int first_row, double width,
                double height) {
  // Negative starting cells are treated as the first row or column.
  if (first_column < 0) first_column = 0;
  if (first_row < 0) first_row = 0;
  s.set_background(Qt::white);
  s.clear();
  s.scale(0, 0, width, height);
  s.set_font(SurfaceFont{});
  s.set_foreground(Qt::black);
  for (int r = first_row; r <= table.last_row; ++r) {
    const double top = CELL_HEIGHT_TWIPS * (r - first_row);
    // Rows go top to bottom, so once one row's top passes the height every later row does too;
    // columns stop the same way.
    if (top > height) break;  // the rest is clipped anyway
    for (int c = first_column; c <= table.last_column; ++c) {
      const double left = CELL_WIDTH_TWIPS * (c - first_column);
      if (left > width) break;
      // Each cell is shifted 10 twips right and down, which is why the saved table image adds 20
      // twips to its width and its height. A cell's text starts 100 twips in and 50 down.
      s.box(10 + left, 10 + top, 10 + left + CELL_WIDTH_TWIPS, 10 + top + CELL_HEIGHT_TWIPS, Qt::black);
      s.move_to(100 + left, 50 + top);
      s.draw_text(table.cell(c, r));
    }
  }
}

std::vector<FigureText> plot_texts(const DrawnGraph& drawn, const QString& time_caption, const PlotBox& box) {
  using Align = FigureText::Align;
  const double bottom = box.top + box.height, right = box.left + box.width;
  std::vector<FigureText> out{
      {QStringLiteral("vmax"), drawn.ends.vmax, Align::right_of_centre, box.left - 60, box.top},
      {QStringLiteral("vmin"), drawn.ends.vmin, Align::right_of_centre, box.left - 60, bottom},
      {QStringLiteral("hmin"), drawn.ends.hmin, Align::centred_top, box.left, bottom + 100},
      {QStringLiteral("hmax"), drawn.ends.hmax, Align::centred_top, right, bottom + 100},
      {QStringLiteral("time_sec"), time_caption, Align::centred_top, box.left + box.width / 2, bottom + 330},
  };
  for (std::size_t k = 0; k < drawn.time_ticks.size(); ++k)
    out.push_back({QStringLiteral("horz_tick_%1").arg(k), drawn.time_ticks[k].label, Align::centred_top,
                   box.left + drawn.time_ticks[k].offset_twips, bottom + 100});
  // Value tick offsets count upward from the box's bottom; time tick offsets count rightward from
  // its left.
  for (std::size_t k = 0; k < drawn.value_ticks.size(); ++k)
    out.push_back({QStringLiteral("vert_tick_%1").arg(k), drawn.value_ticks[k].label, Align::right_of_centre,
                   box.left - 60, bottom - drawn.value_ticks[k].offset_twips});
  return out;
}

void draw_graph_figure(QPainter& painter, const QRect& target, double pixels_per_inch, const GraphFigure& figure) {
  painter.fillRect(target, Qt::white);
  const PlotBox box;
  // The whole twip layout is scaled by the target's width, and the plot box is placed with the
  // same factor on both axes.
  const double px = target.width() / FIGURE_WIDTH_TWIPS;  // pixels per twip
  const QRect plot_rect(target.left() + static_cast<int>(std::lround(box.left * px)),
                        target.top() + static_cast<int>(std::lround(box.top * px)),
                        static_cast<int>(std::lround(box.width * px)), static_cast<int>(std::lround(box.height * px)));
  DrawnGraph drawn;
  {
    PainterSurface plot(&painter, plot_rect, pixels_per_inch);
    plot.set_background(Qt::white);
    // The plot surface lives only in this block, so it is gone before the text surface is made on
    // the same painter.
    drawn = draw_graph(plot, figure.record, figure.axes, figure.jog_selection, figure.marker_mode, box);
  }

  PainterSurface texts(&painter, target, pixels_per_inch);
  texts.scale(0, 0, FIGURE_WIDTH_TWIPS, FIGURE_HEIGHT_TWIPS);
  texts.set_foreground(Qt::black);
  const auto put = [&texts](const FigureText& t) {
    double x = t.x, y = t.y;
    switch (t.align) {
      case FigureText::Align::left_top: break;
      // Subtracting the whole width and half the height makes (x, y) the text's right end and
      // vertical middle.
      case FigureText::Align::right_of_centre:
        x -= texts.text_width(t.text);
        y -= texts.text_height(t.text) / 2;
        break;
      case FigureText::Align::centred_top: x -= texts.text_width(t.text) / 2; break;
    }
    texts.move_to(x, y);
    texts.draw_text(t.text);
  };
  texts.set_font(SurfaceFont{});  // the caption's font
  put({QStringLiteral("Label8"), figure.title, FigureText::Align::left_top, 120, 0});
  // From here on the axis name and every plot text use Times New Roman 9.75; only the title keeps
  // the default font.
  texts.set_font(times_font());
  put({QStringLiteral("vname"), figure.axis_name, FigureText::Align::left_top, 150, 525});
  for (const FigureText& t : plot_texts(drawn, figure.time_caption, box)) put(t);
}

WriteResult save_drawing(const QString& path, const QSize& size, double scale,
                         const std::function<void(QPainter&, const QRect&, double)>& draw) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // SVG keeps the given size at 96 pixels per inch; scale applies only to PNG.
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96);
    QPainter painter(&svg);
    draw(painter, QRect(QPoint(0, 0), size), 96);
    painter.end();
  } else {
    const QSize scaled(static_cast<int>(std::lround(size.width() * scale)),
                       static_cast<int>(std::lround(size.height() * scale)));
    QImage image(scaled, QImage::Format_RGB32);
    // Example: scale 2 gives 192 pixels per inch, and 192 / 0.0254 ≈ 7559 dots per metre, so the
    // file's resolution matches the drawing's pixels per inch.
    const int dots_per_metre = static_cast<int>(std::lround(96 * scale / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    QPainter painter(&image);
    draw(painter, image.rect(), 96 * scale);
    painter.end();
    image.save(&buffer, "PNG");
  }
  buffer.close();
  // The whole encoded file is built in memory, and path is not touched until write_file_atomic.
  return write_file_atomic(path, bytes);
}

WriteResult save_graph_figure(const GraphFigure& figure, const QString& path, double scale) {
  // The figure is laid out at its scale-1 size; save_drawing enlarges it for PNG.
  return save_drawing(path, figure_pixels(1), scale, [&](QPainter& p, const QRect& target, double ppi) {
    draw_graph_figure(p, target, ppi, figure);
  });
}

WriteResult save_data_table_image(const DataTable& table, const QString& path, double scale) {
  const double width = CELL_WIDTH_TWIPS * (table.last_column + 1) + 20, height = CELL_HEIGHT_TWIPS * (table.last_row + 1) + 20;
  // Example: last_column 3 and last_row 9 give 5220 by 2520 twips, rounded up to 348 by 168
  // pixels.
  const QSize size(static_cast<int>(std::ceil(width / TWIPS_PER_PIXEL)), static_cast<int>(std::ceil(height / TWIPS_PER_PIXEL)));
  return save_drawing(path, size, scale, [&](QPainter& p, const QRect& target, double ppi) {
    PainterSurface s(&p, target, ppi);
    draw_data_table_cells(s, table, 0, 0, width, height);
  });
}

}  // namespace zvk
