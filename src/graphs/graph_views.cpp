/*
 * Works out, without touching any window, what each paging action leads to: step_next,
 * step_previous and step_to return a ViewStep that the caller applies (view, button states, click
 * tool, help topic, video refresh). view_menu_items and check_view_item build and tick the View
 * Graphs menu, whose item j stands for view j. cover_number and cover_sheet_lines make the cover
 * sheet texts. Nothing here keeps state; the current view and graph count come from the caller.
 */
#include "graphs/graph_views.h"

#include "core/number_format.h"

#include <algorithm>
#include <cmath>

namespace zvk {

ViewStep step_next(int current_view, int graph_count) {
  // ViewStep starts with click_mode 0, which is how "Graph>>" and "<<Graph" reset the click tool.
  ViewStep s;
  s.buttons = {true, true, true};
  // Example with graph_count 3: view 2 goes to 3; view 3 or the table (4) goes to 4, disabling
  // "Graph>>" and "Area".
  if (current_view < graph_count) {
    s.view = current_view + 1;
    s.help_topic = GRAPH_HELP_TOPIC;
  } else {
    s.view = graph_count + 1;
    s.help_topic = DATA_TABLE_HELP_TOPIC;
    s.buttons.next = false;
    s.buttons.area = false;
  }
  s.refresh_video = true;
  return s;
}

ViewStep step_previous(int current_view, int graph_count) {
  ViewStep s;
  s.buttons = {true, true, true};
  // Views 0 and 1 both lead to the cover sheet; help_topic stays empty so the screen's own topic
  // is kept.
  if (current_view < 2) {
    s.view = 0;
    s.buttons.previous = false;
    s.buttons.area = false;
  } else {
    // Back from the data table of an empty set lands on the cover sheet, not on -1.
    s.view = std::min(current_view - 1, graph_count);
    s.help_topic = GRAPH_HELP_TOPIC;
    if (s.view == 0) s.buttons = {true, false, false};
  }
  s.refresh_video = true;
  return s;
}

ViewStep step_to(int k, int graph_count, int click_mode) {
  ViewStep s;
  s.view = k;
  s.click_mode = click_mode;
  s.buttons.previous = k != 0;
  s.buttons.next = k != graph_count + 1;
  // "Area" is enabled only on a graph, never on the cover sheet or the table.
  s.buttons.area = s.buttons.previous && s.buttons.next;
  // Example with graph_count 2: k 3 is the table, with its topic and no video refresh; k 0 sets no
  // topic.
  if (k == graph_count + 1) {
    s.help_topic = DATA_TABLE_HELP_TOPIC;
  } else if (k != 0) {
    s.help_topic = GRAPH_HELP_TOPIC;
    s.refresh_video = true;
  }
  return s;
}

std::vector<ViewMenuItem> view_menu_items(const std::vector<GraphRecord>& graphs,
                                          const std::vector<QString>& time_captions) {
  std::vector<ViewMenuItem> items;
  items.push_back({QStringLiteral("Cover Sheet"), true});
  for (std::size_t j = 0; j < graphs.size(); ++j) {
    // A missing or empty caption falls back to TIME_AXIS_CAPTION.
    const QString time = j < time_captions.size() && !time_captions[j].isEmpty() ? time_captions[j] : TIME_AXIS_CAPTION;
    items.push_back({graphs[j].axis_name + QStringLiteral(" versus ") + time, false});
  }
  // The list holds graph_count + 2 items, so an item's index equals its view number.
  items.push_back({QStringLiteral("Data Table"), false});
  return items;
}

void check_view_item(std::vector<ViewMenuItem>& items, int current_view) {
  // A current_view outside the list leaves every item unchecked.
  for (std::size_t j = 0; j < items.size(); ++j) items[j].checked = static_cast<int>(j) == current_view;
}

QString cover_number(double v) {
  // The round trip through format_number makes the cover show the same digits as the shared number
  // format.
  const double shown = leading_number(format_number(v));
  if (shown == 0) return QStringLiteral(" 0");
  // toUpper turns an exponent from 'g' into the "E" style, for example "1e-05" becomes "1E-05".
  QString text = QString::number(std::fabs(shown), 'g', 15).toUpper();
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  return (shown < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

std::array<std::optional<QString>, 7> cover_sheet_lines(const CoverSheetValues& c) {
  std::array<std::optional<QString>, 7> lines;
  const auto line = [](const char* before, double v, const char* after) {
    return QString::fromLatin1(before) + cover_number(v) + QString::fromLatin1(after);
  };
  // Entries 0, 1 and 6 are always set; entries 2 to 5 stay empty unless the option fills them, so
  // an unlisted option such as 1 shows only the caption, mass 1 and the instruction.
  lines[0] = c.caption;
  lines[6] = QStringLiteral("Use Graph>>/<<Graph or Menu View Graphs to see Plots.");
  lines[1] = line("Mass 1 is ", c.mass1, " kg.");
  switch (c.option) {
    case 9:
      // Option 9 replaces the "Mass 1" line set just above.
      lines[1] = line("Mass is ", c.mass1, " kg.");
      break;
    case 4:
    case 5:
    case 6:
      lines[2] = line("The cm rotational inertia is ", c.inertia1, " kgm^2.");
      lines[3] = line("The radius of the motion is ", c.mean_radius, " meters.");
      break;
    case 2:
    case 3:
      lines[2] = line("Mass 2 is ", c.mass2, " kg.");
      break;
    case 10:
      lines[2] = line("Rotational inertia 1 is ", c.inertia1, " kgm^2.");
      lines[3] = line("Mass 2 is ", c.mass2, " kg.");
      lines[4] = line("Rotational inertia 2 is ", c.inertia2, " kgm^2.");
      lines[5] = line("The radius of the motion is ", c.mean_radius, " meters.");
      break;
    case 7:
    case 8:
      lines[2] = line("The amplitude (A) is about ", c.spring_amplitude, " meters.");
      lines[3] = line("The spring constant (k) is about ", c.spring_constant, " N/m.");
      lines[4] = c.option == 8 ? line("The vertical equilibrium position is about ", c.spring_equilibrium, " m.")
                               : line("The horizontal equilibrium position is about ", c.spring_equilibrium, " m.");
      break;
    default:
      break;
  }
  return lines;
}

}  // namespace zvk
