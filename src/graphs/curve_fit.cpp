#include "graphs/curve_fit.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/NonLinearOptimization>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace zvk {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr double pi = std::numbers::pi;
constexpr double inf = std::numeric_limits<double>::infinity();

int parameter_count(FitModel model) {
  switch (model) {
    case FitModel::Quadratic: return 3;
    case FitModel::Sine: return 4;
    case FitModel::DampedSine: return 5;
    case FitModel::Exponential: return 3;
  }
  return 0;
}

// The model's partial derivatives at t, in parameter order.
void model_gradient(FitModel model, const VectorXd& p, double t, double* g) {
  switch (model) {
    case FitModel::Quadratic:
      g[0] = t * t;
      g[1] = t;
      g[2] = 1;
      break;
    case FitModel::Sine: {
      const double arg = p[1] * t + p[2];
      g[0] = std::sin(arg);
      g[1] = p[0] * t * std::cos(arg);
      g[2] = p[0] * std::cos(arg);
      g[3] = 1;
      break;
    }
    case FitModel::DampedSine: {
      const double e = std::exp(-p[1] * t);
      const double arg = p[2] * t + p[3];
      g[0] = e * std::sin(arg);
      g[1] = -t * p[0] * e * std::sin(arg);
      g[2] = p[0] * e * t * std::cos(arg);
      g[3] = p[0] * e * std::cos(arg);
      g[4] = 1;
      break;
    }
    case FitModel::Exponential: {
      const double e = std::exp(p[1] * t);
      g[0] = e;
      g[1] = p[0] * t * e;
      g[2] = 1;
      break;
    }
  }
}

double model_at(FitModel model, const VectorXd& p, double t) {
  switch (model) {
    case FitModel::Quadratic: return (p[0] * t + p[1]) * t + p[2];
    case FitModel::Sine: return p[0] * std::sin(p[1] * t + p[2]) + p[3];
    case FitModel::DampedSine: return p[0] * std::exp(-p[1] * t) * std::sin(p[2] * t + p[3]) + p[4];
    case FitModel::Exponential: return p[0] * std::exp(p[1] * t) + p[2];
  }
  return 0;
}

// Residuals model - y and their Jacobian, as Eigen's Levenberg-Marquardt wants them.
struct Residuals {
  FitModel model;
  const VectorXd& t;
  const VectorXd& y;

  int inputs() const { return parameter_count(model); }
  int values() const { return static_cast<int>(t.size()); }

  int operator()(const VectorXd& p, VectorXd& r) const {
    for (Eigen::Index i = 0; i < t.size(); ++i) r[i] = model_at(model, p, t[i]) - y[i];
    return 0;
  }
  int df(const VectorXd& p, MatrixXd& jac) const {
    double g[5];
    for (Eigen::Index i = 0; i < t.size(); ++i) {
      model_gradient(model, p, t[i], g);
      for (int k = 0; k < inputs(); ++k) jac(i, k) = g[k];
    }
    return 0;
  }
};

double sum_squares(FitModel model, const VectorXd& p, const VectorXd& t, const VectorXd& y) {
  double s = 0;
  for (Eigen::Index i = 0; i < t.size(); ++i) {
    const double r = model_at(model, p, t[i]) - y[i];
    s += r * r;
  }
  return s;
}

// Least squares of y on the columns of `a`; the coefficients and the residual sum.
struct LinearFit {
  VectorXd coefficients;
  double rss = inf;
};

LinearFit linear_least_squares(const MatrixXd& a, const VectorXd& y) {
  LinearFit f;
  f.coefficients = a.colPivHouseholderQr().solve(y);
  if (!f.coefficients.allFinite()) return {};
  f.rss = (a * f.coefficients - y).squaredNorm();
  return f;
}

// For a fixed angular frequency w and damping b, e^(-bt)(u sin wt + v cos wt) + c is
// linear in u, v, c: the best amplitude, phase and offset for that w and b.
struct SineGuess {
  double amplitude = 0, damping = 0, omega = 0, phase = 0, offset = 0;
  double rss = inf;
};

SineGuess sine_for(const VectorXd& t, const VectorXd& y, double omega, double damping) {
  MatrixXd a(t.size(), 3);
  for (Eigen::Index i = 0; i < t.size(); ++i) {
    const double e = std::exp(-damping * t[i]);
    a(i, 0) = e * std::sin(omega * t[i]);
    a(i, 1) = e * std::cos(omega * t[i]);
    a(i, 2) = 1;
  }
  const LinearFit f = linear_least_squares(a, y);
  SineGuess g;
  if (!std::isfinite(f.rss)) return g;
  // u sin + v cos = A sin(wt + phi) with A = hypot(u, v), phi = atan2(v, u).
  g.amplitude = std::hypot(f.coefficients[0], f.coefficients[1]);
  g.phase = std::atan2(f.coefficients[1], f.coefficients[0]);
  g.offset = f.coefficients[2];
  g.omega = omega;
  g.damping = damping;
  g.rss = f.rss;
  return g;
}

// The times at which y - level changes sign, counted only once y has gone clearly
// past the level on the other side (by `band`), so noise near a crossing does not
// add crossings; each time is interpolated between the two points around it.
std::vector<double> level_crossings(const VectorXd& t, const VectorXd& y, double level, double band) {
  std::vector<double> crossings;
  int side = 0;  // the side last clearly reached: -1 below, +1 above
  double last_raw = std::numeric_limits<double>::quiet_NaN();
  for (Eigen::Index i = 0; i < t.size(); ++i) {
    const double d = y[i] - level;
    if (i > 0) {
      const double prev = y[i - 1] - level;
      if ((prev < 0) != (d < 0) && d != prev) last_raw = t[i - 1] + (t[i] - t[i - 1]) * prev / (prev - d);
    }
    const int now = d > band ? 1 : (d < -band ? -1 : 0);
    if (now != 0 && now != side) {
      if (side != 0 && std::isfinite(last_raw)) crossings.push_back(last_raw);
      side = now;
    }
  }
  return crossings;
}

// The angular frequency from the zero crossings of y about its mean; none when the
// points cross fewer than three times (less than a whole period).
std::optional<double> omega_from_crossings(const VectorXd& t, const VectorXd& y) {
  const double mean = y.mean();
  const double spread = (y.array() - mean).abs().maxCoeff();
  if (!(spread > 0)) return std::nullopt;
  const std::vector<double> c = level_crossings(t, y, mean, 0.25 * spread);
  if (c.size() < 3) return std::nullopt;
  // Crossings come every half period.
  const double half_period = (c.back() - c.front()) / static_cast<double>(c.size() - 1);
  if (!(half_period > 0)) return std::nullopt;
  return pi / half_period;
}

double median_step(const VectorXd& t) {
  std::vector<double> d;
  for (Eigen::Index i = 1; i < t.size(); ++i) d.push_back(std::abs(t[i] - t[i - 1]));
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(d.size() / 2), d.end());
  return d[d.size() / 2];
}

// The best of `count` frequencies spaced evenly in their logarithm over lo..hi.
SineGuess scan_omega(const VectorXd& t, const VectorXd& y, double lo, double hi, int count, double damping) {
  SineGuess best;
  for (int i = 0; i < count; ++i) {
    const double w = lo * std::pow(hi / lo, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
    const SineGuess g = sine_for(t, y, w, damping);
    if (g.rss < best.rss) best = g;
  }
  return best;
}

SineGuess sine_start(const VectorXd& t, const VectorXd& y) {
  const double span = t.maxCoeff() - t.minCoeff();
  const double step = median_step(t);
  if (const auto w = omega_from_crossings(t, y)) {
    // The crossings put the frequency within a few percent; a fine search around it
    // lands the phase and amplitude as well.
    return scan_omega(t, y, *w * 0.8, *w * 1.25, 61, 0);
  }
  // Less than a period: search from a quarter period across the run to the fastest
  // swing the sampling can show.
  const double lo = 0.5 * pi / span;
  const double hi = step > 0 ? pi / step : 100 * lo;
  return scan_omega(t, y, lo, std::max(hi, 2 * lo), 400, 0);
}

// Damping from the decay of the swings: the largest |y - offset| of each half period,
// whose logarithm falls by b per second.
double damping_start(const VectorXd& t, const VectorXd& y, const SineGuess& s) {
  if (!(s.omega > 0)) return 0;
  const double half = pi / s.omega;
  std::vector<std::pair<double, double>> peaks;  // (time, log amplitude)
  Eigen::Index i = 0;
  while (i < t.size()) {
    const double end = t[i] + half;
    double best = -1, best_t = t[i];
    for (; i < t.size() && t[i] < end; ++i) {
      const double a = std::abs(y[i] - s.offset);
      if (a > best) best = a, best_t = t[i];
    }
    if (best > 0) peaks.emplace_back(best_t, std::log(best));
  }
  if (peaks.size() < 3) return 0;
  // Slope of log amplitude against time by least squares.
  double st = 0, sl = 0;
  for (const auto& [pt, pl] : peaks) st += pt, sl += pl;
  st /= static_cast<double>(peaks.size());
  sl /= static_cast<double>(peaks.size());
  double num = 0, den = 0;
  for (const auto& [pt, pl] : peaks) num += (pt - st) * (pl - sl), den += (pt - st) * (pt - st);
  return den > 0 ? -num / den : 0;
}

// y = A e^(kt) + c from the means of the first, middle and last third of the run:
// for equally spaced means (m3 - m2) / (m2 - m1) = e^(k dt).
std::optional<double> rate_from_thirds(const VectorXd& t, const VectorXd& y) {
  const Eigen::Index n = t.size();
  if (n < 3) return std::nullopt;
  double mt[3] = {0, 0, 0}, my[3] = {0, 0, 0};
  int count[3] = {0, 0, 0};
  for (Eigen::Index i = 0; i < n; ++i) {
    const int part = static_cast<int>(std::min<Eigen::Index>(2, 3 * i / n));
    mt[part] += t[i];
    my[part] += y[i];
    ++count[part];
  }
  for (int k = 0; k < 3; ++k) {
    if (count[k] == 0) return std::nullopt;
    mt[k] /= count[k];
    my[k] /= count[k];
  }
  const double r = (my[2] - my[1]) / (my[1] - my[0]);
  const double dt = 0.5 * (mt[2] - mt[0]);
  if (!(r > 0) || r == 1 || !std::isfinite(r) || !(dt > 0)) return std::nullopt;
  return std::log(r) / dt;
}

// A e^(kt) + c for a fixed k is linear in A and c.
LinearFit exponential_for(const VectorXd& t, const VectorXd& y, double k) {
  MatrixXd a(t.size(), 2);
  for (Eigen::Index i = 0; i < t.size(); ++i) {
    a(i, 0) = std::exp(k * t[i]);
    a(i, 1) = 1;
  }
  return linear_least_squares(a, y);
}

VectorXd exponential_start(const VectorXd& t, const VectorXd& y) {
  const double span = t.maxCoeff() - t.minCoeff();
  auto candidate = [&](double k) {
    const LinearFit f = exponential_for(t, y, k);
    return std::pair{f.rss, VectorXd{{f.coefficients.size() == 2 ? f.coefficients[0] : 0, k,
                                      f.coefficients.size() == 2 ? f.coefficients[1] : 0}}};
  };
  std::pair<double, VectorXd> best{inf, VectorXd()};
  if (const auto k = rate_from_thirds(t, y)) best = candidate(*k);
  if (!std::isfinite(best.first)) {
    // Rates whose time constants run from a twentieth of the run to ten runs, both signs.
    for (int i = 0; i <= 60; ++i) {
      const double rate = std::pow(10.0, -1.0 + 2.3 * i / 60.0) / span;
      for (double k : {rate, -rate}) {
        auto c = candidate(k);
        if (c.first < best.first) best = c;
      }
    }
  }
  return best.second;
}

// (J^T J)^-1 through the singular values of J, so a parameter the points do not
// determine gets an infinite variance instead of a wild one.
VectorXd parameter_variances(const MatrixXd& jac) {
  const Eigen::JacobiSVD<MatrixXd> svd(jac, Eigen::ComputeThinV);
  const VectorXd& s = svd.singularValues();
  const MatrixXd& v = svd.matrixV();
  const double cutoff = s.size() > 0 ? s[0] * 1e-12 * static_cast<double>(jac.rows()) : 0;
  VectorXd var = VectorXd::Zero(jac.cols());
  for (Eigen::Index k = 0; k < s.size(); ++k) {
    if (!(s[k] > cutoff)) {
      for (Eigen::Index j = 0; j < jac.cols(); ++j)
        if (std::abs(v(j, k)) > 1e-9) var[j] = inf;
      continue;
    }
    for (Eigen::Index j = 0; j < jac.cols(); ++j) var[j] += v(j, k) * v(j, k) / (s[k] * s[k]);
  }
  return var;
}

// A positive amplitude and a phase in (-pi, pi]; the fitted sine is the same curve.
void normalise_sine(VectorXd& p, int amplitude, int omega, int phase) {
  if (p[omega] < 0) {
    // sin(-wt + phi) = -sin(wt - phi)
    p[omega] = -p[omega];
    p[phase] = -p[phase];
    p[amplitude] = -p[amplitude];
  }
  if (p[amplitude] < 0) {
    p[amplitude] = -p[amplitude];
    p[phase] += pi;
  }
  p[phase] = std::remainder(p[phase], 2 * pi);
  if (p[phase] <= -pi) p[phase] += 2 * pi;
}

}  // namespace

std::vector<std::string> fit_parameter_names(FitModel model) {
  switch (model) {
    case FitModel::Quadratic: return {"a", "b", "c"};
    case FitModel::Sine: return {"A", "w", "phi", "c"};
    case FitModel::DampedSine: return {"A", "b", "w", "phi", "c"};
    case FitModel::Exponential: return {"A", "k", "c"};
  }
  return {};
}

double fit_model_value(FitModel model, std::span<const double> parameters, double t) {
  const int n = parameter_count(model);
  if (static_cast<int>(parameters.size()) < n) return std::numeric_limits<double>::quiet_NaN();
  VectorXd p(n);
  for (int k = 0; k < n; ++k) p[k] = parameters[static_cast<std::size_t>(k)];
  return model_at(model, p, t);
}

FitResult fit_curve(FitModel model, std::span<const double> t_in, std::span<const double> y_in) {
  FitResult result;
  const int np = parameter_count(model);
  std::vector<double> ts, ys;
  for (std::size_t i = 0; i < std::min(t_in.size(), y_in.size()); ++i) {
    if (!std::isfinite(t_in[i]) || !std::isfinite(y_in[i])) continue;
    ts.push_back(t_in[i]);
    ys.push_back(y_in[i]);
  }
  const auto n = static_cast<Eigen::Index>(ts.size());
  result.points = static_cast<int>(n);
  if (n <= np) {
    result.error = "needs at least " + std::to_string(np + 1) + " points, has " + std::to_string(n);
    return result;
  }
  const VectorXd t = Eigen::Map<const VectorXd>(ts.data(), n);
  const VectorXd y = Eigen::Map<const VectorXd>(ys.data(), n);
  if (!(t.maxCoeff() > t.minCoeff())) {
    result.error = "all points have the same time";
    return result;
  }

  VectorXd p(np);
  switch (model) {
    case FitModel::Quadratic: {
      MatrixXd a(n, 3);
      a.col(0) = t.array().square();
      a.col(1) = t;
      a.col(2).setOnes();
      p = linear_least_squares(a, y).coefficients;
      break;
    }
    case FitModel::Sine: {
      const SineGuess s = sine_start(t, y);
      p << s.amplitude, s.omega, s.phase, s.offset;
      break;
    }
    case FitModel::DampedSine: {
      const SineGuess s = sine_start(t, y);
      const SineGuess d = sine_for(t, y, s.omega, damping_start(t, y, s));
      const SineGuess& start = d.rss < inf ? d : s;
      p << start.amplitude, start.damping, start.omega, start.phase, start.offset;
      break;
    }
    case FitModel::Exponential:
      p = exponential_start(t, y);
      break;
  }
  if (p.size() != np || !p.allFinite()) {
    result.error = "no starting values could be found";
    return result;
  }

  if (model != FitModel::Quadratic) {
    Residuals residuals{model, t, y};
    Eigen::LevenbergMarquardt<Residuals> lm(residuals);
    lm.parameters.maxfev = 2000;
    const VectorXd start = p;
    lm.minimize(p);
    // Keep the start when the refinement went nowhere better.
    if (!p.allFinite() || sum_squares(model, p, t, y) > sum_squares(model, start, t, y)) p = start;
  }

  if (model == FitModel::Sine) normalise_sine(p, 0, 1, 2);
  if (model == FitModel::DampedSine) normalise_sine(p, 0, 2, 3);

  const double rss = sum_squares(model, p, t, y);
  if (!std::isfinite(rss)) {
    result.error = "the fit did not give finite values";
    return result;
  }
  MatrixXd jac(n, np);
  Residuals{model, t, y}.df(p, jac);
  const double s2 = rss / static_cast<double>(n - np);
  const VectorXd var = parameter_variances(jac);
  result.parameters.assign(p.data(), p.data() + np);
  for (int k = 0; k < np; ++k) result.standard_errors.push_back(std::isfinite(var[k]) ? std::sqrt(s2 * var[k]) : inf);
  result.residual_rms = std::sqrt(rss / static_cast<double>(n));
  const double tss = (y.array() - y.mean()).square().sum();
  result.r_squared = tss > 0 ? 1 - rss / tss : (rss == 0 ? 1 : 0);
  result.ok = true;
  return result;
}

}  // namespace zvk
