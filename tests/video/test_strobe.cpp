// The stroboscopic picture: the median background, the cut of the object around its
// mark, and the picture of the generated falling ball checked against the generator's
// positions of the ball.
#include "video/strobe.h"

#include "platform/ffmpeg_decoder.h"
#include "support/ground_truth.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zvk {
namespace {

QImage one_row(std::initializer_list<QRgb> pixels) {
  QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_RGB32);
  int x = 0;
  for (QRgb p : pixels) image.setPixel(x++, 0, p);
  return image;
}

// Each channel is sorted on its own across the images. At pixel (0,0) the reds 10 30 20 give 20,
// the greens 200 100 0 give 100 and the blues 0 5 255 give 5, so the result mixes channels from
// different images.
TEST(MedianPicture, EachChannelOnItsOwnUpperMiddleForAnEvenCount) {
  const std::vector<QImage> three{one_row({qRgb(10, 200, 0), qRgb(255, 255, 255)}),
                                  one_row({qRgb(30, 100, 5), qRgb(0, 0, 0)}),
                                  one_row({qRgb(20, 0, 255), qRgb(7, 8, 9)})};
  const QImage m = median_picture(three);
  EXPECT_EQ(m.pixel(0, 0), qRgb(20, 100, 5));
  EXPECT_EQ(m.pixel(1, 0), qRgb(7, 8, 9));

  // With four images the upper of the two middle values is taken, which is the third of four once
  // sorted.
  std::vector<QImage> four = three;
  four.push_back(one_row({qRgb(40, 40, 40), qRgb(1, 1, 1)}));
  // Sorted reds 10 20 30 40 -> 30; greens 0 40 100 200 -> 100; blues 0 5 40 255 -> 40.
  EXPECT_EQ(median_picture(four).pixel(0, 0), qRgb(30, 100, 40));
  // A single image is its own median. No images, or images of differing sizes (2x1 and 3x1 here),
  // give a null image.
  EXPECT_EQ(median_picture({three[0]}).pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_TRUE(median_picture({}).isNull());
  EXPECT_TRUE(median_picture({three[0], QImage(3, 1, QImage::Format_RGB32)}).isNull());
}

// Asked for more frames than the range holds, every frame is given once. Otherwise the frames run
// from the first to the last in even steps, as 10 20 30 40 for four over 10..40. A range whose end
// lies before its start gives none.
TEST(MedianPicture, FramesSpreadOverTheRange) {
  EXPECT_EQ(median_frame_numbers(0, 4, 10), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(median_frame_numbers(10, 40, 4), (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(median_frame_numbers(0, 299, 31).size(), 31u);
  EXPECT_EQ(median_frame_numbers(0, 299, 31).back(), 299);
  EXPECT_EQ(median_frame_numbers(5, 4, 3), std::vector<int>{});
}

// A red disc of radius 6 centred at (30,25) on grey. The patch is the 41x41 part from (10,5),
// handed over with its offset so the cut works in frame coordinates.
TEST(CutObject, TheObjectWithASoftEdgeNotItsBackground) {
  QImage background(60, 60, QImage::Format_RGB32);
  background.fill(qRgb(90, 90, 90));
  QImage frame = background.copy();
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      if (std::hypot(x + 0.5 - 30, y + 0.5 - 25) <= 6) frame.setPixel(x, y, qRgb(230, 20, 20));
  const QRect part(10, 5, 41, 41);
  const ObjectCut cut = cut_object(frame.copy(part), part.topLeft(), background, QPointF(30, 25));
  EXPECT_NEAR(cut.radius, 7, 1);
  const auto alpha = [&](int x, int y) { return qGray(cut.alpha.pixel(x - part.x(), y - part.y())); };
  EXPECT_EQ(alpha(30, 25), 255);
  // (34,25) has its pixel centre 4.5 px from the disc's centre, inside the disc. (45,25) is inside
  // the patch but shows only background.
  EXPECT_EQ(alpha(34, 25), 255);
  EXPECT_EQ(alpha(45, 25), 0);  // background inside the patch stays out
  QImage picture = background.copy();
  // (36,25) lies 6.5 px from the centre, outside the disc yet within the cut's radius. The frame
  // there matches the background, so pasting leaves the earlier blue, and (5,5) lies outside the
  // patch.
  picture.setPixel(36, 25, qRgb(0, 0, 200));  // an earlier copy within the cut's reach
  paste_object(picture, cut);
  EXPECT_EQ(picture.pixel(30, 25), qRgb(230, 20, 20));
  EXPECT_EQ(picture.pixel(36, 25), qRgb(0, 0, 200));
  EXPECT_EQ(picture.pixel(5, 5), qRgb(90, 90, 90));
}

// Where the ball's pixels (clearly red) near `at` have their centre; (-1, -1) for none.
QPointF red_centre(const QImage& image, QPointF at, double reach) {
  // Averages the centres of the pixels inside a circle of radius reach around at, keeping those
  // the generator's colour test maps to 1; pixels off the image are skipped.
  double sx = 0, sy = 0, n = 0;
  for (int y = int(at.y() - reach); y <= int(at.y() + reach); ++y) {
    for (int x = int(at.x() - reach); x <= int(at.x() + reach); ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      if (std::hypot(x + 0.5 - at.x(), y + 0.5 - at.y()) > reach) continue;
      const QRgb c = image.pixel(x, y);
      if (testgen::object_at_colour(qRed(c), qGreen(c), qBlue(c)) != 1) continue;
      sx += x + 0.5;
      sy += y + 0.5;
      ++n;
    }
  }
  return n > 0 ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

// Marks frames 0, 4, ..., 36 at the generator's ball positions and builds the picture over frames
// 0..39. Each progress call returns true and is counted, one per frame of the range.
TEST(StrobePicture, FallingBallAtEachMarkedFrameAndNowhereElse) {
  const QString name = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");
  const testgen::GroundTruth truth = test::truth_of(name);
  ASSERT_EQ(truth.frames.size(), 40u);
  const double r = truth.radius_px;
  const auto place = [&](int f) { return QPointF(truth.frames[f].object[0].x, truth.frames[f].object[0].y); };

  StrobeJob job;
  job.video_path = test::media_path(name);
  job.first_frame = 0;
  job.last_frame = 39;
  const int every = 4;
  for (int f = 0; f <= 39; f += every) job.marks.push_back({f, place(f)});
  int calls = 0;
  job.progress = [&](int, int) { return ++calls > 0; };
  const StrobeResult s = strobe_picture(job);
  ASSERT_FALSE(s.picture.isNull()) << s.why.toStdString();
  EXPECT_EQ(s.picture.size(), QSize(640, 480));
  EXPECT_EQ(calls, 40);

  // The background alone: no ball left at any of its places, and there it is the
  // picture of a frame whose ball is far away.
  auto decoder = FfmpegDecoder::open(job.video_path.toStdString(), FfmpegDecoder::Container::any, 64 << 20);
  ASSERT_TRUE(decoder);
  std::vector<QImage> all;
  for (int f = 0; f < 40; ++f) {
    decoder->seek(f);
    all.push_back(decoder->current_image());
  }
  // This median of all 40 decoded frames is checked apart from the picture. Near each ball
  // position it must hold no red, and it must match, within 12 per channel, a frame from the other
  // half of the clip whose ball is elsewhere.
  const QImage background = median_picture(all);
  for (int f = 0; f < 40; ++f) {
    EXPECT_EQ(red_centre(background, place(f), r + 2), QPointF(-1, -1)) << "ball left at frame " << f;
    const int far = f < 20 ? 39 : 0;
    const QPoint p = place(f).toPoint();
    const QRgb want = all[static_cast<std::size_t>(far)].pixel(p), got = background.pixel(p);
    EXPECT_NEAR(qRed(got), qRed(want), 12) << f;
    EXPECT_NEAR(qGreen(got), qGreen(want), 12) << f;
    EXPECT_NEAR(qBlue(got), qBlue(want), 12) << f;
  }

  // The ball at each marked frame (not covered by a later copy) within 1 px, and none
  // where only unmarked frames had it.
  for (int f = 0; f <= 39; ++f) {
    // A marked copy within 2r+2 of frame f's position overlaps it, and a later one is pasted over
    // it. Frames near a mark that are not themselves uncovered marks are checked neither way.
    bool covered = false, near_marked = false;
    for (int g = 0; g <= 39; g += every) {
      const double d = std::hypot(place(g).x() - place(f).x(), place(g).y() - place(f).y());
      if (g > f && d < 2 * r + 2) covered = true;
      if (d < 2 * r + 2) near_marked = true;
    }
    const QPointF found = red_centre(s.picture, place(f), r + 2);
    if (f % every == 0 && !covered) {
      EXPECT_NEAR(found.x(), place(f).x(), 1.0) << "frame " << f;
      EXPECT_NEAR(found.y(), place(f).y(), 1.0) << "frame " << f;
    } else if (!near_marked) {
      EXPECT_EQ(found, QPointF(-1, -1)) << "frame " << f;
    }
  }
}

TEST(StrobePicture, CancelMakesNoPicture) {
  StrobeJob job;
  job.video_path = test::media_path(QStringLiteral("falling_ball_avi_mjpeg_640x480.avi"));
  job.last_frame = 39;
  // Progress returns false once done reaches 5, which ends the work cancelled and without a
  // picture.
  job.progress = [](int done, int) { return done < 5; };
  const StrobeResult s = strobe_picture(job);
  EXPECT_TRUE(s.cancelled);
  EXPECT_TRUE(s.picture.isNull());
}

}  // namespace
}  // namespace zvk
