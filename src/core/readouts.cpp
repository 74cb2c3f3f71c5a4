/*
 * Writes the `VCRB` readouts and lays out the `VCR` panel through control_panel() and
 * readout_panel(), keeping the play and advanced flags of the shared `state` in step with the
 * captions. ui_reset_panels writes a fresh experiment's values; show_parameter_readouts copies
 * them from state.params.
 */
#include "core/readouts.h"

#include "core/control_panels.h"
#include "core/experiment_state.h"

namespace zvk {

void set_readout(QLabel* value, const QString& text) { set_text(value, text); }

QString readout(const QString& label) {
  QWidget* panel = readout_panel().window;
  // The readout is found by object name among the panel's children; a missing panel or name gives
  // an empty string.
  const auto* l = panel ? panel->findChild<QLabel*>(label) : nullptr;
  return l ? l->text() : QString();
}

void ui_reset_panels() {
  ControlPanel& vcr = control_panel();
  // Advanced frame at 2520 and basic and file frames at 250 is the basic layout, matching
  // advanced_controls_showing = false below.
  move_left(vcr.advanced_frame, 2520);
  move_left(vcr.basic_frame, 250);
  move_left(vcr.file_frame, 250);
  move_left(vcr.data_set, 340);
  move_left(vcr.graphs, 340);
  set_text(vcr.play, QStringLiteral("Play >"));
  set_text(vcr.play_direction, QStringLiteral("Forward"));
  // The flags are reset with the captions so "Play >" and "Forward" agree with them.
  state.play_button_pause = false;
  state.advanced_controls_showing = false;
  state.play_reverse = false;
  set_text(vcr.lab_document, QStringLiteral("Lab Document"));
  set_text(vcr.data_set, QStringLiteral("Data Set 1"));
  ReadoutPanel& r = readout_panel();
  for (QLabel* l : {r.min_frame.data(), r.max_frame.data(), r.frame.data(), r.time.data(), r.x.data(), r.y.data(),
                    r.mass2.data()})
    set_readout(l, QStringLiteral("0"));
  set_readout(r.mass1, QStringLiteral("1"));
  set_readout(r.step_by, QStringLiteral("1"));
}

void show_parameter_readouts() {
  ReadoutPanel& r = readout_panel();
  // Frame counts print as plain integers, masses through format_number, so a mass of 0.005 shows
  // "5.00E-03".
  set_readout(r.step_by, QString::number(state.params.frame_step));
  set_readout(r.max_frame, QString::number(state.params.max_frame));
  set_readout(r.mass1, format_number(state.params.mass1));
  set_readout(r.mass2, format_number(state.params.mass2));
  set_readout(r.min_frame, QString::number(state.params.min_frame));
}

void reset_mass_captions() {
  set_text(readout_panel().mass1_button, QStringLiteral("Mass 1 (kg)"));
  set_text(readout_panel().mass2_button, QStringLiteral("Mass 2 (kg)"));
}

}  // namespace zvk
