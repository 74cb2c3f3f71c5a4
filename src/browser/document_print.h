// Printing a lab document with our own renderer: headed pages on letter paper, the
// title, figure and caption, then the four sections under printed headings; a
// document without a title prints whole.
#pragma once

#include "browser/html_render.h"

#include <QString>

namespace zvk {

struct DocumentView;

// The print values of the layout for a drawable page of `width` x `height` twips.
struct PrintLayout {
  double line_height = 320;
  double left_margin = 0, wrap_x = 0;
  double script_offset = 80, script_size = 8.25, body_size = 12;
  double print_top = 0, print_bottom = 0;
};
PrintLayout print_layout(double width, double height);

// Where the pen goes after a picture h pixels high: y0 + 16 h (p / whole part of p)
// - 0.25 line height, p being the printer's pixel height in twips (a factor of 1
// when a printer pixel is smaller than a twip).
double pen_after_picture(double y0, double h_px, double printer_pixel_twips, double line_height);

// Prints `text` (the document at `path`, whose figure is `figure_path`) on
// `page`, a surface in twips of `page_width` x `page_height`. Returns the number of
// pages. Errors are shown and the print goes on.
int print_document_on(DrawingSurface& page, double page_width, double page_height, double printer_pixel_twips,
                      const QString& text, const QString& path, const QString& figure_path);

// "Print" - Yes: reads the document shown (state.browser_document_path) and prints
// it through the printer seam. A cancelled print dialog ends silently.
void print_document(const DocumentView& view, const QString& path);

}  // namespace zvk
