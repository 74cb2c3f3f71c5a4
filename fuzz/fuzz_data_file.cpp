// Fuzzes the data-file reader with both layouts. Whatever is read stays within the
// limits, and a file read whole writes out and reads back to the same record.
#include "files/data_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zvk;

namespace {

// Passes when a is within 5.7e-7 of b's size of b, plus 1e-37 so that zero and tiny values can
// still match; for b = 1000 the allowed gap is 5.7e-4.
bool close_enough(float a, float b) {
  return std::fabs(static_cast<double>(a) - b) <= 5.7e-7 * std::fabs(static_cast<double>(b)) + 1e-37;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Each input is read twice, under a tight pair of limits and a wide one.
  for (const DataParseLimits limits : {DataParseLimits{1000, 50}, DataParseLimits{32767, 10000}}) {
    const DataParseResult r = parse_data_file(bytes, limits);
    const DataFileRecord& rec = r.record;
    // Whatever the status, the point count may pass max_points by one at most.
    if (rec.points.size() > static_cast<std::size_t>(limits.max_points) + 1) std::abort();
    if (r.status == DataReadStatus::Refused && !rec.points.empty()) std::abort();
    if (r.status != DataReadStatus::Ok) continue;
    if (rec.params.frame_step < 1 || rec.params.min_frame < 0 || rec.params.max_frame > limits.last_frame || rec.params.max_frame < rec.params.min_frame)
      std::abort();
    // A whole read holds one point per step from min_frame through max_frame: min 5, max 77, step
    // 3 gives floor(72 / 3) = 24, so 25 points.
    const auto count = static_cast<std::size_t>(std::floor((double(rec.params.max_frame) - rec.params.min_frame) / rec.params.frame_step));
    if (rec.points.size() != count + 1) std::abort();

    const DataParseResult back = parse_data_file(format_data_file(rec), limits);
    if (back.status != DataReadStatus::Ok) std::abort();
    const DataFileRecord& b = back.record;
    if (b.params.frame_step != rec.params.frame_step || b.params.min_frame != rec.params.min_frame || b.params.max_frame != rec.params.max_frame) std::abort();
    if (b.points.size() != rec.points.size()) std::abort();
    // The path is expected back with each double quote turned into a single quote.
    QString path = rec.file_path;
    path.replace(QLatin1Char('"'), QLatin1Char('\''));
    if (b.file_path != path) std::abort();
    if (!close_enough(b.params.mass1, rec.params.mass1) || !close_enough(b.params.video_scale_x, rec.params.video_scale_x) || !close_enough(b.params.y_origin, rec.params.y_origin))
      std::abort();
    for (std::size_t i = 0; i < b.points.size(); ++i)
      if (!close_enough(b.points[i].t, rec.points[i].t) || !close_enough(b.points[i].y2, rec.points[i].y2)) std::abort();
  }
  return 0;
}
