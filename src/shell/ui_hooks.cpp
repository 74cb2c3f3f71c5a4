/*
 * Writes and reads the readouts of the VCRB panel through the platform's control calls, and puts
 * the VCR panel back to the layout and captions of a fresh experiment.
 */
#include "shell/ui_hooks.h"

#include "platform/controls.h"

namespace zvk {

void set_readout(const QString& label, const QString& text) {
  set_control_text(QStringLiteral("VCRB"), label, text);
}

QString readout(const QString& label) { return control_text(QStringLiteral("VCRB"), label); }

void ui_reset_panels() {
  const QString vcr = QStringLiteral("VCR");
  move_control_left(vcr, QStringLiteral("Frame3"), 2520);
  move_control_left(vcr, QStringLiteral("Frame1"), 250);
  move_control_left(vcr, QStringLiteral("Frame2"), 250);
  move_control_left(vcr, QStringLiteral("Object"), 340);
  move_control_left(vcr, QStringLiteral("Setupbutton"), 340);
  set_control_text(vcr, QStringLiteral("play"), QStringLiteral("Play >"));
  set_control_text(vcr, QStringLiteral("Command21"), QStringLiteral("Lab Document"));
  set_control_text(vcr, QStringLiteral("Object"), QStringLiteral("Data Set 1"));
  // Min Frame, Max Frame, Frame, Time, X, Y and the second mass start at 0; the first mass and
  // Step by are set to 1 just after.
  for (const char* l : {"Label2", "frame", "Label1", "Label8", "Label9", "Label10", "Label14"})
    set_readout(QString::fromLatin1(l), QStringLiteral("0"));
  set_readout(QStringLiteral("Label13"), QStringLiteral("1"));
  set_readout(QStringLiteral("Label7"), QStringLiteral("1"));
}

}  // namespace zvk
