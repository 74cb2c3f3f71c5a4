// The data file byte for byte: number forms, the current layout written and read,
// the older layout, refusals and damaged input, and the state operations.
#include "files/data_file.h"

#include "core/experiment_state.h"
#include "platform/prompt.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/write_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace zvk {
namespace {

struct NumberCase {
  float value;
  const char* text;
};

// The writer uses fixed forms. There is no zero before the point, up to seven significant digits,
// and E notation with a signed two-digit exponent for very small or large values. So 1e-5 gives
// 1E-05 while 0.0001 stays .0001, and 12345678 gives 1.234568E+07 while 9999999 stays whole.
// Negative zero prints as 0.
TEST(DataNumber, WritesTheFileForms) {
  const NumberCase cases[] = {{0.5f, ".5"},       {400, "400"},          {-2000, "-2000"},
                              {0, "0"},           {-0.0f, "0"},          {-0.0333f, "-.0333"},
                              {1.5f, "1.5"},      {0.0333333f, ".0333333"}, {1e-5f, "1E-05"},
                              {0.0001f, ".0001"}, {12345678, "1.234568E+07"}, {1e7f, "1E+07"},
                              {9999999, "9999999"}, {-3.25e-6f, "-3.25E-06"}, {0.1f, ".1"},
                              {1.0f / 3, ".3333333"}};
  for (const auto& c : cases) EXPECT_EQ(format_data_number(c.value), QString::fromLatin1(c.text)) << c.text;
  // Double arguments give the same forms.
  EXPECT_EQ(format_data_number(2.0), "2");
  EXPECT_EQ(format_data_number(1.5), "1.5");
}

// Takes 20,000 random bit patterns; isnormal skips zero, subnormals, infinities and NaN. Each
// value goes through a one-point file and back through the full parser, not only the number
// formatter.
TEST(DataNumber, WrittenFloatsReadBackToSevenDigits) {
  // The fixed seed gives the same values on every run.
  QRandomGenerator rng(20);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t bits = rng.generate();
    float v;
    std::memcpy(&v, &bits, 4);
    if (!std::isnormal(v)) continue;  // subnormals carry fewer digits
    const QString text = format_data_number(v);
    DataFileRecord r;
    r.points.push_back({v, 0, 0, 0, 0});
    const auto parsed = parse_data_file(format_data_file(r), {0, 50});
    ASSERT_EQ(parsed.status, DataReadStatus::Ok) << text.toStdString();
    const float back = parsed.record.points[0].t;
    // Seven significant digits: half a unit in the seventh digit, plus the rounding
    // of the decimal to the nearest float.
    ASSERT_LE(std::fabs(static_cast<double>(back) - v), 5.7e-7 * std::fabs(static_cast<double>(v)))
        << text.toStdString();
  }
}

// Builds point_count + 1 points over frames 3 to 3 + 2 * point_count at step 2. Times are i * 2 /
// 30, so the file implies 30 frames per second. x2 alternates between 0.5 and UNMARKED, while y2
// is always UNMARKED.
DataFileRecord sample_record(int point_count) {
  DataFileRecord r;
  r.file_path = "/home/student/lab/cart.dat";
  r.caption = "Zelvan-Kinetics-cart";
  r.params.mass1 = 0.5f;
  r.params.mass2 = 400;
  r.params.inertia1 = 0.0125f;
  r.params.inertia2 = 1e-5f;
  r.params.frame_step = 2;
  r.params.min_frame = 3;
  r.params.max_frame = 3 + 2 * point_count;
  r.params.video_scale_x = 512.25f;
  r.params.x_origin = 0.125f;
  r.params.y_origin = -0.5f;
  for (int i = 0; i <= point_count; ++i) {
    const float t = static_cast<float>(i) * 2 / 30;
    r.points.push_back({t, 0.1f * static_cast<float>(i), 1.5f - t, i % 2 ? static_cast<float>(UNMARKED) : 0.5f,
                        static_cast<float>(UNMARKED)});
  }
  return r;
}

// 29 lines make up the file: 19 header lines (format line, path, caption, ten labelled values,
// five separator lines, column headings) and 10 point lines. Splitting on LF leaves each piece
// ending in CR, so the expected lines include it.
TEST(DataFile, NinePointsWrite29CrlfLines) {
  const QByteArray bytes = format_data_file(sample_record(9));
  EXPECT_EQ(bytes.count("\r\n"), 29);
  // Equal counts of CRLF and LF show there is no bare LF.
  EXPECT_EQ(bytes.count('\n'), 29);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  const QList<QByteArray> lines = bytes.split('\n');
  EXPECT_EQ(lines[0], "\"New Format 20Mar97\"\r");
  EXPECT_EQ(lines[1], "\"/home/student/lab/cart.dat\"\r");
  EXPECT_EQ(lines[2], "\"Zelvan-Kinetics-cart\"\r");
  EXPECT_EQ(lines[3], "\"Mass 1\",.5\r");
  EXPECT_EQ(lines[4], "\"Mass 2\",400\r");
  EXPECT_EQ(lines[5], "\"Inertia 1\",.0125\r");
  EXPECT_EQ(lines[6], "\"Inertia 2\",1E-05\r");
  EXPECT_EQ(lines[7], "\"Frame Step\",2\r");
  EXPECT_EQ(lines[8], "\"Minimum Frame\",3\r");
  // 21 = 3 + 2 * 9.
  EXPECT_EQ(lines[9], "\"Maximum Frame\",21\r");
  EXPECT_EQ(lines[10], "\"Scale\",512.25\r");
  EXPECT_EQ(lines[11], "\"x origin\",.125\r");
  EXPECT_EQ(lines[12], "\"y_origin\",-.5\r");
  for (int i = 13; i < 18; ++i) EXPECT_EQ(lines[i], "\"-----\",\"-----\"\r");
  EXPECT_EQ(lines[18], "\"t(s)\",\"x1(m)\",\"y1(m)\",\"x2(m)\",\"y2(m)\"\r");
  // Unmarked coordinates are written as -2000.
  EXPECT_EQ(lines[19], "0,0,1.5,.5,-2000\r");
  EXPECT_EQ(lines[20], ".06666667,.1,1.433333,-2000,-2000\r");
}

// Every header value and point survives formatting and parsing. t, x1 and y1 are compared within a
// few ulps, since seven digits need not give the float back exactly. x2 and y2 are 0.5 or UNMARKED
// and come back exactly.
TEST(DataFile, RoundTripGivesTheSameValues) {
  const DataFileRecord written = sample_record(9);
  const DataParseResult read = parse_data_file(format_data_file(written), {100, 50});
  ASSERT_EQ(read.status, DataReadStatus::Ok);
  const DataFileRecord& r = read.record;
  EXPECT_EQ(r.file_path, written.file_path);
  EXPECT_EQ(r.caption, written.caption);
  EXPECT_EQ(r.params.mass1, 0.5f);
  EXPECT_EQ(r.params.mass2, 400);
  EXPECT_EQ(r.params.inertia1, written.params.inertia1);
  EXPECT_EQ(r.params.inertia2, written.params.inertia2);
  EXPECT_EQ(r.params.frame_step, 2);
  EXPECT_EQ(r.params.min_frame, 3);
  EXPECT_EQ(r.params.max_frame, 21);
  EXPECT_EQ(r.params.video_scale_x, written.params.video_scale_x);
  EXPECT_EQ(r.params.x_origin, written.params.x_origin);
  EXPECT_EQ(r.params.y_origin, written.params.y_origin);
  ASSERT_EQ(r.points.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(r.points[i].t, written.points[i].t);
    EXPECT_FLOAT_EQ(r.points[i].x1, written.points[i].x1);
    EXPECT_FLOAT_EQ(r.points[i].y1, written.points[i].y1);
    EXPECT_EQ(r.points[i].x2, written.points[i].x2);
    EXPECT_EQ(r.points[i].y2, written.points[i].y2);
  }
}

TEST(DataFile, TurnedAxesFollowThePointsAndOnlyThen) {
  // Angle 0 writes nothing more; another angle one line after the points, which a
  // reader that stops after the points never sees and ours reads back.
  const QByteArray level = format_data_file(sample_record(9));
  EXPECT_EQ(level.count("\r\n"), 29);
  for (const float angle : {10.0f, -0.5f}) {
    DataFileRecord turned = sample_record(9);
    turned.params.axes_angle = angle;
    const QByteArray bytes = format_data_file(turned);
    EXPECT_TRUE(bytes.startsWith(level));
    // The angle line uses the same number form as every other value.
    EXPECT_EQ(bytes.mid(level.size()), "\"Axes angle\"," + format_data_number(angle).toLatin1() + "\r\n");
    const DataParseResult read = parse_data_file(bytes, {100, 50});
    ASSERT_EQ(read.status, DataReadStatus::Ok);
    EXPECT_EQ(read.record.params.axes_angle, angle);
    EXPECT_EQ(read.record.points.size(), 10u);
  }
  // A base angle of 7 passed to the parser becomes 0 for a file without an angle line, so the
  // caller's angle is not carried over.
  ExperimentParams base;
  base.axes_angle = 7;
  EXPECT_EQ(parse_data_file(level, {100, 50}, base).record.params.axes_angle, 0);
}

// Double quotes inside a text are written as single quotes, because the text itself is quoted. A
// comma inside the quotes is part of the text, not an item separator.
TEST(DataFile, QuotesInTextsBecomeSingleQuotesAndCommasSurvive) {
  DataFileRecord r = sample_record(1);
  r.file_path = "/labs/run \"a\", part 2.dat";
  r.caption = "Zelvan-Kinetics-a,b";
  const QByteArray bytes = format_data_file(r);
  EXPECT_TRUE(bytes.contains("\"/labs/run 'a', part 2.dat\"\r\n"));
  const DataParseResult read = parse_data_file(bytes, {100, 50});
  ASSERT_EQ(read.status, DataReadStatus::Ok);
  EXPECT_EQ(read.record.file_path, "/labs/run 'a', part 2.dat");
  EXPECT_EQ(read.record.caption, "Zelvan-Kinetics-a,b");
}

// The reader accepts more than the writer produces: a space before a value, a leading plus, a
// trailing point, lower-case e, D as the exponent letter (2D1 reads as 20), and LF-only lines.
TEST(DataFile, ReaderAcceptsOtherNumberFormsAndLf) {
  const QByteArray bytes =
      "\"New Format 20Mar97\"\n\"p\"\n\"c\"\n\"Mass 1\", 0.5\n\"Mass 2\",+2.\n\"Inertia 1\",1e-3\n"
      "\"Inertia 2\",2D1\n\"Frame Step\",1.0\n\"Minimum Frame\",0\n\"Maximum Frame\",1\n\"Scale\",4.0E2\n"
      "\"x origin\",-0.25\n\"y_origin\",.75\n\"-----\",\"-----\"\n\"-----\",\"-----\"\n\"-----\",\"-----\"\n"
      "\"-----\",\"-----\"\n\"-----\",\"-----\"\n\"t(s)\",\"x1(m)\",\"y1(m)\",\"x2(m)\",\"y2(m)\"\n"
      "0,1,2,3,4\n0.5,-1.5e+00,.25,-2000,-2000\n";
  const DataParseResult read = parse_data_file(bytes, {10, 50});
  ASSERT_EQ(read.status, DataReadStatus::Ok);
  EXPECT_EQ(read.record.params.mass1, 0.5f);
  EXPECT_EQ(read.record.params.mass2, 2);
  EXPECT_EQ(read.record.params.inertia1, 0.001f);
  EXPECT_EQ(read.record.params.inertia2, 20);
  EXPECT_EQ(read.record.params.video_scale_x, 400);
  EXPECT_EQ(read.record.params.x_origin, -0.25f);
  ASSERT_EQ(read.record.points.size(), 2u);
  EXPECT_EQ(read.record.points[1].x1, -1.5f);
}

// Older layout: no format line; captions with values, headings, points, then the
// two ignored items, the origin and the inertia pairs.
QByteArray older_file(const char* mass2_caption, const char* tail) {
  // Three points over frames 2 to 4 at step 1. The caller picks the caption of the second value
  // and the tail, which either supplies the closing items or leaves them out so the file ends
  // early.
  return QByteArray("\"cart run\"\r\n\"Mass 1 (kg)\",.5\r\n\"") + mass2_caption +
         "\",.25\r\n\"Step by\",1\r\n\"Min Frame\",2\r\n\"Max Frame\",4\r\n\"Scale\",250\r\n"
         "\"t(s)\",\"x1(m)\",\"y1(m)\",\"x2(m)\",\"y2(m)\"\r\n"
         "0,.1,.2,-2000,-2000\r\n.04,.15,.25,-2000,-2000\r\n.08,.2,.3,-2000,-2000\r\n" +
         tail;
}

// The five captions before the scale are kept as button captions. The tail's last two values give
// the origin, and the lines after it give both inertias.
TEST(DataFile, OlderLayoutWithMass2) {
  const auto read = parse_data_file(older_file("Mass 2 (kg)", "\"x\",\"y\",.1,.2\r\n\"I1\",.3\r\n\"I2\",.4\r\n"),
                                    {10, 50});
  ASSERT_EQ(read.status, DataReadStatus::Ok);
  const DataFileRecord& r = read.record;
  EXPECT_TRUE(r.older_layout);
  EXPECT_EQ(r.button_captions, QStringList({"Mass 1 (kg)", "Mass 2 (kg)", "Step by", "Min Frame", "Max Frame"}));
  EXPECT_EQ(r.params.mass1, 0.5f);
  EXPECT_EQ(r.params.mass2, 0.25f);
  EXPECT_EQ(r.params.min_frame, 2);
  EXPECT_EQ(r.params.max_frame, 4);
  EXPECT_EQ(r.params.video_scale_x, 250);
  ASSERT_EQ(r.points.size(), 3u);
  EXPECT_EQ(r.points[2].y1, 0.3f);
  EXPECT_EQ(r.params.x_origin, 0.1f);
  EXPECT_EQ(r.params.y_origin, 0.2f);
  EXPECT_EQ(r.params.inertia1, 0.3f);
  EXPECT_EQ(r.params.inertia2, 0.4f);
}

// With an inertia caption on the second value, .25 goes to inertia1 and mass2 stays 0. With no
// tail, the origin is not read.
TEST(DataFile, OlderLayoutWithInertiaCaption) {
  const auto read = parse_data_file(older_file("I (kgm^2)", ""), {10, 50});
  // The closing items are missing: the file ends early, what was read stays.
  EXPECT_EQ(read.status, DataReadStatus::Truncated);
  EXPECT_TRUE(read.parameters_read);
  EXPECT_TRUE(read.inertia1_read);
  EXPECT_EQ(read.record.params.inertia1, 0.25f);
  EXPECT_EQ(read.record.params.mass2, 0);
  EXPECT_EQ(read.record.points.size(), 3u);
  EXPECT_FALSE(read.origin_read);
}

// The first ten lines of the current layout, with a chosen step, minimum and maximum. Everything
// after Maximum Frame is missing, so a file holding only this at best reads as Truncated.
QByteArray current_header(const char* step, const char* min, const char* max) {
  return QByteArray("\"New Format 20Mar97\"\r\n\"p\"\r\n\"c\"\r\n\"Mass 1\",1\r\n\"Mass 2\",0\r\n"
                    "\"Inertia 1\",0\r\n\"Inertia 2\",0\r\n\"Frame Step\",") +
         step + "\r\n\"Minimum Frame\"," + min + "\r\n\"Maximum Frame\"," + max + "\r\n";
}

struct BadCase {
  const char* name;
  QByteArray bytes;
  DataReadStatus status;
};

class DataFileBadInput : public ::testing::TestWithParam<BadCase> {};

// Whatever the status, the point list never exceeds the limit plus one (51 for a limit of 50). A
// refused file yields no points at all.
TEST_P(DataFileBadInput, GivesItsStatusAndNeverTooManyPoints) {
  const BadCase& c = GetParam();
  const DataParseResult r = parse_data_file(c.bytes, {1000, 50});
  EXPECT_EQ(r.status, c.status);
  EXPECT_LE(r.record.points.size(), 51u);
  if (r.status == DataReadStatus::Refused) {
    EXPECT_TRUE(r.record.points.empty());
  }
}

// 100,000 extra point lines after a sound 10-point file still give Ok, and the suite checks that
// the point count stays within the limit.
QByteArray many_lines() {
  QByteArray b = format_data_file(sample_record(9));
  for (int i = 0; i < 100000; ++i) b += "1,2,3,4,5\r\n";
  return b;
}

// Cuts the file just before the line of point 4 (t = 4 * 2 / 30 = .2666667), leaving points 0 to 3
// complete.
QByteArray truncated_file() {
  const QByteArray full = format_data_file(sample_record(9));
  return full.left(full.indexOf("\r\n.2666667"));
}

// Truncated covers input that ends too soon. Damaged covers a value that isn't a number or is too
// large. Refused covers values that parse but break a rule: a negative minimum, a maximum past the
// video (1001 against 1000), a maximum below the minimum, a step that isn't a positive whole
// number, or more points than the limit (1000 frames at step 1 against 50).
INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileBadInput,
    ::testing::Values(
        BadCase{"empty", QByteArray(), DataReadStatus::Truncated},
        BadCase{"truncated", truncated_file(), DataReadStatus::Truncated},
        BadCase{"header_only", current_header("1", "0", "5"), DataReadStatus::Truncated},
        BadCase{"nul_bytes", QByteArray(300, '\0'), DataReadStatus::Truncated},
        BadCase{"word_for_number", current_header("one", "0", "5"), DataReadStatus::Damaged},
        BadCase{"huge_mass", QByteArray("\"New Format 20Mar97\"\r\n\"p\"\r\n\"c\"\r\n\"Mass 1\",1E+300\r\n"),
                DataReadStatus::Damaged},
        BadCase{"huge_frame", current_header("1", "0", "99999999999"), DataReadStatus::Damaged},
        BadCase{"negative_min", current_header("1", "-2000", "5"), DataReadStatus::Refused},
        BadCase{"max_past_video", current_header("1", "0", "1001"), DataReadStatus::Refused},
        BadCase{"max_below_min", current_header("1", "9", "5"), DataReadStatus::Refused},
        BadCase{"step_zero", current_header("0", "0", "5"), DataReadStatus::Refused},
        BadCase{"step_negative", current_header("-1", "0", "5"), DataReadStatus::Refused},
        BadCase{"step_fraction", current_header(".5", "0", "5"), DataReadStatus::Refused},
        BadCase{"far_too_many_points", current_header("1", "0", "1000"), DataReadStatus::Refused},
        BadCase{"older_negative_min",
                "\"x\",\"M1\",1,\"M2\",0,\"S\",1,\"Min\",-1,\"Max\",5,\"Scale\",400,\"a\",\"b\",\"c\",\"d\",\"e\"",
                DataReadStatus::Refused},
        BadCase{"older_too_many_points",
                "\"x\",\"M1\",1,\"M2\",0,\"S\",1,\"Min\",0,\"Max\",900,\"Scale\",400,\"a\",\"b\",\"c\",\"d\",\"e\"",
                DataReadStatus::Refused},
        BadCase{"hundred_thousand_lines", many_lines(), DataReadStatus::Ok},
        BadCase{"bad_point", current_header("1", "0", "1") + "\"Scale\",400\r\n\"x origin\",0\r\n\"y_origin\",0\r\n" +
                                 QByteArray("\"-----\",\"-----\"\r\n").repeated(5) + "\"t(s)\",\"x1(m)\",\"y1(m)\",\"x2(m)\",\"y2(m)\"\r\n" +
                                 "0,1,2,3,4\r\n0,1,nan,3,4\r\n",
                DataReadStatus::Damaged}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound file with one thing changed: a line with an item too many or too few, a
// header line gone, a value no entry box takes. Each is refused, naming the line, and
// nothing of it is used.
struct LayoutCase {
  const char* name;
  const char* find;     // the last place of this text in the sound file (9 points,
  const char* replace;  // lines 20..29) is replaced by this
  const char* says;     // part of the problem
};

class DataFileLayout : public ::testing::TestWithParam<LayoutCase> {};

// Only the last occurrence of find is replaced, so the change lands on the line the case names.
TEST_P(DataFileLayout, IsRefusedNamingTheLine) {
  const LayoutCase& c = GetParam();
  QByteArray bytes = format_data_file(sample_record(9));
  ASSERT_TRUE(bytes.contains(c.find)) << c.find;
  bytes.replace(bytes.lastIndexOf(c.find), qsizetype(std::strlen(c.find)), c.replace);
  const DataParseResult r = parse_data_file(bytes, {100, 50});
  EXPECT_EQ(r.status, DataReadStatus::Refused);
  EXPECT_TRUE(r.problem.contains(QString::fromLatin1(c.says))) << r.problem.toStdString();
  // A refusal keeps none of the points read before the bad line.
  EXPECT_TRUE(r.record.points.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFileLayout,
    ::testing::Values(
        // Line 23 is point 3: ".2,.3,1.3,-2000,-2000".
        LayoutCase{"extra_item", "\r\n.2,.3,1.3,", "\r\n.2,.3,9,1.3,", "line 23 has 6 items, not 5"},
        LayoutCase{"missing_item", "\r\n.2,.3,1.3,", "\r\n.2,1.3,", "line 23 has 4 items, not 5"},
        LayoutCase{"extra_item_on_the_last_line", ",-2000\r\n", ",-2000,7\r\n", "line 29 has 6 items, not 5"},
        LayoutCase{"two_points_on_one_line", "\r\n.2,.3,1.3,-2000,-2000\r\n", "\r\n.2,.3,1.3,-2000,-2000,", "line 23 has 10"},
        LayoutCase{"trailing_comma", "\r\n.2,.3,1.3,-2000,-2000\r\n", "\r\n.2,.3,1.3,-2000,-2000,\r\n", "line 23 has 6"},
        LayoutCase{"header_line_missing", "\"Mass 2\",400\r\n", "", "line 5 (\"Mass 2\" and its value) is missing"},
        LayoutCase{"label_without_value", "\"Scale\",512.25\r\n", "\"Scale\"\r\n", "line 11 has 1 item, not 2"},
        LayoutCase{"negative_mass", "\"Mass 1\",.5", "\"Mass 1\",-5", "line 4: mass 1 is -5"},
        LayoutCase{"negative_inertia", "\"Inertia 2\",1E-05", "\"Inertia 2\",-1", "line 7: inertia 2 is -1"},
        LayoutCase{"zero_scale", "\"Scale\",512.25", "\"Scale\",0", "line 11: the scale is 0"},
        LayoutCase{"negative_scale", "\"Scale\",512.25", "\"Scale\",-400", "line 11: the scale is -400"},
        // Frame step 2 over 4E+37 s: 5e-38 frames per second.
        LayoutCase{"rate_far_too_low", "\r\n.06666667,", "\r\n4E+37,", "lines 20 and 21: the times of points 0 and 1 give"}),
    [](const auto& info) { return std::string(info.param.name); });

// 200 seeds each give up to 8191 random bytes. None may parse as Ok, and none may give more points
// than the limit plus one.
TEST(DataFile, BinaryGarbageIsNeverReadAsData) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    QByteArray b;
    QRandomGenerator rng(seed);
    const int n = static_cast<int>(rng.bounded(8192));
    for (int i = 0; i < n; ++i) b += static_cast<char>(rng.bounded(256));
    const DataParseResult r = parse_data_file(b, {1000, 50});
    EXPECT_NE(r.status, DataReadStatus::Ok);
    EXPECT_LE(r.record.points.size(), 51u);
  }
}

// Points 0 to 3 come back complete, and the header and origin were read before the cut.
TEST(DataFile, TruncatedFileKeepsItsCompletePoints) {
  const DataParseResult r = parse_data_file(truncated_file(), {100, 50});
  ASSERT_EQ(r.status, DataReadStatus::Truncated);
  EXPECT_TRUE(r.parameters_read);
  EXPECT_TRUE(r.origin_read);
  EXPECT_EQ(r.record.points.size(), 4u);
}

// The state operations.
class DataFileState : public ::testing::Test {
 protected:
  // last_frame 100 is the video's last frame, and a file's frame range must fit within it.
  void SetUp() override {
    test::reset_state_for_test();
    state.last_frame = 100;
  }
  ScopedScriptedPrompts prompts;

  // A 10-point run over frames 10 to 19 at step 1. recount_points is called after the range is
  // set, so point_count matches it (9 here). Times are i / 30.
  void fill_state() {
    state.params.mass1 = 0.5f;
    state.params.mass2 = 0.25f;
    state.params.inertia1 = 0.001f;
    state.params.inertia2 = 0.002f;
    state.params.frame_step = 1;
    state.params.min_frame = 10;
    state.params.max_frame = 19;
    recount_points();
    state.params.video_scale_x = state.params.video_scale_y = 300;
    state.params.x_origin = 0.2f;
    state.params.y_origin = 0.1f;
    state.video_name = "cart";
    for (int i = 0; i <= 9; ++i) {
      state.t_values[static_cast<std::size_t>(i)] = static_cast<float>(i) / 30;
      state.x1_values[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i);
      state.y1_values[static_cast<std::size_t>(i)] = 0.5f;
    }
  }
};

// A path with spaces and non-ASCII letters is written into the file as UTF-8 and read back. The
// caption is a fixed prefix followed by video_name.
TEST_F(DataFileState, WriteAndReadBackInAPathWithBlanksAndLetters) {
  fill_state();
  const QString path = QDir(test::scratch_dir()).filePath("Läufer run é 1.dat");
  ASSERT_TRUE(write_data_file(path));
  EXPECT_EQ(test::read_bytes(path).count("\r\n"), 29);
  EXPECT_TRUE(test::read_bytes(path).contains(("\"" + path + "\"\r\n").toUtf8()));
  EXPECT_TRUE(test::read_bytes(path).contains("\"Zelvan-Kinetics-cart\"\r\n"));

  reset_experiment();
  // fps is set to 12 first, so the check below shows that it is recomputed from times 1/30 s
  // apart, giving 30.
  state.params.fps = 12;
  EXPECT_EQ(read_data_file(path), DataFileOutcome::Read);
  EXPECT_TRUE(prompts->shown.empty());
  EXPECT_EQ(state.data_file_path, path);
  EXPECT_EQ(state.params.mass1, 0.5f);
  EXPECT_EQ(state.params.mass2, 0.25f);
  EXPECT_EQ(state.params.inertia1, 0.001f);
  EXPECT_EQ(state.params.inertia2, 0.002f);
  EXPECT_EQ(state.params.min_frame, 10);
  EXPECT_EQ(state.params.max_frame, 19);
  EXPECT_EQ(state.point_count, 9);
  EXPECT_EQ(state.params.video_scale_x, 300);
  EXPECT_EQ(state.params.video_scale_y, 300);
  EXPECT_EQ(state.params.x_origin, 0.2f);
  EXPECT_EQ(state.params.y_origin, 0.1f);
  EXPECT_FLOAT_EQ(state.params.fps, 30);
  EXPECT_EQ(state.x1_values[9], 0.09f);
  EXPECT_EQ(state.x2_values[9], UNMARKED);
}

// data_file_path takes the path the file was read from, not the path stored on the file's second
// line.
TEST_F(DataFileState, ReadPathIsTheFileReadNotTheOneInside) {
  fill_state();
  const QString saved = QDir(test::scratch_dir()).filePath("saved.dat");
  ASSERT_TRUE(write_data_file(saved));
  const QString moved = QDir(test::scratch_dir()).filePath("moved.dat");
  ASSERT_TRUE(QFile::rename(saved, moved));
  EXPECT_EQ(read_data_file(moved), DataFileOutcome::Read);
  EXPECT_EQ(state.data_file_path, moved);
}

// With last_frame 15, the file's maximum of 19 does not fit. The file is refused with a message
// and nothing from it is taken.
TEST_F(DataFileState, RefusedFileShowsTheMessageAndChangesNothing) {
  fill_state();
  const QString path = QDir(test::scratch_dir()).filePath("long.dat");
  ASSERT_TRUE(write_data_file(path));
  reset_experiment();
  state.last_frame = 15;  // a shorter video than the file's range
  state.params.mass1 = 3;
  EXPECT_EQ(read_data_file(path), DataFileOutcome::Refused);
  EXPECT_EQ(prompts->texts(), QStringList{"Could not open the existing data file."});
  EXPECT_EQ(state.params.mass1, 3);
  EXPECT_EQ(state.x1_values[1], UNMARKED);
  EXPECT_TRUE(state.data_file_path.isEmpty());
  // max_frame stays within last_frame after the refusal.
  EXPECT_LE(state.params.max_frame, state.last_frame);
}

// The window's retrieve refuses a file with a line of the wrong size as the command
// line does: the message names the file and the line; the state is as it was.
TEST_F(DataFileState, LineWithAnExtraItemIsRefusedWithItsNumber) {
  fill_state();
  const QString path = QDir(test::scratch_dir()).filePath("extra.dat");
  ASSERT_TRUE(write_data_file(path));
  // Splitting on LF keeps each CR, so joining with LF rebuilds the CRLF lines.
  QList<QByteArray> lines = test::read_bytes(path).split('\n');
  // The extra item goes in before the line's first comma, giving 6 items.
  lines[22].insert(lines[22].indexOf(','), ",7");  // point 2, line 23
  ASSERT_TRUE(test::write_bytes(path, lines.join('\n')));
  reset_experiment();
  state.params.mass1 = 3;
  EXPECT_EQ(read_data_file(path), DataFileOutcome::Refused);
  ASSERT_EQ(prompts->shown.size(), size_t(1));
  const QString shown = prompts->shown[0].text;
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Could not open the existing data file."))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("line 23 has 6 items, not 5"))) << shown.toStdString();
  EXPECT_EQ(state.params.mass1, 3);
  EXPECT_EQ(state.x1_values[2], UNMARKED);
  EXPECT_TRUE(state.data_file_path.isEmpty());
}

// The kept header still holds the origin lines, yet a Truncated read sets the origin to 0 and
// leaves fps at 12 rather than recomputing it. Points 0 to 4 are taken and point 5 stays unmarked.
TEST_F(DataFileState, FileCutAfterItsFifthPointKeepsFivePointsAndZeroOrigin) {
  fill_state();
  const QString path = QDir(test::scratch_dir()).filePath("cut.dat");
  ASSERT_TRUE(write_data_file(path));
  QByteArray bytes = test::read_bytes(path);
  QList<QByteArray> lines = bytes.split('\n');
  bytes = lines.mid(0, 24).join('\n') + '\n';  // 19 header lines and 5 points
  ASSERT_TRUE(test::write_bytes(path, bytes));
  reset_experiment();
  state.params.fps = 12;
  EXPECT_EQ(read_data_file(path), DataFileOutcome::Truncated);
  EXPECT_TRUE(prompts->shown.empty());
  EXPECT_EQ(state.x1_values[4], 0.04f);
  EXPECT_EQ(state.x1_values[5], UNMARKED);
  EXPECT_EQ(state.params.x_origin, 0);
  EXPECT_EQ(state.params.y_origin, 0);
  EXPECT_EQ(state.params.mass1, 0.5f);
  EXPECT_EQ(state.params.fps, 12);
}

// A missing file resets both scales to 400 and the x origin to 0.
TEST_F(DataFileState, MissingFileSetsBothScalesTo400) {
  state.params.video_scale_x = state.params.video_scale_y = 250;
  state.params.x_origin = 1;
  EXPECT_EQ(read_data_file(QDir(test::scratch_dir()).filePath("none.dat")), DataFileOutcome::Missing);
  EXPECT_EQ(state.params.video_scale_x, 400);
  EXPECT_EQ(state.params.video_scale_y, 400);
  EXPECT_EQ(state.params.x_origin, 0);
}

// A Damaged file fails without a message: both scales go to 400, but mass1 keeps its value. A
// directory path fails the same way.
TEST_F(DataFileState, DamagedFileSetsBothScalesTo400WithoutMessage) {
  state.params.video_scale_x = state.params.video_scale_y = 250;
  state.params.mass1 = 3;
  const QString path = test::scratch_file("damaged.dat", current_header("x", "0", "5"));
  EXPECT_EQ(read_data_file(path), DataFileOutcome::Failed);
  EXPECT_TRUE(prompts->shown.empty());
  EXPECT_EQ(state.params.video_scale_x, 400);
  EXPECT_EQ(state.params.video_scale_y, 400);
  EXPECT_EQ(state.params.mass1, 3);
  EXPECT_EQ(read_data_file(test::scratch_dir()), DataFileOutcome::Failed) << "a directory";
}

// The tail holds only the origin line, so the read is Truncated. .25 goes to inertia1 and mass2
// stays 0, while inertia2 keeps the state's 0.5 because no inertia line follows.
TEST_F(DataFileState, OlderLayoutFileSetsTheInertiaFromTheSecondValue) {
  const QString path = test::scratch_file("old.dat", older_file("I (kgm^2)", "\"x\",\"y\",.1,.2\r\n"));
  state.params.inertia2 = 0.5f;
  EXPECT_EQ(read_data_file(path), DataFileOutcome::Truncated);
  EXPECT_EQ(state.params.inertia1, 0.25f);
  EXPECT_EQ(state.params.mass2, 0);
  EXPECT_EQ(state.params.inertia2, 0.5f);
  EXPECT_EQ(state.params.min_frame, 2);
  EXPECT_EQ(state.params.video_scale_x, 250);
  EXPECT_EQ(state.x1_values[2], 0.2f);
}

// Three times 1/30 s apart, written to seven digits, give 30 fps to within 1e-4.
TEST_F(DataFileState, FpsComesFromTheTimes) {
  const QString path = test::scratch_file(
      "fps.dat", current_header("1", "0", "2") + "\"Scale\",400\r\n\"x origin\",0\r\n\"y_origin\",0\r\n" +
                     QByteArray("\"-----\",\"-----\"\r\n").repeated(5) +
                     "\"t(s)\",\"x1(m)\",\"y1(m)\",\"x2(m)\",\"y2(m)\"\r\n0,0,0,0,0\r\n.0333333,0,0,0,0\r\n"
                     ".0666667,0,0,0,0\r\n");
  EXPECT_EQ(read_data_file(path), DataFileOutcome::Read);
  EXPECT_NEAR(state.params.fps, 30, 1e-4);
}

// The limit of 100 bytes stops the new file from being written. The old contents survive, so the
// old file is not cut down before the new bytes are all written. Exactly one message is shown.
TEST_F(DataFileState, FailedWriteLeavesTheOldFileWhole) {
  fill_state();
  const QByteArray old_bytes = "old contents\r\n";
  const QString path = test::scratch_file("keep.dat", old_bytes);
  {
    test::ScopedWriteLimit limit(100);  // the new file is about 600 bytes
    EXPECT_FALSE(write_data_file(path));
  }
  EXPECT_EQ(test::read_bytes(path), old_bytes);
  EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files), QStringList{"keep.dat"})
      << "no temporary file is left behind";
  ASSERT_EQ(prompts->texts().size(), 1);
}

// With the second argument true, two messages appear: the read-only hint, then the access error
// with native separators. With false, only the access error appears.
TEST_F(DataFileState, UnwritablePlaceReportsAccessErrorForTheDefaultName) {
  fill_state();
  const QString path = test::scratch_dir();  // a directory cannot be replaced by a file
  EXPECT_FALSE(write_data_file(path, true));
  EXPECT_EQ(prompts->texts(),
            QStringList({"A file error has occured.  Check to see if the file " + path +
                             " is read only, or if you are trying to save to a CD ROM.",
                         "Path/File access error\n\n" + QDir::toNativeSeparators(path)}));
  prompts->shown.clear();
  EXPECT_FALSE(write_data_file(path, false));
  EXPECT_EQ(prompts->texts(), QStringList{"Path/File access error\n\n" + QDir::toNativeSeparators(path)});
}

}  // namespace
}  // namespace zvk
