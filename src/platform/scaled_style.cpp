/*
 * Wraps the application's current style so that check-box and radio-button indicators and their
 * caption gaps grow with the display scale, while every other metric stays as the base style gives
 * it.
 */
#include "platform/scaled_style.h"

#include <QApplication>

#include <cmath>

namespace zvk {

ScaledStyle::ScaledStyle(double scale) : scale_(scale > 0 ? scale : 1.0) {}

int ScaledStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
      // Rounded to the nearest pixel: a base of 13 at scale 1.5 gives lround(19.5) = 20.
      return static_cast<int>(std::lround(base * scale_));
    default:
      return base;
  }
}

// The style object is handed to QApplication, which takes ownership.
void apply_scaled_style(double scale) {
  if (scale == 1.0) return;
  QApplication::setStyle(new ScaledStyle(scale));
}

}  // namespace zvk
