/*
 * Each menu setter checks its value against the allowed choices, writes it into the shared state
 * and then emits redraw signals through one of two helpers, so the video and its overlay show the
 * change. Values outside the allowed choices return before anything changes. Lines through marks
 * and the grid exclude each other: choosing a line mode turns the grid off, and choosing a grid
 * resets line_mode to 0. overlay_menu_checks reads the same state fields back to decide the check
 * marks, and add_overlay_menu_help fills the local-help table with texts keyed by item name.
 */
#include "marking/overlay_menus.h"

#include "core/app_signals.h"
#include "core/local_help.h"
#include "marking/overlay.h"
#include "platform/prompt.h"

namespace zvk {

namespace {


// After a Lines, width, size or colour choice.
void redraw_with_geometry() {
  // Geometry is applied and the video refreshed only while a video is open, geometry first; the
  // overlay redraw is emitted either way.
  if (state.video_open) {
    emit app_signals().apply_video_geometry();
    emit app_signals().refresh_video();
  }
  emit app_signals().redraw_overlay();
}

// After a Show All/Current, vector or vector length choice.
void refresh_and_redraw() {
  // No video test and no geometry step: these choices change only what is drawn over the picture.
  emit app_signals().refresh_video();
  emit app_signals().redraw_overlay();
}

// Builds each text from shared pieces: the single-quantity modes use `one`, the paired modes use
// `two` with plural wording, and the momentum and force modes add the point-mass note. For
// example, VectorMode::P gives one("momentum"), a blank line, the clutter note, another blank
// line, then the point-mass note.
QString vector_help(VectorMode mode) {
  const QString clutter = QStringLiteral(
      "If the video becomes cluttered with vectors, you can use the Circles - Show Current menu "
      "option to show only the current frame's vector.  The Lines - Line Width option controls "
      "the vector line width.");
  const QString point_mass =
      QStringLiteral("Note:  Momentum and net force vectors are calculated assuming a point mass.");
  auto one = [](const char* what) {
    return QStringLiteral("This menu option draws a line from the data point in the direction of "
                          "the %1.  You must have marked at least three sequential data points for "
                          "the directional vector line to start appearing.  The vector directional "
                          "line will not appear on the first or last data points.")
        .arg(QLatin1String(what));
  };
  auto two = [](const char* what) {
    return QStringLiteral("This menu option draws lines from the data point in the directions of "
                          "the %1.  You must have marked at least three sequential data points for "
                          "the directional vector lines to start appearing.  The vector "
                          "directional lines will not appear on the first or last data points.")
        .arg(QLatin1String(what));
  };
  switch (mode) {
    case VectorMode::None: return QStringLiteral("This menu option turns off all vector directional lines.");
    case VectorMode::V: return message_lines({one("velocity"), QString(), clutter});
    case VectorMode::A: return message_lines({one("acceleration"), QString(), clutter});
    case VectorMode::VAndA: return message_lines({two("velocity and the acceleration"), QString(), clutter});
    case VectorMode::P: return message_lines({one("momentum"), QString(), clutter, QString(), point_mass});
    case VectorMode::Fnet:
      return message_lines({one("net force"), QString(), clutter, QString(), point_mass});
    case VectorMode::PAndFnet:
      return message_lines(
          {two("momentum and the net force"), QString(), clutter, QString(), point_mass});
  }
  // Reached only for a value outside the listed enumerators, which gives an empty help text.
  return QString();
}

}  // namespace

void set_line_mode(int mode) {
  // A mode outside 0..3 leaves the state as it was, and nothing is redrawn.
  if (mode < 0 || mode > 3) return;
  state.grid_on = false;
  state.line_mode = mode;
  redraw_with_geometry();
}

void set_grid(bool white) {
  // Resetting line_mode keeps the two exclusive: while grid_on is set, overlay_menu_checks reports
  // every line item as unchecked.
  state.line_mode = 0;
  state.grid_on = true;
  // Only these two exact colours are recognised by overlay_menu_checks as the black and white grid
  // items.
  state.grid_color = white ? QColor(255, 255, 255) : QColor(0, 0, 0);
  redraw_with_geometry();
}

void set_line_width(int width) {
  if (width != 1 && width != 2 && width != 4) return;
  state.line_width = width;
  redraw_with_geometry();
}

void set_circle_size(int size) {
  if (size < 1 || size > 3) return;
  state.circle_size = size;
  redraw_with_geometry();
}

void set_circle_colors(bool blue_yellow) {
  // Both sets change together, because only set1_color decides which colour item is checked.
  state.set1_color = blue_yellow ? LIGHT_BLUE : LIGHT_RED;
  state.set2_color = blue_yellow ? LIGHT_YELLOW : LIGHT_GREEN;
  redraw_with_geometry();
}

void set_show_all_points(bool all) {
  state.show_all_points = all;
  refresh_and_redraw();
}

void set_vector_mode(VectorMode mode) {
  state.vector_mode = mode;
  refresh_and_redraw();
}

void set_vector_length_factor(int factor) {
  if (factor != 1 && factor != 2) return;
  state.vector_length_factor = factor;
  refresh_and_redraw();
}

// Sets the defaults without emitting signals. The colours equal LIGHT_RED and LIGHT_GREEN, so the
// Red/Green item reads as checked.
void start_overlay_settings() {
  state.show_all_points = true;
  state.vector_mode = VectorMode::None;
  state.vector_length_factor = 1;
  state.set1_color = QColor(255, 0, 0);
  state.set2_color = QColor(0, 255, 0);
  state.line_width = 1;
  state.circle_size = 1;
  state.line_mode = 0;
  state.grid_on = false;
}

void add_overlay_menu_help() {
  // Every entry goes under MAIN_MENU_WINDOW, with the menu item's name as its key.
  auto add = [](const char* item, const QString& text) { add_local_help(MAIN_MENU_WINDOW, QLatin1String(item), text); };
  add("lines_none", QStringLiteral("This menu option turns off all lines drawn through marked positions on the video screen."));
  add("lines_horizontal", QStringLiteral("This menu option draws horizontal lines through positions marked on the video screen."));
  add("lines_vertical", QStringLiteral("This menu option draws vertical lines through positions marked on the video screen."));
  add("lines_both", QStringLiteral("This menu option draws both horizontal and vertical lines through positions marked "
                                   "on the video screen."));
  add("grid_black", QStringLiteral("This menu option draws a black grid on the video screen."));
  add("grid_white", QStringLiteral("This menu option draws a white grid on the video screen."));
  // One template with a %1 filled per item, so the three width entries differ only in their final
  // phrase.
  const QString width = QStringLiteral("This menu option controls the line width on the video screen.  This setting will produce %1.");
  add("width_thin", width.arg(QLatin1String("thin lines")));
  add("width_medium", width.arg(QLatin1String("medium width lines")));
  add("width_thick", width.arg(QLatin1String("thick lines")));
  const QString size = QStringLiteral("This menu option controls the circle size on the video screen.  This setting will produce %1.");
  add("size_small", size.arg(QLatin1String("small circles")));
  add("size_medium", size.arg(QLatin1String("medium size circles")));
  add("size_large", size.arg(QLatin1String("large circles")));
  // %1 takes the set 1 colour and %2 the set 2 colour, in the order the arg call passes them.
  const QString colors = QStringLiteral("This menu option controls the circle color on the video screen.  This setting will "
                                        "produce %1 circles for Data Set 1 and %2 circles for Data Set 2.");
  add("color_red_green", colors.arg(QLatin1String("red"), QLatin1String("green")));
  add("color_blue_yellow", colors.arg(QLatin1String("blue"), QLatin1String("yellow")));
  add("circles_show_all", QStringLiteral("Use this option to show all data points marked with circles on the video screen."));
  add("circles_show_current", QStringLiteral("Use this option to show only the current frame's data points marked with "
                                             "circles on the video screen."));
  add("vectors_none", vector_help(VectorMode::None));
  add("vectors_direction_of_v", vector_help(VectorMode::V));
  add("vectors_direction_of_a", vector_help(VectorMode::A));
  add("vectors_direction_of_v_and_a", vector_help(VectorMode::VAndA));
  add("vectors_direction_of_p", vector_help(VectorMode::P));
  add("vectors_direction_of_fnet", vector_help(VectorMode::Fnet));
  add("vectors_direction_of_p_and_fnet", vector_help(VectorMode::PAndFnet));
  add("vector_length_short", QStringLiteral("This menu option shortens the vector lengths."));
  add("vector_length_long", QStringLiteral("This menu option lengthens the vector lengths."));
}

OverlayMenuChecks overlay_menu_checks() {
  OverlayMenuChecks c{};
  // With the grid on, all four line items are unchecked, whatever line_mode still holds.
  const bool lines = !state.grid_on;
  c.lines_none = lines && state.line_mode == 0;
  c.lines_horizontal = lines && state.line_mode == 1;
  c.lines_vertical = lines && state.line_mode == 2;
  c.lines_both = lines && state.line_mode == 3;
  c.grid = state.grid_on;
  // A grid colour other than exact black or white leaves both grid colour items unchecked while
  // the grid item stays checked.
  c.grid_black = state.grid_on && state.grid_color == QColor(0, 0, 0);
  c.grid_white = state.grid_on && state.grid_color == QColor(255, 255, 255);
  c.width_thin = state.line_width == 1;
  c.width_medium = state.line_width == 2;
  c.width_thick = state.line_width == 4;
  c.size_small = state.circle_size == 1;
  c.size_medium = state.circle_size == 2;
  c.size_large = state.circle_size == 3;
  // Only set1_color is compared, so a set 1 colour that is neither LIGHT_RED nor LIGHT_BLUE leaves
  // both colour items unchecked.
  c.colors_red_green = state.set1_color == LIGHT_RED;
  c.colors_blue_yellow = state.set1_color == LIGHT_BLUE;
  c.show_all = state.show_all_points;
  c.show_current = !state.show_all_points;
  c.vectors = state.vector_mode;
  // The setters above accept only the values tested in these groups, so as long as they are used,
  // each group has exactly one checked item.
  c.length_short = state.vector_length_factor == 1;
  c.length_long = state.vector_length_factor == 2;
  return c;
}

}  // namespace zvk
