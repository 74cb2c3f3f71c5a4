// The undo history of marks: steps between checkpoints, redo, one step around a run,
// the limit, and the snapshot of the state record.
#include "marking/mark_history.h"

#include "core/experiment_state.h"

#include <gtest/gtest.h>

namespace zvk {
namespace {

// A snapshot that differs from the others by its first x1 value (and, for `scale`,
// by the scale).
MarkSnapshot snap(float x1, float scale = 400) {
  MarkSnapshot s;
  s.x1_values = {x1, UNMARKED};
  s.video_scale_x = s.video_scale_y = scale;
  return s;
}

TEST(MarkHistory, UndoAndRedoWalkBackAndForthOverTheSteps) {
  MarkHistory h;
  h.checkpoint(snap(UNMARKED));
  h.checkpoint(snap(UNMARKED));  // no change: no step
  MarkSnapshot timed = snap(UNMARKED);
  timed.t_values = {0, 0.04f};
  h.checkpoint(timed);  // a frame shown wrote its time: no step either
  h.checkpoint(snap(0.1f));
  h.checkpoint(snap(0.1f, 200));
  EXPECT_EQ(h.undo_count(), 2u);

  EXPECT_EQ(h.undo(snap(0.1f, 200)), snap(0.1f));
  EXPECT_EQ(h.undo(snap(0.1f)), timed);  // with the times of its last checkpoint
  EXPECT_FALSE(h.undo(timed));
  EXPECT_EQ(h.redo(timed), snap(0.1f));
  EXPECT_EQ(h.redo(snap(0.1f)), snap(0.1f, 200));
  EXPECT_FALSE(h.redo(snap(0.1f, 200)));
  EXPECT_EQ(h.undo_count(), 2u);
}

TEST(MarkHistory, AChangeNotYetCheckpointedIsUndoneFirst) {
  MarkHistory h;
  h.checkpoint(snap(UNMARKED));
  // The latest change reaches undo before any further checkpoint.
  EXPECT_EQ(h.undo(snap(0.3f)), snap(UNMARKED));
  EXPECT_EQ(h.redo(snap(UNMARKED)), snap(0.3f));
}

TEST(MarkHistory, ANewChangeAfterUndoDropsTheRedoSteps) {
  MarkHistory h;
  h.checkpoint(snap(UNMARKED));
  h.checkpoint(snap(0.1f));
  ASSERT_TRUE(h.undo(snap(0.1f)));
  EXPECT_EQ(h.redo_count(), 1u);
  // A different mark instead: redo has nothing left, and undo goes back over it.
  EXPECT_FALSE(h.redo(snap(0.2f)));
  EXPECT_EQ(h.undo(snap(0.2f)), snap(UNMARKED));
}

TEST(MarkHistory, BeginAndEndMakeOneStepOfARun) {
  MarkHistory h;
  h.checkpoint(snap(UNMARKED));
  h.begin_step(snap(0.1f));  // the change before the run is a step of its own
  h.begin_step(snap(0.1f));  // nested
  h.checkpoint(snap(0.2f));
  EXPECT_FALSE(h.undo(snap(0.3f)));  // nothing while the run goes on
  h.end_step(snap(0.3f));
  EXPECT_TRUE(h.in_step());
  h.checkpoint(snap(0.4f));  // still inside the outer pair: not a step
  h.end_step(snap(0.5f));
  EXPECT_FALSE(h.in_step());
  h.end_step(snap(0.5f));  // unmatched: ignored

  EXPECT_EQ(h.undo_count(), 2u);
  EXPECT_EQ(h.undo(snap(0.5f)), snap(0.1f));
  EXPECT_EQ(h.undo(snap(0.1f)), snap(UNMARKED));
}

TEST(MarkHistory, ClearForgetsTheVideoAndTheLimitDropsTheOldest) {
  MarkHistory h(2);
  h.checkpoint(snap(0));
  for (float x : {0.1f, 0.2f, 0.3f}) h.checkpoint(snap(x));
  EXPECT_EQ(h.undo_count(), 2u);
  EXPECT_EQ(h.undo(snap(0.3f)), snap(0.2f));
  EXPECT_EQ(h.undo(snap(0.2f)), snap(0.1f));
  EXPECT_FALSE(h.undo(snap(0.1f)));

  h.clear();
  EXPECT_EQ(h.redo_count(), 0u);
  h.checkpoint(snap(0.7f));  // the new video's first state: nothing to compare with
  EXPECT_EQ(h.undo_count(), 0u);
  EXPECT_FALSE(h.undo(snap(0.7f)));
}

TEST(MarkHistory, RestoringASnapshotGivesBackTheMarksAndWhatPlacesThemOnly) {
  ExperimentState s;
  s.t_values = {0, 0.04f};
  s.x1_values = {0.25f, UNMARKED};
  s.y1_values = {0.5f, UNMARKED};
  s.x2_values = s.y2_values = {UNMARKED, UNMARKED};
  s.params.video_scale_x = s.params.video_scale_y = 200;
  s.params.x_origin = 0.1f;
  s.params.y_origin = -0.2f;
  s.params.min_frame = 3;
  s.params.max_frame = 30;
  s.params.frame_step = 2;
  s.params.fps = 25;
  const MarkSnapshot before = take_mark_snapshot(s);

  ExperimentState changed = s;
  changed.x1_values = {0.5f, 0.75f, UNMARKED};
  changed.params.video_scale_x = changed.params.video_scale_y = 100;
  changed.params.x_origin = 0;
  changed.params.min_frame = 0;
  changed.params.fps = 30;
  changed.use_frame_times = true;
  changed.params.mass1 = 2.5f;  // not part of the marks
  changed.gravity = 9.81f;
  restore_mark_snapshot(changed, before);

  EXPECT_EQ(take_mark_snapshot(changed), before);
  EXPECT_EQ(changed.x1_values.size(), 2u);
  EXPECT_FALSE(changed.use_frame_times);
  EXPECT_EQ(changed.params.mass1, 2.5f);
  EXPECT_EQ(changed.gravity, 9.81f);
}

}  // namespace
}  // namespace zvk
