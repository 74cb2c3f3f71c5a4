// Analysis benchmark for the largest run the settings allow (max_points 10000, so
// 10 001 points): the kinematics pass plus every graph record of OPTION 2 with all
// plots, and drawing one of those graphs (a vector graph of three series) into a
// picture of the graph window's size (6645 x 8000 twips, 443 x 533 pixels) through
// the painter surface, straight onto the picture and on the window's two layers, also for a typical run of 301
// points. Each is the median of several runs and is set against a plain baseline of
// the same size measured in the same run: writing every series array once, and one
// QPainter polyline per series. Prints "name value" lines.
#include "analysis/kinematics.h"
#include "core/experiment_state.h"
#include "graphs/graph_draw.h"
#include "graphs/graph_set.h"
#include "platform/painter_surface.h"
#include "platform/recording_surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Processor time of this process, so a machine busy with other work shows less in
// the figures than in wall time.
double cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <class F>
double median_cpu_ms(int runs, F&& work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const double start = cpu_ms();
    work();
    times.push_back(cpu_ms() - start);
  }
  return median(times);
}

template <class F>
double median_ms(int runs, F&& work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const Clock::time_point start = Clock::now();
    work();
    times.push_back(ms_since(start));
  }
  return median(times);
}

// The marked data of a long two-object run and what the pass and the graphs read.
struct Scene {
  std::vector<float> t, x1, y1, x2, y2;
  zvk::AnalysisInput in;
  zvk::GraphSetInput graph_in;
  zvk::AnalysisSeries series;

  explicit Scene(int point_count) {
    using namespace zvk;
    const std::size_t n = static_cast<std::size_t>(point_count) + 4;
    t.assign(n, 0);
    x1.assign(n, UNMARKED);
    y1 = x2 = y2 = x1;
    for (int i = 0; i <= point_count; ++i) {
      const double s = i / 30.0;
      t[i] = static_cast<float>(s);
      x1[i] = static_cast<float>(0.5 + 0.3 * std::sin(0.5 * s));
      y1[i] = static_cast<float>(0.4 + 0.2 * std::cos(0.7 * s));
      x2[i] = static_cast<float>(0.6 - 0.25 * std::sin(0.3 * s));
      y2[i] = static_cast<float>(0.3 + 0.1 * std::sin(1.1 * s));
    }
    AnalysisChoices choices;
    choices.option = 2;
    choices.direction1 = choices.direction2 = Direction::XY;
    choices.y_vertical = true;
    choices.plots = PlotChoices::all();
    in.t_values = t;
    in.x1_values = x1;
    in.y1_values = y1;
    in.x2_values = x2;
    in.y2_values = y2;
    in.point_count = point_count;
    in.mass1 = 0.2f;
    in.mass2 = 0.3f;
    in.choices = choices;
    series.resize(n);
    graph_in = graph_set_input(in, series);
    graph_in.window_caption = QStringLiteral("Zelvan-Kinetics-bench");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  using namespace zvk;
  const int runs = 15;

  Scene big(10000);  // max_points 10000
  std::vector<GraphRecord> graphs;
  const double recompute_ms = median_ms(runs, [&] {
    compute_kinematics(big.in, big.series);
    graphs = build_graph_set(big.graph_in);
  });
  // Baseline: every series array of the pass and every graph value written once.
  std::size_t values = 0;
  for (const GraphRecord& g : graphs) {
    for (int slot = 1; slot <= 5; ++slot) values += g.has_series(slot) ? g.n_points : 0;
  }
  std::vector<double> sink(values + 1);
  const double baseline_ms = median_ms(runs, [&] {
    for (std::vector<float>* a : big.series.float_arrays()) {
      for (std::size_t i = 0; i < a->size(); ++i) (*a)[i] = big.t[i] * 0.5f;
    }
    for (std::size_t i = 0; i < sink.size(); ++i) sink[i] = static_cast<double>(i) * 0.5;
  });
  std::printf("points %d\n", big.in.point_count + 1);
  std::printf("graphs %zu\n", graphs.size());
  std::printf("graph_values %zu\n", values);
  std::printf("recompute_ms %.2f\n", recompute_ms);
  std::printf("write_baseline_ms %.2f\n", baseline_ms);
  std::printf("recompute_ratio %.1f\n", recompute_ms / std::max(baseline_ms, 1e-6));

  // Drawing the first graph (Data Set 1 position: X, Y and R with direction ticks),
  // for the largest run and for a run of a typical length.
  compute_kinematics(big.in, big.series);
  graphs = build_graph_set(big.graph_in);
  Scene typical(300);
  compute_kinematics(typical.in, typical.series);
  const std::vector<GraphRecord> typical_graphs = build_graph_set(typical.graph_in);
  QImage image(443, 533, QImage::Format_ARGB32_Premultiplied);
  const auto draw_ms = [&](const GraphRecord& g) {
    return median_ms(runs, [&] {
      PainterSurface surface(&image);
      surface.set_background(Qt::white);
      draw_graph(surface, g, axes_of(g));
    });
  };
  const GraphRecord& g = graphs.front();
  RecordingSurface recorded(image.size());
  draw_graph(recorded, g, axes_of(g));
  // Baseline: the same series as one QPainter polyline each.
  const double polyline_ms = median_ms(runs, [&] {
    image.fill(Qt::white);
    QPainter p(&image);
    const double sx = image.width() / (g.hmax - g.hmin), sy = image.height() / (g.vmax - g.vmin);
    for (int slot = 1; slot <= 5; ++slot) {
      if (!g.has_series(slot)) continue;
      QPolygonF line;
      line.reserve(g.n_points);
      for (int i = 1; i <= g.n_points; ++i) {
        line.append(QPointF((g.times[i] - g.hmin) * sx, (g.vmax - g.value(slot, i)) * sy));
      }
      p.setPen(series_color(slot));
      p.drawPolyline(line);
    }
  });
  const double big_draw_ms = draw_ms(g);
  const double big_draw_cpu_ms = median_cpu_ms(runs, [&] {
    PainterSurface surface(&image);
    surface.set_background(Qt::white);
    draw_graph(surface, g, axes_of(g));
  });
  std::printf("draw_graph %s\n", qPrintable(g.row));
  std::printf("draw_texts %zu\n", recorded.of_kind(DrawCall::Kind::Text).size());
  std::printf("draw_lines %zu\n", recorded.of_kind(DrawCall::Kind::Line).size());
  std::printf("draw_ms %.2f\n", big_draw_ms);
  std::printf("draw_cpu_ms %.2f\n", big_draw_cpu_ms);
  std::printf("polyline_baseline_ms %.2f\n", polyline_ms);
  std::printf("draw_ratio %.1f\n", big_draw_ms / std::max(polyline_ms, 1e-6));
  std::printf("draw_ms_301_points %.2f\n", draw_ms(typical_graphs.front()));
  // The window's way: two layers of its own, composed onto the picture.
  PainterSurface layered(image.size());
  layered.set_background(Qt::white);
  const double layered_ms = median_ms(runs, [&] {
    draw_graph(layered, g, axes_of(g));
    QPainter p(&image);
    layered.composite(p, QRectF(image.rect()));
  });
  std::printf("draw_layered_ms %.2f\n", layered_ms);
  return 0;
}
