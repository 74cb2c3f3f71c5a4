// The lab-document renderer: draws a range of a document written in our small HTML
// subset onto up to four panes, one character at a time, with a pen, a font and a
// handful of layout values; every tag outside the subset is skipped.
#pragma once

#include "platform/surface.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace zvk {

inline constexpr int PANE_COUNT = 4;
inline constexpr double PANE_WIDTH = 6500;
// A pen below this y on a pane that may run on moves drawing to the next pane.
inline constexpr double PANE_LIMIT_Y = 31500;
inline const QColor PANE_GREY{0xC0, 0xC0, 0xC0};

// An image placed in the text by <IMG SRC=...>: the k-th on its pane, in twips.
struct PlacedImage {
  double left = 0, top = 0, width = 0, height = 0;
  QString path;  // empty when neither the .bmp nor the .jpg file exists
};

// The layout values of one browser window; they keep their values from one pass to
// the next unless the caller sets them. Lengths in twips, sizes in points.
struct RenderState {
  QString document_text;
  int section_start = 1;  // 1-based
  int section_length = 0;
  int pane_index = 0;
  double line_height = 225;
  double left_margin = 250;
  double indent_x = 250;
  double wrap_x = 5200;
  double script_offset = 45;
  double script_size = 7.2;
  double body_size = 9.75;
  bool symbol_active = false;
  bool tables_enabled = false;
  bool images_enabled = false;
  bool single_pane = true;
  bool ordered_list_active = false;
  int list_item_number = 1;
  // A </TD> before any width was read frames a quarter of the line.
  double cell_fraction = 0.25;
  QString document_directory;
  // Printing: pane 0 is the page; text or pictures below print_bottom start a new
  // page (RenderPanes::new_page) and pictures go to RenderPanes::print_picture.
  bool printing = false;
  double print_bottom = 0;
  bool in_subscript = false;
  std::array<QStringList, PANE_COUNT> pane_image_paths;
  std::array<std::vector<PlacedImage>, PANE_COUNT> pane_images;
  int pane_image_count(int pane) const { return static_cast<int>(pane_images[pane].size()); }
};

// The four panes a pass draws on, with their heights in twips (a pane's surface may
// be taller; the height is what the window shows and stacks).
struct RenderPanes {
  std::array<DrawingSurface*, PANE_COUNT> pane{};
  std::array<double, PANE_COUNT> height{};
  // Printing only: starts a page with its header; prints a picture at the pen.
  std::function<void()> new_page;
  std::function<void(const QImage&)> print_picture;
};

// How a pass ended. Stopped: a printed range ended early (a missing picture).
enum class RenderOutcome { Done, TooLarge, Stopped };

// The file an image tag names, given the document's directory and the name without
// its extension: the .bmp file, else the .jpg file, else "".
QString image_file_for_tag(const QString& directory, const QString& name);

// Draws `section_length` + 1 characters of `document_text` from `section_start`
// (1-based; the loop runs while cur <= start + length, and stops at the end of the
// text) onto pane `pane_index`, from the pane's pen and font. Afterwards the pen is
// one line below the last one at x = 100, the size is body_size and bold, italic and
// underline are off. A "<" without a later ">" ends the pass there. A layout that
// runs out of range (a pen or line height beyond a billion twips, or not finite)
// stops the pass and shows "The HTM file is too large."; what was drawn stays. A
// missing image shows the platform's file-not-found text and the pass goes on.
// With rs.printing the printer's form of the pass runs: page ends instead of pane
// ends, "<!pagebreak>" starts a page, no "</P>", the printed script offsets, list,
// table, cell and rule geometry, and a missing picture ends the range (Stopped).
RenderOutcome render_section(RenderState& rs, RenderPanes& panes);

// Moves drawing on to the next pane when the state allows it (see render_section).
void picture_newpic(RenderState& rs, RenderPanes& panes);

// One line per draw call of `surface`, coordinates in twips rounded to 0.1 (the
// reference form the renderer's tests compare); characters drawn one after another on
// one line in one font make one text line with the x of the first and the last.
class RecordingSurface;
QString describe_calls(const RecordingSurface& surface);

}  // namespace zvk
