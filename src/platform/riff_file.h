// A small RIFF reader/writer over a file or a byte buffer: chunk headers, the walk
// along a chain of chunks, and writing a "LIST" chunk with its size filled in.
// Offsets are 64-bit; chunk sizes are the format's unsigned 32-bit little-endian.
#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;

namespace zvk {

// A four-character code as stored in the file ("LIST" is the bytes L, I, S, T).
constexpr std::uint32_t fourcc(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

struct RiffHeader {
  std::int64_t position = 0;  // offset of the identifier
  std::uint32_t id = 0;
  std::uint32_t size = 0;        // bytes of data after the 8-byte header
  std::uint32_t list_type = 0;   // the 4 bytes after the header, when present
  bool has_list_type = false;    // false when the file ends within them

  std::int64_t data_offset() const { return position + 8; }
  // Where the next chunk's header starts: the data, padded to an even length.
  std::int64_t next_offset() const { return data_offset() + size + (size & 1u); }
};

// The outcome of walking a chain of chunk headers.
struct RiffWalk {
  bool found = false;                // a header with the wanted identifier was reached
  std::optional<RiffHeader> last;    // the last complete header read (the found one when found)
};

class RiffFile {
 public:
  RiffFile();
  ~RiffFile();
  RiffFile(const RiffFile&) = delete;
  RiffFile& operator=(const RiffFile&) = delete;

  // Opens a file for reading, or for reading and writing. False when it cannot be
  // opened (missing, a directory, no permission) or is no regular file (a pipe or a
  // device is never opened).
  bool open(const QString& path, bool writable);
  // Works over `bytes` in memory (tests, fuzzing); writes change `bytes`.
  bool open_buffer(QByteArray* bytes, bool writable);
  void close();
  bool is_open() const;

  std::int64_t size() const;
  // Reads up to `n` bytes at `pos`; returns the count read (0 past the end).
  std::int64_t read_at(std::int64_t pos, char* out, std::int64_t n);
  // Writes `n` bytes at `pos` (extending the file when `pos` is its end); false when
  // not everything was written.
  bool write_at(std::int64_t pos, const char* data, std::int64_t n);
  // Pushes written bytes to the file; false on a failed flush.
  bool flush();

  // The header at `pos`: identifier and size, and the list type when 4 more bytes
  // exist. Nullopt when fewer than 8 bytes remain there (or pos is negative).
  std::optional<RiffHeader> read_header(std::int64_t pos);

  // Walks from `pos`: reads a header; stops with found when its identifier is
  // `wanted`, else moves to the header's next_offset() and reads on, until fewer
  // than 8 bytes remain. Each step moves forward by at least 8 bytes.
  RiffWalk walk(std::int64_t pos, std::uint32_t wanted);

  // Writes at `pos` a "LIST" chunk of `list_type` holding `payload`: header with the
  // size 4 + payload size, list type, payload, and a pad byte when that size is odd;
  // all in one write. False when the write fails.
  bool write_list_chunk(std::int64_t pos, std::uint32_t list_type, const QByteArray& payload);

  // Cuts the file back to `new_size` bytes (to undo a failed append).
  bool truncate(std::int64_t new_size);

  // Why the last failed write or flush failed (DiskFull for a full disk); None before.
  FileError write_error() const { return write_error_; }

 private:
  bool fail_write(FileError error);

  std::unique_ptr<QIODevice> device_;
  FileError write_error_ = FileError::None;
};

}  // namespace zvk
