// What the sample table of an MP4/MOV file says about one track, read from the moov box
// alone: the sample count, the edit list's size and each sample's composition offset
// (presentation time minus decode time), which FFmpeg's index entries do not carry.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zvk {

struct Mp4TrackTable {
  bool found = false;       // the track's sample table was read
  bool fragmented = false;  // the file has movie fragments: samples outside the moov box
  std::uint32_t sample_count = 0;  // from stsz (or stz2)
  int edits = 0;            // edit-list entries that map media (empty edits not counted)
  // Per sample in decode order, from ctts; empty when the track has no ctts. Shorter
  // than sample_count when the ctts box covers fewer samples.
  std::vector<std::int32_t> composition_offsets;
};

// Reads `n` bytes at `pos` into `out`; false when they cannot be read.
using Mp4Reader = std::function<bool(std::int64_t pos, std::int64_t n, std::vector<std::uint8_t>& out)>;

// Walks the top-level boxes of a file of `file_size` bytes (reading only their headers)
// to the moov box, reads it and returns the table of the trak whose tkhd carries
// `track_id`. found is false when there is no moov box, no such track, the moov box is
// larger than 256 MB or a box is malformed.
Mp4TrackTable read_mp4_track_table(const Mp4Reader& read, std::int64_t file_size, std::uint32_t track_id);

}  // namespace zvk
