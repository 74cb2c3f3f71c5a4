// The fakes behind the platform interfaces behave as the program expects of the real
// backends, so tests can use them in their place.
#include "platform/clipboard.h"
#include "platform/launcher.h"
#include "platform/printer.h"
#include "platform/video_backend.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zvk {
namespace {

TEST(Backends, ClipboardCopiesGoToTheInstalledFakeAndComeBack) {
  ScopedFakeClipboard board(set_clipboard_backend);
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The tab and CRLF in the text check that it comes back byte for byte.
  set_clipboard_text_and_image(QStringLiteral("t\tx\r\n"), picture);
  EXPECT_EQ(clipboard_text(), QStringLiteral("t\tx\r\n"));
  EXPECT_EQ(clipboard_image(), picture);
  set_clipboard_text(QStringLiteral("only text"));
  EXPECT_TRUE(clipboard_image().isNull()) << "a text copy replaces the picture";
  clear_clipboard();
  EXPECT_TRUE(clipboard_text().isEmpty());
  // The three copies are text with image, text alone, and the clear, so clearing counts as a copy.
  EXPECT_EQ(board->copies, 3);
}

TEST(Backends, LauncherCallsCarryTheirArgumentsUnsplit) {
  ScopedFakeLauncher run(set_launcher_backend);
  // The fake knows only this one program, so find_calculator's answer comes from this entry.
  run->executables = {{QStringLiteral("kcalc"), QStringLiteral("/usr/bin/kcalc")}};
  EXPECT_EQ(find_calculator(), QStringLiteral("/usr/bin/kcalc"));
  EXPECT_TRUE(find_program(QStringLiteral("no-such-program")).isEmpty());
  // The semicolon and shell command inside one name check that it reaches the fake as a single
  // argument.
  const QString odd = QStringLiteral("my video; rm -rf ~.bmp");
  EXPECT_TRUE(start_program(QStringLiteral("/usr/bin/cjpeg"), {QStringLiteral("-quality"), QStringLiteral("95"), odd}));
  EXPECT_FALSE(start_program(QString(), {})) << "no program, no call";
  // The refused empty-program call is not recorded, so only the cjpeg call is.
  ASSERT_EQ(run->calls.size(), 1u);
  EXPECT_EQ(run->calls[0].arguments.last(), odd);
  run->open_result = false;
  EXPECT_FALSE(open_with_desktop(QStringLiteral("/tmp/lab.wri")));
}

TEST(Backends, PrinterJobsBecomePdfFilesInTheFakesFolder) {
  // QGuiApplication keeps a reference to argc and uses argv, so both must outlive app.
  int argc = 1;
  char name[] = "test_backends";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);  // a printer needs one
  ScopedFakePrinter printer(set_printer_backend);
  QTemporaryDir dir;
  printer->folder = dir.path();
  {
    auto job = open_printer(QStringLiteral("Graph 1"), true);
    ASSERT_TRUE(job);
    QPainter p(job.get());
    p.drawText(100, 100, QStringLiteral("page"));
  }
  EXPECT_EQ(printer->jobs, QStringList{QStringLiteral("Graph 1")});
  ASSERT_EQ(printer->files.size(), 1);
  EXPECT_GT(QFileInfo(printer->files[0]).size(), 0);
  // With cancel set, open_printer returns an empty job, as a cancelled print dialog would.
  printer->cancel = true;
  EXPECT_FALSE(open_printer(QStringLiteral("Data table"), true));
}

TEST(Backends, FakeVideoDeviceStepsAndRefusesLikeTheRealOne) {
  ScopedFakeVideoDevice device(set_video_backend);
  device->frames = 10;
  std::string ret;
  // Before any open, the alias is unknown to the device.
  EXPECT_EQ(video_backend().send("status physicsvideo length", ret), video_error_invalid_device);
  EXPECT_EQ(video_backend().send("open a b.avi type AVIVideo alias physicsvideo", ret), video_ok);
  EXPECT_EQ(video_backend().send("step physicsvideo by 3", ret), video_ok);
  // The position is 3 after the first step, so going back 4 would reach -1; the refusal leaves the
  // position at 3.
  EXPECT_EQ(video_backend().send("step physicsvideo reverse by 4", ret), video_error_out_of_range);
  video_backend().send("status physicsvideo position", ret);
  EXPECT_EQ(ret, "3");
  EXPECT_EQ(video_backend().send("play physicsvideo from 2 to 10", ret), video_error_out_of_range);
  // The durations are 0.04, 0.03 and 0.04, giving a minimum of 0.03 and a maximum of 0.04.
  device->times = {0, 0.04, 0.07, 0.11};
  device->frames = 4;
  const VideoStreamInfo info = video_backend().stream_info("physicsvideo");
  EXPECT_NEAR(info.frame_duration_min, 0.03, 1e-9);
  EXPECT_NEAR(info.frame_duration_max, 0.04, 1e-9);
  // There are six sends in all: status, open, two steps, status and play. stream_info adds no
  // command.
  EXPECT_EQ(device->commands.size(), 6u);
}

}  // namespace
}  // namespace zvk
