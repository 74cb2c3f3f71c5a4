/*
 * Fills the five parameter readouts of the VCRB panel from the state and resets the captions of
 * the two mass buttons. Frame values are shown with QString::number and masses with format_number.
 */
#include "files/readouts.h"

#include "platform/controls.h"
#include "shell/experiment_state.h"
#include "shell/ui_hooks.h"

namespace zvk {

void show_parameter_readouts() {
  set_readout(QStringLiteral("Label7"), QString::number(state.frame_step));
  set_readout(QStringLiteral("frame"), QString::number(state.max_frame));
  set_readout(QStringLiteral("Label13"), format_number(state.mass1));
  set_readout(QStringLiteral("Label14"), format_number(state.mass2));
  set_readout(QStringLiteral("Label2"), QString::number(state.min_frame));
}

void reset_mass_captions() {
  set_control_text(QStringLiteral("VCRB"), QStringLiteral("Command6"), QStringLiteral("Mass 1 (kg)"));
  set_control_text(QStringLiteral("VCRB"), QStringLiteral("Command7"), QStringLiteral("Mass 2 (kg)"));
}

}  // namespace zvk
