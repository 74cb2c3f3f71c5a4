// A drawing surface that draws nothing and records every call with its logical
// coordinates, colour, width, layer and font, so tests can check what was drawn.
#pragma once

#include "platform/surface.h"

#include <vector>

namespace zvk {

struct DrawCall {
  enum class Kind { Line, Box, Circle, Text, Image, Clear, ClearTemporary, NewPage };
  Kind kind = Kind::Line;
  // Line: (x1, y1)-(x2, y2). Box: corners. Circle: centre (x1, y1) and radius.
  // Text: the cell's top-left corner (x1, y1). Image: top-left (x1, y1), size (x2, y2).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double radius = 0;
  QColor color;                // line, box, circle outline, text colour
  std::optional<QColor> fill;  // circle fill
  bool filled = false;         // box
  int width = 1;               // draw width in pixels
  SurfaceLayer layer = SurfaceLayer::Persistent;
  QString text;                // as asked for (see displayed_text for the glyphs)
  SurfaceFont font;
};

class RecordingSurface : public DrawingSurface {
 public:
  // Fixed: text is measured without fonts (each character 0.5 em wide, a line 1.2 em
  // high, em = size in points x pixels_per_inch / 72), so tests need no application
  // object. Fonts: measured with the real fonts (needs a QGuiApplication).
  enum class TextMetrics { Fixed, Fonts };
  explicit RecordingSurface(QSize size_px = QSize(400, 300), TextMetrics metrics = TextMetrics::Fixed,
                            double pixels_per_inch = 96);

  const std::vector<DrawCall>& calls() const { return calls_; }
  // The drawing that would be on screen now: everything since the last clear(),
  // without temporary drawing made before the last clear_temporary().
  std::vector<DrawCall> visible() const;
  // Calls of one kind, in order, from calls().
  std::vector<DrawCall> of_kind(DrawCall::Kind kind) const;
  // Forgets the record (the surface state stays).
  void forget() { calls_.clear(); }
  // A resized window: the coordinate system keeps its range.
  void resize(QSize size_px) { set_size_px(size_px); }

 protected:
  void paint_line(double x1, double y1, double x2, double y2, const QColor& color) override;
  void paint_box(double x1, double y1, double x2, double y2, const QColor& color,
                 bool filled) override;
  void paint_circle(double x, double y, double radius, const QColor& outline,
                    const std::optional<QColor>& fill) override;
  void paint_text(double x, double y, const QString& text) override;
  void paint_image(double x, double y, double w, double h, const QImage& image) override;
  void paint_clear() override;
  void paint_clear_temporary() override;
  void paint_new_page() override;
  QSizeF measure_text_px(const QString& text) const override;

 private:
  DrawCall make(DrawCall::Kind kind) const;
  TextMetrics metrics_;
  std::vector<DrawCall> calls_;
};

}  // namespace zvk
