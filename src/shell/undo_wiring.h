// Undo and redo of the marks on the video screen: a checkpoint of the marks at every
// mouse-button or key press outside a modal box (so each user action is one step),
// the Video menu's "Undo" (Ctrl+Z) and "Redo" (Ctrl+Shift+Z, Ctrl+Y), and the
// history forgotten whenever the experiment is reset for another video.
#pragma once

namespace zvk {

// Wires the two menu items, the checkpoints and the reset; run after the menus are
// built. Safe to run again.
void install_undo();

// The two menu items. Nothing happens without an open video, on the graph screens
// or while a run of changes is being made one step. The restored marks, scale,
// origin and frame range are shown at once (readouts, picture, overlay); a current
// frame outside the restored range goes back to the minimum frame. True when a
// step was undone or redone.
bool undo_marks();
bool redo_marks();

// The checkpoint the presses take, for changes made without a press.
void checkpoint_marks();

}  // namespace zvk
