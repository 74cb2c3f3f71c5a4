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
// ("track_progress") offering Cancel. The mark clicked moves to the centre of the
// object under it. Where no candidate is good enough (a poor or ambiguous match, or
// one off the object's path) it stops at that frame, shows it and says why; the marks
// made until then stay, and Cancel keeps them too. A click on the object there and
// another run go on from that frame, each run one undo step. Refuses with a message without an open video on the video
// screen, while a scale or origin is being set, during a play, or without a mark on
// the current frame. Returns the number of points marked.
int track_marked_object();

}  // namespace zvk
