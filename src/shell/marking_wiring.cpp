/*
 * Fills the video window's input hooks so that its mouse, key and paint events reach the marking
 * code, and answers marking's questions about the window. Clicks and moves are passed on with the
 * window's current size. The overlay hook paints either the marking overlay or the graph overlay
 * into the frame image, then the key marker on top.
 */
#include "shell/marking_wiring.h"

#include "platform/controls.h"

#include "core/experiment_state.h"
#include "graphs/graph_sync.h"
#include "marking/marking.h"
#include "marking/overlay.h"
#include "marking/scale_origin.h"
#include "platform/painter_surface.h"
#include "platform/video_backend.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_input.h"
#include "video/video_window.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zvk {

namespace {

QSizeF window_size() {
  VideoWindow* w = video_window();
  return w ? QSizeF(w->size()) : QSizeF();
}

// Code 10, and any code other than 2 or 5, gives the up arrow.
Qt::CursorShape pointer_shape(int code) {
  switch (code) {
    case 2: return Qt::CrossCursor;
    case 5: return Qt::SizeAllCursor;
    default: return Qt::UpArrowCursor;
  }
}

// The key marker: a small cross, in pixels, where the pointer could not go.
void draw_key_marker(DrawingSurface& s) {
  const std::optional<QPointF> m = key_marker();
  if (!m) return;
  s.scale_pixels();
  s.set_draw_width(1);
  s.line(m->x() - 5, m->y(), m->x() + 5, m->y(), state.current_point_color);
  s.line(m->x(), m->y() - 5, m->x(), m->y() + 5, state.current_point_color);
}

}  // namespace

void install_marking() {
  VideoInput& in = video_input();
  in.mouse_press = [](QMouseEvent* e) {
    // Left is 1 and right is 2; any other button is dropped.
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 0;
    if (!button) return;
    const QSizeF size = window_size();
    handle_video_click(button, e->position().x(), e->position().y(), size.width(), size.height());
  };
  in.mouse_move = [](QMouseEvent* e) {
    // Any mouse move ends the key marker, with a redraw, before the pointer is tracked.
    if (key_marker()) {
      forget_key_marker();
      redraw_overlay();
    }
    const QSizeF size = window_size();
    track_pointer(e->position().x(), e->position().y(), size.width(), size.height());
  };
  in.key_press = [](QKeyEvent* e) {
    // Auto-repeats of Control count as handled and never reach the marking keys; auto-repeats of
    // other keys are passed on as presses.
    if (e->key() == Qt::Key_Control && e->isAutoRepeat()) return true;
    return handle_video_key(e->key(), true);
  };
  in.key_release = [](QKeyEvent* e) {
    // Repeated releases are reported as not handled.
    if (e->isAutoRepeat()) return false;
    return handle_video_key(e->key(), false);
  };
  in.draw_overlay = [](QImage& image) {
    // Every way out of scale marking ends in a redraw: the readout units follow.
    show_position_units();
    PainterSurface s(&image);
    s.set_foreground(QApplication::palette().color(QPalette::WindowText));
    // Video mode 1 draws the marking overlay; any other mode draws the graph overlay.
    if (state.video_mode == 1)
      draw_overlay(s);
    else
      draw_graph_overlay(s);
    // Drawn last, so the marker lies above either overlay.
    draw_key_marker(s);
  };
}

void set_video_pointer_shape(int code) {
  if (VideoWindow* w = video_window()) w->setCursor(pointer_shape(code));
}

QPointF pointer_in_video_window() {
  VideoWindow* w = video_window();
  return w ? QPointF(w->mapFromGlobal(QCursor::pos())) : QPointF();
}

// Where the platform ignores the move (Wayland), the pointer stays put: report it.
bool move_pointer_in_video_window(QPointF p) {
  VideoWindow* w = video_window();
  if (!w) return false;
  const QPoint global = w->mapToGlobal(p.toPoint());
  QCursor::setPos(global);
  // The position is read back after the move, so a refused move reports false.
  return QCursor::pos() == global;
}

QSizeF video_window_pixels() { return window_size(); }

std::optional<QPointF> video_window_to_frame(QPointF p) {
  const auto to_window = video_backend().frame_to_window("physicsvideo");
  // Without a transform, or with one that cannot be inverted, no frame pixel can be given.
  if (!to_window || !to_window->isInvertible()) return std::nullopt;
  return to_window->inverted().map(p);
}

}  // namespace zvk
