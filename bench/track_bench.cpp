// Tracking benchmark: follows object 1 of a generated clip through every frame (each
// frame decoded, made grey and searched) and compares the frames per second with a
// plain sequential decode of the same clip in the same run. Prints "name value" lines;
// track_to_decode_ratio is the one to watch (1 means tracking costs nothing beyond
// decoding).
//   track_bench <clip> [--at X,Y]
// Without --at the start is object 1 of frame 0 in the clip's ground-truth CSV
// ("<clip>.csv", written by zvk_gen beside it). Where the object is lost (a bounce
// off a wall), the tracker starts again from the truth of that frame and the restart
// is counted.
#include "marking/tracker.h"
#include "platform/ffmpeg_decoder.h"

#include <QImage>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using zvk::FfmpegDecoder;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Object 1 of every frame from the ground-truth CSV; empty when there is none.
std::vector<zvk::PixelPoint> truth_of(const std::string& clip) {
  std::vector<zvk::PixelPoint> points;
  std::ifstream in(clip + ".csv");
  bool rows = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("frame,", 0) == 0) {
      rows = true;
      continue;
    }
    if (!rows || line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    std::string frame, time, x, y;
    std::getline(cells, frame, ',');
    std::getline(cells, time, ',');
    std::getline(cells, x, ',');
    std::getline(cells, y, ',');
    points.push_back({std::stod(x), std::stod(y)});
  }
  return points;
}

std::unique_ptr<FfmpegDecoder> open(const std::string& clip) {
  return FfmpegDecoder::open(clip, FfmpegDecoder::Container::any, std::size_t(256) << 20);
}

double decode_fps(const std::string& clip) {
  auto dec = open(clip);
  const auto start = Clock::now();
  for (int i = 0; i < dec->frame_count(); ++i) dec->seek(i);
  return dec->frame_count() / seconds_since(start);
}

zvk::GreyView view_of(const QImage& g) {
  return {g.constBits(), g.width(), g.height(), static_cast<std::ptrdiff_t>(g.bytesPerLine())};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: track_bench CLIP [--at X,Y]\n");
    return 2;
  }
  const std::string clip = argv[1];
  std::vector<zvk::PixelPoint> truth = truth_of(clip);
  zvk::PixelPoint at{};
  if (argc == 4) {
    if (std::sscanf(argv[3], "%lf,%lf", &at.x, &at.y) != 2) return 2;
  } else if (truth.empty()) {
    std::fprintf(stderr, "track_bench: no ground truth beside %s; give --at X,Y\n", clip.c_str());
    return 2;
  } else {
    at = truth[0];
  }
  if (!open(clip)) {
    std::fprintf(stderr, "track_bench: cannot open %s\n", clip.c_str());
    return 1;
  }

  const double decode_before = decode_fps(clip);  // also warms the file cache
  auto dec = open(clip);
  const int frames = dec->frame_count();
  int restarts = 0, found = 0;
  double worst_error = 0;
  QImage grey;
  const auto start = Clock::now();
  zvk::Tracker tracker;
  dec->seek(0);
  // As the program does: the grey image where the object stands out most.
  using zvk::GreyChannel;
  const GreyChannel channels[] = {GreyChannel::luma, GreyChannel::blue_difference, GreyChannel::red_difference};
  QImage greys[3];
  for (int c = 0; c < 3; ++c) dec->current_grey(greys[c], channels[c]);
  const GreyChannel channel = channels[zvk::pick_channel({view_of(greys[0]), view_of(greys[1]), view_of(greys[2])}, at)];
  dec->current_grey(grey, channel);
  tracker.start(view_of(grey), at);
  // Where the time goes, per frame: decoding, making the grey image, the tracker.
  double t_seek = 0, t_grey = 0, t_next = 0;
  for (int i = 1; i < frames; ++i) {
    auto t0 = Clock::now();
    dec->seek(i);
    t_seek += seconds_since(t0);
    t0 = Clock::now();
    // As the program does: only the part the search reads.
    const zvk::PixelRect reach = tracker.next_reach();
    dec->current_grey(grey, channel, QRect(reach.x, reach.y, reach.width, reach.height));
    t_grey += seconds_since(t0);
    t0 = Clock::now();
    const zvk::TrackResult r = tracker.next(view_of(grey));
    t_next += seconds_since(t0);
    if (r.status == zvk::TrackStatus::found) {
      ++found;
      if (std::size_t(i) < truth.size())
        worst_error = std::max({worst_error, std::abs(r.at.x - truth[i].x), std::abs(r.at.y - truth[i].y)});
    } else if (std::size_t(i) < truth.size()) {
      ++restarts;
      tracker = zvk::Tracker();
      dec->current_grey(grey, channel);  // the start looks at the whole frame
      tracker.start(view_of(grey), truth[i]);
    }
  }
  const double track = frames / seconds_since(start);
  const double decode_after = decode_fps(clip);
  const double decode = std::max(decode_before, decode_after);
  std::printf("frames %d\n", frames);
  std::printf("frame_size %dx%d\n", grey.width(), grey.height());
  std::printf("template_radius %d\n", tracker.template_radius());
  std::printf("channel %d\n", static_cast<int>(channel));
  std::printf("decode_fps %.1f\n", decode);
  std::printf("track_fps %.1f\n", track);
  std::printf("frames_found %d\n", found);
  std::printf("restarts %d\n", restarts);
  std::printf("worst_axis_error_px %.3f\n", worst_error);
  std::printf("decode_ms_per_frame %.3f\n", 1e3 * t_seek / frames);
  std::printf("grey_ms_per_frame %.3f\n", 1e3 * t_grey / frames);
  std::printf("tracker_ms_per_frame %.3f\n", 1e3 * t_next / frames);
  std::printf("track_to_decode_ratio %.3f\n", track / decode);
  return 0;
}
