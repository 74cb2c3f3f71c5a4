// Tracking on the video screen: Video - "Track" and the key T over the video follow
// the object marked on the current frame through the rest of the analysed range,
// marking every data point as a click there would, as one undo step.
#pragma once

namespace zvk {

// Wires the menu item, the key and the local help; run after the marking and the
// menus are installed.
void install_tracking();

// Tracks from the current frame's mark of the active data set to the end of the
// range, the video stepping along with the readouts and the overlay, a progress box
// ("track_progress") offering Cancel. Stops with a message naming the frame where
// the object is lost or leaves the picture; the marks made until then stay, and
// Cancel keeps them too. Refuses with a message without an open video on the video
// screen, while a scale or origin is being set, during a play, or without a mark on
// the current frame. Returns the number of points marked.
int track_marked_object();

}  // namespace zvk
