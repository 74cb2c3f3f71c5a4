/*
 * Shows lab documents in a window that stacks several PaneWidgets inside a clipped area, scrolled
 * by one vertical bar. Each load fills view_, and apply_view then brings the panes, headings,
 * links, figure and scroll range in line with it; it must run after every change to view_. Scroll
 * values are in steps of 100 twips, and stack_panes places the panes at the matching negative
 * offset. Visited documents go through history_, whose entries also fill a hidden list. The one
 * live window is kept in g_browser and reached through browser_window(). The window steps aside
 * off-screen instead of closing when the user returns to the video.
 */
#include "browser/browser_window.h"

#include "browser/document_print.h"
#include "browser/figure_snapshot.h"
#include "browser/lab_template.h"

#include "core/screen_requests.h"
#include "core/child_dialog.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "files/opening.h"
#include "platform/app_paths.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/launcher.h"
#include "platform/media_probe.h"
#include "platform/painter_surface.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace zvk {

namespace {

// QPointer turns null once the window is destroyed, so a stale pointer is never returned.
QPointer<BrowserWindow> g_browser;

const QColor BLUE(0, 0, 0xFF);
const QColor YELLOW(0xFF, 0xFF, 0);

void set_back(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void set_text_color(QLabel* l, const QColor& c) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
}

// Matches ".htm" endings in any case, but not ".html", which ends in "tml".
bool ends_with_ci(const QString& path, const char* tail) { return path.endsWith(QLatin1String(tail), Qt::CaseInsensitive); }

// A label that acts on a left click.
void on_left_click(QWidget* w, std::function<void()> action) {
  on_press(w, [action]() {
    action();
    return true;
  });
}

}  // namespace

BrowserWindow* browser_window() {
  BrowserWindow* b = g_browser.data();
  // A window that is closing counts as absent, even before it is destroyed.
  return b && !b->closing() ? b : nullptr;
}

PaneWidget::PaneWidget(RecordingSurface* surface, const std::vector<PlacedImage>* images, QWidget* parent)
    : QWidget(parent), surface_(surface), images_(images) {}

void PaneWidget::paintEvent(QPaintEvent* event) {
  // Drawn into a picture of the damaged part whose resolution follows the display
  // scale, so text keeps its size against the twips geometry.
  const QRect r = event->rect();
  // The picture is only the size of the damaged rectangle, not the whole pane.
  const double ds = display_scale();
  QImage picture(r.size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(palette().color(QPalette::Window));
  // This sets 96 dpi times the display scale, written per metre. At scale 1 that is about 3780
  // dots per metre.
  const int dots_per_metre = static_cast<int>(std::lround(96.0 * ds / 0.0254));
  picture.setDotsPerMeterX(dots_per_metre);
  picture.setDotsPerMeterY(dots_per_metre);
  PainterSurface s(&picture);
  // Twips per device pixel: 15 at scale 1, and 7.5 at scale 2.
  const double tw = 15.0 / ds;
  // Maps the damaged pixels onto their twips range. For example, at scale 1 a rectangle starting
  // at x = 10 px covers twips from 150 onward.
  s.scale(r.left() * tw, r.top() * tw, (r.left() + r.width()) * tw, (r.top() + r.height()) * tw);
  for (const DrawCall& c : surface_->visible()) {
    s.set_font(c.font);
    s.set_foreground(c.color);
    switch (c.kind) {
      case DrawCall::Kind::Text:
        s.move_to(c.x1, c.y1);
        s.draw_text(c.text);
        break;
      case DrawCall::Kind::Line:
        s.line(c.x1, c.y1, c.x2, c.y2, c.color);
        break;
      case DrawCall::Kind::Box:
        s.box(c.x1, c.y1, c.x2, c.y2, c.color, c.filled);
        break;
      default:
        break;
    }
  }
  s.end();
  // Pictures placed in the text are drawn from their files (the record keeps no pixels).
  QPainter pictures(this);
  pictures.drawImage(r.topLeft(), picture);
  // Pictures are placed in pane pixel coordinates over the whole pane, and painting clips them to
  // the damaged area. An entry with an empty path is skipped.
  for (const PlacedImage& im : *images_) {
    if (im.path.isEmpty()) continue;
    pictures.drawImage(QRectF(twips_to_px(im.left), twips_to_px(im.top), twips_to_px(im.width), twips_to_px(im.height)),
                       QImage(im.path));
  }
}

int PaneWidget::image_at(const QPointF& pos) const {
  // Returns the first picture, in list order, whose rectangle holds the point, or -1 when none
  // does.
  for (size_t k = 0; k < images_->size(); ++k) {
    const PlacedImage& im = (*images_)[k];
    const QRectF r(twips_to_px(im.left), twips_to_px(im.top), twips_to_px(im.width), twips_to_px(im.height));
    if (!im.path.isEmpty() && r.contains(pos)) return static_cast<int>(k);
  }
  return -1;
}

void PaneWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return;
  // A right click on a picture copies it (on release); elsewhere it toggles the background.
  if (image_at(event->position()) >= 0) return;
  if (on_right_click) on_right_click();
}

void PaneWidget::wheelEvent(QWheelEvent* event) {
  if (on_wheel)
    on_wheel(event);
  else
    event->ignore();
}

void PaneWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return;
  const int k = image_at(event->position());
  if (k >= 0) copy_browser_picture(QImage((*images_)[k].path));
}

QLabel* BrowserWindow::link_label(QWidget* parent, const QString& name, const QString& text, const QColor& color,
                                  double size, bool underline) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  // Every link is in bold Times New Roman; only the size and underline vary.
  QFont f = widget_font(SurfaceFont{QStringLiteral("Times New Roman"), size, true, false, underline});
  l->setFont(f);
  set_text_color(l, color);
  // The label fits its text, so its clickable area is the text itself.
  l->adjustSize();
  return l;
}

QPushButton* BrowserWindow::history_button(const QString& name, const QString& text, double left) {
  auto* b = new QPushButton(text, index_pane_);
  b->setObjectName(name);
  b->setFont(widget_font(SurfaceFont{QStringLiteral("MS Sans Serif"), 8.25, true}));
  // Clicking it does not take keyboard focus, so the arrow keys keep scrolling the document.
  b->setFocusPolicy(Qt::NoFocus);
  set_control_geometry(b, left, 1080, 255, 255);
  return b;
}

BrowserWindow::BrowserWindow(bool browser_mode) : browser_mode_(browser_mode), view_(RecordingSurface::TextMetrics::Fonts) {
  setObjectName(QStringLiteral("Browser"));
  setWindowTitle(QStringLiteral("Zelvan-Kinetics Browser"));
  setFocusPolicy(Qt::StrongFocus);
  set_back(this, PANE_GREY);
  // Registered before anything else, so browser_window() sees the new window while it is being
  // built.
  g_browser = this;

  const double width = MAIN_WIDTH_TWIPS, height = MAIN_HEIGHT_TWIPS - 390;
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setObjectName(QStringLiteral("VScroll1"));
  const double scroll_w = 255;
  // The scroll bar ends 200 twips short of the right edge, and the panes sit directly to its left.
  const double scroll_left = width - scroll_w - 200;
  set_control_geometry(scroll_, scroll_left, 0, scroll_w, height);
  scroll_->setSingleStep(2);
  // In scroll units of 100 twips, a step is 200 twips and a page is 2000 twips.
  scroll_->setPageStep(20);
  // Any change of the bar, by the user or by code, restacks the panes.
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { scroll_to(v); });
  const double pane_left = scroll_left - PANE_WIDTH;

  document_area_ = new QWidget(this);
  document_area_->setObjectName(QStringLiteral("document_area"));
  set_control_geometry(document_area_, pane_left, 0, PANE_WIDTH, height);
  for (int p = 0; p < PANE_COUNT; ++p) {
    // Each pane draws from its own recording in view_ and its own list of placed pictures. Both
    // belong to view_ and outlive the widget.
    auto* w = new PaneWidget(&view_.pane(p), &view_.rs.pane_images[p], document_area_);
    w->setObjectName(QStringLiteral("Picture1(%1)").arg(p));
    set_back(w, PANE_GREY);
    w->on_right_click = [this]() { toggle_background(); };
    w->setFocusPolicy(Qt::ClickFocus);
    w->on_wheel = [this](QWheelEvent* e) { wheelEvent(e); };
    pane_widgets_[p] = w;
    auto* top = link_label(w, QStringLiteral("return_to_top(%1)").arg(p), QStringLiteral("Return to Top"), BROWSER_RED, 12);
    on_left_click(top, [this]() {
      stack_panes(0);
      // The panes are restacked first, because setValue(0) emits no change when the bar is already
      // at 0.
      scroll_->setValue(0);
    });
    return_labels_[p] = top;
  }
  const char* heading_names[] = {"discussion", "the_model", "marking_the_video", "graphical_analysis"};
  const char* heading_texts[] = {"Discussion", "The Model", "Marking the Video", "Graphical Analysis"};
  const char* goto_names[] = {"goto_discussion", "goto_the_model", "goto_marking_the_video", "goto_graphical_analysis"};
  const double heading_tops[] = {DISCUSSION_TOP, SECTION_HEADING_TOP, SECTION_HEADING_TOP, SECTION_HEADING_TOP};
  for (int i = 0; i < 4; ++i) {
    // A heading goes on each of the first four panes, at the top its section uses.
    headings_[i] = link_label(pane_widgets_[i], QString::fromLatin1(heading_names[i]), QString::fromLatin1(heading_texts[i]),
                              BROWSER_RED, 12, false);
    headings_[i]->move(0, twips_to_px(heading_tops[i]));
    gotos_[i] = link_label(pane_widgets_[0], QString::fromLatin1(goto_names[i]), QString::fromLatin1(heading_texts[i]), BROWSER_RED);
    // The section links stack down pane 0, 480 twips apart. For example, i = 2 sits at 1560 + 960
    // = 2520 twips.
    gotos_[i]->move(twips_to_px(3720), twips_to_px(1560 + 480 * i));
    on_left_click(gotos_[i], [this, i]() { go_to_section(i); });
  }
  open_the_video_ = link_label(pane_widgets_[2], QStringLiteral("open_the_video"), QStringLiteral("Click here to open the video."),
                               BROWSER_RED);
  on_left_click(open_the_video_, [this]() {
    // The enabled check makes a click on a disabled label do nothing, since label clicks arrive
    // whatever the label's state.
    if (open_the_video_->isEnabled()) open_document_video();
  });
  image1_ = new QLabel(pane_widgets_[0]);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setFrameStyle(QFrame::Box | QFrame::Plain);
  // The filter is what stops right clicks on the figure from reaching the pane beneath.
  image1_->installEventFilter(this);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  // 20 twips taller than the panes, and placed over them when shown.
  set_control_geometry(list_, pane_left, 0, PANE_WIDTH, height + 20);
  list_->setFont(widget_font(SurfaceFont{QStringLiteral("MS Sans Serif"), 8.25, true}));
  // Bold red text on grey.
  QPalette list_colours = list_->palette();
  list_colours.setColor(QPalette::Base, PANE_GREY);
  list_colours.setColor(QPalette::Text, BROWSER_RED);
  list_->setPalette(list_colours);
  list_->addItem(history_.entries().front());
  list_->hide();
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The clicked row becomes the selected history entry, and that entry is loaded.
    load_history_entry(history_.select(list_->row(item)));
  });

  // Found again by name ("Label3") in load_document.
  auto* loading = link_label(this, QStringLiteral("Label3"), QStringLiteral("Loading Document - Please Wait"), BLUE, 15, false);
  loading->move(twips_to_px(3960), twips_to_px(3000));
  loading->hide();

  index_pane_ = new QWidget(this);
  index_pane_->setObjectName(QStringLiteral("zvk_index"));
  set_control_geometry(index_pane_, 20, 0, pane_left - 20, height);
  auto* title = link_label(index_pane_, QStringLiteral("Label1"), QStringLiteral("Zelvan-Kinetics"), QColor(0, 0, 0), 12, false);
  title->move(twips_to_px(360), twips_to_px(120));
  auto* back_label = link_label(index_pane_, QStringLiteral("Label2"), QStringLiteral("Return to Video Analysis"), BLUE);
  back_label->move(twips_to_px(120), twips_to_px(720));
  on_left_click(back_label, [this]() { return_to_video_analysis(); });
  auto* print = link_label(index_pane_, QStringLiteral("Label4"), QStringLiteral("Print"), BLUE);
  print->move(twips_to_px(120), twips_to_px(1080));
  on_left_click(print, [this]() { ask_print(); });
  auto* back_button = history_button(QStringLiteral("Command1"), QStringLiteral("<"), 840);
  connect(back_button, &QPushButton::clicked, this, [this]() { back(); });
  auto* history = link_label(index_pane_, QStringLiteral("History"), QStringLiteral("History"), BLUE);
  history->move(twips_to_px(1200), twips_to_px(1080));
  on_left_click(history, [this]() { toggle_history(); });
  auto* forward_button = history_button(QStringLiteral("Command2"), QStringLiteral(">"), 1920);
  connect(forward_button, &QPushButton::clicked, this, [this]() { forward(); });
  auto* web = link_label(index_pane_, QStringLiteral("Label5"), QStringLiteral("Use Your Browser"), BLUE);
  web->move(twips_to_px(90), twips_to_px(1440));
  on_left_click(web, [this]() { use_your_browser(); });
  auto* calc = link_label(index_pane_, QStringLiteral("Label6"), QStringLiteral("Calc"), BLUE);
  calc->move(twips_to_px(1800), twips_to_px(1440));
  on_left_click(calc, [this]() { run_calculator(); });
  calculator_path_ = find_calculator();
  // The link is shown and usable only when a calculator program was found.
  calc->setVisible(!calculator_path_.isEmpty());
  calc->setEnabled(!calculator_path_.isEmpty());

  if (!browser_mode_) {
    // There is no document history outside browser mode, so its controls are hidden and disabled.
    for (QWidget* w : {static_cast<QWidget*>(back_button), static_cast<QWidget*>(forward_button),
                       static_cast<QWidget*>(history)}) {
      w->hide();
      w->setEnabled(false);
    }
    open_the_video_->setEnabled(false);
    auto* note = new QLabel(
        QStringLiteral("Pressing Return to Video Analysis above returns you to the video experiment.  You are in the "
                       "non-browser mode.  In the browser mode, this frame contains links to files on the CD.  To use "
                       "the browser mode, Return to Video Analysis, Press Defaults, and select the Browser Mode."),
        index_pane_);
    note->setObjectName(QStringLiteral("zvk_link(0)"));
    note->setWordWrap(true);
    set_control_geometry(note, 120, 1800, pane_left - 300, 2400);
  }
  // Brings the widgets into line with the empty view before anything is loaded.
  apply_view();
}

BrowserWindow::~BrowserWindow() = default;

int BrowserWindow::scroll_value() const { return scroll_->value(); }

void BrowserWindow::build_index_pane() {
  // Deletion is deferred because a label's own click can lead here.
  for (QLabel* l : index_links_) l->deleteLater();
  index_links_.clear();
  const QString path = normalize_path(state.settings.lab_directory) + QStringLiteral("zvkindex.htm");
  const auto read = read_input_head(path, INDEX_SIZE_LIMIT);
  if (!read) {
    message_box(platform_error_text(classify_file_error(path, false)));
    return;
  }
  const QByteArray& bytes = *read;
  // The read stops at the limit, so reaching it means the file is at least that large.
  if (bytes.size() >= INDEX_SIZE_LIMIT) {
    message_box(QStringLiteral("The index file is too large.  It must be less than 20000 bytes."));
    return;
  }
  const IndexLinks links = parse_index_links(decode_text(bytes));
  index_targets_ = links.links;
  for (size_t k = 0; k < links.links.size(); ++k) {
    QLabel* l = link_label(index_pane_, QStringLiteral("zvk_link(%1)").arg(k), links.links[k].text, BROWSER_RED);
    // Index links stack 250 twips apart from 1800 twips. For example, k = 2 sits at 2300 twips.
    l->move(twips_to_px(120), twips_to_px(1800 + 250.0 * k));
    l->show();
    on_left_click(l, [this, k]() { click_index_link(static_cast<int>(k)); });
    index_links_.push_back(l);
  }
  // Links parsed before the problem stay shown, and the error is reported after them.
  if (!links.complete) message_box(platform_error_text(FileError::Other));
}

void BrowserWindow::click_index_link(int k) {
  if (k < 0 || k >= static_cast<int>(index_targets_.size())) return;
  // The link turns yellow as soon as it is clicked, even if the file then turns out to be missing.
  set_text_color(index_links_[k], YELLOW);
  const QString path = normalize_path(state.settings.lab_directory) + normalize_path(index_targets_[k].target);
  if (!QFileInfo(path).isFile()) {
    message_box(platform_error_text(FileError::FileNotFound));
    return;
  }
  // An existing file that is not ".htm" is left alone.
  if (!ends_with_ci(path, "htm")) return;
  open_link(path);
}

void BrowserWindow::click_index_row(int k) {
  if (k < 0 || k >= static_cast<int>(view_.index_rows.size())) return;
  const QString caption = view_.index_rows[k].target;
  if (QWidget* w = main_window()) w->setWindowTitle(QStringLiteral("Zelvan-Kinetics-") + caption);
  const QString& doc = view_.path;
  // Takes the last separator of either kind. With none, sep is -1 and the caption is used on its
  // own.
  const int sep = std::max(doc.lastIndexOf(QLatin1Char('/')), doc.lastIndexOf(QLatin1Char('\\')));
  const QString path = normalize_path(doc.left(sep + 1) + caption);
  if (!QFileInfo(path).isFile()) {
    message_box(platform_error_text(FileError::FileNotFound));
    return;
  }
  // ".htm" files open in the browser, ".avi" and ".zvk" files go to the video screen, and anything
  // else is ignored.
  if (ends_with_ci(path, "htm"))
    open_link(path);
  else if (ends_with_ci(path, "avi") || ends_with_ci(path, "zvk"))
    hand_over_video(path);
}

void BrowserWindow::open_link(const QString& path) {
  // The history decides which entry to load, and the list is rebuilt from it so both show the same
  // selection.
  const QString to_load = history_.open_link(path);
  list_->clear();
  list_->addItems(history_.entries());
  list_->setCurrentRow(history_.selected());
  load_history_entry(to_load);
}

void BrowserWindow::load_history_entry(const QString& path) {
  list_->hide();
  if (path.isEmpty()) return;
  set_browser_document(path);
  // Only ".htm" and ".avi" are handled here. Any other entry just becomes the browser document.
  if (ends_with_ci(path, "htm"))
    load_document();
  else if (ends_with_ci(path, "avi"))
    hand_over_video(path);
}

void BrowserWindow::back() {
  const QString loaded = history_.back();
  // An empty result means there is nothing to go back to, and the list and page stay as they are.
  if (loaded.isEmpty()) return;
  list_->clear();
  list_->addItems(history_.entries());
  list_->setCurrentRow(history_.selected());
  load_history_entry(loaded);
}

void BrowserWindow::forward() {
  const QString next = history_.forward();
  if (next.isEmpty()) return;
  // Only the selection moves here; the list is not rebuilt as it is by back().
  list_->setCurrentRow(history_.selected());
  load_history_entry(next);
}

void BrowserWindow::toggle_history() {
  if (list_->isVisible()) {
    list_->hide();
  } else {
    list_->show();
    list_->raise();
  }
}

void BrowserWindow::load_document() {
  set_busy_pointer(true);
  QWidget* loading = findChild<QWidget*>(QStringLiteral("Label3"));
  if (loading) {
    loading->show();
    loading->raise();
  }
  QString path = normalize_path(state.browser_document_path);
  // The lab directory is passed even outside browser mode; load_document receives the mode as
  // well.
  LoadResult r = zvk::load_document(view_, path, state.browser_mode, normalize_path(state.settings.lab_directory));
  // A video's document that does not exist yet may be created from the template
  // (not in browser mode, and only where its folder exists).
  const bool can_offer = r == LoadResult::Missing && !state.browser_mode && !QFileInfo::exists(path) &&
                         QFileInfo(QFileInfo(path).absolutePath()).isDir();
  if (can_offer) {
    if (loading) loading->hide();
    apply_view();
    // When the user declines, the window closes. closing_ is set first so browser_window() stops
    // returning it at once.
    if (!offer_new_lab_document()) {
      set_busy_pointer(false);
      closing_ = true;
      close_child_window(this);
      return;
    }
    path = normalize_path(state.browser_document_path);
    // The document path is read again, because creating the document may have changed it.
    r = zvk::load_document(view_, path, state.browser_mode, normalize_path(state.settings.lab_directory));
  }
  if (r == LoadResult::Missing)
    message_box(QStringLiteral("Could not find the file ") + path +
                QStringLiteral(".  Make sure it is in the same directory as the avi file."));
  // The figure path is shared through state for other screens.
  state.figure_image_path = view_.figure_image_path;
  apply_view();
  scroll_->setValue(0);
  // Called directly as well, because setValue(0) does not signal when the bar is already at 0.
  scroll_to(0);
  if (loading) loading->hide();
  set_busy_pointer(false);
  // The keys scroll the document just loaded.
  if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
}

void BrowserWindow::show_cover() {
  // The cover uses its own line height and margin, both set before the view is reset and drawn.
  view_.rs.line_height = 225;
  view_.rs.left_margin = 250;
  reset_view(view_);
  zvk::show_cover(view_, normalize_path(state.settings.lab_directory));
  state.figure_image_path = view_.figure_image_path;
  apply_view();
  scroll_->setValue(0);
  scroll_to(0);
}

void BrowserWindow::apply_view() {
  // The section links and headings only appear on a lab page whose labels are switched on.
  const bool lab = view_.kind == PageKind::Lab && view_.lab_labels_shown;
  for (int p = 0; p < PANE_COUNT; ++p) {
    PaneWidget* w = pane_widgets_[p];
    set_back(w, view_.pane_back_color);
    w->resize(twips_to_px(PANE_WIDTH), twips_to_px(view_.panes.height[p]));
    // Pane 0 shows on any page kind; the other panes show only on lab and plain pages. All of them
    // hide when panes_shown is false.
    const bool shown = view_.panes_shown && (p == 0 || view_.kind == PageKind::Lab || view_.kind == PageKind::Plain);
    w->setVisible(shown);
    return_labels_[p]->setVisible(lab);
    return_labels_[p]->move(0, twips_to_px(view_.return_to_top[p]));
    headings_[p]->setVisible(lab);
    gotos_[p]->setVisible(lab);
    w->update();
  }
  open_the_video_->setVisible(lab);
  open_the_video_->setEnabled(lab && view_.open_the_video_enabled);
  open_the_video_->move(twips_to_px(view_.open_the_video_left), twips_to_px(view_.open_the_video_top));
  image1_->setVisible(view_.figure_shown);
  if (view_.figure_loaded_path.isEmpty()) {
    image1_->clear();
    // With no figure loaded, an empty frame keeps a fixed 3630 by 2730 twips.
    image1_->resize(twips_to_px(3630), twips_to_px(2730));
  } else {
    QPixmap pm(view_.figure_loaded_path);
    // Each image pixel is treated as 15 twips before conversion to screen pixels. For example, a
    // 100-pixel-wide image takes 1500 twips.
    image1_->setPixmap(pm.scaled(twips_to_px(pm.width() * 15.0), twips_to_px(pm.height() * 15.0)));
    image1_->resize(image1_->pixmap().size());
  }
  image1_->move(twips_to_px(view_.figure_left), twips_to_px(FIGURE_TOP));
  if (view_.kind == PageKind::Cover) image1_->setFrameStyle(QFrame::NoFrame);
  else image1_->setFrameStyle(QFrame::Box | QFrame::Plain);

  // The index rows are rebuilt on every call; deletion is deferred because a row's own click can
  // lead here.
  for (QLabel* l : row_links_) l->deleteLater();
  for (QLabel* l : row_descriptions_) l->deleteLater();
  row_links_.clear();
  row_descriptions_.clear();
  if (view_.kind == PageKind::Index) {
    for (size_t k = 0; k < view_.index_rows.size(); ++k) {
      // Row k sits k row-heights below index_rows_top, and the link and its description share that
      // row.
      const double top = view_.index_rows_top + INDEX_ROW_HEIGHT * k;
      QLabel* link = link_label(pane_widgets_[0], QStringLiteral("zvk_sub_link(%1)").arg(k), view_.index_rows[k].target, BROWSER_RED);
      link->setFrameStyle(QFrame::Box | QFrame::Plain);
      set_control_geometry(link, view_.rs.indent_x, top, INDEX_LINK_WIDTH, INDEX_ROW_HEIGHT);
      on_left_click(link, [this, k]() { click_index_row(static_cast<int>(k)); });
      QLabel* desc = new QLabel(view_.index_rows[k].text, pane_widgets_[0]);
      desc->setObjectName(QStringLiteral("sub_label_description(%1)").arg(k));
      desc->setFrameStyle(QFrame::Box | QFrame::Plain);
      desc->setWordWrap(true);
      set_back(desc, view_.pane_back_color);
      set_control_geometry(desc, view_.rs.indent_x + INDEX_LINK_WIDTH, top, INDEX_DESCRIPTION_WIDTH, INDEX_ROW_HEIGHT);
      link->show();
      desc->show();
      row_links_.push_back(link);
      row_descriptions_.push_back(desc);
    }
  }
  // The scroll range and enabled state come from the layout computed for the page.
  scroll_->setMaximum(view_.scroll_max);
  scroll_->setEnabled(view_.scroll_enabled);
}

void BrowserWindow::stack_panes(double top0) {
  double top = top0;
  for (int p = 0; p < PANE_COUNT; ++p) {
    // Each pane starts where the one before it ends. For example, with heights 3000 and 5000 and
    // top0 = -2000, the panes sit at -2000 and 1000 twips.
    pane_widgets_[p]->move(0, twips_to_px(top));
    pane_widgets_[p]->raise();
    top += view_.panes.height[p];
  }
}

// A scroll value of 5 moves the panes up by 500 twips.
void BrowserWindow::scroll_to(int value) { stack_panes(-100.0 * value); }

void BrowserWindow::go_to_section(int pane) {
  double h = 0;
  // h is the total height of the panes above the chosen one, where its section begins.
  for (int p = 0; p < pane; ++p) h += view_.panes.height[p];
  const double t = pane == 0 ? DISCUSSION_TOP : SECTION_HEADING_TOP;
  // Without the blocker, valueChanged would call scroll_to and replace the exact placement with
  // the rounded one.
  QSignalBlocker block(scroll_);
  scroll_->setValue(static_cast<int>(std::lround((t + h) / 100)));
  // Places the section heading one line height below the top of the view.
  stack_panes(view_.rs.line_height - t - h);
}

void BrowserWindow::toggle_background() {
  // Flips between grey and white.
  view_.pane_back_color = view_.pane_back_color == PANE_GREY ? QColor(Qt::white) : PANE_GREY;
  set_back(this, view_.pane_back_color);
  // A shown document other than the cover is reloaded with the new background; otherwise only the
  // widgets are updated.
  if (!state.browser_document_path.isEmpty() && view_.kind != PageKind::Cover)
    load_document();
  else
    apply_view();
}

bool BrowserWindow::eventFilter(QObject* watched, QEvent* event) {
  // The right button over the figure copies it on release; its press must not reach
  // the pane below (which would toggle the background).
  const bool press = event->type() == QEvent::MouseButtonPress, release = event->type() == QEvent::MouseButtonRelease;
  // Both press and release of the right button over the figure are consumed, and only the release
  // copies the figure, if one is shown.
  if (watched == image1_ && (press || release) && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    if (release && !image1_->pixmap().isNull()) copy_browser_picture(QImage(view_.figure_loaded_path));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void BrowserWindow::ask_print() {
  const Answer a = message_box(
      message_lines({QStringLiteral("Yes - Print Now."), QString(),
                     QStringLiteral("No - This software is not printing correctly, so open this document in my default "
                                    "browser and I'll print it from there."),
                     QString(), QStringLiteral("Cancel - I don't really want to print, so get me out of here.")}),
      Buttons::YesNoCancel);
  // Yes prints from the current view, No hands the document to the web browser, and Cancel does
  // nothing.
  if (a == Answer::Yes) {
    print_document(view_, normalize_path(state.browser_document_path));
  } else if (a == Answer::No) {
    const QString path = normalize_path(state.browser_document_path);
    // Only paths ending in "htm" go to the web browser.
    if (!path.endsWith(QLatin1String("htm"), Qt::CaseInsensitive)) {
      message_box(QStringLiteral("This is not an HTML document."));
      return;
    }
    open_in_web_browser(path);
  }
}

void BrowserWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) toggle_background();
}

void BrowserWindow::wheelEvent(QWheelEvent* event) { event->setAccepted(scroll_by_wheel(scroll_, event)); }

void BrowserWindow::keyPressEvent(QKeyEvent* event) {
  // The copy shortcut puts the document's plain text on the clipboard.
  if (event->matches(QKeySequence::Copy)) {
    set_clipboard_text(document_plain_text(view_));
    return;
  }
  // A page is the height of the view less one line, so a line read last stays in sight.
  const int page = std::max(1, static_cast<int>((px_to_twips(document_area_->height()) - view_.rs.line_height) / 100));
  // Keys that scroll_by_key does not handle go on to the base class.
  if (!scroll_by_key(scroll_, event, page)) QWidget::keyPressEvent(event);
}

void BrowserWindow::hand_over_video(const QString& video) {
  // Opening it records it as state.command_line_file.
  emit screen_requests().open_video(normalize_path(video));
}

void BrowserWindow::open_document_video() {
  // The document's own video, under any name the program opens. A video that is
  // missing or cannot be read is reported with its name and everything stays as it was.
  const QStringList candidates = document_video_candidates(view_.document_video_path, view_.rs.document_text);
  // find_document_video returns an empty string when no candidate is found. The message then names
  // the first candidate.
  const QString video = find_document_video(candidates);
  if (video.isEmpty()) {
    message_box(message_lines({QStringLiteral("Could not open the video."), QString(),
                               QDir::toNativeSeparators(candidates.value(0)), QString(),
                               platform_error_text(FileError::FileNotFound)}));
    return;
  }
  const MediaProbe probe = probe_media_file(QFile::encodeName(video).toStdString());
  // The file must have a readable container and a video codec before it is handed over.
  if (!probe.container_read || probe.video_codec.empty()) {
    message_box(could_not_open_video_message(video, probe));
    return;
  }
  // Disabled before the hand-over, so a second click on the link does nothing.
  open_the_video_->setEnabled(false);
  hand_over_video(video);
}

void BrowserWindow::bring_back() {
  // Back at the origin with its full size, undoing step_aside.
  set_child_geometry(this, 0, 0, MAIN_WIDTH_TWIPS, MAIN_HEIGHT_TWIPS - 390);
  setEnabled(true);
  if (parentWidget()) parentWidget()->raise();
  raise();
}

void BrowserWindow::step_aside() {
  // The window moves off-screen instead of hiding, so it keeps its state. in_view treats a
  // negative x as out of view.
  set_child_geometry(this, -10000, 0, MAIN_WIDTH_TWIPS, MAIN_HEIGHT_TWIPS - 390);
  setEnabled(false);
  if (parentWidget()) parentWidget()->lower();
  lower();
  // Pending events run so the screen underneath repaints before the caller goes on.
  let_events_run();
}

// The window counts as in view only when it is enabled and not moved off-screen by step_aside.
bool BrowserWindow::in_view() const { return isEnabled() && child_rect(const_cast<BrowserWindow*>(this)).x() >= 0; }

void BrowserWindow::return_to_video_analysis() {
  step_aside();
  if (state.video_open) {
    refresh_video();
    redraw_overlay();
  }
  // The screen beneath takes its menus back once the browser is out of the way.
  emit screen_requests().browser_left();
}

void BrowserWindow::use_your_browser() {
  // Opens the lab's main page, zvkmain.htm.
  open_in_web_browser(normalize_path(state.settings.lab_directory) + QStringLiteral("zvkmain.htm"));
}

void BrowserWindow::open_in_web_browser(const QString& page) {
  if (!QFileInfo(page).isFile()) {
    message_box(platform_error_text(classify_file_error(page, false)));
    return;
  }
  // When no desktop program opens the page, the user is shown its path.
  if (!open_with_desktop(page))
    message_box(message_lines({QStringLiteral("No web browser is set up to open the document:"), QString(),
                               QDir::toNativeSeparators(page)}));
}

void BrowserWindow::run_calculator() {
  if (!calculator_path_.isEmpty()) start_program(calculator_path_, {});
}

}  // namespace zvk
