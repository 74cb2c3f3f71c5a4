// What is drawn over the video: the grid, the origin mark, the circles of both data
// sets, lines through the marks and the direction vectors worked out from the marks
// (video screen), and the simpler graph-screen overlay with the current-point crosses.
#pragma once

#include "core/experiment_state.h"

#include <QColor>
#include <QPointF>
#include <vector>

namespace zvk {

class DrawingSurface;

// The colours of the circles' two menu choices and of the vectors.
inline const QColor LIGHT_RED{255, 0, 0}, LIGHT_GREEN{0, 255, 0}, LIGHT_BLUE{0, 0, 255},
    LIGHT_YELLOW{255, 255, 0};

// The run of one data set from point 0 and its differences.
struct VectorRun {
  // Index of the final point of the run of consecutive marked points starting at 0
  // (0 when point 0 is unmarked).
  int last = 0;
  // First differences D(0..last) and second differences A(0..last); empty when the
  // run has fewer than three points (last < 2).
  std::vector<QPointF> d, a;
};

// Differences of the positions (x[k], y[k]) over points 0..point_count (clipped to
// the arrays); a point counts as marked when x[k] + x_origin > 0. D(0) = -3P0 + 4P1 -
// P2, D(k) = P(k+1) - P(k-1), D(last) = 3P(last) - 4P(last-1) + P(last-2); A the
// same formulas over D.
VectorRun vector_run(const std::vector<float>& x, const std::vector<float>& y, int point_count,
                     double x_origin);

// One vector line of the overlay, in window metres.
struct OverlayVector {
  int data_set = 1;
  bool second_difference = false;  // a / Fnet (else v / p)
  int point = 0;
  QPointF from, to;
  QColor color;
  int width = 1;
};

// The vector lines that vector_mode asks for, in drawing order (set 1 first then
// second differences, then set 2), at points 0 < k < last (only data_index with
// Show Current). Lengths share one normalisation over both sets, weighted by mass1
// and mass2 in the p and Fnet modes: the largest difference anywhere in a run
// (end points included) is L x vector_length_factor long, L = 40 / video_scale_x.
// Zero-length (or zero-mass) vectors are left out.
std::vector<OverlayVector> overlay_vectors();

// circle_radius for circle_size: window width / 150, / 100 or / 50 (metres).
float circle_radius_for_size(int circle_size);

// The video-screen overlay on `surface` (coordinate system set to window metres,
// (0, H) top-left to (W, 0) bottom-right). Draws on the surface's current layer;
// circle outlines use its foreground colour. Sets circle_radius and recounts points;
// with Show Current runs update_data_index first. While scale points are being
// marked, each point marked so far is a cross in current_point_color (arms of 6
// logical units, 2 pixels wide).
void draw_overlay(DrawingSurface& surface);

// The graph-screen overlay: origin mark 2 pixels wide, every marked point of both
// sets as a filled circle (radius W / 100), crosses of half-length 4 x radius in
// current_point_color at each set's point data_index, the same cross at the origin
// when a fixed-axis rotation option is selected; then the graphs' time lines follow.
void draw_graph_overlay(DrawingSurface& surface);

}  // namespace zvk
