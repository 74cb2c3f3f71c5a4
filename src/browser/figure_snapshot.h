// Pictures of lab documents: the figure snapshot of the video window, its conversion
// to JPEG by the external `cjpeg`, and the copy of a browser picture to the clipboard.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace zvk {

// The figure is 242 x 182 pixels (3630 x 2730 twips), the size of `Image1`.
inline constexpr int FIGURE_WIDTH_PX = 242, FIGURE_HEIGHT_PX = 182;
// The converter gets this long to write at least JPEG_MIN_BYTES bytes.
inline constexpr int JPEG_WAIT_MS = 10000;
inline constexpr qint64 JPEG_MIN_BYTES = 10;

QString jpeg_too_slow_message();

// The JPEG beside `bitmap_path`: its extension replaced by "jpg" and the file name
// (not the directories) in lower case.
QString jpeg_path_for(const QString& bitmap_path);
// The converter's arguments: quality 95, restart interval 1, output, input.
QStringList cjpeg_arguments(const QString& bitmap_path, const QString& jpeg_path);

// Converts `bitmap_path` to jpeg_path_for(bitmap_path): deletes any old JPEG, starts
// `cjpeg` writing to the JPEG's name + ".part" and waits up to ten seconds, letting
// events run, until that holds 10 bytes or more ending with the end-of-image marker;
// then writes the JPEG whole from it (write_file_atomic) and removes the part. When it
// does not, shows jpeg_too_slow_message() and returns false, leaving no JPEG; a stop
// request during the wait (the program closing) ends it without a message.
bool make_jpeg(const QString& bitmap_path);

// The picture for the figure: 242 x 182 pixels of the video window with its overlay,
// taken with the window at 3630 x 2730 twips. Null without a video window.
QImage grab_figure_picture();
// take_figure_snapshot: "Press OK to finish." (with the zoom note in zoom mode 1),
// the picture on the clipboard and saved as a bitmap at `bitmap_path`, then
// make_jpeg. The video window gets back its size, geometry, frame and overlay.
// False when there was nothing to take or the bitmap could not be written (the
// platform's error text was shown).
bool take_figure_snapshot(const QString& bitmap_path);

// A right-button release on a browser picture: the picture on the clipboard and
// "This image is now on the clipboard. ..." shown. A null picture does nothing.
void copy_browser_picture(const QImage& picture);

}  // namespace zvk
