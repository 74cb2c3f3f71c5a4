// The link between the graphs and the small video of the graph screens: a graph
// point moves the video to its frame, and every frame change moves the time line on
// each graph (a circle on a custom plot).
#pragma once

#include "graphs/graph_set.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zvk {

// --- Pure ------------------------------------------------------------------------

// The frame of graph point `first_index` of a graph of `range`: its data point's time
// x fps + min_frame, halves to the even frame. Empty when the data point lies outside
// t_values or the time or rate is not finite.
std::optional<std::int32_t> frame_of_graph_point(PointRange range, int first_index, std::span<const float> t_values,
                                                 double fps, std::int32_t min_frame);

// The point of a custom plot with `n_points` points that shows data point
// `data_index`, or empty when its range does not hold that data point.
std::optional<int> custom_plot_point(int n_points, int point_count, int data_index);

// Where the time line of time `t` goes on a plot area whose horizontal scale starts at
// `left` and is `width` graph units wide, for a build whose automatic axis ended at
// `build_hmax`: t x (width - left) / build_hmax. A build_hmax of 0 (every time 0)
// gives t.
double time_line_x(double t, double left, double width, double build_hmax);

// --- Windows ---------------------------------------------------------------------

// Moves the video to the frame of graph point `first_index` of graph k (after a click
// on its plot area): seeks (when a video is open), sets data_index and the readouts,
// redraws the marks and time lines, and sets the panel's "Step>>" and "<<Step" by the
// new frame. Without a video only data_index, the readouts and the marks move.
void show_point_frame(int k, int first_index);

// "play physicsvideo wait from  F to  F" for current_frame, when a video is open.
void seek_current_frame();

// Clears the temporary drawing of every graph's plot area and draws the time line at
// t_values[data_index] (a custom plot: its circle at the current point) in
// current_point_color, three pixels wide.
void draw_time_lines();

// Gives the focus to the window of current_view (cover sheet, graph or data table).
void focus_current_view();

}  // namespace zvk
