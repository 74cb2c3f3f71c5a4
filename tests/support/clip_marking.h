// Marking a generated clip as a careful student would: the scale set on the ruler
// drawn in the scene, the origin at its left end, and a click on an object's true
// centre in every analysed frame. For programs that link zvk_testgen.
#pragma once

#include "core/experiment_state.h"
#include "platform/prompt.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/ground_truth.h"
#include "video/video_window.h"

#include <QAction>
#include <QPointF>

namespace zvk::test {

// Where a point of the stored frame shows in the video window (the whole frame is
// stretched over it).
inline QPointF on_screen(const testgen::GroundTruth& truth, testgen::PointPx p) {
  const VideoWindow* w = video_window();
  return {p.x * w->width() / double(truth.width), p.y * w->height() / double(truth.height)};
}

// "New Scale" on the ruler's two end ticks, then "New Origin" at its left end.
inline void calibrate_on_ruler(const testgen::GroundTruth& truth, ScriptedPrompts& script) {
  VideoWindow* w = video_window();
  script.answers.push_back(Answer::Ok);
  menu_item(QStringLiteral("video_new_scale"))->trigger();
  script.inputs.push_back(QString::number(truth.ruler_m));
  click(w, on_screen(truth, truth.ruler_ends[0]), Qt::LeftButton);
  click(w, on_screen(truth, truth.ruler_ends[1]), Qt::RightButton);
  script.answers.push_back(Answer::Ok);
  menu_item(QStringLiteral("video_new_origin"))->trigger();
  click(w, on_screen(truth, truth.ruler_ends[0]), Qt::LeftButton);
}

// From the current frame on, clicks `object`'s (0 or 1) true centre and steps with
// the right button, through the last point of the analysed range.
inline void mark_true_centres(const testgen::GroundTruth& truth, int object) {
  VideoWindow* w = video_window();
  for (;;) {
    click(w, on_screen(truth, truth.frames[std::size_t(state.current_frame)].object[object]), Qt::LeftButton);
    if (state.current_frame + state.params.frame_step > state.params.max_frame) break;
    click(w, QPointF(5, 5), Qt::RightButton);
  }
}

}  // namespace zvk::test
