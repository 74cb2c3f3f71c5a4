// The MP4/MOV sample-table reader on files built box by box: it finds the moov box
// wherever it sits, reads only box headers on the way, picks the track by its id and
// expands the composition offsets per sample.
#include "platform/mp4_sample_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zvk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes most significant byte first, the byte order of MP4 box fields.
void put32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
void put64(Bytes& b, std::uint64_t v) {
  put32(b, static_cast<std::uint32_t>(v >> 32));
  put32(b, static_cast<std::uint32_t>(v));
}

// A box is a 32-bit size that counts its own 8-byte header, then the four-character type, then the
// payload; a 100-byte payload gives a size of 108.
Bytes box(const char* type, const Bytes& payload) {
  Bytes b;
  put32(b, static_cast<std::uint32_t>(payload.size() + 8));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// A full box payload: one word with the version in the top byte and zero flags, then the given
// words.
Bytes full(int version, std::initializer_list<std::uint32_t> words) {
  Bytes b;
  put32(b, static_cast<std::uint32_t>(version) << 24);
  for (std::uint32_t w : words) put32(b, w);
  return b;
}

// In a version 0 tkhd the track id follows the creation and modification times, so it is the third
// word after version and flags.
Bytes tkhd(std::uint32_t id) { return box("tkhd", full(0, {0, 0, id, 0, 0})); }

// A trak with `samples` samples, the ctts runs (count, offset) and the elst media times
// (-1 for an empty edit); no ctts or edts box when the lists are empty.
Bytes trak(std::uint32_t id, std::uint32_t samples, std::vector<std::pair<std::uint32_t, std::int32_t>> ctts,
           std::vector<std::int32_t> edits = {}) {
  // An stsz box whose sample size word is 0, followed by the sample count.
  Bytes stbl_payload = box("stsz", full(0, {0, samples}));
  if (!ctts.empty()) {
    // Version 1 ctts, so the offsets are signed and the negative run in the first test is valid.
    Bytes c = full(1, {static_cast<std::uint32_t>(ctts.size())});
    for (auto [n, off] : ctts) {
      put32(c, n);
      put32(c, static_cast<std::uint32_t>(off));
    }
    stbl_payload = join({stbl_payload, box("ctts", c)});
  }
  Bytes kids = tkhd(id);
  if (!edits.empty()) {
    Bytes e = full(0, {static_cast<std::uint32_t>(edits.size())});
    for (std::int32_t media_time : edits) {
      // Each elst entry holds a segment duration of 1000, the media time, and a rate of 1.0 in
      // 16.16 fixed point.
      put32(e, 1000);
      put32(e, static_cast<std::uint32_t>(media_time));
      put32(e, 0x00010000);
    }
    kids = join({kids, box("edts", box("elst", e))});
  }
  return box("trak", join({kids, box("mdia", box("minf", box("stbl", stbl_payload)))}));
}

struct File {
  Bytes bytes;
  // Lets a test check that the large mdat payload was never read.
  std::int64_t read = 0;  // bytes handed out
  Mp4TrackTable table(std::uint32_t id) {
    const Mp4Reader reader = [this](std::int64_t pos, std::int64_t n, Bytes& out) {
      // Any read past the end fails, which is how a moov box that claims more bytes than the file
      // holds gets noticed.
      if (pos < 0 || pos + n > static_cast<std::int64_t>(bytes.size())) return false;
      out.assign(bytes.begin() + pos, bytes.begin() + pos + n);
      read += n;
      return true;
    };
    return read_mp4_track_table(reader, static_cast<std::int64_t>(bytes.size()), id);
  }
};

const Bytes ftyp = box("ftyp", Bytes(16, 'a'));
// One MiB of media, so reading it would far exceed the read bound checked below.
const Bytes mdat = box("mdat", Bytes(1 << 20, 0x55));

TEST(Mp4SampleTable, MoovAfterTheDataIsFoundWithoutReadingTheData) {
  const Bytes moov = box("moov", join({box("mvhd", Bytes(100, 0)),
                                       trak(1, 5, {{1, 1024}, {2, 512}, {2, -256}}, {1024}),
                                       trak(2, 7, {})}));
  File f{join({ftyp, mdat, moov})};
  const Mp4TrackTable t = f.table(1);
  ASSERT_TRUE(t.found);
  EXPECT_FALSE(t.fragmented);
  EXPECT_EQ(t.sample_count, 5u);
  EXPECT_EQ(t.edits, 1);
  // The runs (1, 1024), (2, 512) and (2, -256) expand to one offset per sample: 1 + 2 + 2 = 5
  // entries.
  EXPECT_EQ(t.composition_offsets, (std::vector<std::int32_t>{1024, 512, 512, -256, -256}));
  // Only the moov box and the headers of the boxes before it may be read; the 100 bytes of slack
  // cover those headers.
  EXPECT_LT(f.read, static_cast<std::int64_t>(moov.size()) + 100);

  const Mp4TrackTable other = f.table(2);
  ASSERT_TRUE(other.found);
  EXPECT_EQ(other.sample_count, 7u);
  EXPECT_TRUE(other.composition_offsets.empty());
  EXPECT_EQ(other.edits, 0);
  // No track has id 3.
  EXPECT_FALSE(f.table(3).found);
}

TEST(Mp4SampleTable, EditsFragmentsAndMalformedBoxes) {
  struct Case {
    const char* what;
    Bytes file;
    bool found, fragmented;
    int edits;
    std::size_t offsets;
  };
  const Bytes plain = box("moov", trak(1, 4, {{4, 0}}));
  Bytes big_mdat;  // a 64-bit size header before the moov box
  // A size of 1 means the real size follows the type as a 64-bit word; here that is 16 header
  // bytes plus 64 payload bytes.
  put32(big_mdat, 1);
  big_mdat.insert(big_mdat.end(), {'m', 'd', 'a', 't'});
  put64(big_mdat, 16 + 64);
  big_mdat.resize(16 + 64, 0);
  Bytes cut = join({ftyp, plain});
  // With the last 10 bytes dropped, the moov header claims more than the file holds.
  cut.resize(cut.size() - 10);
  // The empty edit (-1) is not counted, so {-1, 0} gives one edit; a ctts that covers 3 of 4
  // samples yields 3 offsets, not padded; a moof after the moov or an mvex inside it marks the
  // file fragmented.
  const Case cases[] = {
      {"moov first", join({ftyp, plain, mdat}), true, false, 0, 4},
      {"64-bit box size", join({ftyp, big_mdat, plain}), true, false, 0, 4},
      {"an empty edit before the media", join({ftyp, box("moov", trak(1, 4, {}, {-1, 0}))}), true, false, 1, 0},
      {"two media edits", join({ftyp, box("moov", trak(1, 4, {}, {0, 2000}))}), true, false, 2, 0},
      {"ctts shorter than the samples", join({ftyp, box("moov", trak(1, 4, {{3, 10}}))}), true, false, 0, 3},
      {"fragments after the moov", join({ftyp, plain, box("moof", Bytes(8, 0)), mdat}), true, true, 0, 4},
      {"mvex in the moov", join({ftyp, box("moov", join({trak(1, 4, {}), box("mvex", Bytes(8, 0))}))}), true, true, 0, 0},
      {"no moov", join({ftyp, mdat}), false, false, 0, 0},
      {"moov cut short", cut, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File f{c.file};
    const Mp4TrackTable t = f.table(1);
    EXPECT_EQ(t.found, c.found);
    EXPECT_EQ(t.fragmented, c.fragmented);
    // When the track is not found, the other fields are not checked.
    if (!c.found) continue;
    EXPECT_EQ(t.sample_count, 4u);
    EXPECT_EQ(t.edits, c.edits);
    EXPECT_EQ(t.composition_offsets.size(), c.offsets);
  }
}

}  // namespace
}  // namespace zvk
