/*
 * Builds a fresh experiment for each marking test. SetUp makes a parent widget holding the VCR and
 * VCRB panels, registers it as the main window, resets the state and opens a fake 21-frame video.
 * It then connects receivers to the app signals: each one appends its signal name to `calls`, and
 * the seek and step receivers also move state.current_frame as the video would. TearDown undoes
 * this in reverse order. The helpers click on a 400 x 300 window, read and set VCR controls by
 * object name, and write runs of marks straight into the state arrays.
 */
#include "marking_fixture.h"

#include "core/app_signals.h"
#include "core/control_panels.h"
#include "marking/marking.h"
#include "platform/controls.h"
#include "support/test_support.h"
#include "video/navigation.h"
#include "video/panels.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <utility>

namespace zvk::test {

void MarkingFixture::SetUp() {
  ensure_app();
  main_ = std::make_unique<QWidget>();
  main_->setObjectName(QStringLiteral("PHYSICSMDI"));
  ControlPanel& vcr = control_panel();
  // Clears every pointer held from an earlier test, whose widgets were deleted along with the old
  // main_.
  vcr = ControlPanel{};
  vcr.window = new QWidget(main_.get());
  vcr.window->setObjectName(QStringLiteral("VCR"));
  // Each pair gives a ControlPanel member pointer and the object name the controls are looked up
  // by. Parenting to vcr.window ties each button's lifetime to main_.
  for (auto [member, name] : {std::pair{&ControlPanel::play, "play"}, {&ControlPanel::step, "step"},
                              {&ControlPanel::back, "back"}, {&ControlPanel::data_set, "Object"}}) {
    vcr.*member = new QPushButton(vcr.window);
    (vcr.*member)->setObjectName(QLatin1String(name));
  }
  vcr.advanced_frame = new QGroupBox(vcr.window);
  vcr.advanced_frame->setObjectName(QStringLiteral("Frame3"));
  ReadoutPanel& vcrb = readout_panel();
  vcrb = ReadoutPanel{};
  vcrb.window = new QWidget(main_.get());
  vcrb.window->setObjectName(QStringLiteral("VCRB"));
  for (auto [member, name] : {std::pair{&ReadoutPanel::frame, "Label1"}, {&ReadoutPanel::time, "Label8"},
                              {&ReadoutPanel::x, "Label9"}, {&ReadoutPanel::y, "Label10"}}) {
    vcrb.*member = new QLabel(vcrb.window);
    (vcrb.*member)->setObjectName(QLatin1String(name));
  }
  register_main_window(main_.get());

  reset_state_for_test();
  reset_experiment();  // lays out the panel: "Play >", "Data Set 1", Frame3 out of view
  // 21 frames matches max_frame 20, so the frames run 0..20.
  device->frames = 21;
  device->open = true;
  state.video_open = true;
  state.params.max_frame = 20;
  recount_points();
  forget_key_marker();

  AppSignals& s = app_signals();
  // Connects a signal with no arguments to a receiver that only records its name.
  auto log = [this, &s](void (AppSignals::*signal)(), const char* name) {
    QObject::connect(&s, signal, [this, name] { calls << QLatin1String(name); });
  };
  log(&AppSignals::refresh_video, "refresh_video");
  log(&AppSignals::clear_persistent_image, "clear_persistent_image");
  log(&AppSignals::redraw_overlay, "redraw_overlay");
  log(&AppSignals::redraw_graph_overlay, "redraw_graph_overlay");
  log(&AppSignals::update_readouts, "update_readouts");
  // Jumps to the first frame, as a seek on the real video would.
  QObject::connect(&s, &AppSignals::seek_to_min_frame, [this] {
    calls << QStringLiteral("seek_to_min_frame");
    state.current_frame = state.params.min_frame;
  });
  log(&AppSignals::recompute_analysis, "recompute_analysis");
  QObject::connect(&s, &AppSignals::step_forward, [this] {
    calls << QStringLiteral("step_forward");
    // Steps only if the whole step stays within min_frame..max_frame; for example, at frame 19
    // with step 2 and max 20 the frame stays at 19.
    if (state.current_frame + state.params.frame_step <= state.params.max_frame)
      state.current_frame += static_cast<int>(state.params.frame_step);
  });
  QObject::connect(&s, &AppSignals::step_back, [this] {
    calls << QStringLiteral("step_back");
    if (state.current_frame - state.params.frame_step >= state.params.min_frame)
      state.current_frame -= static_cast<int>(state.params.frame_step);
  });
  // The program's own rule, reading the position from the device, which shows the
  // pretend video's frame.
  QObject::connect(&s, &AppSignals::update_data_index, [this] {
    calls << QStringLiteral("update_data_index");
    // The position is set first because update_data_index reads the frame from the device.
    device->position = state.current_frame;
    update_data_index();
  });
  QObject::connect(&s, &AppSignals::clear_parameter_check,
                   [this](const QString& item) { calls << QStringLiteral("uncheck ") + item; });
  // These signals return through reference arguments. When pointer_movable is false, `moved`
  // reports false and the pointer stays put.
  QObject::connect(&s, &AppSignals::pointer_position, [this](QPointF& at) { at = pointer; });
  QObject::connect(&s, &AppSignals::set_pointer_position, [this](QPointF p, bool& moved) {
    moved = pointer_movable;
    if (moved) pointer = p;
  });
  // Always 400 x 300, the same size click() passes to handle_video_click.
  QObject::connect(&s, &AppSignals::video_window_size, [](QSizeF& size) { size = QSizeF(400, 300); });
}

void MarkingFixture::TearDown() {
  // Disconnects first, so no receiver that captured `this` can fire after the fixture is gone.
  app_signals().disconnect_all();
  register_main_window(nullptr);
  main_.reset();
  state.local_help_on = false;
}

void MarkingFixture::click(int button, double x_px, double y_px) {
  handle_video_click(button, x_px, y_px, 400, 300);
}

QString MarkingFixture::vcr_text(const char* control) const {
  return control_text(QStringLiteral("VCR"), QLatin1String(control));
}

bool MarkingFixture::vcr_enabled(const char* control) const {
  return control_enabled(QStringLiteral("VCR"), QLatin1String(control));
}

void MarkingFixture::set_vcr_text(const char* control, const QString& text) {
  set_control_text(QStringLiteral("VCR"), QLatin1String(control), text);
}

void MarkingFixture::show_advanced_frame(bool shown) {
  if (shown) show_advanced_controls();
  else show_basic_controls();
}

void MarkingFixture::mark_run(int set, int n, double x0, double dx, double y0, double dy) {
  // Any set other than 1 writes to set 2.
  auto& xs = set == 1 ? state.x1_values : state.x2_values;
  auto& ys = set == 1 ? state.y1_values : state.y2_values;
  // For example, mark_run(1, 3, 0, 0.5, 1, 0) stores x = 0, 0.5, 1 with y = 1 at points 0..2.
  for (int k = 0; k < n; ++k) {
    xs[k] = static_cast<float>(x0 + k * dx);
    ys[k] = static_cast<float>(y0 + k * dy);
  }
}

}  // namespace zvk::test
