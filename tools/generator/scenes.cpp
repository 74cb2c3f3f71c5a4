/*
 * Builds synthetic clips of simple physics scenes together with their exact ground truth.
 * compute_scene fixes a layout in display pixels and evaluates each object's position at every
 * time, using closed-form motion or, for the stick, an RK4 integration. ground_truth and
 * FrameRenderer apply the same optional camera tilt to those positions and then map them into the
 * stored orientation with display_to_stored, so the truth matches the pixels. FrameRenderer paints
 * one background at construction and, per frame, draws the moving parts on a copy (averaging
 * several sub-moments when blur is set). It then rotates the result into the stored orientation
 * and adds noise seeded by the frame index. Frame times come from frame_ticks, whose timing modes
 * make the intervals uneven in different ways.
 */
#include <QLinearGradient>
#include <QRadialGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>

#include "scene_render.h"

namespace zvk::testgen {

namespace {

// Gravity in m/s², shared by the falling ball, the projectile and the stick, and reported as the
// stick's gravity in the ground truth.
constexpr double kG = 9.8;
constexpr double kPi = 3.14159265358979323846;

// Scene constants (the header lists them for the users of the ground truth).
constexpr double kMaxDropM = 10.0;  // falling_ball: longest drop before it bounces
// Together with kMaxDropM this bounds the falling-ball scale: px_per_m is clamped so the usable
// height stands for between 0.3 m and 10 m.
constexpr double kMinDropM = 0.3;   // falling_ball: shortest drop the frame spans
// Each blurred frame is the rounded average of this many renders, spread evenly over blur/fps
// seconds around the frame time.
constexpr int kExposureMoments = 8;  // moments drawn per blurred frame
// Cart 0 is the lighter one, so after the elastic hit it bounces back while cart 1 moves off
// forward.
constexpr double kCartMass[2] = {0.5, 1.0};
constexpr double kCartWidthM = 0.22;
// A 2 m track plus one cart width is scaled to the usable width.
constexpr double kTrackM = 2.0;  // range of the cart centres
constexpr double kWheelRadiusM = 0.25;
// The tracked mark sits 0.2 m from the axis, inside the 0.25 m wheel rim.
constexpr double kWheelMarkM = 0.2;
// Angle = 2 t + 0.5 t² radians, from the mark pointing right at t = 0.
constexpr double kWheelOmega0 = 2.0;
constexpr double kWheelAlpha = 1.0;
constexpr double kStickM = 0.8;
// Released from rest at 0.6 rad from vertical, so the swing stays within ±0.6 rad and the layout
// can size the stick from that bound.
constexpr double kStickTheta0 = 0.6;
constexpr double kSpringMass = 0.5;
// With the 0.5 kg mass this gives omega = sqrt(20 / 0.5) = sqrt(40) ≈ 6.32 rad/s, a period of
// about 0.99 s.
constexpr double kSpringK = 20.0;
constexpr double kSpringHRestM = 0.4;  // wall to the mass centre at equilibrium
constexpr double kSpringHAmpM = 0.15;
constexpr double kSpringVRestM = 0.35;  // ceiling to the mass centre at equilibrium
constexpr double kSpringVAmpM = 0.1;
// Mass times orbit radius is 0.3 × 0.3 = 0.09 for puck 0 and 0.6 × 0.15 = 0.09 for puck 1. The
// axis they circle is therefore their common centre of mass.
constexpr double kPuckMass[2] = {0.3, 0.6};
constexpr double kPuckRadiusM[2] = {0.3, 0.15};
constexpr double kPuckOmega = 2.5;

// splitmix64: small, fast and the same on every platform.
struct Prng {
  // Every call to next() advances this, so each sequence depends only on the seed and on how many
  // values were drawn.
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Inclusive on both ends and needs hi >= lo; for example uniform(-10, 10) takes next() modulo 21
  // and shifts it down by 10.
  int uniform(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
};

// Triangle wave: v moving freely, folded back between the walls lo and hi.
double reflect(double v, double lo, double hi) {
  // With lo = 0 and hi = 10: v = 13 gives p = 13, folded to 20 - 13 = 7. v = -3 gives p = -3 + 20
  // = 17, folded to 3. A zero or negative span pins the result to lo.
  const double span = hi - lo;
  if (span <= 0) return lo;
  double p = std::fmod(v - lo, 2 * span);
  if (p < 0) p += 2 * span;
  return lo + (p <= span ? p : 2 * span - p);
}

// Time since the last bounce, for a ball that falls for `fall_time` and bounces back up
// without loss: 0 at the top, fall_time on the floor.
double time_from_top(double t, double fall_time) {
  // The motion repeats every 2 × fall_time. For fall_time = 1 s, t = 1.5 s gives u = 1.5 and a
  // result of 0.5 s, so the ball is on its way back up.
  const double u = std::fmod(t, 2 * fall_time);
  return u <= fall_time ? u : 2 * fall_time - u;
}

// Swing angle of the stick at each of `times`: theta'' = -(3g / 2L) sin(theta), from
// rest at time 0.
std::vector<double> stick_angles(const std::vector<double>& times) {
  // For the 0.8 m stick, w2 = 3 × 9.8 / 1.6 = 18.375 s⁻².
  const double w2 = 3 * kG / (2 * kStickM);
  // Each interval between consecutive requested times is split into 40 equal RK4 steps. Times must
  // not fall; equal times give a zero step and repeat the angle.
  const int substeps = 40;
  auto accel = [w2](double th) { return -w2 * std::sin(th); };
  std::vector<double> out;
  double th = kStickTheta0, om = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    // The state is recorded before advancing, so out[i] is the angle at times[i]. The release from
    // rest is tied to times[0], which is 0 for frame times and for the first clamped blur moments.
    out.push_back(th);
    if (i + 1 == times.size()) break;
    const double h = (times[i + 1] - times[i]) / substeps;
    for (int s = 0; s < substeps; ++s) {
      // Classic fourth-order Runge–Kutta on the pair (angle, angular velocity): the k*t terms are
      // angle slopes and the k*o terms are accelerations.
      const double k1t = om, k1o = accel(th);
      const double k2t = om + h / 2 * k1o, k2o = accel(th + h / 2 * k1t);
      const double k3t = om + h / 2 * k2o, k3o = accel(th + h / 2 * k2t);
      const double k4t = om + h * k3o, k4o = accel(th + h * k3t);
      th += h / 6 * (k1t + 2 * k2t + 2 * k3t + k4t);
      om += h / 6 * (k1o + 2 * k2o + 2 * k3o + k4o);
    }
  }
  return out;
}

// A 90° or 270° rotation swaps the sides: a 1920 × 1080 stored frame rotated 90 is shown 1080 wide
// and 1920 tall.
double display_width(const ClipRecipe& s) { return (s.rotate % 180) ? s.height : s.width; }
double display_height(const ClipRecipe& s) { return (s.rotate % 180) ? s.width : s.height; }

// Display pixels -> stored pixels (the stored frame is the display turned back
// anticlockwise by `rotate` degrees).
PointPx display_to_stored(const ClipRecipe& s, PointPx d) {
  // Exact inverse of to_display in continuous coordinates. For rotate 90 with stored 1920 × 1080,
  // display point (1030, 100) maps to (100, 1080 - 1030) = (100, 50).
  switch (s.rotate) {
    case 90:
      return {d.y, display_width(s) - d.x};
    case 180:
      return {s.width - d.x, s.height - d.y};
    case 270:
      return {display_height(s) - d.y, d.x};
    default:
      return d;
  }
}

// Lays out the scene and computes every frame's positions in display pixels.
// With `at_times`, the positions are computed at those times (rising) instead of the
// frames' own; the layout still follows the frames.
void compute_scene(const ClipRecipe& recipe, SceneLayout* out, std::vector<FrameTruth>* frames,
                   double mass[2], const std::vector<double>* at_times = nullptr) {
  SceneLayout L;
  L.width = display_width(recipe);
  L.height = display_height(recipe);
  // Margins of 5% on the sides and top; the bottom stops at 86% to leave a band for the ruler at
  // 93%.
  L.left = 0.05 * L.width;
  L.right = 0.95 * L.width;
  L.top = 0.05 * L.height;
  L.bottom = 0.86 * L.height;
  // Ball radius is 3% of the shorter display side, rounded, never below 7 px; 640 × 480 gives
  // round(14.4) = 14.
  L.radius = std::max(7.0, std::round(0.03 * std::min(L.width, L.height)));
  const double r = L.radius;
  const double aw = L.right - L.left, ah = L.bottom - L.top;
  const std::vector<double> frame_time = frame_times(recipe);
  // Duration is the start time of the last frame, 0 for a one-frame clip. The recipe must have at
  // least one frame for back() to have an element.
  const double duration = frame_time.back();
  // Motion uses the requested times, but scales and anchors always come from the frame times, so
  // blur moments share the frames' layout.
  const std::vector<double>& times = at_times ? *at_times : frame_time;
  // Scenes without masses leave both at zero; only carts, springs and pucks set them below.
  mass[0] = mass[1] = 0;

  std::vector<double> stick;
  switch (recipe.scene) {
    case Scene::falling_ball: {
      // Chooses the scale so the ball falls the usable height in exactly the clip duration. With 1
      // s, drop = 4.9 m, and 400 usable px gives ≈ 81.6 px/m, inside the clamp of 40 to ≈ 1333
      // px/m.
      const double usable = ah - 2 * r;
      const double drop = 0.5 * kG * duration * duration;
      L.px_per_m = drop > 0 ? usable / drop : usable / kMinDropM;
      L.px_per_m = std::clamp(L.px_per_m, usable / kMaxDropM, usable / kMinDropM);
      L.anchor_x = L.left + 0.55 * aw;
      L.anchor_y = L.bottom;  // floor
      break;
    }
    case Scene::projectile: {
      // A flight of T seconds peaks at g T² / 8; T = 1 s gives 1.225 m, which is scaled to the
      // usable height less the ball's diameter.
      const double flight = std::clamp(duration, 0.5, 1.6);
      const double apex_m = kG * flight * flight / 8;
      L.px_per_m = (ah - 2 * r) / apex_m;
      L.anchor_y = L.bottom;
      break;
    }
    case Scene::carts:
      // The whole track plus one cart width spans the usable width, so both carts' bodies stay
      // inside.
      L.px_per_m = aw / (kTrackM + kCartWidthM);
      L.anchor_y = L.top + 0.7 * ah;  // track
      mass[0] = kCartMass[0];
      mass[1] = kCartMass[1];
      break;
    case Scene::wheel:
      // The 0.25 m wheel radius takes 45% of the shorter usable side.
      L.px_per_m = 0.45 * std::min(aw, ah) / kWheelRadiusM;
      L.anchor_x = L.left + aw / 2;
      L.anchor_y = L.top + ah / 2;
      break;
    case Scene::stick: {
      L.anchor_x = L.left + aw / 2;
      L.anchor_y = L.top + r;
      // The stick's length is limited both by the height and by the sideways reach at the 0.6 rad
      // extreme, so the ball stays r inside each side (sin 0.6 ≈ 0.565).
      const double len = std::min(ah - 2 * r, (aw / 2 - r) / std::sin(kStickTheta0));
      L.px_per_m = len / kStickM;
      // Integrated over the requested times, so blur moments get their own angles from the same
      // release.
      stick = stick_angles(times);
      break;
    }
    case Scene::spring_h:
      // The span from wall to mass at rest, plus the amplitude and 0.15 m of room, is 0.7 m,
      // scaled to the usable width. The vertical case uses 0.57 m over the height.
      L.px_per_m = aw / (kSpringHRestM + kSpringHAmpM + 0.15);
      L.anchor_x = L.left;  // wall
      L.anchor_y = L.top + ah / 2;
      mass[0] = kSpringMass;
      break;
    case Scene::spring_v:
      L.px_per_m = ah / (kSpringVRestM + kSpringVAmpM + 0.12);
      L.anchor_x = L.left + aw / 2;
      L.anchor_y = L.top;  // ceiling
      mass[0] = kSpringMass;
      break;
    case Scene::pucks:
      // The larger orbit, 0.3 m for puck 0, takes 45% of the shorter usable side.
      L.px_per_m = 0.45 * std::min(aw, ah) / kPuckRadiusM[0];
      L.anchor_x = L.left + aw / 2;
      L.anchor_y = L.top + ah / 2;
      mass[0] = kPuckMass[0];
      mass[1] = kPuckMass[1];
      break;
  }
  const double ppm = L.px_per_m;

  // The longest round ruler that takes at most half the width.
  L.ruler_m = 0.05;
  // Tries the lengths from longest down and keeps the first whose pixel length is at most half the
  // display width. With ppm 400 and width 640, 2 m (800 px) and 1 m (400 px) fail and 0.5 m (200
  // px) is kept; if none fit, 0.05 m stays.
  for (double len : {2.0, 1.0, 0.5, 0.2, 0.1}) {
    if (len * ppm <= 0.5 * L.width) {
      L.ruler_m = len;
      break;
    }
  }
  const double ruler_y = 0.93 * L.height;
  // Ruler ends in display pixels; both lie on one row, so the ruler's pixel length is ruler_m ×
  // px_per_m.
  L.ruler[0] = {L.left + 0.5, ruler_y};
  L.ruler[1] = {L.left + 0.5 + L.ruler_m * ppm, ruler_y};

  const double omega_spring = std::sqrt(kSpringK / kSpringMass);
  frames->clear();
  for (int i = 0; i < int(times.size()); ++i) {
    const double t = times[size_t(i)];
    FrameTruth f;
    f.frame = i;
    f.time_s = t;
    // Object 0 is in every scene; the two-object cases set the second flag.
    f.present = {true, false};
    PointPx& a = f.object[0];
    PointPx& b = f.object[1];
    switch (recipe.scene) {
      case Scene::falling_ball: {
        // The drop height is rebuilt from the final clamped scale, so the fall time sqrt(2h/g)
        // equals the duration only when the clamp did not bite. For example, h = 4.9 m gives 1 s.
        const double h = (L.bottom - L.top - 2 * r) / ppm;
        const double s = time_from_top(t, std::sqrt(2 * h / kG));
        a = {L.anchor_x, L.top + r + ppm * 0.5 * kG * s * s};
        break;
      }
      case Scene::projectile: {
        const double flight = std::clamp(duration, 0.5, 1.6);
        const double x_lo = L.left + r, x_hi = L.right - r;
        // Horizontal speed covers 75% of the ball's horizontal range per flight, and reflect folds
        // the path between the side walls. vy = g T / 2 lands the ball after T seconds, and u
        // restarts every flight so it keeps hopping.
        const double vx = 0.75 * (x_hi - x_lo) / ppm / flight;
        const double vy = kG * flight / 2;
        const double u = std::fmod(t, flight);
        a = {reflect(x_lo + ppm * vx * t, x_lo, x_hi),
             L.bottom - r - ppm * (vy * u - 0.5 * kG * u * u)};
        break;
      }
      case Scene::carts: {
        // The hit comes at half the duration, never before 0.25 s. Cart 0 covers d = (2 - 0.22) ×
        // 0.6 = 1.068 m before it, while cart 1 waits touching its front face.
        const double tc = std::max(duration, 0.5) / 2;
        const double d = (kTrackM - kCartWidthM) * 0.6;  // cart 1 travel before the hit
        const double v1 = d / tc;
        const double m1 = kCartMass[0], m2 = kCartMass[1];
        // Elastic collision: with 0.5 and 1 kg, cart 0 leaves at -v1/3 and cart 1 at 2 v1/3,
        // keeping momentum 0.5 v1.
        const double v1_after = (m1 - m2) / (m1 + m2) * v1;
        const double v2_after = 2 * m1 / (m1 + m2) * v1;
        const double x1 = t < tc ? v1 * t : d + v1_after * (t - tc);
        const double x2 = t < tc ? d + kCartWidthM : d + kCartWidthM + v2_after * (t - tc);
        // Body height and vertical offset must match draw_moving_parts, so the truth point is the
        // centre of the drawn body.
        const double body_h = std::max(2.6 * r, 0.1 * ppm);
        const double y = L.anchor_y - 0.2 * body_h - body_h / 2;
        // x1 and x2 are left edges in metres from L.left; half a cart width moves them to the
        // centres.
        a = {L.left + (x1 + kCartWidthM / 2) * ppm, y};
        b = {L.left + (x2 + kCartWidthM / 2) * ppm, y};
        f.present[1] = true;
        break;
      }
      case Scene::wheel: {
        // Screen y grows downwards, so subtracting the sine term makes rising angles turn the mark
        // anticlockwise on screen.
        const double th = kWheelOmega0 * t + 0.5 * kWheelAlpha * t * t;
        a = {L.anchor_x + kWheelMarkM * ppm * std::cos(th),
             L.anchor_y - kWheelMarkM * ppm * std::sin(th)};
        b = {L.anchor_x, L.anchor_y};
        f.present[1] = true;
        break;
      }
      case Scene::stick: {
        const double th = stick[size_t(i)];
        // The angle is measured from straight down: its sine moves the ball sideways and its
        // cosine below the pivot.
        a = {L.anchor_x + kStickM * ppm * std::sin(th), L.anchor_y + kStickM * ppm * std::cos(th)};
        b = {L.anchor_x, L.anchor_y};
        f.present[1] = true;
        break;
      }
      case Scene::spring_h:
        // Cosine starts the mass at full stretch, rest + amplitude, at t = 0 and at rest there.
        a = {L.anchor_x + ppm * (kSpringHRestM + kSpringHAmpM * std::cos(omega_spring * t)),
             L.anchor_y};
        break;
      case Scene::spring_v:
        a = {L.anchor_x,
             L.anchor_y + ppm * (kSpringVRestM + kSpringVAmpM * std::cos(omega_spring * t))};
        break;
      case Scene::pucks: {
        const double th = kPuckOmega * t;
        const double c = std::cos(th), s = std::sin(th);
        a = {L.anchor_x + kPuckRadiusM[0] * ppm * c, L.anchor_y - kPuckRadiusM[0] * ppm * s};
        // Puck 1 is always on the opposite side of the axis from puck 0, on its own smaller
        // circle.
        b = {L.anchor_x - kPuckRadiusM[1] * ppm * c, L.anchor_y + kPuckRadiusM[1] * ppm * s};
        f.present[1] = true;
        break;
      }
    }
    // Absent second objects carry (-1, -1) and are skipped by every later transform.
    if (!f.present[1]) b = {-1, -1};
    frames->push_back(f);
  }
  *out = L;
}

// Packs a computed scene into the stored orientation: the layout's ruler ends, axis and per-object
// positions are converted, while scales, masses and scene constants are copied. Fields not set for
// a scene keep GroundTruth's own initial values.
GroundTruth to_stored_truth(const ClipRecipe& recipe, const SceneLayout& L,
                            const std::vector<FrameTruth>& display, const double mass[2]) {
  GroundTruth g;
  g.width = recipe.width;
  g.height = recipe.height;
  g.fps = recipe.fps;
  g.rotate = recipe.rotate;
  g.px_per_m = L.px_per_m;
  g.ruler_m = L.ruler_m;
  g.ruler_ends[0] = display_to_stored(recipe, L.ruler[0]);
  g.ruler_ends[1] = display_to_stored(recipe, L.ruler[1]);
  g.radius_px = L.radius;
  g.mass_kg[0] = mass[0];
  g.mass_kg[1] = mass[1];
  switch (recipe.scene) {
    case Scene::wheel:
      g.axis = display_to_stored(recipe, {L.anchor_x, L.anchor_y});
      g.radius_m[0] = kWheelMarkM;
      g.omega0 = kWheelOmega0;
      g.alpha = kWheelAlpha;
      break;
    case Scene::stick:
      g.axis = display_to_stored(recipe, {L.anchor_x, L.anchor_y});
      g.radius_m[0] = kStickM;
      g.gravity = kG;
      break;
    case Scene::pucks:
      g.axis = display_to_stored(recipe, {L.anchor_x, L.anchor_y});
      g.radius_m[0] = kPuckRadiusM[0];
      g.radius_m[1] = kPuckRadiusM[1];
      g.omega0 = kPuckOmega;
      break;
    case Scene::spring_h:
    case Scene::spring_v:
      g.spring_k = kSpringK;
      break;
    default:
      break;
  }
  // Frames are copied first and only present objects are converted, so the (-1, -1) marker
  // survives untouched.
  g.frames = display;
  for (FrameTruth& f : g.frames)
    for (int k = 0; k < 2; ++k)
      if (f.present[size_t(k)]) f.object[size_t(k)] = display_to_stored(recipe, f.object[size_t(k)]);
  return g;
}

const QColor kDark(45, 48, 58);
const QColor kMetal(120, 124, 136);

QColor qcolour(Rgb c) { return QColor(c.r, c.g, c.b); }

void draw_disk(QPainter& p, PointPx c, double r, QColor fill) {
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(QPointF(c.x, c.y), r, r);
}

// A soft shadow on the wall below and right of a disk: rings of thin black, densest
// under the middle, fading out past the rim.
void draw_soft_shadow(QPainter& p, PointPx c, double r) {
  // The shadow's centre sits 0.28 r right and 0.36 r below the disk's, with a radius of 1.25 r so
  // it fades out past the rim.
  const QPointF centre(c.x + 0.28 * r, c.y + 0.36 * r);
  QRadialGradient g(centre, 1.25 * r);
  g.setColorAt(0, QColor(0, 0, 0, 110));
  g.setColorAt(0.7, QColor(0, 0, 0, 70));
  g.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(centre, 1.25 * r, 1.25 * r);
}

// A ball lit from the upper left: a highlight, the fill colour, a darker rim. Every
// shade stays one that object_at_colour() takes for the same object.
void draw_shaded_disk(QPainter& p, PointPx c, double r, QColor fill) {
  // Putting the gradient's focal point up and left of centre places the highlight there.
  QRadialGradient g(QPointF(c.x, c.y), r, QPointF(c.x - 0.35 * r, c.y - 0.35 * r));
  // Integer arithmetic, for example 35 → 35 + 220 × 3 / 10 = 101. The red fill (225, 35, 35) lifts
  // to (234, 101, 101), still passing object_at_colour's red test.
  auto lift = [](int v) { return v + (255 - v) * 3 / 10; };  // highlight: 30 % towards white
  g.setColorAt(0, QColor(lift(fill.red()), lift(fill.green()), lift(fill.blue())));
  g.setColorAt(0.55, fill);
  g.setColorAt(1, fill.darker(128));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(QPointF(c.x, c.y), r, r);
}

// A zigzag spring between two points, `coils` turns, `half_width` pixels to the side.
void draw_spring(QPainter& p, QPointF from, QPointF to, int coils, double half_width) {
  // n is the unit normal to the spring's line. A zero-length spring draws nothing, which also
  // keeps the division safe.
  const QPointF d = to - from;
  const double len = std::hypot(d.x(), d.y());
  if (len <= 0) return;
  const QPointF n(-d.y() / len, d.x() / len);
  QPainterPath path(from);
  // The first and last 8% of the length are straight leads. The middle holds coils × 2 points at
  // the centres of equal slices, alternating sides, so 9 coils give 18 zigzag corners.
  const double lead = 0.08;
  path.lineTo(from + d * lead);
  const int points = coils * 2;
  for (int k = 0; k < points; ++k) {
    const double f = lead + (1 - 2 * lead) * (k + 0.5) / points;
    path.lineTo(from + d * f + n * ((k % 2) ? -half_width : half_width));
  }
  path.lineTo(from + d * (1 - lead));
  path.lineTo(to);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kDark, std::max(1.5, half_width / 5)));
  p.drawPath(path);
}

// The lab look's wall: plain paint lit from the upper left, a little darker near the
// floor, with a faint skirting line.
void paint_wall(QPainter& p, int w, int h) {
  // A top-to-bottom darkening is overlaid by a faint warm radial glow from the upper left.
  QLinearGradient down(0, 0, 0, h);
  down.setColorAt(0, QColor(214, 211, 202));
  down.setColorAt(1, QColor(182, 179, 171));
  p.fillRect(QRectF(0, 0, w, h), down);
  QRadialGradient lamp(QPointF(0.25 * w, 0.1 * h), 0.9 * std::max(w, h));
  lamp.setColorAt(0, QColor(255, 252, 240, 60));
  lamp.setColorAt(1, QColor(255, 252, 240, 0));
  p.fillRect(QRectF(0, 0, w, h), lamp);
}

// Digits 0-9 on a grid of 3 x 5 cells, one row of three bits per line, top first.
void draw_block_digits(QPainter& p, const std::string& text, double left, double top, double u,
                       const QColor& colour) {
  static const char* const kGlyphs[10][5] = {
      {"111", "101", "101", "101", "111"}, {"010", "110", "010", "010", "111"}, {"111", "001", "111", "100", "111"},
      {"111", "001", "111", "001", "111"}, {"101", "101", "111", "001", "001"}, {"111", "100", "111", "001", "111"},
      {"111", "100", "111", "101", "111"}, {"111", "001", "010", "010", "010"}, {"111", "101", "111", "101", "111"},
      {"111", "101", "111", "001", "111"}};
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Non-digits draw nothing but still take their slot, because the x offset comes from the
    // character index.
    if (text[i] < '0' || text[i] > '9') continue;
    const auto& g = kGlyphs[text[i] - '0'];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (g[row][col] == '1') p.fillRect(QRectF(left + (4 * double(i) + col) * u, top + row * u, u, u), colour);
  }
}

// A wooden metre stick whose scale marks fall on the ruler's ends: centimetre ticks
// where they are at least 2.5 pixels apart (else every 5 or 10 cm), longer ticks every
// 5 and 10 cm, and the centimetres written under the 10-cm ticks (or fewer numbers when
// they would crowd).
void paint_metre_stick(QPainter& p, const SceneLayout& L) {
  const double ppm = L.px_per_m;
  // The bar is 4.5% of the display height and at least 10 px; end_pad extends the wood 1 cm, and
  // at least 3 px, past each end mark.
  const double bar = std::max(10.0, 0.045 * L.height);
  const double x0 = L.ruler[0].x, x1 = L.ruler[1].x, y = L.ruler[0].y;
  const double top = y - bar / 2;
  const double end_pad = std::max(3.0, 0.01 * ppm);
  // Shadow on the wall, then the wood with a lighter upper edge.
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(x0 - end_pad + 2, top + 2, x1 - x0 + 2 * end_pad, bar), QColor(0, 0, 0, 45));
  QLinearGradient wood(0, top, 0, top + bar);
  wood.setColorAt(0, QColor(236, 206, 134));
  wood.setColorAt(1, QColor(214, 180, 108));
  p.fillRect(QRectF(x0 - end_pad, top, x1 - x0 + 2 * end_pad, bar), wood);
  p.setRenderHint(QPainter::Antialiasing, false);
  const double tick = std::max(1.0, std::round(L.height / 400));
  int step_cm = 1;
  while (step_cm * 0.01 * ppm < 2.5 && step_cm < 10) step_cm = step_cm == 1 ? 5 : 10;
  // Tick positions are fractions k / total_cm of the ruler span, so marks 0 and total_cm land
  // exactly on the ruler's ends.
  const int total_cm = int(std::lround(L.ruler_m * 100));
  for (int k = 0; k <= total_cm; k += step_cm) {
    const double x = x0 + (x1 - x0) * k / total_cm;
    const double depth = (k % 10 == 0) ? 0.6 * bar : (k % 5 == 0) ? 0.42 * bar : 0.28 * bar;
    p.fillRect(QRectF(x - tick / 2, top, tick, depth), QColor(20, 18, 16));
  }
  // The numbers in a little block font of our own, so no font (nor an application
  // object) is needed and every machine draws the same pixels.
  const double u = std::max(1.0, std::round(0.36 * bar / 5));
  // Each character advances 4 cells (3 drawn, 1 gap), and the last gap is not counted.
  const auto text_width = [u](const std::string& t) { return (4 * double(t.size()) - 1) * u; };
  int label_cm = 10;
  // Picks the smallest label spacing whose pixel width fits the widest label plus a 4-cell gap; if
  // none fits, the loop ends at 200 cm.
  for (int c : {10, 20, 50, 100, 200}) {
    label_cm = c;
    if (c * 0.01 * ppm >= text_width(std::to_string(total_cm)) + 4 * u) break;
  }
  // Labels go only between the ends, never at 0 or at the full length.
  for (int k = label_cm; k < total_cm; k += label_cm) {
    const double x = x0 + (x1 - x0) * k / total_cm;
    const std::string text = std::to_string(k);
    draw_block_digits(p, text, std::round(x - text_width(text) / 2), std::round(top + bar - 0.1 * bar - 5 * u), u,
                      QColor(20, 18, 16));
  }
}

// The scene's still parts: floor, track, wheel, bracket, wall or ceiling.
void paint_still_parts(QPainter& p, const ClipRecipe& recipe, const SceneLayout& L) {
  const int w = int(L.width);
  const double r = L.radius;
  // Line thickness is a third of the ball radius, at least 2 px.
  const double line = std::max(2.0, r / 3);
  switch (recipe.scene) {
    case Scene::falling_ball:
    case Scene::projectile:
      // The floor's top edge is the anchor line, where the ball's bottom touches at rest.
      p.fillRect(QRectF(0, L.anchor_y, w, line), kDark);  // floor
      break;
    case Scene::carts:
      p.fillRect(QRectF(L.left - r, L.anchor_y, L.right - L.left + 2 * r, line), kDark);
      break;
    case Scene::wheel: {
      const double R = kWheelRadiusM * L.px_per_m;
      p.setPen(QPen(kDark, std::max(2.0, R / 12)));
      p.setBrush(kMetal);
      p.drawEllipse(QPointF(L.anchor_x, L.anchor_y), R, R);
      break;
    }
    case Scene::stick:
      // The bracket hangs from the top edge down to half a ball radius above the pivot.
      p.fillRect(QRectF(L.anchor_x - 4 * r, 0, 8 * r, L.anchor_y - r / 2), kMetal);
      break;
    case Scene::spring_h: {
      const double block = std::max(0.06 * L.px_per_m, 1.6 * r);
      // The wall block reaches from the left edge to the spring's anchor. The floor line below
      // starts at the anchor and runs under the mass, one block below its centre.
      p.fillRect(QRectF(0, L.anchor_y - 3 * block, L.anchor_x, 6 * block), kDark);  // wall
      p.fillRect(QRectF(L.anchor_x, L.anchor_y + block, L.right - L.anchor_x, line), kDark);
      break;
    }
    case Scene::spring_v:
      p.fillRect(QRectF(L.anchor_x - 8 * r, 0, 16 * r, L.anchor_y), kDark);  // ceiling
      break;
    case Scene::pucks:
      break;
  }
}

QImage make_lab_background(const ClipRecipe& recipe, const SceneLayout& L) {
  QImage img(int(L.width), int(L.height), QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  paint_wall(p, img.width(), img.height());
  paint_still_parts(p, recipe, L);
  paint_metre_stick(p, L);
  p.end();
  return img;
}

// Tiles of muted greys and tints under a soft gradient, a few faint stripes, the
// scene's still parts and the ruler.
QImage make_background(const ClipRecipe& recipe, const SceneLayout& L) {
  // The lab look has its own painter; the rest of this function paints the tiled look.
  if (recipe.look == Look::lab) return make_lab_background(recipe, L);
  const int w = int(L.width), h = int(L.height);
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // A fixed seed gives every clip of the same size the same tiles.
  Prng rng{0x5A17C0DEull};
  // Square tiles of a tenth of the shorter side, at least 8 px.
  const int tile = std::max(8, int(std::min(w, h) / 10));
  for (int ty = 0; ty < h; ty += tile) {
    for (int tx = 0; tx < w; tx += tile) {
      // Each tile takes a random grey with small channel offsets. Blue's range leans upwards (-8
      // to 14), tinting tiles slightly bluish on average.
      const int grey = rng.uniform(100, 170);
      const QColor c(grey + rng.uniform(-10, 10), grey + rng.uniform(-10, 10),
                     grey + rng.uniform(-8, 14));
      QLinearGradient grad(tx, ty, tx + tile, ty + tile);
      grad.setColorAt(0, c.lighter(108));
      grad.setColorAt(1, c.darker(108));
      p.fillRect(QRectF(tx, ty, tile, tile), grad);
    }
  }
  QLinearGradient shade(0, 0, 0, h);
  shade.setColorAt(0, QColor(255, 255, 255, 40));
  shade.setColorAt(1, QColor(0, 0, 0, 40));
  p.fillRect(img.rect(), shade);
  p.setPen(QPen(QColor(60, 60, 70, 50), std::max(1.0, tile / 12.0)));
  // 45° lines from the bottom edge to the top, starting h to the left so they also cover the left
  // part of the picture, spaced 1.5 tiles apart.
  for (int k = -h; k < w; k += tile * 3 / 2) p.drawLine(QPointF(k, h), QPointF(k + h, 0));
  paint_still_parts(p, recipe, L);

  // Ruler: a light bar, end ticks at the known points, tenths between.
  const double bar = std::max(6.0, 0.03 * L.height);
  const double tick = std::max(1.0, std::round(L.height / 300));
  const double x0 = L.ruler[0].x, x1 = L.ruler[1].x, y = L.ruler[0].y;
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(x0 - bar / 2, y - bar / 2, x1 - x0 + bar, bar), QColor(236, 236, 226));
  p.setRenderHint(QPainter::Antialiasing, false);
  // Eleven ticks split the ruler into tenths, with the two end ticks longer to mark the known
  // points.
  for (int k = 0; k <= 10; ++k) {
    const double x = x0 + (x1 - x0) * k / 10;
    const double half = (k == 0 || k == 10) ? bar * 0.8 : bar * 0.3;
    p.fillRect(QRectF(x - tick / 2, y - half, tick, 2 * half), Qt::black);
  }
  p.end();
  return img;
}

}  // namespace

std::vector<long long> frame_ticks(const ClipRecipe& recipe) {
  // T is one nominal frame in ticks, rounded; tenth is about 10% of it.
  const long long T = std::llround(kTicksPerSecond / recipe.fps);
  const long long tenth = std::llround(T / 10.0);
  Prng rng{0x71A1E5EEDull};
  // Holds frames + 1 entries: entry i is where frame i starts and the last is where the final
  // frame ends.
  std::vector<long long> ticks{0};
  for (int i = 0; i < recipe.frames; ++i) {
    long long d = T;
    switch (recipe.timing) {
      case Timing::constant:
        break;
      case Timing::alternating:
        // Even frames last T + tenth and odd ones T - tenth, so each pair still averages T.
        d = i % 2 ? T - tenth : T + tenth;
        break;
      case Timing::jitter: {
        // The top 53 bits give u in [-1, 1), so each frame lasts within ±10% of T. The fixed seed
        // makes the pattern the same for every clip.
        const double u = double(rng.next() >> 11) / double(1ull << 53) * 2 - 1;
        d = T + std::llround(u * T / 10.0);
        break;
      }
      case Timing::long_first:
        // Only the first interval is stretched, to 1.4 T; every later frame is nominal.
        d = i == 0 ? T * 7 / 5 : T;
        break;
    }
    ticks.push_back(ticks.back() + d);
  }
  return ticks;
}

std::vector<double> frame_times(const ClipRecipe& recipe) {
  std::vector<double> times;
  if (recipe.timing == Timing::constant) {
    // Constant timing uses exact i / fps rather than rounded ticks.
    for (int i = 0; i < recipe.frames; ++i) times.push_back(i / recipe.fps);
    return times;
  }
  const std::vector<long long> ticks = frame_ticks(recipe);
  // Only frame start times are kept; the final end tick is dropped.
  for (int i = 0; i < recipe.frames; ++i) times.push_back(double(ticks[size_t(i)]) / kTicksPerSecond);
  return times;
}

// Object 1 is red and anything else green; the renderer paints object 0 with colour 1 and object 1
// with colour 2.
Rgb object_colour(int object) { return object == 1 ? Rgb{225, 35, 35} : Rgb{35, 190, 60}; }

int object_at_colour(int r, int g, int b) {
  // Wide margins accept shaded tones, for example the red fill (225, 35, 35) or its highlight
  // (234, 101, 101) → 1, the green fill (35, 190, 60) → 2. Greys and the backgrounds fall through
  // to 0.
  if (r >= 150 && r - g >= 70 && r - b >= 70) return 1;
  if (g >= 120 && g - r >= 60 && g - b >= 50) return 2;
  return 0;
}

// Inverse of display_to_stored. For rotate 90 with stored 1920 × 1080, stored (100, 50) becomes
// display (1030, 100).
PointPx to_display(const GroundTruth& truth, PointPx p) {
  switch (truth.rotate) {
    case 90:
      return {truth.height - p.y, p.x};
    case 180:
      return {truth.width - p.x, truth.height - p.y};
    case 270:
      return {p.y, truth.width - p.x};
    default:
      return p;
  }
}

namespace {

// A camera turned by `tilt` degrees: the picture shows the scene turned that much
// counter-clockwise about the display's centre.
struct CameraTilt {
  // c and s are the cosine and sine of the tilt; (cx, cy) is the display centre it turns about.
  double c = 1, s = 0, cx = 0, cy = 0;
  CameraTilt(double tilt, const SceneLayout& L)
      : c(std::cos(tilt * std::numbers::pi / 180)), s(std::sin(tilt * std::numbers::pi / 180)), cx(L.width / 2), cy(L.height / 2) {}
  void turn(PointPx& p) const {
    const double dx = p.x - cx, dy = p.y - cy;
    // With y downwards this turns counter-clockwise on screen: at 90°, a point 1 px right of
    // centre moves to 1 px above it.
    p = {cx + dx * c + dy * s, cy - dx * s + dy * c};
  }
  void turn(std::vector<FrameTruth>& frames) const {
    for (FrameTruth& f : frames)
      for (int i = 0; i < 2; ++i)
        if (f.present[size_t(i)]) turn(f.object[size_t(i)]);
  }
};

QImage turned_image(const QImage& image, double tilt) {
  QImage out(image.size(), image.format());
  // Corners the turned picture no longer covers stay mid grey.
  out.fill(QColor(96, 96, 96));
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.translate(image.width() / 2.0, image.height() / 2.0);
  // QPainter's positive rotation is clockwise on screen, so -tilt matches CameraTilt::turn and the
  // drawn objects stay on their truth points.
  p.rotate(-tilt);
  p.translate(-image.width() / 2.0, -image.height() / 2.0);
  p.drawImage(0, 0, image);
  return out;
}

}  // namespace

GroundTruth ground_truth(const ClipRecipe& recipe) {
  SceneLayout layout;
  std::vector<FrameTruth> frames;
  double mass[2];
  // Computes the same positions as FrameRenderer without painting any image.
  compute_scene(recipe, &layout, &frames, mass);
  if (recipe.tilt != 0) {
    const CameraTilt tilt(recipe.tilt, layout);
    tilt.turn(frames);
    tilt.turn(layout.ruler[0]);
    tilt.turn(layout.ruler[1]);
  }
  return to_stored_truth(recipe, layout, frames, mass);
}

// The background is painted from the untilted layout and then turned as a picture. The truth is
// built after the turn, so it describes the final pixels.
FrameRenderer::FrameRenderer(const ClipRecipe& recipe) : recipe_(recipe) {
  double mass[2];
  compute_scene(recipe, &layout_, &display_frames_, mass);
  const CameraTilt tilt(recipe.tilt, layout_);
  background_ = make_background(recipe, layout_);
  if (recipe.tilt != 0) {
    tilt.turn(display_frames_);
    tilt.turn(layout_.ruler[0]);
    tilt.turn(layout_.ruler[1]);
    background_ = turned_image(background_, recipe.tilt);
  }
  truth_ = to_stored_truth(recipe, layout_, display_frames_, mass);
  if (recipe.blur > 0) {
    const std::vector<double> times = frame_times(recipe);
    std::vector<double> moments;
    for (double t : times)
      for (int k = 0; k < kExposureMoments; ++k)
        moments.push_back(std::max(0.0, t + ((k + 0.5) / kExposureMoments - 0.5) * recipe.blur / recipe.fps));
    SceneLayout same;
    // Frame i's moments sit at indices i × 8 to i × 8 + 7 of exposure_. The layout is recomputed
    // from the same frames, so it matches layout_ and is discarded.
    compute_scene(recipe, &same, &exposure_, mass, &moments);
    if (recipe.tilt != 0) tilt.turn(exposure_);
  }
}

QImage FrameRenderer::blurred_moving_parts(int index) const {
  // The average of the scene drawn at each moment of the exposure.
  const int w = background_.width(), h = background_.height();
  // One int per channel: eight values of at most 255 sum to at most 2040.
  std::vector<int> sum(size_t(w) * size_t(h) * 3, 0);
  for (int k = 0; k < kExposureMoments; ++k) {
    // Each moment starts from a fresh background copy, so parts from earlier moments do not pile
    // up.
    QImage one = background_.copy();
    draw_moving_parts(&one, exposure_[size_t(index * kExposureMoments + k)]);
    for (int y = 0; y < h; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(one.constScanLine(y));
      int* acc = &sum[size_t(y) * size_t(w) * 3];
      for (int x = 0; x < w; ++x) {
        acc[3 * x] += qRed(row[x]);
        acc[3 * x + 1] += qGreen(row[x]);
        acc[3 * x + 2] += qBlue(row[x]);
      }
    }
  }
  QImage out(w, h, QImage::Format_RGB32);
  const int half = kExposureMoments / 2;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const int* acc = &sum[size_t(y) * size_t(w) * 3];
    for (int x = 0; x < w; ++x)
      row[x] = qRgb((acc[3 * x] + half) / kExposureMoments, (acc[3 * x + 1] + half) / kExposureMoments,
                    (acc[3 * x + 2] + half) / kExposureMoments);
  }
  return out;
}

void FrameRenderer::draw_moving_parts(QImage* image, const FrameTruth& f) const {
  const SceneLayout& L = layout_;
  const double r = L.radius, ppm = L.px_per_m;
  const PointPx a = f.object[0], b = f.object[1];
  QPainter p(image);
  p.setRenderHint(QPainter::Antialiasing);
  // Object 0 (a) is drawn red and object 1 (b) green, the colours object_at_colour maps to 1 and
  // 2.
  const QColor red = qcolour(object_colour(1)), green = qcolour(object_colour(2));
  switch (recipe_.scene) {
    case Scene::falling_ball:
    case Scene::projectile:
      break;
    case Scene::carts: {
      const double body_w = kCartWidthM * ppm, body_h = std::max(2.6 * r, 0.1 * ppm);
      for (const PointPx& c : {a, b}) {
        const double base = L.anchor_y - 0.2 * body_h;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 62, 96));
        p.drawRect(QRectF(c.x - body_w / 2, base - body_h, body_w, body_h));
        p.setBrush(kDark);
        for (double side : {-0.3, 0.3})
          p.drawEllipse(QPointF(c.x + side * body_w, base), 0.2 * body_h, 0.2 * body_h);
      }
      break;
    }
    case Scene::wheel: {
      // The mark's angle about the axis b, with y flipped so it counts anticlockwise as in
      // compute_scene.
      const double th = std::atan2(-(a.y - b.y), a.x - b.x);
      const double R = kWheelRadiusM * ppm;
      p.setPen(QPen(kDark, std::max(2.0, R / 20)));
      for (int k = 0; k < 6; ++k) {
        // Six spokes 60° apart, offset 30° from the mark, so the mark always lies midway between
        // two spokes.
        const double s = th + kPi / 6 + k * kPi / 3;
        p.drawLine(QPointF(b.x, b.y), QPointF(b.x + R * std::cos(s), b.y - R * std::sin(s)));
      }
      break;
    }
    case Scene::stick: {
      const double dx = a.x - b.x, dy = a.y - b.y, len = std::hypot(dx, dy);
      // Extends the rod 0.6 r past both the pivot and the ball, so its round caps stick out beyond
      // the ball's rim.
      const QPointF over(dx / len * r * 0.6, dy / len * r * 0.6);
      p.setPen(QPen(QColor(70, 66, 84), 1.2 * r, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(b.x, b.y) - over, QPointF(a.x, a.y) + over);
      break;
    }
    case Scene::spring_h: {
      const double block = std::max(0.06 * ppm, 1.6 * r);
      // The spring runs from the wall to the block's left face; the block is centred on the truth
      // point.
      draw_spring(p, QPointF(L.anchor_x, a.y), QPointF(a.x - block, a.y), 9, 0.6 * block);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(70, 80, 104));
      p.drawRect(QRectF(a.x - block, a.y - block, 2 * block, 2 * block));
      break;
    }
    case Scene::spring_v: {
      const double block = std::max(0.05 * ppm, 1.6 * r);
      draw_spring(p, QPointF(a.x, L.anchor_y), QPointF(a.x, a.y - block), 9, 0.6 * block);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(70, 80, 104));
      p.drawRect(QRectF(a.x - block, a.y - block, 2 * block, 2 * block));
      break;
    }
    case Scene::pucks:
      p.setPen(QPen(kDark, std::max(2.0, r / 3)));
      p.drawLine(QPointF(a.x, a.y), QPointF(b.x, b.y));
      p.setPen(Qt::NoPen);
      draw_disk(p, a, 1.3 * r, kDark);
      draw_disk(p, b, 1.3 * r, kDark);
      break;
  }
  // Shadows go under both disks before either disk is drawn. Object 0 is painted last, so it
  // covers object 1 where they overlap.
  if (recipe_.look == Look::lab) {
    if (f.present[1]) draw_soft_shadow(p, b, r);
    draw_soft_shadow(p, a, r);
    if (f.present[1]) draw_shaded_disk(p, b, r, green);
    draw_shaded_disk(p, a, r, red);
    return;
  }
  if (f.present[1]) draw_disk(p, b, r, green);
  draw_disk(p, a, r, red);
}

QImage FrameRenderer::frame(int index) const {
  QImage display;
  if (recipe_.blur > 0) {
    display = blurred_moving_parts(index);
  } else {
    display = background_.copy();
    draw_moving_parts(&display, display_frames_[size_t(index)]);
  }

  // Into the stored orientation, adding grey noise of -noise..noise levels (at least
  // -5..5 in the lab look, a camera's) from a generator seeded by the frame number.
  const int w = recipe_.width, h = recipe_.height;
  // The lab look always has at least ±5 levels of noise; the tiled look uses the recipe's value as
  // given, including 0.
  const int noise = recipe_.look == Look::lab ? std::max(recipe_.noise, 5) : recipe_.noise;
  QImage out(w, h, QImage::Format_RGB32);
  // The seed depends only on the frame index, so each frame's noise can be reproduced; index + 1
  // keeps frame 0's seed from being zero.
  Prng rng{0xC0FFEEull * uint64_t(index + 1)};
  uint64_t bits = 0;
  int left = 0;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int sx = x, sy = y;  // display pixel holding this stored pixel
      switch (recipe_.rotate) {
        case 90:
          // Pixel-index form of to_display's mapping: stored (x, y) is read from display (h - 1 -
          // y, x). For 90 and 270 the display image is h wide and w tall.
          sx = h - 1 - y;
          sy = x;
          break;
        case 180:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 270:
          sx = y;
          sy = w - 1 - x;
          break;
        default:
          break;
      }
      const QRgb c = reinterpret_cast<const QRgb*>(display.constScanLine(sy))[sx];
      if (left == 0) {
        // One 64-bit draw supplies eight bytes, one per pixel.
        bits = rng.next();
        left = 8;
      }
      // Scales a byte into -noise..noise: with noise 5, byte 0 gives -5 and byte 255 gives (255 ×
      // 11 >> 8) - 5 = 5. With noise 0, n is always 0.
      const int n = int(((bits & 0xFF) * unsigned(2 * noise + 1)) >> 8) - noise;
      bits >>= 8;
      --left;
      // The same offset goes to all three channels, which keeps the noise grey; each channel is
      // clamped to 0..255.
      auto add = [n](int v) { return std::clamp(v + n, 0, 255); };
      row[x] = qRgb(add(qRed(c)), add(qGreen(c)), add(qBlue(c)));
    }
  }
  return out;
}

}  // namespace zvk::testgen
