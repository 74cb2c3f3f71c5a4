/*
 * Describes a value range in words and checks a run's parameters against their ranges, returning
 * the first value that falls outside as a sentence.
 */
#include "core/value_ranges.h"

namespace zvk {

QString range_text(const ValueRange& range) {
  // The upper bound is printed with up to 7 significant digits in 'g' form, so 1e6 prints as
  // 1000000 and 1e9 as 1e+09.
  const QString span = QStringLiteral("a number from %1 to %2").arg(range.least).arg(range.most, 0, 'g', 7);
  return range.zero_allowed ? QStringLiteral("0, or ") + span : span;
}

QString parameter_range_problem(const ExperimentParams& p, bool check_fps) {
  const struct {
    const ValueRange& range;
    double value;
    const char* name;
  } checks[] = {
      {fps_range, p.fps, "the frame rate"},        {scale_range, p.video_scale_x, "the scale"},
      {mass1_range, p.mass1, "mass 1"},            {mass2_range, p.mass2, "mass 2"},
      {inertia_range, p.inertia1, "inertia 1"},    {inertia_range, p.inertia2, "inertia 2"},
  };
  for (const auto& c : checks) {
    // The rate's row is recognised by the address of fps_range, so only that row is skipped when
    // check_fps is false.
    if (&c.range == &fps_range && !check_fps) continue;
    if (!c.range.contains(c.value))
      return QStringLiteral("%1 is %2, not %3 %4")
          .arg(QLatin1String(c.name))
          .arg(c.value, 0, 'g', 7)
          .arg(range_text(c.range), QLatin1String(c.range.unit));
  }
  return {};
}

}  // namespace zvk
