/*
 * Prints what the media device reports about one video as "name: value" lines. It then prints the
 * parameters saved in the file, when the file has them.
 */
#include "shell/batch.h"

#include "shell/batch_common.h"

namespace zvk {

using namespace batch;

int run_info(const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.files.size() != 1) {
    err << "zvk --info: name one video file (zvk --info VIDEO)\n";
    return 1;
  }
  const QString& path = line.files[0];
  std::string why;
  // A file that cannot be opened prints only the reason and exits with 1.
  const auto info = read_video_facts(path, &why);
  if (!info) {
    err << "zvk --info: " << text(path) << ": " << why << '\n';
    return 1;
  }
  out << "frames: " << info->frames << '\n'
      << "width: " << info->width << '\n'
      << "height: " << info->height << '\n'
      << "display_aspect: " << fixed(info->display_aspect, 4) << '\n'
      << "rotation: " << info->rotation << '\n'
      << "fps: " << fixed(info->fps, 4) << '\n'
      << "frame_duration_min: " << fixed(info->frame_duration_min, 6) << '\n'
      << "frame_duration_max: " << fixed(info->frame_duration_max, 6) << '\n'
      << "codec: " << info->codec << '\n';
  // A video without our chunk prints only its facts and still succeeds.
  if (const auto saved = saved_parameters(path)) print_saved(*saved, *info, out);
  return 0;
}

}  // namespace zvk
