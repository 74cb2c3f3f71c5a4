// The item reader shared by our text files, the strict number form, and the older
// parameter text file.
#include "files/param_text.h"

#include "core/experiment_state.h"
#include "core/text_items.h"

#include <gtest/gtest.h>

namespace zvk {
namespace {

// Pulls items from one ItemReader until next_item returns an empty optional, keeping their order,
// so each check below compares the complete split of a text.
QStringList all_items(const QString& text) {
  ItemReader reader(text);
  QStringList out;
  while (auto item = reader.next_item()) out << *item;
  return out;
}

TEST(ItemReader, SplitsAtCommasAndLineEnds) {
  // A comma, a CR LF pair, a lone LF and a lone CR each end an item, so "a,b\r\nc\nd\re" gives
  // exactly five items.
  EXPECT_EQ(all_items("a,b\r\nc\nd\re"), QStringList({"a", "b", "c", "d", "e"}));
  EXPECT_EQ(all_items("  a  ,\tb \r\n"), QStringList({"a", "b"}));
  // A quoted item keeps its comma, and anything after the closing quote up to the next separator
  // is dropped, so "q"junk reads as q.
  EXPECT_EQ(all_items("\"x, y\",2\r\n\"q\"junk,3"), QStringList({"x, y", "2", "q", "3"}));
  // A comma right before a line end leaves one empty item, and the line end adds no second one; a
  // trailing comma and a blank line each give one empty item, while empty text gives no items at
  // all.
  EXPECT_EQ(all_items("a,\r\nb"), QStringList({"a", "", "b"}));
  EXPECT_EQ(all_items("a,"), QStringList({"a", ""}));
  EXPECT_EQ(all_items("a\r\n\r\nb"), QStringList({"a", "", "b"}));
  EXPECT_EQ(all_items(""), QStringList());
  // A quote that never closes runs to the end of the text and still yields its item.
  EXPECT_EQ(all_items("\"open quote, never closed"), QStringList({"open quote, never closed"}));
}

TEST(ParseNumber, AcceptsTheCommonFormsOnly) {
  // Accepted forms include a bare leading or trailing dot, a plus sign, an E or D exponent and
  // blanks around the number.
  const std::pair<const char*, double> good[] = {{"0", 0},      {".5", 0.5},  {"-.0333", -0.0333}, {"5.", 5},
                                                 {"+2", 2},     {"1E-05", 1e-5}, {"2e3", 2000},    {"1D2", 100},
                                                 {" 400 ", 400}, {"-2000", -2000}};
  for (const auto& [text, value] : good) {
    const auto v = parse_number(QString::fromLatin1(text));
    ASSERT_TRUE(v) << text;
    EXPECT_DOUBLE_EQ(*v, value) << text;
  }
  // Rejected: empty or blank text, a lone dot or sign, trailing letters, an exponent with no
  // digits, nan, inf, hex, a decimal comma, a doubled sign and a value that overflows a double.
  for (const char* bad : {"", " ", ".", "-", "abc", "1x", "1E", "1E+", "nan", "inf", "0x10", "1,5", "1e999", "--1"})
    EXPECT_FALSE(parse_number(QString::fromLatin1(bad))) << bad;
  // 1E+39 fits a double but not a float, so parse_float refuses it.
  EXPECT_FALSE(parse_float(QStringLiteral("1E+39")));
  // parse_int32 rounds halves to even, 2.5 to 2 and 3.5 to 4, and refuses values beyond 32 bits.
  EXPECT_EQ(parse_int32(QStringLiteral("2.5")), 2);
  EXPECT_EQ(parse_int32(QStringLiteral("3.5")), 4);
  EXPECT_FALSE(parse_int32(QStringLiteral("3000000000")));
}

TEST(ParamText, AllElevenItems) {
  // Read in order: frame step, max frame, scale x, scale y, mass 1, mass 2, fps, the flag item (0
  // here), min frame, inertia 1, inertia 2.
  const OlderParameters p = parse_param_text("2,80,350,350,.5,.25,25,0,4,.01,.02\r\n");
  EXPECT_EQ(p.status, ParamTextStatus::Complete);
  EXPECT_EQ(p.items_read, 11);
  EXPECT_EQ(p.params.frame_step, 2);
  EXPECT_EQ(p.params.max_frame, 80);
  EXPECT_EQ(p.params.video_scale_x, 350);
  EXPECT_EQ(p.params.mass1, 0.5f);
  EXPECT_EQ(p.params.mass2, 0.25f);
  EXPECT_EQ(p.params.fps, 25);
  EXPECT_EQ(p.params.min_frame, 4);
  EXPECT_EQ(p.params.inertia1, 0.01f);
  EXPECT_EQ(p.params.inertia2, 0.02f);
}

TEST(ParamText, ClampsAsRead) {
  // Only seven items, so the status is Short; the test expects a frame step of 0 to read as 1,
  // scale x 0 as 400, mass 1 of -1 as 1, mass 2 of -2 as 0 and fps 0 as 30.
  const OlderParameters p = parse_param_text("0\n10\n0\n0\n-1\n-2\n0\n");
  EXPECT_EQ(p.status, ParamTextStatus::Short);
  EXPECT_EQ(p.items_read, 7);
  EXPECT_EQ(p.params.frame_step, 1);
  EXPECT_EQ(p.params.video_scale_x, 400);
  EXPECT_EQ(p.params.mass1, 1);
  EXPECT_EQ(p.params.mass2, 0);
  EXPECT_EQ(p.params.fps, 30);
}

TEST(ParamText, FlagMakesItemSixAnInertiaUntilItemTenFollows) {
  // With the eighth item set to 1, the sixth item (.3) goes to inertia1 and mass2 stays 0; the
  // second parse shows items ten and eleven then replacing inertia1 and setting inertia2.
  OlderParameters p = parse_param_text("1,50,400,400,2,.3,30,1");
  EXPECT_EQ(p.items_read, 8);
  EXPECT_TRUE(p.item6_is_inertia);
  EXPECT_EQ(p.params.inertia1, 0.3f);
  EXPECT_EQ(p.params.mass2, 0);
  p = parse_param_text("1,50,400,400,2,.3,30,1,5,.7,.8");
  EXPECT_EQ(p.params.inertia1, 0.7f);
  EXPECT_EQ(p.params.inertia2, 0.8f);
  EXPECT_EQ(p.params.mass2, 0);
}

TEST(ParamText, UnreadableItemStopsTheReading) {
  // The third item fails to parse, so reading stops there with Unreadable and items_read counts
  // only the two good items.
  const OlderParameters p = parse_param_text("2,80,abc,400");
  EXPECT_EQ(p.status, ParamTextStatus::Unreadable);
  EXPECT_EQ(p.items_read, 2);
}

TEST(ParamText, ApplyingSetsOnlyTheItemsRead) {
  reset_experiment();
  state.params.fps = 15;
  state.params.min_frame = 7;
  // Parsing starts from the current parameters and only three items are read, so fps and min_frame
  // keep 15 and 7; the test still expects scale y to follow scale x at 200.
  apply_older_parameters(parse_param_text("3,90,200", state.params));
  EXPECT_EQ(state.params.frame_step, 3);
  EXPECT_EQ(state.params.max_frame, 90);
  EXPECT_EQ(state.params.video_scale_x, 200);
  EXPECT_EQ(state.params.video_scale_y, 200);
  EXPECT_EQ(state.params.fps, 15);
  EXPECT_EQ(state.params.min_frame, 7);
  // Eight items with the flag set: mass 1 becomes 2, inertia1 takes .3 and mass2 is 0.
  apply_older_parameters(parse_param_text("1,50,400,400,2,.3,30,1", state.params));
  EXPECT_EQ(state.params.inertia1, 0.3f);
  EXPECT_EQ(state.params.mass2, 0);
  EXPECT_EQ(state.params.mass1, 2);
}

}  // namespace
}  // namespace zvk
