// Marking positions in the video window: pointer pixels to logical units and metres,
// the click and key rules that store marks of Data Set 1 and 2 and step the video,
// the Data Set button and the Cursor menu.
#pragma once

#include <QPointF>
#include <QString>
#include <cstddef>
#include <optional>

namespace zvk {

// The video window spans 400 x 300 logical units, y upwards from the bottom edge.
inline constexpr double VIDEO_UNITS_WIDE = 400;
inline constexpr double VIDEO_UNITS_HIGH = 300;

// Logical units of a pointer at (x_px, y_px) in a window of w_px x h_px pixels:
// (0, 0) pixel -> (0, 300), (w, h) -> (400, 0). A window without area gives (0, 0).
QPointF pointer_to_logical(double x_px, double y_px, double w_px, double h_px);
// Window metres (logical / video_scale_x, video_scale_y) of a pointer position.
QPointF pointer_to_window_metres(double x_px, double y_px, double w_px, double h_px);
// Data metres: window metres minus (x_origin, y_origin), along the axes turned by
// axes_angle (degrees; 0 leaves them as they are).
QPointF pointer_to_data_metres(double x_px, double y_px, double w_px, double h_px);

// Pointer move over the video window: cursor_x/cursor_y (logical units while a new
// scale is being marked, data metres otherwise) and the X and Y readouts (data metres;
// while a scale is being marked the pixel of the video's frame, from its top-left
// corner, y down).
void track_pointer(double x_px, double y_px, double w_px, double h_px);

// Stores (cursor_x, cursor_y) into the active data set at data_index. Returns false
// and stores nothing when data_index lies outside the per-point arrays.
bool store_mark();
// Point i's marks of both data sets as a data file or a project gives them (i lies
// inside the arrays).
void load_point_marks(std::size_t i, float x1, float y1, float x2, float y2);

// A button press in the video window (button 1 left, 2 right) at (x_px, y_px) of a
// window w_px x h_px pixels. In order: local help shows the window's help; the
// persistent image is cleared; the press position becomes the pointer position;
// a pending new origin is set; a running or paused advanced play refuses with a
// message; on the video screen the left button marks (or takes the first scale
// point), the right button steps (or takes the second scale point) and disables
// "Step>>" at the end of the range; on the graph screens the right button steps
// and redraws the graph overlay, the left button does nothing. A mark outside the
// arrays shows "Subscript out of range" with the reset advice, then seeks to the
// minimum frame and redraws.
void handle_video_click(int button, double x_px, double y_px, double w_px, double h_px);

// Keys of the video window (Qt::Key values; `pressed` false for a release):
// arrows move the pointer one pixel (or the key marker, where the pointer cannot be
// moved), Enter clicks the left button there, Page Up steps forward, Page Down steps
// back, Ctrl held marks Data Set 2 while a video is open. Returns true when the
// key was one of these.
bool handle_video_key(int key, bool pressed);

// The marker that the arrow keys move where the platform refuses to move the
// pointer, in window pixels; empty until an arrow key needed it. The video window
// draws it; a real pointer move hides it again (forget_key_marker).
std::optional<QPointF> key_marker();
void forget_key_marker();

// The Data Set button: switches Data Set 1 and 2 (caption "Data Set n") and returns
// the video to the minimum frame. Nothing but clearing the persistent image when no
// video is open.
void toggle_data_set();

// Cursor menu: "Cross" (2), "Up Arrow" (10), "Size" (5) set the video window's
// pointer shape; cursor_menu_choice() is the checked one. Not saved.
void choose_video_cursor(int shape);
int cursor_menu_choice();

// Adds the local-help explanations of the Cursor, Lines and Circles items and of
// Video - New Scale / New Origin to the explanation table.
void add_marking_menu_help();

// "Subscript out of range": the description of an index outside the per-point arrays.
QString subscript_out_of_range_text();

}  // namespace zvk
