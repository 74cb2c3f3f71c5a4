// Joins the marking code to the video window: its mouse, key and overlay entries
// (video_input) and the marking hooks (steps, refresh, redraw, pointer) are filled
// with the video layer's functions.
#pragma once

namespace zvk {

// Fills video_input() and marking_hooks(); run once at start-up, before the video
// window takes events. Safe to run again.
void install_marking();

}  // namespace zvk
