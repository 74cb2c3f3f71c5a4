/*
 * Snapshots hold the mark arrays and the parameters they depend on, and MarkHistory keeps undo and
 * redo stacks of them. Each checkpoint compares the current snapshot with the last one seen and
 * records a change only when marks or parameters differ. Nested begin/end steps turn a group of
 * edits into one change. mark_history() is the single history used by begin_mark_step and
 * end_mark_step, which snapshot the global state.
 */
#include "marking/mark_history.h"

#include <algorithm>

namespace zvk {

MarkSnapshot take_mark_snapshot(const ExperimentState& s) {
  MarkSnapshot m;
  m.t_values = s.t_values;
  m.x1_values = s.x1_values;
  m.y1_values = s.y1_values;
  m.x2_values = s.x2_values;
  m.y2_values = s.y2_values;
  m.video_scale_x = s.params.video_scale_x;
  m.video_scale_y = s.params.video_scale_y;
  m.x_origin = s.params.x_origin;
  m.y_origin = s.params.y_origin;
  m.fps = s.params.fps;
  m.min_frame = s.params.min_frame;
  m.max_frame = s.params.max_frame;
  m.frame_step = s.params.frame_step;
  m.use_frame_times = s.use_frame_times;
  return m;
}

void restore_mark_snapshot(ExperimentState& s, const MarkSnapshot& m) {
  s.t_values = m.t_values;
  s.x1_values = m.x1_values;
  s.y1_values = m.y1_values;
  s.x2_values = m.x2_values;
  s.y2_values = m.y2_values;
  s.params.video_scale_x = m.video_scale_x;
  s.params.video_scale_y = m.video_scale_y;
  s.params.x_origin = m.x_origin;
  s.params.y_origin = m.y_origin;
  s.params.fps = m.fps;
  s.params.min_frame = m.min_frame;
  s.params.max_frame = m.max_frame;
  s.params.frame_step = m.frame_step;
  s.use_frame_times = m.use_frame_times;
}

namespace {

// Showing a frame writes its time into t_values, so times alone are no change of
// the marks; a change of rate or of "use each frame's own time" is.
bool marks_differ(const MarkSnapshot& a, const MarkSnapshot& b) {
  // Copying b's times into a copy of a makes snapshots that differ only in their times compare
  // equal.
  MarkSnapshot a_without_times = a;
  a_without_times.t_values = b.t_values;
  return !(a_without_times == b);
}

}  // namespace

// A limit of 0 is raised to 1.
MarkHistory::MarkHistory(std::size_t limit) : limit_(std::max<std::size_t>(limit, 1)) {}

void MarkHistory::checkpoint(const MarkSnapshot& now) {
  // Inside a step nothing is recorded; the outermost end_step records the whole step.
  if (depth_ > 0) return;
  // The first checkpoint only records last_. Later ones push the previous snapshot, drop the
  // oldest beyond the limit, and clear redo on any real change.
  if (last_ && marks_differ(*last_, now)) {
    undo_.push_back(std::move(*last_));
    if (undo_.size() > limit_) undo_.erase(undo_.begin());
    redo_.clear();
  }
  last_ = now;
}

void MarkHistory::begin_step(const MarkSnapshot& now) {
  if (depth_ == 0) checkpoint(now);
  ++depth_;
}

void MarkHistory::end_step(const MarkSnapshot& now) {
  // An end without a matching begin is ignored.
  if (depth_ == 0) return;
  if (--depth_ == 0) checkpoint(now);
}

std::optional<MarkSnapshot> MarkHistory::undo(const MarkSnapshot& now) {
  if (depth_ > 0) return std::nullopt;
  // The checkpoint first makes a change not yet recorded undoable. Setting last_ to the returned
  // snapshot means restoring it is not seen as a new change.
  checkpoint(now);
  if (undo_.empty()) return std::nullopt;
  redo_.push_back(now);
  MarkSnapshot back = std::move(undo_.back());
  undo_.pop_back();
  last_ = back;
  return back;
}

std::optional<MarkSnapshot> MarkHistory::redo(const MarkSnapshot& now) {
  if (depth_ > 0) return std::nullopt;
  // A change since the last undo starts a new line of history: nothing to redo.
  checkpoint(now);
  if (redo_.empty()) return std::nullopt;
  // The current state goes onto the undo stack, so a redo can itself be undone.
  undo_.push_back(now);
  MarkSnapshot forward = std::move(redo_.back());
  redo_.pop_back();
  last_ = forward;
  return forward;
}

MarkHistory& mark_history() {
  static MarkHistory history;
  return history;
}

void begin_mark_step() { mark_history().begin_step(take_mark_snapshot(state)); }
void end_mark_step() { mark_history().end_step(take_mark_snapshot(state)); }

void MarkHistory::clear() {
  undo_.clear();
  redo_.clear();
  last_.reset();
  // Clearing also ends any open step.
  depth_ = 0;
}

}  // namespace zvk
