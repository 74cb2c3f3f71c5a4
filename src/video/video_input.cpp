/*
 * Keeps the single VideoInput table, created on first use and shared by the video window, and sets
 * the video window's pointer from the cursor setting.
 */
#include "video/video_input.h"

#include "core/experiment_state.h"
#include "video/video_window.h"

namespace zvk {

VideoInput& video_input() {
  static VideoInput input;
  return input;
}

void apply_video_cursor() {
  VideoWindow* w = video_window();
  if (!w) return;
  // Any code other than 2 or 5 gives the up arrow.
  switch (state.settings.video_cursor) {
    case 2: w->setCursor(Qt::CrossCursor); break;
    case 5: w->setCursor(Qt::SizeAllCursor); break;
    default: w->setCursor(Qt::UpArrowCursor); break;
  }
}

}  // namespace zvk
