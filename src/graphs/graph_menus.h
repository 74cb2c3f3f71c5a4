// The menus of a graph window beyond View Graphs. Graph Tools: the Vertical and
// Horizontal Scale dialogs, Jog (one series at a time), Markers, Clear, Calculator,
// Copy, Enlarge Graph and Spring Constant; Options (the main window's parameter items)
// and Help. The rules are plain functions; the items act on graph k (1..graph_count).
#pragma once

#include "graphs/graph_axes.h"
#include "graphs/graph_set.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QMenu;
class QMenuBar;

namespace zvk {

// The jog after `jog` on a graph whose slots 1..5 carry `labels`: the next slot
// after `jog` whose label is not "NA", else 0 (all series).
int next_jog(const std::array<QString, 5>& labels, int jog);

enum class ScaleAxis { Vertical, Horizontal };

// How a scale dialog ended.
enum class ScaleOutcome {
  Cancelled,       // the question was cancelled: nothing changes
  Redraw,          // new axis stored, the graph is drawn
  MinNotBelowMax,  // the message was shown; the answers are stored, no redraw
  Restored,        // an answer was not a number: the automatic axis is back
};

struct ScaleResult {
  ScaleOutcome outcome = ScaleOutcome::Cancelled;
  AxisRange axis;  // the axis to keep (the current one when cancelled)
};

// The Vertical or Horizontal Scale dialog through the prompt backend: the question,
// then maximum, minimum and interval, each proposing the current value. An interval
// not above 0 or finer than ten steps becomes half the range.
ScaleResult run_scale_dialog(ScaleAxis which, const AxisRange& current, const AxisRange& automatic);

// The items on graph k; each shows its local help instead when local help is on.
void vertical_scale(int k);
void horizontal_scale(int k);
void jog_graph(int k);
void toggle_markers(int k);
void clear_graph_fits(int k);

// "Calculator": starts the desktop calculator found when the window opened (silent
// when there is none).
void start_calculator(int k);
// "Copy": a picture of graph k at the reduced size, with its labels, on the clipboard.
void copy_graph(int k);
// The picture "Copy" puts on the clipboard (null when there is no graph k). Graph k
// looks as before afterwards.
QImage graph_copy_picture(int k);
// "Save as Image…": graph k as the window shows it, in a PNG (at a scale asked for) or
// an SVG file named by the user.
void save_graph_image(int k);
// "Save as Image…" of the graph windows and the data table: the file name (PNG or SVG
// by the filter or the name's ending) and, for PNG, the scale (1 to 4, default 2).
// nullopt when cancelled.
struct ImageFileChoice {
  QString path;
  double scale = 2;
};
std::optional<ImageFileChoice> ask_image_file(const QString& suggested_base);
// "Enlarge Graph": the graph in front (a graph, not the cover sheet or the table) in
// the enlarged window `temp`.
void enlarge_graph(int k);
// "Spring Constant": asks for k and recomputes the PE and TE of this window only.
void change_spring_constant(int k);

// The mass/spring energy graph (OPTION 7 or 8, TE in slot 1): the one graph whose
// window offers "Spring Constant".
bool is_spring_energy_graph(const GraphRecord& g);
// The energies of a mass/spring energy graph for spring constant `k`: at each graph
// point, PE (slot 3) = 0.5 k d^2 with d the displacement from equilibrium at the
// point's data point, and TE (slot 1) = KE (slot 2) + PE, kept as 32-bit floats.
void apply_spring_constant(GraphRecord& g, double k, const std::vector<float>& displacements);

// A new graph window's menus after Graph Tools: Options and Help; Calculator shown
// when a calculator was found, Spring Constant on the mass/spring energy graph.
// Returns the Options menu.
QMenu* add_graph_window_menus(QMenuBar* bar, const GraphRecord& record);

// The local-help texts of the items (caption, empty line, explanation), under the
// graph window's name and the items' object names.
void add_graph_tools_help();

}  // namespace zvk
