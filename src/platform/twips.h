// Window geometry in twips: 15 twips make one logical pixel at display scale 1. The
// program picks one uniform display scale so the fixed-size main window is
// comfortably large; every geometry goes through these conversions.
#pragma once

#include <QRect>

namespace zvk {

inline constexpr double TWIPS_PER_PIXEL = 15.0;

double display_scale();
void set_display_scale(double scale);

// Pixels for a length in twips at the current display scale, rounded.
int twips_to_px(double twips);
// Twips for a length in pixels (inverse of twips_to_px, not rounded).
double px_to_twips(double px);
QRect twips_rect(double left, double top, double width, double height);

// The scale that makes a window of `height_twips` about two thirds of the
// available screen height (never below 1, rounded to a quarter), unless
// ZVK_SCALE or the --scale option fixed it.
double choose_display_scale(double height_twips, int available_height_px);

}  // namespace zvk
