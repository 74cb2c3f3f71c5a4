// The video window `videodisplay` ("Physics Video"): the frame from the device with
// the overlay drawn over it, the four zoom modes and the rectangle commands that
// realise them, and the copy of the picture to the clipboard.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

namespace zvk {

class VideoWindow : public QWidget {
  Q_OBJECT
 public:
  VideoWindow();
  // The overlay layer, transparent, one pixel per widget pixel.
  QImage& overlay() { return overlay_; }
  // The picture as the window shows it (frame and overlay).
  QImage grab_picture();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QImage overlay_;
};

// The video window, or nullptr when it is not loaded.
VideoWindow* video_window();
// Loads the video window at its place on the video screen (left 20, top 20,
// 7200 x 5400 twips) if it is not loaded; returns it.
VideoWindow* load_video_window();
// Unloads the video window: closes the video, deletes the window later.
void unload_video_window();

// Gives the keyboard back to the video window after a panel action, so Page Up/Down
// and the arrow keys act on the video again: when it shows on the video screen and
// the action left no dialog in front (a modal box or a child dialog in view).
void focus_video_window();

// Clears the overlay layer (the persistent image) of the video window.
void clear_video_window_image();

// Redraws the overlay of the current screen over the video (draw_overlay on the
// video screen, draw_graph_overlay on the graph screens).
void redraw_overlay();

// The rectangles of one zoom mode. Pure: w and h are the natural frame size,
// `large` is a window wider than 3500 twips.
struct ZoomRects {
  bool whole = false;  // mode 0: whole frame over the whole window
  double dest_w = 0, dest_h = 0;
  double source_w = 0, source_h = 0;
};
ZoomRects zoom_rects(int zoom_mode, double w, double h, bool large);

// Sends the rectangle commands for state.settings.zoom_mode.
void apply_video_geometry();
// apply_video_geometry then refresh_video, when a video is open.
void apply_and_refresh();
// Menu Video - `video_stretch`.
void cycle_zoom();
// Caption of the zoom item: after a change ("Zoom is 1x") or at start ("Zoom 1x").
QString zoom_caption(int zoom_mode, bool after_change);
// Menu Video - "Copy".
void copy_video_picture();

// What closing a full-size dialog leaves behind: without a video the video window
// closes; with one, the picture is drawn again in its geometry, with the readouts of
// the current frame and the marks.
void restore_video_window();

void restore_video_window();

}  // namespace zvk
