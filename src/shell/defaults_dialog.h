// The Defaults dialog `about_zvk` ("Zelvan-Kinetics Defaults"): the user's
// preferences on two pages, some applied at once and the rest staged until "Save
// Changes" writes them to zvk.txt; and the Defaults menu item that opens it.
//
// Controls (each option group is a frame `<group>_frame` holding an underlined caption
// label `<group>_label` and its option buttons):
//   page `page1`: retrieve_yes/no, any_name_yes/no, browser_yes/no, advanced_yes/no,
//     capture_board_yes/no, video_problems_yes/no, cursor_up_arrow/cursor_cross/cursor_size;
//   page `page2`: copy_temp_yes/no/automatic with `temp_file_text`, capture_save_yes/no
//     with `capture_file_text`, dimension_50/100/own with `dimension_text`,
//     fps_30/25/own with `fps_text`, speed_386/pentium/own with `speed_text`, lock_yes/no;
//   buttons `next_page` ("Next Page" / "Previous Page"), `save_changes`, `cancel`.
// A click on a caption label (or on a page-2 frame) shows the group's explanation.
#pragma once

#include <QString>

namespace zvk {

// Menu "Defaults": the local-help text, or "The Defaults have been locked." while
// defaults_locked, else the dialog (a loaded one is closed first and opened anew).
void open_defaults();

// Loads the dialog (what open_defaults does once it may).
void show_defaults_dialog();
// Cancel: restores the values the options change at once and closes. Closing the
// window through its frame does the same.
void cancel_defaults_dialog();
// Save Changes.
void save_defaults_dialog();
bool defaults_dialog_loaded();

// The explanation of a group, as its caption click shows it (caption, empty line,
// paragraphs); empty for an unknown caption.
QString defaults_explanation(const QString& caption);

}  // namespace zvk
