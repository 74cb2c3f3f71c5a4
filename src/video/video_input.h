// What the video window hands on: its mouse and key events go to the marking code,
// and its overlay layer is painted by the overlay code. The marking subsystem fills
// this table at start; an empty entry does nothing.
#pragma once

#include <QImage>
#include <functional>

class QMouseEvent;
class QKeyEvent;

namespace zvk {

struct VideoInput {
  std::function<void(QMouseEvent*)> mouse_press;
  std::function<void(QMouseEvent*)> mouse_move;
  std::function<bool(QKeyEvent*)> key_press;    // true when the key was used
  std::function<bool(QKeyEvent*)> key_release;
  std::function<void(QImage&)> draw_overlay;     // paints the overlay layer
};

VideoInput& video_input();

// Sets the video window's pointer shape from state.settings.video_cursor (10 up arrow,
// 2 cross, 5 size).
void apply_video_cursor();

}  // namespace zvk
