// Curve fits on generated points of known motion with measurement noise: the
// parameters come back close, and their standard errors are honest.
#include "graphs/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace zvk {
namespace {

constexpr double pi = std::numbers::pi;

struct Points {
  std::vector<double> t, y;
};

// `count` points at `fps` from t0 of `f`, with Gaussian noise of `sigma` (metres:
// where a student's clicks land).
Points sample(const std::function<double(double)>& f, int count, double fps, double sigma, unsigned seed,
              double t0 = 0) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, sigma);
  Points p;
  for (int i = 0; i < count; ++i) {
    const double t = t0 + i / fps;
    p.t.push_back(t);
    p.y.push_back(f(t) + noise(rng));
  }
  return p;
}

FitResult fit(FitModel model, const Points& p) { return fit_curve(model, p.t, p.y); }

// Every parameter lies within `k` standard errors of its true value, and each
// standard error is finite and above 0.
void expect_covered(const FitResult& r, const std::vector<double>& truth, double k = 3) {
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.parameters.size(), truth.size());
  for (std::size_t i = 0; i < truth.size(); ++i) {
    EXPECT_GT(r.standard_errors[i], 0) << i;
    EXPECT_TRUE(std::isfinite(r.standard_errors[i])) << i;
    EXPECT_LE(std::abs(r.parameters[i] - truth[i]), k * r.standard_errors[i])
        << "parameter " << i << " = " << r.parameters[i] << " +- " << r.standard_errors[i] << ", true " << truth[i];
  }
}

TEST(CurveFit, QuadraticOfAFallingBallGivesG) {
  // Dropped from 0.6 m at 0.2 m/s upwards, 30 frames per second, 1 mm click noise.
  const double g = 9.8;
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const Points p = sample([&](double t) { return 0.6 + 0.2 * t - 0.5 * g * t * t; }, 22, 30, 0.001, seed);
    const FitResult r = fit(FitModel::Quadratic, p);
    expect_covered(r, {-0.5 * g, 0.2, 0.6});
    EXPECT_NEAR(-2 * r.parameters[0], g, 0.005 * g) << seed;
    EXPECT_LT(r.residual_rms, 0.002);
    EXPECT_GT(r.r_squared, 0.999);
  }
}

TEST(CurveFit, StandardErrorsAreNeitherTooSmallNorTooLarge) {
  // Over many runs about 68 % of the estimates lie within one standard error and
  // nearly all within three.
  int within1 = 0, within3 = 0, total = 0;
  for (unsigned seed = 100; seed < 160; ++seed) {
    const Points p = sample([](double t) { return 1 - 4.9 * t * t; }, 20, 30, 0.002, seed);
    const FitResult r = fit(FitModel::Quadratic, p);
    ASSERT_TRUE(r.ok);
    const double d = std::abs(r.parameters[0] + 4.9) / r.standard_errors[0];
    within1 += d <= 1;
    within3 += d <= 3;
    ++total;
  }
  EXPECT_GE(within1, total * 50 / 100);
  EXPECT_LE(within1, total * 85 / 100);
  EXPECT_GE(within3, total * 95 / 100);
}

TEST(CurveFit, DampedSineOfAVerticalSpring) {
  // 1.3 Hz with a damping of 0.25 per second, swinging about 0.4 m, for four seconds.
  const double A = 0.08, b = 0.25, w = 2 * pi * 1.3, phi = 0.9, c = 0.4;
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const Points p = sample([&](double t) { return A * std::exp(-b * t) * std::sin(w * t + phi) + c; }, 120, 30,
                            0.001, seed);
    const FitResult r = fit(FitModel::DampedSine, p);
    expect_covered(r, {A, b, w, phi, c});
    EXPECT_NEAR(r.parameters[2], w, 0.005 * w) << seed;
    EXPECT_NEAR(r.parameters[1], b, 0.05 * b) << seed;
  }
}

TEST(CurveFit, DampedSineStartingLateInTheRun) {
  // The points between two clicks need not start at t = 0.
  const double A = 0.05, b = 0.4, w = 5.0, phi = -2.0, c = -0.1;
  const Points p = sample([&](double t) { return A * std::exp(-b * t) * std::sin(w * t + phi) + c; }, 90, 30,
                          0.0005, 7, 2.5);
  const FitResult r = fit(FitModel::DampedSine, p);
  expect_covered(r, {A, b, w, phi, c});
}

TEST(CurveFit, SineFromZeroCrossingsAndFromLessThanAPeriod) {
  struct Case {
    double A, w, phi, c;
    int count;
  };
  // Many periods (the crossings give the frequency), then only 0.8 of a period
  // (no three crossings: the frequency is searched for).
  const Case cases[] = {{0.12, 2 * pi * 0.9, 0.3, 0.5, 150}, {0.2, 2 * pi * 0.4, -1.0, 0.0, 60},
                        {0.05, 2 * pi * 3.0, 2.5, 1.0, 90}};
  for (const Case& k : cases) {
    const Points p = sample([&](double t) { return k.A * std::sin(k.w * t + k.phi) + k.c; }, k.count, 30, 0.001, 3);
    const FitResult r = fit(FitModel::Sine, p);
    expect_covered(r, {k.A, k.w, k.phi, k.c});
  }
}

TEST(CurveFit, SineIsReportedWithAPositiveAmplitude) {
  // -A sin(wt + phi) is A sin(wt + phi + pi): same curve, phase moved into (-pi, pi].
  const Points p = sample([](double t) { return -0.1 * std::sin(4 * t + 0.5); }, 80, 30, 0, 1);
  const FitResult r = fit(FitModel::Sine, p);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.parameters[0], 0.1, 1e-6);
  EXPECT_NEAR(r.parameters[2], 0.5 - pi, 1e-6);
  EXPECT_LT(r.residual_rms, 1e-6);
}

TEST(CurveFit, ExponentialDecayAndGrowth) {
  struct Case {
    double A, k, c;
  };
  // A cart slowing to a stop (velocity), and a growth.
  const Case cases[] = {{1.5, -1.2, 0.1}, {-0.8, -3.0, 0.8}, {0.05, 0.9, -0.2}};
  for (const Case& e : cases) {
    const Points p = sample([&](double t) { return e.A * std::exp(e.k * t) + e.c; }, 60, 30, 0.002, 11);
    expect_covered(fit(FitModel::Exponential, p), {e.A, e.k, e.c});
  }
}

TEST(CurveFit, RefusesTooFewPointsAndASingleTime) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    FitModel model;
    std::vector<double> t, y;
  };
  const Case cases[] = {
      {FitModel::Quadratic, {0, 1, 2}, {1, 2, 5}},                  // three points, three parameters
      {FitModel::DampedSine, {0, 1, 2, 3, 4}, {0, 1, 0, -1, 0}},   // five points, five parameters
      {FitModel::Sine, {1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5}},    // one time only
      {FitModel::Exponential, {0, 1, nan, 3, 4}, {1, nan, 3, 4, 5}},  // two unusable points leave three
      {FitModel::Quadratic, {}, {}},
  };
  for (const Case& c : cases) {
    const FitResult r = fit_curve(c.model, c.t, c.y);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(CurveFit, PointsThatAreNotNumbersAreLeftOut) {
  std::vector<double> t, y;
  for (int i = 0; i < 10; ++i) {
    t.push_back(i * 0.1);
    y.push_back(i == 4 ? std::numeric_limits<double>::infinity() : 2 * t.back() * t.back() - t.back() + 3);
  }
  const FitResult r = fit_curve(FitModel::Quadratic, t, y);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.points, 9);
  EXPECT_NEAR(r.parameters[0], 2, 1e-9);
  EXPECT_NEAR(r.parameters[1], -1, 1e-9);
  EXPECT_NEAR(r.parameters[2], 3, 1e-9);
  // An exact fit: no scatter, so no uncertainty.
  EXPECT_NEAR(r.standard_errors[0], 0, 1e-6);
}

TEST(CurveFit, ModelValuesMatchTheParameterOrder) {
  const std::vector<double> ds{2, 0.5, 3, 0.25, 1};
  EXPECT_DOUBLE_EQ(fit_model_value(FitModel::DampedSine, ds, 1.0), 2 * std::exp(-0.5) * std::sin(3.25) + 1);
  EXPECT_EQ(fit_parameter_names(FitModel::DampedSine), (std::vector<std::string>{"A", "b", "w", "phi", "c"}));
  EXPECT_TRUE(std::isnan(fit_model_value(FitModel::Sine, std::vector<double>{1, 2}, 0)));
}

}  // namespace
}  // namespace zvk
