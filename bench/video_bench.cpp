// Video device benchmark: open, forward steps, backward steps and seeks through the
// device's command texts, each as a ratio to a plain sequential decode of the same
// clip measured in the same run. Prints "name value" lines.
//   video_bench <clip> [cache MB]
// open_read_bytes_ratio is the share of the file read before the first frame shows;
// open_index_ms is the decoder's open to its first frame, open_scan_ms and
// open_scan_read_bytes_ratio the same open made to read every packet, as files without
// an index of their own are read (the baseline of the run). play_pace_error: over
// up to 100 frames played at the clip's own rate, the mean distance between when a
// frame was painted and when it was due, in frame durations.
// The long clip of the benchmark: ten copies of a 12-second generated 1080p clip,
//   zvk_gen --scene carts --format mp4_h264 --width 1920 --height 1080 --frames 360
//           --gop 250 --out carts_12s.mp4      (one line)
//   for i in 1 2 3 4 5 6 7 8 9 10; do echo "file 'carts_12s.mp4'"; done > list.txt
//   ffmpeg -f concat -safe 0 -i list.txt -c copy carts_2min.mp4
#include "platform/ffmpeg_decoder.h"
#include "platform/reference_decode.h"
#include "platform/handles.h"
#include "platform/video_device.h"
#include "core/experiment_state.h"
#include "video/navigation.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int send(const std::string& command) {
  std::string reply;
  return zvk::video_device_send(command, reply);
}

std::string frame_text(int f) { return std::to_string(f); }

// Peak resident memory of this process in MB (0 where /proc is missing).
double peak_rss_mb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: video_bench <clip> [cache MB]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string path = argv[1];
  if (argc > 2) zvk::video_device_set_cache_budget(std::stoull(argv[2]) << 20);
  const std::size_t budget = zvk::video_device_cache_budget();
  // ZVK_BENCH_VERBOSE=1 prints every seek to stderr.
  const bool verbose = !qEnvironmentVariableIsEmpty("ZVK_BENCH_VERBOSE");

  // Baseline: every frame decoded in order, nothing else.
  const zvk::SequentialDecode base = zvk::ffmpeg_decode_sequential(path);
  if (!base.ok) {
    std::fprintf(stderr, "cannot decode %s\n", path.c_str());
    return 1;
  }
  const int n = static_cast<int>(base.frame_ms.size());
  const double per_frame = std::accumulate(base.frame_ms.begin(), base.frame_ms.end(), 0.0) / n;
  auto base_ms = [&](int from, int to) {  // frames from..to inclusive
    double sum = 0;
    for (int f = std::max(0, from); f <= to && f < n; ++f) sum += base.frame_ms[f];
    return sum;
  };
  auto key_before = [&](int f) {
    while (f > 0 && !base.keyframe[f]) --f;
    return f;
  };
  int gop = 1;
  for (int f = 0, last = 0; f < n; ++f) {
    if (base.keyframe[f]) {
      gop = std::max(gop, f - last);
      last = f;
    }
  }
  gop = std::max(gop, n - key_before(n - 1));

  // A frame is shown when it is painted into the window.
  QWidget window;
  window.resize(640, 480);
  QImage surface(window.size(), QImage::Format_RGB32);
  auto show = [&] {
    QPainter p(&surface);
    zvk::video_device_paint(&window, p);
  };

  auto t = Clock::now();
  const std::string suffix = " alias physicsvideo style child parent 1";
  if (send("open " + path + " type AVIVideo" + suffix) != 0 &&
      send("open " + path + " type MpegVideo" + suffix) != 0) {
    std::fprintf(stderr, "the device cannot open %s\n", path.c_str());
    return 1;
  }
  send("window physicsvideo handle " + std::to_string(zvk::handle_for(&window)));
  send("play physicsvideo wait from 0 to 0");
  show();
  const double open_ms = ms_since(t);
  const double file_bytes = static_cast<double>(std::filesystem::file_size(path));
  const double open_bytes_ratio = zvk::video_device_bytes_read("physicsvideo") / file_bytes;
  const zvk::VideoStreamInfo info = zvk::video_device_stream_info("physicsvideo");

  // The decoder's open (index and first frame) against the same open made to read
  // every packet, as files without an index of their own are read and as every file
  // was read before the container's index was used: medians of alternating runs.
  std::vector<double> index_runs, scan_runs;
  double scan_bytes_ratio = 0;
  for (int run = 0; run < 7; ++run) {
    for (const bool scan : {false, true}) {
      zvk::FfmpegDecoder::OpenOptions options;
      options.force_scan = scan;
      t = Clock::now();
      auto d = zvk::FfmpegDecoder::open(path, zvk::FfmpegDecoder::Container::any, budget, options);
      if (!d) continue;
      d->current_image();
      (scan ? scan_runs : index_runs).push_back(ms_since(t));
      if (scan) scan_bytes_ratio = d->counters().bytes_read / file_bytes;
    }
  }

  // Forward steps from the start.
  std::vector<double> steps, step_moves, step_paints;
  for (int i = 0; i < std::min(100, n - 1); ++i) {
    t = Clock::now();
    send("step physicsvideo wait by 1");
    step_moves.push_back(ms_since(t));
    const auto painted = Clock::now();
    show();
    step_paints.push_back(ms_since(painted));
    steps.push_back(ms_since(t));
  }
  // The baseline's frames come out in bursts when the decoder runs frame threads, so
  // its per-frame cost is the mean.
  const double forward_ratio = median(steps) / per_frame;

  // Back through 100 frames after a seek to frame 200.
  const int start = std::min(200, n - 1);
  const int back = std::min(100, start);
  send("play physicsvideo wait from " + frame_text(start) + " to " + frame_text(start));
  show();
  t = Clock::now();
  for (int i = 0; i < back; ++i) {
    send("step physicsvideo reverse wait by 1");
    show();
  }
  const double back_ms = ms_since(t);
  const double backward_ratio = back_ms / (base_ms(start - back, start - 1) + gop * per_frame);

  // Random seeks, each from an empty cache, against a plain FFmpeg seek to the same
  // frame (keyframe, flush, decode on) timed just before it: the frames of a sequential
  // decode come out in bursts when the decoder runs frame threads, so the time of a
  // few of them cannot be read off that decode.
  std::mt19937 rng(11);
  std::vector<double> seeks, seek_ms, plain_ms;
  for (int i = 0; i < 20; ++i) {
    const int f = static_cast<int>(rng() % n);
    const double plain = zvk::ffmpeg_plain_seek_ms(path, base, {f}).front();
    zvk::video_device_set_cache_budget(0);
    zvk::video_device_set_cache_budget(budget);
    t = Clock::now();
    send("play physicsvideo wait from " + frame_text(f) + " to " + frame_text(f));
    const double moved_ms = ms_since(t);
    show();
    const double ms = ms_since(t);
    if (plain <= 0) continue;
    seeks.push_back(ms / plain);
    seek_ms.push_back(ms);
    plain_ms.push_back(plain);
    if (verbose) std::fprintf(stderr, "seek %d (key %d): %.2f ms (painted after %.2f), plain %.2f ms\n", f,
                              key_before(f), ms, moved_ms, plain);
  }

  // Playing at the video's own rate, as the Play button does: how far from its due
  // time each frame is painted, in frame durations (the played frames must be all).
  send("play physicsvideo wait from 0 to 0");
  const int played = std::min(100, n);
  zvk::state.video_open = true;
  zvk::state.params.fps = static_cast<float>(info.fps > 0 ? info.fps : 30);
  zvk::state.params.min_frame = 0;
  zvk::state.params.max_frame = played - 1;
  zvk::state.settings.video_speed_delay = 0;
  zvk::state.stop_requested = false;
  double pace_error_sum = 0;
  int pace_frames = 0, pace_skipped = 0, expected = -1;
  zvk::set_play_frame_observer([&](std::int32_t f, double due, double at) {
    const auto t_paint = Clock::now();
    show();
    const double painted = at + ms_since(t_paint) / 1000.0;
    pace_error_sum += std::abs(painted - due);
    if (expected >= 0 && f != expected) ++pace_skipped;
    expected = f + 1;
    ++pace_frames;
  });
  zvk::play_loop();
  zvk::set_play_frame_observer({});
  const double frame_s = 1.0 / zvk::state.params.fps;
  const double play_pace_error = pace_frames > 0 ? pace_error_sum / pace_frames / frame_s : 0;
  send("close physicsvideo");

  std::printf("frames %d\n", n);
  std::printf("gop %d\n", gop);
  std::printf("cache_mb %.0f\n", budget / 1048576.0);
  std::printf("decode_ms_per_frame %.3f\n", per_frame);
  std::printf("codec %s\n", info.codec.c_str());
  std::printf("fps %.3f\n", info.fps);
  std::printf("open_ms %.1f\n", open_ms);
  std::printf("open_read_bytes_ratio %.4f\n", open_bytes_ratio);
  std::printf("open_index_ms %.1f\n", median(index_runs));
  std::printf("open_scan_ms %.1f\n", median(scan_runs));
  std::printf("open_scan_read_bytes_ratio %.4f\n", scan_bytes_ratio);
  std::printf("forward_step_ratio %.2f\n", forward_ratio);
  // Where a forward step's time goes: moving to the frame (decoding) and painting it.
  std::printf("forward_step_move_ms %.2f\n", median(step_moves));
  std::printf("forward_step_paint_ms %.2f\n", median(step_paints));
  std::printf("backward_step_ratio %.2f\n", backward_ratio);
  std::printf("seek_ratio %.2f\n", median(seeks));
  std::printf("seek_ms %.2f\n", median(seek_ms));
  std::printf("plain_seek_ms %.2f\n", median(plain_ms));
  std::printf("play_pace_error %.3f\n", play_pace_error);
  std::printf("play_frames_shown %d of %d, skipped %d\n", pace_frames, played, pace_skipped);
  std::printf("peak_rss_mb %.0f\n", peak_rss_mb());
  return 0;
}
