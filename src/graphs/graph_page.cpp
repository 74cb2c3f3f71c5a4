/*
 * Draws one graph as a printed page on a DrawingSurface. It sets the surface's coordinates to the
 * page size, draws the frame and plot box, then each present series: its label is printed at every
 * point, and the points are joined by lines. The grid and tick texts are copied from the last
 * screen draw, followed by the captions and a value table under the plot. Only print_graph_page is
 * exported; the helpers in the anonymous namespace place text cells relative to a point.
 */
#include "graphs/graph_page.h"

#include "core/number_format.h"

#include <cmath>

namespace zvk {

namespace {

// The page's text font. The marker font starts from it and may switch to the symbol face.
SurfaceFont times_font() {
  SurfaceFont f;
  f.name = QStringLiteral("Times New Roman");
  f.size = 12;
  return f;
}

// Text with its cell's top left at (x, y).
void text_at(DrawingSurface& page, double x, double y, const QString& text) {
  page.move_to(x, y);
  page.draw_text(text);
}

// Places the text so it ends at `right` and is centred on `centre_y`. For example, text 40 wide
// and 10 high with right 140 and centre 300 gets its top left at (100, 295).
void right_aligned(DrawingSurface& page, double right, double centre_y, const QString& text) {
  text_at(page, right - page.text_width(text), centre_y - page.text_height(text) / 2, text);
}

void centred_under(DrawingSurface& page, double centre_x, double top, const QString& text) {
  text_at(page, centre_x - page.text_width(text) / 2, top, text);
}

}  // namespace

void print_graph_page(DrawingSurface& page, const GraphRecord& g, const GraphAxes& axes, int jog_selection,
                      const GraphPageTexts& texts) {
  const QColor black(0, 0, 0);
  page.scale(0, 0, PAGE_WIDTH, PAGE_HEIGHT);
  page.set_foreground(black);
  page.set_draw_width(1);
  page.box(75, 50, 725, 500, black);
  page.box(PAGE_PLOT_LEFT, PAGE_PLOT_TOP, PAGE_PLOT_RIGHT, PAGE_PLOT_BOTTOM, black);

  // Markers: every label centred on its point; the font follows slot 1's label.
  SurfaceFont label_font = times_font();
  // One Greek label in slot 1 switches every series label to the symbol face, including the table
  // header drawn later with the same font.
  if (is_greek_label(g.label(1))) label_font.name = QStringLiteral("symbol");
  page.set_font(label_font);
  const AxisRange& h = axes.horizontal;
  const AxisRange& v = axes.vertical;
  // One twenty-fifth of each axis range sets the length of the direction stroke on vector graphs.
  // For example, a time axis from 0 to 5 gives tick_dx 0.2.
  const double tick_dx = (h.max - h.min) / 25, tick_dy = (v.max - v.min) / 25;
  // Indices outside 1..n_points give nullopt, so the last point draws no line forward.
  // graph_to_page may also refuse a point.
  const auto at = [&](int slot, int i) -> std::optional<QPointF> {
    if (i < 1 || i > g.n_points) return std::nullopt;
    return graph_to_page(axes, g.times[i], g.value(slot, i));
  };
  // A missing slot counts as a zero component, so the stroke then runs along the other axis only.
  const auto component = [&](int slot, int i) { return g.has_series(slot) ? g.value(slot, i) : 0.0; };
  for (int i = 1; i <= g.n_points; ++i) {
    for (int slot = 1; slot <= 5; ++slot) {
      // Jog 0 prints every series; any other value prints only that slot.
      if (!g.has_series(slot) || (jog_selection != 0 && jog_selection != slot)) continue;
      const auto here = at(slot, i);
      if (!here) continue;
      const QString& label = g.label(slot);
      text_at(page, here->x() - page.text_width(label) / 2, here->y() - page.text_height(label) / 2, label);
      if (const auto next = at(slot, i + 1)) page.line(here->x(), here->y(), next->x(), next->y());
      // Slot 3 of a vector graph gets a stroke pointing along (slot 1, slot 2) divided by m.
      // Components (3, 4) with m 5 end the stroke 0.6 tick_dx right and 0.8 tick_dy up. An m not
      // above 0 draws nothing and avoids dividing by zero.
      if (slot == 3 && g.is_vector()) {
        const double m = g.value(3, i);
        if (m > 0) {
          const auto end = graph_to_page(axes, g.times[i] + tick_dx * component(1, i) / m,
                                         m + tick_dy * component(2, i) / m);
          if (end) page.line(here->x(), here->y(), end->x(), end->y());
        }
      }
    }
  }

  // The grid at the screen's lines, with the screen's tick texts.
  page.set_font(times_font());
  const double half_text = page.text_height() / 2;
  for (const GridLine& line : texts.drawn.time_ticks) {
    const auto p = graph_to_page(axes, line.value, v.min);
    // Written as !(x < right), the test also drops a NaN position along with lines at or past the
    // right edge.
    if (!p || !(p->x() < PAGE_PLOT_RIGHT)) continue;
    page.line(p->x(), PAGE_PLOT_BOTTOM, p->x(), PAGE_PLOT_TOP);
    centred_under(page, p->x(), PAGE_PLOT_BOTTOM + half_text, line.label);
  }
  int value_lines = 0;
  for (const GridLine& line : texts.drawn.value_ticks) {
    const auto p = graph_to_page(axes, h.min, line.value);
    // Lines at or above the plot top are skipped. The counter grows only for drawn lines, so at
    // most MAX_PAGE_VALUE_LINES (11) are printed.
    if (!p || !(p->y() > PAGE_PLOT_TOP) || value_lines >= MAX_PAGE_VALUE_LINES) continue;
    ++value_lines;
    page.line(PAGE_PLOT_LEFT, p->y(), PAGE_PLOT_RIGHT, p->y());
    right_aligned(page, PAGE_PLOT_LEFT - 10, p->y(), line.label);
  }
  const AxisEndLabels& ends = texts.drawn.ends;
  right_aligned(page, PAGE_PLOT_LEFT - 10, PAGE_PLOT_BOTTOM, ends.vmin);
  right_aligned(page, PAGE_PLOT_LEFT - 10, PAGE_PLOT_TOP, ends.vmax);
  centred_under(page, PAGE_PLOT_LEFT, PAGE_PLOT_BOTTOM + half_text, ends.hmin);
  centred_under(page, PAGE_PLOT_RIGHT, PAGE_PLOT_BOTTOM + half_text, ends.hmax);

  text_at(page, 175, 70, texts.title);
  centred_under(page, 412.5, 465, texts.time_caption);
  text_at(page, PAGE_PLOT_LEFT - page.text_width(texts.axis_name), 95, texts.axis_name);

  // The table: a header of the present slots' labels, then one row per point.
  text_at(page, 75, 550, QStringLiteral("time"));
  page.set_font(label_font);
  // Columns are 100 units apart from 175, and absent slots take no column, so present series close
  // up to the left.
  double x = 175;
  for (int slot = 1; slot <= 5; ++slot) {
    if (!g.has_series(slot)) continue;
    text_at(page, x, 550, g.label(slot));
    x += 100;
  }
  page.set_font(times_font());
  const double row_height = page.text_height();
  double y = 550 + row_height;
  // Rows stop at n_points or once a row would start below PAGE_TABLE_END. With a row height of 20
  // the rows start at 570, 590, …, 990, which is 22 rows at most.
  for (int i = 1; i <= g.n_points && y <= PAGE_TABLE_END; ++i, y += row_height) {
    text_at(page, 75, y, format_number(g.times[i]));
    x = 175;
    for (int slot = 1; slot <= 5; ++slot) {
      if (!g.has_series(slot)) continue;
      text_at(page, x, y, format_number(g.value(slot, i)));
      x += 100;
    }
  }
}

}  // namespace zvk
