// Fuzzes the data-file reader with both layouts. Whatever is read stays within the
// limits, and a file read whole writes out and reads back to the same record.
#include "files/data_file.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zvk;

namespace {

bool close_enough(float a, float b) {
  return std::fabs(static_cast<double>(a) - b) <= 5.7e-7 * std::fabs(static_cast<double>(b)) + 1e-37;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const DataParseLimits limits : {DataParseLimits{1000, 50}, DataParseLimits{32767, 10000}}) {
    const DataParseResult r = parse_data_file(bytes, limits);
    const DataFileRecord& rec = r.record;
    if (rec.points.size() > static_cast<std::size_t>(limits.max_points) + 1) std::abort();
    if (r.status == DataReadStatus::Refused && !rec.points.empty()) std::abort();
    if (r.status != DataReadStatus::Ok) continue;
    if (rec.frame_step < 1 || rec.min_frame < 0 || rec.max_frame > limits.last_frame || rec.max_frame < rec.min_frame)
      std::abort();
    const auto count = static_cast<std::size_t>(std::floor((double(rec.max_frame) - rec.min_frame) / rec.frame_step));
    if (rec.points.size() != count + 1) std::abort();

    const DataParseResult back = parse_data_file(format_data_file(rec), limits);
    if (back.status != DataReadStatus::Ok) std::abort();
    const DataFileRecord& b = back.record;
    if (b.frame_step != rec.frame_step || b.min_frame != rec.min_frame || b.max_frame != rec.max_frame) std::abort();
    if (b.points.size() != rec.points.size()) std::abort();
    QString path = rec.file_path;
    path.replace(QLatin1Char('"'), QLatin1Char('\''));
    if (b.file_path != path) std::abort();
    if (!close_enough(b.mass1, rec.mass1) || !close_enough(b.scale, rec.scale) || !close_enough(b.y_origin, rec.y_origin))
      std::abort();
    for (std::size_t i = 0; i < b.points.size(); ++i)
      if (!close_enough(b.points[i].t, rec.points[i].t) || !close_enough(b.points[i].y2, rec.points[i].y2)) std::abort();
  }
  return 0;
}
