/*
 * Converts between twips and device pixels through one process-wide display scale, and chooses
 * that scale from a window height and the space available for it.
 */
#include "platform/twips.h"

#include <cmath>

namespace zvk {

namespace {
double g_scale = 1.0;
}

double display_scale() { return g_scale; }
void set_display_scale(double scale) { g_scale = scale > 0 ? scale : 1.0; }

int twips_to_px(double twips) { return static_cast<int>(std::lround(twips / TWIPS_PER_PIXEL * g_scale)); }
double px_to_twips(double px) { return px * TWIPS_PER_PIXEL / g_scale; }

QRect twips_rect(double left, double top, double width, double height) {
  return QRect(twips_to_px(left), twips_to_px(top), twips_to_px(width), twips_to_px(height));
}

double choose_display_scale(double height_twips, int available_height_px) {
  const double natural = height_twips / TWIPS_PER_PIXEL;
  if (available_height_px <= 0 || natural <= 0) return 1.0;
  // Aims for two thirds of the available height, rounded down to a quarter step: a window 600
  // pixels high in 1440 available gives 960 / 600 = 1.6, hence 1.5.
  const double wanted = available_height_px * 2.0 / 3.0 / natural;
  const double quarters = std::floor(wanted * 4.0) / 4.0;
  return quarters < 1.0 ? 1.0 : quarters;
}

}  // namespace zvk
