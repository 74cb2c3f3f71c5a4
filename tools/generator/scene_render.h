// Drawing of the generator's scenes: a fixed textured background with the scene's
// still parts and the ruler, then per frame the moving parts and a little noise.
#pragma once

#include <QImage>
#include <vector>

#include "generator.h"

namespace zvk::testgen {

// Time base of timed clips (recipe.timing not constant): ticks per second.
inline constexpr int kTicksPerSecond = 600;

// Start of every frame in ticks of 1/kTicksPerSecond s, frame 0 at 0, and one more
// value: the end of the last frame. Only for timed recipes that check_recipe() accepts.
std::vector<long long> frame_ticks(const ClipRecipe& recipe);

// Scene geometry in display pixels (the frame as a player shows it, after rotation).
struct SceneLayout {
  double width = 0, height = 0;                     // display size
  double left = 0, right = 0, top = 0, bottom = 0;  // area the motion stays in
  double px_per_m = 0;
  double radius = 0;                  // object disk radius
  double anchor_x = 0, anchor_y = 0;  // floor/track/wall/ceiling/centre/axis, per scene
  double ruler_m = 0;
  PointPx ruler[2];
};

class FrameRenderer {
 public:
  explicit FrameRenderer(const ClipRecipe& recipe);

  const GroundTruth& truth() const { return truth_; }

  // Frame `index` at stored size and orientation, Format_RGB32. Same index, same image.
  QImage frame(int index) const;

 private:
  void draw_moving_parts(QImage* image, const FrameTruth& f) const;
  QImage blurred_moving_parts(int index) const;

  ClipRecipe recipe_;
  SceneLayout layout_;
  std::vector<FrameTruth> display_frames_;  // positions in display pixels
  std::vector<FrameTruth> exposure_;        // with blur: 8 moments per frame, display pixels
  GroundTruth truth_;                       // positions in stored pixels
  QImage background_;                       // display size
};

}  // namespace zvk::testgen
