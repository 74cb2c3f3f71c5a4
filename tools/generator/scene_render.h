// Drawing of the generator's scenes: a fixed textured background with the scene's
// still parts and the ruler, then per frame the moving parts and a little noise.
#pragma once

#include <QImage>
#include <vector>

#include "generator.h"

namespace zvk::testgen {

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
  explicit FrameRenderer(const ClipSpec& recipe);

  const GroundTruth& truth() const { return truth_; }

  // Frame `index` at stored size and orientation, Format_RGB32. Same index, same image.
  QImage frame(int index) const;

 private:
  void draw_moving_parts(QImage* image, int index) const;

  ClipSpec spec_;
  SceneLayout layout_;
  std::vector<FrameTruth> display_frames_;  // positions in display pixels
  GroundTruth truth_;                       // positions in stored pixels
  QImage background_;                       // display size
};

}  // namespace zvk::testgen
