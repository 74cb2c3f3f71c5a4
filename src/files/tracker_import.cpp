/*
 * Converts between a parsed Tracker project and one of our runs, in both directions.
 * import_tracker_run first checks the project. It then derives the experiment parameters from the
 * clip, delta_t and the axes in force at the start frame, and places each mark of the two chosen
 * point masses on the step grid. A mark travels from frame pixels to logical coordinates, is
 * divided by the scale, and is then turned into axes coordinates. export_tracker_run runs that
 * same chain backwards, from stored axes coordinates to frame pixels, and find_point_mass picks
 * which masses become the data sets.
 */
#include "files/tracker_import.h"

#include "core/experiment_state.h"
#include "core/value_ranges.h"
#include "marking/axes.h"

#include <cmath>

namespace zvk {

namespace {

// -180 < angle <= 180.
double normal_angle(double deg) {
  // std::fmod keeps the sign of deg, so a lies in (-360, 360) and at most one shift applies. For
  // example, 190 gives -170, -190 gives 170, 540 gives 180, and -180 becomes 180.
  double a = std::fmod(deg, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

// An exact match wins over a case-insensitive one even when the latter comes earlier. The second
// pass trims only the searched name, not the stored ones. Each pass returns the lowest matching
// index.
std::optional<int> find_point_mass(const TrackerProject& project, const QString& name) {
  for (int i = 0; i < int(project.masses.size()); ++i)
    if (project.masses[std::size_t(i)].name == name) return i;
  for (int i = 0; i < int(project.masses.size()); ++i)
    if (project.masses[std::size_t(i)].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return std::nullopt;
}

TrkImport import_tracker_run(const TrackerProject& project, double w, double h, int first, int second,
                             double fallback_fps) {
  TrkImport out;
  // The scale below is ppm times k, so when k is 0 no scale could be made.
  const double k = logical_per_frame_pixel(w, h);
  if (k == 0) {
    out.error = QStringLiteral("the size of the video's picture is not known");
    return out;
  }
  if (project.stepcount < 1) {
    out.error = QStringLiteral("the project's clip has no steps");
    return out;
  }
  const int masses = int(project.masses.size());
  // An index below 0 means no set. Set 2 may be used only when set 1 is, while both below 0 yields
  // a run whose points are all unmarked.
  if (first >= masses || second >= masses || (first < 0 && second >= 0)) {
    out.error = QStringLiteral("the project has no such point mass");
    return out;
  }
  const double ppm = project.pixels_per_metre();
  // The test is written negated so that NaN, which fails every comparison, is rejected as well.
  if (!(ppm > 0) || !std::isfinite(ppm)) {
    out.error = QStringLiteral("the project's scale is not above 0");
    return out;
  }

  ExperimentParams& p = out.record.params;
  // This is computed in 64 bits so the product cannot overflow before the bound check. For
  // example, startframe 10, stepsize 2 and stepcount 5 give last = 18.
  const qint64 last = qint64(project.startframe) + qint64(project.stepsize) * (project.stepcount - 1);
  if (last > 10'000'000) {
    out.error = QStringLiteral("the project's clip reaches beyond frame 10000000");
    return out;
  }
  p.min_frame = project.startframe;
  p.frame_step = project.stepsize;
  p.max_frame = static_cast<std::int32_t>(last);
  // delta_t is in milliseconds, so 40 ms gives 25 fps.
  p.fps = static_cast<float>(project.delta_t_ms > 0 ? 1000.0 / project.delta_t_ms : fallback_fps);
  // Pixels per metre times logical units per frame pixel gives logical units per metre. x and y
  // share this value.
  p.video_scale_x = p.video_scale_y = static_cast<float>(ppm * k);
  // The origin is stored divided by the scale, the same units the points get below.
  const TrkAxes& axes = project.axes_at(project.startframe);
  const QPointF origin = frame_to_logical({axes.x_origin, axes.y_origin}, w, h);
  p.x_origin = static_cast<float>(origin.x() / p.video_scale_x);
  p.y_origin = static_cast<float>(origin.y() / p.video_scale_y);
  p.axes_angle = static_cast<float>(normal_angle(axes.angle_deg));
  // The mass fallbacks also apply when the set's index is below 0.
  p.mass1 = first >= 0 && project.masses[std::size_t(first)].mass > 0
                ? static_cast<float>(project.masses[std::size_t(first)].mass)
                : 1.0f;
  p.mass2 = second >= 0 && project.masses[std::size_t(second)].mass > 0
                ? static_cast<float>(project.masses[std::size_t(second)].mass)
                : 0.0f;
  // A rate, scale or mass that no entry box would take makes no run of ours.
  if (const QString problem = parameter_range_problem(p); !problem.isEmpty()) {
    out.error = QStringLiteral("in the project, ") + problem;
    return out;
  }

  // At 25 fps and stepsize 2 a step lasts 0.08 s, so point 3 is at 0.24 s.
  const double seconds_per_step = project.stepsize / static_cast<double>(p.fps);
  // Every step starts unmarked in both sets, so steps without a mark stay UNMARKED.
  out.record.points.assign(std::size_t(project.stepcount), DataPoint{0, UNMARKED, UNMARKED, UNMARKED, UNMARKED});
  for (int i = 0; i < project.stepcount; ++i) out.record.points[std::size_t(i)].t = static_cast<float>(i * seconds_per_step);

  out.notes = project.not_carried;
  const int sets[2] = {first, second};
  for (int set = 0; set < 2; ++set) {
    if (sets[set] < 0) continue;
    const TrkPointMass& m = project.masses[std::size_t(sets[set])];
    int dropped = 0;
    for (const TrkMark& mark : m.marks) {
      const qint64 rel = qint64(mark.frame) - project.startframe;
      // With startframe 10, stepsize 2 and stepcount 5, frame 18 becomes point 4. Frames 8 (before
      // the start), 13 (off the grid) and 20 (past the last step) are dropped and counted.
      if (rel < 0 || rel % project.stepsize != 0 || rel / project.stepsize >= project.stepcount) {
        ++dropped;
        continue;
      }
      // A second mark landing on the same step overwrites the first.
      const QPointF logical = frame_to_logical({mark.x, mark.y}, w, h);
      const QPointF window(logical.x() / p.video_scale_x, logical.y() / p.video_scale_y);
      const QPointF stored = window_to_axes(window, p.x_origin, p.y_origin, p.axes_angle);
      DataPoint& d = out.record.points[std::size_t(rel / project.stepsize)];
      (set == 0 ? d.x1 : d.x2) = static_cast<float>(stored.x());
      (set == 0 ? d.y1 : d.y2) = static_cast<float>(stored.y());
    }
    if (dropped > 0)
      out.notes << QStringLiteral("%1 mark(s) of %2 outside the clip's steps").arg(dropped).arg(quoted(m.name));
  }
  // Masses chosen for neither set are only named in the notes.
  QStringList others;
  for (int i = 0; i < masses; ++i)
    if (i != first && i != second) others << quoted(project.masses[std::size_t(i)].name);
  if (!others.isEmpty()) out.notes << QStringLiteral("the point mass(es) %1 (two data sets only)").arg(others.join(QStringLiteral(", ")));
  return out;
}

TrackerProject export_tracker_run(const DataFileRecord& record, double w, double h, const QString& video_path,
                                  int video_frames, const QString& name1, const QString& name2) {
  TrackerProject t;
  const ExperimentParams& p = record.params;
  const double k = logical_per_frame_pixel(w, h);
  t.video_path = video_path;
  // This takes the text after the last dot, lowercased; a path without a dot is compared whole.
  const QString ext = video_path.section(QLatin1Char('.'), -1).toLower();
  const bool images = ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png");
  t.video_kind = images ? QStringLiteral("image sequence") : QStringLiteral("video");
  t.width = w;
  t.height = h;
  t.video_framecount = video_frames;
  t.startframe = p.min_frame;
  // frame_step is rounded and held at 1 or more, since a project's step is a positive whole
  // number.
  t.stepsize = std::max(1, static_cast<int>(std::lround(p.frame_step)));
  t.stepcount = static_cast<int>(record.points.size());
  // A rate of 0 or below gives delta_t 0, which import_tracker_run reads as "use fallback_fps".
  t.delta_t_ms = p.fps > 0 ? 1000.0 / p.fps : 0;

  TrkAxes axes;
  // The origin times the scale gives logical units, which are mapped back to frame pixels.
  const QPointF origin = logical_to_frame({double(p.x_origin) * p.video_scale_x, double(p.y_origin) * p.video_scale_y}, w, h);
  axes.x_origin = origin.x();
  axes.y_origin = origin.y();
  axes.angle_deg = p.axes_angle;
  // Logical units per metre over logical units per frame pixel gives pixels per metre, the unit
  // read_tracker_project produces for xscale. The value is 1 when the picture size is unknown.
  axes.x_scale = axes.y_scale = k > 0 ? p.video_scale_x / k : 1;
  t.axes.push_back(axes);

  for (int set = 0; set < 2; ++set) {
    TrkPointMass m;
    m.name = set == 0 ? name1 : name2;
    m.mass = set == 0 ? p.mass1 : p.mass2;
    for (std::size_t i = 0; i < record.points.size(); ++i) {
      const DataPoint& d = record.points[i];
      const float x = set == 0 ? d.x1 : d.x2, y = set == 0 ? d.y1 : d.y2;
      // A point missing either coordinate gives no mark. Each mark goes on frame startframe + i ×
      // stepsize.
      if (x == UNMARKED || y == UNMARKED) continue;
      const QPointF window = axes_to_window({x, y}, p.x_origin, p.y_origin, p.axes_angle);
      const QPointF px = logical_to_frame({window.x() * p.video_scale_x, window.y() * p.video_scale_y}, w, h);
      m.marks.push_back({t.startframe + int(i) * t.stepsize, px.x(), px.y()});
    }
    // Set 1 is written even when empty, so the project always has at least one point mass.
    if (set == 0 || !m.marks.empty()) t.masses.push_back(std::move(m));
  }
  return t;
}

}  // namespace zvk
