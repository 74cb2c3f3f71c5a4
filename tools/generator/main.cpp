// zvk_gen: writes test clips of known motion with their ground-truth CSVs.
//   zvk_gen --scene S --format F --out PATH [--width W --height H --fps R --frames N
//           --gop G --rotate D --timing T --blur SHARE --noise LEVELS --tilt DEG]
//   zvk_gen --sample DIR | --lab DIR | --test-set DIR | --bench-set DIR
#include "files/avi_chunk.h"
#include "generator.h"
#include "sample_lab.h"

extern "C" {
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zvk::testgen;

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: zvk_gen --scene S --format F --out PATH [--width W] [--height H]\n"
               "               [--fps R] [--frames N] [--gop G] [--rotate D] [--timing T]\n"
               "               [--blur SHARE] [--noise LEVELS] [--tilt DEG]\n"
               "       zvk_gen --sample DIR | --lab DIR | --test-set DIR | --bench-set DIR\n"
               "scenes: falling_ball projectile carts wheel stick spring_h spring_v pucks\n"
               "formats: avi_mjpeg avi_raw mpg mp4_h264 mp4_phone mov_hevc\n"
               "timings: constant alternating jitter long_first\n");
}

// Accepts only a whole base-10 string within -1000000..1000000: "12x" fails on the trailing x, an
// empty string fails because end stays at text, and *value is left untouched on failure.
bool parse_int(const char* text, int* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < -1000000 || v > 1000000) return false;
  *value = int(v);
  return true;
}

// Same whole-string rule as parse_int but with no range limit, so "2.5" passes and "2.5s" fails;
// *value is written only on success.
bool parse_double(const char* text, double* value) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end) return false;
  *value = v;
  return true;
}

// Writes one clip set into dir, printing a line per clip as the callback reports it and a summary
// at the end; the 1 or 0 it returns becomes main's exit code.
int run_set(const char* what, const std::vector<NamedClip>& clips, const std::string& dir,
            const std::string& stamp) {
  const auto start = std::chrono::steady_clock::now();
  std::uintmax_t total = 0;
  int written = 0;
  std::string error;
  const bool ok = write_clips(
      clips, dir, stamp, &error, [&](const NamedClip& c, double seconds, std::uintmax_t bytes) {
        std::printf("%-45s %7.2f s %11ju bytes\n", c.file_name.c_str(), seconds, bytes);
        total += bytes;
        ++written;
      });
  if (!ok) {
    std::fprintf(stderr, "zvk_gen: %s\n", error.c_str());
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // With no callback call, the summary says the set is up to date rather than listing zero clips.
  if (written == 0)
    std::printf("%s in %s is up to date\n", what, dir.c_str());
  else
    std::printf("%s: %d clips, %.2f s, %ju bytes in %s\n", what, written, took.count(), total,
                dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Only FFmpeg messages of error level and above reach stderr, which keeps the per-clip lines
  // readable.
  av_log_set_level(AV_LOG_ERROR);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // one line per clip as it is written
  // Recipe fields that are not given on the command line keep their ClipRecipe defaults.
  ClipRecipe recipe;
  std::string out, scene_word, format_word;
  // Every option takes a value, so the pair is consumed before the option is recognised; a lone
  // trailing word, known or not, is reported as needing a value.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "zvk_gen: %s needs a value\n", arg.c_str());
      usage();
      return 2;
    }
    const char* value = argv[++i];
    bool ok = true;
    // The four set options act at once and end the program, so any recipe options before or after
    // them are ignored.
    if (arg == "--lab") {
      std::string error;
      if (!write_sample_lab(value, &error)) {
        std::fprintf(stderr, "zvk_gen: %s\n", error.c_str());
        return 1;
      }
      return 0;
    } else if (arg == "--sample") {
      std::string error;
      if (!write_sample(value, &error)) {
        std::fprintf(stderr, "zvk_gen: %s\n", error.c_str());
        return 1;
      }
      // The sample opens ready to mark: its frame range, rate and the scale of the
      // scene (the whole frame spans the 400-unit-wide video window) travel inside it.
      const NamedClip sample = sample_clip();
      // The parameters come from the sample's ground truth. For example, 30 frames give max_frame
      // 29, and px_per_m 160 in a 640-pixel-wide frame gives a scale of 160 * 400 / 640 = 100 on
      // both axes.
      const GroundTruth truth = ground_truth(sample.recipe);
      zvk::ExperimentParams p;
      p.max_frame = static_cast<std::int32_t>(truth.frames.size()) - 1;
      p.fps = static_cast<float>(truth.fps);
      p.video_scale_x = p.video_scale_y = static_cast<float>(truth.px_per_m * 400.0 / truth.width);
      const std::string path = std::string(value) + "/" + sample.file_name;
      // The record is written into the AVI that write_sample has just produced, so that call must
      // come first; only Appended or Replaced count as success.
      const auto written = zvk::write_avi_record(QString::fromStdString(path), zvk::make_avi_record(p));
      if (written != zvk::AviWriteStatus::Appended && written != zvk::AviWriteStatus::Replaced) {
        std::fprintf(stderr, "zvk_gen: could not store the parameters in %s\n", path.c_str());
        return 1;
      }
      return 0;
    } else if (arg == "--test-set") {
      return run_set("test set", test_set(), value, ".zvk_testset");
    } else if (arg == "--bench-set") {
      return run_set("bench set", bench_set(), value, ".zvk_benchset");
    } else if (arg == "--scene") {
      // The words are kept apart from the recipe so the check after the loop can tell whether
      // --scene and --format were given, since the recipe fields always hold some value.
      scene_word = value;
      ok = parse_scene(value, &recipe.scene);
    } else if (arg == "--format") {
      format_word = value;
      ok = parse_format(value, &recipe.format);
    } else if (arg == "--out") {
      out = value;
    } else if (arg == "--width") {
      ok = parse_int(value, &recipe.width);
    } else if (arg == "--height") {
      ok = parse_int(value, &recipe.height);
    } else if (arg == "--fps") {
      ok = parse_double(value, &recipe.fps);
    } else if (arg == "--frames") {
      ok = parse_int(value, &recipe.frames);
    } else if (arg == "--gop") {
      ok = parse_int(value, &recipe.gop);
    } else if (arg == "--rotate") {
      ok = parse_int(value, &recipe.rotate);
    } else if (arg == "--timing") {
      ok = parse_timing(value, &recipe.timing);
    } else if (arg == "--blur") {
      ok = parse_double(value, &recipe.blur);
    } else if (arg == "--noise") {
      ok = parse_int(value, &recipe.noise);
    } else if (arg == "--tilt") {
      ok = parse_double(value, &recipe.tilt);
    } else {
      std::fprintf(stderr, "zvk_gen: unknown option %s\n", arg.c_str());
      usage();
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "zvk_gen: bad value \"%s\" for %s\n", value, arg.c_str());
      usage();
      return 2;
    }
  }
  // Exit code 2 marks usage errors, 1 a failure while writing, and 0 success.
  if (scene_word.empty() || format_word.empty() || out.empty()) {
    std::fprintf(stderr, "zvk_gen: --scene, --format and --out are needed\n");
    usage();
    return 2;
  }
  std::string error;
  if (!generate_clip(recipe, out, &error)) {
    std::fprintf(stderr, "zvk_gen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
