// The drawing surface every renderer paints through (video overlay, graphs, browser
// panes, printed pages): a user coordinate system, a pen position, lines, circles,
// boxes, text and pictures on a persistent and a temporary layer, and the fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace zvk {

// A font as the program's windows and documents name it; size in points.
struct SurfaceFont {
  QString name = QStringLiteral("MS Sans Serif");
  double size = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const SurfaceFont&) const = default;
};

// Persistent drawing is kept across repaints; temporary drawing goes away at the next
// clear_temporary (the window's refresh).
enum class SurfaceLayer { Persistent, Temporary };

// True for the "symbol" font, whatever the letter case.
bool is_symbol_font(const QString& name);
// What the symbol font shows for `text`: the Latin letters become Greek (a alpha,
// b beta, c chi, d delta, e epsilon, f phi, g gamma, h eta, i iota, j phi symbol,
// k kappa, l lambda, m mu, n nu, o omicron, p pi, q theta, r rho, s sigma, t tau,
// u upsilon, v pi symbol, w omega, x xi, y psi, z zeta; capitals likewise, with J the
// theta symbol and V the final sigma) and a few signs become maths symbols (" forall,
// $ exists, ' contains, * asterisk operator, - minus, @ congruent, \ therefore,
// ^ perpendicular, ~ similar). Digits, blanks and everything else stay as they are.
QString symbol_to_unicode(const QString& text);
// The text as drawn in `font` (mapped when it is the symbol font).
QString displayed_text(const SurfaceFont& font, const QString& text);
// The Qt font that draws `font`: "Times New Roman" and "symbol" with Liberation
// Serif, "MS Sans Serif" with Liberation Sans; other names are used as they are.
// The point size is the font's own; the device's resolution turns it into pixels.
QFont qt_font(const SurfaceFont& font);
// The same for a widget's caption: its size follows the display scale, as the
// program's own font does.
QFont widget_font(const SurfaceFont& font);

class DrawingSurface {
 public:
  // `size_px`: the surface in device pixels; `pixels_per_inch` turns font points
  // into pixels (96 for a window at display scale 1, the printer's resolution on paper).
  explicit DrawingSurface(QSize size_px, double pixels_per_inch = 96);
  virtual ~DrawingSurface();
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;

  QSize size_px() const { return size_px_; }
  double pixels_per_inch() const { return ppi_; }

  // --- Coordinate system ---------------------------------------------------------
  // Logical units: (left, top) is the top-left pixel corner, (right, bottom) the
  // bottom-right one. y may grow upwards (top > bottom), as in the video window
  // (scale(0, 300, 400, 0)). A zero-width or zero-height range is refused and the old
  // system stays. The default is one unit per pixel from the top-left corner.
  void scale(double left, double top, double right, double bottom);
  void scale_pixels();
  double scale_left() const { return left_; }
  double scale_top() const { return top_; }
  double scale_width() const { return right_ - left_; }    // negative when x runs left
  double scale_height() const { return bottom_ - top_; }   // negative when y runs up
  // Device pixels of a logical point and back (not rounded).
  QPointF to_pixels(double x, double y) const;
  QPointF to_logical(double px, double py) const;
  // Size of one pixel in logical units (always positive).
  double units_per_pixel_x() const;
  double units_per_pixel_y() const;

  // --- Pen and drawing state -----------------------------------------------------
  double current_x() const { return pen_x_; }
  double current_y() const { return pen_y_; }
  void move_to(double x, double y) { pen_x_ = x; pen_y_ = y; }
  void set_foreground(const QColor& c) { foreground_ = c; }
  QColor foreground() const { return foreground_; }
  // Colour that clear() fills the surface with; transparent by default so that a
  // layer over a video frame lets the frame show.
  void set_background(const QColor& c) { background_ = c; }
  QColor background() const { return background_; }
  // Line width in device pixels; values below 1 draw 1 pixel wide.
  void set_draw_width(int px) { draw_width_ = px < 1 ? 1 : px; }
  int draw_width() const { return draw_width_; }
  void set_font(const SurfaceFont& f) { font_ = f; }
  const SurfaceFont& font() const { return font_; }
  void set_font_name(const QString& name) { font_.name = name; }
  void set_font_size(double points) { font_.size = points; }
  void set_font_bold(bool on) { font_.bold = on; }
  void set_font_italic(bool on) { font_.italic = on; }
  void set_font_underline(bool on) { font_.underline = on; }
  void set_layer(SurfaceLayer layer) { layer_ = layer; }
  SurfaceLayer layer() const { return layer_; }

  // --- Drawing (logical units) ---------------------------------------------------
  // A line in the foreground colour (or `color`) and the draw width; the pen ends at
  // (x2, y2).
  void line(double x1, double y1, double x2, double y2);
  void line(double x1, double y1, double x2, double y2, const QColor& color);
  // A line from the pen to (x, y).
  void line_to(double x, double y);
  // Lines joining `points` in order, in the foreground colour and the draw width; the
  // pen ends at the last point. The same as one line() per pair, drawn at once.
  void polyline(const std::vector<QPointF>& points);
  // A rectangle with corners (x1, y1) and (x2, y2), outline or filled, in `color`;
  // the pen ends at (x2, y2).
  void box(double x1, double y1, double x2, double y2, const QColor& color, bool filled = false);
  // A circle of `radius` logical x units (round even when the x and y units differ),
  // outlined in `outline` at the draw width and filled with `fill` when given; the
  // pen moves to the centre. A negative radius draws nothing.
  void circle(double x, double y, double radius, const QColor& outline,
              std::optional<QColor> fill = std::nullopt);
  // Text in the current font and foreground colour with its cell's top-left corner
  // at the pen; the pen moves right by the text's width.
  void draw_text(const QString& text);
  // Pen back to the left edge (scale_left) and one text height further down the
  // screen (whichever way y runs).
  void new_line();
  // draw_text then new_line.
  void print_line(const QString& text);
  // Width and height of `text` in the current font, in logical units (never
  // negative). The height of an empty text is the height of one line.
  double text_width(const QString& text) const;
  double text_height(const QString& text = QStringLiteral("X")) const;
  // A picture stretched into the cell whose top-left corner is (x, y), `w` logical
  // units across and `h` down the screen.
  void draw_image(double x, double y, double w, double h, const QImage& image);

  // Both layers back to the background, pen to (0, 0).
  void clear();
  // Only the temporary drawing goes away (a refresh).
  void clear_temporary();
  // Paper surfaces start a new page (others ignore it).
  void new_page();

 protected:
  // Implementations draw with the state above (colour passed explicitly; width,
  // layer and font from the getters). Coordinates are logical.
  virtual void paint_line(double x1, double y1, double x2, double y2, const QColor& color) = 0;
  // Default: paint_line for each pair.
  virtual void paint_polyline(const std::vector<QPointF>& points, const QColor& color);
  virtual void paint_box(double x1, double y1, double x2, double y2, const QColor& color,
                         bool filled) = 0;
  virtual void paint_circle(double x, double y, double radius, const QColor& outline,
                            const std::optional<QColor>& fill) = 0;
  // `text` is what the program asked for; displayed_text() gives the glyphs.
  virtual void paint_text(double x, double y, const QString& text) = 0;
  virtual void paint_image(double x, double y, double w, double h, const QImage& image) = 0;
  virtual void paint_clear() = 0;
  virtual void paint_clear_temporary() = 0;
  virtual void paint_new_page() {}
  // Size of `text` in the current font, in device pixels.
  virtual QSizeF measure_text_px(const QString& text) const;
  // Replaces the pixel size (a resized window); the coordinate system keeps its range.
  void set_size_px(QSize size);

 private:
  QSize size_px_;
  double ppi_;
  double left_ = 0, top_ = 0, right_, bottom_;
  bool pixel_scale_ = true;
  double pen_x_ = 0, pen_y_ = 0;
  QColor foreground_{0, 0, 0};
  QColor background_{Qt::transparent};
  int draw_width_ = 1;
  SurfaceFont font_;
  SurfaceLayer layer_ = SurfaceLayer::Persistent;
};

// Text size in device pixels of `text` drawn in `font` at `pixels_per_inch`, measured
// with the real fonts (needs a QGuiApplication).
QSizeF measure_text_with_fonts(const SurfaceFont& font, const QString& text,
                               double pixels_per_inch);
// The Qt font that draws `font` at `pixels_per_inch`. Qt sets glyphs only at whole
// pixel sizes, so the font has the whole size nearest to the exact one and `scale`
// (near 1) makes up the rest: drawn scaled by it, text is exactly proportional to the
// resolution (a word at display scale 1.5 is 1.5 times as wide as at 1).
struct PixelFont {
  QFont font;
  double scale = 1;
};
PixelFont pixel_font(const SurfaceFont& font, double pixels_per_inch);

}  // namespace zvk
