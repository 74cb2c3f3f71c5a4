// The saving and parameter windows: `Save_dat_txt` (clipboard, data file, parameters
// in the video), `data_save_as` (the data file's name), `exp_parameters` (the walk
// through the parameters the user wants to change) and `m_or_i` (mass and
// rotational inertia of one object). Each closes by unloading and redraws the video
// window with its marks.
#pragma once

#include <QString>

namespace zvk {

// `Save_dat_txt` ("Save Data"): `Option1` "Copy data to the clipboard." (set),
// `save_data` "Save data in a data file.", `save_parameters` "Save experimental
// parameters in avi file." (enabled only in the advanced interface), `Command2` "OK",
// `Command1` "Cancel". In local help the buttons and options explain themselves.
void show_save_dat_txt();

// The marked data as clipboard text (tab-separated, CRLF): the caption, the mass
// lines (mass 2 and the inertias only when not 0), then a five-column table when
// point 0 of both sets is marked, a three-column one when only set 1's is, else none.
// Numbers as the data file writes them (".5", "-2000"), non-negative ones after one
// blank.
QString clipboard_data_text(const QString& caption);

// `data_save_as` ("Save Data As"): `Label1`, `Text1` (the full path), `File1`
// (*.dat), `Dir1`, `Drive1`, `dir_path`, `Command1` "OK", `Command2` "Cancel";
// starts in the video's folder (state.app_path when that cannot be written) with
// video_name + ".dat". OK asks "Replace existing file?"
// (OK/Cancel, "Save Data File As") for an existing file, writes the data file and
// closes; a failed write leaves it open for another name.
void show_data_save_as();

// `exp_parameters` ("Zelvan-Kinetics Experimental Parameters"): `Label1`, frame
// `Frame1` with `Check1` FPS, `Check2` Video Scale, `Check4` "Mass 1 ", `Check6`
// Step by; frame `Frame2` with `Check5` Mass 2, `Check3` Video Origin; `Command1`
// "OK", `Command2` "Cancel". OK moves it out of sight and walks through the checked
// items (FPS, scale, origin, mass 1, mass 2, step), letting events run, until no
// box is checked; then it closes. A box is cleared whenever its work ends for any
// reason: the scale or origin marking mode ending (finished, cancelled, replaced),
// "There is no video open.", or the `m_or_i` window closing by any means; so the
// walk always ends. Opening a video closes the window and ends the walk.
void show_exp_parameters();
void close_exp_parameters();
bool exp_parameters_loaded();
// Unchecks a box of the window ("Video Scale", "Video Origin", "Mass 1", "Mass 2")
// when it is checked and disabled (its step is running). Nothing when not loaded.
void clear_parameter_check(const QString& item);

// `m_or_i` ("Change Mass or Rotational Inertia") for object 1 or 2: `Label3` "Mass 1"
// or "Mass 2", `Label4`, link labels `Label1` "Enter a new mass." and `Label2` "Enter
// a new rotational inertia.", `Text1` (mass), `Text2` (inertia), `Command1` "OK",
// `Command2` "Cancel". OK takes each text's leading number when it is at least 0
// (a text without one counts as 0; a negative one keeps the old value).
void show_m_or_i(int object);
void close_m_or_i();

}  // namespace zvk
