// The tracker on synthetic frames (prediction, sub-pixel peak, stopping where the
// object is covered or leaves the picture) and on every generated scene, against the
// generator's ground truth: positions within 0.2 pixel RMS, and g, k and omega from
// least-squares fits of the tracked positions within 0.3 % of the scene's values.
#include "graphs/curve_fit.h"
#include "marking/tracker.h"
#include "platform/ffmpeg_decoder.h"
#include "support/ground_truth.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

using namespace zvk;

namespace {

GreyView view_of(const QImage& grey) {
  return {grey.constBits(), grey.width(), grey.height(), static_cast<std::ptrdiff_t>(grey.bytesPerLine())};
}

// A bright disk of radius r, antialiased by 4 x 4 supersampling, on a dark ramp.
QImage disk_frame(int w, int h, double cx, double cy, double r) {
  QImage img(w, h, QImage::Format_Grayscale8);
  for (int y = 0; y < h; ++y) {
    uchar* row = img.scanLine(y);
    for (int x = 0; x < w; ++x) {
      int in = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) in += std::hypot(x + (i + 0.5) / 4 - cx, y + (j + 0.5) / 4 - cy) < r;
      const double background = 40 + 20.0 * x / w + 10.0 * ((x / 3 + y / 5) % 2);
      row[x] = static_cast<uchar>(std::lround(background + (200 - background) * in / 16.0));
    }
  }
  return img;
}

// Lays `over` on `f` where it is brighter: disks drawn side by side on one frame.
void lighten(QImage& f, const QImage& over) {
  for (int y = 0; y < f.height(); ++y)
    for (int x = 0; x < f.width(); ++x) f.scanLine(y)[x] = std::max(f.scanLine(y)[x], over.scanLine(y)[x]);
}

// The next frame `next` must be found with the object at (x, y).
void expect_found_at(Tracker& t, const QImage& next, double x, double y) {
  const TrackResult r = t.next(view_of(next));
  ASSERT_EQ(r.status, TrackStatus::found) << r.score;
  EXPECT_NEAR(r.at.x, x, 0.2);
  EXPECT_NEAR(r.at.y, y, 0.2);
}

}  // namespace

TEST(TrackerPieces, PredictsWithConstantAcceleration) {
  EXPECT_DOUBLE_EQ(predict_next({{3, 4}}).x, 3);
  const PixelPoint two = predict_next({{1, 1}, {3, 2}});
  EXPECT_DOUBLE_EQ(two.x, 5);
  EXPECT_DOUBLE_EQ(two.y, 3);
  // y = t^2 at t = 0, 1, 2 gives 9 at t = 3.
  const PixelPoint three = predict_next({{0, 0}, {1, 1}, {2, 4}});
  EXPECT_DOUBLE_EQ(three.x, 3);
  EXPECT_DOUBLE_EQ(three.y, 9);
  // Five or more: the least-squares parabola of the last five, exact on a parabola and
  // a third as moved by one mark off by a pixel as the one through three.
  const PixelPoint five = predict_next({{9, 9}, {0, 0}, {1, 1}, {2, 4}, {3, 9}, {4, 16}});
  EXPECT_NEAR(five.x, 5, 1e-12);
  EXPECT_NEAR(five.y, 25, 1e-12);
  EXPECT_NEAR(predict_next({{0, 0}, {1, 1}, {2, 4}, {3, 9}, {4, 17}}).y - 25, 1.8, 1e-12);
}

TEST(TrackerPieces, SubpixelPeakOfSampledGaussianAndFlatScores) {
  // Samples of a Gaussian centred at (0.3, -0.2) give that centre back exactly.
  float g[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      g[j][i] = static_cast<float>(std::exp(-(std::pow(i - 1 - 0.3, 2) + std::pow(j - 1 + 0.2, 2)) / 2.0));
  const PixelPoint p = subpixel_peak(g);
  EXPECT_NEAR(p.x, 0.3, 1e-5);
  EXPECT_NEAR(p.y, -0.2, 1e-5);
  // Negative scores fall back to the parabola; a flat row gives no offset.
  const float q[3][3] = {{-1, -1, -1}, {-0.5f, 0, -1}, {-1, -1, -1}};
  EXPECT_NEAR(subpixel_peak(q).x, 0.5 * (-0.5 + 1) / (-0.5 + 0 - 1), 1e-6);
  EXPECT_DOUBLE_EQ(subpixel_peak(q).y, 0);
  const float flat[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  EXPECT_DOUBLE_EQ(subpixel_peak(flat).x, 0);
}

TEST(TrackerPieces, RimFitIgnoresFloorLineAndBarAgainstTheObject) {
  // A disk of radius 7 standing on a dark floor line, a dark bar running into it from
  // the upper left and past its far side (as a pendulum's rod under its bob), on the
  // textured ramp: the centre comes back within 0.05 pixel.
  const double cx = 60.3, cy = 40.7, r = 7;
  QImage img(120, 80, QImage::Format_Grayscale8);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      double sum = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          const double px = x + (i + 0.5) / 4, py = y + (j + 0.5) / 4;
          // The bar along (1, 1) / sqrt 2, 5 wide, ending 1.2 r beyond the centre.
          const double along = ((px - cx) + (py - cy)) / std::sqrt(2.0);
          const double across = ((px - cx) - (py - cy)) / std::sqrt(2.0);
          const bool bar = along < 1.2 * r && along > -40 && std::abs(across) < 2.5;
          const bool floor_line = py >= cy + r && py < cy + r + 3;
          sum += std::hypot(px - cx, py - cy) < r ? 200 : bar || floor_line ? 20 : 40 + 20.0 * x / 120 + 10.0 * ((x / 3 + y / 5) % 2);
        }
      img.scanLine(y)[x] = static_cast<uchar>(std::lround(sum / 16));
    }
  const auto fit = fit_rim(view_of(img), {cx + 2.5, cy - 1.5}, 6);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->centre.x, cx, 0.1);
  EXPECT_NEAR(fit->centre.y, cy, 0.1);
  EXPECT_NEAR(fit->radius, r, 0.3);
  // Nothing round stands out of a flat frame.
  QImage flat(60, 60, QImage::Format_Grayscale8);
  flat.fill(90);
  EXPECT_FALSE(fit_rim(view_of(flat), {30, 30}, 6));
}

TEST(TrackerPieces, ClicksAroundAnObjectFindTheSameCentre) {
  // A click anywhere within about the radius gives the centre. On a plain disk the
  // tracker starts there from a click within half the radius and follows it (a
  // student's click a few pixels off the ball means the ball); from a click further
  // off, or on a spot of the disk's own, it starts from the point clicked. Nothing
  // stands out of a flat frame.
  const double cx = 60.3, cy = 40.7;
  const QImage img = disk_frame(120, 80, cx, cy, 7);
  const PixelPoint clicks[] = {{cx, cy},           {cx + 1, cy - 0.8}, {cx + 4, cy - 4}, {cx - 4, cy + 4},
                               {cx + 5.5, cy},     {cx, cy - 5.5},     {cx - 2, cy - 2}};
  std::optional<PixelPoint> first;
  for (const PixelPoint& click : clicks) {
    const auto c = object_centre(view_of(img), click);
    ASSERT_TRUE(c) << click.x << "," << click.y;
    EXPECT_NEAR(c->x, cx, 0.15);
    EXPECT_NEAR(c->y, cy, 0.15);
    if (!first) first = c;
    EXPECT_NEAR(c->x, first->x, 0.02);
    EXPECT_NEAR(c->y, first->y, 0.02);
    Tracker t;
    ASSERT_TRUE(t.start(view_of(img), click));
    const bool centre = std::hypot(click.x - cx, click.y - cy) <= 3.5;
    EXPECT_NEAR(t.path()[0].x, centre ? cx : click.x, 0.15) << click.x << "," << click.y;
    EXPECT_NEAR(t.path()[0].y, centre ? cy : click.y, 0.15) << click.x << "," << click.y;
    for (int f = 1; f <= 4 && centre; ++f) {
      const TrackResult r = t.next(view_of(disk_frame(120, 80, cx + 3 * f, cy, 7)));
      ASSERT_EQ(r.status, TrackStatus::found) << click.x << "," << click.y << " frame " << f;
      EXPECT_NEAR(r.at.x, cx + 3 * f, 0.2);
      EXPECT_NEAR(r.at.y, cy, 0.2);
    }
  }
  // A dark spot 2.7 pixels from the centre, clicked: the spot (about its middle), not
  // the disk's centre.
  QImage spotted = img;
  for (int y = 39; y < 43; ++y)
    for (int x = 61; x < 65; ++x) spotted.scanLine(y)[x] = 80;
  Tracker s;
  ASSERT_TRUE(s.start(view_of(spotted), {63, 41}));
  EXPECT_NEAR(s.path()[0].x, 63, 0.5);
  EXPECT_NEAR(s.path()[0].y, 41, 0.5);
  QImage flat(60, 60, QImage::Format_Grayscale8);
  flat.fill(90);
  EXPECT_FALSE(object_centre(view_of(flat), {30, 30}));
}

TEST(TrackerPieces, StopsWhereTwoLookalikesAreEquallyLikely) {
  // Two equal disks; in the next frame they stand as far either side of where the
  // first was: either could be it, so no mark.
  const auto two = [](double a, double b) {
    QImage f = disk_frame(200, 80, a, 40.5, 7);
    lighten(f, disk_frame(200, 80, b, 40.5, 7));
    return f;
  };
  Tracker t;
  const QImage f0 = two(100.5, 160.5);
  ASSERT_TRUE(t.start(view_of(f0), {100.5, 40.5}));
  const TrackResult r = t.next(view_of(two(80.5, 120.5)));
  EXPECT_EQ(r.status, TrackStatus::ambiguous);
  EXPECT_GT(r.runner_up, r.score - 0.04);
  EXPECT_EQ(t.path().size(), 1u);
  EXPECT_EQ(track_stop_message(r.status, 9),
            "Tracking stopped at frame 9: another place in the picture looks as much like the object.");
  // One of them much nearer where the first was is no rival.
  Tracker u;
  ASSERT_TRUE(u.start(view_of(f0), {100.5, 40.5}));
  const TrackResult near = u.next(view_of(two(103.5, 130.5)));
  ASSERT_EQ(near.status, TrackStatus::found);
  EXPECT_NEAR(near.at.x, 103.5, 0.2);
}

TEST(TrackerPieces, StopsWhereNeighboursOrTheObjectTurnedLeaveTheMarkInDoubt) {
  // A row of alike disks 16 pixels apart (the neighbours a little smaller), all moved
  // 6 pixels down: with no speed yet the one below the start is only the likeliest,
  // not sure.
  const auto row = [](double y) {
    QImage f(200, 80, QImage::Format_Grayscale8);
    f.fill(40);
    for (int k = 0; k < 5; ++k) lighten(f, disk_frame(200, 80, 68.5 + 16 * k, y, k == 2 ? 5 : 4.6));
    return f;
  };
  Tracker t;
  ASSERT_TRUE(t.start(view_of(row(30.5)), {100.5, 30.5}));
  const TrackResult r = t.next(view_of(row(36.5)));
  EXPECT_EQ(r.status, TrackStatus::ambiguous) << r.score << " " << r.runner_up;
  EXPECT_EQ(t.path().size(), 1u);
  // Going on after a stop from the marks of the two frames before, 6 pixels a frame
  // down: the one below is the object, as in any later step of a run.
  Tracker going_on;
  ASSERT_TRUE(going_on.start(view_of(row(30.5)), {100.5, 30.5}, {{100.5, 18.5}, {100.5, 24.5}}));
  EXPECT_EQ(going_on.check_before(view_of(row(24.5))), TrackStatus::found);
  expect_found_at(going_on, row(36.5), 100.5, 36.5);
  EXPECT_EQ(going_on.path().size(), 2u);
  // Marks before that do not lead to the start (another point, clicks that jump
  // about) are not gone on from.
  Tracker astray;
  ASSERT_TRUE(astray.start(view_of(row(30.5)), {100.5, 30.5}, {{60.5, 18.5}, {140.5, 24.5}}));
  EXPECT_EQ(astray.next(view_of(row(36.5))).status, TrackStatus::ambiguous);

  // A bar marked at one end, the same in the next frame: half a turn would bring the
  // other end where this one was, and the picture cannot tell.
  const auto bar = [](double cx) {
    QImage f(160, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 160; ++x) {
        const bool in = std::abs(x + 0.5 - cx) < 9 && std::abs(y + 0.5 - 40) < 3;
        f.scanLine(y)[x] = static_cast<uchar>(in ? 200 : 40 + 10 * ((x / 3 + y / 5) % 2));
      }
    return f;
  };
  Tracker u;
  ASSERT_TRUE(u.start(view_of(bar(80)), {73, 40}));
  const TrackResult turned = u.next(view_of(bar(80)));
  EXPECT_NE(turned.status, TrackStatus::found);
  EXPECT_EQ(u.path().size(), 1u);
  // Going on from marks before that show the end standing still, half a turn from one
  // frame to the next is not looked for: the end is followed.
  Tracker still;
  ASSERT_TRUE(still.start(view_of(bar(80)), {73, 40}, {{73, 40}, {73, 40}}));
  expect_found_at(still, bar(80), 73, 40);
}

TEST(TrackerPieces, StopsWhenTheObjectNoLongerLooksAsWhereItWasMarked) {
  // A disk that flattens frame by frame into a bar: followed while it still looks
  // like the disk first marked, then stopped, not carried on as something else.
  const auto ellipse = [](double cx, double a, double b) {
    QImage img(160, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 160; ++x) {
        int in = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) {
            const double u = (x + (i + 0.5) / 4 - cx) / a, v = (y + (j + 0.5) / 4 - 40.5) / b;
            in += u * u + v * v < 1;
          }
        const double background = 40 + 10.0 * ((x / 3 + y / 5) % 2);
        img.scanLine(y)[x] = static_cast<uchar>(std::lround(background + (200 - background) * in / 16.0));
      }
    return img;
  };
  Tracker t;
  ASSERT_TRUE(t.start(view_of(ellipse(40.5, 7, 7)), {40.5, 40.5}));
  TrackResult r;
  int i = 1;
  for (; i < 16; ++i) {
    r = t.next(view_of(ellipse(40.5 + 3 * i, 7 + 0.8 * i, 7 - 0.35 * i)));
    if (r.status != TrackStatus::found) break;
    EXPECT_NEAR(r.at.x, 40.5 + 3 * i, 1.0) << i;
  }
  EXPECT_EQ(r.status, TrackStatus::changed);
  EXPECT_GE(i, 2);
  EXPECT_LT(r.first_score, 0.85);
  EXPECT_EQ(track_stop_message(TrackStatus::changed, 12),
            "Tracking stopped at frame 12: the object no longer looks as it did where it was marked (it turned or "
            "changed shape).");
}

TEST(TrackerPieces, StopsWhereTheOneFoundMayBeALookalikeGoneOn) {
  // Two equal disks 20 pixels apart, the left one marked; in the next frame one disk
  // alone, half way: the marked one moved right or the other left, nobody can tell.
  const auto disks = [](std::vector<double> xs) {
    QImage f = disk_frame(160, 80, xs[0], 40.5, 6);
    for (std::size_t k = 1; k < xs.size(); ++k) lighten(f, disk_frame(160, 80, xs[k], 40.5, 6));
    return f;
  };
  Tracker t;
  ASSERT_TRUE(t.start(view_of(disks({60.5, 80.5})), {60.5, 40.5}));
  const TrackResult r = t.next(view_of(disks({70.5})));
  EXPECT_EQ(r.status, TrackStatus::ambiguous) << r.score;
  EXPECT_EQ(t.path().size(), 1u);
  // One much nearer the marked one is that one.
  Tracker u;
  ASSERT_TRUE(u.start(view_of(disks({60.5, 80.5})), {60.5, 40.5}));
  expect_found_at(u, disks({63.5}), 63.5, 40.5);
}

TEST(TrackerPieces, StopsWhereTheMarkLeadsBackToSomethingElse) {
  // The marked disk and, 20 pixels to its right, one like it with a dark spot. In the
  // next frame the marked one is gone (covered) and the spotted one stands where it
  // was: it matches the first look well, but looked for in the frame before it is
  // found where it stood, not at the mark.
  const auto scene = [](bool marked, double spotted_x) {
    QImage f = disk_frame(160, 80, spotted_x, 40.5, 6);
    for (int y = 38; y < 41; ++y)
      for (int x = 0; x < 3; ++x) f.scanLine(y)[static_cast<int>(spotted_x) + 1 + x] = 60;
    if (marked) lighten(f, disk_frame(160, 80, 60.5, 40.5, 6));
    return f;
  };
  Tracker t;
  ASSERT_TRUE(t.start(view_of(scene(true, 80.5)), {60.5, 40.5}));
  const TrackResult r = t.next(view_of(scene(false, 62.5)));
  EXPECT_EQ(r.status, TrackStatus::changed) << r.score << " first " << r.first_score;
  EXPECT_GT(r.back_error, 10);
  EXPECT_EQ(t.path().size(), 1u);
  // With the spotted one far off, the marked one followed leads back to where it was.
  Tracker u;
  ASSERT_TRUE(u.start(view_of(scene(true, 140.5)), {60.5, 40.5}));
  const TrackResult ok = u.next(view_of(scene(true, 140.5)));
  EXPECT_EQ(ok.status, TrackStatus::found);
  EXPECT_LT(ok.back_error, 0.5);
}

TEST(TrackerPieces, GoesOnOnlyFromMarksOfThePointClicked) {
  // A rod with a knob at its left end, moving 4 pixels a frame to the right. The knob
  // marked on the frame before and clicked now: one point, gone on from. The plain end
  // marked before and the knob clicked now (a spot going round on a spinning object,
  // which the picture does not show turning): the marks would jump, tracking refuses
  // to go on.
  const auto rod = [](double left) {
    QImage f(200, 80, QImage::Format_Grayscale8);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const bool in = (px >= left && px < left + 36 && std::abs(py - 40) < 3) || std::hypot(px - left, py - 40) < 7;
        f.scanLine(y)[x] = static_cast<uchar>(in ? 200 : 40 + 10 * ((x / 3 + y / 5) % 2));
      }
    return f;
  };
  const QImage before = rod(60), now = rod(64);
  Tracker same;
  ASSERT_TRUE(same.start(view_of(now), {64, 40}, {{56, 40}, {60, 40}}));
  EXPECT_EQ(same.check_before(view_of(before)), TrackStatus::found);
  // A click two pixels off the mark before is within a click's care.
  Tracker near;
  ASSERT_TRUE(near.start(view_of(now), {66, 41}, {{56, 40}, {60, 40}}));
  EXPECT_EQ(near.check_before(view_of(before)), TrackStatus::found);
  Tracker round;
  ASSERT_TRUE(round.start(view_of(now), {64, 40}, {{92, 40}, {94, 40}}));
  EXPECT_EQ(round.check_before(view_of(before)), TrackStatus::unlike_before);
  EXPECT_EQ(track_stop_message(TrackStatus::unlike_before, 7),
            "Tracking stopped at frame 7: the point clicked does not move with the picture as the marks before it "
            "do (a point going round on a turning object, or another point than the one marked before).");
  // Without marks before there is nothing to check.
  Tracker bare;
  ASSERT_TRUE(bare.start(view_of(now), {64, 40}));
  EXPECT_EQ(bare.check_before(view_of(before)), TrackStatus::found);
}

TEST(TrackerPieces, PicksTheChannelWhereTheObjectStandsOut) {
  // A disk of the background's brightness is lost in the luma's texture; in a colour
  // difference it stands alone on flat grey. A white disk keeps the luma.
  QImage textured(120, 80, QImage::Format_Grayscale8), flat(120, 80, QImage::Format_Grayscale8);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) textured.scanLine(y)[x] = static_cast<uchar>(90 + 30 * ((x / 4 + y / 4) % 2));
  flat.fill(128);
  QImage red = flat.copy();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      if (std::hypot(x + 0.5 - 60, y + 0.5 - 40) < 7) red.scanLine(y)[x] = 220;
  EXPECT_EQ(pick_channel({view_of(textured), view_of(flat), view_of(red)}, {60, 40}), 2u);
  const QImage bright = disk_frame(120, 80, 60, 40, 7);
  EXPECT_EQ(pick_channel({view_of(bright), view_of(flat), view_of(flat)}, {60, 40}), 0u);
  EXPECT_EQ(pick_channel({}, {60, 40}), 0u);

  // Followed in that colour difference, a disk alone on flat grey is found where it is.
  const auto red_at = [&](double cx) {
    QImage f = flat.copy();
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) {
        int in = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) in += std::hypot(x + (i + 0.5) / 4 - cx, y + (j + 0.5) / 4 - 40.3) < 7;
        f.scanLine(y)[x] = static_cast<uchar>(128 + 92 * in / 16);
      }
    return f;
  };
  Tracker t;
  const QImage r0 = red_at(30.2);
  ASSERT_TRUE(t.start(view_of(r0), {30.2, 40.3}));
  for (int i = 1; i < 8; ++i) {
    const QImage f = red_at(30.2 + 6.5 * i);
    const TrackResult r = t.next(view_of(f));
    ASSERT_EQ(r.status, TrackStatus::found) << i;
    EXPECT_NEAR(r.at.x, 30.2 + 6.5 * i, 0.1) << i;
    EXPECT_NEAR(r.at.y, 40.3, 0.1) << i;
  }
}

TEST(TrackerSynthetic, FollowsSubpixelMotionThenStopsWhereCoveredOrOutside) {
  // Accelerating to the right by fractions of a pixel.
  Tracker t;
  const auto x_at = [](int i) { return 40.3 + 2.7 * i + 0.35 * i * i; };
  QImage f0 = disk_frame(320, 120, x_at(0), 60.6, 7);
  ASSERT_TRUE(t.start(view_of(f0), {x_at(0), 60.6}));
  double worst = 0;
  for (int i = 1; i < 14; ++i) {
    const QImage f = disk_frame(320, 120, x_at(i), 60.6, 7);
    const TrackResult r = t.next(view_of(f));
    ASSERT_EQ(r.status, TrackStatus::found) << "frame " << i;
    worst = std::max({worst, std::abs(r.at.x - x_at(i)), std::abs(r.at.y - 60.6)});
  }
  EXPECT_LT(worst, 0.2);
  // Covered: the disk is gone; the tracker stays on its last position.
  const std::size_t known = t.path().size();
  const QImage empty = disk_frame(320, 120, -100, -100, 7);
  const TrackResult covered = t.next(view_of(empty));
  EXPECT_EQ(covered.status, TrackStatus::lost);
  EXPECT_EQ(t.path().size(), known);
  EXPECT_EQ(track_stop_message(covered.status, 17),
            "Tracking stopped at frame 17: the object could not be found (it may be covered or too blurred).");

  // Leaving on the right: found while inside, then stopped as outside.
  Tracker out;
  const QImage s0 = disk_frame(160, 100, 100, 50, 7);
  ASSERT_TRUE(out.start(view_of(s0), {100, 50}));
  TrackStatus last = TrackStatus::found;
  int frame = 0;
  for (frame = 1; frame < 20 && last == TrackStatus::found; ++frame)
    last = out.next(view_of(disk_frame(160, 100, 100 + 9 * frame, 50, 7))).status;
  EXPECT_EQ(last, TrackStatus::outside);
  EXPECT_GE(frame, 5);  // 136 is still well inside
  EXPECT_EQ(track_stop_message(TrackStatus::outside, 6), "Tracking stopped at frame 6: the object left the picture.");

  // A start outside the frame is refused.
  Tracker refused;
  EXPECT_FALSE(refused.start(view_of(s0), {160, 10}));
  EXPECT_FALSE(refused.started());
}

namespace {

struct SceneCheck {
  const char* clip;
  int objects;  // how many objects to track (1 or 2)
};

// Tracks object `k` of the clip from its true position in frame 0. The positions are
// display pixels; nullopt entries where tracking had stopped.
std::vector<std::optional<PixelPoint>> track_clip(FfmpegDecoder& dec, const testgen::GroundTruth& truth, int k,
                                                  double sx, double sy) {
  std::vector<std::optional<PixelPoint>> out(truth.frames.size());
  // As the program does: the grey image where the object stands out most.
  const GreyChannel channels[] = {GreyChannel::luma, GreyChannel::blue_difference, GreyChannel::red_difference};
  QImage grey[3];
  dec.seek(0);
  for (int c = 0; c < 3; ++c) dec.current_grey(grey[c], channels[c]);
  const testgen::PointPx p0 = testgen::to_display(truth, truth.frames[0].object[k]);
  const PixelPoint at{p0.x * sx, p0.y * sy};
  const std::size_t pick = pick_channel({view_of(grey[0]), view_of(grey[1]), view_of(grey[2])}, at);
  Tracker t;
  if (!t.start(view_of(grey[pick]), at)) return out;
  // Beside it, as the program runs: frames made only where the next search reads,
  // here over white, must give the very same track.
  Tracker part;
  part.start(view_of(grey[pick]), at);
  out[0] = t.path()[0];
  for (std::size_t f = 1; f < truth.frames.size(); ++f) {
    dec.seek(static_cast<int>(f));
    dec.current_grey(grey[0], channels[pick]);
    const TrackResult r = t.next(view_of(grey[0]));
    const PixelRect reach = part.next_reach();
    grey[1].fill(255);
    dec.current_grey(grey[1], channels[pick], QRect(reach.x, reach.y, reach.width, reach.height));
    const TrackResult q = part.next(view_of(grey[1]));
    if (q.status != r.status || q.at.x != r.at.x || q.at.y != r.at.y) {
      ADD_FAILURE() << "frame " << f << ": the track on the region alone differs from the whole frame's";
      break;
    }
    if (r.status != TrackStatus::found) break;
    out[f] = r.at;
  }
  return out;
}

double unwrap(double a, double previous) {
  while (a - previous > std::numbers::pi) a -= 2 * std::numbers::pi;
  while (a - previous < -std::numbers::pi) a += 2 * std::numbers::pi;
  return a;
}

// Tracks `objects` objects of the clip at `path` from their true positions in frame 0,
// checks the RMS error against `truth` and the physics of the scene, and prints a row
// of the accuracy table.
struct Limits {
  double rms_px = 0.2;        // the aim: a fifth of a pixel
  double physics = 0.003;     // g, k, omega within 0.3 %
  int tracked_frames = 0;     // 0: every frame; else this many from the start, the rest not scored
};

void check_scene(const std::string& path, const std::string& clip, const testgen::GroundTruth& truth, int objects,
                 const Limits& limits = {}) {
  SCOPED_TRACE(clip);
  ASSERT_FALSE(truth.frames.empty());
  auto dec = FfmpegDecoder::open(path, FfmpegDecoder::Container::any, 64 << 20);
  ASSERT_TRUE(dec);
  // Frames shown at another size than stored (non-square samples) scale the truth.
  const bool turned = truth.rotate % 180 != 0;
  const double sx = dec->display_size().width() / double(turned ? truth.height : truth.width);
  const double sy = dec->display_size().height() / double(turned ? truth.width : truth.height);
  std::vector<std::vector<std::optional<PixelPoint>>> tracked;
  for (int k = 0; k < objects; ++k) {
    tracked.push_back(track_clip(*dec, truth, k, sx, sy));
    double sum = 0;
    int n = 0;
    std::size_t frames = truth.frames.size();
    if (limits.tracked_frames > 0) {
      std::size_t reached = 0;
      while (reached < frames && tracked[k][reached]) ++reached;
      ASSERT_GE(reached, std::size_t(limits.tracked_frames)) << "object " << k + 1;
      frames = std::size_t(limits.tracked_frames);
    }
    for (std::size_t f = 0; f < frames; ++f) {
      ASSERT_TRUE(tracked[k][f]) << "object " << k + 1 << " lost at frame " << f;
      const testgen::PointPx p = testgen::to_display(truth, truth.frames[f].object[k]);
      sum += std::pow(tracked[k][f]->x - p.x * sx, 2) + std::pow(tracked[k][f]->y - p.y * sy, 2);
      ++n;
    }
    const double rms = std::sqrt(sum / n);
    EXPECT_LT(rms, limits.rms_px) << "object " << k + 1;

    // Physics from the tracked positions (metres, y up, times of the frames).
    const double ppm = truth.px_per_m * sx;
    std::vector<double> t, x, y;
    for (std::size_t f = 0; f < frames; ++f) {
      t.push_back(truth.frames[f].time_s);
      x.push_back(tracked[k][f]->x / ppm);
      y.push_back(-tracked[k][f]->y / ppm);
    }
    auto relative = [](double got, double want) { return std::abs(got - want) / want; };
    char line[80] = "";
    if (k == 0 && (clip.starts_with("falling_ball") || clip.starts_with("projectile"))) {
      // The free flight up to the first bounce: the ball rises at frame `flight`, and
      // frame flight - 1 may already have bounced between frames.
      const auto down = [&](std::size_t f) { return testgen::to_display(truth, truth.frames[f].object[0]).y; };
      std::size_t flight = 2;
      while (flight < frames && !(down(flight) < down(flight - 1) && down(flight - 1) > down(flight - 2))) ++flight;
      if (flight < frames) --flight;
      t.resize(flight);
      y.resize(flight);
      const FitResult fit = fit_curve(FitModel::Quadratic, t, y);
      ASSERT_TRUE(fit.ok);
      const double g = -2 * fit.parameters[0];
      std::snprintf(line, sizeof line, "g %.4f (%.3f %%)", g, 100 * relative(g, 9.8));
      EXPECT_LT(relative(g, 9.8), limits.physics) << line;
    } else if (k == 0 && clip.starts_with("spring")) {
      const FitResult fit = fit_curve(FitModel::Sine, t, clip.starts_with("spring_h") ? x : y);
      ASSERT_TRUE(fit.ok);
      const double spring_k = 0.5 * fit.parameters[1] * fit.parameters[1];
      std::snprintf(line, sizeof line, "k %.4f (%.3f %%)", spring_k, 100 * relative(spring_k, 20));
      EXPECT_LT(relative(spring_k, 20), limits.physics) << line;
    } else if (k == 0 && (clip.starts_with("wheel") || clip.starts_with("pucks"))) {
      // The angle about the wheel's centre or the other puck, which the truth gives.
      std::vector<double> angle;
      for (std::size_t f = 0; f < frames; ++f) {
        const testgen::PointPx centre = testgen::to_display(truth, truth.frames[f].object[1]);
        const double a = std::atan2(-(tracked[0][f]->y - centre.y * sy), tracked[0][f]->x - centre.x * sx);
        angle.push_back(angle.empty() ? a : unwrap(a, angle.back()));
      }
      const FitResult fit = fit_curve(FitModel::Quadratic, t, angle);
      ASSERT_TRUE(fit.ok);
      const double omega = fit.parameters[1], want = clip.starts_with("wheel") ? 2.0 : 2.5;
      std::snprintf(line, sizeof line, "omega %.4f (%.3f %%)", omega, 100 * relative(omega, want));
      EXPECT_LT(relative(omega, want), limits.physics) << line;
    }
    std::printf("%-48s %3d %6zu %8.3f  %s\n", clip.c_str(), k + 1, frames, rms, line);
  }
}

}  // namespace

// A fifth of a pixel and 0.3 % everywhere, every frame tracked.
TEST(TrackerScenes, EveryGeneratedScene) {
  struct Row {
    const char* clip;
    int objects;
    Limits limits;
  };
  const Row rows[] = {
      {"falling_ball_avi_mjpeg_640x480.avi", 1, {}},
      {"falling_ball_avi_raw_320x240.avi", 1, {}},
      {"projectile_mpg_352x240.mpg", 1, {}},
      {"carts_mp4_h264_640x480_gop50.mp4", 2, {}},
      {"carts_mp4_h264_320x240_gop250.mp4", 2, {}},
      {"falling_ball_mp4_phone_640x360_rot90.mp4", 1, {}},
      {"spring_h_mov_hevc_320x240.mov", 1, {}},
      {"wheel_avi_mjpeg_320x240.avi", 1, {}},
      {"stick_avi_mjpeg_320x240.avi", 1, {}},
      {"spring_v_avi_mjpeg_320x240.avi", 1, {}},
      {"pucks_avi_mjpeg_320x240.avi", 2, {}},
      {"falling_ball_mp4_h264_320x240_jitter.mp4", 1, {}},
  };
  std::printf("%-48s %3s %6s %8s  %s\n", "clip", "obj", "frames", "rms_px", "physics");
  for (const Row& r : rows) {
    const QString name = QString::fromLatin1(r.clip);
    check_scene(test::media_path(name).toStdString(), r.clip, test::truth_of(name), r.objects, r.limits);
  }
}

TEST(TrackerScenes, MotionBlurAndCameraNoise) {
  // Made here: the shared test set stays as it is. Half a frame of blur and noise of
  // +-8 levels.
  using testgen::Format;
  using testgen::Scene;
  const QString dir = test::scratch_dir();
  struct Row {
    testgen::ClipRecipe recipe;
    int objects;
    Limits limits;
  };
  // The ball's last frame is exposed across its bounce on the floor: the streak, down
  // and back up, has its middle above where the ball is half way through the
  // exposure (2.3 pixels), so only the frames before count.
  std::vector<Row> rows = {
      {testgen::clip_recipe(Scene::falling_ball, Format::mp4_h264, 640, 480, 40), 1, {0.2, 0.003, 39}},
      {testgen::clip_recipe(Scene::spring_h, Format::avi_mjpeg, 320, 240, 60), 1, {}},
      {testgen::clip_recipe(Scene::carts, Format::avi_mjpeg, 320, 240, 60), 2, {}},
  };
  for (Row& r : rows) {
    r.recipe.blur = 0.5;
    r.recipe.noise = 8;
    const std::string path = (dir + QLatin1Char('/')).toStdString() + testgen::clip_file_name(r.recipe);
    std::string error;
    ASSERT_TRUE(testgen::generate_clip(r.recipe, path, &error)) << error;
    check_scene(path, testgen::clip_file_name(r.recipe), testgen::ground_truth(r.recipe), r.objects, r.limits);
  }
}
