// Helpers of the video device tests: sending commands, frame checksums, reference
// decodes of the generated clips (whole files written and read: support/scratch_files.h).
#pragma once

#include "platform/reference_decode.h"
#include "platform/video_device.h"
#include "support/scratch_files.h"

#include <QCryptographicHash>
#include <QImage>
#include <string>
#include <vector>

namespace zvk::test {

struct Reply {
  int code;
  std::string text;
};

inline Reply send(const std::string& command) {
  Reply r;
  r.code = video_device_send(command, r.text);
  return r;
}

inline int position() { return std::atoi(send("status physicsvideo position wait").text.c_str()); }

inline QByteArray checksum(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QCryptographicHash h(QCryptographicHash::Md5);
  for (int y = 0; y < rgb.height(); ++y)
    h.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 4));
  return h.result().toHex();
}

// Checksums of every frame of a plain sequential decode.
inline std::vector<QByteArray> reference_checksums(const std::string& path) {
  std::vector<QByteArray> sums;
  ffmpeg_decode_sequential(path, [&](int, const QImage& image) { sums.push_back(checksum(image)); });
  return sums;
}

}  // namespace zvk::test
