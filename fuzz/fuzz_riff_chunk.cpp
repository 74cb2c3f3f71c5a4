// Fuzzes the chunk search, the reader and the writer of the parameter chunk over
// arbitrary file bytes in memory. A chunk appended to any file must read back as
// written, and the bytes before it must not change.
#include "files/avi_chunk.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray original(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  QByteArray bytes = original;
  RiffFile reader;
  if (!reader.open_buffer(&bytes, false)) std::abort();
  find_parameter_chunk(reader, ChunkSearch::Reading);
  find_parameter_chunk(reader, ChunkSearch::Writing);
  const AviReadResult read = read_avi_record(reader);
  if (read.status == AviReadStatus::Found) avi_parameters_of(read.record);
  reader.close();

  ExperimentParams p;
  p.frame_step = 3;
  p.max_frame = 77;
  p.min_frame = 5;
  p.video_scale_x = 321.5f;
  p.mass1 = 0.5f;
  p.fps = 25;
  const AviParameterRecord record = make_avi_record(p);
  RiffFile writer;
  if (!writer.open_buffer(&bytes, true)) std::abort();
  const AviWriteStatus status = write_avi_record(writer, record);
  writer.close();
  switch (status) {
    case AviWriteStatus::Appended: {
      if (bytes.size() != original.size() + avi_chunk_size) std::abort();
      if (std::memcmp(bytes.constData(), original.constData(), size) != 0) std::abort();
      RiffFile again;
      again.open_buffer(&bytes, false);
      const AviReadResult back = read_avi_record(again);
      if (back.status != AviReadStatus::Found) std::abort();
      if (encode_avi_record(back.record).left(avi_record_stored) != encode_avi_record(record).left(avi_record_stored))
        std::abort();
      break;
    }
    case AviWriteStatus::Replaced:
      // In place: only the chunk's 92 bytes near the end may differ, and the file
      // grows only when the old chunk ran past the end.
      if (bytes.size() < original.size() || bytes.size() > original.size() + avi_chunk_size) std::abort();
      if (original.size() > 99 && std::memcmp(bytes.constData(), original.constData(), size - 99) != 0) std::abort();
      break;
    case AviWriteStatus::NotRiff:
      if (bytes != original) std::abort();
      break;
    case AviWriteStatus::CannotOpen:
    case AviWriteStatus::WriteFailed:
      std::abort();  // a buffer always opens and takes the write
  }
  return 0;
}
