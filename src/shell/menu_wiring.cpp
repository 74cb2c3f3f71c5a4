/*
 * Gives each main-menu item name its handler, adds the local help of the video screen's items, and
 * holds the parameter dialogs that the Gravity, Mass and Inertia items open. Every handler is
 * registered through the local menu helper, so sync_menu_checks runs after each one. The dialogs
 * share range_answer: a prompt filled in with the current value, whose answer is kept only inside
 * a ValueRange. Except for the video screen's Gravity item, the dialogs then emit
 * recompute_analysis through app_signals.
 */
#include "shell/menu_wiring.h"

#include "core/control_panels.h"
#include "core/app_signals.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/readouts.h"
#include "core/settings.h"
#include "core/value_ranges.h"
#include "marking/marking.h"
#include "marking/overlay_menus.h"
#include "marking/scale_origin.h"
#include "platform/prompt.h"
#include "shell/defaults_dialog.h"
#include "shell/menus.h"
#include "video/navigation.h"
#include "video/video_window.h"

#include <limits>

namespace zvk {

namespace {

// Every menu change ends with the check marks following the state.
void menu(const char* name, std::function<void()> action) {
  // on_menu_item stores handlers by name, so registering the same name again replaces the handler
  // and never adds a second one.
  on_menu_item(QString::fromLatin1(name), [action = std::move(action)] {
    action();
    sync_menu_checks();
  });
}

// An answer inside `range`; anything else leaves the value as it was.
std::optional<float> range_answer(const QString& prompt, const QString& title, float current, const ValueRange& range) {
  // The box opens with the current value formatted; an answer that is not a number, or that lies
  // outside the range, gives nothing.
  const auto v = answer_number(input_box(prompt, title, format_number(current)));
  if (!v || !range.contains(*v)) return std::nullopt;
  return static_cast<float>(*v);
}

// Any number a float holds above 0 (the local g).
constexpr ValueRange positive_float{"value", "", std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(), false};

// The lower bound is the smallest positive float, so 0 and negative answers are refused while any
// tiny positive one is kept.
std::optional<float> positive_answer(const QString& prompt, const QString& title, float current) {
  return range_answer(prompt, title, current, positive_float);
}

void recompute_graphs() {
  // The dialogs only emit the signal; recomputing the analysis is left to its listeners.
  emit app_signals().recompute_analysis();
}

}  // namespace

// Only the stored value changes; unlike gravity_graph_screens, no recompute is asked for.
void gravity_video_screen() {
  if (auto g = positive_answer(QStringLiteral("This is the local gravitational field strength.  This value is used in "
                                              "gravitational potential energy calculations.  For analysis purposes, you "
                                              "may change this value by entering a new value below."),
                               QStringLiteral("Gravity"), state.gravity))
    state.gravity = *g;
}

void gravity_graph_screens() {
  if (auto g = positive_answer(QStringLiteral("This is the local gravitational constant.  This value is used in "
                                              "gravitational potential energy calculations.  For analysis purposes, you "
                                              "may change this value by entering a new value below."),
                               QStringLiteral("Gravity"), state.gravity)) {
    state.gravity = *g;
    // The analysis is recomputed with the new g.
    recompute_graphs();
  }
}

void mass_dialog(int object) {
  // Object 1 picks the first object's fields; any other value, not only 2, picks the second's.
  float& mass = object == 1 ? state.params.mass1 : state.params.mass2;
  const QString prompt = object == 1 ? QStringLiteral("This is object one's mass. ") : QStringLiteral("This is object two's mass. ");
  const QString title = object == 1 ? QStringLiteral("Mass 1 (kg)") : QStringLiteral("Mass 2 (kg)");
  // Each mass has its own range, so the two can accept different values.
  if (auto m = range_answer(prompt, title, mass, object == 1 ? mass1_range : mass2_range)) {
    mass = *m;
    // The mass readout is updated here, as well as the stored value.
    set_readout(object == 1 ? readout_panel().mass1 : readout_panel().mass2, format_number(mass));
    recompute_graphs();
  }
}

void inertia_dialog(int object) {
  float& inertia = object == 1 ? state.params.inertia1 : state.params.inertia2;
  const QString prompt = object == 1 ? QStringLiteral("This is mass one's inertia. ") : QStringLiteral("This is mass two's inertia. ");
  const QString title = object == 1 ? QStringLiteral("Inertia 1 (kg m^2)") : QStringLiteral("Inertia 2 (kg m^2)");
  // Both inertias share one range.
  if (auto i = range_answer(prompt, title, inertia, inertia_range)) {
    inertia = *i;
    recompute_graphs();
  }
}

void add_video_menu_help() {
  // The marking items' help is added first; the entries below follow it in the table.
  add_marking_menu_help();
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("fps"),
                 QStringLiteral("This menu option sets the Frames Per Second and affects the time interval for "
                                "analysis.  Use this menu item to set the FPS capture rate when capturing video from "
                                "within Zelvan-Kinetics."));
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_stretch"),
                 message_lines({QStringLiteral("Use this menu item to toggle the zoom through"),
                                QStringLiteral("Stretch to Window, Zoom by 1x,"),
                                QStringLiteral("Zoom by 0.5x and Zoom by 2x.")}));
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_copy"),
                 QStringLiteral("Use this menu item to copy the video image onto the clipboard.  You can then paste "
                                "this image into another application.  This option may not work correctly if the "
                                "Video-Stretch menu option is not checked."));
  // The settings folder is known only once the settings are read: built when shown.
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("defaults"), [] {
    return QStringLiteral("Use this menu item to change Zelvan-Kinetics Defaults.  These default settings are user "
                          "preferences and will remain when you run Zelvan-Kinetics again.  The defaults are saved in "
                          "the zvk.txt file in the folder ") +
           settings_folder() + QLatin1Char('.');
  });
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("gravity_local"),
                 message_lines({QStringLiteral("Gravity"), QString(),
                                QStringLiteral("This is the local gravitational field strength.  This value is used in "
                                               "gravitational potential energy calculations.  For analysis purposes, "
                                               "you may change this value.")}));

}

void wire_main_menus() {
  // Each name must equal the one menus.cpp builds: the menu prefix, an underscore and the caption
  // slug; for example "Direction of v and a" under vectors gives vectors_direction_of_v_and_a. An
  // item whose name differs has no handler. The cursor codes 2, 10 and 5 are the cross, up-arrow
  // and size shapes.
  menu("cursor_cross", [] { choose_video_cursor(2); });
  menu("cursor_up_arrow", [] { choose_video_cursor(10); });
  menu("cursor_size", [] { choose_video_cursor(5); });

  menu("lines_none", [] { set_line_mode(0); });
  menu("lines_horizontal", [] { set_line_mode(1); });
  menu("lines_vertical", [] { set_line_mode(2); });
  menu("lines_both", [] { set_line_mode(3); });
  menu("grid_black", [] { set_grid(false); });
  menu("grid_white", [] { set_grid(true); });
  // Thin, Medium and Thick give widths 1, 2 and 4.
  menu("width_thin", [] { set_line_width(1); });
  menu("width_medium", [] { set_line_width(2); });
  menu("width_thick", [] { set_line_width(4); });

  menu("size_small", [] { set_circle_size(1); });
  menu("size_medium", [] { set_circle_size(2); });
  menu("size_large", [] { set_circle_size(3); });
  menu("color_red_green", [] { set_circle_colors(false); });
  menu("color_blue_yellow", [] { set_circle_colors(true); });
  menu("circles_show_all", [] { set_show_all_points(true); });
  menu("circles_show_current", [] { set_show_all_points(false); });
  menu("vectors_none", [] { set_vector_mode(VectorMode::None); });
  menu("vectors_direction_of_v", [] { set_vector_mode(VectorMode::V); });
  menu("vectors_direction_of_a", [] { set_vector_mode(VectorMode::A); });
  menu("vectors_direction_of_v_and_a", [] { set_vector_mode(VectorMode::VAndA); });
  menu("vectors_direction_of_p", [] { set_vector_mode(VectorMode::P); });
  menu("vectors_direction_of_fnet", [] { set_vector_mode(VectorMode::Fnet); });
  menu("vectors_direction_of_p_and_fnet", [] { set_vector_mode(VectorMode::PAndFnet); });
  // Short and Long give factors 1 and 2.
  menu("vector_length_short", [] { set_vector_length_factor(1); });
  menu("vector_length_long", [] { set_vector_length_factor(2); });

  menu("video_new_scale", [] { start_new_scale(); });
  menu("video_new_origin", [] { start_new_origin(); });
  menu("video_axes_angle", [] { start_new_axes_angle(); });
  menu("video_copy", [] { copy_video_picture(); });
  // video_stretch is named by hand in menus.cpp rather than by slug.
  menu("video_stretch", [] { cycle_zoom(); });
  menu("fps", [] { set_fps_video(); });
  // The video screen and the graph screens both change the same state.gravity.
  menu("gravity_local", [] { gravity_video_screen(); });
  menu("defaults", [] { open_defaults(); });

  // The Options items of the graph screens follow; their names take the prefix options.
  menu("options_video_scale", [] { multiply_scale(); });
  menu("options_new_origin", [] { start_new_origin_graphs(); });
  menu("options_gravity", [] { gravity_graph_screens(); });
  menu("options_mass_1", [] { mass_dialog(1); });
  menu("options_mass_2", [] { mass_dialog(2); });
  menu("options_inertia_1", [] { inertia_dialog(1); });
  menu("options_inertia_2", [] { inertia_dialog(2); });
  menu("options_fps", [] { set_fps_graphs(); });
}

}  // namespace zvk
