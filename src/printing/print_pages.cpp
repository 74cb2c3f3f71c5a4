#include "printing/print_pages.h"

#include "core/number_format.h"

#include <algorithm>
#include <cmath>

namespace zvk {

namespace {

SurfaceFont times(double size) {
  SurfaceFont f;
  f.name = QStringLiteral("Times New Roman");
  f.size = size;
  return f;
}

// Draws `text` centred across the page with its top at y; returns the y below it.
double centred_line(DrawingSurface& page, const QString& text, double y) {
  page.move_to((PRINT_WIDTH - page.text_width(text)) / 2, y);
  page.draw_text(text);
  return y + page.text_height(text);
}

void text_at(DrawingSurface& page, double x, double y, const QString& text) {
  page.move_to(x, y);
  page.draw_text(text);
}

// Centred on x with its top at y.
void text_centred(DrawingSurface& page, double x, double y, const QString& text) {
  text_at(page, x - page.text_width(text) / 2, y, text);
}

// Ending at x, vertically centred on y.
void text_right(DrawingSurface& page, double x, double y, const QString& text) {
  text_at(page, x - page.text_width(text), y - page.text_height(text) / 2, text);
}

bool usable_range(double low, double high) {
  return std::isfinite(low) && std::isfinite(high) && high != low;
}

}  // namespace

void print_cover_sheet(DrawingSurface& page, const CoverSheetTexts& texts) {
  page.scale(0, 0, PRINT_WIDTH, SHEET_HEIGHT);
  // A title too long for the paper gets smaller (down to 12 pt) rather than running off it.
  double title_size = 24;
  page.set_font(times(title_size));
  while (title_size > 12 && page.text_width(texts.title) > PRINT_WIDTH - 100) {
    title_size -= 1.5;
    page.set_font(times(title_size));
  }
  double y = centred_line(page, texts.title, 350);
  page.set_font(times(15));
  for (int k = 0; k < 5; ++k) {
    // Label1(1) always, the others only when the cover sheet shows them.
    if (k > 0 && !texts.lines[k]) continue;
    y = centred_line(page, texts.lines[k].value_or(QString()), y + 75);
  }
}

QStringList table_header_lines(const CoverSheetTexts& texts) {
  QStringList lines{texts.title, texts.lines[0].value_or(QString())};
  for (int k = 1; k <= 3; ++k) {
    if (texts.lines[k]) lines << *texts.lines[k];
  }
  return lines;
}

int print_data_table(DrawingSurface& page, const DataTable& table, const QStringList& header_lines) {
  page.scale(0, 0, PRINT_WIDTH, SHEET_HEIGHT);
  const SurfaceFont body = times(9.75), headings = times(8.25);
  const int last = table.last_row - 1;  // the last data row
  const bool short_table = last < SHORT_TABLE_ROWS;
  int pages = 0;

  // A new sheet with the header; returns the table top under it.
  auto start_sheet = [&] {
    if (pages > 0) page.new_page();
    ++pages;
    page.set_font(body);
    double y = 75, below = y;
    for (const QString& line : header_lines) {
      text_at(page, 50, y, line);
      below = y + page.text_height(line);
      y = below + 6;
    }
    return below + 30;
  };

  double below_table = 0;
  for (int k = 1; k <= TABLE_COLUMN_GROUPS; ++k) {
    const int first = TABLE_GROUP_COLUMNS * (k - 1) + 1;
    if (first > table.last_column) break;
    std::vector<int> columns{0};
    for (int c = first; c < first + TABLE_GROUP_COLUMNS && c <= table.last_column; ++c) columns.push_back(c);

    // A short table puts the even groups under the odd ones on the same sheet.
    double top = short_table && k % 2 == 0 ? below_table + 30 : start_sheet();
    page.set_font(body);
    const double step = 1.1 * page.text_height(table.cell(0, 0));

    auto print_row = [&](int r, double y) {
      page.set_font(r == 0 ? headings : body);
      for (std::size_t j = 0; j < columns.size(); ++j) text_at(page, 50 + 100.0 * j, y, table.cell(columns[j], r));
      page.set_font(body);
      below_table = y + page.text_height();
    };

    int line = 0;  // rows on this page so far, the headings included
    for (int r = 0; r <= last; ++r) {
      double y = top + line * step;
      // Rows that would run off the paper go on the next page under the header and
      // the column headings again (at least one data row a page, whatever the sizes).
      if (r > 0 && line > 1 && y + step > TABLE_PAGE_END) {
        top = start_sheet();
        print_row(0, top);
        line = 1;
        y = top + step;
      }
      print_row(r, y);
      ++line;
    }
  }
  return pages;
}

void print_custom_plot(DrawingSurface& page, const CustomPlotPage& plot) {
  constexpr double box_left = 175, box_top = 125, box_right = 650, box_bottom = 425;
  page.set_font_name(QStringLiteral("Times New Roman"));
  const double vmin = leading_number(plot.vmin), vmax = leading_number(plot.vmax);
  const double hmin = leading_number(plot.hmin), hmax = leading_number(plot.hmax);
  const double v_step = leading_number(plot.v_step), h_step = leading_number(plot.h_step);
  const bool h_ok = usable_range(hmin, hmax), v_ok = usable_range(vmin, vmax);
  const double sx = h_ok ? (box_right - box_left) / (hmax - hmin) : 0;
  const double sy = v_ok ? (box_bottom - box_top) / (vmax - vmin) : 0;
  auto px = [&](double x) { return box_left + (x - hmin) * sx; };
  auto py = [&](double y) { return box_bottom - (y - vmin) * sy; };

  page.scale(0, 0, PRINT_WIDTH, PLOT_PAGE_HEIGHT);
  page.box(75, 50, 725, 500, page.foreground());
  page.box(box_left, box_top, box_right, box_bottom, page.foreground());

  page.set_font(times(12));
  const double h = page.text_height();
  const int n = std::min<int>(plot.n, static_cast<int>(std::min(plot.h_values.size(), plot.v_values.size())) - 1);
  if (h_ok && v_ok) {
    const QString star = QStringLiteral("*");
    const double star_w = page.text_width(star), star_h = page.text_height(star);
    auto finite = [&](int k) { return std::isfinite(plot.h_values[k]) && std::isfinite(plot.v_values[k]); };
    for (int k = 1; k <= n; ++k) {
      if (!finite(k)) continue;
      const double x = px(plot.h_values[k]), y = py(plot.v_values[k]);
      text_at(page, x - star_w / 2, y - star_h / 3, star);
      if (k < n && finite(k + 1)) page.line(x, y, px(plot.h_values[k + 1]), py(plot.v_values[k + 1]));
    }
  }

  // The grid: a step that is no number or does not move leaves it out.
  const double h_step_page = h_step * sx, v_step_page = v_step * sy;
  if (h_ok && std::isfinite(h_step_page) && h_step_page > 0) {
    double x = px(hmin) + h_step_page;
    for (int j = 0; j < MAX_PRINT_GRID_LINES && x < px(hmax); ++j, x += h_step_page) {
      page.line(x, box_bottom, x, box_top);
      if (j < static_cast<int>(plot.horz_ticks.size())) text_centred(page, x, box_bottom + h / 2, plot.horz_ticks[j]);
    }
  }
  if (v_ok && std::isfinite(v_step_page) && v_step_page > 0) {
    double y = py(vmin) - v_step_page;
    for (int j = 0; j < MAX_PRINT_GRID_LINES && y > box_top; ++j, y -= v_step_page) {
      page.line(box_left, y, box_right, y);
      if (j < static_cast<int>(plot.vert_ticks.size())) text_right(page, box_left - 10, y, plot.vert_ticks[j]);
    }
  }

  text_right(page, box_left - 10, box_bottom, plot.vmin);
  text_right(page, box_left - 10, box_top, plot.vmax);
  text_centred(page, box_left, box_bottom + h / 2, plot.hmin);
  text_centred(page, box_right, box_bottom + h / 2, plot.hmax);

  text_at(page, 175, 70, plot.title);
  text_centred(page, 412.5, 465, plot.time_sec);
  text_centred(page, 175, 95, plot.vname);

  // The points under the plot, as far as the page has room.
  text_at(page, 75, 550, plot.time_sec);
  text_at(page, 275, 550, plot.vname);
  double y = 550;
  for (int k = 1; k <= n; ++k) {
    y += h;
    if (y > 1000) break;
    text_at(page, 75, y, format_number(plot.h_values[k]));
    text_at(page, 275, y, format_number(plot.v_values[k]));
  }
}

}  // namespace zvk
