#include "marking_fixture.h"

#include "core/app_hooks.h"
#include "marking/marking.h"
#include "platform/controls.h"
#include "support/test_support.h"
#include "video/navigation.h"
#include "video/panels.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace zvk::test {

void MarkingFixture::SetUp() {
  ensure_app();
  main_ = std::make_unique<QWidget>();
  main_->setObjectName(QStringLiteral("PHYSICSMDI"));
  auto* vcr = new QWidget(main_.get());
  vcr->setObjectName(QStringLiteral("VCR"));
  for (const char* name : {"play", "step", "back", "Object"}) {
    auto* b = new QPushButton(vcr);
    b->setObjectName(QLatin1String(name));
  }
  auto* frame3 = new QGroupBox(vcr);
  frame3->setObjectName(QStringLiteral("Frame3"));
  auto* vcrb = new QWidget(main_.get());
  vcrb->setObjectName(QStringLiteral("VCRB"));
  for (const char* name : {"Label1", "Label8", "Label9", "Label10"}) {
    auto* l = new QLabel(vcrb);
    l->setObjectName(QLatin1String(name));
  }
  register_main_window(main_.get());

  reset_state_for_test();
  reset_experiment();  // lays out the panel: "Play >", "Data Set 1", Frame3 out of view
  device->frames = 21;
  device->open = true;
  state.video_open = true;
  state.params.max_frame = 20;
  recount_points();
  forget_key_marker();

  auto& h = marking_hooks();
  auto log = [this](const char* name) { return [this, name] { calls << QLatin1String(name); }; };
  h.refresh_video = log("refresh_video");
  h.clear_persistent_image = log("clear_persistent_image");
  h.redraw_overlay = log("redraw_overlay");
  h.redraw_graph_overlay = log("redraw_graph_overlay");
  h.update_readouts = log("update_readouts");
  h.seek_to_min_frame = [this] {
    calls << QStringLiteral("seek_to_min_frame");
    state.current_frame = state.params.min_frame;
  };
  app_hooks().recompute_analysis = log("recompute_analysis");
  h.step_forward = [this] {
    calls << QStringLiteral("step_forward");
    if (state.current_frame + state.params.frame_step <= state.params.max_frame)
      state.current_frame += static_cast<int>(state.params.frame_step);
  };
  h.step_back = [this] {
    calls << QStringLiteral("step_back");
    if (state.current_frame - state.params.frame_step >= state.params.min_frame)
      state.current_frame -= static_cast<int>(state.params.frame_step);
  };
  // The program's own rule, reading the position from the device, which shows the
  // pretend video's frame.
  h.update_data_index = [this] {
    calls << QStringLiteral("update_data_index");
    device->position = state.current_frame;
    update_data_index();
  };
  h.clear_parameter_check = [this](const QString& item) { calls << QStringLiteral("uncheck ") + item; };
  h.pointer_position = [this] { return pointer; };
  h.set_pointer_position = [this](QPointF p) {
    if (!pointer_movable) return false;
    pointer = p;
    return true;
  };
  h.video_window_size = [] { return QSizeF(400, 300); };
}

void MarkingFixture::TearDown() {
  reset_marking_hooks();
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
  auto& xs = set == 1 ? state.x1_values : state.x2_values;
  auto& ys = set == 1 ? state.y1_values : state.y2_values;
  for (int k = 0; k < n; ++k) {
    xs[k] = static_cast<float>(x0 + k * dx);
    ys[k] = static_cast<float>(y0 + k * dy);
  }
}

}  // namespace zvk::test
