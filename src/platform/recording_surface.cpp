/*
 * Records each drawing primitive as a DrawCall instead of painting. make() stamps every call with
 * the surface's current draw width, layer and font. visible() replays the record to get what would
 * remain on screen, and of_kind filters it. Text is measured either by the base class with real
 * fonts or by a fixed font-free formula.
 */
#include "platform/recording_surface.h"

namespace zvk {

RecordingSurface::RecordingSurface(QSize size_px, TextMetrics metrics, double pixels_per_inch)
    : DrawingSurface(size_px, pixels_per_inch), metrics_(metrics) {}

// State is copied at call time, so later width, layer or font changes leave earlier calls as
// recorded.
DrawCall RecordingSurface::make(DrawCall::Kind kind) const {
  DrawCall c;
  c.kind = kind;
  c.width = draw_width();
  c.layer = layer();
  c.font = font();
  return c;
}

void RecordingSurface::paint_line(double x1, double y1, double x2, double y2, const QColor& color) {
  DrawCall c = make(DrawCall::Kind::Line);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  c.color = color;
  calls_.push_back(c);
}

void RecordingSurface::paint_box(double x1, double y1, double x2, double y2, const QColor& color,
                                 bool filled) {
  DrawCall c = make(DrawCall::Kind::Box);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  c.color = color;
  c.filled = filled;
  calls_.push_back(c);
}

void RecordingSurface::paint_circle(double x, double y, double radius, const QColor& outline,
                                    const std::optional<QColor>& fill) {
  DrawCall c = make(DrawCall::Kind::Circle);
  c.x1 = x, c.y1 = y;
  c.radius = radius;
  c.color = outline;
  c.fill = fill;
  calls_.push_back(c);
}

void RecordingSurface::paint_text(double x, double y, const QString& text) {
  DrawCall c = make(DrawCall::Kind::Text);
  c.x1 = x, c.y1 = y;
  // The text colour is the surface's foreground at the moment of drawing.
  c.color = foreground();
  c.text = text;
  calls_.push_back(c);
}

void RecordingSurface::paint_image(double x, double y, double w, double h, const QImage&) {
  DrawCall c = make(DrawCall::Kind::Image);
  // Only the placement is kept; the image's pixels are not recorded.
  c.x1 = x, c.y1 = y, c.x2 = w, c.y2 = h;
  calls_.push_back(c);
}

void RecordingSurface::paint_clear() { calls_.push_back(make(DrawCall::Kind::Clear)); }

void RecordingSurface::paint_clear_temporary() {
  calls_.push_back(make(DrawCall::Kind::ClearTemporary));
}

void RecordingSurface::paint_new_page() { calls_.push_back(make(DrawCall::Kind::NewPage)); }

QSizeF RecordingSurface::measure_text_px(const QString& text) const {
  if (metrics_ == TextMetrics::Fonts) return DrawingSurface::measure_text_px(text);
  // For 12 pt at 96 ppi, em is 16 px, so "abc" measures 24 by 19.2 px.
  const double em = font().size * pixels_per_inch() / 72.0;
  return {0.5 * em * text.size(), 1.2 * em};
}

std::vector<DrawCall> RecordingSurface::visible() const {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls_) {
    switch (c.kind) {
      case DrawCall::Kind::Clear:
      case DrawCall::Kind::NewPage:
        // Clear and NewPage drop everything before them and are not listed themselves.
        out.clear();
        break;
      case DrawCall::Kind::ClearTemporary:
        // Removes only temporary calls already collected; persistent ones and later temporary ones
        // stay.
        std::erase_if(out, [](const DrawCall& d) { return d.layer == SurfaceLayer::Temporary; });
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::vector<DrawCall> RecordingSurface::of_kind(DrawCall::Kind kind) const {
  std::vector<DrawCall> out;
  // Works on the full record, so calls wiped by a clear are still returned.
  for (const DrawCall& c : calls_)
    if (c.kind == kind) out.push_back(c);
  return out;
}

}  // namespace zvk
