// Browser mode: the lab-document browser as the start screen, and switching it off
// when its lab directory cannot be found.
#pragma once

namespace zvk {

// Loads the `Browser` window (in browser mode with the lab's index and cover page, else
// with the open video's document); sets state.browser_unavailable when no lab
// directory can be found. An open browser window is brought back instead.
void load_browser_window();

// Finds the lab directory: the configured one, the sample lab shipped with the
// program, "zvk" folders in the home directory and on mounted volumes, else asks.
// Writes the settings when the directory changed. False when the user gave up.
bool find_and_set_lab_directory();

// Switches browser mode off until the program ends and tells the user why.
void disable_browser_mode();

// The "Lab Document" buttons: brings the browser back with the video's document.
void show_browser();

}  // namespace zvk
