/*
 * Converts between frame pixels, logical window units (400 x 300, y up) and stored coordinates,
 * which are metres measured from an origin along axes that may be turned. The pixel functions fit
 * the frame inside the window, and the axis functions shift by the origin and then rotate.
 */
#include "marking/axes.h"

#include "marking/marking.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zvk {

double logical_per_frame_pixel(double w, double h) {
  if (!(w > 0) || !(h > 0)) return 0;
  // Taking the smaller ratio keeps the whole frame visible. A 640 x 480 frame gives min(400/640,
  // 300/480) = 0.625 units per pixel.
  return std::min(VIDEO_UNITS_WIDE / w, VIDEO_UNITS_HIGH / h);
}

QPointF frame_to_logical(QPointF px, double w, double h) {
  const double k = logical_per_frame_pixel(w, h);
  if (k == 0) return {};
  // left and top are the bar offsets that centre the frame. The y flip is there because frame y
  // runs down while logical y runs up.
  const double left = (VIDEO_UNITS_WIDE - w * k) / 2, top = (VIDEO_UNITS_HIGH - h * k) / 2;
  return {left + px.x() * k, VIDEO_UNITS_HIGH - (top + px.y() * k)};
}

QPointF logical_to_frame(QPointF logical, double w, double h) {
  const double k = logical_per_frame_pixel(w, h);
  if (k == 0) return {};
  const double left = (VIDEO_UNITS_WIDE - w * k) / 2, top = (VIDEO_UNITS_HIGH - h * k) / 2;
  return {(logical.x() - left) / k, (VIDEO_UNITS_HIGH - logical.y() - top) / k};
}

namespace {
constexpr double radians(double deg) { return deg * std::numbers::pi / 180; }
}  // namespace

QPointF window_to_axes(QPointF window, double x_origin, double y_origin, double angle_deg) {
  const double dx = window.x() - x_origin, dy = window.y() - y_origin;
  if (angle_deg == 0) return {dx, dy};
  const double c = std::cos(radians(angle_deg)), s = std::sin(radians(angle_deg));
  // Rotation by -angle, so that a point lying on the turned x axis gets stored y 0.
  return {dx * c + dy * s, -dx * s + dy * c};
}

QPointF axes_to_window(QPointF stored, double x_origin, double y_origin, double angle_deg) {
  if (angle_deg == 0) return {stored.x() + x_origin, stored.y() + y_origin};
  const double c = std::cos(radians(angle_deg)), s = std::sin(radians(angle_deg));
  return {stored.x() * c - stored.y() * s + x_origin, stored.x() * s + stored.y() * c + y_origin};
}

double line_angle_deg(QPointF a, QPointF b) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  if (dx == 0 && dy == 0) return 0;
  return std::atan2(dy, dx) * 180 / std::numbers::pi;
}

}  // namespace zvk
