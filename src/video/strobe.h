// The stroboscopic picture of a moving object: a still whose background is the
// per-pixel median of frames of the analysed range (an object that moves vanishes
// from it), with the object cut out of its own frame around each of its marks and laid
// on it with a soft edge. The image work is plain functions; strobe_picture() reads
// the video once.
#pragma once

#include "platform/errors.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QPainter;

namespace zvk {

// The per-pixel median of `frames` (all the same size; RGB32, RGB888 or ARGB32), each
// colour channel on its own. For an even count, the upper of the two middle values.
// RGB32; null when `frames` is empty or the sizes differ.
QImage median_picture(const std::vector<QImage>& frames);

// The object around a mark: the part of its frame (`patch`, RGB32, whose top left is
// `origin` in the frame) with an alpha for each pixel (`alpha`, Grayscale8, 255 fully
// the object).
struct ObjectCut {
  QImage patch;
  QPoint origin;
  QImage alpha;
  double radius = 0;  // the object's reach from the mark, pixels
};

// Cuts the object at `mark` out of `patch` (a part of its frame whose top left is
// `origin`), against `background` (the whole median picture): the pixels that differ
// from the background and join the mark, within the reach of the farthest of them,
// with a soft edge of a few pixels. Where nothing around the mark differs from the
// background, a small disc around the mark is taken.
ObjectCut cut_object(const QImage& patch, const QPoint& origin, const QImage& background, const QPointF& mark);

// Lays `cut` over `picture` (RGB32) by its alpha.
void paste_object(QImage& picture, const ObjectCut& cut);

// One marked frame of the range and where its mark is, in display pixels.
struct StrobeMark {
  int frame = 0;
  QPointF at;
};

struct StrobeJob {
  QString video_path;
  int first_frame = 0, last_frame = 0;
  std::vector<StrobeMark> marks;  // the object's marks, each frame once, rising
  // The frames of the median: at most this many, spread evenly over the range (fewer
  // when they would take more than `median_budget_bytes`).
  int median_frames = 31;
  std::size_t median_budget_bytes = std::size_t(256) << 20;
  // How far from its mark an object may reach, pixels (0: a tenth of the picture's
  // smaller side, at least 24).
  int max_reach = 0;
  std::function<bool(int done, int total)> progress;  // false cancels
};

struct StrobeResult {
  QImage picture;   // null unless made
  bool cancelled = false;
  QString why;      // why it could not be made
};

// Reads the frames first..last once; the background from the median, then each mark's
// object in frame order (a later one over an earlier one). The caller draws the marks.
StrobeResult strobe_picture(const StrobeJob& job);

// Which frames of first..last make the median: `count` spread evenly, both ends in.
std::vector<int> median_frame_numbers(int first, int last, int count);

}  // namespace zvk
