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
  if (!(p.frame_step >= 1) || !(p.scale > 0) || !(p.mass1 > 0) || !(p.mass2 >= 0) || !(p.fps > 0)) std::abort();
  if (!std::isfinite(p.inertia1) || !std::isfinite(p.inertia2)) std::abort();
  if (p.item6_is_inertia && p.mass2 != 0) std::abort();
  return 0;
}
