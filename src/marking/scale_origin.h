// The scale (logical units per metre) and the origin of the video: marking two
// points a known distance apart, the multiplier of the graph screens, placing the
// origin, and converting every stored mark so it keeps its place on the screen.
#pragma once

namespace zvk {

// Video - "New Scale": after the OK of the instructions, the next left and right
// clicks mark the two scale points. "There is no video open." without a video;
// Cancel leaves marking as it was (both pending modes are ended either way).
void start_new_scale();

// The X and Y readout buttons name the unit their readouts show: "X (px)" and
// "Y (px)" while scale points are being marked and while their distance is asked
// (the readouts then give pixels of the video), "X (m)" and "Y (m)" otherwise.
void show_position_units();

// A click in scale-marking mode: point 1 (left button) or 2 (right button) takes
// (cursor_x, cursor_y), in logical units, then finish_new_scale runs.
void set_scale_point(int point);

// Waits while either point has a coordinate of 0 or less (so a point on the left or
// bottom edge never counts). Two equal points: "You must mark two different points
// in the video.  Try again." and both are marked again. Otherwise marking ends and
// the distance in metres is asked; an answer above 0 sets the scale to
// distance-in-units / answer and converts the marks; 0, a negative answer or Cancel
// keep the scale. Then the readouts give the pointer's place in metres again.
void finish_new_scale();

// After a scale change: every marked coordinate of points 0..point_count and the
// origin are multiplied by previous_scale / video_scale (UNMARKED stays), then the
// picture and the overlay are redrawn.
void rescale_positions();

// Video - "New Origin" (video screen): "There is no video open." without a video;
// otherwise the next click sets the origin unless the question is cancelled.
void start_new_origin();
// Options - "New Origin" (graph screens): the same without the video test.
void start_new_origin_graphs();

// The origin moves to (x, y) window metres: cursor and X/Y readouts become 0, every
// marked coordinate of points 0..point_count keeps its place on the screen (x + old
// origin - new origin); on the graph screens the analysis is recomputed.
void set_origin(double window_x, double window_y);
// The scale (logical units per metre, both axes) and the origin as they are read or
// put back; nothing else follows.
void set_video_scale(float units_per_metre);
void set_origin_values(float x, float y);

// Options - "Video Scale": a multiplier above 0 divides the scale (2 doubles every
// distance); 0, a negative or empty answer and Cancel change nothing.
void multiply_scale();

// The axes turned by `degrees` counter-clockwise on the screen (0: the window's own
// axes): every marked point keeps its place on the screen and its stored values
// follow the turned axes; on the graph screens the analysis is recomputed.
void set_axes_angle(double degrees);

// Video - "Axes Angle": after the OK of the instructions the next two clicks (window
// metres) mark a line that should be horizontal; the x axis then runs along it from
// the first point to the second. Two equal points: "You must mark two different
// points in the video.  Try again." and both are marked again. "There is no video
// open." without a video. New Scale and New Origin end it.
void start_new_axes_angle();
bool axes_angle_pending();
void axes_angle_click(double window_x, double window_y);
void cancel_axes_angle();

}  // namespace zvk
