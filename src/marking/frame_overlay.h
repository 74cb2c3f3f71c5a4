// What an exported video and a stroboscopic picture draw over a frame of the video, in
// the frame's own pixels: the origin mark along the axes, the marks of both data sets
// up to the frame with the trail joining them, a scale bar and a time stamp. A plain
// input record in, drawing on any QPainter out; no state is read or written.
#pragma once

#include "core/experiment_state.h"

#include <QColor>
#include <QPointF>
#include <QSize>

#include <optional>
#include <vector>

class QPainter;

namespace zvk {

struct FrameOverlayInput {
  ExperimentParams params;          // scale, origin, axes angle, range and step
  std::vector<QPointF> set1, set2;  // data metres of points 0.., UNMARKED where not marked
  QSize frame;                      // the picture drawn on, display pixels
  int last_point = -1;              // marks 0..last_point are drawn (-1: none yet)
  std::optional<double> time_s;     // the time stamp, when one is shown
  QColor set1_color{255, 0, 0}, set2_color{0, 255, 0};
  bool origin = true, trail = true, scale_bar = true;
  double mark_radius = 0;  // pixels; 0 for the size that suits the picture
};

// The frame pixel ((0, 0) the top-left corner, y down) of a point in data metres, on a
// picture of `frame` display pixels showing the whole video.
QPointF data_to_frame_pixel(const ExperimentParams& params, const QSize& frame, QPointF data);

// Frame pixels per metre of the picture (the same across and up).
double frame_pixels_per_metre(const ExperimentParams& params, const QSize& frame);

// The last point whose frame (min_frame + k x frame_step, rounded to the nearest
// frame) is at or before `frame`; -1 before the first point.
int last_point_at(int frame, const ExperimentParams& params);

// A scale bar's length in metres: 1, 2 or 5 times a power of ten, the longest not
// above `most` metres (0 when `most` is not above 0).
double scale_bar_metres(double most);

// The scale bar's caption, in metres through the shared number format: "0.5 m", "2 m".
QString scale_bar_caption(double metres);

// The time stamp's caption: "t = 0.433 s" (three decimals).
QString time_stamp_caption(double seconds);

void draw_frame_overlay(QPainter& painter, const FrameOverlayInput& input);

}  // namespace zvk
