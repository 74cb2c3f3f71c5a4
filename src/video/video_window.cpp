/*
 * Runs the one video window, tracked by a guarded pointer that empties when the window is deleted.
 * The window paints black, then the device's frame, then a transparent overlay layer that the
 * registered draw_overlay handler refills, and it passes mouse and key events out through the
 * VideoInput table. The zoom mode in the settings becomes a destination and a source rectangle
 * command. These are sent again on a resize, a zoom change, a picture copy or a return from a
 * dialog, each time followed by a refresh of the frame and a redraw of the overlay.
 */
#include "video/video_window.h"

#include "core/app_signals.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/settings.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "platform/video_backend.h"
#include "video/navigation.h"
#include "video/video_commands.h"
#include "video/video_input.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace zvk {

namespace {
// Empties itself when the window is deleted, so video_window() then returns nullptr and
// load_video_window builds a new window.
QPointer<VideoWindow> g_video;
}

VideoWindow::VideoWindow() {
  setObjectName(QStringLiteral("videodisplay"));
  setWindowTitle(QStringLiteral("Physics Video"));
  // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tracking lets mouse_move see moves made with no button held.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
}

void VideoWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The overlay is rebuilt at the new size, so what was drawn on it is gone until the
  // redraw_overlay call at the end repaints it.
  QImage fresh(size(), QImage::Format_ARGB32_Premultiplied);
  fresh.fill(Qt::transparent);
  overlay_ = fresh;
  // The zoom rectangles depend on the window width (wider than 3500 twips picks the large sizes),
  // so they are sent again.
  if (state.video_open) {
    apply_video_geometry();
    refresh_video();
  }
  redraw_overlay();
}

void VideoWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Black shows wherever the frame does not reach; the overlay is drawn last, on top of the frame.
  p.fillRect(rect(), Qt::black);
  video_backend().paint(this, p);
  if (!overlay_.isNull()) p.drawImage(0, 0, overlay_);
}

QImage VideoWindow::grab_picture() { return grab().toImage(); }

void VideoWindow::mousePressEvent(QMouseEvent* event) {
  if (video_input().mouse_press) video_input().mouse_press(event);
}

void VideoWindow::mouseMoveEvent(QMouseEvent* event) {
  if (video_input().mouse_move) video_input().mouse_move(event);
}

void VideoWindow::keyPressEvent(QKeyEvent* event) {
  // A key the handler used stops here; any other goes to QWidget, which passes it on to the
  // parent.
  if (video_input().key_press && video_input().key_press(event)) return;
  QWidget::keyPressEvent(event);
}

void VideoWindow::keyReleaseEvent(QKeyEvent* event) {
  if (video_input().key_release && video_input().key_release(event)) return;
  QWidget::keyReleaseEvent(event);
}

VideoWindow* video_window() { return g_video.data(); }

VideoWindow* load_video_window() {
  // A second call returns the window that is already loaded.
  if (g_video) return g_video.data();
  auto* w = new VideoWindow();
  g_video = w;
  add_child_window(w, 20, 20, 7200, 5400);
  apply_video_cursor();
  emit app_signals().video_window_loaded();
  return w;
}

void unload_video_window() {
  VideoWindow* w = g_video.data();
  // The device is closed even when the window was never loaded.
  close_video();
  if (!w) return;
  // Cleared before the window is closed, so video_window() already returns nullptr while it goes.
  g_video = nullptr;
  close_child_window(w);
}

void focus_video_window() {
  VideoWindow* w = g_video.data();
  // Acts only on the video screen (video_mode 1), with the window visible and no modal box open.
  if (!w || !w->isVisible() || state.video_mode != 1 || QApplication::activeModalWidget()) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (area) {
    // A dialog that the action opened in view keeps the keyboard; one moved out of
    // sight (the parameters window while its steps run) does not.
    for (QMdiSubWindow* other : area->subWindowList()) {
      // Only visible windows marked fixed_frame count as dialogs here, and only if they overlap
      // the visible part of the area.
      if (other == sub || !other->isVisible() || !other->property("fixed_frame").toBool()) continue;
      if (area->viewport()->rect().intersects(other->geometry())) return;
    }
    // Nor while another window lies over the video (the browser the action brought
    // forward): activating the video would raise it over that window.
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    // Windows after the video window in stacking order lie above it.
    for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size(); ++i) {
      if (stack[i]->isVisible() && stack[i]->geometry().intersects(sub->geometry())) return;
    }
    if (area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
  }
  // Also reached when the window sits in no MDI area; it then just takes the focus.
  w->setFocus(Qt::OtherFocusReason);
}

void clear_video_window_image() {
  if (VideoWindow* w = g_video.data()) {
    // Unlike redraw_overlay, this does not call the draw_overlay handler, so the layer stays empty
    // until the next redraw.
    w->overlay().fill(Qt::transparent);
    w->update();
  }
}

void redraw_overlay() {
  VideoWindow* w = g_video.data();
  if (!w) return;
  w->overlay().fill(Qt::transparent);
  if (video_input().draw_overlay) video_input().draw_overlay(w->overlay());
  w->update();
}

// Modes match cycle_zoom's messages: 0 stretch, 1 is 1x, 2 is 0.5x, 3 is 2x; every other rectangle
// starts at 0 0.
ZoomRects zoom_rects(int zoom_mode, double w, double h, bool large) {
  ZoomRects r;
  if (zoom_mode == 0) {
    r.whole = true;
    return r;
  }
  auto fixed = [&](double dw, double dh, double sw, double sh) {
    r.dest_w = dw;
    r.dest_h = dh;
    r.source_w = sw;
    r.source_h = sh;
  };
  // Small destination sizes are fractions of the frame, rounded down: for w 320 and h 240 the
  // factor 0.41666666 gives 133 x 99.
  auto small = [&](double f) { return std::pair{std::floor(w * f), std::floor(f * h)}; };
  // For a frame at least 480 wide, modes 1 and 3 use fixed sizes: mode 1 shows a 480 x 360 source
  // corner at 480 x 360 (200 x 150 in a small window), and mode 3 shows a 240 x 180 corner at
  // those same sizes.
  if (w >= 480) {
    switch (zoom_mode) {
      case 1: large ? fixed(480, 360, 480, 360) : fixed(200, 150, 480, 360); break;
      case 2: {
        const auto [sw, sh] = small(0.20833333);
        large ? fixed(std::floor(w / 2), std::floor(h / 2), std::floor(w), h) : fixed(sw, sh, std::floor(w), h);
        break;
      }
      default: large ? fixed(480, 360, 240, 180) : fixed(200, 150, 240, 180); break;
    }
  } else {
    switch (zoom_mode) {
      case 1: {
        const auto [sw, sh] = small(0.41666666);
        large ? fixed(std::floor(w), h, w, h) : fixed(sw, sh, w, h);
        break;
      }
      case 2: {
        const auto [sw, sh] = small(0.20833333);
        large ? fixed(std::floor(w / 2), std::floor(h / 2), w, h) : fixed(sw, sh, w, h);
        break;
      }
      default: {
        const auto [sw, sh] = small(0.8333333);
        // For a narrow frame, mode 3 shows the top-left w/2 x h/2 in a 2w x 2h destination, or at
        // 0.8333333 of the frame in a small window.
        large ? fixed(std::floor(2 * w), 2 * h, w / 2, h / 2) : fixed(sw, sh, w / 2, h / 2);
        break;
      }
    }
  }
  return r;
}

// Gives, for example, "at 0 0 480 360", since number_text puts a blank before each number.
static QString rect_text(double w, double h) { return QStringLiteral("at 0 0") + number_text(w) + number_text(h); }

void apply_video_geometry() {
  VideoWindow* win = g_video.data();
  if (state.settings.zoom_mode == 0) {
    // Mode 0: commands with no rectangle, so the whole frame fills the whole window.
    send_video_command(QStringLiteral("put physicsvideo source wait"));
    send_video_command(QStringLiteral("put physicsvideo destination wait"));
    return;
  }
  // After the window command, the window's size in device-independent pixels is stored as the
  // natural frame size, and then the outer frame's saved geometry is put back.
  if (state.measure_video_size && win) {
    QWidget* frame = win->parentWidget() ? win->parentWidget() : win;
    const QRect saved = frame->geometry();
    send_video_command(QStringLiteral("put physicsvideo window wait"));
    state.video_width_px = static_cast<float>(std::lround(win->width() / display_scale()));
    state.video_height_px = static_cast<int>(std::lround(win->height() / display_scale()));
    frame->setGeometry(saved);
    state.measure_video_size = false;
  }
  // With no window loaded, the large sizes are used.
  const bool large = win ? px_to_twips(win->width()) > 3500 : true;
  const ZoomRects r = zoom_rects(state.settings.zoom_mode, state.video_width_px, state.video_height_px, large);
  send_video_command(QStringLiteral("put physicsvideo destination ") + rect_text(r.dest_w, r.dest_h) + QStringLiteral(" wait"));
  send_video_command(QStringLiteral("put physicsvideo source ") + rect_text(r.source_w, r.source_h) + QStringLiteral(" wait"));
}

void apply_and_refresh() {
  if (!state.video_open) return;
  apply_video_geometry();
  refresh_video();
}

QString zoom_caption(int zoom_mode, bool after_change) {
  // After a change the zoom captions read "Zoom is 1x"; at start "Zoom 1x".
  QString caption = zoom_caption(zoom_mode);
  // Mode 0 keeps its start caption.
  if (after_change && zoom_mode != 0) caption.replace(QStringLiteral("Zoom "), QStringLiteral("Zoom is "));
  return caption;
}

void cycle_zoom() {
  const QStringList intro{QStringLiteral("Use this menu item to toggle the zoom through"),
                          QStringLiteral("Stretch to Window, Zoom by 1x,"),
                          QStringLiteral("Zoom by 0.5x and Zoom by 2x.")};
  static const char* now[] = {"The video is now stretched to the window.", "The zoom is now 1x.",
                              "The zoom is now 0.5x.", "The zoom is now 2x."};
  static const char* next[] = {"Continuing will change the zoom to 1x.", "Continuing will change the zoom to 0.5x.",
                               "Continuing will change the zoom to 2x.", "Continuing will stretch the video to the window."};
  // An out-of-range mode counts as stretch (0) for the messages and the next step.
  const int mode = (state.settings.zoom_mode >= 0 && state.settings.zoom_mode <= 3) ? state.settings.zoom_mode : 0;
  QStringList lines = intro;
  lines << QString() << QString::fromLatin1(now[mode]) << QString() << QString::fromLatin1(next[mode]) << QString()
        << QStringLiteral("You will lose all marked data points.");
  // Cancel leaves the zoom, the marks and the settings unchanged.
  if (message_box(message_lines(lines), Buttons::OkCancel) != Answer::Ok) return;
  // Steps 0, 1, 2, 3 and then back to 0.
  state.settings.zoom_mode = (mode + 1) % 4;
  set_menu_item_text(QStringLiteral("video_stretch"), zoom_caption(state.settings.zoom_mode, true));
  write_settings();
  // Makes the apply_video_geometry below measure the frame again.
  state.measure_video_size = true;
  // As the message warns, every mark is dropped and the points are recounted before the frame
  // returns to min_frame.
  clear_marks();
  recount_points();
  seek_to_min_frame();
  update_readouts();
  apply_video_geometry();
  refresh_video();
  redraw_overlay();
}

void copy_video_picture() {
  VideoWindow* win = g_video.data();
  if (!state.video_open || !win) return;
  QWidget* frame = win->parentWidget() ? win->parentWidget() : win;
  const QSize saved = frame->size();
  // A fixed 3630 x 2730 twips window, whatever its size was, so the grabbed picture has a set
  // size.
  frame->resize(twips_to_px(3630), twips_to_px(2730));
  QStringList lines{QStringLiteral("Press OK when you are ready.  The video picture will then be on the clipboard, "
                                   "ready to paste into another application.")};
  if (state.settings.zoom_mode != 0)
    lines << QString()
          << QStringLiteral("This option may not work correctly if the Video-Zoom menu option is not in "
                            "Video-Stretch to Window.");
  message_box(message_lines(lines));
  clear_persistent_image();
  // Lets the window repaint without the persistent image before it is grabbed.
  QCoreApplication::processEvents();
  // The grab includes the overlay and is scaled to 242 x 182, whatever its aspect ratio.
  const QImage picture = win->grab_picture().scaled(242, 182, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  set_clipboard_image(picture);
  // The resize back runs resizeEvent; the rectangles and overlay are then applied once more.
  frame->resize(saved);
  apply_and_refresh();
  redraw_overlay();
}

void restore_video_window() {
  // Without an open video, the window is unloaded rather than redrawn.
  if (!state.video_open) {
    unload_video_window();
    return;
  }
  apply_and_refresh();
  update_readouts();
  redraw_overlay();
}

}  // namespace zvk
