#include "core/readouts.h"

#include "core/experiment_state.h"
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
  for (const char* l : {"Label2", "frame", "Label1", "Label8", "Label9", "Label10", "Label14"})
    set_readout(QString::fromLatin1(l), QStringLiteral("0"));
  set_readout(QStringLiteral("Label13"), QStringLiteral("1"));
  set_readout(QStringLiteral("Label7"), QStringLiteral("1"));
}

void show_parameter_readouts() {
  set_readout(QStringLiteral("Label7"), QString::number(state.params.frame_step));
  set_readout(QStringLiteral("frame"), QString::number(state.params.max_frame));
  set_readout(QStringLiteral("Label13"), format_number(state.params.mass1));
  set_readout(QStringLiteral("Label14"), format_number(state.params.mass2));
  set_readout(QStringLiteral("Label2"), QString::number(state.params.min_frame));
}

void reset_mass_captions() {
  set_control_text(QStringLiteral("VCRB"), QStringLiteral("Command6"), QStringLiteral("Mass 1 (kg)"));
  set_control_text(QStringLiteral("VCRB"), QStringLiteral("Command7"), QStringLiteral("Mass 2 (kg)"));
}

}  // namespace zvk
