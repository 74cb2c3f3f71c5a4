/*
 * Tests the recording surface, which keeps a list of draw calls instead of painting, and the
 * symbol-font helpers. scale() sets the logical system that every later call is read in, so the
 * pen position, the recorded coordinates and the text metrics all depend on the scale in force
 * when the call is made. Each recorded call also keeps the colour, width, font and layer current
 * at that moment. clear_temporary() and clear() decide which calls visible() still returns.
 */
#include "platform/recording_surface.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace zvk {
namespace {

using Kind = DrawCall::Kind;

TEST(Surface, VideoCoordinatesRunUpFromTheBottomLeft) {
  RecordingSurface s(QSize(800, 600));
  // Worked numbers: 400 units across 800 pixels is 0.5 unit per pixel on both axes, and y runs
  // from 300 at the top to 0 at the bottom, so (100, 75) lands at pixel (200, 600 - 150) = (200,
  // 450).
  s.scale(0, 300, 400, 0);
  struct Case { double x, y, px, py; };
  const Case cases[] = {{0, 0, 0, 600}, {400, 300, 800, 0}, {200, 150, 400, 300}, {100, 75, 200, 450}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.to_pixels(c.x, c.y), QPointF(c.px, c.py));
    EXPECT_EQ(s.to_logical(c.px, c.py), QPointF(c.x, c.y));
  }
  // The height is bottom minus top, 0 - 300, so a negative height means y runs up.
  EXPECT_DOUBLE_EQ(s.scale_height(), -300);
  EXPECT_DOUBLE_EQ(s.units_per_pixel_x(), 0.5);
  EXPECT_DOUBLE_EQ(s.units_per_pixel_y(), 0.5);
  // Equal left and right give a width of zero; the earlier scale stays in force.
  s.scale(5, 5, 5, 0);  // no width: refused
  EXPECT_DOUBLE_EQ(s.scale_width(), 400);
  // Logical units become pixels, so points pass through unchanged.
  s.scale_pixels();
  EXPECT_EQ(s.to_pixels(10, 20), QPointF(10, 20));
  s.resize(QSize(100, 50));  // the pixel system follows the size
  EXPECT_DOUBLE_EQ(s.scale_width(), 100);
}

TEST(Surface, RecordsLogicalCoordinatesWithColourWidthAndLayer) {
  RecordingSurface s;
  s.scale(0, 0.75, 1, 0);
  s.set_foreground(QColor(1, 2, 3));
  s.set_draw_width(4);
  s.line(0.1, 0.2, 0.3, 0.4);
  EXPECT_DOUBLE_EQ(s.current_x(), 0.3);
  s.line_to(0.5, 0.5);
  // A width of zero reads back as one, so no line is drawn with no width.
  s.set_draw_width(0);
  EXPECT_EQ(s.draw_width(), 1);
  s.set_layer(SurfaceLayer::Temporary);
  s.circle(0.5, 0.25, 0.01, QColor(9, 9, 9), QColor(255, 0, 0));
  EXPECT_DOUBLE_EQ(s.current_y(), 0.25);
  // The circle moves the pen to its centre, so current_y is the centre's y of 0.25.
  s.box(0, 0, 0.5, 0.5, QColor(7, 7, 7), true);

  const auto& c = s.calls();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].kind, Kind::Line);
  EXPECT_EQ(c[0].color, QColor(1, 2, 3));
  EXPECT_EQ(c[0].width, 4);
  // line_to starts from where the previous line left the pen, (0.3, 0.4).
  EXPECT_DOUBLE_EQ(c[1].x1, 0.3);
  EXPECT_DOUBLE_EQ(c[1].y1, 0.4);
  EXPECT_EQ(c[2].kind, Kind::Circle);
  EXPECT_EQ(c[2].layer, SurfaceLayer::Temporary);
  EXPECT_EQ(c[2].fill, QColor(255, 0, 0));
  EXPECT_DOUBLE_EQ(c[2].radius, 0.01);
  EXPECT_TRUE(c[3].filled);
}

TEST(Surface, RefreshDropsTemporaryDrawingAndClearDropsEverything) {
  RecordingSurface s;
  s.line(0, 0, 1, 1);
  s.set_layer(SurfaceLayer::Temporary);
  s.line(0, 0, 2, 2);
  // Only calls recorded on the temporary layer go; the first line stays.
  s.clear_temporary();
  ASSERT_EQ(s.visible().size(), 1u);
  EXPECT_DOUBLE_EQ(s.visible()[0].x2, 1);
  // The layer is still temporary, but the new call shows until the next clear_temporary.
  s.line(0, 0, 3, 3);
  EXPECT_EQ(s.visible().size(), 2u);
  s.move_to(5, 5);
  // Everything goes, whatever its layer, and the pen returns to the origin.
  s.clear();
  EXPECT_TRUE(s.visible().empty());
  EXPECT_DOUBLE_EQ(s.current_x(), 0);
}

TEST(Surface, TextSitsAtThePenAndAdvancesIt) {
  // Fixed metrics: 12 pt at 96 ppi is a 16 pixel em; a character is 8 pixels wide and
  // a line 19.2 pixels high.
  RecordingSurface s(QSize(400, 300));
  s.scale(0, 300, 400, 0);
  s.set_font({QStringLiteral("Times New Roman"), 12, true, false, false});
  // At one unit per pixel, three 8 pixel characters are 24 units wide.
  EXPECT_DOUBLE_EQ(s.text_width(QStringLiteral("abc")), 24);
  EXPECT_DOUBLE_EQ(s.text_height(), 19.2);
  s.move_to(10, 200);
  s.draw_text(QStringLiteral("ab"));
  // The pen moves on by the text's width: 10 + 2 × 8 = 26.
  EXPECT_DOUBLE_EQ(s.current_x(), 26);
  s.new_line();  // y runs up, so the next line is lower in y
  EXPECT_DOUBLE_EQ(s.current_x(), 0);
  EXPECT_DOUBLE_EQ(s.current_y(), 200 - 19.2);
  const auto texts = s.of_kind(Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, QStringLiteral("ab"));
  EXPECT_DOUBLE_EQ(texts[0].x1, 10);
  EXPECT_TRUE(texts[0].font.bold);

  // With ten units per pixel and y running down, a 19.2 pixel line is 192 units, and the next line
  // has a larger y.
  s.scale(0, 0, 4000, 3000);  // ten logical units per pixel, y down
  s.move_to(0, 0);
  s.print_line(QStringLiteral("x"));
  EXPECT_DOUBLE_EQ(s.current_y(), 192);
}

TEST(SymbolFont, LettersShowAsGreek) {
  struct Case { const char* in; const char16_t* out; };
  const Case cases[] = {
      {"q", u"\u03B8"}, {"w", u"\u03C9"}, {"a", u"\u03B1"}, {"t", u"\u03C4"}, {"D", u"\u0394"},
      {"q1", u"\u03B81"}, {"w2", u"\u03C92"}, {"p", u"\u03C0"}, {"m", u"\u03BC"},
      {"W", u"\u03A9"}, {"J", u"\u03D1"}, {"V", u"\u03C2"}, {"f", u"\u03C6"}, {"j", u"\u03D5"},
      {"c", u"\u03C7"}, {"y", u"\u03C8"}, {"-1.5", u"\u22121.5"}, {" 7,", u" 7,"},
  };
  // Letters turn into Greek, digits after a letter stay as they are, a hyphen before a number
  // becomes the minus sign, and blanks and commas pass through.
  for (const Case& c : cases)
    EXPECT_EQ(symbol_to_unicode(QLatin1String(c.in)), QString::fromUtf16(c.out)) << c.in;
  EXPECT_TRUE(is_symbol_font(QStringLiteral("Symbol")));
  // The face name is matched without regard to case, and only a symbol face has its text
  // converted.
  EXPECT_EQ(displayed_text({QStringLiteral("symbol"), 12}, QStringLiteral("q")), QStringLiteral("\u03B8"));
  EXPECT_EQ(displayed_text({QStringLiteral("Times New Roman"), 12}, QStringLiteral("q")), QStringLiteral("q"));
}

TEST(SymbolFont, FontNamesMapToLiberationFaces) {
  // qt_font builds a QFont, which needs the application object to exist.
  test::ensure_app();
  EXPECT_EQ(qt_font({QStringLiteral("Times New Roman"), 9.75}).family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(qt_font({QStringLiteral("MS Sans Serif"), 8.25}).family(), QStringLiteral("Liberation Sans"));
  // The symbol face is shown with the serif face, since its letters have already been turned into
  // Unicode Greek.
  EXPECT_EQ(qt_font({QStringLiteral("symbol"), 12}).family(), QStringLiteral("Liberation Serif"));
  const QFont f = qt_font({QStringLiteral("MS Sans Serif"), 8.25, true, true, true});
  EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25);
  EXPECT_TRUE(f.bold() && f.italic() && f.underline());
}

}  // namespace
}  // namespace zvk
