// The control panel `VCR` (file, play and step buttons, Data Set, Graphs) and the
// readout panel `VCRB` (time, frame, position, masses, step and range), in their
// basic and advanced arrangements.
#pragma once

#include <QString>

class QPushButton;

namespace zvk {

// Loads both panels at their places (VCR: left 7230, top 0, 2280 x 6530 twips;
// VCRB: left 10, top 5430, main width - 2280 x 1090) unless loaded.
void load_control_panels();

void place_basic_video_frame();
void arrange_readouts();
void show_basic_controls();
// The basic Play button's caption: "Pause" or "Play >" (state.play_button_pause).
void set_play_caption(bool pause);
void show_advanced_controls();
// The advanced controls at the video's first frame, stopped: "Pause" on the Play
// button, Pause disabled, Play>> and Step>> enabled, <<Play and <<Step disabled.
void show_advanced_controls_stopped();
// The active data set (1 or 2) and the Data Set button's caption "Data Set 1"/"2".
void show_data_set(int set);
// The basic "Step>>" and "<<Step" as the frame and the range allow: "Step>>" while
// current_frame + frame_step <= max_frame, "<<Step" while current_frame - frame_step
// >= min_frame (as they are without a video).
void sync_step_buttons();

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
// The readout buttons of `VCRB` by object name: the four explanations and the range
// and step input boxes; the mass buttons raise app_signals().mass_pressed. The
// buttons that lead out of the video controls (Open Video File, Lab Document, Save,
// Exit, Data Set, Graphs, and Stop's parameters window) raise their signals of
// app_signals() too, answered by the shell.
void readout_button(const QString& name);

// In local help mode shows the button's help and returns true (the button must
// not act).
bool panel_button_help(QPushButton* button);

}  // namespace zvk
