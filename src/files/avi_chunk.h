// The experimental parameters stored inside a video file: a 92-byte "LIST"/"JUNK"
// chunk appended after the video data (or rewritten in place), the search for it near
// the end of the file, and the state operations that read and write it.
#pragma once

#include "core/experiment_state.h"

#include "platform/errors.h"
#include "platform/riff_file.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace zvk {

// The record begins with this 16-character marker (15 characters and a blank).
inline constexpr char avi_marker[] = "Zelvan-Kinetics ";
inline constexpr int avi_record_size = 92;  // in memory
inline constexpr int avi_record_stored = 80;  // the chunk holds the first 80 bytes
inline constexpr int avi_chunk_size = 92;  // "LIST", size 84, "JUNK", 80 record bytes

// The parameter record, field for field as laid out in the file (little-endian).
struct AviParameterRecord {
  std::array<char, 16> marker{};
  std::int32_t frame_step = 0;
  std::int32_t max_frame = 0;
  float scale_x = 0;
  float scale_y = 0;  // written equal to scale_x, ignored when read
  float mass1 = 0;
  float mass2 = 0;
  float fps = 0;
  std::int32_t min_frame = 0;
  float inertia1 = 0;
  float inertia2 = 0;
  // The first holds the axes angle (degrees; 0 for the window's own axes), the
  // others are 0. Readers that ignore them lose only the turn of the axes.
  std::array<float, 6> reserved{};
  std::array<float, 3> reserved_memory{};  // never stored

  bool has_marker() const;
};

// The 92 bytes of the record in memory (the chunk stores the first 80).
QByteArray encode_avi_record(const AviParameterRecord& record);
// Reads a record from up to 92 bytes; missing bytes read as 0.
AviParameterRecord decode_avi_record(const QByteArray& bytes);

// A record with the marker: frame step rounded to a whole number (halves to even,
// kept within 32 bits), both scales = video_scale_x, the axes angle in the first
// reserved field, the others 0; the origin is not stored.
AviParameterRecord make_avi_record(const ExperimentParams& parameters);
// The values of a record with the reader's clamps: a frame step below 1 becomes 1; a
// scale, mass, rate or inertia outside its range (core/value_ranges.h), or not a finite
// number, becomes its default: scale 400, mass 1 1, mass 2 0, 30 frames per second,
// inertias 0.
// The origin is taken from `base` (the chunk does not store one); both scales are
// the record's scale; the axes angle is the first reserved field (0 when it is not a
// number or beyond +-360).
ExperimentParams avi_parameters_of(const AviParameterRecord& record, const ExperimentParams& base = {});

// Which test the search applies to the last chunk header of a walk.
enum class ChunkSearch {
  Reading,  // identifier "LIST" and size below 257
  Writing,  // size exactly 84 and the record at data offset + 4 begins with the marker
};

// Looks for the chunk near the end of the file: for start offsets p = S - 99 .. S
// (S the size), walks the chain of chunk headers from p until fewer than 8 bytes
// remain; a walk that meets an "INFO" header is passed over, otherwise its last
// complete header is judged by `search`. The first accepted header, or nullopt.
// A header cut short by the end of the file (8 to 11 bytes) counts as complete.
std::optional<RiffHeader> find_parameter_chunk(RiffFile& file, ChunkSearch search);

enum class AviReadStatus {
  Found,     // a chunk with the marker: `record` holds it
  NotFound,  // no chunk, or the file could not be opened
  NoMarker,  // a "LIST" chunk near the end that is not ours
};

struct AviReadResult {
  AviReadStatus status = AviReadStatus::NotFound;
  AviParameterRecord record;
};

// Reads the chunk: `size` bytes from data offset + 4, never more than 92.
AviReadResult read_avi_record(RiffFile& file);
AviReadResult read_avi_record(const QString& path);

enum class AviWriteStatus {
  Appended,    // no chunk was found: 92 bytes added at the end
  Replaced,    // the chunk found was rewritten in place; the size is unchanged
  CannotOpen,  // missing, read-only, a directory: the file is unchanged
  UnknownContainer,  // not AVI, MPEG, MP4 or MOV and no chunk of ours in it: nothing written
  WriteFailed, // the write failed; an append is cut back, so the file is as before
};

// Writes the record's chunk over an existing one or at the end of the file. New
// chunks go only into the containers the open dialog lists, recognised by their
// first bytes: RIFF AVI, MPEG program streams and MP4/MOV; their decoders never read
// past their own data, so the frames stay as they were. Any other file is only
// rewritten in place when it already carries our chunk, and never grows.
// On WriteFailed, `error` (when given) says why: DiskFull for a full disk.
AviWriteStatus write_avi_record(RiffFile& file, const AviParameterRecord& record, FileError* error = nullptr);
AviWriteStatus write_avi_record(const QString& path, const AviParameterRecord& record, FileError* error = nullptr);

// The message shown when `write_avi_parameters` meets a file of another kind.
QString unknown_container_message(const QString& path);

// State operations.

// Reads the chunk of `state.video_file`. Found: sets frame_step, max_frame, both
// scales, the masses, fps, min_frame and the inertias (with the clamps above), shows
// them on the readout panel, restores the mass buttons' captions, sets
// avi_params_found and lets pending events run. No chunk: nothing changes
// (avi_params_found keeps the caller's value). A chunk without the marker: only
// avi_params_found = false.
void read_avi_parameters();

// How write_avi_parameters releases and reopens the video around the write: the
// video device holds the file open while it plays. Until they are set (the video
// layer sets them) both do nothing.
void set_video_reopen_hooks(std::function<void()> close_video, std::function<void()> open_video);

// Builds the record from the state and writes it into `state.video_file`, closing
// the video first and opening it again afterwards (also after a failure). Messages:
// "Could not open the avi file for parameter writing.  Make sure the avi file is not
// write protected." when it cannot be opened for writing; unknown_container_message() for a
// file of another container; the platform's error text when the write fails. True
// when the chunk was written.
bool write_avi_parameters();

}  // namespace zvk
