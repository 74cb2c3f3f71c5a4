#include "shell/track_wiring.h"

#include "core/experiment_state.h"
#include "core/local_help.h"
#include "marking/axes.h"
#include "marking/mark_history.h"
#include "marking/marking.h"
#include "marking/tracker.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"
#include "shell/menus.h"
#include "video/navigation.h"
#include "video/panels.h"
#include "video/video_commands.h"
#include "video/video_input.h"
#include "video/video_window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <cmath>

namespace zvk {

namespace {

constexpr char device_alias[] = "physicsvideo";

GreyView view_of(const QImage& grey) {
  return {grey.constBits(), grey.width(), grey.height(), static_cast<std::ptrdiff_t>(grey.bytesPerLine())};
}

// The window pixel where a stored mark (data metres) sits: the inverse of a click.
QPointF mark_to_window(float x, float y, double w, double h) {
  double lx = (x + state.params.x_origin) * state.params.video_scale_x;
  double ly = (y + state.params.y_origin) * state.params.video_scale_y;
  if (state.params.axes_angle != 0) {
    const QPointF m = axes_to_window({x, y}, state.params.x_origin, state.params.y_origin, state.params.axes_angle);
    lx = m.x() * state.params.video_scale_x;
    ly = m.y() * state.params.video_scale_y;
  }
  return {lx / VIDEO_UNITS_WIDE * w, (VIDEO_UNITS_HIGH - ly) / VIDEO_UNITS_HIGH * h};
}

bool refuse(const QString& text) {
  message_box(text);
  return false;
}

bool can_track() {
  if (!state.video_open || state.video_mode != 1 || !video_window())
    return refuse(QStringLiteral("Open a video on the Video Analysis screen before tracking."));
  if (state.new_scale_pending || state.new_origin_pending)
    return refuse(QStringLiteral("Finish setting the scale or the origin before tracking."));
  if (state.play_button_pause || mark_history().in_step())
    return refuse(QStringLiteral("You cannot track the video in this mode.  Press the 'Stop' button first."));
  return true;
}

}  // namespace

int track_marked_object() {
  if (!can_track()) return 0;
  VideoWindow* win = video_window();
  update_data_index();
  const int first = state.data_index;
  if (first < 0 || first > state.point_count) return 0;
  const bool set2 = state.active_data_set == 2;
  const float mx = set2 ? state.x2_values[first] : state.x1_values[first];
  const float my = set2 ? state.y2_values[first] : state.y1_values[first];
  if (mx == UNMARKED || my == UNMARKED) {
    refuse(QStringLiteral("Mark the object on this frame first (left click on it), then choose Track."));
    return 0;
  }
  if (first == state.point_count) {
    refuse(QStringLiteral("This is the last frame of the analysed range: there is no later frame to track."));
    return 0;
  }
  VideoBackend& device = video_backend();
  const auto to_window = device.frame_to_window(device_alias);
  if (!to_window || !to_window->isInvertible()) return 0;
  const double w = win->width(), h = win->height();
  const QPointF start = to_window->inverted().map(mark_to_window(mx, my, w, h));
  // The object is followed in the grey image where it stands out most: a red ball on
  // a background of its own brightness in its colour difference.
  const GreyChannel channels[] = {GreyChannel::luma, GreyChannel::blue_difference, GreyChannel::red_difference};
  QImage greys[3];
  std::vector<GreyView> views;
  for (int c = 0; c < 3; ++c) {
    greys[c] = device.current_grey(device_alias, channels[c]);
    views.push_back(view_of(greys[c]));
  }
  const GreyChannel channel = channels[pick_channel(views, {start.x(), start.y()})];
  QImage grey = device.current_grey(device_alias, channel);
  // A run going on after a stop (or after marks by hand) goes on from the motion of the
  // marks on the points just before this one.
  std::vector<PixelPoint> before;
  for (int i = std::max(0, first - 4); i < first; ++i) {
    const float bx = set2 ? state.x2_values[i] : state.x1_values[i];
    const float by = set2 ? state.y2_values[i] : state.y1_values[i];
    if (bx == UNMARKED || by == UNMARKED) {
      before.clear();
      continue;
    }
    const QPointF p = to_window->inverted().map(mark_to_window(bx, by, w, h));
    before.push_back({p.x(), p.y()});
  }
  Tracker tracker;
  if (!tracker.start(view_of(grey), {start.x(), start.y()}, before)) {
    refuse(QStringLiteral("The mark on this frame lies outside the picture; it cannot be tracked."));
    return 0;
  }
  // The point clicked must go on from the marks before as the picture moves: a spot
  // going round on a spinning object, which the picture does not show turning, would
  // be followed as the object moves, not as the spot does.
  // The frame before is the one a step back shows (a step of 2.5 frames goes 3 at a
  // time), when the last mark before belongs to it.
  const double step = state.params.frame_step > 0 ? state.params.frame_step : 1;
  const int previous = state.current_frame - std::max(1, static_cast<int>(std::floor(step + 0.5)));
  if (!before.empty() && std::nearbyint((previous - state.params.min_frame) / step) == first - 1) {
    const TrackStatus why = tracker.check_before(view_of(device.grey_of_frame(device_alias, previous, channel)));
    if (why != TrackStatus::found) {
      message_box(QString::fromStdString(track_stop_message(why, state.current_frame)) +
                  QStringLiteral("  The mark on this frame stays: go on by hand, or click on the point marked "
                                 "on the frames before and press T."));
      return 0;
    }
  }

  begin_mark_step();
  // The run starts from the centre of the object clicked: the first mark moves there.
  const PixelPoint centre = tracker.path()[0];
  if (centre.x != start.x() || centre.y != start.y()) {
    const QPointF at = to_window->map(QPointF(centre.x, centre.y));
    track_pointer(at.x(), at.y(), w, h);
    store_mark();
    redraw_overlay();
  }
  QProgressDialog progress(QStringLiteral("Tracking the object..."), QStringLiteral("Cancel"), 0,
                           state.point_count - first, main_window());
  progress.setObjectName(QStringLiteral("track_progress"));
  progress.setWindowTitle(QStringLiteral("Track"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setValue(0);
  int marked = 0;
  QString stopped;
  for (int i = first + 1; i <= state.point_count; ++i) {
    QCoreApplication::processEvents();
    if (progress.wasCanceled()) break;
    const int before = state.current_frame;
    step_forward();
    update_data_index();
    if (state.current_frame == before || state.data_index != i) break;
    const PixelRect reach = tracker.next_reach();  // only what the search reads is made
    grey = device.current_grey(device_alias, channel, QRect(reach.x, reach.y, reach.width, reach.height));
    const TrackResult r = tracker.next(view_of(grey));
    if (r.status != TrackStatus::found) {
      stopped = QString::fromStdString(track_stop_message(r.status, state.current_frame));
      break;
    }
    const QPointF at = to_window->map(QPointF(r.at.x, r.at.y));
    track_pointer(at.x(), at.y(), w, h);  // readouts and cursor_x, cursor_y as a click there
    if (!store_mark()) break;
    ++marked;
    refresh_video();
    redraw_overlay();
    progress.setValue(i - first);
  }
  progress.reset();
  end_mark_step();
  sync_step_buttons();  // the run moved the frame: both step buttons as it allows
  // The frame where it stopped stays shown: a click on the object there and T go on.
  if (!stopped.isEmpty())
    message_box(stopped + QStringLiteral("  Click on the object in this frame, then press T to go on from there."));
  return marked;
}

void install_tracking() {
  on_menu_item(QStringLiteral("video_track"), [] { track_marked_object(); });
  add_local_help(MAIN_MENU_WINDOW, QStringLiteral("video_track"),
                 QStringLiteral("Mark the object once on the current frame, then use this menu item: the program "
                                "follows it through the rest of the analysed frames and marks every step as if you "
                                "had clicked on it.  Where it cannot follow the object with confidence it stops on "
                                "that frame and says why: click on the object there and track again to go on.  It "
                                "does not go on from marks before that are not the point clicked as the picture "
                                "moves (a spot going round on a spinning object).  The key T over the video does "
                                "the same; Undo takes each run back."));
  VideoInput& in = video_input();
  auto previous = in.key_press;
  in.key_press = [previous](QKeyEvent* e) {
    if (e->key() == Qt::Key_T && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      if (!e->isAutoRepeat()) {
        if (QAction* item = menu_item(QStringLiteral("video_track")))
          item->trigger();  // as the menu item, so local help shows its text
      }
      return true;
    }
    return previous ? previous(e) : false;
  };
}

}  // namespace zvk
