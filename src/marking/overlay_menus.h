// The Lines and Circles menus of the video screen: each item changes the overlay
// settings of the state and redraws; the check marks follow from the state. Their
// local-help explanations are entries of the explanation table.
#pragma once

#include "core/experiment_state.h"

namespace zvk {

// Lines "None" (0), "Horizontal" (1), "Vertical" (2), "Both" (3): the grid goes off.
void set_line_mode(int mode);
// Lines - Grid "Black" / "White": grid on in that colour, lines through marks off.
void set_grid(bool white);
// Lines - Line Width "Thin" (1), "Medium" (2), "Thick" (4); other values are ignored.
void set_line_width(int width);
// Circles - Size "Small" (1), "Medium" (2), "Large" (3); other values are ignored.
void set_circle_size(int size);
// Circles - Color "Red/Green" (false) or "Blue/Yellow" (true).
void set_circle_colors(bool blue_yellow);
// Circles "Show All" (true) / "Show Current" (false).
void set_show_all_points(bool all);
// Circles - Vectors: the seven items.
void set_vector_mode(VectorMode mode);
// Circles - Vectors - Vector Length "Short" (1), "Long" (2); other values ignored.
void set_vector_length_factor(int factor);

// The overlay choices the program starts with: every point's circle shown, no
// vectors (short when chosen), red/green circles, thin lines, small circles, no
// lines through the marks and no grid. Nothing is redrawn.
void start_overlay_settings();

// Adds the explanations of the Lines and Circles items to the local-help table.
void add_overlay_menu_help();

// Which items carry a check mark, from the state.
struct OverlayMenuChecks {
  bool lines_none, lines_horizontal, lines_vertical, lines_both;
  bool grid, grid_black, grid_white;
  bool width_thin, width_medium, width_thick;
  bool size_small, size_medium, size_large;
  bool colors_red_green, colors_blue_yellow;
  bool show_all, show_current;
  VectorMode vectors;  // exactly that vector item is checked
  bool length_short, length_long;
};
OverlayMenuChecks overlay_menu_checks();

}  // namespace zvk
