// The panel buttons that lead out of the video controls: opening, the lab document,
// saving, the data set and graphs buttons, the readout buttons, and local help.
#pragma once


namespace zvk {

void open_video_file_button();
void lab_document_button();
void save_button();
void data_set_button();
void graphs_button();

}  // namespace zvk
