/*
 * Reads the first eleven numbers of an older parameter text into a copy of `base`, item by item in
 * file order, clamping each value to its range or falling back to its default. The first missing
 * item ends the read as Short and the first unparsable item ends it as Unreadable, with
 * `items_read` counting the items already applied. apply_older_parameters then copies the result
 * into the experiment state and refreshes the readouts and mass captions.
 */
#include "files/param_text.h"

#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/text_items.h"
#include "core/value_ranges.h"
#include "platform/app_paths.h"

#include <cmath>

namespace zvk {

OlderParameters parse_param_text(const QByteArray& bytes, const ExperimentParams& base) {
  OlderParameters result;
  result.params = base;
  ExperimentParams& p = result.params;
  ItemReader reader(decode_text(bytes));
  // Items are applied as they are read, so an early return keeps every earlier item in `params`.
  for (int item = 1; item <= 11; ++item) {
    const auto text = reader.next_item();
    if (!text) {
      result.status = ParamTextStatus::Short;
      return result;
    }
    // Every item must read as a float, including the two frame items, before any item-specific
    // check runs.
    const auto v = parse_float(*text);
    if (!v) {
      result.status = ParamTextStatus::Unreadable;
      return result;
    }
    const float f = *v;
    // Frame numbers are whole 32-bit numbers.
    const auto frame = parse_int32(*text);
    // Items 2 and 9 are frame numbers and also need a 32-bit integer reading; for the other items
    // a failed integer parse does not matter.
    if ((item == 2 || item == 9) && !frame) {
      result.status = ParamTextStatus::Unreadable;
      return result;
    }
    switch (item) {
      // A frame step below 1, such as 0 or 0.5, is stored as 1.
      case 1: p.frame_step = f < 1 ? 1.0 : static_cast<double>(f); break;
      case 2: p.max_frame = *frame; break;
      case 3: p.video_scale_x = p.video_scale_y = scale_range.contains(f) ? f : 400.0f; break;
      case 4: break;
      case 5: p.mass1 = mass1_range.contains(f) ? f : 1.0f; break;
      case 6: p.mass2 = mass2_range.contains(f) ? f : 0.0f; break;
      case 7: p.fps = fps_range.contains(f) ? f : 30.0f; break;
      case 8:
        // Only an exact 1.0 counts. Because item 6 was stored earlier, inertia1 receives item 6
        // after its mass2 clamp, not an inertia clamp.
        result.item6_is_inertia = f == 1.0f;
        if (result.item6_is_inertia) {
          p.inertia1 = p.mass2;
          p.mass2 = 0;
          p.inertia2 = 0;
        }
        break;
      case 9: p.min_frame = *frame; break;
      case 10: p.inertia1 = inertia_range.contains(f) ? f : 0.0f; break;
      case 11: p.inertia2 = inertia_range.contains(f) ? f : 0.0f; break;
    }
    // This is raised only after the switch, so it never counts the item that caused an early
    // return.
    result.items_read = item;
  }
  result.status = ParamTextStatus::Complete;
  return result;
}

// This replaces every parameter field, so the result should be parsed with the state's parameters
// as `base`.
void apply_older_parameters(const OlderParameters& p) {
  state.params = p.params;
  show_parameter_readouts();
  reset_mass_captions();
}

}  // namespace zvk
