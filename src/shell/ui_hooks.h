// The on-screen effects of the state operations (readouts, captions, panel layout),
// kept apart so the state operations run the same with or without windows.
#pragma once

#include <QString>

namespace zvk {

// Panel layout and readouts of a fresh experiment: basic controls shown, "Play >",
// "Lab Document", "Data Set 1", readouts Frame/Time/X/Y "0", masses "1"/"0",
// Step by "1", Min/Max Frame "0".
void ui_reset_panels();

// Writes one readout of the `VCRB` panel (Label1 Frame, Label8 Time, Label9 X,
// Label10 Y, Label7 Step by, Label2 Min Frame, frame Max Frame, Label13/Label14 masses).
void set_readout(const QString& label, const QString& text);
QString readout(const QString& label);

}  // namespace zvk
