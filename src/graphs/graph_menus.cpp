/*
 * Handles the graph window's Tools, Options and Help items for graph window k. Most handlers first
 * call explain_in_local_help and stop when it takes the click. They then read the window's state
 * through graph_view or graph_tools. Changes go back through set_graph_view, which redraws, or
 * through the store_ functions, which keep values for the next redraw. The copy picture
 * temporarily shrinks and redraws the plot, restyles and moves its labels, grabs the window and
 * puts everything back. add_graph_window_menus and add_graph_tools_help build the items and their
 * help texts under matching names.
 */
#include "graphs/graph_menus.h"

#include "core/app_signals.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/number_format.h"
#include "graphs/enlarged_graph.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_views.h"
#include "graphs/slope_tool.h"
#include "platform/app_paths.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "platform/launcher.h"
#include "platform/painter_surface.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <cmath>

namespace zvk {

namespace {

const QString PLOTS_WINDOW = QStringLiteral("plots");

// An answer that can be used as a number: digits (with sign, point, exponent) and
// nothing else but blanks. Cancel, an empty box and text are not numbers.
std::optional<double> number_of(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  bool ok = false;
  const double v = answer->trimmed().toDouble(&ok);
  // A result that is infinite or NaN is refused as well, so every returned value can be used in
  // arithmetic.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Up to 7 significant digits, so 0.1234567891 is proposed as 0.1234568.
QString proposal(double v) { return QString::number(v, 'g', 7); }

struct ScaleTexts {
  const char* word;  // "vertical" / "horizontal"
  const char* title;  // "Vertical" / "Horizontal"
};

ScaleTexts texts_of(ScaleAxis which) {
  return which == ScaleAxis::Vertical ? ScaleTexts{"vertical", "Vertical"} : ScaleTexts{"horizontal", "Horizontal"};
}

}  // namespace

int next_jog(const std::array<QString, 5>& labels, int jog) {
  // Jog 0 shows all slots and 1..5 show one slot each. A step goes to the next slot that has a
  // series, and back to 0 after the last. Example: with only slot 2 absent, 1 steps to 3 and 5
  // steps to 0. Any value outside 0..4 also gives 0.
  if (jog >= 5 || jog < 0) return 0;
  for (int slot = jog + 1; slot <= 5; ++slot) {
    if (labels[slot - 1] != NO_SERIES) return slot;
  }
  return 0;
}

ScaleResult run_scale_dialog(ScaleAxis which, const AxisRange& current, const AxisRange& automatic) {
  const ScaleTexts t = texts_of(which);
  const QString word = QString::fromLatin1(t.word), title = QString::fromLatin1(t.title);
  // Cancel at the first box returns the axis unchanged.
  ScaleResult result{ScaleOutcome::Cancelled, current};
  const QString question = QStringLiteral("You may change the %1 scale.  You need to pick a %1 maximum, a %1 "
                                          "minimum, and an interval.")
                               .arg(word);
  if (message_box(question, Buttons::OkCancel, QStringLiteral("Change %1 Scale").arg(title)) == Answer::Cancel)
    return result;

  // Cancelling or entering a non-number in any of the three boxes returns the automatic axis
  // instead.
  const ScaleResult restored{ScaleOutcome::Restored, automatic};
  const auto max = number_of(input_box(QStringLiteral("Enter the %1 maximum.").arg(word),
                                       QStringLiteral("%1 Maximum").arg(title), proposal(current.max)));
  if (!max) return restored;
  result.axis.max = *max;
  const auto min = number_of(input_box(QStringLiteral("Enter the %1 minimum.").arg(word),
                                       QStringLiteral("%1 Minimum").arg(title), proposal(current.min)));
  if (!min) return restored;
  result.axis.min = *min;
  const auto interval = number_of(
      input_box(QStringLiteral("Enter the %1 interval.  The maximum number of grid lines is ten.").arg(word),
                QStringLiteral("%1 Interval").arg(title), proposal(current.interval)));
  // An interval that is not a number brings the automatic axis back even when the
  // ends are wrong too: a text interval is never kept.
  if (!interval) return restored;
  result.axis.interval = *interval;

  // Equal ends count as wrong too, and the entered values are still returned with this outcome.
  if (result.axis.min >= result.axis.max) {
    message_box(QStringLiteral("The %1 minimum must be less than the %1 maximum.").arg(word));
    result.outcome = ScaleOutcome::MinNotBelowMax;
    return result;
  }
  const double range = result.axis.max - result.axis.min;
  // More than ten intervals, or a non-positive interval, falls back to two intervals. Example: max
  // 10, min 0 and interval 0.5 give 20 intervals, so the interval becomes 5.
  if (result.axis.interval <= 0 || range / result.axis.interval > 10) result.axis.interval = range / 2;
  result.outcome = ScaleOutcome::Redraw;
  return result;
}

namespace {

void scale_dialog(int k, ScaleAxis which, const char* item) {
  if (explain_in_local_help(PLOTS_WINDOW, QString::fromLatin1(item))) return;
  // Without a view for window k nothing is asked.
  std::optional<GraphView> view = graph_view(k);
  if (!view) return;
  // These refer into the local copy, so the result written below lands in view->axes before it is
  // handed back.
  AxisRange& axis = which == ScaleAxis::Vertical ? view->axes.vertical : view->axes.horizontal;
  const AxisRange& automatic = which == ScaleAxis::Vertical ? view->automatic.vertical : view->automatic.horizontal;
  const ScaleResult r = run_scale_dialog(which, axis, automatic);
  if (r.outcome == ScaleOutcome::Cancelled) return;
  axis = r.axis;
  // Restored and MinNotBelowMax both store the axis without a redraw; only Redraw redraws now.
  if (r.outcome == ScaleOutcome::Redraw) {
    set_graph_view(k, view->axes, view->jog_selection, view->marker_mode);
  } else {
    store_graph_axes(k, view->axes);  // takes effect at the next redraw
  }
}

}  // namespace

void vertical_scale(int k) { scale_dialog(k, ScaleAxis::Vertical, "plots_tools_vertical_scale"); }
void horizontal_scale(int k) { scale_dialog(k, ScaleAxis::Horizontal, "plots_tools_horizontal_scale"); }

void jog_graph(int k) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_jog"))) return;
  const std::optional<GraphView> view = graph_view(k);
  GraphTools* tools = graph_tools(k);
  if (!view || !tools) return;
  // Slots whose label is NO_SERIES are skipped by the step.
  store_graph_jog(k, next_jog(view->series_labels, view->jog_selection));
  tools->clear_fit_display();  // draws the graph with the new jog
}

void toggle_markers(int k) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_markers"))) return;
  const std::optional<GraphView> view = graph_view(k);
  GraphTools* tools = graph_tools(k);
  if (!view || !tools) return;
  // Any mode other than 0 switches to 0. The fit is drawn after set_graph_view has redrawn, so it
  // lies on the new drawing.
  set_graph_view(k, view->axes, view->jog_selection, view->marker_mode == 0 ? 1 : 0);
  tools->draw_fitted_line();
}

void clear_graph_fits(int k) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_clear"))) return;
  if (GraphTools* tools = graph_tools(k)) tools->forget_fit();
}

void start_calculator(int) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_calculator"))) return;
  const QString& path = graph_set().calculator_path;
  // With no calculator path the item does nothing; add_graph_window_menus also hides it then.
  if (!path.isEmpty()) start_program(path, {});
}

namespace {

// The labels "Copy" sets in the smaller font, by name; the tick labels follow.
const char* const COPY_LABELS[] = {"vmax", "vmin", "hmax", "hmin", "vname", "time_sec"};
// Point size given to every label in small_names while the copy is taken.
constexpr double COPY_FONT_POINTS = 8.25;
// The copy's plot box is 60 % of the normal width and 50 % of the normal height.
constexpr double COPY_WIDTH = 0.6, COPY_HEIGHT = 0.5;

}  // namespace

QImage graph_copy_picture(int k) {
  QWidget* w = graph_window(k);
  // Only a PainterSurface can hand out and take back its layers, so any other surface ends the
  // copy with a null image.
  auto* surface = dynamic_cast<PainterSurface*>(graph_plot_surface(k));
  QWidget* picture = graph_plot_area(k);
  // A null image makes copy_graph leave the clipboard alone.
  if (!w || !surface || !picture) return {};
  auto label = [w](const QString& name) { return w->findChild<QLabel*>(name); };

  // What is put back afterwards: the plot area as it shows now (fits, areas and the
  // time line included), the labels' fonts and the places of those that move.
  const QRect plot_rect = picture->geometry();
  // Both layers are copied now because draw_graph_window below replaces them.
  const QImage persistent = surface->persistent_image(), temporary = surface->temporary_image();
  std::vector<std::pair<QLabel*, QFont>> fonts;
  QStringList small_names;
  for (const char* name : COPY_LABELS) small_names << QString::fromLatin1(name);
  // Tick label names go up to MAX_GRID_LINES for each axis; names without a label are skipped
  // below.
  for (int t = 0; t < MAX_GRID_LINES; ++t)
    small_names << QStringLiteral("vert_tick_%1").arg(t) << QStringLiteral("horz_tick_%1").arg(t);
  for (const QString& name : small_names) {
    if (QLabel* l = label(name)) {
      // The original font is recorded before the change so it can be restored exactly.
      fonts.emplace_back(l, l->font());
      QFont f = l->font();
      f.setPointSizeF(COPY_FONT_POINTS);
      l->setFont(f);
    }
  }
  std::vector<std::pair<QLabel*, QRect>> places;
  for (const char* name : {"vert_value", "vert", "vname", "horz"})
    if (QLabel* l = label(QString::fromLatin1(name))) places.emplace_back(l, l->geometry());
  QLabel* horz = label(QStringLiteral("horz"));
  const bool horz_shown = horz && !horz->isHidden();
  // The shown state is remembered so that a label hidden before the copy stays hidden afterwards.
  if (horz) horz->hide();

  // The graph drawn again in the smaller plot area.
  PlotBox small;
  small.width *= COPY_WIDTH;
  small.height *= COPY_HEIGHT;
  picture->setGeometry(twips_rect(small.left, small.top, small.width, small.height));
  // The redraw takes the small box, so the graph fills the resized plot area; the plain call at
  // the end draws at the normal size again.
  draw_graph_window(k, small);
  GraphTools* tools = graph_tools(k);
  // A fit is drawn into the small plot only while a series is selected.
  if (tools && tools->selected_series() != 0) tools->draw_fitted_line();
  // Moving these labels 20000 twips to the left puts them outside the window, so the clipped grab
  // area leaves them out.
  const int out_of_sight = -twips_to_px(20000);
  for (const char* name : {"vert_value", "vert"})
    if (QLabel* l = label(QString::fromLatin1(name))) l->move(out_of_sight, l->y());
  // The axis name moves 500 twips right and 50 down, and the time caption moves 50 up.
  if (QLabel* l = label(QStringLiteral("vname"))) l->move(l->pos() + QPoint(twips_to_px(500), twips_to_px(50)));
  if (QLabel* l = label(QStringLiteral("time_sec"))) l->move(l->pos() - QPoint(0, twips_to_px(50)));

  // The picture: the plot area with every label that belongs to it.
  QRect area = picture->geometry();
  for (const QString& name : small_names) {
    QLabel* l = label(name);
    // Hidden labels are left out, so unused tick labels do not widen the picture.
    if (l && !l->isHidden()) area = area.united(l->geometry());
  }
  const int margin = 4;
  // A 4-pixel margin is added, and the area is clipped to the window so the grab stays within it.
  area = area.adjusted(-margin, -margin, margin, margin).intersected(w->rect());
  const QImage image = w->grab(area).toImage();

  // Back as it was.
  picture->setGeometry(plot_rect);
  for (const auto& [l, f] : fonts) l->setFont(f);
  for (const auto& [l, r] : places) l->setGeometry(r);
  if (horz_shown) horz->show();
  // The full-size redraw comes first and the saved layers go over it; in the other order the
  // redraw would wipe them.
  draw_graph_window(k);
  surface->restore_layers(persistent, temporary);
  picture->update();
  return image;
}

void copy_graph(int k) {
  // No local help branch: "Copy" always copies.
  const QImage image = graph_copy_picture(k);
  if (image.isNull()) return;
  // The clipboard is cleared first so that it ends up holding only the image.
  clear_clipboard();
  set_clipboard_image(image);
}

std::optional<ImageFileChoice> ask_image_file(const QString& suggested_base) {
  const std::optional<QString> path =
      save_file_name(QStringLiteral("Save as Image"), suggested_base + QStringLiteral(".png"),
                     QStringLiteral("PNG picture (*.png);;SVG drawing (*.svg)"));
  // An empty name is treated like Cancel.
  if (!path || path->isEmpty()) return std::nullopt;
  ImageFileChoice choice{*path};
  const QString ext = extension_of(*path).toLower();
  // SVG needs no scale, so the size question is skipped.
  if (ext == QLatin1String("svg")) return choice;
  // Any other extension gets ".png" added, so "report.jpg" becomes "report.jpg.png".
  if (ext != QLatin1String("png")) choice.path += QStringLiteral(".png");
  // The question repeats until a number from 1 to 4 is given; Cancel abandons the whole save.
  for (;;) {
    const std::optional<QString> answer =
        input_box(QStringLiteral("How many times the size on the screen should the picture be (1 to 4)?"),
                  QStringLiteral("Save as Image"), QStringLiteral("2"));
    if (!answer) return std::nullopt;
    bool ok = false;
    const double scale = answer->trimmed().toDouble(&ok);
    if (ok && scale >= 1 && scale <= 4) {
      choice.scale = scale;
      return choice;
    }
    message_box(QStringLiteral("Enter a number from 1 to 4."));
  }
}

void save_graph_image(int k) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_save_as_image"))) return;
  const std::optional<GraphFigure> figure = graph_figure(k);
  if (!figure) return;
  // The suggestion is this base, "_graph" and k, with ".png" added in ask_image_file. With no
  // video file, graph 2 is suggested as graph_graph2.png.
  const QString base = !state.video_file.isEmpty() ? strip_extension(state.video_file) : QStringLiteral("graph");
  const std::optional<ImageFileChoice> choice = ask_image_file(base + QStringLiteral("_graph%1").arg(k));
  if (!choice) return;
  // A message appears only when the write fails.
  if (const WriteResult w = save_graph_figure(*figure, choice->path, choice->scale); !w)
    message_box(platform_error_text(w.error));
}

void enlarge_graph(int) {
  if (explain_in_local_help(PLOTS_WINDOW, QStringLiteral("plots_tools_enlarge_graph"))) return;
  refresh_video();
  redraw_overlay();
  GraphSet& set = graph_set();
  // The argument is ignored; the set's current view is the one enlarged.
  const int view = set.current_view;
  // Nothing opens when the current view is not a valid graph.
  if (view < 1 || view > set.graph_count()) return;
  set.enlarged_index = view;
  open_enlarged_graph(view);
}

bool is_spring_energy_graph(const GraphRecord& g) { return g.row == QLatin1String("S1"); }

void apply_spring_constant(GraphRecord& g, double k, const std::vector<float>& displacements) {
  auto& te = g.series_values[0];
  const auto& ke = g.series_values[1];
  auto& pe = g.series_values[2];
  // For each graph point, series 2 becomes 0.5 k x² from the point's displacement, and series 0
  // becomes series 1 plus that value. Example: k = 20 and x = 0.1 give 0.1, which is added to
  // series 1.
  for (int i = 1; i <= g.n_points; ++i) {
    const int d = data_point_of(g.range, i);
    const auto at = static_cast<std::size_t>(i);
    // A point keeps its values when its data index falls outside the displacements or lies past
    // the end of any of the three series.
    if (d < 0 || d >= static_cast<int>(displacements.size()) || at >= te.size() || at >= ke.size() ||
        at >= pe.size())
      continue;
    const double x = displacements[static_cast<std::size_t>(d)];
    pe[at] = static_cast<float>(0.5 * k * x * x);
    te[at] = static_cast<float>(ke[at] + pe[at]);
  }
}

void change_spring_constant(int k) {
  // No local help branch.
  GraphRecord* g = graph_window_record(k);
  // Without a record for window k nothing is asked.
  if (!g) return;
  const std::optional<QString> answer =
      input_box(QStringLiteral("This is the spring constant (k).  You may change the value by entering a new value "
                               "below."),
                QStringLiteral("Spring Constant (k)"), format_number(state.series.spring_constant));
  if (!answer) return;
  const double value = leading_number(*answer);
  // !(value > 0) also refuses NaN, so only a positive, finite constant is taken.
  if (!(value > 0) || !std::isfinite(value)) return;
  state.series.spring_constant = static_cast<float>(value);
  // The cover sheet's third line is rewritten and resized to fit the new text, when that line
  // exists.
  if (QLabel* line = cover_sheet_line(3)) {
    line->setText(QStringLiteral("The spring constant (k) is about ") + cover_number(value) +
                  QStringLiteral(" N/m."));
    line->adjustSize();
    line->show();
  }
  // Only this window: the stored series, the data table and the other graphs keep the
  // constant of the last analysis.
  apply_spring_constant(*g, value, state.series.spring_displacements);
  draw_graph_window(k);
}

namespace {

QString item_name(const char* menu, const char* caption) {
  // Example: menu "help" and caption "Go to Topic" give plots_help_go_to_topic.
  return QStringLiteral("plots_%1_").arg(QLatin1String(menu)) + QString::fromLatin1(caption).toLower().replace(' ', '_');
}

void show_item(QMenuBar* bar, const QString& name, bool shown) {
  if (auto* a = bar->findChild<QAction*>(name)) {
    // An item that is not found by name is left alone; a found item is shown and enabled together,
    // or hidden and disabled together.
    a->setVisible(shown);
    a->setEnabled(shown);
  }
}

}  // namespace

QMenu* add_graph_window_menus(QMenuBar* bar, const GraphRecord& record) {
  // These items must already be among bar's children; here they are only shown or hidden.
  show_item(bar, QStringLiteral("plots_tools_calculator"), !graph_set().calculator_path.isEmpty());
  show_item(bar, QStringLiteral("plots_tools_spring_constant"), is_spring_energy_graph(record));

  // Options: the main window's parameter items, each rebuilding every graph.
  QMenu* options = bar->addMenu(QStringLiteral("Options"));
  options->setObjectName(QStringLiteral("plots_options"));
  for (const char* caption :
       {"Print", "Video Scale", "New Origin", "Gravity", "Mass 1", "Mass 2", "Inertia 1", "Inertia 2", "FPS"}) {
    QAction* a = options->addAction(QString::fromLatin1(caption));
    // The main window's item of the same caption carries the name without "plots_".
    const QString main_item = QStringLiteral("options_") + QString::fromLatin1(caption).toLower().replace(' ', '_');
    const QString name = QStringLiteral("plots_") + main_item;
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, a, [name, main_item] {
      // In local help mode the click only explains the item.
      if (explain_in_local_help(PLOTS_WINDOW, name)) return;
      if (main_item == QLatin1String("options_print")) {
        emit app_signals().open_print_form();
      } else {
        emit app_signals().run_main_menu_item(main_item);
      }
    });
  }

  // Help. The local help item carries the main window's item name, so every one
  // shows the mode's caption.
  QMenu* help = bar->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("plots_help"));
  // The caption follows whether local help is on at the time the menus are built.
  QAction* toggle = help->addAction(state.local_help_on ? QStringLiteral("Turn Local Help Off")
                                                        : QStringLiteral("Turn Local Help On"));
  toggle->setObjectName(QStringLiteral("helpp_turn_local_help_on"));
  QObject::connect(toggle, &QAction::triggered, toggle, [] { toggle_local_help(); });
  for (const char* caption : {"Contents", "Go to Topic"}) {
    QAction* a = help->addAction(QString::fromLatin1(caption));
    a->setObjectName(item_name("help", caption));
    a->setVisible(false);
    a->setEnabled(false);
  }
  QAction* about = help->addAction(QStringLiteral("About Zelvan-Kinetics"));
  about->setObjectName(QStringLiteral("plots_help_about_zelvan_kinetics"));
  QObject::connect(about, &QAction::triggered, about, [] { emit app_signals().show_about(); });
  return options;
}

void add_graph_tools_help() {
  // Each text is registered for the plots window under the same item name that its handler passes
  // to explain_in_local_help.
  auto add = [](const char* item, const QString& text) { add_local_help(PLOTS_WINDOW, QLatin1String(item), text); };
  add("plots_tools_jog",
      QStringLiteral("Jog\n\nMany graphs will have more than one set of data plotted.  For example, energy plots may "
                     "have KE, PE and TE plotted.  Using this option repeatedly allows the user to see these plots "
                     "separately."));
  add("plots_tools_markers",
      QStringLiteral("Markers\n\nUsing this option toggles between variable markers and asterisk markers on the "
                     "graph."));
  add("plots_tools_clear",
      QStringLiteral("Clear\n\nWhen finding slopes and intercepts and areas, the graph may become cluttered.  Using "
                     "this option clears all previously drawn least squares lines and areas."));
  add("plots_tools_vertical_scale",
      QStringLiteral("Vertical Scale\n\nYou may change the vertical scale of a graph.  To do so, you must pick a "
                     "maximum, a minimum and an interval.  When doing so, if the number of grid lines is more than "
                     "ten, the program will draw one grid half way between the maximum and the minimum."));
  add("plots_tools_horizontal_scale",
      QStringLiteral("Horizontal Scale\n\nYou may change the horizontal scale of a graph.  To do so, you must pick a "
                     "maximum, a minimum and an interval.  When doing so, if the number of grid lines is too high, "
                     "the program will draw one grid half way between the maximum and the minimum."));
  add("plots_tools_calculator",
      QStringLiteral("Calculator\n\nThis runs the calculator if it is in the windows system folder."));
  add("plots_tools_save_as_image",
      QStringLiteral("Save as Image\u2026\n\nSaves this graph as it is drawn here, with its axes and labels, in a "
                     "picture file for a report: PNG at a size you choose, or SVG, a drawing that stays sharp at any "
                     "size."));
  add("plots_tools_enlarge_graph",
      QStringLiteral("Enlarge Graph\n\nUse this menu item to enlarge the graph to full screen.  Clicking the left mouse "
                     "button anywhere on the larger graph returns you to the Graphical Analysis Screen."));

  // Options: the caption and an empty line first, except for "Print" and "FPS".
  add("plots_options_print", QStringLiteral("Use this option to print graphs and data."));
  add("plots_options_video_scale",
      QStringLiteral("Video Scale\n\nUse this option to change the scale.  All graphs will be calculated again."));
  add("plots_options_new_origin",
      QStringLiteral("New Origin\n\nThe video screen is an x-y coordinate system with the default origin in the lower "
                     "left corner.  Use this menu item to place the origin anywhere on the video screen."));
  add("plots_options_gravity",
      QStringLiteral("Gravity\n\nThis is the local gravitational field strength.  This value is used in "
                     "gravitational potential energy calculations.  For analysis purposes, you may change this "
                     "value."));
  // One template serves the four mass and inertia items. For example, "Mass 2" asks for the mass
  // of the second object, names Data Set 2 and gives green/yellow circles.
  auto object_help = [&add](const char* item, const char* caption, const char* quantity, const char* nth,
                            const char* set, const char* colours) {
    add(item, QStringLiteral("%1\n\nUse this menu item to enter the %2 of the %3 object analyzed.  This %2 is "
                             "associated with Data Set %4 and was marked in the video with %5 circles.  All graphs "
                             "will be calculated again.")
                  .arg(QLatin1String(caption), QLatin1String(quantity), QLatin1String(nth), QLatin1String(set),
                       QLatin1String(colours)));
  };
  object_help("plots_options_mass_1", "Mass 1", "mass", "first", "1", "red/blue");
  object_help("plots_options_mass_2", "Mass 2", "mass", "second", "2", "green/yellow");
  object_help("plots_options_inertia_1", "Inertia 1", "inertia", "first", "1", "red/blue");
  object_help("plots_options_inertia_2", "Inertia 2", "inertia", "second", "2", "green/yellow");
  add("plots_options_fps",
      QStringLiteral("Use this option to change the frames per second.  All graphs will be calculated again."));
}

}  // namespace zvk
