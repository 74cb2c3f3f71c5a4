// The subset renderer: recorded draw calls in twips, against reference files beside
// each small document (ZVK_UPDATE_REFERENCE=1 rewrites them) and for the layout rules
// that matter most.
#include "browser/document_view.h"
#include "browser/html_render.h"
#include "platform/prompt.h"
#include "platform/recording_surface.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zvk;

namespace {

// A window's layout values at the screen settings, drawing from (0, 0) on pane 0.
struct Fixture {
  explicit Fixture(bool plain = true) {
    view.rs.tables_enabled = view.rs.images_enabled = plain;
    view.rs.single_pane = !plain;
    view.panes.height = {32000, 10, 10, 10};
  }
  void render(const QString& text, double x = 0, double y = 0) {
    view.rs.document_text = text;
    view.rs.section_start = 1;
    view.rs.section_length = static_cast<int>(text.size());
    view.pane(view.rs.pane_index).move_to(x, y);
    outcome = render_section(view.rs, view.panes);
  }
  std::vector<DrawCall> texts(int pane = 0) { return view.pane(pane).of_kind(DrawCall::Kind::Text); }
  // The characters drawn on a pane, joined.
  QString drawn(int pane = 0) {
    QString s;
    for (const auto& c : texts(pane)) s += c.text;
    return s;
  }
  const DrawCall* text_call(const QString& t, int pane = 0) {
    for (const auto& c : view.pane(pane).calls())
      if (c.kind == DrawCall::Kind::Text && c.text == t) return &c;
    return nullptr;
  }
  DocumentView view;
  RenderOutcome outcome = RenderOutcome::Done;
};

QString reference_dir() { return QStringLiteral(ZVK_RENDER_DIR); }

}  // namespace

TEST(RenderReference, EachDocumentMatchesItsRecordedCalls) {
  ScopedScriptedPrompts prompts;
  const QDir dir(reference_dir());
  const QStringList docs = dir.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(docs.isEmpty());
  const bool update = qEnvironmentVariableIsSet("ZVK_UPDATE_REFERENCE");
  for (const QString& name : docs) {
    QFile in(dir.filePath(name));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    Fixture f;
    f.view.rs.document_directory = reference_dir() + QLatin1Char('/');
    f.render(QString::fromLatin1(in.readAll()));
    QString got;
    for (int p = 0; p < PANE_COUNT; ++p) {
      if (f.view.pane(p).calls().size() <= 1) continue;  // only the clear
      got += QStringLiteral("pane %1\n").arg(p) + describe_calls(f.view.pane(p));
    }
    got += QStringLiteral("end pane %1 pen %2 %3 line_height %4\n")
               .arg(f.view.rs.pane_index)
               .arg(f.view.pane(f.view.rs.pane_index).current_x())
               .arg(f.view.pane(f.view.rs.pane_index).current_y())
               .arg(f.view.rs.line_height);
    QFile ref(dir.filePath(name + QStringLiteral(".txt")));
    if (update) {
      ASSERT_TRUE(ref.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ref.write(got.toUtf8());
      continue;
    }
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly)) << "no reference for " << name.toStdString();
    EXPECT_EQ(QString::fromUtf8(ref.readAll()).toStdString(), got.toStdString()) << name.toStdString();
  }
}

TEST(RenderText, SpacesLineEndsAndEntities) {
  ScopedScriptedPrompts prompts;
  struct Case {
    const char* html;
    const char* drawn;
  };
  const Case cases[] = {
      {"a  b", "a  b"},                 // both spaces of a pair are drawn
      {"a<BR> b<P> c", "abc"},          // no space at the start of a line
      {"wo\nrd", "wo rd"},              // a line feed is a space
      {"wo\rrd", "word"},               // a carriage return alone joins
      {"wo\r\nrd", "wo rd"},            // the pair counts as one space
      {"&GT;&lt;&Amp;", "><&"},         // entity names ignore letter case
      {"&copy;", "&copy;"},             // other entities stay as written
      {"a&nbsp;b", "a b"},
      {"x<BLINK>y</A>z<!-- c -->", "xyz"},  // unknown tags are skipped
      {"ab<c", "ab"},                   // an open "<" ends the pass
  };
  for (const Case& c : cases) {
    Fixture f;
    f.render(QString::fromLatin1(c.html));
    EXPECT_EQ(f.drawn().toStdString(), c.drawn) << c.html;
    EXPECT_EQ(f.outcome, RenderOutcome::Done);
  }
}

TEST(RenderText, ParagraphWithAttributeAndClosingParagraph) {
  Fixture f;
  f.render(QStringLiteral("A<P align=center>B</P>C"));
  const auto t = f.texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].y1, t[0].y1);  // not recognised: B follows on the same line
  EXPECT_GT(t[1].x1, t[0].x1);
  EXPECT_EQ(t[2].y1, t[0].y1);  // </P> moves x only
  EXPECT_EQ(t[2].x1, 250);
}

TEST(RenderText, NbspNeverBreaksAndWrapLeavesWordsWhole) {
  Fixture f;
  f.view.rs.wrap_x = 100;
  f.render(QStringLiteral("aaaa&nbsp;b cc"));
  const auto t = f.texts();
  // "aaaa" passes 100; the &nbsp; space does not break, the next space does.
  EXPECT_EQ(t[5].text, QStringLiteral("b"));
  EXPECT_EQ(t[5].y1, 0);
  EXPECT_EQ(t[6].text, QStringLiteral("c"));
  EXPECT_EQ(t[6].x1, f.view.rs.indent_x);
  EXPECT_EQ(t[6].y1, 225);
}

TEST(RenderFonts, HeadingsScriptsAndSymbol) {
  Fixture f;
  f.view.pane(0).set_font_size(12);
  f.render(QStringLiteral("<H1>T</H1>u<SUP>2</SUP><FONT FACE=\"SyMbOl\">D</FONT>v</FONT>w"));
  EXPECT_EQ(f.text_call("T")->font.size, 24);
  EXPECT_EQ(f.text_call("u")->font.size, 9.75);  // body_size, not the 12 before
  EXPECT_EQ(f.text_call("2")->font.size, 7.2);
  EXPECT_EQ(f.text_call("2")->y1, f.text_call("u")->y1 - 45);
  EXPECT_EQ(f.text_call("D")->font.name, QStringLiteral("symbol"));
  EXPECT_DOUBLE_EQ(f.text_call("D")->font.size, 9.60);
  EXPECT_EQ(f.text_call("v")->font.name, QStringLiteral("Times New Roman"));
  EXPECT_EQ(f.text_call("v")->font.size, 9.75);
  EXPECT_EQ(f.text_call("w")->font.size, 9.75);  // a second </FONT> does nothing
  // The end of a pass: one line down, x = 100, plain body text.
  EXPECT_EQ(f.view.pane(0).current_x(), 100);
  EXPECT_FALSE(f.view.pane(0).font().bold);
}

TEST(RenderLists, OrderedItemsAreNumberedAtTheMargin) {
  Fixture f;
  f.render(QStringLiteral("<ol><li>A</li><li>B</li></ol>"), 0, 1000);
  EXPECT_EQ(f.text_call(" 1.")->x1, 250);
  EXPECT_EQ(f.text_call(" 1.")->y1, 1225);
  EXPECT_EQ(f.text_call("A")->x1, 650);
  EXPECT_EQ(f.text_call("A")->y1, 1225);
  EXPECT_EQ(f.text_call(" 2.")->y1, 1450);
  EXPECT_EQ(f.text_call("B")->x1, 650);
  EXPECT_FALSE(f.view.rs.ordered_list_active);
}

TEST(RenderLists, OpenOrderedListCarriesIntoTheNextPassUnorderedDoesNot) {
  Fixture f;
  f.render(QStringLiteral("<ol><li>A"));
  f.render(QStringLiteral("<li>B"));
  EXPECT_NE(f.text_call(" 2."), nullptr);
  Fixture g;
  g.render(QStringLiteral("<ul><li>A"));
  g.render(QStringLiteral("<li>B"));
  EXPECT_EQ(g.text_call("*")->y1, 225);  // only the first pass's item is starred
  EXPECT_EQ(g.texts().size(), 3u);
}

TEST(RenderTables, TemplateTableFramesAndRows) {
  Fixture f;
  f.render(QStringLiteral("<TABLE BORDER=1><TR><TD WIDTH=\"17%\">a</TD><TD WIDTH=\"25%\">b</TD>"
                          "<TD WIDTH=\"35%\">c</TD><TD WIDTH=\"20%\">d</TD></TR>"
                          "<TR><TD>e</TD></TR></TABLE>"));
  const auto boxes = f.view.pane(0).of_kind(DrawCall::Kind::Box);
  ASSERT_EQ(boxes.size(), 5u);
  const double widths[] = {884, 1300, 1820, 1040, 1300};  // the last without a width: 0.25
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(boxes[i].x2 - boxes[i].x1, widths[i], 1e-9) << i;
  EXPECT_EQ(boxes[0].x1, 250 + 25);
  EXPECT_EQ(boxes[4].y1 - boxes[0].y1, 337.5);  // rows 1.5 lines apart
  EXPECT_EQ(f.view.rs.line_height, 225);         // </TABLE gives the line back
}

TEST(RenderTables, CellWidthDigits) {
  struct Case {
    const char* tag;
    double fraction;
  };
  const Case cases[] = {{"<TD WIDTH=\"5%\">", 0.05}, {"<TD WIDTH=\"100%\">", 0.10},
                        {"<TD WIDTH=\"17%\">", 0.17}, {"<TD WIDTH=\"\">", 0.25}};
  for (const Case& c : cases) {
    Fixture f;
    f.render(QString::fromLatin1(c.tag));
    EXPECT_DOUBLE_EQ(f.view.rs.cell_fraction, c.fraction) << c.tag;
  }
}

TEST(RenderTables, TitlePassIgnoresTablesAndImages) {
  ScopedScriptedPrompts prompts;
  Fixture f(false);
  f.render(QStringLiteral("<TABLE><TR><TD>a</TD></TR></TABLE><IMG SRC=\"fig.gif\">b"));
  EXPECT_TRUE(f.view.pane(0).of_kind(DrawCall::Kind::Box).empty());
  EXPECT_EQ(f.view.rs.pane_image_count(0), 0);
  EXPECT_TRUE(prompts->shown.empty());
}

TEST(RenderPanes, PlainTextRunsOnOverFourPanesAndNoFurther) {
  Fixture f;
  QString text;
  for (int i = 0; i < 700; ++i) text += QStringLiteral("line<BR>");
  f.render(text);
  EXPECT_EQ(f.view.rs.pane_index, 3);
  // A full pane ends just below its last line; the last one keeps its 32000.
  for (int p = 0; p < 3; ++p) {
    EXPECT_GT(f.view.panes.height[p], 31500) << p;
    EXPECT_LT(f.view.panes.height[p], 31800) << p;
  }
  EXPECT_EQ(f.view.panes.height[3], 32000);
  // Pane 3 keeps drawing below its limit.
  EXPECT_GT(f.texts(3).back().y1, 31500);
  // The character that found the pen too low starts the next pane just above its top.
  EXPECT_EQ(f.texts(1).front().y1, -0.15 * 225);
  EXPECT_EQ(f.texts(1).front().x1, 250);  // the pen x carries over
}

TEST(RenderPanes, LabDocumentRangeStaysOnItsPane) {
  Fixture f(false);
  QString text;
  for (int i = 0; i < 200; ++i) text += QStringLiteral("x<BR>");
  f.render(text);
  EXPECT_EQ(f.view.rs.pane_index, 0);
  EXPECT_GT(f.texts(0).back().y1, 40000);
}

TEST(RenderFailures, MissingImageAndOverflow) {
  ScopedScriptedPrompts prompts;
  Fixture f;
  f.view.rs.document_directory = QStringLiteral("/nonexistent/");
  f.render(QStringLiteral("<IMG SRC=\"fig.gif\">after"));
  EXPECT_EQ(prompts->texts(), QStringList{QStringLiteral("File not found")});
  EXPECT_EQ(f.view.rs.pane_image_count(0), 1);
  EXPECT_EQ(f.drawn(), QStringLiteral("after"));

  Fixture g;
  g.render(QStringLiteral("<TABLE>").repeated(2000) + QStringLiteral("x"));
  EXPECT_EQ(g.outcome, RenderOutcome::TooLarge);
  EXPECT_EQ(prompts->texts().last(), QStringLiteral("The HTM file is too large."));
}
