// Fuzzes the settings reader: every value read lies in its range, and writing what
// was read and reading it again settles after one pass (texts are cut at a comma).
#include "core/settings.h"
#include "platform/app_paths.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Settings start;
  start.capture_file_name = QStringLiteral("cap");
  start.temp_file_name = QStringLiteral("tmp");
  start.lab_directory = QStringLiteral("lab");
  const SettingsParse p = parse_settings(split_text_lines(decode_text(bytes)), start);
  const Settings& s = p.values;
  if (p.lines_read < 0 || p.lines_read > settings_line_count || p.complete != (p.lines_read == settings_line_count))
    std::abort();
  if (s.video_cursor != 10 && s.video_cursor != 2 && s.video_cursor != 5) std::abort();
  if (!(s.video_speed_delay >= 0) || !std::isfinite(s.video_speed_delay)) std::abort();
  if (s.max_points < 1 || s.max_points > 10000) std::abort();
  if (!(s.default_fps > 0) || !std::isfinite(s.default_fps)) std::abort();
  if (s.zoom_mode < 0 || s.zoom_mode > 3) std::abort();
  if (!p.complete) settings_after_failure(s, start);

  const SettingsParse once = parse_settings(format_settings(s), start);
  if (!once.complete) std::abort();
  const SettingsParse twice = parse_settings(format_settings(once.values), start);
  if (!twice.complete || !(twice.values == once.values)) std::abort();
  return 0;
}
