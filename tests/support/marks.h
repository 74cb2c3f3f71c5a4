// Marked data for the analysis and graph tests: times and the two sets' positions of points
// 0..point_count, sized like the state's arrays (max_points + 4) and unmarked where
// a test does not set them.
#pragma once

#include "analysis/analysis_input.h"
#include "graphs/graph_set.h"

#include <functional>
#include <vector>

namespace zvk::test {

inline constexpr float kUnmarked = -2000.0f;

struct Marks {
  int point_count = 0;
  std::vector<float> t, x1, y1, x2, y2;

  explicit Marks(int pc, int max_points = -1) : point_count(pc) {
    const std::size_t n = static_cast<std::size_t>(max_points < 0 ? pc : max_points) + 4;
    t.assign(n, 0.0f);
    x1.assign(n, kUnmarked);
    y1.assign(n, kUnmarked);
    x2.assign(n, kUnmarked);
    y2.assign(n, kUnmarked);
  }

  // Times at `fps` frames per second (one frame per point).
  Marks& at_fps(double fps) {
    for (int i = 0; i <= point_count; ++i) t[i] = static_cast<float>(i / fps);
    return *this;
  }
  Marks& with_times(const std::function<double(int)>& time) {
    for (int i = 0; i <= point_count; ++i) t[i] = static_cast<float>(time(i));
    return *this;
  }
  // Set 1 (or 2) at (x(t), y(t)) for every point.
  Marks& set1(const std::function<double(double)>& x, const std::function<double(double)>& y) {
    return set(x1, y1, x, y);
  }
  Marks& set2(const std::function<double(double)>& x, const std::function<double(double)>& y) {
    return set(x2, y2, x, y);
  }

  AnalysisInput input(int option = 1) const {
    AnalysisInput in;
    in.t_values = t;
    in.x1_values = x1;
    in.y1_values = y1;
    in.x2_values = x2;
    in.y2_values = y2;
    in.point_count = point_count;
    in.choices.option = option;
    return in;
  }

  // The graph build's view of these marks and of the pass's `series`.
  GraphSetInput graph_input(const AnalysisChoices& choices, const AnalysisSeries& series) const {
    AnalysisInput in = input(choices.option);
    in.choices = choices;
    return graph_set_input(in, series);
  }

 private:
  Marks& set(std::vector<float>& xs, std::vector<float>& ys, const std::function<double(double)>& x,
             const std::function<double(double)>& y) {
    for (int i = 0; i <= point_count; ++i) {
      xs[i] = static_cast<float>(x(t[i]));
      ys[i] = static_cast<float>(y(t[i]));
    }
    return *this;
  }
};

}  // namespace zvk::test
