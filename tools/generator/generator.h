// Test-video generator: renders scenes of known motion (a ball falling, carts colliding,
// a wheel turning...) and encodes them as AVI, MPEG-1, MP4 or MOV clips, each with the
// exact pixel position of every object in every frame (the ground truth).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zvk::testgen {

// Bump whenever the rendered frames, the encoder settings or the test set change, so
// that a test-media folder stamped with an older version is written again.
inline constexpr int kGeneratorVersion = 3;

// The scenes. Physical constants (all in SI units):
//   falling_ball  object 1 falls from rest at frame 0, g = 9.8; it bounces without loss
//                 on the floor only when the clip is too long to fit a 10 m drop.
//                 Object 2 absent.
//   projectile    object 1 thrown up and to the right from the floor at frame 0, g = 9.8;
//                 flight time clamp(clip duration, 0.5 s, 1.6 s); afterwards it bounces
//                 without loss off the floor and the side walls. Object 2 absent.
//   carts         two carts on a level track; cart 1 (object 1, 0.5 kg) moves right at
//                 constant speed, hits cart 2 (object 2, 1.0 kg, at rest) halfway
//                 through the clip (at 0.25 s if the clip is shorter than 0.5 s);
//                 elastic collision, momentum and energy conserved.
//   wheel         object 1 a mark 0.2 m from the centre of a wheel (object 2, fixed);
//                 angle = 2.0 t + 0.5 t^2 rad, anticlockwise as seen, starting at the
//                 right of the centre.
//   stick         a uniform 0.8 m stick swinging about a fixed axis at its top end
//                 (object 2); object 1 its free end. Released from rest 0.6 rad to the
//                 right of the vertical; exact pendulum equation theta'' = -(3g/2L) sin.
//   spring_h      mass 0.5 kg on a horizontal spring, k = 20 N/m; object 1 at
//                 x = x_eq + 0.15 cos(w t) metres (to the right), w = sqrt(k/m).
//                 Object 2 absent.
//   spring_v      mass 0.5 kg hanging from a vertical spring, k = 20 N/m; object 1 at
//                 0.1 cos(w t) metres below its equilibrium. Object 2 absent.
//   pucks         two pucks joined by a light rod turning anticlockwise at 2.5 rad/s
//                 about their common centre of mass: object 1 (0.3 kg) 0.3 m from the
//                 centre, object 2 (0.6 kg) 0.15 m on the other side.
enum class Scene { falling_ball, projectile, carts, wheel, stick, spring_h, spring_v, pucks };

// The encodings (file extension in brackets):
//   avi_mjpeg  AVI, Motion JPEG, yuvj420p, every frame a keyframe (.avi)
//   avi_raw    AVI, uncompressed 24-bit DIB frames stored bottom-up as old capture
//              programs wrote them (.avi)
//   mpg        MPEG-1 video in an MPEG-1 program stream, I/P/B frames (.mpg)
//   mp4_h264   H.264 (libx264, B-frames) in MP4, long GOP, default 250 (.mp4)
//   mp4_phone  H.264 high profile in MP4 as a phone writes it: BT.709, B-frames,
//              GOP 30, optional display rotation stored as a display matrix (.mp4)
//   mov_hevc   HEVC (libx265) in QuickTime MOV with tag hvc1, GOP 30 (.mov)
enum class Format { avi_mjpeg, avi_raw, mpg, mp4_h264, mp4_phone, mov_hevc };

// When the frames are shown. Timed clips (all but constant) count time in ticks of
// 1/600 s, as QuickTime does, with T = 600 / fps ticks per frame, so fps must divide
// 600 with T >= 10; only the MP4 and MOV formats carry them.
//   constant     frame i at i / fps
//   alternating  frames last T + T/10 and T - T/10 ticks in turn (+-10 %)
//   jitter       each frame lasts T + round(u T/10) ticks, u uniform in [-1, 1] from a
//                fixed seed (+-10 %)
//   long_first   the first frame lasts 7T/5 ticks (28/600 s at 30 fps), the others T,
//                as in a phone's MOV whose first frame is held longer
enum class Timing { constant, alternating, jitter, long_first };

// How a clip looks; the ground truth is the same for both.
//   test_pattern  tiles of greys, flat objects, a plain ruler with tenths (the test and
//                 bench sets: tests read their pixels)
//   lab           a plain lit wall, a metre stick with centimetre ticks and numbers along
//                 the ruler (same ends, same scale), shaded objects with a soft shadow and
//                 a little more camera noise (the sample lab)
enum class Look { test_pattern, lab };

struct ClipRecipe {
  Scene scene = Scene::falling_ball;
  Format format = Format::avi_mjpeg;
  int width = 640;  // stored frame size; even numbers (odd ones are refused)
  int height = 480;
  double fps = 30.0;  // the nominal rate; frame times follow `timing`
  Timing timing = Timing::constant;
  int frames = 40;  // >= 1
  int gop = 0;      // keyframe interval; 0 = the format's default (ignored by the AVI formats)
  // Degrees clockwise a player must turn the stored frame to show it upright: 0, 90,
  // 180 or 270. Only mp4_phone stores it; the scene is drawn upright as displayed, so
  // with 90 or 270 the stored frame shows it on its side.
  int rotate = 0;
  Look look = Look::test_pattern;
  // Motion blur: the share (0..1) of a frame's duration the shutter stays open. The
  // moving parts are drawn at 8 moments spread evenly over that time, centred on the
  // frame's time (not before time 0), and averaged; 0 draws them once, sharp. The
  // ground truth stays the position at the frame's time. Constant timing only.
  double blur = 0;
  // Camera noise: grey levels -noise..noise added to every pixel from a generator
  // seeded by the frame number (0..40; 3 is what every clip had before).
  int noise = 3;
  // Camera tilt: the picture shows the scene turned this many degrees counter-clockwise
  // about the frame's centre (-45..45), the ground truth and the ruler too; falling_ball
  // and projectile only. 0 draws the scene level, as before.
  double tilt = 0;
};

// A recipe in one line, fps 30: clip_recipe(Scene::carts, Format::mp4_h264, 640, 480, 120, 50).
ClipRecipe clip_recipe(Scene scene, Format format, int width, int height, int frames, int gop = 0,
                       int rotate = 0);
// The same recipe at another rate and timing.
ClipRecipe timed(ClipRecipe recipe, double fps, Timing timing = Timing::constant);

// The true presentation time of every frame in seconds, frame 0 at 0, by `timing`.
std::vector<double> frame_times(const ClipRecipe& recipe);

// A point in stored-frame pixel coordinates: (0,0) is the top-left corner of the
// frame, x to the right, y down, and pixel (i, j) covers [i, i+1) x [j, j+1), so its
// centre is (i + 0.5, j + 0.5) and the pixel holding a point is (floor(x), floor(y)).
struct PointPx {
  double x = -1;
  double y = -1;
};

struct FrameTruth {
  int frame = 0;
  double time_s = 0;              // true presentation time (frame / fps when constant)
  std::array<PointPx, 2> object;  // centres of objects 1 and 2
  std::array<bool, 2> present{};  // false: the object is not in the scene
};

struct GroundTruth {
  int width = 0;  // stored frame size
  int height = 0;
  double fps = 0;
  int rotate = 0;              // as in ClipRecipe
  double px_per_m = 0;         // scale of the scene, the same across and up
  double ruler_m = 0;          // length of the drawn ruler (2, 1, 0.5, 0.2, 0.1 or 0.05 m)
  PointPx ruler_ends[2];       // centres of the ruler's end ticks, stored-frame pixels
  double radius_px = 0;        // radius of every object's disk
  double mass_kg[2] = {0, 0};  // masses of objects 1 and 2 where the scene has them, else 0
  // The constants of the scene's motion, for checks of computed results (0 where the
  // scene has none):
  PointPx axis;                 // wheel, stick, pucks: the fixed centre of rotation
  double radius_m[2] = {0, 0};  // distance of objects 1 and 2 from the axis (stick: its length)
  double omega0 = 0;            // wheel, pucks: angular velocity at time 0, anticlockwise (rad/s)
  double alpha = 0;             // wheel: its constant angular acceleration (rad/s/s)
  double gravity = 0;           // stick: theta'' = -(3 gravity / (2 radius_m[0])) sin(theta)
  double spring_k = 0;          // spring_h, spring_v: the spring constant (N/m)
  std::vector<FrameTruth> frames;
};

// A stored-frame point where a player that honours `rotate` shows it, in the pixels of
// the displayed (turned) frame.
PointPx to_display(const GroundTruth& truth, PointPx stored);

struct Rgb {
  int r, g, b;
};

// Fill colour of object 1 (red) and object 2 (green). Nothing else in a scene is drawn
// in a colour that object_at_colour() would take for an object.
Rgb object_colour(int object);

// 1 or 2 when (r,g,b) is clearly that object's colour (allowing for noise and lossy
// coding), else 0.
int object_at_colour(int r, int g, int b);

const char* scene_name(Scene scene);          // the command-line words, e.g. "falling_ball"
const char* format_name(Format format);       // e.g. "avi_mjpeg"
const char* format_extension(Format format);  // without the dot, e.g. "avi"
const char* timing_name(Timing timing);       // e.g. "long_first"
bool parse_scene(const std::string& word, Scene* scene);
bool parse_format(const std::string& word, Format* format);
bool parse_timing(const std::string& word, Timing* timing);

// The keyframe interval a clip really gets (recipe.gop or the format's default:
// 1 for the AVI formats, 15 mpg, 250 mp4_h264, 30 mp4_phone and mov_hevc).
int effective_gop(const ClipRecipe& recipe);

// "" when the recipe can be generated, else what is wrong with it.
std::string check_recipe(const ClipRecipe& recipe);

// Object positions of every frame, the scale and the ruler, without rendering or
// encoding. Only meaningful for a recipe that check_recipe() accepts.
GroundTruth ground_truth(const ClipRecipe& recipe);

// Writes the clip to `path` and its ground truth to `path` + ".csv". Same recipe, same
// frames (and, on one machine and library version, the same bytes). On failure returns
// false with a message in *error (which may be null) and removes a partial clip.
// libav's log level is left as the caller set it (libx264 reports its options at the
// info level).
bool generate_clip(const ClipRecipe& recipe, const std::string& path, std::string* error);

// The ground-truth CSV: comment lines "# key=value" (scene, format, width, height, fps,
// timing, frames, gop, rotate, px_per_m, ruler_m, ruler_x1, ruler_y1, ruler_x2, ruler_y2,
// radius_px, mass1_kg, mass2_kg), then the header line
// "frame,time_s,x1_px,y1_px,x2_px,y2_px" and one row per frame; an absent object has
// -1 in both its columns.
bool write_ground_truth_csv(const ClipRecipe& recipe, const GroundTruth& truth, const std::string& path,
                            std::string* error);

// "<scene>_<format>_<W>x<H>[_gop<G>][_rot<D>][_<R>fps][_<timing>][_blur<P>][_noise<N>][_tilt<T>].<ext>",
// e.g.
// "carts_mp4_h264_640x480_gop50.mp4"; _gop only when recipe.gop is set, _rot only when
// rotate is not 0, the rate only when it is not 30, the timing only when it is not
// constant, the blur in percent only when above 0, the noise only when not 3. The
// frame count is not in the name.
std::string clip_file_name(const ClipRecipe& recipe);

struct NamedClip {
  std::string file_name;  // clip_file_name(recipe), or a fixed name
  ClipRecipe recipe;
};

// The clips of the test set (30 fps unless named otherwise), in this order:
//   falling_ball_avi_mjpeg_640x480.avi         40 frames (the same clip as the sample)
//   falling_ball_avi_raw_320x240.avi           20 frames
//   projectile_mpg_352x240.mpg                 45 frames, GOP 15
//   carts_mp4_h264_640x480_gop50.mp4          120 frames
//   carts_mp4_h264_320x240_gop250.mp4         300 frames
//   falling_ball_mp4_phone_640x360_rot90.mp4   60 frames, GOP 30, shown 360x640
//   spring_h_mov_hevc_320x240.mov              60 frames, GOP 30
//   wheel_avi_mjpeg_320x240.avi                60 frames
//   stick_avi_mjpeg_320x240.avi                60 frames
//   spring_v_avi_mjpeg_320x240.avi             60 frames
//   pucks_avi_mjpeg_320x240.avi                60 frames
//   one_frame_avi_mjpeg_320x240.avi             1 frame (pucks)
// and, falling_ball at other rates and with uneven frame times:
//   falling_ball_avi_mjpeg_320x240_15fps.avi          15 frames
//   falling_ball_mpg_352x288_25fps.mpg                25 frames, GOP 15
//   falling_ball_mp4_h264_320x240_60fps.mp4           40 frames
//   falling_ball_mp4_phone_320x240_240fps.mp4         48 frames, GOP 30
//   falling_ball_mp4_h264_320x240_jitter.mp4          40 frames at 30 fps, +-10 %
//   falling_ball_mov_hevc_320x240_long_first.mov      30 frames at 30 fps, the first 28/600 s
// each with its "<name>.csv" beside it.
std::vector<NamedClip> test_set();

// The clips the video benchmarks read (30 fps):
//   carts_mp4_h264_1920x1080_gop250.mp4          300 frames
//   falling_ball_mp4_phone_1920x1080_gop30.mp4   300 frames, B-frames, not rotated
//   wheel_mov_hevc_1920x1080.mov                 150 frames, GOP 30
//   projectile_avi_mjpeg_640x480.avi             300 frames
std::vector<NamedClip> bench_set();

// The README's sample: "falling_ball.avi", falling_ball, avi_mjpeg, 640x480, 30 fps,
// 40 frames.
NamedClip sample_clip();

// Writes the clips (and their CSVs) into `dir`, creating it. A set writes the stamp file
// "<dir>/<stamp_name>" last, holding the generator version and the list of clips; when
// that stamp is already there, identical, and every clip and CSV exists, nothing is
// written again; an empty stamp_name writes the clips every time. On failure returns
// false with a message in *error (may be null). on_clip, if given, hears of each clip
// written with the seconds it took and its size in bytes.
using ClipWritten = std::function<void(const NamedClip&, double seconds, std::uintmax_t bytes)>;
bool write_clips(const std::vector<NamedClip>& clips, const std::string& dir,
                 const std::string& stamp_name, std::string* error,
                 const ClipWritten& on_clip = {});
bool write_test_set(const std::string& dir, std::string* error = nullptr);  // stamp ".zvk_testset"
bool write_bench_set(const std::string& dir,
                     std::string* error = nullptr);                       // stamp ".zvk_benchset"
bool write_sample(const std::string& dir, std::string* error = nullptr);  // no stamp

}  // namespace zvk::testgen
