// Real-footage tracking benchmark: for every video in the folder with another
// program's project beside it (NAME.trk), the tracker against the marks a person
// placed there.
//   real_track_bench [DIR] [--grid-frames N] [--check]
// DIR defaults to the shared real videos beside the source tree. For each clip's first
// point-mass track (and the others after it, as extra rows):
// - a student run: tracking starts at the person's first mark; wherever it stops, the
//   student clicks the person's mark of that frame and tracking goes on from there,
//   from the motion of the marks just before as in the program (with no mark of the
//   person there, from the next frame that has one); a start the tracker refuses (the
//   click and the marks before are not one point as the picture moves) counts as a
//   stop, and the student goes on at the next frame;
// - a grid of 25 starts, the person's first mark moved by -4..4 pixels each way in
//   2-pixel steps, each tracked without help until it stops; a start "tracks right"
//   when every mark it wrote lies within 3 pixels of the person's and it marked at
//   least 90 % of the frames (of the first N frames after the start with
//   --grid-frames N).
// Per track: frames after the start, marks written, right (within 3 px), false (more
// than 5 px), stops, tracker milliseconds per frame (decoding apart), and the grid's
// fraction of starts that track right and its false marks. The targets: no false
// mark anywhere; the grid at 0.9 or more on molecule_30fps and cups_mjpeg; on the
// diabolo clips at most one stop per 20 frames. --check exits 1 when a target that was
// reached (the list in held()) is missed again. Exits 77 when the folder is not there.
// While working on the tracker: ZVK_TRACK_ONLY=NAME runs one clip, ZVK_TRACK_TRACE=1
// prints each frame of the student run on standard error, ZVK_GRID_TRACE=1 each grid
// start's counts.
#include "marking/tracker.h"
#include "person_marks.h"
#include "platform/ffmpeg_decoder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifndef ZVK_REALVIDEO_DIR
#define ZVK_REALVIDEO_DIR "../shared/realvideo"
#endif

using namespace zvk;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSkip = 77;
constexpr double kRight = 3, kFalse = 5;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

GreyView view_of(const QImage& g) {
  return {g.constBits(), g.width(), g.height(), static_cast<std::ptrdiff_t>(g.bytesPerLine())};
}

// The three grey images of the current frame, each made once for every run that
// reads it.
const GreyChannel kChannels[] = {GreyChannel::luma, GreyChannel::blue_difference, GreyChannel::red_difference};

struct Greys {
  FfmpegDecoder* dec = nullptr;
  mutable QImage image[3];
  mutable bool made[3] = {};
  mutable double seconds = 0;
  int frame = 0;
  void reset() { made[0] = made[1] = made[2] = false; }
  const QImage& of(std::size_t c) const;
  // Channel `c` of the frame before (decoded again; the current frame's images stay).
  QImage previous(std::size_t c) const { return dec->grey_of_frame(frame - 1, kChannels[c]); }
  std::vector<GreyView> views() const { return {view_of(of(0)), view_of(of(1)), view_of(of(2))}; }
};

const QImage& Greys::of(std::size_t c) const {
  if (!made[c]) {
    const auto t0 = Clock::now();
    dec->current_grey(image[c], kChannels[c]);
    seconds += seconds_since(t0);
    made[c] = true;
  }
  return image[c];
}

// One tracking run as the program does it: the channel where the object stands out
// most, picked at each start.
struct Run {
  Tracker tracker;
  std::size_t channel = 0;
  bool running = false;
  int marks = 0, right = 0, wrong = 0, stops = 0, scored = 0;
  double seconds = 0;
  bool trace = false;  // each frame on standard error (ZVK_TRACK_TRACE set)

  std::map<int, PixelPoint> written;  // frame -> mark, the tracker's and the clicks

  // Starts at `frame`; a start after a stop goes on from the marks of the frames just
  // before, as the program does.
  void start(const Greys& g, PixelPoint at, int frame) {
    channel = pick_channel(g.views(), at);
    tracker = Tracker();
    std::vector<PixelPoint> before;
    for (int f = frame - 4; f < frame; ++f) {
      const auto it = written.find(f);
      if (it == written.end()) before.clear();
      else before.push_back(it->second);
    }
    written[frame] = at;
    running = tracker.start(view_of(g.of(channel)), at, before);
    if (running && !before.empty()) {
      const QImage previous = g.previous(channel);
      const TrackStatus why = tracker.check_before(view_of(previous));
      if (why != TrackStatus::found) {
        running = false;
        ++stops;
        if (trace) std::fprintf(stderr, "start %.2f %.2f refused (%d)\n", at.x, at.y, int(why));
        return;
      }
    }
    if (trace && running)
      std::fprintf(stderr, "start %.2f %.2f -> %.2f %.2f channel %zu radius %d\n", at.x, at.y, tracker.path()[0].x,
                   tracker.path()[0].y, channel, tracker.template_radius());
  }
  // Follows into the next frame; false when it stopped there.
  bool next(const Greys& g, const std::optional<PixelPoint>& person, int frame) {
    const auto t0 = Clock::now();
    const TrackResult r = tracker.next(view_of(g.of(channel)));
    seconds += seconds_since(t0);
    if (trace)
      std::fprintf(stderr, "%4d %d at %.2f %.2f person %.2f %.2f score %.3f runner %.3f off %.2f first %.3f back %.2f err %.2f\n", frame, int(r.status), r.at.x, r.at.y, person ? person->x : -1, person ? person->y : -1, r.score,
                   r.runner_up, r.off_course, r.first_score, r.back_error,
                   person && r.status == TrackStatus::found ? std::hypot(r.at.x - person->x, r.at.y - person->y) : -1.0);
    if (r.status != TrackStatus::found) {
      ++stops;
      running = false;
      return false;
    }
    ++marks;
    written[frame] = r.at;
    if (person) {
      const double off = std::hypot(r.at.x - person->x, r.at.y - person->y);
      ++scored;
      right += off <= kRight;
      wrong += off > kFalse;
    }
    return true;
  }
};

struct Row {
  std::string clip, track;
  int frames = 0, marks = 0, right = 0, wrong = 0, stops = 0;
  double ms_per_frame = 0, decode_ms = 0;
  int grid_right = 0, grid_starts = 0, grid_false = 0;
};

std::optional<PixelPoint> mark_at(const bench::PersonTrack& t, int frame) {
  const auto it = t.marks.find(frame);
  if (it == t.marks.end()) return std::nullopt;
  return it->second;
}

Row bench_track(const QString& video, const bench::PersonTrack& person, int grid_frames) {
  Row row;
  row.track = person.name;
  auto dec = FfmpegDecoder::open(video.toStdString(), FfmpegDecoder::Container::any, std::size_t(256) << 20);
  if (!dec) return row;
  const int first = person.marks.begin()->first;
  const int last = std::min(person.marks.rbegin()->first, dec->frame_count() - 1);
  row.frames = last - first;
  const int grid_last = grid_frames > 0 ? std::min(last, first + grid_frames) : last;

  Greys g;
  g.dec = dec.get();
  double decode_s = 0;
  const auto load = [&](int frame) {
    const auto t0 = Clock::now();
    dec->seek(frame);
    g.frame = frame;
    g.reset();
    decode_s += seconds_since(t0);
  };
  load(first);
  const PixelPoint p0 = person.marks.begin()->second;
  Run student;
  student.trace = std::getenv("ZVK_TRACK_TRACE") != nullptr;
  student.start(g, p0, first);
  std::vector<Run> grid(25);
  for (int k = 0; k < 25; ++k) grid[std::size_t(k)].start(g, {p0.x + 2 * (k % 5 - 2), p0.y + 2 * (k / 5 - 2)}, first);

  for (int f = first + 1; f <= last; ++f) {
    load(f);
    const auto person_here = mark_at(person, f);
    if (student.running) {
      if (!student.next(g, person_here, f) && person_here) student.start(g, *person_here, f);
    } else if (person_here) {
      student.start(g, *person_here, f);  // the student's click on the next frame the person marked
    }
    if (f <= grid_last)
      for (Run& r : grid)
        if (r.running && !r.next(g, person_here, f)) r.running = false;
  }
  row.marks = student.marks;
  row.right = student.right;
  row.wrong = student.wrong;
  row.stops = student.stops;
  row.ms_per_frame = 1e3 * student.seconds / std::max(1, row.frames);
  row.decode_ms = 1e3 * (decode_s + g.seconds) / std::max(1, row.frames + 1);
  const int grid_span = grid_last - first;
  row.grid_starts = 25;
  for (std::size_t k = 0; k < grid.size(); ++k) {
    const Run& r = grid[k];
    if (std::getenv("ZVK_GRID_TRACE"))
      std::fprintf(stderr, "grid %+d %+d: marks %d right %d false %d stops %d\n", 2 * (int(k) % 5 - 2),
                   2 * (int(k) / 5 - 2), r.marks, r.right, r.wrong, r.stops);
    row.grid_false += r.wrong;
    row.grid_right += r.wrong == 0 && r.right == r.scored && r.marks >= 0.9 * grid_span;
  }
  return row;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The targets the tracker reaches today, which --check holds it to; the rest are open
// work, reported but not failed.
bool held(const std::string& clip, const char* target) {
  static const std::vector<std::pair<std::string, std::string>> reached = {
      {"cups_mjpeg", "false"},    {"cups_mjpeg", "grid false"},         {"diabolo_240fps", "false"},
      {"diabolo_80fps", "false"}, {"diabolo_rotation_80fps", "false"}};
  for (const auto& [c, t] : reached)
    if (c == clip && t == target) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QString dir = QStringLiteral(ZVK_REALVIDEO_DIR);
  const char* only = std::getenv("ZVK_TRACK_ONLY");  // one clip by name, while working on it
  int grid_frames = 0;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--check")) {
      check = true;
    } else if (!std::strcmp(argv[i], "--grid-frames") && i + 1 < argc) {
      grid_frames = std::atoi(argv[++i]);
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "usage: real_track_bench [DIR] [--grid-frames N] [--check]\n");
      return 2;
    } else {
      dir = QString::fromLocal8Bit(argv[i]);
    }
  }
  const QDir folder(dir);
  const QStringList projects = folder.exists() ? folder.entryList({QStringLiteral("*.trk")}, QDir::Files, QDir::Name)
                                               : QStringList();
  if (projects.isEmpty()) {
    std::printf("skipped: no real videos with projects in %s\n", qPrintable(folder.absolutePath()));
    return kSkip;
  }
  std::printf("%-24s %-10s %6s %6s %6s %6s %6s %9s %9s %10s %10s\n", "clip", "track", "frames", "marks", "right",
              "false", "stops", "ms/frame", "decode_ms", "grid_right", "grid_false");
  int missed = 0;
  for (const QString& project : projects) {
    const QString base = QFileInfo(project).completeBaseName();
    QString video;
    for (const QString& v : folder.entryList({base + QStringLiteral(".*")}, QDir::Files, QDir::Name))
      if (!v.endsWith(QLatin1String(".trk"))) video = folder.filePath(v);
    if (video.isEmpty() || (only && base != QLatin1String(only))) continue;
    std::string why;
    const auto tracks = bench::read_person_tracks(folder.filePath(project), &why);
    if (tracks.empty()) {
      std::printf("%s: no marks read (%s)\n", qPrintable(project), why.c_str());
      ++missed;
      continue;
    }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
      if (tracks[k].marks.size() < 2) continue;
      Row r = bench_track(video, tracks[k], grid_frames);
      r.clip = base.toStdString();
      const double grid = double(r.grid_right) / r.grid_starts;
      std::printf("%-24s %-10.10s %6d %6d %6d %6d %6d %9.2f %9.2f %10.2f %10d\n", r.clip.c_str(), r.track.c_str(),
                  r.frames, r.marks, r.right, r.wrong, r.stops, r.ms_per_frame, r.decode_ms, grid, r.grid_false);
      std::fflush(stdout);
      if (k > 0) continue;  // the targets are the first track's
      // Targets reached so far are held by --check; the others are reported as open.
      const auto miss = [&](bool held, const char* what) {
        std::printf("  target %s: %s %s\n", held ? "missed" : "open", r.clip.c_str(), what);
        missed += held;
      };
      const bool grid_target = r.clip == "molecule_30fps" || r.clip == "cups_mjpeg";
      const bool stop_target = starts_with(r.clip, "diabolo");
      if (r.wrong > 0) miss(held(r.clip, "false"), "false marks");
      if (r.grid_false > 0) miss(held(r.clip, "grid false"), "false marks from the grid's starts");
      if (grid_target && grid < 0.9) miss(held(r.clip, "grid"), "grid below 0.9");
      if (stop_target && r.stops * 20 > r.frames) miss(held(r.clip, "stops"), "more than one stop per 20 frames");
    }
  }
  std::printf("held targets missed %d\n", missed);
  return check && missed > 0 ? 1 : 0;
}
