// A fresh experiment with a video "open" on frames 0..20 (a scripted device that
// follows state.current_frame), a stand-in control panel (VCR play/step/back/Object/
// Frame3, VCRB readouts) and receivers of the video-window signals that log the calls
// and move the pretend video, so the marking rules run without a video window or a file.
#pragma once

#include "core/experiment_state.h"
#include "core/app_signals.h"
#include "platform/prompt.h"
#include "platform/video_backend.h"

#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>


namespace zvk::test {

class MarkingFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Signal names in call order ("refresh_video", "step_forward" ...).
  QStringList calls;
  // Where the pretend pointer is (window pixels) and whether it may be moved.
  QPointF pointer{0, 0};
  bool pointer_movable = true;
  ScopedScriptedPrompts prompts;
  ScopedFakeVideoDevice device{set_video_backend};

  // Click with the window at 400 x 300 pixels.
  void click(int button, double x_px, double y_px);
  QString vcr_text(const char* control) const;
  bool vcr_enabled(const char* control) const;
  void set_vcr_text(const char* control, const QString& text);
  // Puts the advanced "Video" frame in view (true) or out of it.
  void show_advanced_frame(bool shown);
  // Stores marks of set 1 (or 2) at points 0..n-1: x = x0 + k dx, y = y0 + k dy.
  void mark_run(int set, int n, double x0, double dx, double y0, double dy);

 private:
  std::unique_ptr<QWidget> main_;
};

}  // namespace zvk::test
