// Builds RIFF bytes by hand for the chunk tests and the fuzz seeds: little-endian
// sizes, chunks padded to an even length, a RIFF "AVI " form around a body.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace zvk::test {

inline QByteArray le32(std::uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  return b;
}

inline QByteArray chunk(const char* id, const QByteArray& data) {
  QByteArray c = QByteArray(id, 4) + le32(static_cast<std::uint32_t>(data.size())) + data;
  if (data.size() % 2) c += '\0';
  return c;
}

// "RIFF", the size of "AVI " plus `body`, "AVI ", `body`.
inline QByteArray riff_avi(const QByteArray& body) {
  return QByteArray("RIFF") + le32(static_cast<std::uint32_t>(body.size() + 4)) + "AVI " + body;
}

}  // namespace zvk::test
