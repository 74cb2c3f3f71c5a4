/*
 * Maps the program's font names to Qt fonts, remaps text shown in the symbol font, and measures
 * text with a cache keyed by font and resolution. DrawingSurface holds the state every renderer
 * shares: the logical coordinate range, pen position, colours, width, font and layer. Its public
 * drawing calls move the pen and hand logical coordinates to the virtual paint_ hooks that
 * subclasses implement. Text size in logical units comes from pixel measurement times units per
 * pixel.
 */
#include "platform/surface.h"

#include "platform/twips.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <cmath>
#include <memory>
#include <vector>

namespace zvk {

namespace {

// The symbol font's letters and the signs that differ from plain text.
QChar symbol_char(QChar c) {
  // Built once, on the first call, as a function-local static.
  static const QHash<QChar, QChar> table = [] {
    QHash<QChar, QChar> t;
    const char* latin = "abcdefghijklmnopqrstuvwxyz";
    const char16_t lower[] = u"\u03B1\u03B2\u03C7\u03B4\u03B5\u03C6\u03B3\u03B7\u03B9\u03D5"
                             u"\u03BA\u03BB\u03BC\u03BD\u03BF\u03C0\u03B8\u03C1\u03C3\u03C4"
                             u"\u03C5\u03D6\u03C9\u03BE\u03C8\u03B6";
    const char16_t upper[] = u"\u0391\u0392\u03A7\u0394\u0395\u03A6\u0393\u0397\u0399\u03D1"
                             u"\u039A\u039B\u039C\u039D\u039F\u03A0\u0398\u03A1\u03A3\u03A4"
                             u"\u03A5\u03C2\u03A9\u039E\u03A8\u0396";
    // Each Latin letter maps to the entry at its alphabet index, lower case from one array and
    // capitals from the other.
    for (int i = 0; i < 26; ++i) {
      t.insert(QChar(latin[i]), QChar(lower[i]));
      t.insert(QChar(latin[i] - 'a' + 'A'), QChar(upper[i]));
    }
    t.insert(QChar('"'), QChar(0x2200));
    t.insert(QChar('$'), QChar(0x2203));
    t.insert(QChar('\''), QChar(0x220B));
    t.insert(QChar('*'), QChar(0x2217));
    t.insert(QChar('-'), QChar(0x2212));
    t.insert(QChar('@'), QChar(0x2245));
    t.insert(QChar('\\'), QChar(0x2234));
    t.insert(QChar('^'), QChar(0x22A5));
    t.insert(QChar('~'), QChar(0x223C));
    return t;
  }();
  // Characters without an entry come back unchanged.
  return table.value(c, c);
}

}  // namespace

bool is_symbol_font(const QString& name) {
  return name.trimmed().compare(QLatin1String("symbol"), Qt::CaseInsensitive) == 0;
}

QString symbol_to_unicode(const QString& text) {
  QString out = text;
  // One QChar for one QChar, so the result has the input's length.
  for (QChar& c : out) c = symbol_char(c);
  return out;
}

QString displayed_text(const SurfaceFont& font, const QString& text) {
  return is_symbol_font(font.name) ? symbol_to_unicode(text) : text;
}

QFont qt_font(const SurfaceFont& font) {
  const QString name = font.name.trimmed();
  QString family = name;
  // The name is compared trimmed and case-insensitively; the symbol font uses the serif family
  // because its text is remapped to ordinary Unicode characters first.
  if (is_symbol_font(name) || name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
    family = QStringLiteral("Liberation Serif");
  else if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
    family = QStringLiteral("Liberation Sans");
  QFont f(family);
  // A size of zero or less becomes 1 point.
  f.setPointSizeF(font.size > 0 ? font.size : 1.0);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  // Glyphs keep their designed widths at every size (hinting would round each letter's
  // advance to whole pixels, so a word's width would not follow the display scale).
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QFont widget_font(const SurfaceFont& font) {
  QFont f = qt_font(font);
  // A 10 point font at display scale 1.5 becomes 15 points.
  f.setPointSizeF(f.pointSizeF() * display_scale());
  return f;
}

PixelFont pixel_font(const SurfaceFont& font, double pixels_per_inch) {
  // Points times pixels per inch over 72, at least 1. For example, 8.25 pt at 96 ppi is exactly 11
  // px, giving scale 1; at 144 ppi it is 16.5 px, rounded to 17 with scale 16.5 / 17, about 0.97.
  const double exact = std::max(1.0, (font.size > 0 ? font.size : 1.0) * pixels_per_inch / 72.0);
  const int whole = std::max(1, static_cast<int>(std::lround(exact)));
  PixelFont out{qt_font(font), exact / whole};
  out.font.setPixelSize(whole);
  return out;
}

namespace {

// Measuring is asked for every marker a graph draws; building the metrics and shaping
// the text each time cost more than the drawing, so the metrics of the fonts last used
// and their texts' widths are kept.
struct MeasuredFont {
  SurfaceFont font;
  double ppi;
  double scale;
  QFontMetricsF metrics;
  QHash<QString, double> widths;
};

MeasuredFont& measured_font(const SurfaceFont& font, double pixels_per_inch) {
  static std::vector<std::unique_ptr<MeasuredFont>> cache;
  static MeasuredFont* last = nullptr;
  // Repeated measuring in one font hits this check and skips the scan.
  if (last && last->ppi == pixels_per_inch && last->font == font) return *last;
  for (auto& e : cache) {
    if (e->ppi == pixels_per_inch && e->font == font) return *(last = e.get());
  }
  // At 32 entries the oldest inserted one is dropped; a hit does not move an entry, so eviction
  // follows insertion order.
  if (cache.size() >= 32) cache.erase(cache.begin());
  const PixelFont pf = pixel_font(font, pixels_per_inch);
  // The metrics are of the whole-pixel font; the stored scale turns them back to the exact size.
  cache.push_back(std::make_unique<MeasuredFont>(MeasuredFont{font, pixels_per_inch, pf.scale, QFontMetricsF(pf.font), {}}));
  return *(last = cache.back().get());
}

}  // namespace

QSizeF measure_text_with_fonts(const SurfaceFont& font, const QString& text,
                               double pixels_per_inch) {
  MeasuredFont& m = measured_font(font, pixels_per_inch);
  auto it = m.widths.constFind(text);
  if (it == m.widths.constEnd()) {
    // Past 4096 widths the whole table is emptied rather than trimmed.
    if (m.widths.size() > 4096) m.widths.clear();
    // Measured on the displayed text, so symbol-font letters are measured as the glyphs drawn, but
    // cached under the text as given.
    it = m.widths.insert(text, m.metrics.horizontalAdvance(displayed_text(font, text)) * m.scale);
  }
  return {*it, m.metrics.height() * m.scale};
}

// A resolution of zero or less falls back to 96; right and bottom start at the pixel size, giving
// one unit per pixel.
DrawingSurface::DrawingSurface(QSize size_px, double pixels_per_inch)
    : size_px_(size_px),
      ppi_(pixels_per_inch > 0 ? pixels_per_inch : 96),
      right_(size_px.width()),
      bottom_(size_px.height()) {}

DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::set_size_px(QSize size) {
  size_px_ = size;
  // Only the pixel scale follows a resize; a range set by scale() is kept, so the drawing
  // stretches to the new size.
  if (pixel_scale_) {
    right_ = size.width();
    bottom_ = size.height();
  }
}

void DrawingSurface::scale(double left, double top, double right, double bottom) {
  // The finiteness test on the sum rejects any NaN or infinite bound, leaving the old system in
  // place.
  if (!(right != left) || !(bottom != top) || !std::isfinite(left + top + right + bottom)) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  pixel_scale_ = false;
}

void DrawingSurface::scale_pixels() {
  left_ = top_ = 0;
  right_ = size_px_.width();
  bottom_ = size_px_.height();
  pixel_scale_ = true;
}

QPointF DrawingSurface::to_pixels(double x, double y) const {
  const double w = right_ - left_, h = bottom_ - top_;
  // With scale(0, 300, 400, 0) on 800x600 pixels, x = 100 gives 200, y = 300 gives 0 and y = 0
  // gives 600.
  const double px = w != 0 ? (x - left_) * size_px_.width() / w : 0;
  const double py = h != 0 ? (y - top_) * size_px_.height() / h : 0;
  return {px, py};
}

QPointF DrawingSurface::to_logical(double px, double py) const {
  // A zero-sized surface is treated as one pixel, so the division stays defined.
  const double sw = size_px_.width() > 0 ? size_px_.width() : 1;
  const double sh = size_px_.height() > 0 ? size_px_.height() : 1;
  return {left_ + px * (right_ - left_) / sw, top_ + py * (bottom_ - top_) / sh};
}

double DrawingSurface::units_per_pixel_x() const {
  return std::fabs(right_ - left_) / (size_px_.width() > 0 ? size_px_.width() : 1);
}

double DrawingSurface::units_per_pixel_y() const {
  return std::fabs(bottom_ - top_) / (size_px_.height() > 0 ? size_px_.height() : 1);
}

void DrawingSurface::line(double x1, double y1, double x2, double y2) {
  line(x1, y1, x2, y2, foreground_);
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, const QColor& color) {
  paint_line(x1, y1, x2, y2, color);
  move_to(x2, y2);
}

// line() leaves the pen at its end point, so successive line_to calls join into a path.
void DrawingSurface::line_to(double x, double y) { line(pen_x_, pen_y_, x, y); }

void DrawingSurface::polyline(const std::vector<QPointF>& points) {
  if (points.empty()) return;
  // A single point draws nothing but still moves the pen.
  if (points.size() > 1) paint_polyline(points, foreground_);
  move_to(points.back().x(), points.back().y());
}

void DrawingSurface::paint_polyline(const std::vector<QPointF>& points, const QColor& color) {
  for (std::size_t k = 1; k < points.size(); ++k)
    paint_line(points[k - 1].x(), points[k - 1].y(), points[k].x(), points[k].y(), color);
}

void DrawingSurface::box(double x1, double y1, double x2, double y2, const QColor& color,
                         bool filled) {
  paint_box(x1, y1, x2, y2, color, filled);
  move_to(x2, y2);
}

void DrawingSurface::circle(double x, double y, double radius, const QColor& outline,
                            std::optional<QColor> fill) {
  move_to(x, y);
  // The pen has already moved to the centre; a NaN radius also fails this test.
  if (!(radius >= 0)) return;
  paint_circle(x, y, radius, outline, fill);
}

void DrawingSurface::draw_text(const QString& text) {
  paint_text(pen_x_, pen_y_, text);
  // Advance towards increasing pixels, whichever way the logical x runs.
  const double w = text_width(text);
  pen_x_ += (right_ >= left_) ? w : -w;
}

void DrawingSurface::new_line() {
  const double h = text_height(QString());
  pen_x_ = left_;
  // Under scale(0, 300, 400, 0), bottom is below top in value, so the pen's y goes down by one
  // line height.
  pen_y_ += (bottom_ >= top_) ? h : -h;
}

void DrawingSurface::print_line(const QString& text) {
  draw_text(text);
  new_line();
}

QSizeF DrawingSurface::measure_text_px(const QString& text) const {
  return measure_text_with_fonts(font_, text, ppi_);
}

double DrawingSurface::text_width(const QString& text) const {
  return measure_text_px(text).width() * units_per_pixel_x();
}

double DrawingSurface::text_height(const QString& text) const {
  // An empty text is measured as "X", so an empty line still has a height.
  return measure_text_px(text.isEmpty() ? QStringLiteral("X") : text).height() * units_per_pixel_y();
}

void DrawingSurface::draw_image(double x, double y, double w, double h, const QImage& image) {
  paint_image(x, y, w, h, image);
}

void DrawingSurface::clear() {
  paint_clear();
  // Logical (0, 0) is the top-left pixel only when the range starts there.
  move_to(0, 0);
}

void DrawingSurface::clear_temporary() { paint_clear_temporary(); }

void DrawingSurface::new_page() { paint_new_page(); }

}  // namespace zvk
