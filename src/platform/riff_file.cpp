#include "platform/riff_file.h"

#include "platform/app_paths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace zvk {

namespace {

std::uint32_t get_le32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

void put_le32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xffu);
}

}  // namespace

RiffFile::RiffFile() = default;
RiffFile::~RiffFile() { close(); }

bool RiffFile::open(const QString& path, bool writable) {
  close();
  if (input_problem(path) != InputProblem::None) return false;
  auto file = std::make_unique<QFile>(path);
  // ReadWrite alone would create a missing file; the chunk only goes into a video
  // that exists.
  if (writable && !file->exists()) return false;
  // Unbuffered, so a short write on a full disk is seen at once and can be undone.
  const QIODevice::OpenMode mode = writable ? QIODevice::ReadWrite | QIODevice::Unbuffered : QIODevice::ReadOnly;
  if (!file->open(mode)) return false;
  device_ = std::move(file);
  return true;
}

bool RiffFile::open_buffer(QByteArray* bytes, bool writable) {
  close();
  auto buffer = std::make_unique<QBuffer>(bytes);
  if (!buffer->open(writable ? QIODevice::ReadWrite : QIODevice::ReadOnly)) return false;
  device_ = std::move(buffer);
  return true;
}

void RiffFile::close() {
  if (device_) device_->close();
  device_.reset();
}

bool RiffFile::is_open() const { return device_ != nullptr; }

std::int64_t RiffFile::size() const { return device_ ? device_->size() : 0; }

std::int64_t RiffFile::read_at(std::int64_t pos, char* out, std::int64_t n) {
  if (!device_ || pos < 0 || n <= 0 || pos >= size()) return 0;
  if (!device_->seek(pos)) return 0;
  const qint64 got = device_->read(out, n);
  return got < 0 ? 0 : got;
}

bool RiffFile::fail_write(FileError error) {
  write_error_ = error;
  return false;
}

// Why a write to a file failed, from the errno of the failing call.
static FileError write_failure(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return FileError::DiskFull;
  if (error == EACCES || error == EPERM || error == EROFS) return FileError::AccessError;
  return FileError::Other;
}

bool RiffFile::write_at(std::int64_t pos, const char* data, std::int64_t n) {
  if (!device_ || pos < 0 || pos > size()) return fail_write(FileError::Other);
  auto* file = dynamic_cast<QFile*>(device_.get());
  if (!file) {
    if (!device_->seek(pos)) return fail_write(FileError::Other);
    return device_->write(data, n) == n || fail_write(FileError::Other);
  }
  // Straight to the descriptor (the file is open unbuffered), so the cause of a short
  // write is the errno of that very call: Qt's own bookkeeping after a failed write
  // may change errno.
  std::int64_t done = 0;
  while (done < n) {
    const ssize_t w = ::pwrite(file->handle(), data + done, static_cast<std::size_t>(n - done), pos + done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return fail_write(write_failure(w < 0 ? errno : ENOSPC));
    done += w;
  }
  return true;
}

bool RiffFile::flush() {
  // Files are written through their descriptor: nothing waits in a buffer.
  if (auto* file = dynamic_cast<QFile*>(device_.get())) return file->flush() || fail_write(FileError::Other);
  return device_ != nullptr;
}

std::optional<RiffHeader> RiffFile::read_header(std::int64_t pos) {
  char bytes[12];
  const std::int64_t got = read_at(pos, bytes, sizeof bytes);
  if (got < 8) return std::nullopt;
  RiffHeader h;
  h.position = pos;
  h.id = get_le32(bytes);
  h.size = get_le32(bytes + 4);
  h.has_list_type = got >= 12;
  if (h.has_list_type) h.list_type = get_le32(bytes + 8);
  return h;
}

RiffWalk RiffFile::walk(std::int64_t pos, std::uint32_t wanted) {
  RiffWalk result;
  const std::int64_t end = size();
  while (pos >= 0 && pos <= end - 8) {
    const auto h = read_header(pos);
    if (!h) break;
    result.last = h;
    if (h->id == wanted) {
      result.found = true;
      return result;
    }
    pos = h->next_offset();
  }
  return result;
}

bool RiffFile::write_list_chunk(std::int64_t pos, std::uint32_t list_type, const QByteArray& payload) {
  const std::uint32_t data_size = 4u + static_cast<std::uint32_t>(payload.size());
  // The whole chunk goes out in one write, its size already in the header, so a
  // failed write never leaves a chunk that claims more than it holds.
  QByteArray chunk(12, '\0');
  put_le32(chunk.data(), fourcc("LIST"));
  put_le32(chunk.data() + 4, data_size);
  put_le32(chunk.data() + 8, list_type);
  chunk += payload;
  if (data_size & 1u) chunk += '\0';
  if (!write_at(pos, chunk.constData(), chunk.size())) return false;
  return flush();
}

bool RiffFile::truncate(std::int64_t new_size) {
  if (auto* file = dynamic_cast<QFile*>(device_.get())) return file->resize(new_size);
  if (auto* buffer = dynamic_cast<QBuffer*>(device_.get())) {
    buffer->buffer().truncate(new_size);
    return true;
  }
  return false;
}

}  // namespace zvk
