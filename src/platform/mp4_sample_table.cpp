/*
 * Reads one track's sample table from an MP4/MOV file through a reader the caller supplies.
 * read_mp4_track_table walks top-level box headers to find moov and notice fragments, then reads
 * all of moov in one call and descends trak, mdia, minf and stbl. children() and child() split a
 * buffer into boxes along the way. The helpers read the track id from tkhd, the sample count from
 * stsz or stz2, the mapping entries of elst and the runs of ctts. Each read is checked against its
 * box's size, and a failed check gives 0, false or fewer entries instead of reading past the box.
 */
#include "platform/mp4_sample_table.h"

#include <algorithm>
#include <cstring>

namespace zvk {

namespace {

// Packs four characters big-endian, so box_type("moov") equals be32 of the header bytes m, o, o,
// v.
constexpr std::uint32_t box_type(const char (&t)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(t[3]));
}

std::uint32_t be32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::uint64_t be64(const std::uint8_t* p) { return static_cast<std::uint64_t>(be32(p)) << 32 | be32(p + 4); }

// A box inside a buffer: its type and payload.
struct Box {
  std::uint32_t type = 0;
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// The boxes directly inside [p, p + n). False when one of them is malformed.
bool children(const std::uint8_t* p, std::size_t n, std::vector<Box>& out) {
  out.clear();
  std::size_t at = 0;
  // Fewer than 8 bytes left at the end is ignored as trailing data, not reported as an error.
  while (at + 8 <= n) {
    std::uint64_t size = be32(p + at);
    const std::uint32_t type = be32(p + at + 4);
    std::size_t header = 8;
    if (size == 1) {
      if (at + 16 > n) return false;
      size = be64(p + at + 8);
      header = 16;
    } else if (size == 0) {
      size = n - at;  // to the end of the parent
    }
    // The check is written as n - at so that at + size cannot overflow; a box that overruns its
    // parent fails the whole list.
    if (size < header || size > n - at) return false;
    out.push_back({type, p + at + header, static_cast<std::size_t>(size - header)});
    at += static_cast<std::size_t>(size);
  }
  return true;
}

const Box* find(const std::vector<Box>& boxes, std::uint32_t type) {
  for (const Box& b : boxes)
    if (b.type == type) return &b;
  return nullptr;
}

// The child `type` of `parent`, copied out (the vector of children is reused).
bool child(const Box& parent, std::uint32_t type, Box& out) {
  // Parses the parent's children again on every call. The returned Box points into the caller's
  // byte buffer and is valid only as long as that buffer is.
  std::vector<Box> kids;
  if (!children(parent.data, parent.size, kids)) return false;
  const Box* b = find(kids, type);
  if (!b) return false;
  out = *b;
  return true;
}

std::uint32_t track_id_of(const Box& trak) {
  Box tkhd;
  if (!child(trak, box_type("tkhd"), tkhd) || tkhd.size < 4) return 0;
  const int version = tkhd.data[0];
  // Version 1 has 64-bit creation and modification times and version 0 has 32-bit ones, both after
  // the 4 bytes of version and flags; the track id follows them. Example: version 0 reads the id
  // at offset 12, version 1 at offset 20.
  const std::size_t at = version == 1 ? 4 + 16 : 4 + 8;
  return tkhd.size >= at + 4 ? be32(tkhd.data + at) : 0;
}

bool read_sample_count(const Box& stbl, std::uint32_t& count) {
  Box b;
  // Both stsz and its compact form stz2 keep the sample count at offset 8, after the version and
  // flags and one 4-byte field.
  if (child(stbl, box_type("stsz"), b) && b.size >= 12) {
    count = be32(b.data + 8);
    return true;
  }
  if (child(stbl, box_type("stz2"), b) && b.size >= 12) {
    count = be32(b.data + 8);
    return true;
  }
  return false;
}

int count_edits(const Box& trak) {
  Box edts, elst;
  if (!child(trak, box_type("edts"), edts) || !child(edts, box_type("elst"), elst) || elst.size < 8)
    return 0;
  const int version = elst.data[0];
  const std::uint32_t entries = be32(elst.data + 4);
  const std::size_t entry_size = version == 1 ? 20 : 12;
  int mapped = 0;
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t at = 8 + i * entry_size;
    if (at + entry_size > elst.size) return 1000;  // cut short: count it as complicated
    const std::uint8_t* e = elst.data + at;
    // An empty edit has a media time of all ones. In version 1 it sits at offset 8, after a 64-bit
    // duration; in version 0 it sits at offset 4.
    const bool empty = version == 1 ? be64(e + 8) == ~std::uint64_t{0} : be32(e + 4) == ~std::uint32_t{0};
    if (!empty) ++mapped;
  }
  return mapped;
}

void read_offsets(const Box& stbl, std::uint32_t sample_count, std::vector<std::int32_t>& out) {
  Box ctts;
  if (!child(stbl, box_type("ctts"), ctts) || ctts.size < 8) return;
  const std::uint32_t entries = be32(ctts.data + 4);
  // Entries are runs of (count, offset), and expansion stops at sample_count so a ctts that claims
  // too much cannot grow the vector past the track. Example: runs (3, 512) and (2, 0) with 4
  // samples give 512, 512, 512, 0.
  for (std::uint32_t i = 0; i < entries && out.size() < sample_count; ++i) {
    const std::size_t at = 8 + static_cast<std::size_t>(i) * 8;
    if (at + 8 > ctts.size) break;
    const std::uint32_t n = be32(ctts.data + at);
    // Signed in version 1; read the same way in version 0, as FFmpeg does, where no
    // real offset comes near 2^31.
    std::int32_t offset;
    const std::uint32_t raw = be32(ctts.data + at + 4);
    // memcpy reinterprets the unsigned bits as a signed value without an implementation-defined
    // narrowing conversion.
    std::memcpy(&offset, &raw, sizeof offset);
    const std::size_t take = std::min<std::size_t>(n, sample_count - out.size());
    out.insert(out.end(), take, offset);
  }
}

}  // namespace

Mp4TrackTable read_mp4_track_table(const Mp4Reader& read, std::int64_t file_size, std::uint32_t track_id) {
  Mp4TrackTable table;
  std::vector<std::uint8_t> bytes;
  std::int64_t at = 0;
  std::int64_t moov_at = -1, moov_size = 0;
  int header = 8;
  // The header walk stops at the end of the file or after 100000 boxes.
  for (int boxes = 0; at + 8 <= file_size && boxes < 100000; ++boxes) {
    // Reads 16 bytes where the file still has them, so a 64-bit size is available, and 8 bytes
    // otherwise.
    if (!read(at, 16 <= file_size - at ? 16 : 8, bytes)) return table;
    std::uint64_t size = be32(bytes.data());
    const std::uint32_t type = be32(bytes.data() + 4);
    int h = 8;
    if (size == 1) {
      if (bytes.size() < 16) return table;
      size = be64(bytes.data() + 8);
      h = 16;
    } else if (size == 0) {
      size = static_cast<std::uint64_t>(file_size - at);
    }
    if (size < static_cast<std::uint64_t>(h)) return table;
    if (type == box_type("moof")) table.fragmented = true;
    if (type == box_type("moov") && moov_at < 0) {
      moov_at = at;
      moov_size = static_cast<std::int64_t>(std::min<std::uint64_t>(size, static_cast<std::uint64_t>(file_size - at)));
      header = h;
      // A moof before moov means the fragments were already seen, so nothing after moov needs
      // walking.
      if (table.fragmented) break;
    }
    // A box that runs past the end of the file stops the walk. A moov already found still counts,
    // with its size clipped to the file.
    if (size > static_cast<std::uint64_t>(file_size - at)) break;
    at += static_cast<std::int64_t>(size);
    // Once the moov box is known only fragments after it matter, and their first box
    // says so: one more header is enough.
    if (moov_at >= 0 && at > moov_at + moov_size) break;
  }
  // A moov payload larger than 256 MiB is refused before any attempt to read it into memory.
  if (moov_at < 0 || moov_size - header > (std::int64_t{256} << 20)) return table;
  if (!read(moov_at + header, moov_size - header, bytes)) return table;
  std::vector<Box> top;
  if (!children(bytes.data(), bytes.size(), top)) return table;
  // An mvex box inside moov also marks the file as fragmented, even when no moof header was
  // reached.
  if (find(top, box_type("mvex"))) table.fragmented = true;
  for (const Box& trak : top) {
    // Only the first trak carrying the id is used. A missing mdia, minf, stbl or sample count in
    // it ends the search with found false.
    if (trak.type != box_type("trak") || track_id_of(trak) != track_id) continue;
    Box mdia, minf, stbl;
    if (!child(trak, box_type("mdia"), mdia) || !child(mdia, box_type("minf"), minf) ||
        !child(minf, box_type("stbl"), stbl) || !read_sample_count(stbl, table.sample_count))
      return table;
    table.edits = count_edits(trak);
    read_offsets(stbl, table.sample_count, table.composition_offsets);
    table.found = true;
    return table;
  }
  return table;
}

}  // namespace zvk
