// The named sets of clips (test set, bench set, README sample) and their stamp files.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "generator.h"

namespace zvk::testgen {

namespace fs = std::filesystem;

namespace {

// Pairs a recipe with the name derived from it. Callers that need a fixed name overwrite file_name
// afterwards, as test_set and sample_clip do.
NamedClip named(const ClipRecipe& recipe) { return {clip_file_name(recipe), recipe}; }

// Shorthand for the 30 fps, constant-timing recipes of the sets. A gop of 0 means the format's
// default keyframe interval, and a rotate of 0 means no rotation.
NamedClip named(Scene scene, Format format, int w, int h, int frames, int gop = 0, int rotate = 0) {
  return named(clip_recipe(scene, format, w, h, frames, gop, rotate));
}

// Builds one stamp line per clip, e.g. "wheel_avi_mjpeg_320x240.avi wheel avi_mjpeg 320x240 fps 30
// timing constant frames 60 gop 0 rotate 0". The gop is the recipe's own value, 0 for a default,
// not effective_gop. Any change to a field written here changes the stamp, so write_clips writes
// the set again.
std::string describe(const NamedClip& c) {
  const ClipRecipe& s = c.recipe;
  std::ostringstream out;
  out << c.file_name << " " << scene_name(s.scene) << " " << format_name(s.format) << " " << s.width
      << "x" << s.height << " fps " << s.fps << " timing " << timing_name(s.timing) << " frames " << s.frames << " gop " << s.gop
      << " rotate " << s.rotate;
  // The look is named only when it is lab, so test-pattern clips keep the line they already had.
  if (s.look == Look::lab) out << " look lab";
  // Only clips that use them say so: the stamps of the sets stay as they were.
  if (s.blur > 0) out << " blur " << s.blur;
  if (s.noise != 3) out << " noise " << s.noise;
  return out.str();
}

// The generator version is on the first line, so raising kGeneratorVersion makes every existing
// stamp differ from this text and forces a rewrite.
std::string stamp_text(const std::vector<NamedClip>& clips) {
  std::string text = "zvk_gen version " + std::to_string(kGeneratorVersion) + "\n";
  for (const NamedClip& c : clips) text += describe(c) + "\n";
  return text;
}

// Reads in binary so the comparison in write_clips sees the exact bytes the stamp was written
// with. Returns false when the file cannot be opened, e.g. when there is no stamp yet.
bool read_file(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}

}  // namespace

// Fields not passed keep ClipRecipe's defaults: 30 fps, constant timing, test-pattern look, no
// blur, noise 3 and no tilt.
ClipRecipe clip_recipe(Scene scene, Format format, int width, int height, int frames, int gop,
                   int rotate) {
  ClipRecipe s;
  s.scene = scene;
  s.format = format;
  s.width = width;
  s.height = height;
  s.frames = frames;
  s.gop = gop;
  s.rotate = rotate;
  return s;
}

// Takes the recipe by value and returns the changed copy, so the calls nest as
// timed(clip_recipe(...), 60).
ClipRecipe timed(ClipRecipe recipe, double fps, Timing timing) {
  recipe.fps = fps;
  recipe.timing = timing;
  return recipe;
}

// Each suffix is added only when its field differs from the default, so recipes that differ only
// in frame count or look get the same name. Example: falling_ball, mp4_h264, 320x240 at 60 fps
// gives "falling_ball_mp4_h264_320x240_60fps.mp4".
std::string clip_file_name(const ClipRecipe& s) {
  std::string name = std::string(scene_name(s.scene)) + "_" + format_name(s.format) + "_" +
                     std::to_string(s.width) + "x" + std::to_string(s.height);
  if (s.gop > 0) name += "_gop" + std::to_string(s.gop);
  if (s.rotate != 0) name += "_rot" + std::to_string(s.rotate);
  // The stream's default six significant digits print 15 as "15" and 29.97 as "29.97".
  if (s.fps != 30.0) {
    std::ostringstream rate;
    rate << s.fps;
    name += "_" + rate.str() + "fps";
  }
  if (s.timing != Timing::constant) name += std::string("_") + timing_name(s.timing);
  // Blur is written in percent, rounded to the nearest whole number: 0.5 gives "_blur50" and 0.125
  // gives "_blur13".
  if (s.blur > 0) name += "_blur" + std::to_string(std::lround(s.blur * 100));
  if (s.noise != 3) name += "_noise" + std::to_string(s.noise);
  if (s.tilt != 0) {
    std::ostringstream tilt;
    tilt << s.tilt;
    name += "_tilt" + tilt.str();
  }
  return name + "." + format_extension(s.format);
}

std::vector<NamedClip> test_set() {
  // Its derived name would be pucks_avi_mjpeg_320x240.avi, the same as the 60-frame pucks clip
  // below, because the frame count is not part of the name. It therefore gets a fixed name.
  NamedClip one_frame = named(Scene::pucks, Format::avi_mjpeg, 320, 240, 1);
  one_frame.file_name = "one_frame_avi_mjpeg_320x240.avi";
  const Scene ball = Scene::falling_ball;
  // The order of this list is the order of the stamp lines, so reordering the clips also makes
  // write_clips regenerate the whole set.
  return {
      named(Scene::falling_ball, Format::avi_mjpeg, 640, 480, 40),
      named(Scene::falling_ball, Format::avi_raw, 320, 240, 20),
      named(Scene::projectile, Format::mpg, 352, 240, 45),
      named(Scene::carts, Format::mp4_h264, 640, 480, 120, 50),
      named(Scene::carts, Format::mp4_h264, 320, 240, 300, 250),
      named(Scene::falling_ball, Format::mp4_phone, 640, 360, 60, 0, 90),
      named(Scene::spring_h, Format::mov_hevc, 320, 240, 60),
      named(Scene::wheel, Format::avi_mjpeg, 320, 240, 60),
      named(Scene::stick, Format::avi_mjpeg, 320, 240, 60),
      named(Scene::spring_v, Format::avi_mjpeg, 320, 240, 60),
      // The springs at 60 frames per second over two periods, for the spring constant.
      named(timed(clip_recipe(Scene::spring_h, Format::avi_mjpeg, 320, 240, 121), 60)),
      named(timed(clip_recipe(Scene::spring_v, Format::avi_mjpeg, 320, 240, 121), 60)),
      named(Scene::pucks, Format::avi_mjpeg, 320, 240, 60),
      one_frame,
      named(timed(clip_recipe(ball, Format::avi_mjpeg, 320, 240, 15), 15)),
      named(timed(clip_recipe(ball, Format::mpg, 352, 288, 25), 25)),
      named(timed(clip_recipe(ball, Format::mp4_h264, 320, 240, 72), 60)),
      named(timed(clip_recipe(ball, Format::mp4_phone, 320, 240, 264), 240)),
      named(timed(clip_recipe(ball, Format::mp4_h264, 320, 240, 40), 30, Timing::jitter)),
      named(timed(clip_recipe(ball, Format::mov_hevc, 320, 240, 30), 30, Timing::long_first)),
  };
}

// The gop arguments 250 and 30 equal the formats' defaults, but because they are set they put
// "_gop250" and "_gop30" into the names.
std::vector<NamedClip> bench_set() {
  return {
      named(Scene::carts, Format::mp4_h264, 1920, 1080, 300, 250),
      named(Scene::falling_ball, Format::mp4_phone, 1920, 1080, 300, 30),
      named(Scene::wheel, Format::mov_hevc, 1920, 1080, 150),
      named(Scene::projectile, Format::avi_mjpeg, 640, 480, 300),
  };
}

NamedClip sample_clip() {
  // The same recipe as the first clip of the test set, under a fixed name.
  NamedClip c = named(Scene::falling_ball, Format::avi_mjpeg, 640, 480, 40);
  c.file_name = "falling_ball.avi";
  return c;
}

bool write_clips(const std::vector<NamedClip>& clips, const std::string& dir,
                 const std::string& stamp_name, std::string* error, const ClipWritten& on_clip) {
  std::error_code ec;
  // Whether creation failed or the folder already existed, the is_directory test below decides.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    if (error) *error = "cannot create the folder " + dir;
    return false;
  }
  // An empty stamp_name leaves stamp empty, which skips both the up-to-date check and the stamp
  // write, so every call regenerates the clips.
  const fs::path stamp = stamp_name.empty() ? fs::path() : fs::path(dir) / stamp_name;
  const std::string want = stamp_text(clips);
  if (!stamp.empty()) {
    std::string have;
    // The set counts as done only when the stamp text matches exactly and every clip and its
    // ".csv" file exist.
    bool complete = read_file(stamp, &have) && have == want;
    for (const NamedClip& c : clips) {
      const fs::path p = fs::path(dir) / c.file_name;
      complete = complete && fs::exists(p) && fs::exists(p.string() + ".csv");
    }
    if (complete) return true;
    // The stamp is removed before any clip is rewritten, so a run that stops part way leaves no
    // stamp and the next call starts over. When the set is incomplete, every clip is regenerated,
    // not only the missing ones.
    fs::remove(stamp, ec);
  }
  for (const NamedClip& c : clips) {
    const std::string path = (fs::path(dir) / c.file_name).string();
    const auto start = std::chrono::steady_clock::now();
    // On the first clip that fails, the clips already written stay in place and error holds
    // generate_clip's message.
    if (!generate_clip(c.recipe, path, error)) return false;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // The error_code overload of file_size returns static_cast<uintmax_t>(-1) instead of throwing
    // when the size cannot be read.
    if (on_clip) on_clip(c, took.count(), fs::file_size(path, ec));
  }
  if (!stamp.empty()) {
    // Written last and renamed into place: a stamp is there only for a complete set.
    const fs::path tmp = stamp.string() + ".tmp";
    {
      // The inner scope closes the stream before the rename.
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << want;
      if (!out.flush()) {
        if (error) *error = "cannot write " + tmp.string();
        return false;
      }
    }
    // The rename replaces any stamp already at the target path.
    fs::rename(tmp, stamp, ec);
    if (ec) {
      if (error) *error = "cannot write " + stamp.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

bool write_test_set(const std::string& dir, std::string* error) {
  return write_clips(test_set(), dir, ".zvk_testset", error);
}

bool write_bench_set(const std::string& dir, std::string* error) {
  return write_clips(bench_set(), dir, ".zvk_benchset", error);
}

// An empty stamp name, so the sample is written again on every call.
bool write_sample(const std::string& dir, std::string* error) {
  return write_clips({sample_clip()}, dir, "", error);
}

}  // namespace zvk::testgen
