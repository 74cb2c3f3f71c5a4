#include "marking/frame_overlay.h"

#include "core/number_format.h"
#include "marking/axes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zvk {

namespace {

// A point counts as marked only when neither coordinate is UNMARKED.
bool marked(QPointF p) { return p.x() != UNMARKED && p.y() != UNMARKED; }

// One set's marks 0..last: the trail through the consecutive marks, then the circles.
void draw_set(QPainter& p, const FrameOverlayInput& in, const std::vector<QPointF>& set, const QColor& colour,
              double radius, double line) {
  // The last point is clamped to the set's size; an empty set or last_point -1 draws nothing.
  const int last = std::min(in.last_point, static_cast<int>(set.size()) - 1);
  if (last < 0) return;
  if (in.trail) {
    p.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // open says the path has a point to continue from. After a gap, moveTo starts a new subpath so
    // that unmarked points are never bridged.
    bool open = false;
    for (int k = 0; k <= last; ++k) {
      const QPointF q = set[static_cast<std::size_t>(k)];
      if (!marked(q)) {
        open = false;  // a gap breaks the trail
        continue;
      }
      const QPointF at = data_to_frame_pixel(in.params, in.frame, q);
      if (open) path.lineTo(at);
      else path.moveTo(at);
      open = true;
    }
    p.drawPath(path);
  }
  // The circles come after the trail so they sit on top of it, with a black outline half the line
  // width and at least 1.
  p.setPen(QPen(QColor(0, 0, 0), std::max(1.0, line / 2)));
  p.setBrush(colour);
  for (int k = 0; k <= last; ++k) {
    const QPointF q = set[static_cast<std::size_t>(k)];
    if (marked(q)) p.drawEllipse(data_to_frame_pixel(in.params, in.frame, q), radius, radius);
  }
}

// A caption on a dark box at `corner` (top left or bottom left of its box).
void caption_box(QPainter& p, const QString& text, const QFont& font, QPointF top_left) {
  const QFontMetricsF m(font);
  // Padding is 0.2 of the font height on every side of the text, on a black box at alpha 160.
  const double pad = m.height() * 0.2;
  const QRectF box(top_left, QSizeF(m.horizontalAdvance(text) + 2 * pad, m.height() + 2 * pad));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 160));
  p.drawRect(box);
  p.setPen(Qt::white);
  p.setFont(font);
  p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QPointF data_to_frame_pixel(const ExperimentParams& params, const QSize& frame, QPointF data) {
  const QPointF window = axes_to_window(data, params.x_origin, params.y_origin, params.axes_angle);
  // Window metres are scaled to logical units separately along x and along y before the frame
  // mapping.
  const QPointF logical(window.x() * params.video_scale_x, window.y() * params.video_scale_y);
  return logical_to_frame(logical, frame.width(), frame.height());
}

double frame_pixels_per_metre(const ExperimentParams& params, const QSize& frame) {
  const double units = logical_per_frame_pixel(frame.width(), frame.height());
  // Logical units per metre divided by logical units per pixel gives pixels per metre. Only the x
  // scale is used, and an empty frame gives 0.
  return units > 0 ? params.video_scale_x / units : 0;
}

int last_point_at(int frame, const ExperimentParams& params) {
  // A step of 0 or less is taken as 1.
  const double step = params.frame_step > 0 ? params.frame_step : 1;
  // Point k stands on frame min_frame + k x step, rounded to the nearest frame.
  const auto frame_of = [&](long long k) { return std::llround(params.min_frame + k * step); };
  if (frame < frame_of(0)) return -1;
  // The floor is only an estimate that the rounding can move. With min 10, step 2.5 and frame 14:
  // floor(4/2.5) = 1, frame_of(1) = llround(12.5) = 13 ≤ 14 and frame_of(2) = 15 > 14, so k = 1.
  long long k = static_cast<long long>(std::floor((frame - params.min_frame) / step));
  while (k > 0 && frame_of(k) > frame) --k;
  while (frame_of(k + 1) <= frame) ++k;
  // Clamped to the largest int.
  return static_cast<int>(std::min<long long>(k, 2147483647));
}

double scale_bar_metres(double most) {
  if (!(most > 0) || !std::isfinite(most)) return 0;
  // For most = 0.37: power = 0.1, and 0.5 is too long, so 0.2 is returned. The 1e-9 slack lets an
  // exact 0.5 pass in spite of float rounding.
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  for (double m : {5.0, 2.0, 1.0})
    if (m * power <= most * (1 + 1e-9)) return m * power;
  return power;
}

QString scale_bar_caption(double metres) { return format_number(metres) + QStringLiteral(" m"); }

QString time_stamp_caption(double seconds) {
  return QStringLiteral("t = ") + QString::number(seconds, 'f', 3) + QStringLiteral(" s");
}

void draw_frame_overlay(QPainter& p, const FrameOverlayInput& in) {
  // An empty frame draws nothing and leaves the painter untouched; otherwise the painter state is
  // restored at the end.
  if (in.frame.isEmpty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // Sizes follow the picture: the same look on a small clip and on a 4K one.
  const double unit = std::max(1.0, std::min(in.frame.width(), in.frame.height()) / 240.0);
  const double per_metre = frame_pixels_per_metre(in.params, in.frame);
  const double line = std::max(1.0, unit);

  if (in.origin && per_metre > 0) {
    // The origin mark: arms along the (turned) axes, a tenth of the window wide.
    const double arm = 40 / in.params.video_scale_x;
    const QPointF o = data_to_frame_pixel(in.params, in.frame, {0, 0});
    p.setPen(QPen(in.set1_color, line * 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(o, data_to_frame_pixel(in.params, in.frame, {arm, 0}));
    p.drawLine(o, data_to_frame_pixel(in.params, in.frame, {0, arm}));
  }
  const double radius = in.mark_radius > 0 ? in.mark_radius : std::max(2.0, 2.5 * unit);
  draw_set(p, in, in.set1, in.set1_color, radius, line);
  draw_set(p, in, in.set2, in.set2_color, radius, line);

  QFont font(QStringLiteral("Liberation Sans"));
  // The font size is 8 units, but never below 9 pixels.
  font.setPixelSize(static_cast<int>(std::lround(std::max(9.0, 8 * unit))));
  const double margin = 4 * unit;
  if (in.scale_bar && per_metre > 0) {
    // The bar is at most a fifth of the width. A 1000-pixel frame at 200 pixels per metre allows 1
    // m, which draws 200 pixels.
    const double metres = scale_bar_metres(in.frame.width() / 5.0 / per_metre);
    const double length = metres * per_metre;
    const QString caption = scale_bar_caption(metres);
    const QFontMetricsF m(font);
    const double box_h = m.height() * 1.4 + 4 * unit;
    const QRectF box(margin, in.frame.height() - margin - box_h,
                     std::max(length, m.horizontalAdvance(caption)) + 4 * unit, box_h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawRect(box);
    const double y = box.bottom() - 2 * unit - line;
    p.setPen(QPen(Qt::white, 2 * line, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(box.left() + 2 * unit, y), QPointF(box.left() + 2 * unit + length, y));
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(QRectF(box.left() + 2 * unit, box.top() + unit, length, m.height()), Qt::AlignLeft | Qt::AlignTop,
               caption);
  }
  // The time stamp goes in the top-left corner, and the scale bar in the bottom-left.
  if (in.time_s) caption_box(p, time_stamp_caption(*in.time_s), font, QPointF(margin, margin));
  p.restore();
}

}  // namespace zvk
