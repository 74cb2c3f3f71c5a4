#include "marking/tracker.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace zvk {

namespace {

cv::Mat wrap(const GreyView& f) {
  return cv::Mat(f.height, f.width, CV_8UC1, const_cast<std::uint8_t*>(f.pixels), static_cast<std::size_t>(f.stride));
}

bool usable(const GreyView& f) { return f.pixels && f.width >= 8 && f.height >= 8 && f.stride >= f.width; }

bool inside(const GreyView& f, PixelPoint p) { return p.x >= 0 && p.y >= 0 && p.x < f.width && p.y < f.height; }

// Offset of the top of three equally spaced samples from the middle one.
double peak_1d(double a, double b, double c) {
  if (a > 0 && b > 0 && c > 0) {
    const double la = std::log(a), lb = std::log(b), lc = std::log(c);
    const double den = la - 2 * lb + lc;
    if (den < 0) return std::clamp(0.5 * (la - lc) / den, -0.5, 0.5);
  }
  const double den = a - 2 * b + c;
  if (den >= 0) return 0;
  return std::clamp(0.5 * (a - c) / den, -0.5, 0.5);
}

// The median of `v` (the upper one of an even count); reorders `v`.
int median_of(std::vector<int>& v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The grey levels of the pixels whose centres lie from `from` to `to` pixels from `c`.
std::vector<int> levels_within(const cv::Mat& frame, PixelPoint c, double from, double to) {
  std::vector<int> v;
  for (int y = static_cast<int>(std::floor(c.y - to)); y <= static_cast<int>(std::ceil(c.y + to)); ++y)
    for (int x = static_cast<int>(std::floor(c.x - to)); x <= static_cast<int>(std::ceil(c.x + to)); ++x) {
      const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y);
      if (x >= 0 && y >= 0 && x < frame.cols && y < frame.rows && d >= from && d <= to)
        v.push_back(frame.at<std::uint8_t>(y, x));
    }
  return v;
}

// The radius of the object under `at`: along 32 rays from it, the distance where the
// grey level has gone half way from the level at `at` to the most different level
// within `reach` pixels; the median over the rays that see an edge. 0 when fewer than
// 8 rays see one (no object stands out there).
double object_radius(const cv::Mat& frame, PixelPoint at, int reach) {
  const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
  const cv::Rect area = cv::Rect(cx - reach - 1, cy - reach - 1, 2 * reach + 3, 2 * reach + 3) & cv::Rect(0, 0, frame.cols, frame.rows);
  cv::Mat smooth;
  cv::GaussianBlur(frame(area), smooth, cv::Size(3, 3), 0);
  const auto level = [&](double x, double y) {
    const int ix = static_cast<int>(std::floor(x)) - area.x, iy = static_cast<int>(std::floor(y)) - area.y;
    if (ix < 0 || iy < 0 || ix >= smooth.cols || iy >= smooth.rows) return -1.0;
    return static_cast<double>(smooth.at<std::uint8_t>(iy, ix));
  };
  const double centre = level(at.x, at.y);
  std::vector<double> edges;
  for (int k = 0; k < 32; ++k) {
    const double a = k * (2 * 3.14159265358979 / 32), dx = std::cos(a), dy = std::sin(a);
    std::vector<double> ray;
    for (int r = 0; r <= reach; ++r) {
      const double v = level(at.x + r * dx, at.y + r * dy);
      if (v < 0) break;
      ray.push_back(std::abs(v - centre));
    }
    const double most = ray.empty() ? 0 : *std::max_element(ray.begin(), ray.end());
    if (most < 16) continue;
    for (std::size_t r = 1; r < ray.size(); ++r)
      if (ray[r] >= most / 2) {
        // Where the half-way level is crossed, between samples r - 1 and r.
        edges.push_back(r - 1 + (most / 2 - ray[r - 1]) / std::max(1e-9, ray[r] - ray[r - 1]));
        break;
      }
  }
  if (edges.size() < 8) return 0;
  std::nth_element(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(edges.size() / 2), edges.end());
  return edges[edges.size() / 2];
}

// Bilinear sample at a point in `f`'s own pixels (pixel centres at + 0.5); NaN outside.
double sample(const cv::Mat& f, double x, double y) {
  const double u = x - 0.5, v = y - 0.5;
  const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
  if (i < 0 || j < 0 || i + 1 >= f.cols || j + 1 >= f.rows) return std::nan("");
  const double a = u - i, b = v - j;
  const float* r0 = f.ptr<float>(j);
  const float* r1 = f.ptr<float>(j + 1);
  return (1 - b) * ((1 - a) * r0[i] + a * r0[i + 1]) + b * ((1 - a) * r1[i] + a * r1[i + 1]);
}

// d = R + dx ux + dy uy over the rays marked in `keep`, least squares: {R, dx, dy}.
// False when the rays do not fix the three.
bool solve_circle(const std::vector<double>& ux, const std::vector<double>& uy, const std::vector<double>& d,
                  const std::vector<char>& keep, double out[3]) {
  double m[3][3] = {}, r[3] = {};
  for (std::size_t k = 0; k < d.size(); ++k) {
    if (!keep[k]) continue;
    const double row[3] = {1, ux[k], uy[k]};
    for (int a = 0; a < 3; ++a) {
      r[a] += row[a] * d[k];
      for (int b = 0; b < 3; ++b) m[a][b] += row[a] * row[b];
    }
  }
  const auto det3 = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double det = det3(m);
  if (std::abs(det) < 1e-6 * std::pow(m[0][0], 3)) return false;
  for (int c = 0; c < 3; ++c) {
    double t[3][3];
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) t[a][b] = b == c ? r[a] : m[a][b];
    out[c] = det3(t) / det;
  }
  return true;
}

}  // namespace

std::optional<RimFit> fit_rim(const GreyView& view, PixelPoint guess, double radius) {
  if (!usable(view) || !(radius >= 2) || !inside(view, guess)) return std::nullopt;
  const cv::Mat frame = wrap(view);
  const int reach = static_cast<int>(std::ceil(1.6 * radius + 6));
  const cv::Rect area = cv::Rect(static_cast<int>(std::floor(guess.x)) - reach,
                                 static_cast<int>(std::floor(guess.y)) - reach, 2 * reach + 1, 2 * reach + 1) &
                        cv::Rect(0, 0, frame.cols, frame.rows);
  cv::Mat patch;
  frame(area).convertTo(patch, CV_32F);
  // Less noise; a blur the same every way leaves a symmetric object's centre in place.
  cv::GaussianBlur(patch, patch, cv::Size(5, 5), 0.8);

  constexpr int kRays = 64;
  constexpr double kStep = 0.25;
  constexpr double kMinContrast = 6;  // grey levels between inside and outside
  std::vector<double> ux(kRays), uy(kRays);
  for (int k = 0; k < kRays; ++k) {
    const double a = k * (2 * 3.14159265358979 / kRays);
    ux[k] = std::cos(a);
    uy[k] = std::sin(a);
  }
  double cx = guess.x - area.x, cy = guess.y - area.y, big_r = radius;
  RimFit fit;
  for (int round = 0; round < 6; ++round) {
    // The object's own level: the median over its middle.
    std::vector<float> inner;
    const double core = std::max(1.0, 0.45 * radius);
    for (int y = static_cast<int>(std::floor(cy - core)); y <= static_cast<int>(std::ceil(cy + core)); ++y)
      for (int x = static_cast<int>(std::floor(cx - core)); x <= static_cast<int>(std::ceil(cx + core)); ++x)
        if (x >= 0 && y >= 0 && x < patch.cols && y < patch.rows && std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= core)
          inner.push_back(patch.at<float>(y, x));
    if (inner.empty()) return std::nullopt;
    std::nth_element(inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(inner.size() / 2), inner.end());
    const double level = inner[inner.size() / 2];

    std::vector<double> rx, ry, d;
    const double out_at = std::clamp(big_r, 0.7 * radius, 1.5 * radius) + 2;
    for (int k = 0; k < kRays; ++k) {
      // The level just outside along the ray.
      double outside = 0;
      int n = 0;
      for (double s = out_at; s <= out_at + 1.01; s += 0.5) {
        const double v = sample(patch, cx + s * ux[k], cy + s * uy[k]);
        if (std::isnan(v)) break;
        outside += v;
        ++n;
      }
      if (n < 3) continue;
      outside /= n;
      const double contrast = outside - level;
      if (std::abs(contrast) < kMinContrast) continue;
      const double half = level + contrast / 2, sign = contrast > 0 ? 1 : -1;
      double previous = sample(patch, cx, cy);
      for (double s = kStep; s <= out_at; s += kStep) {
        const double v = sample(patch, cx + s * ux[k], cy + s * uy[k]);
        if (std::isnan(v)) break;
        if ((v - half) * sign >= 0) {
          // Between the last sample and this one, where the level passes half way.
          const double t = std::abs(v - previous) > 1e-9 ? (half - previous) / (v - previous) : 1;
          rx.push_back(ux[k]);
          ry.push_back(uy[k]);
          d.push_back(s - kStep + std::clamp(t, 0.0, 1.0) * kStep);
          break;
        }
        previous = v;
      }
    }
    if (d.size() < 12) return std::nullopt;
    // Least squares, leaving out the rays far from the circle of the others.
    std::vector<char> keep(d.size(), 1);
    double p[3] = {};
    for (int pass = 0; pass < 4; ++pass) {
      if (!solve_circle(rx, ry, d, keep, p)) return std::nullopt;
      std::vector<double> off;
      for (std::size_t k = 0; k < d.size(); ++k)
        if (keep[k]) off.push_back(std::abs(d[k] - p[0] - p[1] * rx[k] - p[2] * ry[k]));
      std::nth_element(off.begin(), off.begin() + static_cast<std::ptrdiff_t>(off.size() / 2), off.end());
      const double limit = std::max(0.35, 3 * 1.4826 * off[off.size() / 2]);
      bool changed = false;
      for (std::size_t k = 0; k < d.size(); ++k) {
        const char now = std::abs(d[k] - p[0] - p[1] * rx[k] - p[2] * ry[k]) <= limit;
        changed |= now != keep[k];
        keep[k] = now;
      }
      if (!changed) break;
    }
    if (!solve_circle(rx, ry, d, keep, p)) return std::nullopt;
    int kept = 0;
    double sum = 0;
    for (std::size_t k = 0; k < d.size(); ++k)
      if (keep[k]) {
        ++kept;
        sum += std::pow(d[k] - p[0] - p[1] * rx[k] - p[2] * ry[k], 2);
      }
    if (kept < 12 || p[0] <= 0) return std::nullopt;
    cx += p[1];
    cy += p[2];
    big_r = p[0];
    fit.radius = p[0];
    fit.residual = std::sqrt(sum / kept);
    fit.rays = kept;
    if (std::hypot(p[1], p[2]) > 2 * radius) return std::nullopt;
    if (std::hypot(p[1], p[2]) < 0.005) break;
  }
  fit.centre = {cx + area.x, cy + area.y};
  return fit;
}

namespace {

// How far the level under `at` stands from the median level of a ring just outside
// the object there (a bar or line crossing the ring moves the median little), as a
// multiple of the ring's own spread; 0 where no object stands out by 20 levels.
double object_contrast(const GreyView& view, PixelPoint at) {
  if (!usable(view) || !inside(view, at)) return 0;
  const cv::Mat frame = wrap(view);
  const double r = object_radius(frame, at, std::max(8, std::min(view.width, view.height) / 6));
  if (r < 2) return 0;
  const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
  const int reach = static_cast<int>(std::ceil(r + 4));
  std::vector<int> inner, ring;
  for (int y = cy - reach; y <= cy + reach; ++y)
    for (int x = cx - reach; x <= cx + reach; ++x) {
      if (x < 0 || y < 0 || x >= frame.cols || y >= frame.rows) continue;
      const double d = std::hypot(x - cx, y - cy);
      const int v = frame.at<std::uint8_t>(y, x);
      if (d <= 0.5 * r) inner.push_back(v);
      else if (d >= r + 1.5 && d <= r + 4) ring.push_back(v);
    }
  if (inner.empty() || ring.size() < 8) return 0;
  const int around = median_of(ring);
  const int step = std::abs(median_of(inner) - around);
  if (step < 20) return 0;
  // Against how much the surroundings vary themselves (texture, noise).
  for (int& v : ring) v = std::abs(v - around);
  return step / (2.0 + median_of(ring));
}

}  // namespace

namespace {

// Whether the round object at `centre` (radius `r`) is plain where `click` lands on
// it: its grey levels within a third of the radius of the click (and inside the rim's
// blur) stray from their median by no more than a twelfth of the step from the
// object's middle to the ring just outside, on average, and 4 levels at least. A
// click on a plain ball means the ball; a click on a mark of its own (a cup's bottom,
// a spot) means that mark.
bool plain_at(const cv::Mat& frame, PixelPoint centre, double r, PixelPoint click) {
  std::vector<int> middle = levels_within(frame, centre, 0, 0.5 * r);
  std::vector<int> ring = levels_within(frame, centre, r + 1.5, r + 4);
  std::vector<int> here;
  const double near = std::max(2.0, r / 3);
  for (int y = static_cast<int>(std::floor(click.y - near)); y <= static_cast<int>(std::ceil(click.y + near)); ++y)
    for (int x = static_cast<int>(std::floor(click.x - near)); x <= static_cast<int>(std::ceil(click.x + near)); ++x)
      if (x >= 0 && y >= 0 && x < frame.cols && y < frame.rows &&
          std::hypot(x + 0.5 - click.x, y + 0.5 - click.y) <= near &&
          std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) <= r - 1.5)
        here.push_back(frame.at<std::uint8_t>(y, x));
  if (middle.size() < 5 || ring.size() < 8 || here.size() < 5) return false;
  const int step = std::abs(median_of(middle) - median_of(ring));
  const int level = median_of(here);
  double stray = 0;
  for (int v : here) stray += std::abs(v - level);
  return stray / static_cast<double>(here.size()) <= std::max(4.0, step / 12.0);
}

// The object's centre near `at`, its radius `r` known: the pixels within r + 1.5 of
// the centre so far, each weighed by how far its level has gone from the ring's
// median level (r + 2 .. r + 5 out) towards the level of the object's middle, give
// the next centre; repeated until it stays. Nullopt when the object does not stand
// out by 12 levels or the centre runs off further than r + 2 from `at`.
struct Blob {
  PixelPoint centre;
  double roundness = 0;  // the weights' narrowest spread over their widest, 0..1
};
std::optional<Blob> blob_centre(const cv::Mat& frame, PixelPoint at, double r) {
  PixelPoint c = at;
  double roundness = 0;
  const int reach = static_cast<int>(std::ceil(r + 5));
  std::vector<int> inner, ring;
  for (int round = 0; round < 30; ++round) {
    const int cx = static_cast<int>(std::floor(c.x)), cy = static_cast<int>(std::floor(c.y));
    inner.clear();
    ring.clear();
    for (int y = cy - reach; y <= cy + reach; ++y)
      for (int x = cx - reach; x <= cx + reach; ++x) {
        if (x < 0 || y < 0 || x >= frame.cols || y >= frame.rows) continue;
        const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y);
        const int v = frame.at<std::uint8_t>(y, x);
        if (d <= std::max(1.0, 0.5 * r)) inner.push_back(v);
        else if (d >= r + 2 && d <= r + 5) ring.push_back(v);
      }
    if (inner.empty() || ring.size() < 8) return std::nullopt;
    const double level = median_of(inner), around = median_of(ring);
    if (std::abs(level - around) < 12) return std::nullopt;
    double sw = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = cy - reach; y <= cy + reach; ++y)
      for (int x = cx - reach; x <= cx + reach; ++x) {
        if (x < 0 || y < 0 || x >= frame.cols || y >= frame.rows) continue;
        const double d = std::hypot(x + 0.5 - c.x, y + 0.5 - c.y);
        if (d > r + 1.5) continue;
        // Half weight on the last pixel ring: the window's edge moves smoothly.
        const double edge = std::clamp(r + 1.5 - d, 0.0, 1.0);
        // The shape, not its shading: full weight from a little past half way.
        const double part = (frame.at<std::uint8_t>(y, x) - around) / (level - around);
        const double w = std::clamp(4 * (part - 0.5) + 0.5, 0.0, 1.0) * edge;
        const double u = x + 0.5 - c.x, v = y + 0.5 - c.y;
        sw += w;
        sx += w * (x + 0.5);
        sy += w * (y + 0.5);
        sxx += w * u * u;
        syy += w * v * v;
        sxy += w * u * v;
      }
    if (sw <= 0) return std::nullopt;
    const PixelPoint next{sx / sw, sy / sw};
    {
      const double mx = next.x - c.x, my = next.y - c.y;
      const double a = sxx / sw - mx * mx, b = syy / sw - my * my, h = sxy / sw - mx * my;
      const double mid = (a + b) / 2, spread = std::sqrt(std::max(0.0, (a - b) * (a - b) / 4 + h * h));
      roundness = mid + spread > 0 ? std::sqrt(std::max(0.0, mid - spread) / (mid + spread)) : 0;
    }
    const double moved = std::hypot(next.x - c.x, next.y - c.y);
    c = next;
    if (std::hypot(c.x - at.x, c.y - at.y) > r + 2) return std::nullopt;
    if (moved < 0.01) break;
  }
  return Blob{c, roundness};
}

// Whether a click at `at` on the object of radius `r` around `centre` means the
// object's centre: the object stands out by at least 50 grey levels from a ring just
// outside it (the median of each), and the level right under the click (the median of
// its 3 x 3 pixels) is the object's own, within a quarter of that step. A click on a
// spot of its own (a cup's bottom, a painted mark), or on a faint or see-through
// shape, means the point clicked.
bool means_centre(const cv::Mat& frame, PixelPoint at, PixelPoint centre, double r) {
  const auto median_within = [&](PixelPoint c, double from, double to) {
    std::vector<int> v = levels_within(frame, c, from, to);
    return v.empty() ? -1 : median_of(v);
  };
  const int level = median_within(centre, 0, std::max(1.0, 0.6 * r));
  const int around = median_within(centre, r + 2, r + 5);
  // The median: a click near the rim has a few pixels of the edge in its block.
  const int under = median_within({std::floor(at.x) + 0.5, std::floor(at.y) + 0.5}, 0, 1.5);
  if (level < 0 || around < 0 || under < 0) return false;
  const int step = std::abs(level - around);
  return step >= 50 && 4 * std::abs(under - level) <= step;
}

}  // namespace

std::optional<PixelPoint> object_centre(const GreyView& view, PixelPoint at) {
  if (!usable(view) || !inside(view, at)) return std::nullopt;
  const cv::Mat frame = wrap(view);
  const int reach = std::max(8, std::min(view.width, view.height) / 6);
  const double r = object_radius(frame, at, reach);
  if (r < 2) return std::nullopt;
  const auto c = blob_centre(frame, at, r);
  if (!c) return std::nullopt;
  // Measured again from the centre: a click near the rim sees the radius skewed.
  const double again = object_radius(frame, c->centre, reach);
  const auto d = again >= 2 ? blob_centre(frame, c->centre, again) : c;
  const Blob& b = d ? *d : *c;
  // Only a roundish object has a centre all would click: on a long or odd shape
  // (a glider's body, an arm) the point clicked is the one meant.
  if (b.roundness < 0.6) return std::nullopt;
  return b.centre;
}

std::size_t pick_channel(const std::vector<GreyView>& channels, PixelPoint at) {
  std::size_t best = 0;
  const double first = channels.empty() ? 0 : object_contrast(channels[0], at);
  double most = first;
  for (std::size_t k = 1; k < channels.size(); ++k) {
    const double c = object_contrast(channels[k], at);
    if (c > 1.5 * first && c > most) {
      best = k;
      most = c;
    }
  }
  return best;
}

PixelPoint predict_next(const std::vector<PixelPoint>& p) {
  const std::size_t n = p.size();
  if (n >= 5) {
    // Least squares of a parabola in t = -4..0 over the last five, evaluated at t = 1:
    // the weights of p[n-5] .. p[n-1].
    constexpr double w[5] = {0.6, -0.6, -0.8, 0, 1.8};
    PixelPoint out;
    for (int k = 0; k < 5; ++k) {
      out.x += w[k] * p[n - 5 + k].x;
      out.y += w[k] * p[n - 5 + k].y;
    }
    return out;
  }
  if (n >= 3) {
    const PixelPoint &a = p[n - 1], &b = p[n - 2], &c = p[n - 3];
    return {3 * a.x - 3 * b.x + c.x, 3 * a.y - 3 * b.y + c.y};
  }
  if (n == 2) return {2 * p[1].x - p[0].x, 2 * p[1].y - p[0].y};
  return p[0];
}

PixelPoint subpixel_peak(const float b[3][3]) {
  return {peak_1d(b[1][0], b[1][1], b[1][2]), peak_1d(b[0][1], b[1][1], b[2][1])};
}

std::string track_stop_message(TrackStatus status, int frame) {
  const std::string at = "Tracking stopped at frame " + std::to_string(frame) + ": ";
  switch (status) {
    case TrackStatus::outside:
      return at + "the object left the picture.";
    case TrackStatus::lost:
      return at + "the object could not be found (it may be covered or too blurred).";
    case TrackStatus::ambiguous:
      return at + "another place in the picture looks as much like the object.";
    case TrackStatus::changed:
      return at + "the object no longer looks as it did where it was marked (it turned or changed shape).";
    case TrackStatus::off_course:
      return at + "the best match lies off the object's path (a sudden turn, or something else that looks like it).";
    case TrackStatus::unlike_before:
      return at + "the point clicked does not move with the picture as the marks before it do (a point going "
                  "round on a turning object, or another point than the one marked before).";
    case TrackStatus::found:
      break;
  }
  return {};
}

// A template with its weights and where the object sits in it (template pixels).
struct Template {
  cv::Mat image;
  cv::Mat weights;  // empty: every pixel counts
  double off_x = 0, off_y = 0;
};

struct Match {
  cv::Rect window;
  cv::Mat scores;
  cv::Point peak;
  double best = -1;
  PixelPoint at;  // the object's position
};

// Template `t` turned by `degrees` about the point it marks, on a round support (the
// largest disk around that point inside `t`) so that what turns in from beyond its
// corners does not count; `t`'s own weights turn with it.
Template turned(const Template& t, double degrees) {
  const double px = t.off_x - 0.5, py = t.off_y - 0.5;  // the point, in pixel indices
  const int r = static_cast<int>(std::floor(std::min({px, py, t.image.cols - 1 - px, t.image.rows - 1 - py})));
  Template out;
  if (r < 3) return out;
  cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(static_cast<float>(px), static_cast<float>(py)), degrees, 1.0);
  m.at<double>(0, 2) += r - px;
  m.at<double>(1, 2) += r - py;
  const cv::Size size(2 * r + 1, 2 * r + 1);
  cv::warpAffine(t.image, out.image, m, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  out.weights = cv::Mat(size, CV_32FC1);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      out.weights.at<float>(y, x) = static_cast<float>(std::clamp(r + 0.5 - std::hypot(x - r, y - r), 0.0, 1.0));
  if (!t.weights.empty()) {
    cv::Mat w;
    cv::warpAffine(t.weights, w, m, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    out.weights = out.weights.mul(w);
  }
  out.off_x = r + 0.5;
  out.off_y = r + 0.5;
  return out;
}

struct Tracker::Impl {
  TrackerSettings s;
  int radius = 8;
  int margin = 8;
  cv::Mat mask;       // weights: the object's disk and a rim around it; empty: all
  Template current;   // what the search uses
  Template first;     // cut at the start: taken back whenever it still fits, so no drift
  // The first template turned about the marked point in steps of 360 / size degrees
  // (the first unturned, on the same round support): where a turned copy fits about
  // as well as the unturned one at another place, the point marked may have turned to
  // there (a tumbling object, or one of two alike halves). Empty for a round object
  // marked at its centre, which looks the same however it turns.
  std::vector<Template> turns;
  int turn_scale = 1;  // 2: `turns` are at half size
  // The first look's middle, a third of its side, around the point marked; empty
  // where `turns` is.
  Template inner;
  bool refreshed = false;
  std::vector<PixelPoint> path;
  // A round object is placed by its rim (fit_rim) once the match has found it:
  // `rim` its radius, 0 for anything else; `offset` where the start point lies from
  // its centre, so that the marks follow the point first marked.
  double rim = 0;
  PixelPoint offset;
  // The object's radius where one stands out at the start (0: none): how far another
  // good match must lie to be another object, and the centring of each mark.
  double object = 0;
  // Where things that look like the object stood in the frame last tracked, and how
  // well they matched (peaks of the match away from the object): the other cup of a
  // glider, a row of alike cups.
  struct Runner {
    double score = -1;
    PixelPoint at;
  };
  std::vector<Runner> alikes;
  // The object's marks on the frames just before the start (oldest first), which the
  // prediction goes on from; at most four.
  std::vector<PixelPoint> history;
  // The last of the marks before the start, whether or not they lead to it, and how
  // far from it a mark of the object meant may lie.
  std::optional<PixelPoint> last_before;
  double care = 4;
  // The last positions the motion is predicted from: the history, then the path.
  std::vector<PixelPoint> recent() const {
    std::vector<PixelPoint> out;
    const std::size_t want = 5;
    const std::size_t from_path = std::min(want, path.size());
    const std::size_t from_history = std::min(want - from_path, history.size());
    out.insert(out.end(), history.end() - static_cast<std::ptrdiff_t>(from_history), history.end());
    out.insert(out.end(), path.end() - static_cast<std::ptrdiff_t>(from_path), path.end());
    return out;
  }
  std::size_t known() const { return history.size() + path.size(); }
  // The object's size for telling another place from the object's own: its radius
  // where one stood out at the start, else half the template's.
  double size() const { return object > 0 ? object : 0.5 * radius; }
  // The part of the frame last tracked around its mark, and where it lies in the
  // frame: each new mark must lead back there (see next()).
  cv::Mat before;
  PixelPoint before_at;

  void keep_before(const cv::Mat& frame, PixelPoint at) {
    const int reach = radius + 3 * margin + 4;
    const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
    const cv::Rect r = cv::Rect(cx - reach, cy - reach, 2 * reach + 1, 2 * reach + 1) & cv::Rect(0, 0, frame.cols, frame.rows);
    before = frame(r).clone();
    before_at = {static_cast<double>(r.x), static_cast<double>(r.y)};
  }

  // Peaks of their own (not the slope of another) scoring at least `floor`, at least
  // `apart` from the best one, best first, and where each puts the object.
  static std::vector<Runner> peaks(const Match& m, const Template& t, double apart, double floor) {
    std::vector<Runner> out;
    const double a2 = apart * apart;
    for (int y = 0; y < m.scores.rows; ++y) {
      const float* row = m.scores.ptr<float>(y);
      for (int x = 0; x < m.scores.cols; ++x) {
        if (row[x] < floor) continue;
        const double dx = x - m.peak.x, dy = y - m.peak.y;
        if (dx * dx + dy * dy < a2) continue;
        bool top = true;
        for (int j = std::max(0, y - 1); j <= std::min(m.scores.rows - 1, y + 1) && top; ++j)
          for (int i = std::max(0, x - 1); i <= std::min(m.scores.cols - 1, x + 1); ++i)
            if (m.scores.at<float>(j, i) > row[x]) {
              top = false;
              break;
            }
        if (top) out.push_back({row[x], {m.window.x + x + t.off_x, m.window.y + y + t.off_y}});
      }
    }
    std::sort(out.begin(), out.end(), [](const Runner& a, const Runner& b) { return a.score > b.score; });
    return out;
  }

  Template cut(const cv::Mat& frame, PixelPoint at) const {
    Template t;
    const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
    const cv::Rect full(cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1);
    const cv::Rect r = full & cv::Rect(0, 0, frame.cols, frame.rows);
    t.image = frame(r).clone();
    if (!mask.empty()) t.weights = mask(cv::Rect(r.x - full.x, r.y - full.y, r.width, r.height)).clone();
    t.off_x = at.x - r.x;
    t.off_y = at.y - r.y;
    return t;
  }

  // The best place of template `t` for the object predicted at `p`, searching `m`
  // pixels each way. False when the window cannot hold the template.
  static bool search(const cv::Mat& frame, const Template& t, PixelPoint p, int m, Match* out) {
    const double tx = p.x - t.off_x, ty = p.y - t.off_y;
    const int x0 = static_cast<int>(std::floor(tx)) - m, y0 = static_cast<int>(std::floor(ty)) - m;
    const int x1 = static_cast<int>(std::ceil(tx)) + m + t.image.cols, y1 = static_cast<int>(std::ceil(ty)) + m + t.image.rows;
    out->window = cv::Rect(x0, y0, x1 - x0, y1 - y0) & cv::Rect(0, 0, frame.cols, frame.rows);
    if (out->window.width < t.image.cols || out->window.height < t.image.rows) return false;
    if (t.weights.empty())
      cv::matchTemplate(frame(out->window), t.image, out->scores, cv::TM_CCOEFF_NORMED);
    else
      cv::matchTemplate(frame(out->window), t.image, out->scores, cv::TM_CCOEFF_NORMED, t.weights);
    // Flat patches (a colour difference over grey background) have no correlation:
    // their scores come out NaN or infinite.
    for (int y = 0; y < out->scores.rows; ++y) {
      float* row = out->scores.ptr<float>(y);
      for (int x = 0; x < out->scores.cols; ++x)
        if (!(std::abs(row[x]) <= 1.001f)) row[x] = -1;
    }
    cv::minMaxLoc(out->scores, nullptr, &out->best, nullptr, &out->peak);
    if (!std::isfinite(out->best)) out->best = -1;
    PixelPoint sub;
    const cv::Point& k = out->peak;
    if (k.x > 0 && k.y > 0 && k.x < out->scores.cols - 1 && k.y < out->scores.rows - 1) {
      float block[3][3];
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) block[j][i] = out->scores.at<float>(k.y - 1 + j, k.x - 1 + i);
      sub = subpixel_peak(block);
    }
    out->at = {out->window.x + k.x + sub.x + t.off_x, out->window.y + k.y + sub.y + t.off_y};
    return true;
  }

  bool on_edge(const Match& m) const {
    return m.peak.x == 0 || m.peak.y == 0 || m.peak.x == m.scores.cols - 1 || m.peak.y == m.scores.rows - 1;
  }
};

Tracker::Tracker(TrackerSettings settings) : d_(new Impl) { d_->s = settings; }
Tracker::~Tracker() { delete d_; }
Tracker::Tracker(Tracker&& o) noexcept : d_(o.d_) { o.d_ = new Impl; }
Tracker& Tracker::operator=(Tracker&& o) noexcept {
  std::swap(d_, o.d_);
  return *this;
}

bool Tracker::started() const { return !d_->path.empty(); }
const std::vector<PixelPoint>& Tracker::path() const { return d_->path; }
int Tracker::template_radius() const { return d_->radius; }

bool Tracker::start(const GreyView& frame, PixelPoint at, const std::vector<PixelPoint>& before) {
  d_->path.clear();
  d_->history.clear();
  d_->last_before.reset();
  if (!usable(frame) || !inside(frame, at)) return false;
  const TrackerSettings& s = d_->s;
  const cv::Mat image = wrap(frame);
  const PixelPoint clicked = at;
  const int shorter = std::min(frame.width, frame.height);
  d_->mask.release();
  d_->refreshed = false;
  double object = 0;
  std::optional<PixelPoint> round_centre;  // of the round object under a click off its centre
  if (s.template_radius > 0) {
    d_->radius = s.template_radius;
  } else {
    // A template as large as the object and a rim around it: background that stays
    // behind as the object moves would hold the match back.
    object = object_radius(image, at, std::max(8, shorter / 6));
    if (object >= 2) {
      // The centre of the object the click is on, measured again there, where the
      // click means it (means_centre) and lies within a pixel or so of it: a click
      // further off marks a point of its own (a cup's bottom beside the middle of
      // its disk), and the marks follow that point; its offset from the centre is
      // the same in every mark and changes no speed or acceleration.
      if (const auto centre = object_centre(frame, at)) {
        const double again = object_radius(image, *centre, std::max(8, shorter / 6));
        // Only a centre its rim confirms (a clear round edge all round).
        const auto rim = again >= 2 ? fit_rim(frame, *centre, again) : std::nullopt;
        // A click on a plain round object, within half its radius of the centre, means
        // the object (nothing on it marks a point of its own); further off it may mean
        // a point the picture does not show (the bottom of a cup seen from the side).
        const double off = std::hypot(centre->x - at.x, centre->y - at.y);
        const bool confirmed = rim && rim->residual < 0.5 &&
                               std::hypot(rim->centre.x - centre->x, rim->centre.y - centre->y) < 1.5 &&
                               ((off <= std::max(1.5, 0.2 * again) && means_centre(image, at, *centre, again)) ||
                                (off <= 0.5 * again && plain_at(image, *centre, again, at)));
        if (confirmed) {
          at = *centre;
          object = again;
        } else if (rim && rim->residual < 0.5 && std::hypot(centre->x - at.x, centre->y - at.y) <= again) {
          // Measured from the centre all the same: from a click near the rim the
          // object looks smaller and off centre.
          object = again;
          round_centre = *centre;
        }
      }
    }
    if (object >= 2) {
      // Full weight inside the object, fading to none a little beyond its edge: the
      // edge places the match, the surroundings change as the object moves.
      const double inner = object - 0.5, outer = object + 1.5;
      d_->radius = static_cast<int>(std::ceil(outer));
      const int side = 2 * d_->radius + 1;
      d_->mask = cv::Mat(side, side, CV_32FC1);
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const double r = std::hypot(x - d_->radius, y - d_->radius);
          d_->mask.at<float>(y, x) = static_cast<float>(std::clamp((outer - r) / (outer - inner), 0.0, 1.0));
        }
    } else {
      d_->radius = std::max(8, shorter / 24);
    }
  }
  d_->margin = s.search_margin > 0 ? s.search_margin : std::max(8, d_->radius);
  d_->rim = 0;
  d_->offset = {};
  if (object >= 2) {
    const auto fit = fit_rim(frame, round_centre.value_or(at), object);
    const double off = fit ? std::hypot(fit->centre.x - at.x, fit->centre.y - at.y) : 0;
    if (fit && fit->residual < 0.5 && off < object) {
      d_->rim = fit->radius;
      // A start within a pixel or so of the centre means the centre: the fit on the
      // start frame is no better than on any other (a floor line under a ball at
      // rest), and its error would stay in every mark.
      if (off > std::max(1.0, 0.2 * object)) d_->offset = {at.x - fit->centre.x, at.y - fit->centre.y};
      else at = fit->centre;
    }
  }
  d_->object = object >= 2 ? object : 0;
  // An object placed by its rim needs the match only to find it: the plain match,
  // several times quicker than the weighted one, does that.
  if (d_->rim > 0) d_->mask.release();
  d_->first = d_->current = d_->cut(image, at);
  d_->turns.clear();
  d_->inner = {};
  if (d_->rim <= 0 || d_->offset.x != 0 || d_->offset.y != 0) {
    const int ri = std::max(3, d_->radius / 3);
    const int cx = static_cast<int>(std::floor(at.x)), cy = static_cast<int>(std::floor(at.y));
    const cv::Rect r = cv::Rect(cx - ri, cy - ri, 2 * ri + 1, 2 * ri + 1) & cv::Rect(0, 0, image.cols, image.rows);
    d_->inner.image = image(r).clone();
    d_->inner.off_x = at.x - r.x;
    d_->inner.off_y = at.y - r.y;
    // Large templates turn and are searched at half size: a dozen searches at full
    // size would cost several times the match itself.
    Template look = d_->first;
    d_->turn_scale = d_->radius >= 24 ? 2 : 1;
    if (d_->turn_scale == 2) {
      cv::pyrDown(d_->first.image, look.image);
      if (!d_->first.weights.empty()) cv::resize(d_->first.weights, look.weights, look.image.size(), 0, 0, cv::INTER_AREA);
      look.off_x /= 2;
      look.off_y /= 2;
    }
    constexpr int kTurns = 12;
    for (int k = 0; k < kTurns; ++k) {
      Template t = turned(look, k * (360.0 / kTurns));
      if (t.image.empty()) {
        d_->turns.clear();
        break;
      }
      d_->turns.push_back(std::move(t));
    }
  }
  // The lookalikes around the start, as far as the first step searches.
  d_->alikes.clear();
  {
    Match self;
    if (Impl::search(image, d_->first, at, 3 * d_->margin, &self))
      for (const Impl::Runner& o : Impl::peaks(self, d_->first, std::max(2.0, d_->size()), s.stop_score)) {
        if (d_->alikes.size() == 16) break;
        d_->alikes.push_back(o);
      }
  }
  d_->path.push_back(at);
  d_->keep_before(image, at);
  // The last mark before, for check_before: a click's care from it, more where the
  // start moved to the centre of a plain round object (any point near it means it).
  if (!before.empty()) {
    d_->last_before = before.back();
    d_->care = 4 + (d_->object > 0 && (clicked.x != at.x || clicked.y != at.y) ? 0.5 * d_->object : 0);
  }
  // The marks before are gone on from only where they lead to the start as the motion
  // they show would (within 4 pixels, a click's care, and a quarter of their last
  // step): marks of another point, or clicks that jump about (a point going round a
  // spinning rim), would lead the first steps astray.
  if (before.size() >= 2) {
    const std::vector<PixelPoint> last(before.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(before.size(), 4)),
                                       before.end());
    const PixelPoint expected = predict_next(last);
    const PixelPoint& a = last.back();
    const PixelPoint& b = last[last.size() - 2];
    const double allowed = 4 + 0.25 * std::hypot(a.x - b.x, a.y - b.y);
    if (std::hypot(expected.x - at.x, expected.y - at.y) <= allowed) d_->history = last;
  }
  return true;
}

TrackStatus Tracker::check_before(const GreyView& previous) const {
  const Impl& d = *d_;
  if (!started() || !d.last_before || !usable(previous) || !inside(previous, *d.last_before) || d.before.empty())
    return TrackStatus::found;
  const cv::Mat image = wrap(previous);
  const PixelPoint was = *d.last_before, here = d.path.front();
  // As far as the first steps search, and as far again as the click lies from the mark
  // before (the other may lie that far beyond it).
  const int reach = 2 * d.margin + static_cast<int>(std::ceil(std::hypot(here.x - was.x, here.y - was.y)));
  // Whether `t`, looked for in `frame` around `p`, is found within a click's care of
  // `p` or fits there about as well as anywhere (or is not found at all).
  const auto leads_to = [&](const cv::Mat& frame, const Template& t, PixelPoint p) {
    Match best, there;
    if (!Impl::search(frame, t, p, reach, &best) || best.best < d.s.stop_score) return true;
    if (std::hypot(best.at.x - p.x, best.at.y - p.y) <= d.care) return true;
    return Impl::search(frame, t, p, 2, &there) && there.best >= best.best - d.s.before_margin;
  };
  // Back: the point clicked in the frame before; forth: the point marked there in this
  // frame. Only where both disagree (alike objects side by side, blurred differently
  // from frame to frame, may confuse one of them).
  if (leads_to(image, d.first, was)) return TrackStatus::found;
  if (leads_to(d.before, d.cut(image, was), {here.x - d.before_at.x, here.y - d.before_at.y})) return TrackStatus::found;
  return TrackStatus::unlike_before;
}

PixelRect Tracker::next_reach() const {
  if (!started()) return {};
  const Impl& d = *d_;
  const PixelPoint predicted = predict_next(d.recent());
  const PixelPoint& last = d.path.back();
  const std::size_t known = d.known();
  const int m = d.margin * (known == 1 ? 3 : known == 2 ? 2 : 1);
  const int reach = static_cast<int>(std::ceil(std::hypot(predicted.x - last.x, predicted.y - last.y))) + m;
  // A match lands within the searched distance (and a pixel) of where it looked; the
  // template reaches its side beyond, the first template's check two pixels more, the
  // rim fit its rays past the circle from the point the offset leads to, the new cut
  // its radius.
  const double side = 2 * d.radius + 2;
  const double rim = std::hypot(d.offset.x, d.offset.y) + std::max(1.6 * d.rim + 8, d.rim + d.radius + 2);
  const double pad = std::max(side + 5, rim + 2) + 2;
  const double far_predicted = 3 * m + pad, far_last = reach + pad;
  const double x0 = std::min(predicted.x - far_predicted, last.x - far_last);
  const double y0 = std::min(predicted.y - far_predicted, last.y - far_last);
  const double x1 = std::max(predicted.x + far_predicted, last.x + far_last);
  const double y1 = std::max(predicted.y + far_predicted, last.y + far_last);
  // Far-off predictions (a track gone wild) stay within int.
  const auto whole = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
  const int left = whole(std::floor(x0)), top = whole(std::floor(y0));
  return {left, top, whole(std::ceil(x1)) - left + 1, whole(std::ceil(y1)) - top + 1};
}

TrackResult Tracker::next(const GreyView& frame) {
  TrackResult result;
  if (!started() || !usable(frame)) return result;
  Impl& d = *d_;
  const cv::Mat image = wrap(frame);
  const std::vector<PixelPoint> recent = d.recent();
  const PixelPoint predicted = predict_next(recent);
  if (!inside(frame, predicted)) {
    result.status = TrackStatus::outside;
    return result;
  }
  const std::size_t known = d.known();
  int m = d.margin * (known == 1 ? 3 : known == 2 ? 2 : 1);
  Match found;
  if (!Impl::search(image, d.current, predicted, m, &found)) {
    result.status = TrackStatus::outside;
    return result;
  }
  // A peak on the window's edge may be the slope of one further out: look wider once.
  if (d.on_edge(found)) {
    Match wider;
    if (Impl::search(image, d.current, predicted, 3 * m, &wider) && wider.best >= found.best) found = wider;
  }
  if (found.best < d.s.refresh_score && known >= 2) {
    // A bounce turns the motion round where no prediction sees it coming: look again
    // around the last position, as far as the last step and the margin reach. (A
    // poor best where the object was predicted may be a part of it at the window's
    // edge.)
    const PixelPoint& last = d.path.back();
    const int reach = static_cast<int>(std::ceil(std::hypot(predicted.x - last.x, predicted.y - last.y))) + m;
    Match around;
    if (Impl::search(image, d.current, last, reach, &around) && around.best > found.best) found = around;
  }
  // Another object of the same looks (or the same object's other side) scoring about
  // as well leaves the choice to chance.
  const double size = d.size();
  const double apart = std::max(2.0, size);
  // Every peak of its own away from the best, best first; `others` those that may be a
  // rival or a lookalike to remember.
  std::vector<Impl::Runner> others = Impl::peaks(found, d.current, apart, -1);
  if (!others.empty()) result.runner_up = others.front().score;
  const double lowest = std::min(d.s.stop_score, found.best - 2.5 * d.s.unique_margin);
  others.erase(std::find_if(others.begin(), others.end(), [&](const Impl::Runner& o) { return o.score < lowest; }),
               others.end());
  // A runner-up clearly further from where the motion leads than the best is another
  // object beside the path, not a rival.
  // Without a speed yet (the first two steps) where the motion leads tells nothing,
  // and a lookalike beside the object (a row of equal cups) must score clearly lower.
  const bool early = known <= 2;
  const PixelPoint last = d.path.back();
  bool rival = false;
  for (const Impl::Runner& o : others) {
    if (o.score < found.best - d.s.unique_margin * (early ? 2.5 : 1)) break;
    const bool near_path = early || std::hypot(o.at.x - predicted.x, o.at.y - predicted.y) <=
                                        std::hypot(found.at.x - predicted.x, found.at.y - predicted.y) + apart;
    if (near_path) {
      rival = true;
      break;
    }
  }
  // The best place itself may be where a lookalike of the frame before has gone (the
  // other cup of a spinning glider): where one matched about as well as the best does
  // now, the best must lie clearly nearer where the object was expected than where
  // that one would be, moving as the object was expected to (a third nearer at
  // least, and two pixels).
  if (!rival) {
    const PixelPoint v{predicted.x - last.x, predicted.y - last.y};
    const double own = std::hypot(found.at.x - predicted.x, found.at.y - predicted.y);
    for (const Impl::Runner& n : d.alikes)
      if (n.score >= found.best - d.s.alike_margin &&
          std::hypot(found.at.x - n.at.x - v.x, found.at.y - n.at.y - v.y) < std::max(1.5 * own, own + 2)) {
        rival = true;
        break;
      }
  }
  if (d.refreshed && found.best >= d.s.stop_score) {
    // The first template, where it still fits, places the object without the
    // errors of the cuts since.
    Match again;
    if (Impl::search(image, d.first, found.at, 2, &again) && again.best >= d.s.stale_score && !d.on_edge(again)) {
      found = again;
      d.current = d.first;
      d.refreshed = false;
    }
  }
  result.score = found.best;
  if (found.best < d.s.stop_score) {
    // Lost next to an edge: most likely on its way out of the picture.
    const double near = d.radius;
    const bool at_edge = predicted.x < near || predicted.y < near || predicted.x > frame.width - near ||
                         predicted.y > frame.height - near;
    result.status = at_edge ? TrackStatus::outside : TrackStatus::lost;
    return result;
  }
  if (rival) {
    result.status = TrackStatus::ambiguous;
    return result;
  }
  // How far from the prediction a mark may land: the object's size, and more the
  // faster it moves (its path bends more between frames).
  if (known >= 3) {
    const PixelPoint& last = recent.back();
    const PixelPoint& previous = recent[recent.size() - 2];
    const double step = std::hypot(last.x - previous.x, last.y - previous.y);
    const double allowed = std::max(4.0, size) + 0.5 * step;
    result.off_course = std::hypot(found.at.x - predicted.x, found.at.y - predicted.y) / allowed;
  }
  // A close match may land anywhere the search looked (a bounce); a fair one only
  // near the path.
  if (result.off_course > 1 && found.best < d.s.stale_score) {
    result.status = TrackStatus::off_course;
    return result;
  }
  result.status = TrackStatus::found;
  result.at = found.at;
  // The first look, looked for a little around the match: how well it still fits, and
  // how far from the match it fits best.
  double slid = 1e9;
  {
    Match anchor;
    const int around = static_cast<int>(std::ceil(2 * d.s.anchor_shift));
    result.first_score = Impl::search(image, d.first, found.at, around, &anchor) ? anchor.best : -1;
    if (result.first_score > -1) slid = std::hypot(anchor.at.x - found.at.x, anchor.at.y - found.at.y);
  }
  // Drifted: the match follows what the object has become, but where on it the mark
  // sits is no longer sure (it turned, or the template slid onto its edge; refreshed
  // cuts that each moved a fraction of a pixel add up to pixels over a long run).
  if (result.first_score < d.s.anchor_score || slid > d.s.anchor_shift) {
    result.status = TrackStatus::changed;
    return result;
  }
  // The object may have turned so that the point marked is now where a turned copy of
  // the first look fits, not where the match is: two alike halves of a tumbling
  // object.
  if (!d.turns.empty()) {
    // The part of the frame searched, at the turned copies' scale.
    const double scale = d.turn_scale;
    cv::Mat area = image;
    PixelPoint origin;
    if (d.turn_scale == 2) {
      const int reach = m + d.radius + 4;
      const cv::Rect r = cv::Rect(static_cast<int>(std::floor(found.at.x)) - reach,
                                  static_cast<int>(std::floor(found.at.y)) - reach, 2 * reach + 1, 2 * reach + 1) &
                         cv::Rect(0, 0, image.cols, image.rows);
      cv::pyrDown(image(r), area);
      origin = {static_cast<double>(r.x), static_cast<double>(r.y)};
    }
    const PixelPoint here{(found.at.x - origin.x) / scale, (found.at.y - origin.y) / scale};
    Match still;
    if (Impl::search(area, d.turns[0], here, 2, &still)) {
      const double apart = std::max(3.0, 0.5 * size);
      // Going on from marks before, that small turn is one more place the point may
      // be, as a rival is: it stops the run only where it fits within unique_margin.
      const double turn_margin = d.history.empty() ? d.s.turn_margin : d.s.unique_margin;
      for (std::size_t k = 1; k < d.turns.size(); ++k) {
        // Going on from marks before that lead to the start as their motion would,
        // the point has not been flung round from frame to frame: only a small turn
        // (one step of the copies, either way) is looked for, not half a turn.
        if (!d.history.empty() && k != 1 && k != d.turns.size() - 1) continue;
        Match other;
        if (!Impl::search(area, d.turns[k], here, static_cast<int>(std::ceil(m / scale)), &other)) continue;
        if (other.best >= still.best - turn_margin &&
            scale * std::hypot(other.at.x - here.x, other.at.y - here.y) > apart) {
          result.status = TrackStatus::changed;
          return result;
        }
      }
    }
  }
  bool placed = false;  // by the rim: a template cut there does not drift
  if (d.rim > 0) {
    const PixelPoint guess{found.at.x - d.offset.x, found.at.y - d.offset.y};
    const auto fit = fit_rim(frame, guess, d.rim);
    if (fit && std::hypot(fit->centre.x - guess.x, fit->centre.y - guess.y) < d.rim) {
      result.at = {fit->centre.x + d.offset.x, fit->centre.y + d.offset.y};
      placed = fit->residual < 0.8;
    }
  }
  // The match (and the rim) place the whole of what was cut; the few pixels right
  // around the point marked must still fit where they put them, or the point has moved
  // on the object (a glider tumbling, a cup's bottom turning away from the middle of
  // its rim, the match sliding along with the larger part).
  if (!d.inner.image.empty()) {
    Match local;
    const int ri = d.inner.image.cols / 2;
    const bool ok = Impl::search(image, d.inner, result.at, ri, &local);
    const double moved = ok ? std::hypot(local.at.x - result.at.x, local.at.y - result.at.y) : 1e9;
    if (!ok || local.best < d.s.anchor_score || moved > 2) {
      result.status = TrackStatus::changed;
      return result;
    }
  }
  // Forward and back: what the mark shows now, looked for in the frame before as far
  // as this search looked, must be found where the last mark was (or fit there about
  // as well as anywhere: alike objects side by side). A mark on another part (the
  // other cup of a spinning glider, which looks as the marked one did) leads back to
  // that part instead.
  if (!d.before.empty()) {
    Template now = d.cut(image, result.at);
    const PixelPoint was{d.path.back().x - d.before_at.x, d.path.back().y - d.before_at.y};
    Match back, here;
    double error = 1e9;
    if (Impl::search(d.before, now, was, m, &back)) {
      error = std::hypot(back.at.x - was.x, back.at.y - was.y);
      if (error > d.s.back_error && Impl::search(d.before, now, was, 2, &here) &&
          here.best >= back.best - d.s.unique_margin)
        error = std::hypot(here.at.x - was.x, here.at.y - was.y);
    }
    result.back_error = error;
    if (error > d.s.back_error) {
      result.status = TrackStatus::changed;
      return result;
    }
  }
  d.path.push_back(result.at);
  d.keep_before(image, result.at);
  d.alikes.assign(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(others.size(), 16)));
  if (found.best < d.s.stale_score && (placed || found.best >= d.s.refresh_score)) {
    d.current = d.cut(image, result.at);
    d.refreshed = true;
  }
  return result;
}

}  // namespace zvk
