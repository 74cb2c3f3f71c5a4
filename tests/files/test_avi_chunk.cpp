// The parameter chunk at the byte level: the 92 bytes appended once, the in-place
// rewrite, foreign chunks, the clamps on reading, short and non-RIFF files.
#include "files/avi_chunk.h"

#include "core/experiment_state.h"
#include "platform/prompt.h"
#include "support/riff_bytes.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/write_limit.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace zvk {
namespace {

using test::chunk;
using test::le32;

// A small RIFF file shaped like an AVI: header list, an odd-sized chunk, frame data.
QByteArray fake_avi() {
  // The JUNK chunk holds 7 bytes, an odd size, so any walk over this file has to step over a chunk
  // whose size isn't even. The file holds no parameter chunk yet, so the first write to it appends
  // one.
  return test::riff_avi(chunk("LIST", QByteArray("hdrl") + chunk("avih", QByteArray(56, 'h'))) +
                        chunk("JUNK", QByteArray(7, 'j')) +
                        chunk("LIST", QByteArray("movi") + chunk("00dc", QByteArray(300, '\x5a'))));
}

// Each field gets a distinct value that isn't zero, and some floats, such as 29.97, are not exact
// in binary. A field stored at the wrong offset or narrowed to a smaller type therefore fails the
// exact comparisons in expect_same.
ExperimentParams sample_parameters() {
  ExperimentParams p;
  p.frame_step = 2;
  p.max_frame = 48;
  p.min_frame = 4;
  p.video_scale_x = 512.5f;
  p.mass1 = 0.25f;
  p.mass2 = 1.5f;
  p.fps = 29.97f;
  p.inertia1 = 0.0125f;
  p.inertia2 = 3;
  return p;
}

// Compares with EXPECT_EQ and no tolerance, so every float must come back bit for bit.
// video_scale_y and axes_angle are not compared here; the tests that need them check them
// separately.
void expect_same(const ExperimentParams& a, const ExperimentParams& b) {
  EXPECT_EQ(a.frame_step, b.frame_step);
  EXPECT_EQ(a.max_frame, b.max_frame);
  EXPECT_EQ(a.min_frame, b.min_frame);
  EXPECT_EQ(a.video_scale_x, b.video_scale_x);
  EXPECT_EQ(a.mass1, b.mass1);
  EXPECT_EQ(a.mass2, b.mass2);
  EXPECT_EQ(a.fps, b.fps);
  EXPECT_EQ(a.inertia1, b.inertia1);
  EXPECT_EQ(a.inertia2, b.inertia2);
}

// Pins the 92-byte layout. A 16-byte marker sits at 0, the frame step at 16 and the maximum frame
// at 20, both as little-endian 32-bit integers. A float y scale sits at 28, the minimum frame at
// 44, and zeros run from 56 to the end.
TEST(AviRecord, EncodesTheFieldsAtTheirOffsets) {
  const QByteArray bytes = encode_avi_record(make_avi_record(sample_parameters()));
  ASSERT_EQ(bytes.size(), 92);
  EXPECT_EQ(bytes.left(16), QByteArray("Zelvan-Kinetics "));
  EXPECT_EQ(bytes.mid(16, 4), le32(2));
  EXPECT_EQ(bytes.mid(20, 4), le32(48));
  // sample_parameters never sets video_scale_y, yet the float at offset 28 must equal 512.5, so
  // the record carries the x scale into the y-scale field.
  float scale_y = 0;
  std::memcpy(&scale_y, bytes.constData() + 28, 4);
  EXPECT_EQ(scale_y, 512.5f);
  EXPECT_EQ(bytes.mid(44, 4), le32(4));
  // With axes_angle left at its default, all 36 bytes of the reserved tail from offset 56 are
  // zero.
  EXPECT_EQ(bytes.mid(56), QByteArray(36, '\0'));
  // Decoding runs the encode chain in reverse, from bytes to record to parameters, and must give
  // back every compared field.
  expect_same(avi_parameters_of(decode_avi_record(bytes)), sample_parameters());
}

// The first reserved float at offset 56 carries the axes angle, while the other 32 reserved bytes
// from 60 stay zero. The loop then stores 1000 and NaN straight into the record, and each must
// come out as an angle of 0 rather than being passed on.
TEST(AviRecord, AxesAngleLivesInTheFirstReservedField) {
  ExperimentParams p = sample_parameters();
  p.axes_angle = -12.5f;
  const QByteArray bytes = encode_avi_record(make_avi_record(p));
  float stored = 0;
  std::memcpy(&stored, bytes.constData() + 56, 4);
  EXPECT_EQ(stored, -12.5f);
  EXPECT_EQ(bytes.mid(60), QByteArray(32, '\0'));
  EXPECT_EQ(avi_parameters_of(decode_avi_record(bytes)).axes_angle, -12.5f);
  for (const float odd : {1000.0f, std::numeric_limits<float>::quiet_NaN()}) {
    AviParameterRecord r = make_avi_record(sample_parameters());
    r.reserved[0] = odd;
    EXPECT_EQ(avi_parameters_of(r).axes_angle, 0);
  }
}

// The record keeps frame_step as a whole number. 2.6 must become 3, which a truncating cast would
// turn into 2.
TEST(AviRecord, RoundsTheFrameStepToAWholeNumber) {
  ExperimentParams p = sample_parameters();
  p.frame_step = 2.6;
  EXPECT_EQ(make_avi_record(p).frame_step, 3);
  p.frame_step = 2.5;  // halves go to even
  EXPECT_EQ(make_avi_record(p).frame_step, 2);
}

// The appended chunk is a LIST header whose size is 84: the 4-byte JUNK list type plus the first
// 80 record bytes. That makes 8 + 84 = 92 bytes in all. The last 12 bytes of the encoded record,
// which lie in its zero reserved tail, are not stored.
TEST(AviChunk, FirstWriteAppendsExactly92Bytes) {
  const QByteArray original = fake_avi();
  const QString path = test::scratch_file("clip.avi", original);
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
  const QByteArray after = test::read_bytes(path);
  ASSERT_EQ(after.size(), original.size() + 92);
  EXPECT_EQ(after.left(original.size()), original) << "the video's own bytes never change";
  const QByteArray tail = after.mid(original.size());
  EXPECT_EQ(tail.left(12), QByteArray("LIST") + le32(84) + QByteArray("JUNK"));
  EXPECT_EQ(tail.mid(12), encode_avi_record(make_avi_record(sample_parameters())).left(80));
  // The RIFF size field is unchanged, so the new chunk lies after the end the RIFF header
  // declares.
  EXPECT_EQ(after.mid(4, 4), original.mid(4, 4)) << "the RIFF size is left alone";

  // read_avi_record has to locate the chunk that write_avi_record just appended beyond the
  // declared RIFF end.
  const AviReadResult read = read_avi_record(path);
  ASSERT_EQ(read.status, AviReadStatus::Found);
  expect_same(avi_parameters_of(read.record), sample_parameters());
}

// The second write finds the existing chunk and overwrites its record, so the file stays at
// original + 92 instead of growing by another 92.
TEST(AviChunk, SecondWriteRewritesInPlace) {
  const QByteArray original = fake_avi();
  const QString path = test::scratch_file("twice.avi", original);
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
  ExperimentParams changed = sample_parameters();
  // Two fields change, so the read-back shows that the new record replaced the old one.
  changed.mass1 = 7;
  changed.max_frame = 12;
  ASSERT_EQ(write_avi_record(path, make_avi_record(changed)), AviWriteStatus::Replaced);
  const QByteArray after = test::read_bytes(path);
  EXPECT_EQ(after.size(), original.size() + 92);
  EXPECT_EQ(after.left(original.size()), original);
  expect_same(avi_parameters_of(read_avi_record(path).record), changed);
}

// A LIST whose list type isn't JUNK counts as a chunk that isn't ours. Reading reports NoMarker,
// which differs from NotFound, and writing leaves that chunk alone and appends ours after it.
TEST(AviChunk, ForeignListChunkIsNotOursAndGetsOneAppendedAfterIt) {
  const QByteArray original = fake_avi() + chunk("LIST", QByteArray("INFOISFT") + QByteArray(12, 'x'));
  const QString path = test::scratch_file("foreign.avi", original);
  EXPECT_EQ(read_avi_record(path).status, AviReadStatus::NoMarker);
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
  const QByteArray after = test::read_bytes(path);
  EXPECT_EQ(after.size(), original.size() + 92);
  EXPECT_EQ(after.left(original.size()), original);
  EXPECT_EQ(read_avi_record(path).status, AviReadStatus::Found);
}

// A JUNK chunk with 100 data bytes is appended after our chunk, and after that the read no longer
// finds ours. The search therefore does not reach back over that much trailing data.
TEST(AviChunk, ChunkFollowedByMoreThan99BytesIsNotFound) {
  const QString path = test::scratch_file("buried.avi", fake_avi());
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write(chunk("JUNK", QByteArray(100, 'z')));
  f.close();
  EXPECT_EQ(read_avi_record(path).status, AviReadStatus::NotFound);
}

// One row pairs the raw values stored in the record with the values avi_parameters_of must give
// after a round trip through a file. want_step is a double because the parameters' frame_step is a
// floating value (2.6 is stored in it above).
struct ClampCase {
  const char* name;
  std::int32_t frame_step;
  float scale, mass1, mass2, fps, inertia1;
  double want_step;
  float want_scale, want_mass1, want_mass2, want_fps, want_inertia1;
};

class AviClamp : public ::testing::TestWithParam<ClampCase> {};

// The record is written with write_avi_record and read back from disk, so the clamps are checked
// on what the reader actually gets.
TEST_P(AviClamp, ReadingClampsStoredValues) {
  const ClampCase& c = GetParam();
  AviParameterRecord r = make_avi_record(sample_parameters());
  r.frame_step = c.frame_step;
  r.scale_x = c.scale;
  r.scale_y = 123;  // ignored
  r.mass1 = c.mass1;
  r.mass2 = c.mass2;
  r.fps = c.fps;
  r.inertia1 = c.inertia1;
  const QString path = test::scratch_file(QString::fromLatin1(c.name) + ".avi", fake_avi());
  ASSERT_EQ(write_avi_record(path, r), AviWriteStatus::Appended);
  const ExperimentParams p = avi_parameters_of(read_avi_record(path).record);
  EXPECT_EQ(p.frame_step, c.want_step);
  EXPECT_EQ(p.video_scale_x, c.want_scale);
  EXPECT_EQ(p.mass1, c.want_mass1);
  EXPECT_EQ(p.mass2, c.want_mass2);
  EXPECT_EQ(p.fps, c.want_fps);
  EXPECT_EQ(p.inertia1, c.want_inertia1);
}

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float inf_f = std::numeric_limits<float>::infinity();

// The expected values show the fallbacks: frame step 1, scale 400, mass1 1, mass2 0, fps 30 and
// inertia1 0. For example, mass1_zero keeps its scale of 10, but its mass1 of 0 becomes 1 and its
// fps of -5 becomes 30. not_numbers keeps its step of 2 while every NaN or infinity falls back.
INSTANTIATE_TEST_SUITE_P(
    Cases, AviClamp,
    ::testing::Values(ClampCase{"kept", 3, 250, 2, 0.5f, 25, 0.75f, 3, 250, 2, 0.5f, 25, 0.75f},
                      // Outside the ranges the window and the command line take.
                      ClampCase{"out_of_range", 1, 1e12f, 1e-30f, -0.5f, 1e-45f, -1, 1, 400, 1, 0, 30, 0},
                      ClampCase{"past_the_top", 1, 2e9f, 2e9f, 2e9f, 2e6f, 2e9f, 1, 400, 1, 0, 30, 0},
                      ClampCase{"zeros", 0, 0, -2, -1, 0, 0, 1, 400, 1, 0, 30, 0},
                      ClampCase{"mass1_zero", 1, 10, 0, 0, -5, 0, 1, 10, 1, 0, 30, 0},
                      ClampCase{"negative_step", -4, -10, 1, 0, 30, 0, 1, 400, 1, 0, 30, 0},
                      ClampCase{"not_numbers", 2, nan_f, inf_f, nan_f, nan_f, inf_f, 2, 400, 1, 0, 30, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Files too short for a RIFF header plus a chunk header read as NotFound: an empty file, three
// bytes, and an 8-byte RIFF header with no form type.
TEST(AviChunk, ShortFilesHaveNoChunk) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("RIF"), QByteArray("RIFF\x04\0\0\0", 8)}) {
    const QString path = test::scratch_file("short.avi", bytes);
    // The hex dump in the message names the input that failed.
    EXPECT_EQ(read_avi_record(path).status, AviReadStatus::NotFound) << bytes.toHex().constData();
  }
  // A "LIST" header cut inside its list type is a chunk, but not ours.
  const QString path = test::scratch_file("short.avi", QByteArray("LIST\x54\0\0\0JUN", 11));
  // These 11 bytes are an 8-byte LIST header and three of the four list-type bytes. The result is
  // NoMarker, not NotFound, even though the three bytes present could start the JUNK type.
  EXPECT_EQ(read_avi_record(path).status, AviReadStatus::NoMarker);
}

// A 12-byte file with only the RIFF header and form type, and no chunks at all, still gets the
// chunk appended, giving 12 + 92 = 104 bytes.
TEST(AviChunk, MinimalRiffFileGetsAChunk) {
  const QString path = test::scratch_file("minimal.avi", QByteArray("RIFF\x04\0\0\0AVI ", 12));
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
  EXPECT_EQ(test::read_bytes(path).size(), 12 + 92);
  EXPECT_EQ(read_avi_record(path).status, AviReadStatus::Found);
}

// Only the 12-byte chunk header and the 16-byte marker are present, so the 64 later record bytes
// read as zeros. The clamps then turn frame step 0, scale 0 and fps 0 into 1, 400 and 30.
TEST(AviChunk, RecordCutShortByTheEndOfTheFileReadsZeros) {
  // Header and marker only: the rest of the record is missing.
  const QByteArray bytes = fake_avi() + QByteArray("LIST") + le32(84) + QByteArray("JUNK") + "Zelvan-Kinetics ";
  const QString path = test::scratch_file("cut.avi", bytes);
  const AviReadResult r = read_avi_record(path);
  ASSERT_EQ(r.status, AviReadStatus::Found);
  const ExperimentParams p = avi_parameters_of(r.record);
  EXPECT_EQ(p.frame_step, 1);
  EXPECT_EQ(p.video_scale_x, 400);
  EXPECT_EQ(p.fps, 30);
}

// Besides RIFF, the write appends to files whose first bytes it recognises. For any other start it
// returns UnknownContainer and writes nothing.
TEST(AviChunk, ListedContainersGetTheChunkAndOthersAreNotWritten) {
  // An MP4 begins with its "ftyp" box, an older QuickTime file with "moov" or "mdat",
  // an MPEG program stream with a pack header: each gets the 92 bytes at its end.
  for (const QByteArray& head : {QByteArray("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2", 24),
                                 QByteArray("\0\0\x10\0" "moov\0\0\0\0", 12),
                                 QByteArray("\0\0\x01\xba\x44\0\x04\0\x04\x01\0\0", 12)}) {
    const QByteArray original = head + QByteArray(400, '\x11');
    const QString path = test::scratch_file("clip.mp4", original);
    // The suffix is the same for all three heads, so only each file's bytes can decide that it is
    // accepted.
    EXPECT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
    const QByteArray after = test::read_bytes(path);
    EXPECT_EQ(after.size(), original.size() + 92);
    EXPECT_EQ(after.left(original.size()), original);
    EXPECT_EQ(read_avi_record(path).status, AviReadStatus::Found);
  }
  // A file of any other kind never grows.
  const QByteArray text = QByteArray("This is a lab report, not a video.\n").repeated(20);
  // The .mov suffix does not make this file acceptable: its bytes decide, and they match no listed
  // container.
  const QString path = test::scratch_file("notes.mov", text);
  EXPECT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::UnknownContainer);
  // UnknownContainer leaves every byte of the file as it was.
  EXPECT_EQ(test::read_bytes(path), text);
}

// A non-RIFF file that already ends with our chunk is rewritten in place. Its size does not
// change, and its first 204 bytes (a 4-byte head plus 200 filler bytes) are untouched.
TEST(AviChunk, OtherContainerThatAlreadyCarriesOurChunkIsRewrittenInPlace) {
  const QByteArray chunk_bytes = QByteArray("LIST") + le32(84) + QByteArray("JUNK") +
                                 encode_avi_record(make_avi_record(sample_parameters())).left(80);
  const QByteArray original = QByteArray("\0\0\x01\xba", 4) + QByteArray(200, '\x22') + chunk_bytes;
  const QString path = test::scratch_file("old.mpg", original);
  ExperimentParams changed = sample_parameters();
  changed.fps = 25;
  ASSERT_EQ(write_avi_record(path, make_avi_record(changed)), AviWriteStatus::Replaced);
  const QByteArray after = test::read_bytes(path);
  EXPECT_EQ(after.size(), original.size());
  EXPECT_EQ(after.left(204), original.left(204));
  EXPECT_EQ(avi_parameters_of(read_avi_record(path).record).fps, 25);
}

// Our chunk follows a 5-byte JUNK chunk. Both the read and the second write have to step over that
// chunk to reach ours, and the write must reach it to return Replaced rather than append again.
TEST(AviChunk, WalkPastOddSizedChunkFindsOurs) {
  // An odd-sized chunk just before ours: the walk pads its size to even.
  const QByteArray original = fake_avi() + chunk("JUNK", QByteArray(5, 'o'));
  const QString path = test::scratch_file("odd.avi", original);
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
  EXPECT_EQ(read_avi_record(path).status, AviReadStatus::Found);
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Replaced);
  // A size of original + 92 after two writes shows that the second write replaced the chunk
  // instead of adding one.
  EXPECT_EQ(test::read_bytes(path).size(), original.size() + 92);
}

// A file larger than 4 GiB checks that offsets are held in 64 bits, because a 32-bit offset cannot
// reach the appended chunk.
TEST(AviChunk, OffsetsBeyondFourGigabytes) {
  const QString path = test::scratch_file("large.avi", fake_avi());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // (5 << 30) + 3 = 5368709123 bytes, which is past 2^32 by more than a gigabyte.
  const qint64 big = (qint64{5} << 30) + 3;  // sparse: costs no disk space
  // Where the file system cannot extend the file this far, the test is skipped rather than failed.
  if (!f.resize(big)) GTEST_SKIP() << "no sparse files here";
  f.close();
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Appended);
  EXPECT_EQ(QFileInfo(path).size(), big + 92);
  EXPECT_EQ(read_avi_record(path).status, AviReadStatus::Found);
  ASSERT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::Replaced);
  EXPECT_EQ(QFileInfo(path).size(), big + 92);
  // The file is removed at once, so the large file does not outlast the test.
  QFile::remove(path);
}

// The limit allows only 10 of the 92 bytes to be written. The write must report WriteFailed and
// leave the file exactly as before, so no partial chunk may remain.
TEST(AviChunk, FailedAppendLeavesTheFileAsItWas) {
  const QByteArray original = fake_avi();
  const QString path = test::scratch_file("full.avi", original);
  {
    // The limit belongs to this block and is lifted at the closing brace, before the file is read
    // back.
    test::ScopedWriteLimit limit(static_cast<rlim_t>(original.size() + 10));
    EXPECT_EQ(write_avi_record(path, make_avi_record(sample_parameters())), AviWriteStatus::WriteFailed);
  }
  EXPECT_EQ(test::read_bytes(path), original);
}

// The state operations.
class AviState : public ::testing::Test {
 protected:
  // Each test starts from reset global state, and the close and open callbacks are logged in
  // calls. A test can then check that the video was closed before the write and opened again after
  // it.
  void SetUp() override {
    test::reset_state_for_test();
    set_video_reopen_hooks([this] { calls += "close;"; }, [this] { calls += "open;"; });
  }
  // Empty hooks are installed so that later code cannot call lambdas that captured this fixture
  // after it is destroyed.
  void TearDown() override { set_video_reopen_hooks({}, {}); }
  QString calls;
  // Messages shown during a test are collected in prompts->shown, where the tests read them.
  ScopedScriptedPrompts prompts;
};

// write_avi_parameters takes the file from state.video_file and the values from state.params.
// After reset_experiment, read_avi_parameters must restore every field and set avi_params_found.
TEST_F(AviState, WriteThenReadRestoresTheParameters) {
  state.video_file = test::scratch_file("state.avi", fake_avi());
  state.params.frame_step = 2;
  state.params.max_frame = 40;
  state.params.min_frame = 3;
  state.params.video_scale_x = state.params.video_scale_y = 333;
  state.params.mass1 = 0.5f;
  state.params.mass2 = 0.75f;
  state.params.fps = 60;
  state.params.inertia1 = 0.01f;
  state.params.inertia2 = 0.02f;
  ASSERT_TRUE(write_avi_parameters());
  // The video is closed once for the write and opened once afterwards, in that order.
  EXPECT_EQ(calls, "close;open;");
  // A successful write shows no message.
  EXPECT_TRUE(prompts->shown.empty());

  reset_experiment();
  read_avi_parameters();
  EXPECT_TRUE(state.avi_params_found);
  EXPECT_EQ(state.params.frame_step, 2);
  EXPECT_EQ(state.params.max_frame, 40);
  EXPECT_EQ(state.params.min_frame, 3);
  EXPECT_EQ(state.params.video_scale_x, 333);
  EXPECT_EQ(state.params.video_scale_y, 333);
  EXPECT_EQ(state.params.mass1, 0.5f);
  EXPECT_EQ(state.params.mass2, 0.75f);
  EXPECT_EQ(state.params.fps, 60);
  EXPECT_EQ(state.params.inertia1, 0.01f);
  EXPECT_EQ(state.params.inertia2, 0.02f);
}

// For a file that carries no parameter chunk, reading leaves the caller's flag and values
// untouched.
TEST_F(AviState, NoChunkKeepsTheCallersFlagAndTheValues) {
  state.video_file = test::scratch_file("plain.avi", fake_avi());
  state.avi_params_found = true;
  state.params.mass1 = 4;
  read_avi_parameters();
  EXPECT_TRUE(state.avi_params_found);
  EXPECT_EQ(state.params.mass1, 4);
}

// A trailing INFO list clears avi_params_found, yet no parameter changes.
TEST_F(AviState, ForeignChunkClearsTheFlag) {
  state.video_file = test::scratch_file("foreign2.avi", fake_avi() + chunk("LIST", QByteArray("INFOxxxx")));
  state.avi_params_found = true;
  state.params.mass1 = 4;
  read_avi_parameters();
  EXPECT_FALSE(state.avi_params_found);
  EXPECT_EQ(state.params.mass1, 4);
}

// Two paths that cannot be opened for writing: one beneath an ordinary file, which cannot act as a
// directory, and the scratch directory itself. Each must still close and reopen the video and show
// exactly one message.
TEST_F(AviState, UnopenableFileShowsTheMessageAndReopensTheVideo) {
  const QString under_file = test::scratch_file("blocker", "x") + "/clip.avi";
  for (const QString& path : {under_file, test::scratch_dir()}) {
    prompts->shown.clear();
    calls.clear();
    state.video_file = path;
    EXPECT_FALSE(write_avi_parameters());
    EXPECT_EQ(calls, "close;open;");
    ASSERT_EQ(prompts->texts().size(), 1);
    EXPECT_EQ(prompts->texts()[0],
              "Could not open the avi file for parameter writing.  Make sure the avi file is not write protected.");
  }
}

// A file whose start matches no listed container fails with the unknown-container message, which
// includes the path. The video is still closed and reopened, and the file is left unchanged.
TEST_F(AviState, UnknownFileShowsWhyNothingWasSaved) {
  const QByteArray original = QByteArray("GIF89a", 6) + QByteArray(300, '\x01');
  state.video_file = test::scratch_file("picture.avi", original);
  EXPECT_FALSE(write_avi_parameters());
  EXPECT_EQ(calls, "close;open;");
  ASSERT_EQ(prompts->texts().size(), 1);
  EXPECT_EQ(prompts->texts()[0], unknown_container_message(state.video_file));
  EXPECT_TRUE(prompts->texts()[0].contains(state.video_file));
  EXPECT_EQ(test::read_bytes(state.video_file), original);
}

}  // namespace
}  // namespace zvk
