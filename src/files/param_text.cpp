#include "files/param_text.h"

#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/text_items.h"
#include "platform/app_paths.h"

#include <cmath>

namespace zvk {

OlderParameters parse_param_text(const QByteArray& bytes) {
  OlderParameters p;
  ItemReader reader(decode_text(bytes));
  for (int item = 1; item <= 11; ++item) {
    const auto text = reader.next_item();
    if (!text) {
      p.status = ParamTextStatus::Short;
      return p;
    }
    const auto v = parse_float(*text);
    if (!v) {
      p.status = ParamTextStatus::Unreadable;
      return p;
    }
    const float f = *v;
    // Frame numbers are whole 32-bit numbers.
    const auto frame = parse_int32(*text);
    if ((item == 2 || item == 9) && !frame) {
      p.status = ParamTextStatus::Unreadable;
      return p;
    }
    switch (item) {
      case 1: p.frame_step = f < 1 ? 1.0 : static_cast<double>(f); break;
      case 2: p.max_frame = *frame; break;
      case 3: p.scale = f > 0 ? f : 400.0f; break;
      case 4: break;
      case 5: p.mass1 = f > 0 ? f : 1.0f; break;
      case 6: p.mass2 = f < 0 ? 0.0f : f; break;
      case 7: p.fps = f > 0 ? f : 30.0f; break;
      case 8:
        p.item6_is_inertia = f == 1.0f;
        if (p.item6_is_inertia) {
          p.inertia1 = p.mass2;
          p.mass2 = 0;
          p.inertia2 = 0;
        }
        break;
      case 9: p.min_frame = *frame; break;
      case 10: p.inertia1 = f; break;
      case 11: p.inertia2 = f; break;
    }
    p.items_read = item;
  }
  p.status = ParamTextStatus::Complete;
  return p;
}

void apply_older_parameters(const OlderParameters& p) {
  const int n = p.items_read;
  if (n >= 1) state.frame_step = p.frame_step;
  if (n >= 2) state.max_frame = p.max_frame;
  if (n >= 3) state.video_scale_x = state.video_scale_y = p.scale;
  if (n >= 5) state.mass1 = p.mass1;
  if (n >= 6) state.mass2 = p.mass2;
  if (n >= 7) state.fps = p.fps;
  if (n >= 8 && p.item6_is_inertia) {
    state.inertia1 = p.inertia1;
    state.inertia2 = p.inertia2;
  }
  if (n >= 9) state.min_frame = p.min_frame;
  if (n >= 10) state.inertia1 = p.inertia1;
  if (n >= 11) state.inertia2 = p.inertia2;
  show_parameter_readouts();
  reset_mass_captions();
}

}  // namespace zvk
