// A new lab document's pure parts: the short names, the template text and how the
// loader reads it, the JPEG name and converter call, and the printed pages.
#include "browser/document_print.h"
#include "browser/document_view.h"
#include "browser/figure_snapshot.h"
#include "browser/lab_template.h"
#include "platform/launcher.h"
#include "platform/prompt.h"
#include "platform/recording_surface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvk;

// The document name keeps the stem's letter case, drops its dots and, in these cases, is cut to
// seven characters (Pendulum1 → Pendulu, a.b → ab). The JPEG name is the same in lower case. A
// video copy is made only when the short name differs from the video's own base name, ignoring
// case.
TEST(LabTemplate, ShortNamesAndTheVideoCopy) {
  struct Case {
    const char* video;  // in /lab/
    const char* document, *jpeg, *copy;  // copy empty: no copy
  };
  const Case cases[] = {
      {"pendulum1.avi", "/lab/pendulu.htm", "/lab/pendulu.jpg", "/lab/pendulu.avi"},
      {"a.b.avi", "/lab/ab.htm", "/lab/ab.jpg", "/lab/ab.avi"},
      {"cart.avi", "/lab/cart.htm", "/lab/cart.jpg", ""},
      {"CART.AVI", "/lab/CART.htm", "/lab/cart.jpg", ""},  // the same file, letter case ignored
      {"Pendulum1.avi", "/lab/Pendulu.htm", "/lab/pendulu.jpg", "/lab/Pendulu.avi"},
      {"ball.mp4", "/lab/ball.htm", "/lab/ball.jpg", ""},
  };
  for (const Case& c : cases) {
    const QString video = QStringLiteral("/lab/") + QLatin1String(c.video);
    // The stem is everything before the last dot, so "a.b.avi" gives "a.b". The window-title
    // prefix is added before it to form the title passed in.
    const QString stem = QString::fromLatin1(c.video).section(QChar('.'), 0, -2);
    const LabTemplateNames n = lab_template_names(QStringLiteral("Zelvan-Kinetics-") + stem, QStringLiteral("/lab/"), video);
    SCOPED_TRACE(c.video);
    EXPECT_EQ(n.document, QLatin1String(c.document));
    // The bitmap is always the document path with "htm" swapped for "bmp", so it shares the
    // document's case.
    EXPECT_EQ(n.bitmap, n.document.left(n.document.size() - 3) + QStringLiteral("bmp"));
    EXPECT_EQ(n.jpeg, QLatin1String(c.jpeg));
    // An empty copy string in the table means no copy is expected.
    EXPECT_EQ(n.copy_video, *c.copy != 0);
    if (n.copy_video) EXPECT_EQ(n.video, QLatin1String(c.copy));
  }
}

TEST(LabTemplate, TextAndItsSections) {
  const QStringList t = lab_template_lines(QStringLiteral("Pendulu"));
  // The template has exactly 98 lines. The spot checks pin the figure's image tag to the
  // lower-case JPEG name and the video link to the short name.
  ASSERT_EQ(t.size(), 98);
  EXPECT_EQ(t[2], QStringLiteral("<TITLE>Pendulu.htm</TITLE></HEAD>"));
  EXPECT_EQ(t[6], QStringLiteral("<TABLE BORDER=1 >"));
  EXPECT_EQ(t[8], QStringLiteral("<TD><IMG SRC=\"pendulu.jpg\" HEIGHT=180 WIDTH=240></TD>"));
  EXPECT_EQ(t[55], QStringLiteral("<TR>"));
  EXPECT_EQ(t[58], QStringLiteral("<TD WIDTH=\"35%\">Item(1,3)</TD>"));
  EXPECT_EQ(t[72], QStringLiteral("</TR>"));
  EXPECT_EQ(t[78], QStringLiteral("<A HREF=\"Pendulu.avi\">Click here to open the video.</A>"));
  EXPECT_EQ(t[97], QStringLiteral("</HTML>"));

  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("pendulu.htm"));
  // The name is passed in lower case here. Each line is written followed by CR LF, including the
  // last one after </HTML>.
  ASSERT_TRUE(write_lab_template(path, QStringLiteral("pendulu")));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(f.readAll());
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), 98);
  EXPECT_TRUE(text.endsWith(QStringLiteral("</HTML>\r\n")));
  // Each search starts at the previous section's next_from, so the six sections must appear in
  // exactly this order.
  int from = 0;
  for (Section s : {Section::Title, Section::Caption, Section::Discussion, Section::Model, Section::Marking,
                    Section::Graphical}) {
    const auto r = find_section(text, s, from);
    ASSERT_TRUE(r) << static_cast<int>(s);
    from = r->next_from;
  }
  const auto title = find_section(text, Section::Title, 0);
  // Start is one-based, hence the minus one before mid(). The length covers only the text between
  // the title markers.
  EXPECT_EQ(text.mid(title->start - 1, title->length), QStringLiteral("Put Your Experiment's Title Here"));
}

// An older page's title anchor in another letter case is found only where printing
// looks for it (the screen's search is exact).
TEST(LabTemplate, LegacyTitleAnchorCaseOnlyForPrinting) {
  const QString text = QStringLiteral("<H3><a name=\"index\">Falling Ball</H3><tr>rest");
  EXPECT_FALSE(find_section(text, Section::Title, 0));
  // The fourth argument selects the search that printing uses, which ignores case. The title then
  // runs up to the "<tr>", so it includes "</H3>".
  const auto title = find_section(text, Section::Title, 0, true);
  ASSERT_TRUE(title);
  EXPECT_EQ(text.mid(title->start - 1, title->length), QStringLiteral("Falling Ball</H3>"));
}

TEST(Jpeg, NameArgumentsAndTheWait) {
  // Only the file name is lower-cased and given the jpg extension; the directory keeps its case.
  EXPECT_EQ(jpeg_path_for(QStringLiteral("/Home/Lab/PENDULU.bmp")), QStringLiteral("/Home/Lab/pendulu.jpg"));
  QTemporaryDir dir;
  const QString bmp = QDir(dir.path()).filePath(QStringLiteral("Fig.bmp"));
  const QString jpg = QDir(dir.path()).filePath(QStringLiteral("fig.jpg"));
  struct Case {
    int bytes_written;  // by the converter; -1 converter missing
    bool ok;
  };
  // A converter stopped half way (no end-of-image marker) leaves no JPEG either.
  for (const Case c : {Case{10, true}, Case{9, false}, Case{-1, false}, Case{-10, false}}) {
    ScopedScriptedPrompts script;
    ScopedFakeLauncher fake(set_launcher_backend);
    // With -1 no cjpeg is registered, so the converter is never found or called.
    if (c.bytes_written != -1) fake->executables = {{QStringLiteral("cjpeg"), QStringLiteral("/usr/bin/cjpeg")}};
    // The stale JPEG must be replaced on success and removed on failure. Its existence is checked
    // afterwards against the expected outcome.
    QFile old(jpg);  // an old JPEG goes first
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100, 'x'));
    old.close();
    // This stands in for the converter: it writes to the path that follows "-outfile" in the
    // arguments it was given.
    fake->on_wait = [&](const QString&, const QStringList& args) {
      QFile out(args.at(args.indexOf(QStringLiteral("-outfile")) + 1));
      // A whole JPEG ends with its end-of-image marker; -10: ten bytes cut before it.
      QByteArray bytes(std::abs(c.bytes_written), 'j');
      if (c.bytes_written > 0) bytes.replace(bytes.size() - 2, 2, QByteArray("\xff\xd9", 2));
      if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    };
    EXPECT_EQ(make_jpeg(bmp), c.ok) << c.bytes_written;
    EXPECT_EQ(script->shown.empty(), c.ok);
    if (!c.ok) EXPECT_EQ(script->shown.back().text, jpeg_too_slow_message());
    // The converter writes to a ".part" file, and no case leaves it behind.
    EXPECT_FALSE(QFile::exists(jpg + QStringLiteral(".part")));
    EXPECT_EQ(QFile::exists(jpg), c.ok);
    if (c.bytes_written != -1) {
      ASSERT_EQ(fake->calls.size(), size_t(1));
      EXPECT_EQ(fake->calls[0].program, QStringLiteral("/usr/bin/cjpeg"));
      // The arguments name the ".part" file rather than the final JPEG, and they start with
      // "-quality 95 -restart 1".
      EXPECT_EQ(fake->calls[0].arguments, cjpeg_arguments(bmp, jpg + QStringLiteral(".part")));
      EXPECT_EQ(cjpeg_arguments(bmp, jpg).mid(0, 4).join(' '), QStringLiteral("-quality 95 -restart 1"));
    } else {
      EXPECT_FALSE(QFile::exists(jpg));  // deleted, nothing written
    }
  }
}

namespace {

// The texts of one printed document, page by page.
struct PrintedPages {
  // Each entry holds one page's lines of text. The entry in ys at the same index holds the y of
  // each line.
  std::vector<QStringList> pages;
  std::vector<std::vector<double>> ys;
};

// This prints onto a recording page and then joins consecutive Text calls that share a y into one
// line. A NewPage call closes the current page and opens the next one.
PrintedPages print(const QString& text, double height = 15840) {
  RecordingSurface page(QSize(816, 1056));
  print_document_on(page, 12240, height, 1.2, text, QStringLiteral("/lab/doc.htm"), QString());
  PrintedPages out;
  out.pages.emplace_back();
  out.ys.emplace_back();
  QString run;
  // The starting y of -1 matches no real line, so the first Text call always begins a new run.
  double run_y = -1;
  auto flush = [&]() {
    // The comma operator makes both appends depend on the same test, so pages and ys stay aligned.
    if (!run.isEmpty()) out.pages.back() << run, out.ys.back().push_back(run_y);
    run.clear();
  };
  for (const DrawCall& c : page.calls()) {
    if (c.kind == DrawCall::Kind::NewPage) {
      flush();
      out.pages.emplace_back();
      out.ys.emplace_back();
    } else if (c.kind == DrawCall::Kind::Text) {
      if (c.y1 != run_y) flush();
      run += c.text;
      run_y = c.y1;
    }
  }
  flush();
  return out;
}

}  // namespace

TEST(DocumentPrint, HeadersPageBreaksAndPlainDocuments) {
  const QString lab = QStringLiteral(
      "<!zvktitle1>Springs<!zvktitle2><!zvkfigure1>Figure 1.<!zvkfigure2><!zvkdiscussion1>One<!pagebreak>Two"
      "<!zvkdiscussion2><!zvkmodel1>m<!zvkmodel2><!zvkmark1>k<!zvkmark2><!zvkgraph1>g<!zvkgraph2>");
  // The pagebreak marker splits the discussion across two pages without printing any text of its
  // own. Each page opens with its number and the document path.
  const PrintedPages p = print(lab);
  ASSERT_EQ(p.pages.size(), size_t(2));
  EXPECT_EQ(p.pages[0].front(), QStringLiteral("Page 1 /lab/doc.htm"));
  EXPECT_EQ(p.pages[0].mid(1, 4), QStringList({"Springs", "Figure 1.", "Discussion", "One"}));
  EXPECT_FALSE(p.pages[0].contains(QStringLiteral("Page Break")));
  EXPECT_EQ(p.pages[1].front(), QStringLiteral("Page 2 /lab/doc.htm"));
  EXPECT_EQ(p.pages[1].mid(1), QStringList({"Two", "The Model", "m", "Marking the Video", "k", "Graphical Analysis", "g"}));
  // The text of the new page starts at the top margin (5% of the page).
  EXPECT_DOUBLE_EQ(p.ys[1][1], 0.05 * 15840);

  const PrintedPages plain = print(QStringLiteral("<P>Just text"));
  ASSERT_EQ(plain.pages.size(), size_t(1));
  EXPECT_EQ(plain.pages[0], QStringList({"Page 1 /lab/doc.htm", "Just text"}));
  // 792 + 1.5 × 320 = 1272, so one <P> moves down one and a half lines of 320.
  EXPECT_DOUBLE_EQ(plain.ys[0][1], 0.05 * 15840 + 1.5 * 320);  // from the top margin, one <P> down
}

TEST(DocumentPrint, SubscriptAtTheBottomStaysOnItsPageUntilTheLineEnds) {
  // A page of 3800 twips: text starts at 190 and below 3610 starts a new page. The
  // <P> and nine <BR> put "x" at 3550; the subscript drops 128 twips below that.
  QString text = QStringLiteral("<P>");
  for (int i = 0; i < 9; ++i) text += QStringLiteral("a<BR>");
  text += QStringLiteral("x<SUB>ab</SUB>y<BR>z");
  const PrintedPages p = print(text, 3800);
  ASSERT_EQ(p.pages.size(), size_t(2));
  // The subscript drops below 3610 but stays on page 1. The <BR> after "y" is what moves "z" to
  // page 2.
  EXPECT_TRUE(p.pages[0].contains(QStringLiteral("ab")));
  EXPECT_EQ(p.pages[1].mid(1), QStringList({"z"}));
}

TEST(DocumentPrint, PenAfterAPicture) {
  // 100 pixels at 16 twips each is 1600. The expected results are 2840 for a factor of 2.4 and
  // 2520 for both 1.0 and 0.6.
  EXPECT_DOUBLE_EQ(pen_after_picture(1000, 100, 2.4, 320), 1000 + 1600 * 1.2 - 80);
  EXPECT_DOUBLE_EQ(pen_after_picture(1000, 100, 1.0, 320), 1000 + 1600 - 80);
  EXPECT_DOUBLE_EQ(pen_after_picture(1000, 100, 0.6, 320), 1000 + 1600 - 80);  // finer than a twip
}

TEST(DocumentPrint, PicturesInTheTextAndAMissingOne) {
  QTemporaryDir dir;
  // The document refers to cart.gif, but only cart.bmp exists beside it, and printing uses that.
  QImage(20, 10, QImage::Format_RGB32).save(QDir(dir.path()).filePath(QStringLiteral("cart.bmp")), "BMP");
  const QString path = QDir(dir.path()).filePath(QStringLiteral("doc.htm"));
  ScopedScriptedPrompts script;
  RecordingSurface page(QSize(816, 1056));
  print_document_on(page, 12240, 15840, 1.2,
                    QStringLiteral("<P>a<IMG SRC=\"cart.gif\">b<IMG SRC=\"gone.gif\">never"), path, QString());
  std::vector<const DrawCall*> images;
  QString text;
  for (const DrawCall& c : page.calls()) {
    if (c.kind == DrawCall::Kind::Image) images.push_back(&c);
    if (c.kind == DrawCall::Kind::Text) text += c.text;
  }
  // cart.gif prints from cart.bmp at 16 twips a pixel; gone.gif ends the range.
  ASSERT_EQ(images.size(), size_t(1));
  EXPECT_DOUBLE_EQ(images[0]->x2, 320);
  EXPECT_DOUBLE_EQ(images[0]->y2, 160);
  EXPECT_TRUE(text.endsWith(QStringLiteral("ab")));
  EXPECT_EQ(script->texts(), QStringList{QStringLiteral("File not found")});
}
