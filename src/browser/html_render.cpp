/*
 * Draws one character range of a document's HTML onto the panes, one character at a time,
 * following a small set of tags, and it can also dump a recording surface's calls as text.
 * render_section builds a Pass over the shared RenderState and RenderPanes. The Pass reads the
 * current pane through rs.pane_index, so a move to the next pane (picture_newpic) sends all later
 * drawing there. When rs.printing is set, print_tag handles a tag first, and only the tags it
 * leaves go to the screen handling. Positions are in twips.
 */
#include "browser/html_render.h"

#include "platform/errors.h"
#include "platform/prompt.h"
#include "platform/recording_surface.h"

#include <QFileInfo>
#include <QImage>
#include <QTextStream>
#include <cmath>

namespace zvk {

namespace {

// Any layout value past this size, or one that is not finite, ends the pass as TooLarge, so a
// runaway document cannot push coordinates to overflow.
constexpr double LAYOUT_LIMIT = 1e9;

bool starts_with_ci(const QString& text, const char* prefix) {
  return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool out_of_range(double v) { return !std::isfinite(v) || std::fabs(v) > LAYOUT_LIMIT; }

// Values of one pass only.
struct PassLocals {
  // These start fresh with each pass, so an unordered list does not carry over between sections.
  // The ordered list state lives in rs_ and does.
  bool unordered_list_active = false;
  double row_start_indent = 0;
  double row_y = 0;
  double saved_symbol_size = 9.75;
};

// Holds references to the caller's state and panes, so every change to the cursor, indent, line
// height or pane index outlives the pass.
class Pass {
 public:
  Pass(RenderState& rs, RenderPanes& panes) : rs_(rs), panes_(panes) {}
  RenderOutcome run();

 private:
  // Looked up on every call because picture_newpic can advance rs_.pane_index during the pass.
  DrawingSurface& pane() { return *panes_.pane[rs_.pane_index]; }
  double x() { return pane().current_x(); }
  double y() { return pane().current_y(); }
  void set_x(double v) { pane().move_to(v, y()); }
  void set_y(double v) { pane().move_to(x(), v); }
  void draw(const QString& s) { pane().draw_text(s); }
  // On paper, a position below print_bottom starts a new page. On screen, a position below
  // PANE_LIMIT_Y moves on to the next pane.
  void newpic_if_low() {
    if (rs_.printing) {
      if (y() > rs_.print_bottom) new_page();
    } else if (y() > PANE_LIMIT_Y) {
      picture_newpic(rs_, panes_);
    }
  }
  void new_page() {
    if (panes_.new_page) panes_.new_page();
  }
  // Before a printed character: a subscript runs on to the start of a line.
  void page_end_before_text() {
    // Inside a subscript, the page only breaks at the start of a line, so a lowered character is
    // not split from its line.
    if (y() > rs_.print_bottom && (!rs_.in_subscript || x() == rs_.indent_x)) new_page();
  }
  void apply_tag(const QString& tag, int tag_pos);
  void table_start(int tag_pos);
  void cell_end();
  bool image(const QString& tag);
  void print_tag(const QString& tag, int tag_pos, bool& handled);
  // Set when image() reports that the range must end. run() then returns Stopped right after the
  // tag.
  bool stopped_ = false;

  RenderState& rs_;
  RenderPanes& panes_;
  PassLocals local_;
};

// Walks the range character by character. Tags go to apply_tag, the four entities are decoded, and
// every other character is drawn at the pane's cursor. The cursor moves on by the drawn text.
RenderOutcome Pass::run() {
  pane().set_font_bold(false);
  const QString& text = rs_.document_text;
  // 0-based positions: cur runs from section_start - 1 to section_start - 1 + length.
  int cur = rs_.section_start - 1;
  if (cur < 0) cur = 0;
  // The end is worked out in 64 bits and then capped at the last index of the text, so a length
  // running past the end still stops at the last character.
  const int end = std::min<qint64>(static_cast<qint64>(rs_.section_start) - 1 + rs_.section_length,
                                   static_cast<qint64>(text.size()) - 1);
  while (cur <= end) {
    bool is_text = true;
    QChar ch = text.at(cur);
    // A line feed counts as a space, so it can also trigger the wrap below. A carriage return is
    // dropped further down.
    if (ch == QChar(10)) ch = QChar(' ');
    if (ch == QChar('<')) {
      const int close = text.indexOf(QChar('>'), cur);
      if (close < 0) break;  // nothing after an open "<" can be drawn
      is_text = false;
      apply_tag(text.mid(cur, close - cur + 1), cur);
      if (stopped_) return RenderOutcome::Stopped;
      cur = close;
    } else if (ch == QChar(' ') && x() > rs_.wrap_x) {
      pane().move_to(rs_.indent_x, y() + rs_.line_height);
    } else if (ch == QChar('&')) {
      static const std::array<std::pair<const char*, QChar>, 4> entities{
          {{"&gt;", QChar('>')}, {"&lt;", QChar('<')}, {"&amp;", QChar('&')}, {"&nbsp;", QChar(' ')}}};
      const QString rest = text.mid(cur, 6);
      for (const auto& [name, value] : entities) {
        if (starts_with_ci(rest, name)) {
          ch = value;
          // Jumps to the last character of the entity, and the increment at the end of the loop
          // passes it. For example, "&amp;" moves cur on by 4, then by 1. An '&' that starts no
          // known entity is drawn as itself.
          cur += static_cast<int>(qstrlen(name)) - 1;
          break;
        }
      }
    } else if (ch == QChar(13)) {
      is_text = false;
    }
    if (is_text) {
      if (rs_.printing)
        page_end_before_text();
      else
        newpic_if_low();
      if (ch != QChar(' ') || x() != rs_.indent_x) draw(QString(ch));
    }
    // Checked after every character and tag, so the first bad value ends the pass with the
    // message.
    if (out_of_range(x()) || out_of_range(y()) || out_of_range(rs_.line_height) ||
        out_of_range(rs_.indent_x)) {
      message_box(QStringLiteral("The HTM file is too large."));
      return RenderOutcome::TooLarge;
    }
    cur += 1;
  }
  DrawingSurface& p = pane();
  // Leaves the cursor one line below the range, and resets the font, so the next range starts with
  // plain body text.
  p.move_to(100, p.current_y() + rs_.line_height);
  p.set_font_size(rs_.body_size);
  p.set_font_bold(false);
  p.set_font_italic(false);
  p.set_font_underline(false);
  return RenderOutcome::Done;
}

// Matches the tag by case-insensitive prefix, so "<HR", "<TABLE" and "<TD WIDTH=" also match tags
// that carry attributes. The first branch that matches wins.
void Pass::apply_tag(const QString& tag, int tag_pos) {
  const double lh = rs_.line_height;
  auto is = [&](const char* entry) { return starts_with_ci(tag, entry); };
  auto heading = [&](double size, double advance) {
    pane().set_font_size(size);
    rs_.indent_x = rs_.left_margin;
    pane().move_to(rs_.indent_x, y() + advance);
  };
  // Tags that print_tag handles never reach the screen branches below. The ones it leaves, such as
  // <P>, <ol> and the headings, fall through to them.
  if (rs_.printing) {
    bool handled = false;
    print_tag(tag, tag_pos, handled);
    if (handled) return;
  }

  if (is("<!pagebreak>")) {
    pane().move_to(rs_.indent_x, y() + 1.5 * lh);
    pane().draw_text(QStringLiteral("Page Break"));
    pane().move_to(rs_.indent_x, y() + pane().text_height());
  } else if (is("<P>")) {
    rs_.indent_x = rs_.left_margin;
    pane().move_to(rs_.indent_x, y() + 1.5 * lh);
  } else if (is("</P>")) {
    set_x(rs_.indent_x);
  } else if (is("<li>")) {
    // An item draws a marker only inside a list: " 1.", " 2."... for <ol>, or "*" for <ul>. The
    // marker goes at the left margin and the text is indented 400 or 300.
    if (rs_.ordered_list_active) {
      rs_.indent_x = rs_.left_margin + 400;
      set_y(y() + lh);
      newpic_if_low();
      set_x(rs_.left_margin);
      draw(QStringLiteral(" %1.").arg(rs_.list_item_number));
      set_x(rs_.indent_x);
      rs_.list_item_number += 1;
    } else if (local_.unordered_list_active) {
      rs_.indent_x = rs_.left_margin + 300;
      set_y(y() + lh);
      newpic_if_low();
      set_x(rs_.left_margin);
      draw(QStringLiteral("*"));
      set_x(rs_.indent_x);
    }
  } else if (is("</li>")) {
    set_x(rs_.indent_x);
  } else if (is("<SUB>")) {
    // A subscript goes down script_offset + 30 and a superscript up script_offset. Each closing
    // tag reverses exactly its own move, so the baseline comes back.
    set_y(y() + rs_.script_offset + 30);
    pane().set_font_size(rs_.script_size);
  } else if (is("</SUB>")) {
    set_y(y() - rs_.script_offset - 30);
    pane().set_font_size(rs_.body_size);
  } else if (is("<SUP>")) {
    set_y(y() - rs_.script_offset);
    pane().set_font_size(rs_.script_size);
  } else if (is("</SUP>")) {
    set_y(y() + rs_.script_offset);
    pane().set_font_size(rs_.body_size);
  } else if (is("<ol>")) {
    rs_.indent_x = rs_.left_margin + 400;
    rs_.ordered_list_active = true;
    rs_.list_item_number = 1;
  } else if (is("<ul>")) {
    rs_.indent_x = rs_.left_margin + 300;
    local_.unordered_list_active = true;
  } else if (is("</ol>")) {
    rs_.indent_x = rs_.left_margin;
    rs_.ordered_list_active = false;
    set_x(rs_.indent_x);
  } else if (is("</ul>")) {
    rs_.indent_x = rs_.left_margin;
    local_.unordered_list_active = false;
    set_x(rs_.indent_x);
  } else if (rs_.tables_enabled && is("<TABLE")) {
    table_start(tag_pos);
  } else if (rs_.tables_enabled && is("</TABLE")) {
    rs_.line_height = rs_.line_height / 1.5;
    pane().move_to(rs_.indent_x, y() + rs_.line_height);
  } else if (rs_.tables_enabled && is("<TR>")) {
    // The row's top is saved so that </TR> can return to it. The next <TR> then moves one line
    // down from there.
    local_.row_start_indent = rs_.indent_x;
    rs_.indent_x += 100;
    set_y(y() + lh);
    local_.row_y = y();
    set_x(rs_.indent_x);
  } else if (rs_.tables_enabled && is("</TR>")) {
    rs_.indent_x = local_.row_start_indent;
    rs_.cell_fraction = 0.25;
    pane().move_to(rs_.indent_x + 100, local_.row_y);
  } else if (rs_.tables_enabled && is("<TD WIDTH=")) {
    // The two characters of <TD WIDTH="17%">; a leading number only ("5%" is 5).
    const QString digits = tag.mid(11, 2);
    // Example: <TD WIDTH="17%"> gives "17", so 0.17. "5%" gives 0.05. No digits, or 0, gives the
    // default quarter.
    int n = 0;
    while (n < digits.size() && digits.at(n).isDigit()) ++n;
    const int v = n > 0 ? digits.left(n).toInt() : 0;
    rs_.cell_fraction = v != 0 ? v / 100.0 : 0.25;
  } else if (rs_.tables_enabled && is("</TD>")) {
    cell_end();
  } else if (rs_.symbol_active && is("</FONT>")) {
    rs_.symbol_active = false;
    pane().set_font_name(QStringLiteral("Times New Roman"));
    pane().set_font_size(local_.saved_symbol_size);
  } else if (rs_.images_enabled && is("<IMG SRC=")) {
    stopped_ = !image(tag);
  } else if (tag.compare(QLatin1String("<FONT FACE=\"SYMBOL\">"), Qt::CaseInsensitive) == 0) {
    rs_.symbol_active = true;
    pane().set_font_name(QStringLiteral("symbol"));
    local_.saved_symbol_size = pane().font().size;
    pane().set_font_size(pane().font().size - 0.15);
  } else if (is("<BR>")) {
    pane().move_to(rs_.indent_x, y() + lh);
  } else if (is("<H1>")) {
    heading(24, 2 * lh);
  } else if (is("</H1>")) {
    heading(rs_.body_size, 2 * lh);
  } else if (is("<H3>")) {
    heading(15, 0.5 * lh);
  } else if (is("</H3>")) {
    heading(rs_.body_size, 1.2 * lh);
  } else if (is("<H5>")) {
    heading(12, 1.25 * lh);
  } else if (is("</H5>")) {
    heading(rs_.body_size, 0.25 * lh);
  } else if (is("<HR")) {
    rs_.indent_x = rs_.left_margin;
    set_y(y() + lh);
    const double ry = y();
    pane().line(0, ry, PANE_WIDTH + 100, ry, pane().foreground());
    pane().move_to(rs_.indent_x, ry);
  } else if (is("<B>")) {
    pane().set_font_bold(true);
  } else if (is("</B>")) {
    pane().set_font_bold(false);
  } else if (is("<I>")) {
    pane().set_font_italic(true);
  } else if (is("</I>")) {
    pane().set_font_italic(false);
  } else if (is("<U>")) {
    pane().set_font_underline(true);
  } else if (is("</U>")) {
    pane().set_font_underline(false);
  }
}

// If all the table's rows, at the enlarged line height, would pass PANE_LIMIT_Y, it moves to the
// next pane before the table. For example, with line_height 450 and 4 rows, it needs 1800 twips
// below y.
void Pass::table_start(int tag_pos) {
  rs_.line_height = rs_.line_height * 1.5;
  const QString& text = rs_.document_text;
  const int table_end = text.indexOf(QLatin1String("</TABLE"), tag_pos);
  if (table_end < 0) return;
  int count = 0;
  int from = tag_pos + 2;
  for (;;) {
    // This search is case sensitive, unlike the tag match. Rows written as "<tr>" are not counted.
    const int found = text.indexOf(QLatin1String("<TR>"), from);
    if (found < 0) break;
    ++count;  // the find at or beyond the table's end counts too
    if (found >= table_end) break;
    from = found + 2;
  }
  if (y() + rs_.line_height * count > PANE_LIMIT_Y) {
    set_y(y() + rs_.line_height);
    picture_newpic(rs_, panes_);
  }
}

// Draws the cell's box from 0.2 line above the baseline to 0.8 below. The next cell starts width
// further right. Example: wrap_x 8000 and fraction 0.25 give width 2000, so indent 1100 draws
// 1025..3025 and becomes 3100.
void Pass::cell_end() {
  const double lh = rs_.line_height;
  rs_.indent_x -= 75;
  const double before = y();
  const double width = rs_.wrap_x * rs_.cell_fraction;
  pane().box(rs_.indent_x, before - 0.2 * lh, rs_.indent_x + width, before + 0.8 * lh, pane().foreground());
  rs_.indent_x += 75 + width;
  pane().move_to(rs_.indent_x, before);
}

// Works on paper with print_bottom and new pages instead of panes. The offsets also differ: 48 for
// scripts, 240 and 160 in tables, 320 for <ul>.
void Pass::print_tag(const QString& tag, int tag_pos, bool& handled) {
  const double lh = rs_.line_height;
  auto is = [&](const char* entry) { return starts_with_ci(tag, entry); };
  // Every tag is taken as handled unless it reaches the final else. An empty branch like </P>
  // therefore does nothing when printing.
  handled = true;
  if (is("<!pagebreak>")) {
    new_page();
  } else if (is("</P>")) {
  } else if (is("<li>") && (rs_.ordered_list_active || local_.unordered_list_active)) {
    const bool ordered = rs_.ordered_list_active;
    rs_.indent_x = rs_.left_margin + (ordered ? 400 : 300);
    set_y(y() + lh);
    if (y() > rs_.print_bottom) new_page();
    set_x(rs_.left_margin);
    draw(ordered ? QStringLiteral(" %1.").arg(rs_.list_item_number) : QStringLiteral("*"));
    set_x(rs_.indent_x);
    if (ordered) rs_.list_item_number += 1;
  } else if (is("<SUB>")) {
    set_y(y() + rs_.script_offset + 48);
    pane().set_font_size(rs_.script_size);
    rs_.in_subscript = true;
  } else if (is("</SUB>")) {
    set_y(y() - rs_.script_offset - 48);
    pane().set_font_size(rs_.body_size);
    rs_.in_subscript = false;
  } else if (is("<SUP>")) {
    // A printed superscript rises only script_offset - 48.
    set_y(y() - (rs_.script_offset - 48));
    pane().set_font_size(rs_.script_size);
  } else if (is("</SUP>")) {
    set_y(y() + (rs_.script_offset - 48));
    pane().set_font_size(rs_.body_size);
  } else if (is("<ul>")) {
    rs_.indent_x = rs_.left_margin + 320;
    local_.unordered_list_active = true;
  } else if (rs_.tables_enabled && is("<TABLE")) {
    const QString& text = rs_.document_text;
    const int table_end = text.indexOf(QLatin1String("</TABLE"), tag_pos);
    if (table_end < 0) return;
    int count = 0;
    for (int from = tag_pos + 2;;) {
      const int found = text.indexOf(QLatin1String("<TR>"), from);
      if (found < 0) break;
      ++count;
      if (found >= table_end) break;
      from = found + 2;
    }
    if (y() + lh * count > rs_.print_bottom) new_page();
  } else if (rs_.tables_enabled && is("</TABLE")) {
    pane().move_to(rs_.indent_x, y() + lh);
  } else if (rs_.tables_enabled && is("<TR>")) {
    local_.row_start_indent = rs_.indent_x;
    rs_.indent_x += 240;
    set_y(y() + lh);
    local_.row_y = y();
    set_x(rs_.indent_x);
  } else if (rs_.tables_enabled && is("</TR>")) {
    rs_.indent_x = local_.row_start_indent;
    rs_.cell_fraction = 0.25;
    pane().move_to(rs_.indent_x, local_.row_y);
  } else if (rs_.tables_enabled && is("</TD>")) {
    rs_.indent_x -= 160;
    const double before = y();
    // The printed cell width is based on the text width between left_margin and wrap_x. The box is
    // drawn as four separate lines.
    const double w = (rs_.wrap_x - rs_.left_margin) * rs_.cell_fraction;
    const double x1 = rs_.indent_x, y1 = before - 0.2 * lh, x2 = rs_.indent_x + w, y2 = before + 0.8 * lh;
    const QColor c = pane().foreground();
    pane().line(x1, y1, x2, y1, c);
    pane().line(x1, y2, x2, y2, c);
    pane().line(x1, y1, x1, y2, c);
    pane().line(x2, y1, x2, y2, c);
    rs_.indent_x += 160 + w;
    pane().move_to(rs_.indent_x, before);
  } else if (rs_.symbol_active && is("</FONT>")) {
    // When printing, only the font name is restored; the size was never changed.
    rs_.symbol_active = false;
    pane().set_font_name(QStringLiteral("Times New Roman"));
  } else if (tag.compare(QLatin1String("<FONT FACE=\"SYMBOL\">"), Qt::CaseInsensitive) == 0) {
    rs_.symbol_active = true;
    pane().set_font_name(QStringLiteral("symbol"));
  } else if (is("<HR")) {
    rs_.indent_x = rs_.left_margin;
    set_y(y() + lh);
    pane().line(rs_.indent_x, y(), rs_.wrap_x, y(), pane().foreground());
    pane().move_to(rs_.indent_x, y());
  } else if (rs_.images_enabled && is("<IMG SRC=")) {
    stopped_ = !image(tag);
  } else {
    handled = false;
  }
}

// Returns false only when printing and the picture file is missing. Otherwise it returns true,
// even when the tag has no quoted name.
bool Pass::image(const QString& tag) {
  const int q1 = tag.indexOf(QChar('"'));
  const int q2 = q1 < 0 ? -1 : tag.indexOf(QChar('"'), q1 + 1);
  if (q2 < 0) return true;  // not a quoted file name
  const QString quoted = tag.mid(q1 + 1, q2 - q1 - 1);
  // Drops the last four characters, which the tag's extension is taken to fill, for example
  // "fig1.gif" becomes "fig1". The name is then looked up as .bmp and .jpg.
  const QString name = quoted.left(std::max<qsizetype>(0, quoted.size() - 4));
  const QString path = image_file_for_tag(rs_.document_directory, name);
  QImage picture;
  // A missing file shows the error in both modes. On screen, a zero-size entry with an empty path
  // is still recorded.
  if (path.isEmpty())
    message_box(platform_error_text(FileError::FileNotFound));
  else
    picture.load(path);
  if (rs_.printing) {
    // On paper a missing picture ends the range.
    if (path.isEmpty()) return false;
    set_x(rs_.indent_x);
    set_y(y() + 0.5 * rs_.line_height);
    if (panes_.print_picture) panes_.print_picture(picture);
    return true;
  }
  // Pixels are converted to twips at 15 twips per pixel. For example, a 242-pixel-wide picture is
  // 3630 twips.
  const double h = picture.isNull() ? 0 : picture.height() * 15.0;
  const double w = picture.isNull() ? 0 : picture.width() * 15.0;
  // A picture that would pass the pane's limit moves to the next pane first, unless only one pane
  // is in use.
  if (!rs_.single_pane && y() + h > PANE_LIMIT_Y) {
    set_y(y() + rs_.line_height);
    picture_newpic(rs_, panes_);
  }
  const int p = rs_.pane_index;
  // The top is two lines below the cursor. The cursor keeps its x and goes to the picture's
  // bottom, so text resumes under it.
  PlacedImage placed{rs_.indent_x, y() + 2 * rs_.line_height, w, h, path};
  rs_.pane_images[p].push_back(placed);
  rs_.pane_image_paths[p].push_back(path);
  const double keep_x = x();
  if (!picture.isNull()) pane().draw_image(placed.left, placed.top, w, h, picture);
  pane().move_to(keep_x, placed.top + h);
  return true;
}

}  // namespace

// The directory is joined as it is, so it must end with a separator. A .bmp is preferred over a
// .jpg, and the result is empty when neither is a file.
QString image_file_for_tag(const QString& directory, const QString& name) {
  const QString bmp = directory + name + QStringLiteral(".bmp");
  if (QFileInfo(bmp).isFile()) return bmp;
  const QString jpg = directory + name + QStringLiteral(".jpg");
  if (QFileInfo(jpg).isFile()) return jpg;
  return QString();
}

// An out-of-range pane index, or a missing pane, draws nothing and counts as Done.
RenderOutcome render_section(RenderState& rs, RenderPanes& panes) {
  if (rs.pane_index < 0 || rs.pane_index >= PANE_COUNT || !panes.pane[rs.pane_index]) return RenderOutcome::Done;
  return Pass(rs, panes).run();
}

// Does nothing from pane index 3 onward, in single-pane mode, or when the next pane is missing.
void picture_newpic(RenderState& rs, RenderPanes& panes) {
  if (rs.pane_index > 2 || rs.single_pane || !panes.pane[rs.pane_index + 1]) return;
  DrawingSurface& old = *panes.pane[rs.pane_index];
  // Closes the old pane just below its last line. The new pane gets 32000 as an open height until
  // it is closed the same way.
  panes.height[rs.pane_index] = old.current_y() + 0.15 * rs.line_height;
  rs.pane_index += 1;
  DrawingSurface& next = *panes.pane[rs.pane_index];
  panes.height[rs.pane_index] = 32000;
  // The new pane starts at the same x, slightly above its top, and in the same font, so the text
  // carries on where it left off.
  next.move_to(old.current_x(), -0.15 * rs.line_height);
  next.set_font(old.font());
}

// Writes one line per call, with every number rounded to one decimal. Example: "ab" at x 100 and
// 190 on y 400 gives text 100.0..190.0 400.0 [font] #rrggbb "ab".
QString describe_calls(const RecordingSurface& surface) {
  QString out;
  QTextStream s(&out);
  auto n = [](double v) { return QString::number(std::round(v * 10) / 10, 'f', 1); };
  auto font = [](const SurfaceFont& f) {
    return QStringLiteral("%1 %2%3%4%5")
        .arg(f.name, QString::number(f.size), f.bold ? QStringLiteral(" b") : QString(),
             f.italic ? QStringLiteral(" i") : QString(), f.underline ? QStringLiteral(" u") : QString());
  };
  // Consecutive characters on one line in one font are joined into one text run.
  const auto& calls = surface.calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    const DrawCall& c = calls[i];
    switch (c.kind) {
      case DrawCall::Kind::Text: {
        QString run = c.text;
        size_t j = i + 1;
        // A run ends at the first call that is not text or that differs in y, font or color.
        while (j < calls.size() && calls[j].kind == DrawCall::Kind::Text && calls[j].y1 == c.y1 &&
               calls[j].font == c.font && calls[j].color == c.color)
          run += calls[j++].text;
        // The run's first and last character positions: a shift inside a line shows too.
        s << "text " << n(c.x1) << ".." << n(calls[j - 1].x1) << ' ' << n(c.y1) << " [" << font(c.font) << "] "
          << c.color.name() << " \"" << run << "\"\n";
        // Skips the calls merged into the run.
        i = j - 1;
        break;
      }
      case DrawCall::Kind::Line:
        s << "line " << n(c.x1) << ' ' << n(c.y1) << ' ' << n(c.x2) << ' ' << n(c.y2) << ' ' << c.color.name() << '\n';
        break;
      case DrawCall::Kind::Box:
        s << "box " << n(c.x1) << ' ' << n(c.y1) << ' ' << n(c.x2) << ' ' << n(c.y2) << ' ' << c.color.name() << '\n';
        break;
      case DrawCall::Kind::Image:
        s << "image " << n(c.x1) << ' ' << n(c.y1) << ' ' << n(c.x2) << ' ' << n(c.y2) << '\n';
        break;
      case DrawCall::Kind::Circle:
        s << "circle " << n(c.x1) << ' ' << n(c.y1) << ' ' << n(c.radius) << '\n';
        break;
      case DrawCall::Kind::Clear:
        s << "clear\n";
        break;
      // Call kinds not listed here add no line.
      default:
        break;
    }
  }
  return out;
}

}  // namespace zvk
