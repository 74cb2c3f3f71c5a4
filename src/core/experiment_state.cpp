#include "core/experiment_state.h"

#include "core/readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zvk {

ExperimentState state;

namespace {

std::vector<std::vector<float>*> position_arrays() {
  return {&state.x1_values, &state.y1_values, &state.x2_values, &state.y2_values};
}

}  // namespace

void resize_data_arrays() {
  const std::size_t n = static_cast<std::size_t>(std::max(state.max_points, 0)) + 4;
  for (auto* a : position_arrays()) a->resize(n, UNMARKED);
  state.t_values.resize(n, 0.0f);
  for (auto* a : state.extra_float_arrays) a->resize(n, 0.0f);
  for (auto* a : state.extra_double_arrays) a->resize(n, 0.0);
}

void clear_marks() {
  const std::size_t last = std::min<std::size_t>(static_cast<std::size_t>(std::max(state.max_points, 0)) + 1,
                                                 state.t_values.size());
  for (std::size_t i = 0; i < last; ++i) state.t_values[i] = 0;
  for (auto* a : position_arrays()) {
    const std::size_t n = std::min(last, a->size());
    std::fill(a->begin(), a->begin() + static_cast<std::ptrdiff_t>(n), static_cast<float>(UNMARKED));
  }
}

void recount_points() {
  const double step = state.frame_step > 0 ? state.frame_step : 1;
  state.point_count = static_cast<int>(std::floor((state.max_frame - state.min_frame) / step));
}

void reset_experiment() {
  state.new_origin_pending = false;
  state.x_origin = state.y_origin = 0;
  state.inertia1 = state.inertia2 = 0;
  state.parameters_dialog_open = false;
  state.stop_requested = false;
  state.current_point_color = QColor(255, 0, 255);
  state.max_frame = 0;
  state.min_frame = 0;
  state.video_mode = 1;
  state.gravity = 9.8f;
  state.fps = state.default_fps;
  state.new_scale_pending = false;
  state.graph_count = 0;
  state.print_copies = 1;
  state.mass1 = 1;
  state.mass2 = 0;
  state.video_open = false;
  state.video_scale_x = state.video_scale_y = 400;
  state.circle_radius = 8;
  state.frame_step = 1;
  state.data_index = 0;
  state.active_data_set = 1;
  clear_marks();
  ui_reset_panels();
}

static QString scientific(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2E", v);
  return QString::fromLatin1(buf);
}

QString format_number(double v) {
  const double m = std::fabs(v);
  if (m > 1000.0 || m < 0.01 || !std::isfinite(v)) return scientific(v);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  QString s = QString::fromLatin1(buf);
  while (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}

QString format_number(float v) { return format_number(static_cast<double>(v)); }

double leading_number(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  const char* p = bytes.constData();
  std::size_t i = 0;
  const std::size_t n = static_cast<std::size_t>(bytes.size());
  std::string num;
  if (i < n && (p[i] == '+' || p[i] == '-')) num += p[i++];
  bool digits = false;
  while (i < n && std::isdigit(static_cast<unsigned char>(p[i]))) { num += p[i++]; digits = true; }
  if (i < n && p[i] == '.') {
    num += p[i++];
    while (i < n && std::isdigit(static_cast<unsigned char>(p[i]))) { num += p[i++]; digits = true; }
  }
  if (!digits) return 0;
  if (i < n && (p[i] == 'E' || p[i] == 'e' || p[i] == 'D' || p[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < n && (p[j] == '+' || p[j] == '-')) exp += p[j++];
    bool exp_digits = false;
    while (j < n && std::isdigit(static_cast<unsigned char>(p[j]))) { exp += p[j++]; exp_digits = true; }
    if (exp_digits) num += exp;
  }
  return std::strtod(num.c_str(), nullptr);
}

}  // namespace zvk
