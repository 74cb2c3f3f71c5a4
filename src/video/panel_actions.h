// The panel buttons that lead out of the video controls: opening, the lab document,
// saving, the data set and graphs buttons, the readout buttons, and local help.
#pragma once

#include <QString>

class QPushButton;

namespace zvk {

void open_video_file_button();
void lab_document_button();
void save_button();
void data_set_button();
void graphs_button();
// The readout buttons of `VCRB` by object name: the four explanations, the mass
// windows and the range and step input boxes.
void readout_button(const QString& name);
// Opens the experimental parameters window (after "Stop").
void open_parameters_window();

// In local help mode shows the button's help and returns true (the button must
// not act).
bool panel_button_help(QPushButton* button);

}  // namespace zvk
