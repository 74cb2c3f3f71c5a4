/*
 * Turns one analysis run's sampled positions and derived series into the list of graphs the graph
 * screens show. `build_graph_set` makes a `Builder`, then walks a fixed table of rows
 * (`build_option10` for OPTION 10, `build_table` otherwise); each row is guarded by a plot choice
 * and the OPTION. A row calls `stage` to start a record with its title, point range and times,
 * fills up to five series slots through `set`, `by_direction` or `component_pair`, and calls
 * `add`, which keeps the record only when `vertical_axis` finds an axis. Every kept graph shares
 * the one horizontal axis the constructor chose. In print mode `stage` refuses every row whose
 * title differs from the print title, so only the graph being printed is rebuilt.
 */
#include "graphs/graph_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zvk {

namespace {

// Far more steps than any axis of at most a few dozen intervals needs; a guard
// against a step that no longer moves the value.
constexpr int kMaxAxisSteps = 10000;

// The first multiple of `step` (counting up from -step) that is not below `limit`.
double step_up_to(double limit, double step) {
  // Starting one step below zero makes a limit of 0 come out as 0, not as one step; for 2.3 with
  // step 0.5 the values run -0.5, 0, 0.5 … 2.5 and 2.5 is returned. A negative limit returns -step
  // at once.
  double v = -step;
  // The loop stops after kMaxAxisSteps additions even if v is still below limit, so the result is
  // then short of limit.
  for (int n = 0; v < limit && n < kMaxAxisSteps; ++n) v += step;
  return v;
}

// The first multiple of `step` (counting down from +step) that is not above `limit`.
double step_down_to(double limit, double step) {
  // For -1.3 with step 0.5 the values run 0.5, 0, -0.5, -1.0, -1.5 and -1.5 is returned; a
  // positive limit returns +step at once.
  double v = step;
  for (int n = 0; v > limit && n < kMaxAxisSteps; ++n) v -= step;
  return v;
}

// True when option equals one of the listed values; an empty list gives false.
bool option_in(int option, std::initializer_list<int> options) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

// Fills one graph table row at a time and keeps those that open.
class Builder {
 public:
  // Holds references to `in` and its series, so both must outlive the builder; `in.series` must
  // not be null (build_graph_set checks it). n is the shortest of the five input arrays and the
  // series; capping pc_ at n - 1 keeps every data index that data_point_of yields (at most pc_)
  // inside them. With any array empty pc_ becomes -1 and every graph gets 0 points.
  explicit Builder(const GraphSetInput& in) : in_(in), s_(*in.series) {
    const std::size_t n = std::min({in.t_values.size(), in.x1_values.size(), in.y1_values.size(),
                                    in.x2_values.size(), in.y2_values.size(), s_.size()});
    pc_ = std::min(in.point_count, static_cast<int>(n) - 1);
    // OPTION 9 reversed: the moving object's mass takes the place of mass 1.
    const bool exchanged = in.choices.masses_exchanged();
    // With the masses exchanged, every momentum, force and energy row below uses the other mass as
    // m1 without further checks.
    m1_ = exchanged ? in.mass2 : in.mass1;
    m2_ = exchanged ? in.mass1 : in.mass2;
    // Print mode takes the horizontal axis from the input, so the rebuilt graph keeps the axis it
    // was shown with; otherwise the axis comes from the time of the last data point, and with pc_
    // < 0 horizontal_ keeps its default.
    if (in.print_mode) {
      horizontal_ = in.print_horizontal;
    } else if (pc_ >= 0) {
      horizontal_ = horizontal_axis(in.t_values[pc_]);
    }
  }

  // Moves the kept graphs out; a second call returns an empty list.
  std::vector<GraphRecord> take() { return std::move(graphs_); }

  int option() const { return in_.choices.option; }
  bool masses_reversed() const { return in_.choices.masses_exchanged(); }
  bool y_vertical() const { return in_.choices.y_vertical; }
  const PlotChoices& plots() const { return in_.choices.plots; }
  Direction direction1() const { return in_.choices.direction1; }
  Direction direction2() const { return in_.choices.direction2; }
  double m1() const { return m1_; }
  double m2() const { return m2_; }
  double i1() const { return in_.inertia1; }
  double i2() const { return in_.inertia2; }
  double g() const { return in_.gravity; }
  const AnalysisSeries& s() const { return s_; }
  double x1(int d) const { return in_.x1_values[d]; }
  double y1(int d) const { return in_.y1_values[d]; }
  double x2(int d) const { return in_.x2_values[d]; }
  double y2(int d) const { return in_.y2_values[d]; }

  // Starts a row; false when print mode wants another graph (nothing is staged).
  bool stage(const char* row, const char* name, const char* readout, const char* axis, const char* slope,
             const char* intercept, PointRange range) {
    // The title is the row name, " - " and the window caption. The print-mode check comes before
    // g_ is reset, so a refused row changes nothing.
    const QString title = QString::fromUtf8(name) + QStringLiteral(" - ") + in_.window_caption;
    if (in_.print_mode && title != in_.print_title) return false;
    // Resetting g_ clears the series of a row that add dropped, so no slot carries over into the
    // next row.
    g_ = GraphRecord{};
    g_.row = QString::fromLatin1(row);
    g_.title = title;
    g_.readout_name = QString::fromUtf8(readout);
    g_.axis_name = QString::fromUtf8(axis);
    g_.slope_meaning = QString::fromUtf8(slope);
    g_.intercept_meaning = QString::fromUtf8(intercept);
    g_.range = range;
    // Example: point_count 10 in the Velocity range gives 9 graph points, and times[1..9] are
    // t_values[1..9]; index 0 of times and of every series stays 0 because graph points count from
    // 1.
    g_.n_points = pc_ < 0 ? 0 : range_point_count(range, pc_);
    g_.times.assign(static_cast<std::size_t>(g_.n_points) + 1, 0.0);
    for (int i = 1; i <= g_.n_points; ++i) g_.times[i] = in_.t_values[data_point_of(range, i)];
    return true;
  }

  // Slot 1..5 gets `label` and value(d) at every graph point.
  template <class F>
  void set(int slot, const char* label, F value) {
    // Slot k is stored at index k - 1; a later set on the same slot overwrites it.
    g_.series_label[slot - 1] = QString::fromLatin1(label);
    std::vector<double>& out = g_.series_values[slot - 1];
    out.assign(static_cast<std::size_t>(g_.n_points) + 1, 0.0);
    for (int i = 1; i <= g_.n_points; ++i) out[i] = value(data_point_of(g_.range, i));
  }

  // The direction rule: x in slot 1 unless the object moves in "Y direction." or in
  // OPTION 8, y in slot 2 unless "X direction." or OPTION 7, the magnitude in slot 3
  // and a vector graph exactly for "X and Y directions.".
  template <class FX, class FY, class FR>
  void by_direction(Direction dir, const char* lx, FX fx, const char* ly, FY fy, const char* lr, FR fr) {
    // Example: Direction::X in OPTION 1 fills only slot 1, and the graph keeps its default kind.
    // Direction::XY in OPTION 7 fills slots 1 and 3 and becomes a vector graph, because OPTION 7
    // drops y but not the magnitude.
    if (dir != Direction::Y && option() != 8) set(1, lx, fx);
    if (dir != Direction::X && option() != 7) set(2, ly, fy);
    if (dir == Direction::XY) {
      set(3, lr, fr);
      g_.kind = VECTOR_KIND;
    }
  }

  void add() {
    // No series, every value 0 or non-finite, or an axis without extent yields no vertical axis,
    // and the row is silently left out of the build.
    const std::optional<AxisRange> v = vertical_axis(g_);
    if (!v) return;
    g_.vmin = v->min;
    g_.vmax = v->max;
    g_.v_interval = v->interval;
    g_.hmin = horizontal_.min;
    g_.hmax = horizontal_.max;
    g_.h_interval = horizontal_.interval;
    graphs_.push_back(std::move(g_));
  }

 private:
  const GraphSetInput& in_;
  const AnalysisSeries& s_;
  int pc_ = -1;
  double m1_ = 0, m2_ = 0;
  AxisRange horizontal_;
  GraphRecord g_;
  std::vector<GraphRecord> graphs_;
};

// Widens a float series value at data index d to double; d stays within 0..pc_, which the
// constructor keeps below s().size().
double f(const std::vector<float>& a, int d) { return a[d]; }

// Both "X and Y directions." and "X direction." count as moving in x; likewise for y below.
bool moves_in_x(Direction d) { return d != Direction::Y; }
bool moves_in_y(Direction d) { return d != Direction::X; }

// Only the components the object moves in count; example m = 2, vx = 3, vy = 4: XY gives 0.5·2·25
// = 25, Y gives 16, X gives 9.
double kinetic(double m, double vx, double vy, Direction d) {
  switch (d) {
    case Direction::XY: return 0.5 * m * (vx * vx + vy * vy);
    case Direction::Y: return 0.5 * m * vy * vy;
    case Direction::X: break;
  }
  return 0.5 * m * vx * vx;
}

// OPTION 10 has two rotating objects; each plot choice adds one row, T1 to T6 in that order.
// Angular velocity, momentum and energy also get the sum of both objects in slot 3; angle, angular
// acceleration and torque show only the two objects. Momentum, torque and rotational energy use
// the inertias: L = I·w, torque = I·a, RE = ½·I·w².
void build_option10(Builder& b) {
  const AnalysisSeries& s = b.s();
  const PlotChoices& p = b.plots();
  if (p.plot_angle && b.stage("T1", "Angle(rad) versus time", "angle (rad)", "Angle (rad)",
                              "slope is angular velocity", "intercept is an angle", PointRange::Position)) {
    b.set(1, "q1", [&](int d) { return f(s.angle1_values, d); });
    b.set(2, "q2", [&](int d) { return f(s.angle2_values, d); });
    b.add();
  }
  if (p.plot_ang_vel && b.stage("T2", "Angular velocity (rad/s) versus time", "ang. vel. (rad/s)",
                                "Ang. vel (rad/s)", "slope is angular acc.", "intercept is angular vel.",
                                PointRange::Velocity)) {
    b.set(1, "w1", [&](int d) { return f(s.omega1_values, d); });
    b.set(2, "w2", [&](int d) { return f(s.omega2_values, d); });
    b.set(3, "w", [&](int d) { return f(s.omega1_values, d) + f(s.omega2_values, d); });
    b.add();
  }
  if (p.plot_ang_mom && b.stage("T3", "Angular momemtum (kgm^2/s) versus time", "L (kgm^2/s)",
                                "Angular momentum", "slope is torque", "intercept is L", PointRange::Velocity)) {
    b.set(1, "L1", [&](int d) { return b.i1() * f(s.omega1_values, d); });
    b.set(2, "L2", [&](int d) { return b.i2() * f(s.omega2_values, d); });
    b.set(3, "L", [&](int d) { return b.i1() * f(s.omega1_values, d) + b.i2() * f(s.omega2_values, d); });
    b.add();
  }
  if (p.plot_ang_acc && b.stage("T4", "Angular acceleration (rad/s/s) versus time", "ang. acc. (rad/s/s)",
                                "Ang. acc. (rad/s/s)", "slope is angular acc/s", "intercept is angular acc",
                                PointRange::Acceleration)) {
    b.set(1, "a1", [&](int d) { return f(s.alpha1_values, d); });
    b.set(2, "a2", [&](int d) { return f(s.alpha2_values, d); });
    b.add();
  }
  if (p.plot_torque && b.stage("T5", "Torque (Nm) versus time", "torque(Nm)", "Torque (Nm)", "slope is torque/s",
                               "intercept is torque", PointRange::Acceleration)) {
    b.set(1, "t1", [&](int d) { return b.i1() * f(s.alpha1_values, d); });
    b.set(2, "t2", [&](int d) { return b.i2() * f(s.alpha2_values, d); });
    b.add();
  }
  if (p.plot_energy && b.stage("T6", "Energy (J) versus time", "energy (J)", "Energy (J)", "slope is power",
                               "intercept is energy", PointRange::Velocity)) {
    const auto re1 = [&](int d) { return 0.5 * b.i1() * f(s.omega1_values, d) * f(s.omega1_values, d); };
    const auto re2 = [&](int d) { return 0.5 * b.i2() * f(s.omega2_values, d) * f(s.omega2_values, d); };
    b.set(1, "RE1", re1);
    b.set(2, "RE2", re2);
    b.set(3, "RE", [&](int d) { return re1(d) + re2(d); });
    b.add();
  }
}

// Rows V1/V2 and M3/M4 of OPTION 3: one component of both objects and their sum.
template <class F1, class F2, class FT>
void component_pair(Builder& b, bool first, bool second, const char* l1, F1 f1, const char* l2, F2 f2,
                    const char* lt, FT ft) {
  // The sum in slot 3 appears only when both objects move along that component; if object 2 moves
  // only in Y, the X row shows V1 alone.
  if (first) b.set(1, l1, f1);
  if (second) b.set(2, l2, f2);
  if (first && second) b.set(3, lt, ft);
}

// Rows are tried in a fixed order (P, V, M, A, F, S, R, E), so the graphs of a build follow that
// order, and graph_count and view numbers follow from which rows were kept.
void build_table(Builder& b) {
  const AnalysisSeries& s = b.s();
  const PlotChoices& p = b.plots();
  const int o = b.option();
  const Direction d1 = b.direction1(), d2 = b.direction2();
  const PointRange pos = PointRange::Position, vel = PointRange::Velocity, acc = PointRange::Acceleration;
  // OPTION 9 shows set 1 relative to set 2, or (reversed) set 2 relative to set 1.
  const double sign9 = b.masses_reversed() ? -1.0 : 1.0;

  if (p.plot_position) {
    if (b.stage("P1", "Data Set 1 position (m) versus time", "position(m)", "Position (m)", "slope is velocity",
                "intercept is position", pos)) {
      const auto x = [&](int d) { return o == 9 ? sign9 * (b.x1(d) - b.x2(d)) : b.x1(d); };
      const auto y = [&](int d) { return o == 9 ? sign9 * (b.y1(d) - b.y2(d)) : b.y1(d); };
      // The magnitude uses the same x and y as the slots, so in OPTION 9 it is the distance
      // between the two sets.
      b.by_direction(d1, "X", x, "Y", y, "R", [&](int d) { return std::hypot(x(d), y(d)); });
      b.add();
    }
    // Displacement rows are skipped for the mass-spring options 7 and 8, which get S3 instead.
    if (o != 7 && o != 8 &&
        b.stage("P2", "Data Set 1 displacement (m) versus time", "displacement(m)", "Displacement (m)",
                "slope is velocity", "intercept is displacement", pos)) {
      b.by_direction(d1, "Dx", [&](int d) { return f(s.dx1_values, d); }, "Dy",
                     [&](int d) { return f(s.dy1_values, d); }, "D", [&](int d) { return f(s.d1_values, d); });
      b.add();
    }
    if (option_in(o, {2, 3, 4})) {
      if (b.stage("P3", "Data Set 2 position (m) versus time", "position(m)", "Position (m)", "slope is velocity",
                  "intercept is position", pos)) {
        b.by_direction(d2, "X", [&](int d) { return b.x2(d); }, "Y", [&](int d) { return b.y2(d); }, "R",
                       [&](int d) { return std::hypot(b.x2(d), b.y2(d)); });
        b.add();
      }
      if (b.stage("P4", "Data Set 2 displacement (m) versus time", "displacement(m)", "Displacement (m)",
                  "slope is velocity", "intercept is displacement", pos)) {
        b.by_direction(d2, "Dx", [&](int d) { return f(s.dx2_values, d); }, "Dy",
                       [&](int d) { return f(s.dy2_values, d); }, "D", [&](int d) { return f(s.d2_values, d); });
        b.add();
      }
    }
  }

  if (p.plot_velocity) {
    // OPTION 3 splits velocity into one X row (V1) and one Y row (V2) that show both objects;
    // every other OPTION gets V3 for set 1, and only OPTIONS 2 and 4 add V4 for set 2.
    if (o == 3) {
      if (b.stage("V1", "X Velocity (m/s) versus time", "velocity (m/s)", "velocity (m/s)", "slope is acceleration",
                  "intercept is velocity", vel)) {
        component_pair(b, moves_in_x(d1), moves_in_x(d2), "V1", [&](int d) { return f(s.vx1_values, d); }, "V2",
                       [&](int d) { return f(s.vx2_values, d); }, "V",
                       [&](int d) { return f(s.vx1_values, d) + f(s.vx2_values, d); });
        b.add();
      }
      if (b.stage("V2", "Y Velocity (m/s) versus time", "velocity (m/s)", "velocity (m/s)", "slope is acceleration",
                  "intercept is velocity", vel)) {
        component_pair(b, moves_in_y(d1), moves_in_y(d2), "V1", [&](int d) { return f(s.vy1_values, d); }, "V2",
                       [&](int d) { return f(s.vy2_values, d); }, "V",
                       [&](int d) { return f(s.vy1_values, d) + f(s.vy2_values, d); });
        b.add();
      }
    } else if (b.stage("V3", "Data Set 1 velocity (m/s) versus time", "velocity(m/s)", "Velocity (m/s)",
                       "slope is acceleration", "intercept is velocity", vel)) {
      b.by_direction(d1, "Vx", [&](int d) { return f(s.vx1_values, d); }, "Vy",
                     [&](int d) { return f(s.vy1_values, d); }, "V", [&](int d) { return f(s.v1_values, d); });
      b.add();
    }
    if (option_in(o, {2, 4}) &&
        b.stage("V4", "Data Set 2 velocity (m/s) versus time", "velocity(m/s)", "Velocity (m/s)",
                "slope is acceleration", "intercept is velocity", vel)) {
      b.by_direction(d2, "Vx", [&](int d) { return f(s.vx2_values, d); }, "Vy",
                     [&](int d) { return f(s.vy2_values, d); }, "V", [&](int d) { return f(s.v2_values, d); });
      b.add();
    }
  }

  if (p.plot_momentum) {
    // One row builder serves as M1 and as M5 with the same series; their OPTION lists do not
    // overlap, so at most one of them appears in a build.
    const auto momentum1 = [&](const char* row) {
      if (!b.stage(row, "Data Set 1 momentum (kgm/s) versus time", "momentum(kgm/s)", "Momentum (kgm/s)",
                   "slope is force", "intercept is momentum", vel)) {
        return;
      }
      b.by_direction(d1, "Px", [&](int d) { return b.m1() * f(s.vx1_values, d); }, "Py",
                     [&](int d) { return b.m1() * f(s.vy1_values, d); }, "P",
                     [&](int d) { return b.m1() * f(s.v1_values, d); });
      b.add();
    };
    if (option_in(o, {1, 2, 4, 6, 9})) momentum1("M1");
    if (o == 2 && b.stage("M2", "Data Set 2 momentum (kgm/s) versus time", "momentum(kgm/s)", "Momentum (kgm/s)",
                          "slope is force", "intercept is momentum", vel)) {
      b.by_direction(d2, "Px", [&](int d) { return b.m2() * f(s.vx2_values, d); }, "Py",
                     [&](int d) { return b.m2() * f(s.vy2_values, d); }, "P",
                     [&](int d) { return b.m2() * f(s.v2_values, d); });
      b.add();
    }
    // OPTION 3's momentum rows take their component and total series from the analysis instead of
    // multiplying mass and velocity here.
    if (o == 3) {
      if (b.stage("M3", "X Momentum (kgm/s) versus time", "momentum (kgm/s)", "momentum (kgm/s)", "slope is force",
                  "intercept is momentum", vel)) {
        component_pair(b, moves_in_x(d1), moves_in_x(d2), "P1", [&](int d) { return f(s.px1_values, d); }, "P2",
                       [&](int d) { return f(s.px2_values, d); }, "P",
                       [&](int d) { return f(s.px_total_values, d); });
        b.add();
      }
      if (b.stage("M4", "Y Momentum (kgm/s) versus time", "momentum (kgm/s)", "momentum (kg m/s)", "slope is force",
                  "intercept is momentum", vel)) {
        component_pair(b, moves_in_y(d1), moves_in_y(d2), "P1", [&](int d) { return f(s.py1_values, d); }, "P2",
                       [&](int d) { return f(s.py2_values, d); }, "P",
                       [&](int d) { return f(s.py_total_values, d); });
        b.add();
      }
    }
    if (o == 7 || o == 8) momentum1("M5");
  }

  if (p.plot_acceleration) {
    if (b.stage("A1", "Data Set 1 acceleration (m/s/s) versus time", "acceleration(m/s/s)", "Acceleration(m/s/s)",
                "slope is acceleration/s", "intercept is acceleration", acc)) {
      b.by_direction(d1, "Ax", [&](int d) { return f(s.ax1_values, d); }, "Ay",
                     [&](int d) { return f(s.ay1_values, d); }, "A", [&](int d) { return f(s.a1_values, d); });
      b.add();
    }
    // Set 2's acceleration row exists for OPTIONS 2 to 4, but its force row below only for OPTIONS
    // 2 and 3.
    if (option_in(o, {2, 3, 4}) &&
        b.stage("A2", "Data Set 2 acceleration (m/s/s) versus time", "acceleration(m/s/s)", "Acceleration(m/s/s)",
                "slope is acceleration/s", "intercept is acceleration", acc)) {
      b.by_direction(d2, "Ax", [&](int d) { return f(s.ax2_values, d); }, "Ay",
                     [&](int d) { return f(s.ay2_values, d); }, "A", [&](int d) { return f(s.a2_values, d); });
      b.add();
    }
  }

  if (p.plot_force) {
    if (b.stage("F1", "Data Set 1 force (N) versus time", "force(N)", "Force(N)", "slope is force/s",
                "intercept is force", acc)) {
      b.by_direction(d1, "Fx", [&](int d) { return b.m1() * f(s.ax1_values, d); }, "Fy",
                     [&](int d) { return b.m1() * f(s.ay1_values, d); }, "F",
                     [&](int d) { return b.m1() * f(s.a1_values, d); });
      b.add();
    }
    if (option_in(o, {2, 3}) && b.stage("F2", "Data Set 2 force (N) versus time", "force(N)", "Force(N)",
                                        "slope is force/s", "intercept is force", acc)) {
      b.by_direction(d2, "Fx", [&](int d) { return b.m2() * f(s.ax2_values, d); }, "Fy",
                     [&](int d) { return b.m2() * f(s.ay2_values, d); }, "F",
                     [&](int d) { return b.m2() * f(s.a2_values, d); });
      b.add();
    }
  }

  // Mass-spring graphs exist only when the spring pass found an amplitude.
  const bool spring = (o == 7 || o == 8) && s.spring_amplitude != 0;
  if (spring && p.plot_energy &&
      b.stage("S1", "Energy (J) versus time", "energy (J)", "Energy (J)", "slope is power", "intercept is energy",
              vel)) {
    b.set(1, "TE", [&](int d) { return f(s.spring_te_values, d); });
    b.set(2, "KE", [&](int d) { return f(s.spring_ke_values, d); });
    b.set(3, "PE", [&](int d) { return f(s.spring_pe_values, d); });
    b.add();
  }
  if (spring && p.plot_angle) {
    if (b.stage("S2", "Angle(rad) versus time", "angle (rad)", "Angle (rad)", "slope is angular velocity",
                "intercept is an angle", pos)) {
      b.set(1, "q", [&](int d) { return f(s.angle1_values, d); });
      b.add();
    }
    // S3 comes with the angle choice; there is no separate plot choice for it.
    if (b.stage("S3", "Displacement from equlibrium (m) versus time", "displacement (m)", "Displacement (m)",
                "slope is velocity", "intercept is displacement", pos)) {
      b.set(1, "Deq", [&](int d) { return f(s.spring_displacements, d); });
      b.add();
    }
  }

  // OPTIONS 4 to 6 get the energy and angle rows R1 and R2; OPTION 9 joins them only for R3 to R6,
  // which use object 1's angular series and inertia.
  const bool rotating = option_in(o, {4, 5, 6});
  const bool angular = option_in(o, {4, 5, 6, 9});
  if (rotating && p.plot_energy &&
      b.stage("R1", "Energy (J) versus time", "energy (J)", "Energy (J)", "slope is power", "intercept is energy",
              vel)) {
    // OPTION 5 shows only the rotational energy in slot 4; PE appears only when y is vertical.
    if (o != 5) b.set(1, "KE", [&](int d) { return f(s.ke_values, d); });
    if (o != 5 && b.y_vertical()) b.set(2, "PE", [&](int d) { return f(s.pe_values, d); });
    if (o != 5) b.set(3, "TE", [&](int d) { return f(s.te_values, d); });
    b.set(4, "RE", [&](int d) { return f(s.re_values, d); });
    b.add();
  }
  if (rotating && p.plot_angle &&
      b.stage("R2", "Angle(rad) versus time", "angle (rad)", "Angle (rad)", "slope is angular velocity",
              "intercept is an angle", pos)) {
    b.set(1, "q", [&](int d) { return f(s.angle1_values, d); });
    b.add();
  }
  if (angular && p.plot_ang_vel &&
      b.stage("R3", "Angular velocity (rad/s) versus time", "ang. vel. (rad/s)", "Ang. vel (rad/s)",
              "slope is angular acc.", "intercept is angular vel.", vel)) {
    b.set(1, "w", [&](int d) { return f(s.omega1_values, d); });
    b.add();
  }
  if (angular && p.plot_ang_mom &&
      b.stage("R4", "Angular momemtum (kgm^2/s) versus time", "L (kgm^2/s)", "Angular momentum", "slope is torque",
              "intercept is L", vel)) {
    b.set(1, "L", [&](int d) { return b.i1() * f(s.omega1_values, d); });
    b.add();
  }
  if (angular && p.plot_ang_acc &&
      b.stage("R5", "Angular acceleration (rad/s/s) versus time", "ang. acc. (rad/s/s)", "Ang. acc. (rad/s/s)",
              "slope is angular acc/s", "intercept is angular acc", acc)) {
    b.set(1, "a", [&](int d) { return f(s.alpha1_values, d); });
    b.add();
  }
  if (angular && p.plot_torque &&
      b.stage("R6", "Torque (Nm) versus time", "torque(Nm)", "Torque (Nm)", "slope is torque/s", "intercept is torque",
              acc)) {
    b.set(1, "t", [&](int d) { return b.i1() * f(s.alpha1_values, d); });
    b.add();
  }

  // E1 covers OPTIONS 1, 2, 3 and 9. KE2 and PE2 exist only for OPTIONS 2 and 3, and a PE needs a
  // vertical y with an object that does not move only in x.
  if (option_in(o, {1, 2, 3, 9}) && p.plot_energy &&
      b.stage("E1", "Energy (J) versus time", "energy (J)", "Energy (J)", "slope is power", "intercept is energy",
              vel)) {
    const bool vertical = b.y_vertical();
    const bool ke2 = o != 1 && o != 9;
    const bool pe1 = vertical && d1 != Direction::X;
    const bool pe2 = o != 9 && o != 1 && vertical && d2 != Direction::X;
    const auto ke1_of = [&](int d) { return kinetic(b.m1(), f(s.vx1_values, d), f(s.vy1_values, d), d1); };
    const auto ke2_of = [&](int d) { return kinetic(b.m2(), f(s.vx2_values, d), f(s.vy2_values, d), d2); };
    const auto pe1_of = [&](int d) {
      // In OPTION 9 the potential energy uses the signed height of set 1 over set 2, matching the
      // relative positions of P1.
      return o == 9 ? sign9 * b.m1() * b.g() * (b.y1(d) - b.y2(d)) : b.m1() * b.g() * b.y1(d);
    };
    const auto pe2_of = [&](int d) { return b.m2() * b.g() * b.y2(d); };
    b.set(1, "KE1", ke1_of);
    if (ke2) b.set(2, "KE2", ke2_of);
    if (pe1) b.set(3, "PE1", pe1_of);
    if (pe2) b.set(4, "PE2", pe2_of);
    // TE is added only when there is more to sum than KE1; example: OPTION 1 with a horizontal y
    // shows KE1 alone.
    if (ke2 || pe1 || pe2) {
      b.set(5, "TE", [&](int d) {
        double te = ke1_of(d);
        if (ke2) te += ke2_of(d);
        if (pe1) te += pe1_of(d);
        if (pe2) te += pe2_of(d);
        return te;
      });
    }
    b.add();
  }
}

}  // namespace

// Positions have point_count + 1 points (data 0..point_count), velocities point_count - 1,
// accelerations point_count - 3. Example: point_count 10 gives 11, 9 and 7; point_count 2 gives 3,
// 1 and 0 after the clamp.
int range_point_count(PointRange range, int point_count) {
  int n = 0;
  switch (range) {
    case PointRange::Position: n = point_count + 1; break;
    case PointRange::Velocity: n = point_count - 1; break;
    case PointRange::Acceleration: n = point_count - 3; break;
  }
  return std::max(n, 0);
}

// Graph point 1 is data point 0 for positions, 1 for velocities and 2 for accelerations. With
// point_count 10 the last velocity point 9 reads data 9, and the last acceleration point 7 reads
// data 8.
int data_point_of(PointRange range, int graph_point) {
  switch (range) {
    case PointRange::Position: return graph_point - 1;
    case PointRange::Velocity: return graph_point;
    case PointRange::Acceleration: return graph_point + 1;
  }
  return graph_point;
}

// "%.2E" writes 23.5 as "2.35E+01"; the first three characters "2.3" give mantissa 2.3, cut to one
// decimal without rounding, and the text after 'E' gives exponent 1. A non-finite value returns a
// default-built ScientificParts. A negative value would start with '-' and give a mantissa such as
// -2; the callers here pass only values ≥ 0.
ScientificParts scientific_parts(double v) {
  ScientificParts parts;
  if (!std::isfinite(v)) return parts;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2E", v);
  char head[4] = {buf[0], buf[1], buf[2], 0};
  parts.mantissa = std::strtod(head, nullptr);
  const char* e = std::strchr(buf, 'E');
  parts.exponent = e ? std::atoi(e + 1) : 0;
  return parts;
}

// The interval follows the mantissa: up to 1.6 gives 0.2, up to 3 gives 0.5, up to 6 gives 1 and
// above 6 gives 2, each times 10^exponent. Example: last time 2.35 gives mantissa 2.3, interval
// 0.5 and max 2.5. A negative last time -2.3 gives step_down_to = -2.5 and max -2.0. min is left
// at AxisRange's default.
AxisRange horizontal_axis(double last_time) {
  const double last = std::isfinite(last_time) ? last_time : 0.0;
  const ScientificParts parts = scientific_parts(std::fabs(last));
  const double m = parts.mantissa;
  const double scale = std::pow(10.0, parts.exponent);
  AxisRange axis;
  if (m > 0) axis.interval = 0.2 * scale;
  if (m > 1.6) axis.interval = 0.5 * scale;
  if (m > 3) axis.interval = 1 * scale;
  if (m > 6) axis.interval = 2 * scale;
  if (!(axis.interval > 0)) return axis;  // a last time of 0: an axis 0..0
  if (last >= 0) {
    axis.max = step_up_to(last, axis.interval);
  } else {
    axis.max = step_down_to(last, axis.interval) + axis.interval;
  }
  return axis;
}

std::optional<AxisRange> vertical_axis(const GraphRecord& g) {
  double max = -1e99, min = 1e99;
  bool any = false;
  for (int slot = 1; slot <= 5; ++slot) {
    if (!g.has_series(slot)) continue;
    any = true;
    const std::vector<double>& values = g.series_values[slot - 1];
    // Reads no further than the series vector holds, even if n_points is larger.
    const int n = std::min(g.n_points, static_cast<int>(values.size()) - 1);
    for (int i = 1; i <= n; ++i) {
      const double v = values[i];
      if (!std::isfinite(v)) continue;
      if (v > max) max = v;
      if (v < min) min = v;
    }
  }
  if (!any) return std::nullopt;
  AxisRange axis;
  if (max <= 0) max = 0;
  if (min >= 0) min = 0;
  const ScientificParts parts = scientific_parts(max - min);
  const double scale = std::pow(10.0, parts.exponent);
  if (parts.mantissa > 0) axis.interval = 0.5 * scale;
  if (parts.mantissa > 5) axis.interval = 1 * scale;
  if (!(axis.interval > 0)) return std::nullopt;  // every value 0
  if (max > 0) axis.max = step_up_to(max, axis.interval);
  if (min < 0) axis.min = step_down_to(min, axis.interval);
  if (axis.min == axis.max) return std::nullopt;
  return axis;
}

// Copies the input arrays and choices; `series` is kept only as a pointer, so the result must not
// outlive it. The print-mode fields are not set here.
GraphSetInput graph_set_input(const AnalysisInput& in, const AnalysisSeries& series) {
  GraphSetInput g;
  g.choices = in.choices;
  g.t_values = in.t_values;
  g.x1_values = in.x1_values;
  g.y1_values = in.y1_values;
  g.x2_values = in.x2_values;
  g.y2_values = in.y2_values;
  g.point_count = in.point_count;
  g.series = &series;
  g.mass1 = in.mass1;
  g.mass2 = in.mass2;
  g.inertia1 = in.inertia1;
  g.inertia2 = in.inertia2;
  g.gravity = in.gravity;
  return g;
}

// A null series gives an empty list, so no Builder reads through it.
std::vector<GraphRecord> build_graph_set(const GraphSetInput& in) {
  if (!in.series) return {};
  Builder b(in);
  if (b.option() == 10) {
    build_option10(b);
  } else {
    build_table(b);
  }
  return b.take();
}

}  // namespace zvk
