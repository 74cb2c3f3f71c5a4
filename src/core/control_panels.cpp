/*
 * Holds the single control panel and readout panel records as function-local statics, created on
 * first use and shared by every caller, with helpers that do nothing when a control is null.
 */
#include "core/control_panels.h"

#include "platform/twips.h"

namespace zvk {

ControlPanel& control_panel() {
  static ControlPanel panel;
  return panel;
}

ReadoutPanel& readout_panel() {
  static ReadoutPanel panel;
  return panel;
}

void set_enabled(QWidget* control, bool enabled) {
  if (control) control->setEnabled(enabled);
}

void set_text(QPushButton* button, const QString& text) {
  if (button) button->setText(text);
}

void set_text(QLabel* label, const QString& text) {
  if (label) label->setText(text);
}

QString text_of(const QPushButton* button) { return button ? button->text() : QString(); }

void move_left(QWidget* control, double left_twips) {
  // Only x changes: the twips value is converted to pixels, and the control keeps its current y.
  if (control) control->move(twips_to_px(left_twips), control->y());
}

}  // namespace zvk
