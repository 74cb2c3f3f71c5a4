/*
 * Builds a stroboscopic still. strobe_picture() decodes the range once: it renders evenly spread
 * sample frames in full and, for every mark, only a square patch around that mark.
 * median_picture() turns the samples into a background with no object in it. Only once that
 * background exists can each patch go through cut_object(), which measures every pixel against the
 * background, flood-fills the object from the mark and gives it a feathered alpha. paste_object()
 * then blends the cuts onto a copy of the background in mark order, so later marks lie over
 * earlier ones.
 */
#include "video/strobe.h"

#include "platform/ffmpeg_decoder.h"
#include "video/frame_export.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

namespace zvk {

namespace {

// Differences from the background (largest of the three colours) below `faint` are
// noise of the camera and of the compression; above `clear` surely the object.
constexpr int faint = 16, clear = 40;
// The disc taken where the object cannot be told from the background.
constexpr double fallback_radius = 8;

// Returns the largest of the three channel differences, 0 to 255, ignoring alpha: (100,50,50)
// against (90,80,45) gives max(10,30,5) = 30, which lies between faint and clear.
int colour_difference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

}  // namespace

QImage median_picture(const std::vector<QImage>& frames) {
  if (frames.empty()) return {};
  const QSize size = frames.front().size();
  std::vector<QImage> rgb;
  rgb.reserve(frames.size());
  for (const QImage& f : frames) {
    if (f.size() != size) return {};
    // Every frame is brought to RGB32 so that each pixel is four bytes and a scan line can be
    // handled as plain bytes below.
    rgb.push_back(f.format() == QImage::Format_RGB32 ? f : f.convertToFormat(QImage::Format_RGB32));
  }
  const int k = static_cast<int>(rgb.size());
  // The m-th smallest (from 0) of k values is the largest c with at least k - m values
  // at or above it: found bit by bit, for a whole row of bytes at once.
  const int m = k / 2;
  // For an even count, such as k = 4, m = 2 and need = 2, so the third smallest (the upper middle
  // value) is chosen.
  const auto need = static_cast<std::uint8_t>(k - m);
  QImage out(size, QImage::Format_RGB32);
  // n counts bytes, not pixels: four per pixel, so each channel and the alpha byte gets its own
  // median.
  const int n = size.width() * 4;
  std::vector<std::uint8_t> result(static_cast<std::size_t>(n)), candidate(result.size()), count(result.size());
  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(k));
  for (int y = 0; y < size.height(); ++y) {
    for (int i = 0; i < k; ++i) rows[static_cast<std::size_t>(i)] = rgb[static_cast<std::size_t>(i)].constScanLine(y);
    std::fill(result.begin(), result.end(), 0);
    // Trace with the values 10, 200 and 50 (k = 3, need = 2). Candidates 128 and 64 are reached by
    // one value only. 32 is reached by two, so the result becomes 32. Then 48 is kept, 56 and 52
    // fail, and 50 is kept, which is the median.
    for (int bit = 7; bit >= 0; --bit) {
      const auto b = static_cast<std::uint8_t>(1u << bit);
      std::uint8_t* c = candidate.data();
      std::uint8_t* r = result.data();
      std::uint8_t* cnt = count.data();
      for (int x = 0; x < n; ++x) {
        c[x] = static_cast<std::uint8_t>(r[x] | b);
        cnt[x] = 0;
      }
      for (const std::uint8_t* row : rows)
        for (int x = 0; x < n; ++x) cnt[x] = static_cast<std::uint8_t>(cnt[x] + (row[x] >= c[x] ? 1 : 0));
      // A bit is kept only when enough values reach the candidate, so the result never passes the
      // wanted value and grows towards it from the top bit down.
      for (int x = 0; x < n; ++x) r[x] = cnt[x] >= need ? c[x] : r[x];
    }
    std::copy(result.begin(), result.end(), out.scanLine(y));
  }
  // The alpha byte went through the median too; the picture is opaque.
  return out;
}

ObjectCut cut_object(const QImage& patch_in, const QPoint& origin, const QImage& background, const QPointF& mark) {
  ObjectCut cut;
  cut.patch = patch_in.format() == QImage::Format_RGB32 ? patch_in : patch_in.convertToFormat(QImage::Format_RGB32);
  cut.origin = origin;
  const int w = cut.patch.width(), h = cut.patch.height();
  cut.alpha = QImage(cut.patch.size(), QImage::Format_Grayscale8);
  cut.alpha.fill(0);
  // An empty patch returns an all-transparent cut with radius 0, so pasting it changes nothing.
  if (w == 0 || h == 0) return cut;

  // How far each pixel is from the background.
  std::vector<int> diff(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const int by = y + origin.y();
    const auto* p = reinterpret_cast<const QRgb*>(cut.patch.constScanLine(y));
    const bool inside_y = by >= 0 && by < background.height();
    for (int x = 0; x < w; ++x) {
      const int bx = x + origin.x();
      // Pixels that fall outside the background keep a difference of 0 and so count as background:
      // they never seed or join the object, and they get zero alpha when an object is found.
      if (inside_y && bx >= 0 && bx < background.width())
        diff[static_cast<std::size_t>(y) * w + x] = colour_difference(p[x], background.pixel(bx, by));
    }
  }
  const auto at = [&](int x, int y) { return diff[static_cast<std::size_t>(y) * w + x]; };

  // The object: the clearly different pixels joined to the mark (or to the nearest
  // clearly different pixel within 4 px of it).
  const double mx = mark.x() - origin.x(), my = mark.y() - origin.y();
  int sx = -1, sy = -1;
  double best = 1e9;
  // Scans a box of 4 px around the mark's pixel but keeps only clearly different pixels whose
  // centre lies within 4.5 px of the mark. The nearest one wins, and on a tie the first in row
  // order stays.
  for (int y = static_cast<int>(std::floor(my)) - 4; y <= static_cast<int>(std::ceil(my)) + 4; ++y) {
    for (int x = static_cast<int>(std::floor(mx)) - 4; x <= static_cast<int>(std::ceil(mx)) + 4; ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h || at(x, y) < clear) continue;
      const double d = std::hypot(x + 0.5 - mx, y + 0.5 - my);
      if (d < best && d <= 4.5) {
        best = d;
        sx = x;
        sy = y;
      }
    }
  }
  double reach = 0;
  bool found = sx >= 0;
  // Breadth-first flood fill through clearly different pixels over all 8 neighbours; seen keeps
  // any pixel from being queued twice. reach is the farthest filled pixel centre from the mark,
  // bounded only by the patch, whose size strobe_picture sets from max_reach.
  if (found) {
    std::vector<std::uint8_t> seen(diff.size(), 0);
    std::deque<QPoint> todo{QPoint(sx, sy)};
    seen[static_cast<std::size_t>(sy) * w + sx] = 1;
    while (!todo.empty()) {
      const QPoint q = todo.front();
      todo.pop_front();
      reach = std::max(reach, std::hypot(q.x() + 0.5 - mx, q.y() + 0.5 - my));
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = q.x() + dx, y = q.y() + dy;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          auto& s = seen[static_cast<std::size_t>(y) * w + x];
          if (s || at(x, y) < clear) continue;
          s = 1;
          todo.emplace_back(x, y);
        }
      }
    }
  }
  // Within the object's reach, each pixel counts by how far it is from the background
  // (so a neighbour's copy laid earlier shows through the cut's own background); the
  // edge fades over a few pixels.
  const double radius = found ? reach + 1 : fallback_radius;
  // With reach 10, radius is 11 and feather is max(2, 1.65) = 2: alpha is full out to 11 px, half
  // at 12 px and zero from 13 px. With reach 40, radius is 41 and feather is 6.15.
  const double feather = std::max(2.0, radius * 0.15);
  cut.radius = radius;
  for (int y = 0; y < h; ++y) {
    uchar* a = cut.alpha.scanLine(y);
    for (int x = 0; x < w; ++x) {
      const double r = std::hypot(x + 0.5 - mx, y + 0.5 - my);
      const double radial = std::clamp((radius + feather - r) / feather, 0.0, 1.0);
      if (radial <= 0) continue;
      // A difference of 16 or less gives strength 0, 40 or more gives 1, and 28 gives 0.5. Without
      // a found object the strength is 1, so the whole fallback disc (radius 8, feather 2) is
      // copied.
      const double strength =
          found ? std::clamp(double(at(x, y) - faint) / (clear - faint), 0.0, 1.0) : 1.0;
      a[x] = static_cast<uchar>(std::lround(255 * radial * strength));
    }
  }
  return cut;
}

void paste_object(QImage& picture, const ObjectCut& cut) {
  // Other formats are converted so that scan lines can be read as QRgb words; the caller's image
  // is replaced by the converted copy.
  if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
    picture = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < cut.patch.height(); ++y) {
    const int py = y + cut.origin.y();
    if (py < 0 || py >= picture.height()) continue;
    const auto* src = reinterpret_cast<const QRgb*>(cut.patch.constScanLine(y));
    const uchar* a = cut.alpha.constScanLine(y);
    auto* dst = reinterpret_cast<QRgb*>(picture.scanLine(py));
    for (int x = 0; x < cut.patch.width(); ++x) {
      const int px = x + cut.origin.x();
      if (px < 0 || px >= picture.width() || a[x] == 0) continue;
      const int k = a[x];
      // Rounded integer blend: k = 255 copies the patch pixel exactly and k = 0 leaves the picture
      // as it was. With k = 128, s = 200 and d = 100: (25600 + 12700 + 127) / 255 = 150.
      const auto mix = [k](int s, int d) { return (s * k + d * (255 - k) + 127) / 255; };
      const QRgb d = dst[px], s = src[x];
      // qRgb writes alpha 255, so pasted pixels are opaque even in an ARGB32 picture.
      dst[px] = qRgb(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)));
    }
  }
}

std::vector<int> median_frame_numbers(int first, int last, int count) {
  std::vector<int> out;
  const int span = last - first + 1;
  if (span <= 0 || count <= 0) return out;
  if (count >= span) {
    for (int f = first; f <= last; ++f) out.push_back(f);
    return out;
  }
  // A single sample is the middle frame: 0..9 gives 0 + 10 / 2 = 5.
  if (count == 1) return {first + span / 2};
  for (int i = 0; i < count; ++i) {
    // With 0..9 and count 4 the step is 9 / 3 = 3, giving 0, 3, 6 and 9; i = 0 and i = count - 1
    // land exactly on both ends.
    const int f = first + static_cast<int>(std::lround(double(i) * (span - 1) / (count - 1)));
    if (out.empty() || f != out.back()) out.push_back(f);
  }
  return out;
}

StrobeResult strobe_picture(const StrobeJob& job) {
  StrobeResult result;
  std::optional<RangeReader> reader = open_range(job.video_path, job.first_frame, job.last_frame, &result.why);
  // open_range is handed result.why; when no reader comes back, the result returns with a null
  // picture.
  if (!reader) return result;
  FfmpegDecoder* decoder = reader->decoder.get();
  const int first = reader->first, last = reader->last;
  const QSize display = reader->display;
  const std::size_t frame_bytes = std::size_t(display.width()) * display.height() * 4;
  // A 1920x1080 frame is 8,294,400 bytes, and the default 256 MiB budget (268,435,456 bytes)
  // affords 32, so the default 31 samples stay. At 3840x2160 only 8 fit, and never fewer than 1.
  const int affordable = static_cast<int>(std::max<std::size_t>(1, job.median_budget_bytes / std::max<std::size_t>(1, frame_bytes)));
  const std::vector<int> samples = median_frame_numbers(first, last, std::min(job.median_frames, affordable));
  // A 1920x1080 video gets 108, a 640x480 one gets 48, and a 200x150 one gets max(24, 15) = 24.
  const int reach =
      job.max_reach > 0 ? job.max_reach : std::max(24, std::min(display.width(), display.height()) / 10);

  // The patches are kept rather than cut at once because cut_object needs the finished median
  // background, which exists only after the last sample is read.
  struct Kept {
    QImage patch;
    QPoint origin;
    QPointF mark;
  };
  std::vector<Kept> kept;
  std::vector<QImage> sampled;
  sampled.reserve(samples.size());
  std::size_t next_sample = 0, next_mark = 0;
  const QRectF whole(QPointF(0, 0), QSizeF(display));
  const QRect frame_rect(QPoint(0, 0), display);
  // Reading stops at the later of the last sample and the last mark (capped at last), so later
  // frames are never decoded; with neither, only first is read.
  int end = samples.empty() ? first : samples.back();
  if (!job.marks.empty()) end = std::max(end, std::min(last, job.marks.back().frame));
  const int total = end - first + 1;
  for (int f = first; f <= end; ++f) {
    decoder->seek(f);
    while (next_mark < job.marks.size() && job.marks[next_mark].frame < f) ++next_mark;
    if (next_sample < samples.size() && samples[next_sample] == f) {
      sampled.push_back(decoder->render(whole, display));
      ++next_sample;
    }
    for (; next_mark < job.marks.size() && job.marks[next_mark].frame == f; ++next_mark) {
      const QPointF at = job.marks[next_mark].at;
      // A square of 2*reach+1 px centred on the mark's pixel, clipped to the frame. A mark wholly
      // outside the frame gives an empty region and is skipped; otherwise only that region is
      // rendered, at its own size.
      const QRect region =
          QRect(QPoint(static_cast<int>(std::floor(at.x())) - reach, static_cast<int>(std::floor(at.y())) - reach),
                QSize(2 * reach + 1, 2 * reach + 1))
              .intersected(frame_rect);
      if (region.isEmpty()) continue;
      kept.push_back({decoder->render(QRectF(region), region.size()), region.topLeft(), at});
    }
    // progress counts only the frames actually read, up to end. A false answer returns at once
    // with cancelled set and no picture.
    if (job.progress && !job.progress(f - first + 1, total)) {
      result.cancelled = true;
      return result;
    }
  }
  const QImage background = median_picture(sampled);
  // The samples are released as soon as the median exists, freeing up to median_budget_bytes
  // before the cutting.
  sampled.clear();
  if (background.isNull()) {
    result.why = QStringLiteral("no frame could be read");
    return result;
  }
  // Each cut is told from the bare background, not from the copies laid before it.
  QImage picture = background.copy();
  for (const Kept& k : kept) paste_object(picture, cut_object(k.patch, k.origin, background, k.mark));
  result.picture = picture;
  return result;
}

}  // namespace zvk
