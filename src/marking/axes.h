// Where the video picture lies in the 400 x 300 unit window, and the axes: stored
// positions are metres from the origin along the x and y axes, which may be turned by
// an angle. Pure arithmetic; the angle 0 gives exactly window metres - origin.
#pragma once

#include <QPointF>

namespace zvk {

// A frame of w x h pixels shown whole in the window with its shape kept and centred
// (black bars fill the rest): logical units per frame pixel, and the frame pixel
// position ((0, 0) the top-left corner, y down) of a point in logical units (y up)
// and back. w or h of 0 or less: units per pixel 0, and (0, 0) positions.
double logical_per_frame_pixel(double w, double h);
QPointF frame_to_logical(QPointF px, double w, double h);
QPointF logical_to_frame(QPointF logical, double w, double h);

// Stored coordinates of a point at window metres `window`: (window - origin) turned
// by -angle (degrees, counter-clockwise on the screen), so that the stored x runs
// along the turned x axis. Angle 0: window - origin, nothing else.
QPointF window_to_axes(QPointF window, double x_origin, double y_origin, double angle_deg);
// The inverse: window metres of stored coordinates.
QPointF axes_to_window(QPointF stored, double x_origin, double y_origin, double angle_deg);

// The angle in degrees (-180..180) of the line from a to b, counter-clockwise from the
// screen's x axis, both in window metres (y up); 0 when a equals b.
double line_angle_deg(QPointF a, QPointF b);

}  // namespace zvk
