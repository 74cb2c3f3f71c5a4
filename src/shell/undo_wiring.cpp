/*
 * Keeps an undo history of the marks by taking a snapshot of the experiment state at each mouse or
 * key press outside a modal box, and moves through that history from the Video menu. undo_marks
 * and redo_marks hand the present snapshot to the history, and get back the one to restore.
 * show_restored writes that snapshot back into the state, recounts the points, redraws the
 * readouts, picture and overlay, then rebases the history on the state as it ended up.
 * install_undo adds the menu handlers and installs the application-wide press filter.
 */
#include "shell/undo_wiring.h"

#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/readouts.h"
#include "marking/mark_history.h"
#include "shell/menus.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace zvk {

namespace {

// Sees every press before the widget it is meant for: whatever changed since the
// previous press is then one finished action. Presses inside a modal box belong to
// the action that opened it.
class CheckpointFilter : public QObject {
 public:
  using QObject::QObject;

  // Only presses and double clicks take a checkpoint; other events pass untouched. The event is
  // always handed on through the base filter, so it still reaches its widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
        // With a modal box up, no checkpoint is taken, so changes made in the box join the action
        // that opened it.
        if (!QApplication::activeModalWidget()) checkpoint_marks();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

bool can_change_marks() { return state.video_open && state.video_mode == 1 && !mark_history().in_step(); }

void show_restored(const MarkSnapshot& snapshot) {
  restore_mark_snapshot(state, snapshot);
  recount_points();
  show_parameter_readouts();
  // A current frame left outside the restored min..max range is moved to the minimum frame before
  // the readouts are drawn.
  if (state.current_frame < state.params.min_frame || state.current_frame > state.params.max_frame)
    seek_to_min_frame();
  update_readouts();
  refresh_video();
  redraw_overlay();
  // Showing the frame may write its time into the restored marks.
  mark_history().rebase(take_mark_snapshot(state));
}

}  // namespace

void checkpoint_marks() {
  if (state.video_open) mark_history().checkpoint(take_mark_snapshot(state));
}

bool undo_marks() {
  if (!can_change_marks()) return false;
  // The history gets the present snapshot with the request; an empty result means there is nothing
  // to undo, and the state is left as it is.
  const auto back = mark_history().undo(take_mark_snapshot(state));
  if (back) show_restored(*back);
  return back.has_value();
}

bool redo_marks() {
  if (!can_change_marks()) return false;
  const auto forward = mark_history().redo(take_mark_snapshot(state));
  if (forward) show_restored(*forward);
  return forward.has_value();
}

void install_undo() {
  on_menu_item(QStringLiteral("video_undo"), [] { undo_marks(); });
  on_menu_item(QStringLiteral("video_redo"), [] { redo_marks(); });
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_undo"),
                 QStringLiteral("Use this menu item to take back the last change of the marks, the video scale, the "
                                "origin or the frame range.  Ctrl+Z does the same."));
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_redo"),
                 QStringLiteral("Use this menu item to make again a change that Undo took back.  Ctrl+Shift+Z and "
                                "Ctrl+Y do the same."));
  // The QPointer empties if the filter is destroyed with the application, so a later call installs
  // a new one; while it lives, a repeat call adds no second filter.
  static QPointer<CheckpointFilter> filter;
  if (!filter && qApp) {
    filter = new CheckpointFilter(qApp);
    qApp->installEventFilter(filter);
  }
}

}  // namespace zvk
