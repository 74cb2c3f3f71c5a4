// The ways from one screen to another that start in a subsystem's window (the
// wizard's buttons, the browser's links, the enlarged graph, the print window): each
// is a signal of one object, answered by the shell's screen model. A signal the
// program needs that nobody answers is named at start-up, never ignored.
#pragma once

#include "core/wired_signals.h"

#include <QString>
#include <QStringList>

namespace zvk {

class ScreenRequests : public WiredSignals {
  Q_OBJECT
 public:
  using WiredSignals::WiredSignals;

 signals:
  // "Video Analysis" of the wizard (its panel or its lower button) and the way back
  // to a missing point: the graph screens end, the video screen returns.
  void video_analysis();
  // "Data Analysis" of the wizard's panel: the graphs close, the plots page returns.
  void plots_page();
  // The wizard's last "Next" built the graphs: the graph screens' menus show.
  void graphs_shown();
  // The "Lab Document" buttons of the wizard: the browser comes forward.
  void lab_document();
  // "Return to Video Analysis" of the browser: the screen under it comes back.
  void browser_left();
  // "Click here to open the video.", an index row or a history entry naming a video:
  // every screen of the old experiment ends and `path` opens on the video screen.
  void open_video(const QString& path);
  // The enlarged graph opened (true) or closed (false).
  void enlarged_graph(bool shown);
  // The print window closed (Cancel, or after "OK").
  void print_window_closed();
};

ScreenRequests& screen_requests();

}  // namespace zvk
