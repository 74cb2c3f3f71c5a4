/*
 * Lays documents out into recorded panes for the browser window. load_document resets the view and
 * sorts the path by its last nine characters into cover, index page or document; a document with a
 * title section has its title and caption drawn in pane 0 and its four sections in panes 0 to 3
 * under fixed heading offsets, while one without flows over the panes. find_section finds sections
 * by marker comments or older anchors, starting from a position each found section advances. Other
 * functions parse index links, list and pick a document's video beside it, and rebuild plain text
 * from the panes' recorded text draws.
 */
#include "browser/document_view.h"

#include "platform/app_paths.h"
#include "platform/errors.h"
#include "platform/prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <cmath>

namespace zvk {

namespace {

// Pane surfaces are drawn in twips; they are tall enough for any pane that runs on.
constexpr int PANE_SURFACE_HEIGHT_TWIPS = 60000;

// A cleared pane forgets what it recorded before: only the drawing since the clear is
// shown, and a window that loads document after document must not keep them all
// (nor copy them all on every repaint).
void pane_defaults(RecordingSurface& s) {
  // forget drops earlier recordings before clear, so only what is drawn after this reset is kept
  // and shown.
  s.forget();
  s.clear();
  s.set_font(SurfaceFont{QStringLiteral("Times New Roman"), 9.75, false, false, false});
  s.set_foreground(QColor(0, 0, 0));
}

int rounded(double v) { return static_cast<int>(std::lround(v)); }

QString ends(const QString& path, int n) { return path.right(n); }

// Loads the figure: the .bmp of the path, else its .jpg. Only the file name is put in
// lower case for the .jpg (a directory with capitals must still be found), and the
// name as written is tried after it.
void load_figure(DocumentView& view) {
  QImage picture;
  const QString bmp = view.figure_image_path;
  QStringList tries{bmp};
  const QString base = bmp.left(bmp.size() - 3);
  const int sep = std::max(base.lastIndexOf(QChar('/')), base.lastIndexOf(QChar('\\')));
  const QString lower = base.left(sep + 1) + base.mid(sep + 1).toLower() + QStringLiteral("jpg");
  tries << lower << base + QStringLiteral("jpg");
  for (const QString& path : tries) {
    if (QFileInfo(path).isFile() && picture.load(path)) {
      view.figure_image_path = path;
      view.figure_loaded_path = path;
      view.figure_size_px = picture.size();
      return;
    }
  }
  view.figure_image_path = lower;
  message_box(platform_error_text(FileError::FileNotFound));
}

// Draws into the pane named by view.rs.pane_index, which the caller sets.
void render_range(DocumentView& view, const SectionRange& r) {
  view.rs.section_start = r.start;
  view.rs.section_length = r.length;
  render_section(view.rs, view.panes);
}

// The return-to-top label sits one line below the section's last text; the pane then ends one line
// below the label. With the pen at 4000 and a 225-twip line: label at 4225, pane height 4225 +
// RETURN_TO_TOP_HEIGHT + 225.
void section_end(DocumentView& view, int p) {
  RecordingSurface& s = view.pane(p);
  view.return_to_top[p] = s.current_y() + view.rs.line_height;
  s.move_to(s.current_x(), view.return_to_top[p] + RETURN_TO_TOP_HEIGHT);
  view.panes.height[p] = s.current_y() + view.rs.line_height;
}

// The 50000 height only holds while the section renders; section_end replaces it with the real
// one.
void start_section_pane(DocumentView& view, int p, double heading_bottom) {
  view.rs.pane_index = p;
  view.panes.height[p] = 50000;
  view.pane(p).move_to(0, heading_bottom);
}

// The scroll bar counts hundreds of twips: panes totalling 23456 twips give 235.
void set_scroll_max(DocumentView& view) { view.scroll_max = rounded(view.total_height() / 100); }

}  // namespace

// Twips become pixels as twips / 15 at 96 ppi, scaled by the real resolution: 60000 twips are 4000
// pixels at 96 ppi and 6000 at 144.
DocumentView::DocumentView(RecordingSurface::TextMetrics metrics, double pixels_per_inch) {
  const QSize px(static_cast<int>(std::ceil(PANE_WIDTH * pixels_per_inch / 96 / 15)),
                 static_cast<int>(std::ceil(PANE_SURFACE_HEIGHT_TWIPS * pixels_per_inch / 96 / 15)));
  for (int i = 0; i < PANE_COUNT; ++i) {
    surfaces[i] = std::make_unique<RecordingSurface>(px, metrics, pixels_per_inch);
    // One logical unit is one twip whatever the resolution.
    surfaces[i]->scale(0, 0, px.width() * 15.0 * 96 / pixels_per_inch, px.height() * 15.0 * 96 / pixels_per_inch);
    pane_defaults(*surfaces[i]);
    panes.pane[i] = surfaces[i].get();
    panes.height[i] = 10000;
  }
}

double DocumentView::total_height() const {
  double sum = 0;
  for (double h : panes.height) sum += h;
  return sum;
}

QString about_notice() {
  return QStringLiteral("Zelvan-Kinetics - video analysis of motion");
}

// Each link is the text between the quotes after `<A HREF=` (matched in any case) and the text
// from the next ">" to the next "<": `<A HREF="lab1.htm">Falling ball</A>` gives ("lab1.htm",
// "Falling ball"). An unclosed quote or tag stops the scan with complete false, keeping links
// found so far.
IndexLinks parse_index_links(const QString& text) {
  IndexLinks out;
  int pos = 0;
  for (;;) {
    const int a = text.indexOf(QLatin1String("<A HREF=\""), pos, Qt::CaseInsensitive);
    if (a < 0) return out;
    // The prefix is eight characters before its quote, so q1 is the opening quote.
    const int q1 = a + 8;
    const int q2 = text.indexOf(QChar('"'), q1 + 1);
    if (q2 < 0) {
      out.complete = false;
      return out;
    }
    const int gt = text.indexOf(QChar('>'), q2);
    const int lt = gt < 0 ? -1 : text.indexOf(QChar('<'), gt);
    if (lt < 0) {
      out.complete = false;
      return out;
    }
    out.links.push_back({text.mid(q1 + 1, q2 - q1 - 1), text.mid(gt + 1, lt - gt - 1)});
    pos = lt;
  }
}

// Like parse_index_links, but the description is the content of the first <td> after the link's
// closing quote; a missing quote, <td> or </td> ends the scan incomplete.
IndexLinks parse_index_rows(const QString& text) {
  IndexLinks out;
  int pos = 0;
  for (;;) {
    const int a = text.indexOf(QLatin1String("<A HREF=\""), pos, Qt::CaseInsensitive);
    if (a < 0) return out;
    const int q1 = a + 8;
    const int q2 = text.indexOf(QChar('"'), q1 + 1);
    const int td = q2 < 0 ? -1 : text.indexOf(QLatin1String("<td>"), q2, Qt::CaseInsensitive);
    const int td_end = td < 0 ? -1 : text.indexOf(QLatin1String("</td>"), td, Qt::CaseInsensitive);
    if (td_end < 0) {
      out.complete = false;
      return out;
    }
    out.links.push_back({text.mid(q1 + 1, q2 - q1 - 1), text.mid(td + 4, td_end - td - 4)});
    pos = td_end;
  }
}

// Returns a 1-based start, a length and next_from, the index of the end marker.
// "<!zvktitle1>Hi<!zvktitle2>" gives start 13, length 2, next_from 14. Marker pairs are tried
// first, then the anchors of older pages.
std::optional<SectionRange> find_section(const QString& text, Section section, int from, bool title_anchor_any_case) {
  struct Markers {
    const char* start;
    const char* end;
  };
  static const Markers markers[] = {{"<!zvktitle1>", "<!zvktitle2>"}, {"<!zvkfigure1>", "<!zvkfigure2>"},
                                    {"<!zvkdiscussion1>", "<!zvkdiscussion2>"}, {"<!zvkmodel1>", "<!zvkmodel2>"},
                                    {"<!zvkmark1>", "<!zvkmark2>"}, {"<!zvkgraph1>", "<!zvkgraph2>"}};
  // The table is indexed by Section's value, so its rows must follow the enumerators' order.
  const Markers& m = markers[static_cast<int>(section)];
  const QLatin1String start_marker(m.start);
  const int s = text.indexOf(start_marker, from);
  if (s >= 0) {
    const int first = s + start_marker.size();
    const int e = text.indexOf(QLatin1String(m.end), first);
    if (e >= 0) return SectionRange{first + 1, e - first, e};
  }
  // Older documents: the anchors of a page written for general web browsers.
  int first = -1;
  // Sections without their own end take the next "#index" link as their end.
  QLatin1String end_text("<A href=\"#index\">");
  switch (section) {
    case Section::Title: {
      const QLatin1String a("<A NAME=\"Index\">");
      // Only the title anchor may be matched in any case, when the caller asks; all other searches
      // here match case exactly.
      const int i = text.indexOf(a, from, title_anchor_any_case ? Qt::CaseInsensitive : Qt::CaseSensitive);
      if (i >= 0) first = i + a.size();
      end_text = QLatin1String("<tr>");
      break;
    }
    case Section::Caption: {
      const int i = text.indexOf(QLatin1String("<td>"), from);
      if (i >= 0) first = i + 4;
      end_text = QLatin1String("<A href=\"#discussion\">");
      break;
    }
    case Section::Discussion:
    case Section::Model:
    case Section::Graphical: {
      const char* anchor = section == Section::Discussion ? "<A name=\"discussion\">"
                           : section == Section::Model    ? "<A name=\"the model\">"
                                                          : "<A name=\"graphical analysis\">";
      const QLatin1String word(section == Section::Discussion ? ">Discussion<"
                               : section == Section::Model    ? "model<"
                                                              : "analysis<");
      const int i = text.indexOf(QLatin1String(anchor), from);
      if (i < 0) break;
      const int w = text.indexOf(word, i);
      if (w >= 0) first = w + word.size() - 1;  // at the "<" that ends the word
      break;
    }
    case Section::Marking: {
      const int i = text.indexOf(QLatin1String("<A name=\"marking the video\">"), from);
      if (i < 0) break;
      int v = text.indexOf(QLatin1String("video."), i);
      if (v < 0) v = i;
      // Starts 43 characters before "video." (or the anchor when there is none), never before
      // `from`.
      first = std::max(from, v - 43);
      break;
    }
  }
  if (first < 0) return std::nullopt;
  const int e = text.indexOf(end_text, first);
  if (e < 0) return std::nullopt;
  return SectionRange{first + 1, e - first, e};
}

// Clears only what one document leaves behind; kind, path and the scroll values are set by the
// callers.
void reset_view(DocumentView& view) {
  view.rs.body_size = 9.75;
  view.lab_labels_shown = false;
  view.panes_shown = false;
  view.figure_shown = false;
  view.figure_loaded_path.clear();
  view.figure_size_px = QSize();
  view.return_to_top = {};
  for (auto& s : view.surfaces) pane_defaults(*s);
  for (int p = 0; p < PANE_COUNT; ++p) {
    view.rs.pane_images[p].clear();
    view.rs.pane_image_paths[p].clear();
  }
}

// The cover picture is taken from the lab directory; the notice goes 200 twips below it, or below
// FIGURE_TOP when it fails to load, and pane 0 only grows to hold it.
void show_cover(DocumentView& view, const QString& lab_directory) {
  view.kind = PageKind::Cover;
  view.scroll_enabled = false;
  pane_defaults(view.pane(0));
  view.index_rows.clear();
  view.index_heading.clear();
  view.figure_image_path = lab_directory + QStringLiteral("zvk.jpg");
  view.figure_left = 1000;
  view.figure_shown = true;
  QImage picture;
  double bottom = FIGURE_TOP;
  if (picture.load(view.figure_image_path)) {
    view.figure_loaded_path = view.figure_image_path;
    view.figure_size_px = picture.size();
    bottom += picture.height() * 15.0;
  }
  view.pane(0).move_to(1800, bottom + 200);
  view.pane(0).print_line(about_notice());
  view.panes.height[0] = std::max(view.panes.height[0], view.pane(0).current_y() + view.rs.line_height);
  view.panes_shown = true;
}

// The heading is the first <H3>...</H3>, matched in any case, or empty; the rows start one line
// below the rule at 600 twips. Rows parsed before a broken link are kept, with an error message.
LoadResult show_index_page(DocumentView& view, const QString& path) {
  view.kind = PageKind::Index;
  view.rs.indent_x = view.rs.left_margin;
  const auto bytes = read_input_head(path, INDEX_SIZE_LIMIT);
  if (!bytes) {
    message_box(platform_error_text(classify_file_error(path, false)));
    return LoadResult::Missing;
  }
  if (bytes->size() >= INDEX_SIZE_LIMIT) {
    message_box(QStringLiteral("The index file is too large.  It must be less than 20000 bytes."));
    return LoadResult::IndexTooLarge;
  }
  const QString text = decode_text(*bytes);
  const int h = text.indexOf(QLatin1String("<H3>"), 0, Qt::CaseInsensitive);
  const int he = h < 0 ? -1 : text.indexOf(QLatin1String("</H3>"), h, Qt::CaseInsensitive);
  view.index_heading = he < 0 ? QString() : text.mid(h + 4, he - h - 4);
  RecordingSurface& p0 = view.pane(0);
  p0.move_to(view.rs.indent_x, 120);
  p0.set_font_bold(true);
  p0.set_font_size(12);
  p0.draw_text(view.index_heading);
  p0.set_font_bold(false);
  p0.line(0, 600, PANE_WIDTH + 200, 600, p0.foreground());
  view.index_rows_top = 600 + view.rs.line_height;
  const IndexLinks rows = parse_index_rows(text);
  view.index_rows = rows.links;
  if (!rows.complete) message_box(platform_error_text(FileError::Other));
  view.panes_shown = true;
  return LoadResult::Shown;
}

// The path's last nine characters decide the page: "cover.htm" and "index.htm" in any case (so
// also "zvkindex.htm"), anything else is a document. reset_view runs first, so nothing of the
// previous page survives.
LoadResult load_document(DocumentView& view, const QString& path, bool browser_mode, const QString& lab_directory) {
  RenderState& rs = view.rs;
  rs.line_height = 225;
  rs.left_margin = 250;
  reset_view(view);
  view.path = path;
  view.kind = PageKind::None;
  view.panes.height[0] = 50000;
  view.scroll_enabled = true;
  view.scroll_max = 0;
  view.open_the_video_enabled = false;

  const QString tail = ends(path, 9);
  if (tail.compare(QLatin1String("cover.htm"), Qt::CaseInsensitive) == 0) {
    show_cover(view, lab_directory);
    return LoadResult::Shown;
  }
  if (tail.compare(QLatin1String("index.htm"), Qt::CaseInsensitive) == 0) {
    const LoadResult r = show_index_page(view, path);
    // With no rows the last row's top is index_rows_top itself, because the count is kept at or
    // above zero.
    const double last_top =
        view.index_rows_top + INDEX_ROW_HEIGHT * std::max<double>(0, static_cast<double>(view.index_rows.size()) - 1);
    view.panes.height[0] = rs.line_height + last_top + INDEX_ROW_HEIGHT;
    view.scroll_max = rounded(view.panes.height[0] / 100);
    return r;
  }

  // A lab document.
  view.index_rows.clear();
  view.index_heading.clear();
  view.open_the_video_enabled = browser_mode;
  rs.single_pane = true;
  rs.tables_enabled = false;
  rs.images_enabled = false;
  rs.indent_x = rs.left_margin;
  rs.wrap_x = 5200;
  rs.script_offset = 45;
  rs.script_size = 7.2;
  rs.body_size = 9.75;
  rs.symbol_active = false;
  // Replaces the last three characters, so "lab.htm" gives "lab.bmp" and "lab.avi".
  view.figure_image_path = path.left(path.size() - 3) + QStringLiteral("bmp");
  view.document_video_path = path.left(path.size() - 3) + QStringLiteral("avi");
  const int sep = std::max(path.lastIndexOf(QChar('/')), path.lastIndexOf(QChar('\\')));
  rs.document_directory = path.left(sep + 1);

  // A missing or unreadable document returns without a message, unlike the index page.
  if (!QFileInfo(path).isFile()) return LoadResult::Missing;
  const auto bytes = read_input_head(path, DOCUMENT_SIZE_LIMIT);
  if (!bytes) return LoadResult::Missing;
  // An empty file counts as a lab page that shows nothing.
  if (bytes->isEmpty()) {
    view.kind = PageKind::Lab;
    view.panes_shown = true;
    return LoadResult::Empty;
  }
  if (bytes->size() >= DOCUMENT_SIZE_LIMIT) {
    message_box(QStringLiteral("The HTML file is too large.  It must be less than 50000 bytes."));
    return LoadResult::TooLarge;
  }
  rs.document_text = decode_text(*bytes);
  const QString& text = rs.document_text;

  rs.pane_index = 0;
  view.panes.height[0] = 50000;
  RecordingSurface& p0 = view.pane(0);
  p0.set_foreground(BROWSER_RED);
  p0.set_font_size(12);

  const auto title = find_section(text, Section::Title, 0);
  if (!title) {
    // A plain document flows over the panes.
    view.kind = PageKind::Plain;
    // reset_view clears the red title settings made above; single_pane false lets the renderer run
    // on from pane to pane, starting from pane heights of 10 with 32000 for pane 0.
    reset_view(view);
    rs.pane_index = 0;
    rs.tables_enabled = rs.images_enabled = true;
    rs.single_pane = false;
    for (double& h : view.panes.height) h = 10;
    view.panes.height[0] = 32000;
    view.pane(0).move_to(0, 0);
    rs.section_start = 1;
    rs.section_length = static_cast<int>(text.size());
    render_section(rs, view.panes);
    // Only the pane where the text ended gets its height from the pen.
    view.panes.height[rs.pane_index] = view.pane(rs.pane_index).current_y() + rs.line_height;
    set_scroll_max(view);
    view.panes_shown = true;
    return LoadResult::Shown;
  }

  view.kind = PageKind::Lab;
  load_figure(view);
  view.figure_left = 0;
  view.figure_shown = true;

  p0.move_to(0, 120);
  render_range(view, *title);
  p0.set_font_bold(false);
  p0.set_font_size(rs.body_size);
  p0.set_foreground(QColor(0, 0, 0));
  view.lab_labels_shown = true;
  // The rules of the title area: under the title, over and under the contents beside
  // the figure, and under the figure.
  p0.line(0, 360, 6720, 360, p0.foreground());
  p0.line(3600, 600, 6720, 600, p0.foreground());
  p0.line(3600, 3320, 6720, 3320, p0.foreground());
  p0.line(0, 3600, 6720, 3600, p0.foreground());

  int from = title->next_from;
  // Advances `from` only when the section is found, so a missing section does not hide the ones
  // after it.
  auto next = [&](Section s) {
    auto r = find_section(text, s, from);
    if (r) from = r->next_from;
    return r;
  };
  if (auto caption = next(Section::Caption)) {
    // The caption sits right of the figure, between the rules at 600 and 3320; the margins go back
    // to 250 afterwards.
    p0.move_to(3720, 610);
    rs.left_margin = rs.indent_x = 3720;
    render_range(view, *caption);
  }
  rs.left_margin = rs.indent_x = 250;
  rs.tables_enabled = rs.images_enabled = true;

  const auto discussion = next(Section::Discussion);
  p0.move_to(0, DISCUSSION_TOP + DISCUSSION_HEIGHT);
  if (discussion) render_range(view, *discussion);
  section_end(view, 0);

  const auto model = next(Section::Model);
  start_section_pane(view, 1, SECTION_HEADING_TOP + THE_MODEL_HEIGHT);
  if (model) render_range(view, *model);
  section_end(view, 1);

  const auto marking = next(Section::Marking);
  start_section_pane(view, 2, SECTION_HEADING_TOP + MARKING_HEIGHT);
  RecordingSurface& p2 = view.pane(2);
  // Reserves a line for the "open the video" label, records where it goes, and starts the marking
  // text one line lower.
  p2.move_to(100, p2.current_y() + rs.line_height);
  view.open_the_video_left = p2.current_x();
  view.open_the_video_top = p2.current_y();
  p2.move_to(p2.current_x(), p2.current_y() + rs.line_height);
  if (marking) render_range(view, *marking);
  section_end(view, 2);

  const auto graphical = next(Section::Graphical);
  start_section_pane(view, 3, SECTION_HEADING_TOP + GRAPHICAL_HEIGHT);
  if (graphical) render_range(view, *graphical);
  section_end(view, 3);

  set_scroll_max(view);
  view.panes_shown = true;
  return LoadResult::Shown;
}

namespace {

// The order of this list is the order in which guessed video paths are tried.
const QStringList VIDEO_EXTENSIONS{QStringLiteral("avi"), QStringLiteral("zvk"), QStringLiteral("mp4"),
                                   QStringLiteral("mov"), QStringLiteral("mpg"), QStringLiteral("mpeg")};

// `path` as the directory lists it when only the letter case differs ("Ball.MP4" for
// "ball.mp4"); `path` itself when it exists or nothing matches.
QString existing_spelling(const QString& path) {
  if (QFileInfo::exists(path)) return path;
  const QFileInfo info(path);
  const QDir dir = info.dir();
  // When several names differ only in case, the first the listing returns wins.
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(name);
  }
  return path;
}

}  // namespace

// First the file name of the template's link, stripped of any directory and only with a video
// extension; then the document's stem with each extension, skipping repeats. "/labs/ball.htm"
// linking "videos/Ball.MP4" lists Ball.MP4 beside the document, then ball.avi, ball.zvk and so on.
QStringList document_video_candidates(const QString& document_path, const QString& document_text) {
  QStringList out;
  const int sep = std::max(document_path.lastIndexOf(QChar('/')), document_path.lastIndexOf(QChar('\\')));
  const QString directory = document_path.left(sep + 1);
  // The link the template writes: <A HREF="name.mp4">Click here to open the video.</A>
  static const QRegularExpression link(
      QStringLiteral(R"re(<A\s+HREF\s*=\s*"([^"<>]*)"\s*>\s*Click here to open the video\.)re"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = link.match(document_text);
  if (m.hasMatch()) {
    const QString target = m.captured(1).trimmed();
    const QString name = target.mid(std::max(target.lastIndexOf(QChar('/')), target.lastIndexOf(QChar('\\'))) + 1);
    // Only a video file beside the document: a link never reaches elsewhere.
    if (!name.isEmpty() && VIDEO_EXTENSIONS.contains(extension_of(name), Qt::CaseInsensitive))
      out << normalize_path(existing_spelling(normalize_path(directory + name)));
  }
  const int dot = document_path.lastIndexOf(QChar('.'));
  // A dot before the last separator is part of a directory, so the whole path is the stem.
  const QString stem = document_path.left(dot > sep ? dot : document_path.size());
  for (const QString& ext : VIDEO_EXTENSIONS) {
    const QString path = normalize_path(existing_spelling(normalize_path(stem + QChar('.') + ext)));
    if (!out.contains(path)) out << path;
  }
  return out;
}

// The first candidate that is a non-empty regular file; an empty string when none is.
QString find_document_video(const QStringList& candidates) {
  for (const QString& path : candidates) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > 0) return path;
  }
  return QString();
}

// Rebuilds text from the panes' visible text draws, plus the four headings on a lab page. Widths
// are measured in pixels and turned into twips. Pieces are sorted by pane and top, grouped into
// lines, ordered by left edge, and joined with a blank across gaps over 20 twips.
QString document_plain_text(DocumentView& view) {
  struct Piece {
    int pane;
    double top, left, right;
    QString text;
  };
  std::vector<Piece> pieces;
  if (view.kind == PageKind::Lab && view.lab_labels_shown) {
    const char* headings[] = {"Discussion", "The Model", "Marking the Video", "Graphical Analysis"};
    for (int p = 0; p < PANE_COUNT; ++p) {
      const double top = p == 0 ? DISCUSSION_TOP : SECTION_HEADING_TOP;
      pieces.push_back({p, top, 0, 0, QString::fromLatin1(headings[p])});
    }
  }
  for (int p = 0; p < PANE_COUNT; ++p) {
    const RecordingSurface& pane = view.pane(p);
    const double twips_per_px = pane.units_per_pixel_x();
    for (const DrawCall& c : pane.visible()) {
      if (c.kind != DrawCall::Kind::Text || c.text.isEmpty()) continue;
      const QString shown = displayed_text(c.font, c.text);
      const double width = measure_text_with_fonts(c.font, c.text, pane.pixels_per_inch()).width() * twips_per_px;
      pieces.push_back({p, c.y1, c.x1, c.x1 + width, shown});
    }
  }
  // stable_sort keeps draw order among pieces with equal tops.
  std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
    if (a.pane != b.pane) return a.pane < b.pane;
    return a.top < b.top;
  });
  // Texts whose tops lie within a few twips stand on one line (a superscript sits a
  // little higher); within a line they follow from left to right.
  QStringList lines;
  for (std::size_t i = 0; i < pieces.size();) {
    std::size_t j = i + 1;
    while (j < pieces.size() && pieces[j].pane == pieces[i].pane && pieces[j].top - pieces[i].top < 60) ++j;
    std::stable_sort(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(j),
                     [](const Piece& a, const Piece& b) { return a.left < b.left; });
    QString line;
    double end = 0;
    for (std::size_t k = i; k < j; ++k) {
      // A gap between two texts is a blank unless one of them brings its own.
      if (k > i && pieces[k].left - end > 20 && !line.endsWith(QChar(' ')) && !pieces[k].text.startsWith(QChar(' ')))
        line += QChar(' ');
      line += pieces[k].text;
      end = pieces[k].right;
    }
    lines << line.trimmed();
    i = j;
  }
  return lines.join(QChar('\n'));
}

}  // namespace zvk
