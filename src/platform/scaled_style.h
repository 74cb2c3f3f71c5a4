// The widget style at the display scale: the parts Qt sizes in device pixels of their
// own (the boxes of check boxes and radio buttons and the gap to their captions)
// grow with the display scale as the fonts and the layout do, so a caption at 1.5
// does not stand beside a box the size it has at 1.
#pragma once

#include <QProxyStyle>

namespace zvk {

class ScaledStyle : public QProxyStyle {
 public:
  // Takes the application's current style as its base.
  explicit ScaledStyle(double scale);
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  double scale_;
};

// Puts the style on the application when the display scale is not 1 (at 1 nothing
// changes).
void apply_scaled_style(double scale);

}  // namespace zvk
