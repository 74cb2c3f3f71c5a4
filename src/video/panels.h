// The control panel `VCR` (file, play and step buttons, Data Set, Graphs) and the
// readout panel `VCRB` (time, frame, position, masses, step and range), in their
// basic and advanced arrangements.
#pragma once

namespace zvk {

// Loads both panels at their places (VCR: left 7230, top 0, 2280 x 6530 twips;
// VCRB: left 10, top 5430, main width - 2280 x 1090) unless loaded.
void load_control_panels();

void place_basic_video_frame();
void arrange_readouts();
void show_basic_controls();
void show_advanced_controls();

// The button handlers, callable directly (tests click the buttons by name too).
void play_button();
void basic_step_forward_button();
void basic_step_back_button();
void advanced_play_forward_button();
void advanced_play_back_button();
void pause_button();
void advanced_step_forward_button();
void advanced_step_back_button();
void stop_button();

}  // namespace zvk
