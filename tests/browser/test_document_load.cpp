// Loading documents into the browser's view: the three kinds, the size limits, the
// lab page layout with its four panes, and the index files.
#include "browser/document_view.h"
#include "platform/prompt.h"
#include "support/test_support.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace zvk;

namespace {

QString write_file(const QString& dir, const QString& name, const QByteArray& bytes) {
  const QString path = QDir(dir).filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(bytes);
  return path;
}

QByteArray lab_document(const QByteArray& title = "Falling Ball") {
  return "<HTML><!zvktitle1>" + title +
         "<!zvktitle2>\n<!zvkfigure1>Figure 1.<!zvkfigure2>\n"
         "<!zvkdiscussion1>disc<!zvkdiscussion2>\n<!zvkmodel1>model<!zvkmodel2>\n"
         "<!zvkmark1>mark<!zvkmark2>\n<!zvkgraph1>graph<!zvkgraph2></HTML>";
}

const DrawCall* find_text(RecordingSurface& s, const QString& first) {
  for (const auto& c : s.calls())
    if (c.kind == DrawCall::Kind::Text && c.text == first) return &c;
  return nullptr;
}

}  // namespace

// Size limit for a document is strictly below 50000 bytes: the first file is accepted without any
// prompt, and the same body with one more byte is refused with one prompt.
TEST(LoadDocument, SizeLimitAndEmptyFile) {
  ScopedScriptedPrompts prompts;
  const QString dir = test::scratch_dir();
  DocumentView view;
  // "<P>" plus 49996 'x' characters makes 49999 bytes, one under the limit.
  QByteArray body = "<P>" + QByteArray(49999 - 3, 'x');
  EXPECT_EQ(load_document(view, write_file(dir, "a.htm", body), true, dir), LoadResult::Shown);
  EXPECT_TRUE(prompts->shown.empty());
  // 49999 + 1 = 50000 bytes, which is the first size refused.
  EXPECT_EQ(load_document(view, write_file(dir, "b.htm", body + "x"), true, dir), LoadResult::TooLarge);
  EXPECT_EQ(prompts->texts(),
            QStringList{QStringLiteral("The HTML file is too large.  It must be less than 50000 bytes.")});
  // A refused file leaves the panes hidden. The empty file that follows shows them but returns
  // Empty, and it adds no second prompt.
  EXPECT_FALSE(view.panes_shown);
  EXPECT_EQ(load_document(view, write_file(dir, "c.htm", ""), true, dir), LoadResult::Empty);
  EXPECT_EQ(prompts->shown.size(), 1u);
  EXPECT_TRUE(view.panes_shown);
  // A path with no file behind it gives Missing, distinct from Empty.
  EXPECT_EQ(load_document(view, QDir(dir).filePath("none.htm"), true, dir), LoadResult::Missing);
}

// The page kind comes from the name's ending, compared without regard to letter case.
// "MYLABINDEX.HTM" ends in "INDEX.HTM" and "zvkcover.htm" ends in "cover.htm", both nine
// characters. Any other name is a plain page.
TEST(LoadDocument, KindFollowsTheLastNineLettersOfTheName) {
  ScopedScriptedPrompts prompts;
  const QString dir = test::scratch_dir();
  const QByteArray rows =
      "<H3>All <B>labs</B></H3><TABLE><TR><TD><A HREF=\"ball.htm\">ball.htm</A></TD><TD>A ball falls.</TD></TR>"
      "<TR><td><a href=\"cart.avi\">cart.avi</a></td><td>Carts.</td></TR></TABLE>";
  DocumentView view;
  // The two rows use upper-case and lower-case table tags, so row parsing must accept either case.
  ASSERT_EQ(load_document(view, write_file(dir, "MYLABINDEX.HTM", rows), true, dir), LoadResult::Shown);
  EXPECT_EQ(view.kind, PageKind::Index);
  ASSERT_EQ(view.index_rows.size(), 2u);
  EXPECT_EQ(view.index_rows[1].target, QStringLiteral("cart.avi"));
  EXPECT_EQ(view.index_rows[0].text, QStringLiteral("A ball falls."));
  EXPECT_EQ(view.index_heading, QStringLiteral("All <B>labs</B>"));  // tags shown as text
  EXPECT_EQ(view.index_rows_top, 825);
  EXPECT_EQ(view.panes.height[0], 225 + 825 + 600 + 600);

  // For a cover page the file's own text is ignored. Scrolling is turned off and the about notice
  // is drawn on pane 0.
  load_document(view, write_file(dir, "zvkcover.htm", "<P>ignored"), true, dir);
  EXPECT_EQ(view.kind, PageKind::Cover);
  EXPECT_FALSE(view.scroll_enabled);
  EXPECT_NE(find_text(view.pane(0), about_notice()), nullptr);
  EXPECT_TRUE(prompts->shown.empty());  // a missing cover picture is no error

  // A name that ends in neither nine-letter form falls back to Plain.
  load_document(view, write_file(dir, "notes.htm", "<P>plain"), true, dir);
  EXPECT_EQ(view.kind, PageKind::Plain);
}

// The index file's limit is strictly below 20000 bytes. A file of only spaces is accepted but
// yields no rows.
TEST(LoadDocument, IndexFileLimits) {
  ScopedScriptedPrompts prompts;
  const QString dir = test::scratch_dir();
  DocumentView view;
  EXPECT_EQ(show_index_page(view, write_file(dir, "big_index.htm", QByteArray(20000, ' '))), LoadResult::IndexTooLarge);
  EXPECT_EQ(prompts->texts().last(), QStringLiteral("The index file is too large.  It must be less than 20000 bytes."));
  EXPECT_EQ(show_index_page(view, write_file(dir, "ok_index.htm", QByteArray(19999, ' '))), LoadResult::Shown);
  EXPECT_TRUE(view.index_rows.empty());

  // Anchors are matched in any letter case and markup between them is skipped. The trailing HREF
  // with no closing quote is dropped and marks the result incomplete.
  const IndexLinks links = parse_index_links("<a href=\"x.htm\">X lab</A><BR><A HREF=\"y.avi\">Y</A><A HREF=\"broken");
  ASSERT_EQ(links.links.size(), 2u);
  EXPECT_EQ(links.links[0].text, QStringLiteral("X lab"));
  EXPECT_EQ(links.links[1].target, QStringLiteral("y.avi"));
  EXPECT_FALSE(links.complete);
  // Text with no anchor at all gives no links and still counts as complete.
  EXPECT_TRUE(parse_index_links("no links here").links.empty());
  EXPECT_TRUE(parse_index_links("no links here").complete);
}

TEST(LoadDocument, LabPageLayout) {
  ScopedScriptedPrompts prompts;
  const QString dir = test::scratch_dir();
  DocumentView view;
  const QString path = write_file(dir, "ball.htm", lab_document("Line one<P>Line two"));
  ASSERT_EQ(load_document(view, path, true, dir), LoadResult::Shown);
  EXPECT_EQ(view.kind, PageKind::Lab);
  // No figure beside the document: the platform's text, and the load goes on.
  EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("File not found")});
  // The figure and video paths are the document's path with its extension replaced, in the same
  // directory.
  EXPECT_EQ(view.figure_image_path, QDir(dir).filePath("ball.jpg"));  // the directory keeps its letter case
  EXPECT_EQ(view.document_video_path, QDir(dir).filePath("ball.avi"));

  // The title: red 12 point from (0, 120); after a <P> lines start at the margin.
  const DrawCall* l1 = find_text(view.pane(0), "L");
  ASSERT_NE(l1, nullptr);
  EXPECT_EQ(l1->x1, 0);
  EXPECT_EQ(l1->y1, 120);
  EXPECT_EQ(l1->color, BROWSER_RED);
  EXPECT_EQ(l1->font.size, 12);
  const auto texts = view.pane(0).of_kind(DrawCall::Kind::Text);
  // After a <P> the next line starts at the margin x of 250. So the first character at that x
  // below the title's first line is the start of "Line two".
  const auto line_two = std::find_if(texts.begin(), texts.end(), [](const DrawCall& c) { return c.y1 > 120 && c.x1 == 250; });
  ASSERT_NE(line_two, texts.end());
  EXPECT_EQ(line_two->text, QStringLiteral("L"));
  // The caption beside the figure, the sections under their headings.
  EXPECT_EQ(find_text(view.pane(0), "F")->x1, 3720);
  EXPECT_EQ(find_text(view.pane(0), "F")->y1, 610);
  EXPECT_EQ(find_text(view.pane(0), "d")->y1, 3975);
  EXPECT_EQ(find_text(view.pane(1), "m")->y1, 480);
  EXPECT_EQ(find_text(view.pane(2), "m")->y1, 960);
  EXPECT_EQ(find_text(view.pane(3), "g")->y1, 510);
  // Browser mode (the true argument) places the open-the-video control at (100, 735) and enables
  // it.
  EXPECT_EQ(view.open_the_video_left, 100);
  EXPECT_EQ(view.open_the_video_top, 735);
  EXPECT_TRUE(view.open_the_video_enabled);
  // Section end: Return to Top one line below the text, the pane one line below it.
  EXPECT_EQ(view.return_to_top[1], 480 + 225 + 225);
  EXPECT_EQ(view.panes.height[1], 930 + 375 + 225);
  // The scroll range is the total height of all panes divided by 100 and rounded to the nearest
  // whole number.
  EXPECT_EQ(view.scroll_max, static_cast<int>(std::lround(view.total_height() / 100)));
}

TEST(LoadDocument, FigureIsTheBmpElseTheJpgWhateverTheCaseOfTheDirectory) {
  ScopedScriptedPrompts prompts;
  // The directory has a space and capitals in its name, so the lookup must keep its case exactly.
  const QString dir = test::scratch_dir() + "/Lab Dir";
  QDir().mkpath(dir);
  QImage picture(10, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  picture.save(dir + "/cart.jpg", "JPG");
  DocumentView view;
  // Only a lower-case cart.jpg exists for CART.htm, yet it loads with no prompt and its pixel size
  // is recorded.
  load_document(view, write_file(dir, "CART.htm", lab_document()), true, dir);
  EXPECT_TRUE(prompts->shown.empty());
  EXPECT_EQ(view.figure_loaded_path, dir + "/cart.jpg");
  EXPECT_EQ(view.figure_size_px, QSize(10, 8));
  // Once a BMP with the document's own stem case exists, it is chosen ahead of the JPEG.
  picture.save(dir + "/CART.bmp", "BMP");
  load_document(view, dir + "/CART.htm", true, dir);
  EXPECT_EQ(view.figure_loaded_path, dir + "/CART.bmp");
}

// An older page without the zvk markers has its sections found through its named anchors. Anchor
// names match regardless of case, as with "Index" and "index".
TEST(LoadDocument, LegacyAnchorsFindTheSections) {
  ScopedScriptedPrompts prompts;
  const QString dir = test::scratch_dir();
  const QByteArray legacy =
      "<A NAME=\"Index\">Old Title</A><tr><td>Cap<A href=\"#discussion\">"
      "<A name=\"discussion\"><H3>Discussion</H3></A>Dtext<A href=\"#index\">"
      "<A name=\"the model\">The model</A>Mtext<A href=\"#index\">"
      "<A name=\"graphical analysis\">Graphical analysis</A>Gtext<A href=\"#index\">";
  DocumentView view;
  // False selects non-browser mode, which leaves the video control disabled.
  ASSERT_EQ(load_document(view, write_file(dir, "old.htm", legacy), false, dir), LoadResult::Shown);
  EXPECT_EQ(view.kind, PageKind::Lab);
  EXPECT_FALSE(view.open_the_video_enabled);  // not in browser mode
  EXPECT_NE(find_text(view.pane(0), "D"), nullptr);
  EXPECT_NE(find_text(view.pane(1), "M"), nullptr);
  EXPECT_NE(find_text(view.pane(3), "G"), nullptr);
  EXPECT_EQ(view.pane(2).of_kind(DrawCall::Kind::Text).size(), 0u);  // no marking section: nothing drawn
}

// Seven hundred "x<BR>" lines overflow panes 0 to 2, so drawing ends on pane 3. Pane 3 is never
// left, so its height grows past the nominal 32000, while a filled pane ends just below its last
// line.
TEST(LoadDocument, PlainDocumentFlowsOverThePanesAndStaysOnTheLast) {
  ScopedScriptedPrompts prompts;
  const QString dir = test::scratch_dir();
  DocumentView view;
  load_document(view, write_file(dir, "long.htm", QByteArray("x<BR>").repeated(700)), true, dir);
  EXPECT_EQ(view.kind, PageKind::Plain);
  EXPECT_EQ(view.rs.pane_index, 3);
  EXPECT_GT(view.panes.height[3], 32000);  // below its nominal height
  EXPECT_GT(view.panes.height[1], 31500);
  EXPECT_LT(view.panes.height[1], 31800);
}

// Loading the same file again must clear each pane's recording first. Otherwise the call counts
// would grow with every load instead of matching the first load.
TEST(LoadDocument, EachLoadKeepsOnlyItsOwnDrawing) {
  ScopedScriptedPrompts prompts;
  const QString dir = test::scratch_dir();
  const QString path = write_file(dir, "ball.htm", lab_document());
  DocumentView view;
  load_document(view, path, true, dir);
  std::array<std::size_t, PANE_COUNT> first{};
  for (int p = 0; p < PANE_COUNT; ++p) first[p] = view.pane(p).calls().size();
  for (int k = 0; k < 3; ++k) load_document(view, path, true, dir);
  for (int p = 0; p < PANE_COUNT; ++p) {
    EXPECT_EQ(view.pane(p).calls().size(), first[p]) << "pane " << p;
    EXPECT_EQ(view.pane(p).calls().front().kind, DrawCall::Kind::Clear);
  }
}
