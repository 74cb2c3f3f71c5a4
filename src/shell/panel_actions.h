// The panel buttons that lead out of the video controls: opening, the lab document,
// saving, the data set and graphs buttons, the readout buttons, and local help.
#pragma once


namespace zvk {

void open_video_file_button();
void lab_document_button();
void save_button();
void data_set_button();
void graphs_button();
// Connects the panels' outward signals (app_signals()) to the buttons above, with
// Exit, Stop's parameters window and the mass windows.
void connect_panel_actions();

}  // namespace zvk
