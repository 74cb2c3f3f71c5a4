/*
 * Stores a run's parameters in a small chunk inside a video file and reads them back.
 * encode/decode turn a record into little-endian bytes and back. make_avi_record and
 * avi_parameters_of convert between a record and ExperimentParams. find_parameter_chunk locates
 * the chunk by walking chunk headers from each of the last 100 offsets. Writing closes the video
 * through hooks set by the video layer, then replaces the chunk or appends one, and reopens the
 * video. Reading puts the values into the global state and refreshes the readouts.
 */
#include "files/avi_chunk.h"

#include "core/experiment_state.h"
#include "core/readouts.h"
#include "core/value_ranges.h"
#include "platform/errors.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace zvk {

namespace {

// Bytes are stored lowest first, so the layout is little-endian whatever the host's byte order.
void put_u32(QByteArray& out, int offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((v >> (8 * i)) & 0xffu);
}

std::uint32_t get_u32(const QByteArray& in, int offset) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[offset + i])) << (8 * i);
  return v;
}

void put_i32(QByteArray& out, int offset, std::int32_t v) { put_u32(out, offset, static_cast<std::uint32_t>(v)); }
void put_f32(QByteArray& out, int offset, float v) { put_u32(out, offset, std::bit_cast<std::uint32_t>(v)); }
std::int32_t get_i32(const QByteArray& in, int offset) { return static_cast<std::int32_t>(get_u32(in, offset)); }
float get_f32(const QByteArray& in, int offset) { return std::bit_cast<float>(get_u32(in, offset)); }

// A non-finite step becomes 1. Other values round to nearest and are clamped to the int32 range,
// so 3e10 gives 2147483647 rather than an out-of-range cast.
std::int32_t round_to_int32(double v) {
  if (!std::isfinite(v)) return 1;
  const double r = std::nearbyint(v);
  return static_cast<std::int32_t>(
      std::clamp(r, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                 static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

bool starts_with_marker(RiffFile& file, std::int64_t pos) {
  char marker[16];
  // All 16 bytes at the offset must equal the marker, including its trailing blank.
  return file.read_at(pos, marker, 16) == 16 && std::memcmp(marker, avi_marker, 16) == 0;
}

// The containers the open dialog lists: RIFF AVI, MPEG program streams (a pack
// header first) and MP4/MOV (a box whose type is one QuickTime and ISO files start
// with). Their readers stop at the end of their own structure, so a chunk appended
// after it leaves every frame as it was.
bool takes_appended_chunk(RiffFile& file) {
  unsigned char head[12];
  if (file.read_at(0, reinterpret_cast<char*>(head), 12) != 12) return false;
  if (std::memcmp(head, "RIFF", 4) == 0) return true;
  if (head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0xBA) return true;
  // For MP4/MOV the box type sits at bytes 4 to 7, after the 4-byte box size.
  for (const char* box : {"ftyp", "moov", "mdat", "wide", "free", "skip"})
    if (std::memcmp(head + 4, box, 4) == 0) return true;
  return false;
}

struct VideoReopenHooks {
  std::function<void()> close_video;
  std::function<void()> open_video;
};

VideoReopenHooks& reopen_hooks() {
  // A single function-local static shared by set_video_reopen_hooks and write_avi_parameters. Its
  // empty functions are skipped until the video layer sets them.
  static VideoReopenHooks hooks;
  return hooks;
}

}  // namespace

bool AviParameterRecord::has_marker() const { return std::memcmp(marker.data(), avi_marker, 16) == 0; }

QByteArray encode_avi_record(const AviParameterRecord& r) {
  QByteArray out(avi_record_size, '\0');
  // The fields are laid out in order: the marker at 0 to 15, then 4 bytes per field from 16, with
  // reserved from 56 and reserved_memory from 80, ending at 92.
  std::memcpy(out.data(), r.marker.data(), 16);
  put_i32(out, 16, r.frame_step);
  put_i32(out, 20, r.max_frame);
  put_f32(out, 24, r.scale_x);
  put_f32(out, 28, r.scale_y);
  put_f32(out, 32, r.mass1);
  put_f32(out, 36, r.mass2);
  put_f32(out, 40, r.fps);
  put_i32(out, 44, r.min_frame);
  put_f32(out, 48, r.inertia1);
  put_f32(out, 52, r.inertia2);
  for (int i = 0; i < 6; ++i) put_f32(out, 56 + 4 * i, r.reserved[static_cast<std::size_t>(i)]);
  for (int i = 0; i < 3; ++i) put_f32(out, 80 + 4 * i, r.reserved_memory[static_cast<std::size_t>(i)]);
  return out;
}

AviParameterRecord decode_avi_record(const QByteArray& bytes) {
  // Short input is padded with zero bytes, so any field past the data reads as 0.
  QByteArray in = bytes.left(avi_record_size);
  in.resize(avi_record_size, '\0');
  AviParameterRecord r;
  std::memcpy(r.marker.data(), in.constData(), 16);
  r.frame_step = get_i32(in, 16);
  r.max_frame = get_i32(in, 20);
  r.scale_x = get_f32(in, 24);
  r.scale_y = get_f32(in, 28);
  r.mass1 = get_f32(in, 32);
  r.mass2 = get_f32(in, 36);
  r.fps = get_f32(in, 40);
  r.min_frame = get_i32(in, 44);
  r.inertia1 = get_f32(in, 48);
  r.inertia2 = get_f32(in, 52);
  for (int i = 0; i < 6; ++i) r.reserved[static_cast<std::size_t>(i)] = get_f32(in, 56 + 4 * i);
  for (int i = 0; i < 3; ++i) r.reserved_memory[static_cast<std::size_t>(i)] = get_f32(in, 80 + 4 * i);
  return r;
}

AviParameterRecord make_avi_record(const ExperimentParams& p) {
  AviParameterRecord r;
  std::memcpy(r.marker.data(), avi_marker, 16);
  r.frame_step = round_to_int32(p.frame_step);
  r.max_frame = p.max_frame;
  // Only video_scale_x is stored, in both scale fields; reading uses scale_x alone.
  r.scale_x = r.scale_y = p.video_scale_x;
  r.mass1 = p.mass1;
  r.mass2 = p.mass2;
  r.fps = p.fps;
  r.min_frame = p.min_frame;
  r.inertia1 = p.inertia1;
  r.inertia2 = p.inertia2;
  r.reserved[0] = p.axes_angle;
  return r;
}

ExperimentParams avi_parameters_of(const AviParameterRecord& r, const ExperimentParams& base) {
  ExperimentParams p = base;
  // A frame step of 0 or below, for example from a damaged chunk, becomes 1. The max and min
  // frames are taken as stored.
  p.frame_step = r.frame_step < 1 ? 1 : r.frame_step;
  p.max_frame = r.max_frame;
  p.min_frame = r.min_frame;
  // A value outside its range (a damaged chunk, or one written before the ranges held)
  // reads as the default.
  const auto in_range = [](const ValueRange& range, float v, float otherwise) { return range.contains(v) ? v : otherwise; };
  p.video_scale_x = p.video_scale_y = in_range(scale_range, r.scale_x, 400.0f);
  p.mass1 = in_range(mass1_range, r.mass1, 1.0f);
  p.mass2 = in_range(mass2_range, r.mass2, 0.0f);
  p.fps = in_range(fps_range, r.fps, 30.0f);
  p.inertia1 = in_range(inertia_range, r.inertia1, 0.0f);
  p.inertia2 = in_range(inertia_range, r.inertia2, 0.0f);
  const float angle = r.reserved[0];
  // A NaN angle fails isfinite and becomes 0, as does 400; -360 is kept.
  p.axes_angle = std::isfinite(angle) && std::abs(angle) <= 360 ? angle : 0.0f;
  return p;
}

std::optional<RiffHeader> find_parameter_chunk(RiffFile& file, ChunkSearch search) {
  const std::int64_t size = file.size();
  // k runs from 1 to 100, so p runs from size-99 to size. Negative offsets in files shorter than
  // 100 bytes are skipped.
  for (int k = 1; k <= 100; ++k) {
    const std::int64_t p = size - 100 + k;
    if (p < 0) continue;
    const RiffWalk walk = file.walk(p, fourcc("INFO"));
    // A walk counts only if it met no INFO header and ended on a complete header. The first
    // accepted start offset wins, so offsets further back are tried first.
    if (walk.found || !walk.last) continue;
    const RiffHeader& h = *walk.last;
    if (search == ChunkSearch::Reading) {
      // Reading accepts any LIST chunk under 257 bytes. The marker test in read_avi_record then
      // tells ours apart, giving NoMarker otherwise.
      if (h.id == fourcc("LIST") && h.size < 257) return h;
    } else {
      // Writing requires size 84 and the marker 4 bytes into the data, past the list type, so only
      // a chunk carrying our record is overwritten.
      if (h.size == 84 && starts_with_marker(file, h.data_offset() + 4)) return h;
    }
  }
  return std::nullopt;
}

AviReadResult read_avi_record(RiffFile& file) {
  AviReadResult result;
  const auto chunk = find_parameter_chunk(file, ChunkSearch::Reading);
  if (!chunk) return result;
  // At most 92 bytes are read, starting past the 4-byte list type. A short read is cut to the
  // bytes that arrived, and decode fills the rest with zeros.
  const std::int64_t want = std::min<std::int64_t>(chunk->size, avi_record_size);
  QByteArray bytes(static_cast<qsizetype>(want), '\0');
  const std::int64_t got = file.read_at(chunk->data_offset() + 4, bytes.data(), want);
  bytes.truncate(static_cast<qsizetype>(got));
  result.record = decode_avi_record(bytes);
  // Found only when the first 16 bytes match the marker.
  result.status = result.record.has_marker() ? AviReadStatus::Found : AviReadStatus::NoMarker;
  return result;
}

AviReadResult read_avi_record(const QString& path) {
  RiffFile file;
  // An open failure returns the default result, which is NotFound.
  if (!file.open(path, false)) return {};
  return read_avi_record(file);
}

AviWriteStatus write_avi_record(RiffFile& file, const AviParameterRecord& record, FileError* error) {
  // Only the first 80 record bytes are written; write_list_chunk adds LIST, the size and JUNK
  // around them.
  const QByteArray stored = encode_avi_record(record).left(avi_record_stored);
  const auto failed = [&] {
    if (error) *error = file.write_error();
    return AviWriteStatus::WriteFailed;
  };
  // A chunk of ours is rewritten at its own position whatever the container, so the file size
  // stays the same.
  if (const auto chunk = find_parameter_chunk(file, ChunkSearch::Writing)) {
    return file.write_list_chunk(chunk->position, fourcc("JUNK"), stored) ? AviWriteStatus::Replaced : failed();
  }
  // Appending is limited to the recognised containers; any other file without our chunk is left
  // untouched.
  if (!takes_appended_chunk(file)) return AviWriteStatus::UnknownContainer;
  const std::int64_t end = file.size();
  if (file.write_list_chunk(end, fourcc("JUNK"), stored)) return AviWriteStatus::Appended;
  const AviWriteStatus status = failed();
  // The video back to its old length: no part of a chunk stays after its frames.
  file.truncate(end);
  return status;
}

AviWriteStatus write_avi_record(const QString& path, const AviParameterRecord& record, FileError* error) {
  RiffFile file;
  if (!file.open(path, true)) return AviWriteStatus::CannotOpen;
  return write_avi_record(file, record, error);
}

QString unknown_container_message(const QString& path) {
  return message_lines({QStringLiteral("The experimental parameters can be saved only in AVI, MPEG, MP4 and MOV "
                                       "files.  ") +
                            path + QStringLiteral(" is none of these, so the parameters were not saved."),
                        QString(),
                        QStringLiteral("Use \"Save data in a data file.\" to keep them with the marked data.")});
}

void read_avi_parameters() {
  // The path overload also returns NotFound when the file cannot be opened, so an unreadable video
  // leaves the state as it was.
  const AviReadResult result = read_avi_record(state.video_file);
  if (result.status == AviReadStatus::NotFound) return;
  if (result.status == AviReadStatus::NoMarker) {
    state.avi_params_found = false;
    return;
  }
  // The current params serve as the base, so the origin and other fields the record lacks are
  // kept.
  state.params = avi_parameters_of(result.record, state.params);
  show_parameter_readouts();
  reset_mass_captions();
  state.avi_params_found = true;
  // Pending events are processed only when an application object exists.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void set_video_reopen_hooks(std::function<void()> close_video, std::function<void()> open_video) {
  reopen_hooks() = {std::move(close_video), std::move(open_video)};
}

bool write_avi_parameters() {
  const AviParameterRecord record = make_avi_record(state.params);

  // The hooks are copied, so replacing them from inside a hook does not change the pair used by
  // this call.
  const VideoReopenHooks hooks = reopen_hooks();
  // The video is closed before the write and reopened after every outcome, failures included.
  if (hooks.close_video) hooks.close_video();
  FileError error = FileError::Other;
  const AviWriteStatus status = write_avi_record(state.video_file, record, &error);
  switch (status) {
    case AviWriteStatus::Appended:
    case AviWriteStatus::Replaced:
      break;
    case AviWriteStatus::CannotOpen:
      message_box(QStringLiteral("Could not open the avi file for parameter writing.  Make sure the avi file is "
                                 "not write protected."));
      break;
    case AviWriteStatus::UnknownContainer:
      message_box(unknown_container_message(state.video_file));
      break;
    case AviWriteStatus::WriteFailed:
      message_box(file_error_message(error, state.video_file));
      break;
  }
  if (hooks.open_video) hooks.open_video();
  // Only Appended and Replaced count as success; every other status has already shown its message
  // above.
  return status == AviWriteStatus::Appended || status == AviWriteStatus::Replaced;
}

}  // namespace zvk
