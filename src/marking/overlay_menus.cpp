#include "marking/overlay_menus.h"

#include "marking/marking_hooks.h"
#include "marking/overlay.h"
#include "platform/prompt.h"

namespace zvk {

namespace {


bool explained(const QString& text) {
  if (!state.local_help_on) return false;
  message_box(text);
  return true;
}

// After a Lines, width, size or colour choice.
void redraw_with_geometry() {
  auto& h = marking_hooks();
  if (state.video_open) {
    call_hook(h.apply_video_geometry);
    call_hook(h.refresh_video);
  }
  call_hook(h.redraw_overlay);
}

// After a Show All/Current, vector or vector length choice.
void refresh_and_redraw() {
  call_hook(marking_hooks().refresh_video);
  call_hook(marking_hooks().redraw_overlay);
}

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
  return QString();
}

}  // namespace

void set_line_mode(int mode) {
  static const char* const help[] = {
      "This menu option turns off all lines drawn through marked positions on the video screen.",
      "This menu option draws horizontal lines through positions marked on the video screen.",
      "This menu option draws vertical lines through positions marked on the video screen.",
      "This menu option draws both horizontal and vertical lines through positions marked on the "
      "video screen."};
  if (mode < 0 || mode > 3) return;
  if (explained(QLatin1String(help[mode]))) return;
  state.grid_on = false;
  state.line_mode = mode;
  redraw_with_geometry();
}

void set_grid(bool white) {
  if (explained(white ? QStringLiteral("This menu option draws a white grid on the video screen.")
                      : QStringLiteral("This menu option draws a black grid on the video screen.")))
    return;
  state.line_mode = 0;
  state.grid_on = true;
  state.grid_color = white ? QColor(255, 255, 255) : QColor(0, 0, 0);
  redraw_with_geometry();
}

void set_line_width(int width) {
  const char* kind = width == 1 ? "thin lines" : width == 2 ? "medium width lines" : width == 4 ? "thick lines" : nullptr;
  if (!kind) return;
  if (explained(QStringLiteral("This menu option controls the line width on the video screen.  This "
                               "setting will produce %1.")
                    .arg(QLatin1String(kind))))
    return;
  state.line_width = width;
  redraw_with_geometry();
}

void set_circle_size(int size) {
  const char* kind = size == 1 ? "small circles" : size == 2 ? "medium size circles" : size == 3 ? "large circles" : nullptr;
  if (!kind) return;
  if (explained(QStringLiteral("This menu option controls the circle size on the video screen.  This "
                               "setting will produce %1.")
                    .arg(QLatin1String(kind))))
    return;
  state.circle_size = size;
  redraw_with_geometry();
}

void set_circle_colors(bool blue_yellow) {
  if (explained(QStringLiteral("This menu option controls the circle color on the video screen.  "
                               "This setting will produce %1 circles for Data Set 1 and %2 circles "
                               "for Data Set 2.")
                    .arg(blue_yellow ? QLatin1String("blue") : QLatin1String("red"),
                         blue_yellow ? QLatin1String("yellow") : QLatin1String("green"))))
    return;
  state.set1_color = blue_yellow ? LIGHT_BLUE : LIGHT_RED;
  state.set2_color = blue_yellow ? LIGHT_YELLOW : LIGHT_GREEN;
  redraw_with_geometry();
}

void set_show_all_points(bool all) {
  if (explained(all ? QStringLiteral("Use this option to show all data points marked with circles "
                                     "on the video screen.")
                    : QStringLiteral("Use this option to show only the current frame's data points "
                                     "marked with circles on the video screen.")))
    return;
  state.show_all_points = all;
  refresh_and_redraw();
}

void set_vector_mode(VectorMode mode) {
  if (explained(vector_help(mode))) return;
  state.vector_mode = mode;
  refresh_and_redraw();
}

void set_vector_length_factor(int factor) {
  if (factor != 1 && factor != 2) return;
  if (explained(factor == 1 ? QStringLiteral("This menu option shortens the vector lengths.")
                            : QStringLiteral("This menu option lengthens the vector lengths.")))
    return;
  state.vector_length_factor = factor;
  refresh_and_redraw();
}

OverlayMenuChecks overlay_menu_checks() {
  OverlayMenuChecks c{};
  const bool lines = !state.grid_on;
  c.lines_none = lines && state.line_mode == 0;
  c.lines_horizontal = lines && state.line_mode == 1;
  c.lines_vertical = lines && state.line_mode == 2;
  c.lines_both = lines && state.line_mode == 3;
  c.grid = state.grid_on;
  c.grid_black = state.grid_on && state.grid_color == QColor(0, 0, 0);
  c.grid_white = state.grid_on && state.grid_color == QColor(255, 255, 255);
  c.width_thin = state.line_width == 1;
  c.width_medium = state.line_width == 2;
  c.width_thick = state.line_width == 4;
  c.size_small = state.circle_size == 1;
  c.size_medium = state.circle_size == 2;
  c.size_large = state.circle_size == 3;
  c.colors_red_green = state.set1_color == LIGHT_RED;
  c.colors_blue_yellow = state.set1_color == LIGHT_BLUE;
  c.show_all = state.show_all_points;
  c.show_current = !state.show_all_points;
  c.vectors = state.vector_mode;
  c.length_short = state.vector_length_factor == 1;
  c.length_long = state.vector_length_factor == 2;
  return c;
}

}  // namespace zvk
