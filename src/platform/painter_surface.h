// The drawing surface on QPainter: either two layer images of its own (windows: the
// widget paints its picture, then composite()) or straight onto a paint device (the
// printer, a caller's image), where both layers are the device itself.
#pragma once

#include "platform/surface.h"

#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <memory>

class QPaintDevice;

namespace zvk {

class PainterSurface : public DrawingSurface {
 public:
  // Layered: two transparent images of `size_px` device pixels.
  explicit PainterSurface(QSize size_px, double pixels_per_inch = 96);
  // Direct: paints on `device` (kept open until the surface is destroyed or end()
  // runs); `device` must outlive the surface. The resolution is the device's.
  explicit PainterSurface(QPaintDevice* device);
  // Direct, with texts sized at `pixels_per_inch` whatever the device's own resolution
  // (a widget drawn at the program's display scale).
  PainterSurface(QPaintDevice* device, double pixels_per_inch);
  // Direct, on the device of a painter that stays open after the surface (pages added
  // to a document that goes on): the painter's state is put back when the surface goes,
  // and end() leaves it open.
  explicit PainterSurface(QPainter* shared);
  // Direct, on the part `target` (device pixels) of a shared painter's device: the
  // surface is that rectangle, clipped to it, with texts sized at `pixels_per_inch`
  // (a plot inside a larger picture, an SVG file).
  PainterSurface(QPainter* shared, const QRect& target, double pixels_per_inch);
  ~PainterSurface() override;

  // Layered: new size, both layers cleared. Direct surfaces ignore it.
  void resize(QSize size_px);
  // Layered: the persistent layer, the temporary layer, and both over each other.
  const QImage& persistent_image() const;
  const QImage& temporary_image() const;
  QImage composed_image() const;
  // Puts back both layers saved earlier from persistent_image() and temporary_image()
  // (a window that drew something else for a moment looks as before); ignored when
  // their size is not the surface's.
  void restore_layers(const QImage& persistent, const QImage& temporary);
  // Layered: draws both layers into `target` (the widget's rectangle), persistent first.
  void composite(QPainter& painter, const QRectF& target) const;
  // Direct: ends painting on the device (a printer then finishes its document); a lent
  // painter stays open.
  void end();
  // Direct: whether painting on the device started (a printer that cannot start its
  // document is not active).
  bool active() const;
  // Antialiased drawing (off by default, so marks land on whole pixels).
  void set_antialiasing(bool on) { antialiasing_ = on; }

 protected:
  void paint_line(double x1, double y1, double x2, double y2, const QColor& color) override;
  void paint_polyline(const std::vector<QPointF>& points, const QColor& color) override;
  void paint_box(double x1, double y1, double x2, double y2, const QColor& color,
                 bool filled) override;
  void paint_circle(double x, double y, double radius, const QColor& outline,
                    const std::optional<QColor>& fill) override;
  void paint_text(double x, double y, const QString& text) override;
  void paint_image(double x, double y, double w, double h, const QImage& image) override;
  void paint_clear() override;
  void paint_clear_temporary() override;
  void paint_new_page() override;

 private:
  // A painter on the current layer (or the device). The layer's painter stays open
  // across calls (opening one per line was most of the cost of a long graph) until
  // the images are read, cleared or resized: flush() closes it.
  // pen_width 0: the surface's draw width.
  QPainter* begin(const QColor& pen_color, bool with_pen = true, int pen_width = 0);
  void flush() const;
  QPen pen_for(const QColor& color, int width) const;

  QImage persistent_, temporary_;
  QPaintDevice* device_ = nullptr;
  std::unique_ptr<QPainter> owned_painter_;
  QPainter* device_painter_ = nullptr;  // owned_painter_, or a painter lent to the surface
  mutable QPainter layer_painter_;
  const QImage* painting_ = nullptr;  // the layer layer_painter_ is open on
  // The font last given to the open painter, so a run of texts sets it once.
  std::optional<SurfaceFont> painter_font_;
  double font_scale_ = 1;  // the painter's font drawn scaled by this (see pixel_font)
  std::vector<QPointF> polyline_px_;
  QHash<QString, QStaticText> static_texts_;  // laid out in painter_font_
  // Texts drawn onto the layers, rendered once per text and colour in painter_font_ and
  // then copied: a long graph writes the same series label thousands of times.
  struct TextImage {
    QImage image;
    QPoint offset;  // of the image's top left from the text's cell top left
  };
  struct TextKey {
    QString text;
    QRgb rgba = 0;
    int quarter = 0;  // the place's fraction of a pixel across, in quarters
    bool operator==(const TextKey&) const = default;
    friend size_t qHash(const TextKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.rgba, k.quarter); }
  };
  QHash<TextKey, TextImage> text_images_;
  // The pen, brush and hints the open painter has, so they are set only on a change.
  struct PenKey {
    QRgb rgba = 0;
    int width = 1;
    bool operator==(const PenKey&) const = default;
  };
  std::optional<PenKey> pen_key_;
  std::optional<bool> hint_antialiasing_;
  bool brush_set_ = true;
  bool antialiasing_ = false;
};

}  // namespace zvk
