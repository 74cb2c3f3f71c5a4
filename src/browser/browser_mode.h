// Browser mode: the lab-document browser as the start screen, and switching it off
// when its lab directory cannot be found.
#pragma once

namespace zvk {

// Loads the `Browser` window; sets state.browser_unavailable when the lab directory
// (state.settings.lab_directory with its zvkindex.htm) cannot be found.
void load_browser_window();

// Switches browser mode off until the program ends and tells the user why.
void disable_browser_mode();

// The "Lab Document" buttons: brings the browser back with the video's document.
void show_browser();

}  // namespace zvk
