#include "platform/media_probe.h"

#include "platform/ffmpeg_common.h"

namespace zvk {

MediaProbe probe_media_file(const std::string& path) {
  MediaProbe probe;
  AVFormatContext* fmt = open_input(path, nullptr, nullptr);
  if (!fmt) return probe;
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
