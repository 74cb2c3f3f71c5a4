// What a browser window shows, kept apart from its widgets: the four recorded panes,
// the layout state, the places of the labels and pictures, and the index rows. A
// document is loaded into this record; the window only copies it onto its controls.
#pragma once

#include "browser/html_render.h"
#include "platform/recording_surface.h"

#include <QSize>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zvk {

inline constexpr qint64 DOCUMENT_SIZE_LIMIT = 50000;
inline constexpr qint64 INDEX_SIZE_LIMIT = 20000;
inline const QColor BROWSER_RED{0xFF, 0x00, 0x00};

// Heading labels of a lab document (pane, top and height in twips).
inline constexpr double DISCUSSION_TOP = 3720, DISCUSSION_HEIGHT = 255;
inline constexpr double SECTION_HEADING_TOP = 225;
inline constexpr double THE_MODEL_HEIGHT = 255, MARKING_HEIGHT = 285, GRAPHICAL_HEIGHT = 285;
inline constexpr double RETURN_TO_TOP_HEIGHT = 375;
inline constexpr double FIGURE_TOP = 600;

enum class PageKind { None, Cover, Index, Lab, Plain };

// A link found in an index file: its target as written and the text or description.
struct IndexLink {
  QString target;
  QString text;  // the link text, or an index row's description
};

// The links of "zvkindex.htm": each <A HREF="target">text<. Reading stops at a link
// whose closing quote is missing (`complete` false).
struct IndexLinks {
  std::vector<IndexLink> links;
  bool complete = true;
};
IndexLinks parse_index_links(const QString& text);
// The rows of an index page: each <A HREF="target"> with the text of the next
// <td>...</td> after it as description.
IndexLinks parse_index_rows(const QString& text);

// The text of a lab document's range: 1-based start of its first character and its
// length, and where the search for the next range starts (0-based).
struct SectionRange {
  int start = 0;
  int length = 0;
  int next_from = 0;
};
enum class Section { Title, Caption, Discussion, Model, Marking, Graphical };
// Finds a range by its markers, else by the older anchors, searching from `from`;
// exact, letter case included, but for the older title anchor when
// `title_anchor_any_case` (printing looks for it so).
std::optional<SectionRange> find_section(const QString& text, Section section, int from,
                                         bool title_anchor_any_case = false);

struct DocumentView {
  explicit DocumentView(RecordingSurface::TextMetrics metrics = RecordingSurface::TextMetrics::Fixed,
                        double pixels_per_inch = 96);

  RenderState rs;
  std::array<std::unique_ptr<RecordingSurface>, PANE_COUNT> surfaces;
  RenderPanes panes;
  PageKind kind = PageKind::None;
  QString path;
  bool panes_shown = false;
  bool lab_labels_shown = false;  // headings, goto labels, lines, open_the_video
  bool open_the_video_enabled = false;
  double open_the_video_left = 0, open_the_video_top = 0;
  std::array<double, PANE_COUNT> return_to_top{};  // tops on their panes
  // Image1: the figure (or the cover picture), empty path when none was found.
  bool figure_shown = false;
  QString figure_loaded_path;
  double figure_left = 0;
  QSize figure_size_px;
  QString figure_image_path;
  QString document_video_path;
  int scroll_max = 0;
  bool scroll_enabled = true;
  QString index_heading;
  std::vector<IndexLink> index_rows;
  double index_rows_top = 0;  // top of the first row on pane 0
  QColor pane_back_color = PANE_GREY;

  RecordingSurface& pane(int i) { return *surfaces[i]; }
  double total_height() const;
};

// Twips of one row of an index page (the height of a link cell).
inline constexpr double INDEX_ROW_HEIGHT = 600;
inline constexpr double INDEX_LINK_WIDTH = 1500, INDEX_DESCRIPTION_WIDTH = 4455;

enum class LoadResult { Shown, Empty, TooLarge, Missing, IndexTooLarge };

// The one-line notice under the cover picture.
QString about_notice();

// Clears the panes, labels and images of the previous document (the view reset).
void reset_view(DocumentView& view);
// Shows `path`: the cover page for names ending in "cover.htm", an index page for
// names ending in "index.htm" (any letter case), else a lab document with its four
// sections, or a plain document over the panes when it has no title. Missing:
// the file does not exist (nothing is shown, no message; the caller decides);
// TooLarge: 50000 bytes or more ("The HTML file is too large...." was shown).
LoadResult load_document(DocumentView& view, const QString& path, bool browser_mode,
                         const QString& lab_directory);
void show_cover(DocumentView& view, const QString& lab_directory);
// The videos a lab document may open, in the order they are tried: the file its own
// "Click here to open the video." link names (beside the document, when it is a video
// the program opens), then the document's name with each video extension (avi, zvk,
// mp4, mov, mpg, mpeg; any letter case).
QStringList document_video_candidates(const QString& document_path, const QString& document_text);
// The text of the document shown, as plain text: the words of every pane in reading
// order (pane by pane, top to bottom, left to right), one line per line drawn, with
// the section headings of a lab document where they stand.
QString document_plain_text(DocumentView& view);
// The first candidate that is a regular, non-empty file; empty when there is none.
QString find_document_video(const QStringList& candidates);
// Index page rows and heading; IndexTooLarge when 20000 bytes or more.
LoadResult show_index_page(DocumentView& view, const QString& path);

}  // namespace zvk
