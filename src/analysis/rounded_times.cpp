#include "analysis/rounded_times.h"

#include "core/experiment_state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zvk {

namespace {

// Half a unit of the last digit of the shortest decimal text of `v`, plus what
// reading that text into a float may have lost.
double half_last_digit(float v) {
  if (v == 0) return 0;
  std::array<char, 32> buf{};
  const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific).ptr;
  const std::string_view text(buf.data(), static_cast<std::size_t>(end - buf.data()));
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) return 0;
  int digits = 0;
  for (std::size_t i = 0; i < e; ++i) digits += text[i] >= '0' && text[i] <= '9';
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  return 0.5 * std::pow(10.0, exponent - digits + 1) + std::abs(v) * std::numeric_limits<float>::epsilon();
}

bool marked_point(const AnalysisInput& in, int i) {
  const auto k = static_cast<std::size_t>(i);
  const float u = UNMARKED;
  return in.x1_values[k] != u || in.y1_values[k] != u || in.x2_values[k] != u || in.y2_values[k] != u;
}

// The number with the fewest decimals inside [lo, hi], nearest to their middle.
std::optional<double> simplest_between(double lo, double hi) {
  const double mid = (lo + hi) / 2;
  for (int decimals = 0; decimals <= 9; ++decimals) {
    // Divided by a power of ten, so that 2997 / 100 is the double of "29.97".
    const double scale = std::pow(10.0, decimals);
    const double candidate = std::round(mid * scale) / scale;
    if (candidate >= lo && candidate <= hi && candidate > 0) return candidate;
    const double up = std::ceil(lo * scale) / scale;
    if (up <= hi && up > 0) return up;
  }
  return mid > 0 ? std::optional<double>(mid) : std::nullopt;
}

}  // namespace

std::optional<double> rate_of_rounded_times(const AnalysisInput& in, double frame_step) {
  const int last = in.usable_point_count();
  if (!(frame_step > 0) || last < 1) return std::nullopt;
  // Each marked point bounds the rate: i * step / (t + h) <= fps <= i * step / (t - h).
  double lo = 0, hi = std::numeric_limits<double>::infinity();
  int marked = 0;
  for (int i = 0; i <= last; ++i) {
    if (!marked_point(in, i)) continue;
    ++marked;
    const float t = in.t_values[static_cast<std::size_t>(i)];
    const double h = half_last_digit(t);
    if (!std::isfinite(t)) return std::nullopt;
    if (i == 0) {
      if (std::abs(t) > h) return std::nullopt;
      continue;
    }
    const double span = i * frame_step;
    if (t + h <= 0) return std::nullopt;
    lo = std::max(lo, span / (t + h));
    if (t - h > 0) hi = std::min(hi, span / (t - h));
    if (lo > hi) return std::nullopt;
  }
  if (marked < 2 || !std::isfinite(hi)) return std::nullopt;
  return simplest_between(lo, hi);
}

std::vector<float> exact_times(const AnalysisInput& in, double frame_step) {
  const std::optional<double> fps = rate_of_rounded_times(in, frame_step);
  if (!fps) return {};
  std::vector<float> t(in.t_values.begin(), in.t_values.end());
  for (int i = 0; i <= in.usable_point_count(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    const double exact = i * frame_step / *fps;
    if (std::abs(t[k] - exact) <= half_last_digit(t[k])) t[k] = static_cast<float>(exact);
  }
  return t;
}

}  // namespace zvk
