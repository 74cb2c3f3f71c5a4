/*
 * Implements the drawing operations on QPainter in two modes chosen by the constructor. In layered
 * mode a mutable painter stays open on one of two ARGB images. In direct mode a painter, owned by
 * the surface or lent by the caller, draws on a device. Every paint call goes through begin(),
 * which chooses or opens the painter and sets pen, brush and hints only when they differ from what
 * it last recorded. Anything that reads, replaces or clears the images calls flush() first so that
 * strokes in progress land. Texts are laid out once per font, and on images they are also rendered
 * once per text, colour and quarter-pixel position and then copied.
 */
#include "platform/painter_surface.h"

#include <QPagedPaintDevice>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QStaticText>
#include <cmath>

namespace zvk {

namespace {

QImage blank_layer(QSize size, double ppi) {
  // The size is raised to at least 1x1 so a zero size still gives an image that can be painted on.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  // Example: 96 ppi / 0.0254 is about 3779.5, which rounds to 3780 dots per metre.
  const int dots_per_metre = static_cast<int>(std::lround(ppi / 0.0254));
  image.setDotsPerMeterX(dots_per_metre);
  image.setDotsPerMeterY(dots_per_metre);
  image.fill(Qt::transparent);
  return image;
}

}  // namespace

PainterSurface::PainterSurface(QSize size_px, double pixels_per_inch)
    : DrawingSurface(size_px, pixels_per_inch),
      persistent_(blank_layer(size_px, pixels_per_inch)),
      temporary_(blank_layer(size_px, pixels_per_inch)) {}

PainterSurface::PainterSurface(QPaintDevice* device)
    : DrawingSurface(QSize(device->width(), device->height()), device->logicalDpiY()),
      device_(device),
      owned_painter_(std::make_unique<QPainter>(device)),
      device_painter_(owned_painter_.get()) {}

PainterSurface::PainterSurface(QPaintDevice* device, double pixels_per_inch)
    : DrawingSurface(QSize(device->width(), device->height()), pixels_per_inch),
      device_(device),
      owned_painter_(std::make_unique<QPainter>(device)),
      device_painter_(owned_painter_.get()) {}

PainterSurface::PainterSurface(QPainter* shared)
    : DrawingSurface(QSize(shared->device()->width(), shared->device()->height()), shared->device()->logicalDpiY()),
      device_(shared->device()),
      device_painter_(shared) {
  // This save() pairs with the restore() in the destructor, which runs only for a lent painter
  // that is still active.
  if (device_painter_->isActive()) device_painter_->save();
}

PainterSurface::PainterSurface(QPainter* shared, const QRect& target, double pixels_per_inch)
    : DrawingSurface(target.size(), pixels_per_inch), device_(shared->device()), device_painter_(shared) {
  // An inactive painter is left untouched, and the destructor's restore is skipped too because it
  // also checks isActive.
  if (!device_painter_->isActive()) return;
  device_painter_->save();
  // Translating and then clipping in the new coordinates makes (0, 0) the target's top left and
  // keeps drawing inside the target.
  device_painter_->translate(target.topLeft());
  device_painter_->setClipRect(QRect(QPoint(0, 0), target.size()), Qt::IntersectClip);
}

PainterSurface::~PainterSurface() {
  // flush() comes first so the layer painter finishes. Only a lent painter is restored, matching
  // the save in its constructors, and end() then closes an owned painter.
  flush();
  if (!owned_painter_ && device_painter_ && device_painter_->isActive()) device_painter_->restore();
  end();
}

void PainterSurface::flush() const {
  if (layer_painter_.isActive()) layer_painter_.end();
}

const QImage& PainterSurface::persistent_image() const {
  flush();
  return persistent_;
}

const QImage& PainterSurface::temporary_image() const {
  flush();
  return temporary_;
}

bool PainterSurface::active() const { return device_painter_ && device_painter_->isActive(); }

void PainterSurface::end() {
  // A lent painter is never ended here; whoever lent it closes it.
  if (owned_painter_ && owned_painter_->isActive()) owned_painter_->end();
}

void PainterSurface::resize(QSize size_px) {
  // Direct surfaces keep the device's size.
  if (device_) return;
  flush();
  set_size_px(size_px);
  persistent_ = blank_layer(size_px, pixels_per_inch());
  temporary_ = blank_layer(size_px, pixels_per_inch());
}

void PainterSurface::restore_layers(const QImage& persistent, const QImage& temporary) {
  // Images of a different size are refused, so the layers always match the surface's size.
  if (device_ || persistent.size() != persistent_.size() || temporary.size() != temporary_.size()) return;
  flush();
  persistent_ = persistent;
  temporary_ = temporary;
}

QImage PainterSurface::composed_image() const {
  flush();
  // Copies the persistent layer and paints the temporary layer over it.
  QImage out = persistent_;
  QPainter p(&out);
  p.drawImage(0, 0, temporary_);
  return out;
}

void PainterSurface::composite(QPainter& painter, const QRectF& target) const {
  // Direct surfaces have no layers of their own to draw.
  if (device_) return;
  flush();
  painter.drawImage(target, persistent_);
  painter.drawImage(target, temporary_);
}

QPen PainterSurface::pen_for(const QColor& color, int width) const {
  QPen pen(color);
  pen.setWidth(width);
  // A cosmetic pen's width is in device pixels whatever the transform, so the translated or scaled
  // painters of direct surfaces draw lines of the same width.
  pen.setCosmetic(true);
  pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

QPainter* PainterSurface::begin(const QColor& pen_color, bool with_pen, int pen_width) {
  QPainter* p = nullptr;
  if (device_) {
    if (!device_painter_ || !device_painter_->isActive()) return nullptr;
    p = device_painter_;
  } else {
    QImage& target = layer() == SurfaceLayer::Persistent ? persistent_ : temporary_;
    // Switching layers closes the open painter. A painter opened fresh has default state, so the
    // recorded font, pen and hint are dropped, and brush_set_ forces NoBrush.
    if (painting_ != &target || !layer_painter_.isActive()) {
      flush();
      if (!layer_painter_.begin(&target)) return nullptr;
      painting_ = &target;
      painter_font_.reset();
      pen_key_.reset();
      hint_antialiasing_.reset();
      brush_set_ = true;
    }
    p = &layer_painter_;
  }
  // A long graph sets the same state thousands of times: set only what changed.
  if (hint_antialiasing_ != antialiasing_) {
    p->setRenderHint(QPainter::Antialiasing, antialiasing_);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    hint_antialiasing_ = antialiasing_;
  }
  if (with_pen) {
    // A pen_width of 0 or less falls back to the surface's draw width.
    const int width = pen_width > 0 ? pen_width : draw_width();
    const PenKey key{pen_color.rgba(), width};
    if (!pen_key_ || !(*pen_key_ == key)) {
      p->setPen(pen_for(pen_color, width));
      pen_key_ = key;
    }
  } else {
    p->setPen(QPen(Qt::NoPen));
    pen_key_.reset();
  }
  if (brush_set_) {
    p->setBrush(Qt::NoBrush);
    brush_set_ = false;
  }
  return p;
}

void PainterSurface::paint_line(double x1, double y1, double x2, double y2, const QColor& color) {
  const QPointF a = to_pixels(x1, y1), b = to_pixels(x2, y2);
  if (draw_width() == 2 && !antialiasing_) {
    // A line two pixels wide as two one-pixel lines side by side across its run: the
    // same pixels but for its rounded ends, without the stroker that a wide pen
    // costs (long graphs draw thousands of these direction ticks).
    QPainter* p = begin(color, true, 1);
    if (!p) return;
    // The twin line is offset across the run: a mostly horizontal line gets its twin one pixel
    // down, a mostly vertical one one pixel right. Example: a line from (0, 0) to (10, 3) gets a
    // twin from (0, 1) to (10, 4).
    const QPointF side = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y()) ? QPointF(0, 1) : QPointF(1, 0);
    p->drawLine(a, b);
    p->drawLine(a + side, b + side);
    return;
  }
  QPainter* p = begin(color);
  if (!p) return;
  p->drawLine(a, b);
}

void PainterSurface::paint_polyline(const std::vector<QPointF>& points, const QColor& color) {
  QPainter* p = begin(color);
  if (!p) return;
  // A member buffer reused across calls, so converting the points does not allocate on every
  // polyline.
  polyline_px_.clear();
  for (const QPointF& q : points) polyline_px_.push_back(to_pixels(q.x(), q.y()));
  p->drawPolyline(polyline_px_.data(), static_cast<int>(polyline_px_.size()));
}

void PainterSurface::paint_box(double x1, double y1, double x2, double y2, const QColor& color,
                               bool filled) {
  // A filled box is painted without a pen and an outlined one without a brush.
  QPainter* p = begin(color, !filled);
  if (!p) return;
  const QRectF r = QRectF(to_pixels(x1, y1), to_pixels(x2, y2)).normalized();
  // The fill is grown by one pixel right and down.
  if (filled)
    p->fillRect(r.adjusted(0, 0, 1, 1), color);
  else
    p->drawRect(r);
}

void PainterSurface::paint_circle(double x, double y, double radius, const QColor& outline,
                                  const std::optional<QColor>& fill) {
  QPainter* p = begin(outline);
  if (!p) return;
  if (fill) {
    p->setBrush(*fill);
    // Recorded so the next begin() puts NoBrush back.
    brush_set_ = true;
  }
  // The horizontal scale is used for both axes, so the circle stays round in pixels.
  const double r = radius / units_per_pixel_x();
  p->drawEllipse(to_pixels(x, y), r, r);
}

void PainterSurface::paint_text(double x, double y, const QString& text) {
  QPainter* p = begin(foreground());
  if (!p) return;
  // A change of font empties both caches, because they hold layouts and renderings in the old
  // font.
  if (!painter_font_ || !(*painter_font_ == font())) {
    // A font in whole device pixels, scaled by the rest (see pixel_font): the glyphs
    // are the size the layout measured at this resolution, whatever the device's own.
    const PixelFont pf = pixel_font(font(), pixels_per_inch());
    p->setFont(pf.font);
    font_scale_ = pf.scale;
    painter_font_ = font();
    static_texts_.clear();
    text_images_.clear();
  }
  // Laid out once per text and font and drawn with its cell's top left at the point:
  // the same place as a top-aligned rectangle, without laying it out every time.
  auto it = static_texts_.find(text);
  if (it == static_texts_.end()) {
    // Each cache is emptied all at once when it passes its limit (1024 layouts, 256 images), which
    // bounds memory without evicting single entries.
    if (static_texts_.size() > 1024) static_texts_.clear();
    QStaticText laid_out(displayed_text(font(), text));
    laid_out.setTextFormat(Qt::PlainText);
    laid_out.prepare(QTransform::fromScale(font_scale_, font_scale_), p->font());
    it = static_texts_.insert(text, laid_out);
  }
  const QPointF at = to_pixels(x, y);
  // Printed pages keep their texts as text.
  const bool on_image = !device_ || device_->devType() == QInternal::Image;
  // The cached-image path runs only on an image, without antialiasing and with an identity
  // transform. Anywhere else the text is drawn under a temporary translate and scale, and the
  // previous transform is put back.
  if (!on_image || antialiasing_ || !p->transform().isIdentity()) {
    const QTransform before = p->transform();
    p->translate(at);
    p->scale(font_scale_, font_scale_);
    p->drawStaticText(QPointF(0, 0), *it);
    p->setTransform(before);
    return;
  }
  // On an image: rendered once per text, colour and place within a pixel, then copied.
  // Across, the text keeps its place to a quarter pixel (a word drawn letter by letter
  // keeps its width); down, it stands on a whole pixel.
  const double floor_x = std::floor(at.x());
  // Example: x = 10.6 gives floor 10 and quarter lround(2.4) = 2. x = 10.9 gives quarter 4, a
  // whole pixel of shift inside the rendered image.
  const int quarter = static_cast<int>(std::lround((at.x() - floor_x) * 4));
  const TextKey key{text, foreground().rgba(), quarter};
  auto image = text_images_.find(key);
  if (image == text_images_.end()) {
    if (text_images_.size() > 256) text_images_.clear();
    const QFontMetricsF metrics(p->font());
    const QRectF ink = metrics.boundingRect(it->text());
    // The ink rectangle is scaled to pixels and padded, two pixels left, above and below and three
    // on the right, which leaves room for antialiased edges and the quarter shift.
    const QRect bounds = QRectF(ink.topLeft() * font_scale_, ink.size() * font_scale_).toAlignedRect().adjusted(-2, -2, 3, 2);
    TextImage rendered;
    // The bounding rectangle is measured from the baseline, and adding the ascent turns it into an
    // offset from the cell's top left.
    rendered.offset = QPoint(bounds.left(), bounds.top() + static_cast<int>(std::lround(metrics.ascent() * font_scale_)));
    rendered.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    // The rendering gets the same resolution as the target image.
    if (const auto* target = dynamic_cast<const QImage*>(p->device())) {
      rendered.image.setDotsPerMeterX(target->dotsPerMeterX());
      rendered.image.setDotsPerMeterY(target->dotsPerMeterY());
    }
    rendered.image.fill(Qt::transparent);
    QPainter q(&rendered.image);
    q.setFont(p->font());
    q.setPen(foreground());
    q.setRenderHint(QPainter::TextAntialiasing, true);
    // Moving by -offset puts the cell's top left at its place in the image, and the quarter moves
    // it right within the image.
    q.translate(QPointF(-rendered.offset) + QPointF(quarter / 4.0, 0));
    q.scale(font_scale_, font_scale_);
    q.drawStaticText(QPointF(0, 0), *it);
    q.end();
    image = text_images_.insert(key, rendered);
  }
  // The copy lands on whole pixels: floor across and rounded down the page, then shifted back by
  // the stored offset.
  p->drawImage(QPoint(static_cast<int>(floor_x), qRound(at.y())) + image->offset, image->image);
}

void PainterSurface::paint_image(double x, double y, double w, double h, const QImage& image) {
  QPainter* p = begin(foreground());
  if (!p) return;
  const QPointF at = to_pixels(x, y);
  // The width and height are converted from units to pixels separately for each axis.
  p->drawImage(QRectF(at, QSizeF(w / units_per_pixel_x(), h / units_per_pixel_y())), image);
}

void PainterSurface::paint_clear() {
  flush();
  if (device_) {
    // A fully transparent background leaves the device untouched.
    if (device_painter_ && device_painter_->isActive() && background().alpha() > 0)
      device_painter_->fillRect(QRect(QPoint(0, 0), size_px()), background());
    return;
  }
  // Clearing fills the persistent layer with the background and empties the temporary one.
  persistent_.fill(background());
  temporary_.fill(Qt::transparent);
}

void PainterSurface::paint_clear_temporary() {
  flush();
  if (!device_) temporary_.fill(Qt::transparent);
}

void PainterSurface::paint_new_page() {
  // Only paged devices, such as a printer or a PDF writer, start a new page; any other device
  // ignores the call.
  if (auto* paged = dynamic_cast<QPagedPaintDevice*>(device_)) paged->newPage();
}

}  // namespace zvk
