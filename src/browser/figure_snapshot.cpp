#include "browser/figure_snapshot.h"

#include "core/experiment_state.h"
#include "platform/app_paths.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/launcher.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace zvk {

QString jpeg_too_slow_message() {
  return QStringLiteral(
      "JPEG file may not have been created.  This process has taken longer than ten seconds.  Possible causes are "
      "system speed, the bitmap file is not 256 or 24 bit color, or there are spaces in the jpg file name.");
}

QString jpeg_path_for(const QString& bitmap_path) {
  const QString base = bitmap_path.left(std::max<qsizetype>(0, bitmap_path.size() - 3));
  const int sep = std::max(base.lastIndexOf(QChar('/')), base.lastIndexOf(QChar('\\')));
  return base.left(sep + 1) + (base.mid(sep + 1) + QStringLiteral("jpg")).toLower();
}

QStringList cjpeg_arguments(const QString& bitmap_path, const QString& jpeg_path) {
  return {QStringLiteral("-quality"), QStringLiteral("95"), QStringLiteral("-restart"), QStringLiteral("1"),
          QStringLiteral("-outfile"), jpeg_path, bitmap_path};
}

bool make_jpeg(const QString& bitmap_path) {
  set_busy_pointer(true);
  const QString jpeg = jpeg_path_for(bitmap_path);
  QFile::remove(jpeg);
  // The converter writes beside the JPEG; the JPEG itself appears only whole, through
  // the writer every file goes through, so a converter stopped half way (a full disk)
  // leaves no cut picture behind.
  const QString part = jpeg + QStringLiteral(".part");
  QFile::remove(part);
  const auto complete = [part]() {
    QFile f(part);
    if (f.size() < JPEG_MIN_BYTES || !f.open(QIODevice::ReadOnly)) return false;
    f.seek(f.size() - 2);
    return f.read(2) == QByteArray("\xff\xd9", 2);  // the end-of-image marker comes last
  };
  // A close or a new video arriving during the wait ends it quietly.
  const bool stop_before = state.stop_requested;
  const auto stopped = [stop_before]() { return state.stop_requested && !stop_before; };
  // A converter that cannot be found or started ends the wait with the same message.
  bool ok = start_and_wait(find_program(QStringLiteral("cjpeg")), cjpeg_arguments(bitmap_path, part), JPEG_WAIT_MS,
                           [&]() { return complete() || stopped(); }) &&
            complete();
  if (ok) {
    QFile f(part);
    ok = f.open(QIODevice::ReadOnly) && write_file_atomic(jpeg, f.readAll());
  }
  QFile::remove(part);
  set_busy_pointer(false);
  if (!ok && !stopped()) message_box(jpeg_too_slow_message());
  return ok;
}

QImage grab_figure_picture() {
  VideoWindow* win = video_window();
  if (!win) return QImage();
  QWidget* frame = win->parentWidget() ? win->parentWidget() : win;
  const QSize saved = frame->size();
  frame->resize(twips_to_px(3630), twips_to_px(2730));
  QCoreApplication::processEvents();
  apply_and_refresh();
  redraw_overlay();
  // At display scale 1 the window is exactly 242 x 182 pixels; at other scales the
  // same part of the window is brought to that size.
  QImage picture = win->grab_picture().scaled(FIGURE_WIDTH_PX, FIGURE_HEIGHT_PX, Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation);
  frame->resize(saved);
  QCoreApplication::processEvents();
  apply_and_refresh();
  redraw_overlay();
  return picture.convertToFormat(QImage::Format_RGB888);
}

bool take_figure_snapshot(const QString& bitmap_path) {
  if (!video_window()) return false;
  set_busy_pointer(true);
  QStringList lines{QStringLiteral("Press OK to finish.")};
  if (state.settings.zoom_mode == 1)
    lines << QString()
          << QStringLiteral("The image may not appear correctly when the Video-Zoom menu option is not in "
                            "Video-Stretch to Window.");
  message_box(message_lines(lines));
  const QImage picture = grab_figure_picture();
  set_busy_pointer(false);
  if (picture.isNull()) return false;
  clear_clipboard();
  set_clipboard_image(picture);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "BMP");
  if (const WriteResult w = write_file_atomic(bitmap_path, bytes); !w) {
    message_box(platform_error_text(w.error));
    return false;
  }
  make_jpeg(bitmap_path);
  return true;
}

void copy_browser_picture(const QImage& picture) {
  if (picture.isNull()) return;
  clear_clipboard();
  set_clipboard_image(picture);
  message_box(QStringLiteral("This image is now on the clipboard.  You can paste it into another application such as "
                             "Zelvan-Kinetics Lecture Notes."));
}

}  // namespace zvk
