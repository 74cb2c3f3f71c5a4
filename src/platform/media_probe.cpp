/*
 * Gathers what a video file says about itself for an error message. probe_media_file opens the
 * container with open_input and reports the codec of the first video stream that is not an
 * attached picture. When the container cannot be opened, iso_media_without_index reads raw
 * top-level box headers to tell an MP4/MOV file that was cut short from any other failure.
 */
#include "platform/media_probe.h"

#include "platform/ffmpeg_common.h"

#include <cstdio>
#include <sys/stat.h>

namespace zvk {

namespace {

// Whether the file starts as an MP4/MOV file (a box of a kind those files start with)
// and holds no complete "moov" box: a recording or a copy that stopped early.
bool iso_media_without_index(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool iso = false, index = false;
  long long pos = 0;
  // At most 64 top-level boxes are visited, each found by jumping from the previous box by its
  // size.
  for (int boxes = 0; boxes < 64; ++boxes) {
    unsigned char h[16];
    if (fseeko(f, pos, SEEK_SET) != 0 || std::fread(h, 1, 8, f) != 8) break;
    unsigned long long size = (static_cast<unsigned long long>(h[0]) << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
    const std::string type(reinterpret_cast<const char*>(h + 4), 4);
    // Only the first box decides whether the file looks like ISO media. Any other type there ends
    // the walk with a result of false.
    if (boxes == 0) iso = type == "ftyp" || type == "moov" || type == "mdat" || type == "wide" || type == "free";
    if (!iso) break;
    // A size of 1 means a 64-bit size follows in the next eight bytes.
    if (size == 1) {
      if (std::fread(h + 8, 1, 8, f) != 8) break;
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | h[i];
    }
    // A size below 8, including 0, stops the walk with index still false, so a file that began as
    // ISO media counts as incomplete.
    if (size < 8) break;
    if (fseeko(f, 0, SEEK_END) != 0) break;
    const long long end = ftello(f);
    if (type == "moov") {
      // A moov box counts only when it ends inside the file; one that runs past the end is treated
      // as missing.
      index = pos + static_cast<long long>(size) <= end;
      break;
    }
    pos += static_cast<long long>(size);
    if (pos >= end) break;
  }
  std::fclose(f);
  return iso && !index;
}

}  // namespace

MediaProbe probe_media_file(const std::string& path) {
  MediaProbe probe;
  AVFormatContext* fmt = open_input(path, nullptr, nullptr);
  if (!fmt) {
    probe.incomplete = iso_media_without_index(path);
    return probe;
  }
  probe.container_read = true;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    if (st->codecpar->codec_id != AV_CODEC_ID_NONE) probe.video_codec = avcodec_get_name(st->codecpar->codec_id);
    break;
  }
  avformat_close_input(&fmt);
  return probe;
}

}  // namespace zvk
