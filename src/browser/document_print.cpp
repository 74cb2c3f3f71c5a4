/*
 * Prints a document on a surface measured in twips, using the shared section renderer in printing,
 * single-pane mode. print_document reads and size-checks the file, opens a printer, converts the
 * page from printer pixels to twips (1440 per inch) and calls print_document_on, which scales the
 * surface and runs a DocumentPrint. DocumentPrint makes the page the renderer's only pane and
 * routes the renderer's page-break and picture callbacks back to itself, so every page gets a
 * header line. A document with a title section prints title, figure, caption and four headed
 * sections; one without prints whole.
 */
#include "browser/document_print.h"

#include "browser/document_view.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/painter_surface.h"
#include "platform/printer.h"
#include "platform/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cmath>

namespace zvk {

// Margins are fixed fractions of the drawable page: for 12000 x 15000 twips, left_margin 1200,
// wrap_x 10200, print_top 750, print_bottom 14250.
PrintLayout print_layout(double width, double height) {
  PrintLayout l;
  l.left_margin = 0.1 * width;
  l.wrap_x = 0.85 * width;
  l.print_top = 0.05 * height;
  l.print_bottom = 0.95 * height;
  return l;
}

// At 600 dpi p is 2.4 twips, whole part 2, factor 1.2; a 100-pixel picture with a 320-twip line
// ends at y0 + 1920 - 80 = y0 + 1840.
double pen_after_picture(double y0, double h_px, double printer_pixel_twips, double line_height) {
  const double whole = std::floor(printer_pixel_twips);
  // A printer finer than 1440 dpi has a pixel under one twip: no correction then.
  const double factor = whole >= 1 ? printer_pixel_twips / whole : 1.0;
  return y0 + 16 * h_px * factor - 0.25 * line_height;
}

namespace {

// Indexed by the same k as `sections` in run, so both lists must keep one order.
const char* SECTION_HEADINGS[] = {"Discussion", "The Model", "Marking the Video", "Graphical Analysis"};

// Owns the renderer state for one print job; panes_ holds the page as pane 0 and lambdas capturing
// this, so the object must outlive every render_section call it makes.
class DocumentPrint {
 public:
  DocumentPrint(DrawingSurface& page, double width, double height, double pixel_twips, const QString& path)
      : page_(page), layout_(print_layout(width, height)), pixel_twips_(pixel_twips), path_(path) {
    panes_.pane[0] = &page_;
    // The single pane is as tall as the page; breaks come from the renderer calling new_page.
    panes_.height[0] = height;
    panes_.new_page = [this]() { new_page(); };
    panes_.print_picture = [this](const QImage& picture) { print_picture(picture); };
  }

  int run(const QString& text, const QString& figure_path);

 private:
  void new_page();
  void print_picture(const QImage& picture);
  void print_range(int start, int length);
  void font(double size, bool bold, bool underline) {
    page_.set_font_size(size);
    page_.set_font_bold(bold);
    page_.set_font_italic(false);
    page_.set_font_underline(underline);
  }
  void pen(double x, double y) { page_.move_to(x, y); }
  double x() const { return page_.current_x(); }
  double y() const { return page_.current_y(); }

  DrawingSurface& page_;
  PrintLayout layout_;
  double pixel_twips_;
  QString path_;
  RenderState rs_;
  RenderPanes panes_;
  // Zero until the first new_page, which tells that call not to eject a page.
  int page_count_ = 0;
};

// The header is written in 9.75-point Times, 1.5 lines above print_top, and the caller's font is
// restored so body text continues unchanged; the first call writes on the surface's current page,
// later ones start a new one.
void DocumentPrint::new_page() {
  const SurfaceFont kept = page_.font();
  page_.set_font(SurfaceFont{QStringLiteral("Times New Roman"), 9.75});
  if (page_count_ > 0) page_.new_page();
  page_count_ += 1;
  pen(rs_.left_margin, layout_.print_top - 1.5 * rs_.line_height);
  page_.print_line(QStringLiteral("Page %1 %2").arg(page_count_).arg(path_));
  page_.set_font(kept);
  pen(rs_.indent_x, layout_.print_top);
}

// A picture is drawn at 16 twips per image pixel, one line below the pen; if it and a further line
// would pass print_bottom, it moves to a fresh page first. A null image prints nothing.
void DocumentPrint::print_picture(const QImage& picture) {
  if (picture.isNull()) return;
  const double w = picture.width(), h = picture.height();
  pen(x(), y() + rs_.line_height);
  if (y() + 16 * h + rs_.line_height > layout_.print_bottom) new_page();
  const double y0 = y();
  page_.draw_image(x(), y0, 16 * w, 16 * h, picture);
  pen(x(), pen_after_picture(y0, h, pixel_twips_, rs_.line_height));
}

// pane_index goes back to 0 each time, since the page is the only pane.
void DocumentPrint::print_range(int start, int length) {
  rs_.section_start = start;
  rs_.section_length = length;
  rs_.pane_index = 0;
  render_section(rs_, panes_);
}

// Copies the layout into rs_, prints the first page header and returns the page count; tables and
// images stay off for the title and caption and are enabled for the body.
int DocumentPrint::run(const QString& text, const QString& figure_path) {
  page_.set_foreground(QColor(0, 0, 0));
  page_.set_font(SurfaceFont{QStringLiteral("Times New Roman"), 12});
  rs_.document_text = text;
  rs_.printing = true;
  rs_.single_pane = true;
  rs_.line_height = layout_.line_height;
  rs_.left_margin = layout_.left_margin;
  rs_.wrap_x = layout_.wrap_x;
  rs_.script_offset = layout_.script_offset;
  rs_.script_size = layout_.script_size;
  rs_.body_size = layout_.body_size;
  rs_.print_bottom = layout_.print_bottom;
  rs_.tables_enabled = rs_.images_enabled = false;
  rs_.indent_x = rs_.left_margin;
  rs_.symbol_active = false;
  // With neither separator, sep is -1 and the directory is empty.
  const int sep = std::max(path_.lastIndexOf(QChar('/')), path_.lastIndexOf(QChar('\\')));
  rs_.document_directory = path_.left(sep + 1);
  page_count_ = 0;
  new_page();
  font(13.5, true, true);

  const auto title = find_section(text, Section::Title, 0, true);
  if (!title) {
    // A plain document prints whole from the top margin.
    font(rs_.body_size, false, false);
    pen(rs_.indent_x, y());
    rs_.tables_enabled = rs_.images_enabled = true;
    // Positions are 1-based as find_section yields them, so 1 with the text's length covers it
    // all.
    print_range(1, static_cast<int>(text.size()));
    return page_count_;
  }
  pen(rs_.left_margin, layout_.print_top);
  print_range(title->start, title->length);
  font(rs_.body_size, false, false);
  // The figure goes below the title's last line: drawn from 1.75 lines higher up, it
  // would cover the title.
  pen(rs_.left_margin, y());
  if (!figure_path.isEmpty()) print_picture(QImage(figure_path));

  // Each search starts where the previous section ended, so sections are found only in document
  // order; a missing section leaves `from` where it was.
  int from = title->next_from;
  if (const auto caption = find_section(text, Section::Caption, from)) {
    from = caption->next_from;
    pen(rs_.left_margin, y() + rs_.line_height);
    rs_.indent_x = rs_.left_margin;
    print_range(caption->start, caption->length);
  }
  rs_.tables_enabled = rs_.images_enabled = true;
  const Section sections[] = {Section::Discussion, Section::Model, Section::Marking, Section::Graphical};
  for (int k = 0; k < 4; ++k) {
    // Each heading stands 1.75 lines below the text before it.
    pen(rs_.left_margin, y() + 1.75 * rs_.line_height);
    font(12, true, true);
    page_.print_line(QString::fromLatin1(SECTION_HEADINGS[k]));
    font(rs_.body_size, false, false);
    rs_.indent_x = rs_.left_margin;
    pen(rs_.left_margin, y());
    // A section that is not there prints its heading alone.
    const auto range = find_section(text, sections[k], from);
    if (!range) continue;
    from = range->next_from;
    print_range(range->start, range->length);
  }
  font(rs_.body_size, false, false);
  return page_count_;
}

}  // namespace

// After scale, one logical unit is one twip, matching the twip values of PrintLayout.
int print_document_on(DrawingSurface& page, double page_width, double page_height, double printer_pixel_twips,
                      const QString& text, const QString& path, const QString& figure_path) {
  page.scale(0, 0, page_width, page_height);
  DocumentPrint print(page, page_width, page_height, printer_pixel_twips, path);
  return print.run(text, figure_path);
}

// A file that cannot be read, or reaches DOCUMENT_SIZE_LIMIT, is reported and nothing is printed.
void print_document(const DocumentView& view, const QString& path) {
  const auto read = read_input_head(path, DOCUMENT_SIZE_LIMIT);
  if (!read) {
    message_box(platform_error_text(classify_file_error(path, false)));
    return;
  }
  const QByteArray& bytes = *read;
  if (bytes.size() >= DOCUMENT_SIZE_LIMIT) {
    message_box(QStringLiteral("The HTML file is too large.  It must be less than 50000 bytes."));
    return;
  }
  std::unique_ptr<QPrinter> printer = open_printer(QFileInfo(path).fileName(), true);
  if (!printer) return;  // the print dialog was cancelled
  set_busy_pointer(true);
  const int dpi = printer->resolution();
  PainterSurface page(printer.get());
  // A page of 5100 pixels at 600 dpi is 12240 twips wide; each printer pixel is then 2.4 twips.
  const double width = page.size_px().width() * 1440.0 / dpi;
  const double height = page.size_px().height() * 1440.0 / dpi;
  // The figure of a lab document is the one the window shows.
  const QString figure = view.kind == PageKind::Lab ? view.figure_loaded_path : QString();
  print_document_on(page, width, height, 1440.0 / dpi, decode_text(bytes), path, figure);
  page.end();
  set_busy_pointer(false);
}

}  // namespace zvk
