// The command texts of the video device: every form the command layer sends, paths
// with blanks and command words, bad commands, the ends of the video, and painting.
#include "generator.h"
#include "platform/handles.h"
#include "platform/video_device.h"
#include "support/test_support.h"
#include "video_test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QWidget>

namespace zvk {
namespace {

using test::send;

// Returns the path of the first generated clip whose file name starts with the prefix; with no
// match it records a failure and returns an empty path, so the open that follows fails too.
std::string media(const std::string& prefix) {
  for (const auto& c : testgen::test_set())
    if (c.file_name.rfind(prefix, 0) == 0)
      return test::media_path(QString::fromStdString(c.file_name)).toStdString();
  ADD_FAILURE() << "no clip " << prefix;
  return {};
}

// Builds the open command in the form the command layer sends, double blank before the parent
// number included; the alias parameter lets a test open a second device beside the fixture's.
std::string open_command(const std::string& path, const char* type, const char* alias = "physicsvideo") {
  return "open " + path + " type " + type + " alias " + alias + " style child parent  7";
}

// Each test starts with the 40 frame MJPEG AVI open as physicsvideo, and TearDown closes it so the
// next SetUp does not meet a duplicate alias.
class VideoDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_app();
    avi_ = media("falling_ball_avi_mjpeg_640x480");
    ASSERT_EQ(send(open_command(avi_, "AVIVideo")).code, 0);
  }
  void TearDown() override { send("close physicsvideo"); }
  std::string avi_;
};

TEST_F(VideoDevice, CommandsOfTheLayerDoWhatTheySay) {
  struct Case {
    const char* command;
    int position_after;  // -1: not checked
    const char* reply;   // nullptr: not checked
  };
  // The rows run in order and each position follows from the one before: from 15, a step by 2.5
  // rounds to 3 and lands on 18, then 0.2 still moves one frame to 19. A play from 5 to 2 ends on
  // the "to" frame. Words and aliases match whatever their case, and the put rows leave the
  // position at 3.
  const Case cases[] = {
      {"status physicsvideo length wait", -1, "40"},
      {"play physicsvideo wait from  12 to  12", 12, ""},
      {"status physicsvideo position wait", 12, "12"},
      {"step physicsvideo wait by 1", 13, ""},
      {"step physicsvideo wait by  2", 15, ""},
      {"step physicsvideo wait by 2.5", 18, ""},  // rounded half up
      {"step physicsvideo wait by 0.2", 19, ""},  // at least one frame
      {"step physicsvideo reverse wait by 1", 18, ""},
      {"step physicsvideo reverse wait by  5", 13, ""},
      {"play physicsvideo wait from 20 to 25", 25, ""},
      {"play physicsvideo wait from 5 to 2", 2, ""},
      {"PLAY PhysicsVideo WAIT FROM 3 TO 3", 3, ""},
      {"put physicsvideo source wait", 3, ""},
      {"put physicsvideo destination wait", 3, ""},
      {"put physicsvideo destination at 0 0 480 360 wait", 3, ""},
      {"put physicsvideo destination at 0 0 200 150 wait", 3, ""},
      {"put physicsvideo destination at 0 0 320 240 wait", 3, ""},
      {"put physicsvideo source at 0 0 480 360 wait", 3, ""},
      {"put physicsvideo source at 0 0 240 180 wait", 3, ""},
      {"put physicsvideo source at 0 0 159.5 119.5 wait", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto r = send(c.command);
    EXPECT_EQ(r.code, 0);
    if (c.reply) {
      EXPECT_EQ(r.text, c.reply);
    }
    if (c.position_after >= 0) {
      EXPECT_EQ(test::position(), c.position_after);
    }
  }
}

TEST_F(VideoDevice, GreyOfAnotherFrameLeavesTheCurrentOne) {
  // Frame 9 read while frame 12 is shown: the same grey image a step to frame 9 would
  // give, and frame 12 stays current, picture and all. Out of range: null.
  ASSERT_EQ(send("play physicsvideo wait from 9 to 9").code, 0);
  const QImage nine = video_device_current_grey("physicsvideo");
  ASSERT_EQ(send("play physicsvideo wait from 12 to 12").code, 0);
  const QImage twelve = video_device_current_grey("physicsvideo");
  // Frames 9 and 12 must differ, or the checks below could not tell them apart.
  ASSERT_NE(nine, twelve);
  EXPECT_EQ(video_device_grey_of_frame("physicsvideo", 9), nine);
  EXPECT_EQ(test::position(), 12);
  EXPECT_EQ(video_device_current_grey("physicsvideo"), twelve);
  // 40 is one past the last frame of the 40 frame clip.
  EXPECT_TRUE(video_device_grey_of_frame("physicsvideo", 40).isNull());
  EXPECT_TRUE(video_device_grey_of_frame("physicsvideo", -1).isNull());
  EXPECT_TRUE(video_device_grey_of_frame("nothing", 9).isNull());
}

TEST_F(VideoDevice, BadCommandsFailAndChangeNothing) {
  ASSERT_EQ(send("play physicsvideo wait from 10 to 10").code, 0);
  // Among these, a step by 31 from frame 10 would reach 41, past frame 39, and a reverse step by
  // 11 would reach -1. "put window" fails because no window is attached, and the next-to-last open
  // has no parent number.
  const char* bad[] = {
      "", "   ", "physicsvideo", "bogus physicsvideo wait", "status physicsvideo",
      "status physicsvideo colour wait", "status physicsvideo length position wait",
      "status othervideo length wait", "step physicsvideo wait by x", "step physicsvideo wait by -1",
      "step physicsvideo sideways wait by 1", "step physicsvideo wait by 31",
      "step physicsvideo reverse wait by 11", "play physicsvideo wait from",
      "play physicsvideo wait from 1 to 99999", "play physicsvideo wait from -3 to 5",
      "play physicsvideo wait from 40 to 40", "play physicsvideo wait from 1 from 2",
      "put physicsvideo destination at 0 0 480 wait", "put physicsvideo destination at 0 0 0 360 wait",
      "put physicsvideo destination at 0 0-5 360 wait", "put physicsvideo source at a b c d wait",
      "put physicsvideo sideways wait", "put physicsvideo window wait" /* no window yet */,
      "window physicsvideo handle 999999", "window physicsvideo", "update physicsvideo hdc 5",
      "close physicsvideo now", "open", "open physicsvideo",
      "open x type AVIVideo alias y style child", "open x.avi type Cd alias y style child parent 1",
  };
  for (const char* command : bad) {
    SCOPED_TRACE(command);
    const auto r = send(command);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.text.empty());
    EXPECT_EQ(test::position(), 10);
  }
  // The length has not changed either, so no failed command touched the open device.
  EXPECT_EQ(send("status physicsvideo length wait").text, "40");
}

// The last frame is 39, so a step by 2 from 38 is refused as a whole rather than stopping at the
// end.
TEST_F(VideoDevice, StepsPastEitherEndFailWithoutMoving) {
  ASSERT_EQ(send("play physicsvideo wait from 38 to 38").code, 0);
  EXPECT_NE(send("step physicsvideo wait by 2").code, 0);
  EXPECT_EQ(test::position(), 38);
  EXPECT_EQ(send("step physicsvideo wait by 1").code, 0);
  EXPECT_NE(send("step physicsvideo wait by 1").code, 0);
  EXPECT_EQ(test::position(), 39);
  ASSERT_EQ(send("play physicsvideo wait from 1 to 1").code, 0);
  EXPECT_NE(send("step physicsvideo reverse wait by 2").code, 0);
  EXPECT_EQ(test::position(), 1);
  EXPECT_EQ(send("step physicsvideo reverse wait by 1").code, 0);
  EXPECT_NE(send("step physicsvideo reverse wait by 1").code, 0);
  EXPECT_EQ(test::position(), 0);
}

TEST_F(VideoDevice, OpenAndCloseRules) {
  // One alias, one device; after a close the alias is free and commands fail.
  EXPECT_EQ(send(open_command(avi_, "AVIVideo")).code, video_error_duplicate_alias);
  const auto second = send(open_command(avi_, "MpegVideo", "Other"));
  ASSERT_EQ(second.code, 0);
  EXPECT_GT(std::atoi(second.text.c_str()), 0);
  // The alias was opened as "Other" and is used as "other" and "OTHER", so aliases match without
  // regard to case.
  EXPECT_EQ(send("status other length wait").text, "40");
  EXPECT_EQ(send("close OTHER").code, 0);
  EXPECT_NE(send("status other length wait").code, 0);
  // The AVI device takes only AVI files; the MPEG device takes anything that decodes.
  const auto mp4 = media("carts_mp4_h264_640x480");
  // The AVI device refuses the MP4 with empty text, while the MPEG device opens it and reports its
  // 120 frames.
  const auto r = send(open_command(mp4, "AVIVideo", "other"));
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.text.empty());
  EXPECT_EQ(send(open_command(mp4, "MpegVideo", "other")).code, 0);
  EXPECT_EQ(send("status other length wait").text, "120");
  send("close other");
}

// The path is never split on blanks, and words inside a file name are not commands.
TEST_F(VideoDevice, PathsWithBlanksAndCommandWordsOpen) {
  const QDir dir(test::scratch_dir());
  // These names have blanks, open words, command words, a leading blank, a capital extension and
  // the ".ZVK" extension; the AVI device opens each of them.
  const QString names[] = {"my lab video.avi", "a type MpegVideo alias x.avi", " lead.AVI",
                           "clip.ZVK", "open play step.avi"};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(avi_), path));
    const auto r = send(open_command(path.toStdString(), "AVIVideo", "named"));
    ASSERT_EQ(r.code, 0);
    EXPECT_GT(std::atoi(r.text.c_str()), 0);
    EXPECT_EQ(send("status named length wait").text, "40");
    EXPECT_EQ(send("close named").code, 0);
  }
  // A copy with another extension is not an AVI device file, but still a video.
  const QString other = dir.filePath("falling.dat");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(avi_), other));
  // The same bytes under ".dat" fail on the AVI device but open on the MPEG device.
  EXPECT_NE(send(open_command(other.toStdString(), "AVIVideo", "named")).code, 0);
  EXPECT_EQ(send(open_command(other.toStdString(), "MpegVideo", "named")).code, 0);
  send("close named");
}

// The image starts magenta so that any pixel the device did not paint still shows; painting must
// report success.
QImage paint(QWidget& w) {
  QImage img(w.size(), QImage::Format_RGB32);
  img.fill(Qt::magenta);
  QPainter p(&img);
  EXPECT_TRUE(video_device_paint(&w, p));
  return img;
}

TEST_F(VideoDevice, WindowUpdatePutAndPainting) {
  QWidget w;
  w.resize(400, 300);
  const int h = handle_for(&w);
  // No window is attached yet, so there is nothing to update.
  EXPECT_NE(send("update physicsvideo hdc " + std::to_string(h)).code, 0);  // nothing attached
  ASSERT_EQ(send("window physicsvideo handle " + std::to_string(h)).code, 0);
  EXPECT_EQ(send("update physicsvideo hdc " + std::to_string(h)).code, 0);
  ASSERT_EQ(send("play physicsvideo wait from 10 to 10").code, 0);

  // A 4:3 frame fills the 400 x 300 window exactly.
  const QImage frame = video_device_current_image("physicsvideo");
  ASSERT_EQ(frame.size(), QSize(640, 480));
  QImage img = paint(w);
  // 640 x 480 and 400 x 300 are both 4:3, so there are no bars and every corner is painted.
  for (const QPoint p : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299)})
    EXPECT_NE(img.pixel(p), QColor(Qt::magenta).rgb()) << p.x() << "," << p.y();
  const QImage scaled = frame.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The sum of the three channel differences must stay under 60, which leaves room for the device
  // and QImage scaling the frame in different ways.
  auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 60;
  };
  for (const QPoint p : {QPoint(50, 50), QPoint(200, 150), QPoint(350, 250)})
    EXPECT_TRUE(near(img.pixel(p), scaled.pixel(p)));

  // A fixed destination leaves the rest of the window alone.
  ASSERT_EQ(send("put physicsvideo destination at 0 0 200 150 wait").code, 0);
  img = paint(w);
  // (100, 75) lies inside the 200 x 150 destination and (300, 200) lies outside it.
  EXPECT_NE(img.pixel(100, 75), QColor(Qt::magenta).rgb());
  EXPECT_EQ(img.pixel(300, 200), QColor(Qt::magenta).rgb());

  // Source: the top-left quarter of the frame at double size.
  ASSERT_EQ(send("put physicsvideo source at 0 0 320 240 wait").code, 0);
  ASSERT_EQ(send("put physicsvideo destination at 0 0 640 480 wait").code, 0);
  w.resize(640, 480);
  img = paint(w);
  for (const QPoint p : {QPoint(40, 40), QPoint(150, 200), QPoint(300, 100)})
    EXPECT_TRUE(near(img.pixel(p * 2), frame.pixel(p)));

  // "put window" gives the window the frame's natural size.
  w.resize(100, 100);
  ASSERT_EQ(send("put physicsvideo window wait").code, 0);
  EXPECT_EQ(w.size(), QSize(640, 480));

  EXPECT_EQ(send("close physicsvideo").code, 0);
  // Once the device is closed, painting the widget reports failure.
  QPainter p(&img);
  EXPECT_FALSE(video_device_paint(&w, p));
}

// A clip shown upright on its side (360 x 640) gets black bars left and right in the
// 400 x 300 window, and the window takes the turned size.
TEST(VideoDevicePainting, RotatedClipIsPillarboxed) {
  test::ensure_app();
  const auto path = media("falling_ball_mp4_phone_640x360_rot90");
  ASSERT_EQ(send(open_command(path, "MpegVideo")).code, 0);
  EXPECT_EQ(video_device_frame_size("physicsvideo"), QSize(360, 640));
  EXPECT_EQ(video_device_current_image("physicsvideo").size(), QSize(360, 640));
  QWidget w;
  w.resize(400, 300);
  ASSERT_EQ(send("window physicsvideo handle " + std::to_string(handle_for(&w))).code, 0);
  // The 360 x 640 frame is fitted to the height of 300, so it is 300 × 360 / 640 ≈ 169 pixels
  // wide, with bars of about 115 pixels on each side; columns 10 and 389 lie inside the bars.
  const QImage img = paint(w);
  // The picture is 300 * 360 / 640 = 169 pixels wide, centred.
  for (int y = 0; y < 300; y += 10) {
    EXPECT_EQ(img.pixel(10, y), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(389, y), qRgb(0, 0, 0));
  }
  bool picture = false;
  // The centre column must have some pixel that is not black, so the picture itself was drawn
  // between the bars.
  for (int y = 0; y < 300; y += 5)
    picture = picture || img.pixel(200, y) != qRgb(0, 0, 0);
  EXPECT_TRUE(picture);
  // The window takes the turned size, 360 x 640, not the 640 x 360 that is stored in the file.
  ASSERT_EQ(send("put physicsvideo window wait").code, 0);
  EXPECT_EQ(w.size(), QSize(360, 640));
  send("close physicsvideo");
}

}  // namespace
}  // namespace zvk
