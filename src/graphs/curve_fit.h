// Curve fits over a run of plotted points: a quadratic, a sine, a damped sine and an
// exponential, each with its parameters, their standard errors and the residual.
// Pure arithmetic on plain arrays; the graph windows pick the points.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace zvk {

enum class FitModel {
  Quadratic,    // y = a t^2 + b t + c                    parameters a, b, c
  Sine,         // y = A sin(w t + phi) + c               parameters A, w, phi, c
  DampedSine,   // y = A e^(-b t) sin(w t + phi) + c      parameters A, b, w, phi, c
  Exponential,  // y = A e^(k t) + c                      parameters A, k, c
};

// The parameter names of a model in the order of FitResult::parameters
// ("a", "b", "c"; "A", "w", "phi", "c"; "A", "b", "w", "phi", "c"; "A", "k", "c").
std::vector<std::string> fit_parameter_names(FitModel model);
// The model's value at t for the given parameters (in the order above).
double fit_model_value(FitModel model, std::span<const double> parameters, double t);

struct FitResult {
  bool ok = false;             // false: too few usable points, or no finite fit
  std::string error;           // why not, when !ok
  std::vector<double> parameters;
  // One standard error per parameter: the square root of the diagonal of
  // s^2 (J^T J)^-1 at the solution, s^2 = residual sum of squares / (n - parameters).
  // Infinite for a parameter the points do not determine.
  std::vector<double> standard_errors;
  double residual_rms = 0;     // sqrt(residual sum of squares / n)
  double r_squared = 0;        // 1 - residual / total sum of squares (1 when y is constant and fitted)
  int points = 0;              // points used
};

// Fits `model` to the points (t[i], y[i]); t and y must be of the same length (the
// shorter length is used otherwise). Points with a coordinate that is not finite are
// left out. Needs more points than the model has parameters and at least two
// different times. The starting values come from the data alone: the quadratic and
// the linear parts are solved directly; a sine's angular frequency comes from the
// time between its zero crossings (from a search over the frequencies the sampling
// can show when the points cross fewer than three times), a damping from the decay
// of the swings, an exponential's rate from the means of the thirds of the run; then
// Levenberg-Marquardt refines all parameters together. The sine's amplitude is
// reported positive with phi in (-pi, pi]; the damped sine's likewise.
FitResult fit_curve(FitModel model, std::span<const double> t, std::span<const double> y);

}  // namespace zvk
