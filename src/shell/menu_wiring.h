// Connects the items of the main window's menus to their operations: Cursor, Lines,
// Circles, Video, FPS, Gravity and the Options items of the graph screens.
#pragma once

namespace zvk {

// Run once after the menus are built; safe to run again.
void wire_main_menus();
// The local-help explanations of the video screen's menu items, in the explanation table.
void add_video_menu_help();

// The parameter dialogs of the Gravity item and of Options - Gravity, Mass 1,
// Mass 2, Inertia 1 and Inertia 2. An answer that is not above 0 changes nothing.
void gravity_video_screen();
void gravity_graph_screens();
void mass_dialog(int object);
void inertia_dialog(int object);

}  // namespace zvk
