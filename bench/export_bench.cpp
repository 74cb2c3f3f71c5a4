// Export benchmark. Prints "name value" lines measured in one run:
//   export_s, ffmpeg_s, export_speed_ratio (ffmpeg_s / export_s: 1 is as fast as the
//   ffmpeg program re-encoding the clip with the same encoder settings and no drawing;
//   the target is 0.7 or more), the same with processor time (export_cpu_s,
//   ffmpeg_cpu_s, export_cpu_ratio);
//   decode_s (one plain sequential decode), strobe_s, strobe_to_decode_ratio (target 3
//   or less);
//   with --long, rss_mb_at_<frame> every tenth of the clip and rss_peak_mb: the memory
//   of a long export stays flat.
//     export_bench CLIP [--long] [--no-ffmpeg]
// The 1080p clip: zvk_gen --bench-set DIR (falling_ball_mp4_phone_1920x1080_gop30.mp4).
// The ten-minute clip: sixty copies of it joined,
//   for i in $(seq 60); do echo "file 'falling_ball_mp4_phone_1920x1080_gop30.mp4'"; done > list.txt
//   ffmpeg -f concat -safe 0 -i list.txt -c copy ball_10min.mp4
// The ffmpeg program is Debian's ffmpeg package (not needed by the build or the tests).
#include "marking/frame_overlay.h"
#include "platform/ffmpeg_decoder.h"
#include "platform/reference_decode.h"
#include "platform/video_encoder.h"
#include "video/frame_export.h"
#include "video/strobe.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double cpu_seconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double rss_mb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: export_bench CLIP [--long] [--no-ffmpeg]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString clip = QString::fromLocal8Bit(argv[1]);
  bool long_run = false, with_ffmpeg = true;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--long") long_run = true;
    if (std::string(argv[i]) == "--no-ffmpeg") with_ffmpeg = false;
  }
  auto decoder = zvk::FfmpegDecoder::open(clip.toStdString(), zvk::FfmpegDecoder::Container::any, 1 << 20);
  if (!decoder) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  const int frames = decoder->frame_count();
  const QSize size = decoder->display_size();
  decoder.reset();
  QTemporaryDir dir;
  const zvk::VideoEncoderSettings settings;  // the export's own settings

  // The export with a drawing on every frame: marks of a run down the picture, the
  // trail, origin, scale bar and time stamp.
  zvk::FrameOverlayInput overlay;
  overlay.frame = size;
  overlay.params.min_frame = 0;
  overlay.params.max_frame = frames - 1;
  for (int k = 0; k < frames; ++k)
    overlay.set1.emplace_back(0.2 + 0.5 * k / frames, 0.7 - 0.5 * k / frames);
  overlay.set2.assign(overlay.set1.size(), QPointF(zvk::UNMARKED, zvk::UNMARKED));
  zvk::FrameExportJob job;
  job.video_path = clip;
  job.out_path = dir.filePath(QStringLiteral("ours.mp4"));
  job.first_frame = 0;
  job.last_frame = frames - 1;
  job.draw = [&](int f, QPainter& p, const QSize& s) {
    overlay.frame = s;
    overlay.last_point = f;
    overlay.time_s = f / 30.0;
    zvk::draw_frame_overlay(p, overlay);
  };
  double next_report = 0;
  job.progress = [&](int done, int total) {
    if (long_run && done >= next_report) {
      std::printf("rss_mb_at_%d %.1f\n", done, rss_mb("VmRSS:"));
      std::fflush(stdout);
      next_report += total / 10.0;
    }
    return true;
  };
  const double cpu0 = cpu_seconds(RUSAGE_SELF);
  const auto t0 = Clock::now();
  const zvk::FrameExportResult r = zvk::export_frames(job);
  const double export_s = seconds_since(t0), export_cpu = cpu_seconds(RUSAGE_SELF) - cpu0;
  if (r.outcome != zvk::ExportOutcome::done) {
    std::fprintf(stderr, "export failed\n");
    return 1;
  }
  std::printf("frames %d\nwidth %d\nheight %d\nexport_s %.3f\nexport_cpu_s %.3f\n", frames, size.width(),
              size.height(), export_s, export_cpu);
  if (long_run) std::printf("rss_peak_mb %.1f\n", rss_mb("VmHWM:"));

  if (with_ffmpeg) {
    QProcess ffmpeg;
    const QStringList args{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                           QStringLiteral("-y"), QStringLiteral("-i"), clip, QStringLiteral("-an"),
                           QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                           QString::fromStdString(settings.preset), QStringLiteral("-crf"),
                           QString::number(settings.crf), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                           dir.filePath(QStringLiteral("ffmpeg.mp4"))};
    const double child0 = cpu_seconds(RUSAGE_CHILDREN);
    const auto t1 = Clock::now();
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
      std::fprintf(stderr, "the ffmpeg program did not run (apt-get install ffmpeg)\n");
      return 1;
    }
    const double ffmpeg_s = seconds_since(t1), ffmpeg_cpu = cpu_seconds(RUSAGE_CHILDREN) - child0;
    std::printf("ffmpeg_s %.3f\nffmpeg_cpu_s %.3f\nexport_speed_ratio %.3f\nexport_cpu_ratio %.3f\n", ffmpeg_s,
                ffmpeg_cpu, ffmpeg_s / export_s, ffmpeg_cpu / export_cpu);
  }
  if (long_run) return 0;

  // One plain decode, then the strobe of the same frames with a mark on every tenth.
  const auto t2 = Clock::now();
  const zvk::SequentialDecode plain = zvk::ffmpeg_decode_sequential(clip.toStdString());
  const double decode_s = seconds_since(t2);
  zvk::StrobeJob strobe;
  strobe.video_path = clip;
  strobe.first_frame = 0;
  strobe.last_frame = frames - 1;
  for (int f = 0; f < frames; f += 10)
    strobe.marks.push_back({f, QPointF(size.width() * (0.2 + 0.6 * f / frames), size.height() * 0.5)});
  const auto t3 = Clock::now();
  const zvk::StrobeResult s = zvk::strobe_picture(strobe);
  const double strobe_s = seconds_since(t3);
  if (!plain.ok || s.picture.isNull()) {
    std::fprintf(stderr, "decode or strobe failed\n");
    return 1;
  }
  std::printf("decode_s %.3f\nstrobe_s %.3f\nstrobe_to_decode_ratio %.3f\n", decode_s, strobe_s, strobe_s / decode_s);
  return 0;
}
