// Undo and redo of the marks and of what places them (scale, origin, frame range,
// rate): whole snapshots of those fields, taken at the boundaries between the
// user's actions. Pure: the shell takes the snapshots, restores them and redraws.
#pragma once

#include "core/experiment_state.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zvk {

// The fields an undo step gives back. The rate and "use each frame's own time" come
// along because the stored times follow them; masses, inertias and gravity do not
// belong to the marks and are never touched.
struct MarkSnapshot {
  std::vector<float> t_values, x1_values, y1_values, x2_values, y2_values;
  float video_scale_x = 400, video_scale_y = 400;
  float x_origin = 0, y_origin = 0;
  float fps = 30;
  std::int32_t min_frame = 0, max_frame = 0;
  double frame_step = 1;
  bool use_frame_times = false;

  bool operator==(const MarkSnapshot&) const = default;
};

MarkSnapshot take_mark_snapshot(const ExperimentState& s);
// Writes the snapshot's fields back into `s` (the arrays whole, with their size).
// Nothing else changes: the caller recounts the points and redraws.
void restore_mark_snapshot(ExperimentState& s, const MarkSnapshot& snapshot);

// The history of one video. checkpoint() is called at every boundary between two
// user actions with the state as it is then; when it differs from the state of the
// previous boundary, the change between them becomes one undo step and the redo
// steps are dropped. Times alone are no change (showing a frame writes its time);
// they are kept in the snapshots all the same. Until the first checkpoint after clear() there is nothing to
// compare with, so opening a video is never a step.
class MarkHistory {
 public:
  // At most `limit` undo steps are kept (the oldest go first); at least 1.
  explicit MarkHistory(std::size_t limit = 200);

  void checkpoint(const MarkSnapshot& now);

  // Everything between begin_step and the matching end_step is one undo step (a run
  // of the tracker, a dialog's walk). Pairs nest; only the outermost pair counts.
  // Changes made before begin_step become a step of their own. While a step is
  // open, checkpoint, undo and redo do nothing. An end_step without its begin_step
  // is ignored.
  void begin_step(const MarkSnapshot& now);
  void end_step(const MarkSnapshot& now);
  bool in_step() const { return depth_ > 0; }

  // The snapshot to restore, or nullopt when there is nothing to undo (or a step is
  // open). A change not yet at a checkpoint is taken as a step first, so undo always
  // goes back over the latest change. After restoring, `now` is what redo returns.
  std::optional<MarkSnapshot> undo(const MarkSnapshot& now);
  std::optional<MarkSnapshot> redo(const MarkSnapshot& now);

  // Takes `now` as the last checkpoint without making a step: after a restore, for
  // what redrawing the restored state wrote back (the current frame's time).
  void rebase(const MarkSnapshot& now) {
    if (depth_ == 0) last_ = now;
  }

  std::size_t undo_count() const { return undo_.size(); }
  std::size_t redo_count() const { return redo_.size(); }

  // Forgets every step and the last checkpoint (the video was closed or another
  // one opened). An open step is closed.
  void clear();

 private:
  std::size_t limit_;
  std::vector<MarkSnapshot> undo_, redo_;
  std::optional<MarkSnapshot> last_;
  int depth_ = 0;
};

// The history of the open video (the shell takes its checkpoints and clears it when
// an experiment is reset).
MarkHistory& mark_history();

// One undo step around a long run of changes (a tracker marking many frames):
// begin_mark_step() before, end_mark_step() after, with the state as it is then.
void begin_mark_step();
void end_mark_step();

}  // namespace zvk
