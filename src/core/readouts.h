// The readouts of the `VCRB` panel and the panel captions of a fresh experiment: the
// on-screen effects of the state operations, kept apart so those operations run the
// same with or without windows. Nothing happens when the panels do not exist.
#pragma once

#include <QString>

class QLabel;

namespace zvk {

// Panel layout and readouts of a fresh experiment: basic controls shown, "Play >",
// "Lab Document", "Data Set 1", readouts Frame/Time/X/Y "0", masses "1"/"0",
// Step by "1", Min/Max Frame "0".
void ui_reset_panels();

// Writes one readout of the `VCRB` panel (a member of readout_panel(): set_readout(
// readout_panel().time, ...)); nothing while it does not exist.
void set_readout(QLabel* value, const QString& text);
// The text of the readout named `label` (Label1 Frame, Label8 Time, Label9 X, Label10 Y,
// Label7 Step by, Label2 Min Frame, frame Max Frame, Label13/Label14 masses), as the
// tests read it.
QString readout(const QString& label);

// Step by, Max Frame, Mass 1, Mass 2 and Min Frame readouts from `state` (masses
// through format_number).
void show_parameter_readouts();
// The mass buttons get their captions "Mass 1 (kg)" and "Mass 2 (kg)" back.
void reset_mass_captions();

}  // namespace zvk
