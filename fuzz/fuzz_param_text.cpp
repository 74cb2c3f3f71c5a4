// Fuzzes the older parameter text file reader: it never reads past eleven items and
// every value it gives is already clamped.
#include "files/param_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const OlderParameters p = parse_param_text(bytes);
  if (p.items_read < 0 || p.items_read > 11) std::abort();
  if ((p.status == ParamTextStatus::Complete) != (p.items_read == 11)) std::abort();
  if (!(p.params.frame_step >= 1) || !(p.params.video_scale_x > 0) || !(p.params.mass1 > 0) || !(p.params.mass2 >= 0) || !(p.params.fps > 0)) std::abort();
  if (!std::isfinite(p.params.inertia1) || !std::isfinite(p.params.inertia2)) std::abort();
  if (p.item6_is_inertia && p.params.mass2 != 0) std::abort();
  return 0;
}
