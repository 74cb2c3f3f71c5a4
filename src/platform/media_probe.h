// What a video file says about itself without opening a device: for the message that
// explains why a file could not be opened.
#pragma once

#include <string>

namespace zvk {

struct MediaProbe {
  bool container_read = false;  // the file was recognised and its streams listed
  std::string video_codec;      // FFmpeg's short name of its first video stream's codec; empty without one
  // An MP4/MOV file that was cut short: it starts as one, but its index (the "moov"
  // box) cannot be read.
  bool incomplete = false;
};

// Never throws; a missing, unreadable or not regular file gives container_read false.
MediaProbe probe_media_file(const std::string& path);

}  // namespace zvk
