/*
 * Builds and switches the graph views inside the main window's document area: one window per
 * graph, a cover sheet and the data table, all tracked in the single Screens object. Views are
 * numbered 0 for the cover, 1..graph_count for graphs and graph_count + 1 for the table.
 * open_graph_set closes the old views, registers help, stores the graphs in graph_set, opens each
 * graph window, then the table and the cover, and shows the cover. Stepping and selecting build a
 * ViewStep, and apply_step stores it, sends the button states to the sink, brings the view forward
 * and refreshes the menu checks. The exported accessors find graph k at index k - 1 and return
 * null, empty or false when that window is gone.
 */
#include "graphs/graph_screens.h"

#include "graphs/graph_image.h"

#include "core/app_signals.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "core/number_format.h"
#include "graphs/data_grid.h"
#include "graphs/fit_tool.h"
#include "graphs/graph_fit.h"
#include "graphs/graph_menus.h"
#include "graphs/graph_page.h"
#include "graphs/graph_sync.h"
#include "graphs/slope_tool.h"
#include "platform/launcher.h"
#include "platform/painter_surface.h"
#include "platform/printer.h"
#include "platform/twips.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <array>
#include <cmath>
#include <utility>

namespace zvk {

namespace {

// Every view stands at the top left of the main window's document area.
constexpr double VIEW_WIDTH_TWIPS = MAIN_WIDTH_TWIPS - 3000;
// Heights in twips of a graph window, the cover sheet and the data table when put back at the
// corner.
constexpr double GRAPH_HEIGHT_TWIPS = 8000;
constexpr double COVER_HEIGHT_TWIPS = 7000;
constexpr double DATA_GRID_HEIGHT_TWIPS = 6680;
constexpr int TICK_LABELS = MAX_GRID_LINES;
const QString PLOTS = QStringLiteral("plots");

// The default label font: Times New Roman at 9.75 points.
SurfaceFont label_font(double size = 9.75) {
  SurfaceFont f;
  f.name = QStringLiteral("Times New Roman");
  f.size = size;
  return f;
}

// A positive width fixes the label's rectangle in twips; otherwise the label is placed at (left,
// top) and sized to its text.
QLabel* make_label(QWidget* parent, const QString& name, const QString& text, double left, double top,
                   double width = 0, double height = 0, const SurfaceFont& font = label_font()) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setFont(widget_font(font));
  if (width > 0) {
    l->setGeometry(twips_rect(left, top, width, height));
  } else {
    l->move(twips_rect(left, top, 0, 0).topLeft());
    l->adjustSize();
  }
  return l;
}

// The window's caption (the graph's title, which ends in the video's name): a long one
// gets a smaller font, down to three quarters, then loses the middle of its text to
// an ellipsis; the whole title stays in its tool tip.
void fit_graph_caption(QLabel* caption) {
  // Each step lowers the size by 0.25 point times the display scale, down to three quarters of the
  // start. At scale 1, a 12-point caption can go 11.75, 11.5, … 9 before the text is elided. The
  // 1e-9 lets the loop stop exactly at the floor.
  const QString text = caption->text();
  const int room = caption->width();
  QFont f = caption->font();
  const double full = f.pointSizeF();
  while (QFontMetrics(f).horizontalAdvance(text) > room && f.pointSizeF() > 0.75 * full + 1e-9)
    f.setPointSizeF(std::max(0.75 * full, f.pointSizeF() - 0.25 * display_scale()));
  caption->setFont(f);
  const QFontMetrics metrics(f);
  if (metrics.horizontalAdvance(text) > room) {
    caption->setText(metrics.elidedText(text, Qt::ElideMiddle, room));
    caption->setToolTip(text);
  }
}

// A caption right-aligned before its box, with a little room between them.
QLabel* caption_before_box(QLabel* l) {
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setIndent(twips_to_px(75));
  return l;
}

QLabel* boxed_label(QWidget* parent, const QString& name, double left, double top) {
  QLabel* l = make_label(parent, name, QStringLiteral("0"), left, top, 1005, 225);
  l->setFrameShape(QFrame::Box);
  return l;
}

// A label's width and height in twips for its text.
QSizeF text_twips(const QLabel* l) {
  // Uses the size hint, so it works before the label has been laid out.
  const QSize s = l->sizeHint();
  return {px_to_twips(s.width()), px_to_twips(s.height())};
}

void place_centred_x(QLabel* l, double centre_x, double top) {
  const QSizeF s = text_twips(l);
  l->setGeometry(twips_rect(centre_x - s.width() / 2, top, s.width(), s.height()));
}

// Right-aligned to end at `right`, vertically centred on `centre_y`.
void place_right_aligned(QLabel* l, double right, double centre_y) {
  const QSizeF s = text_twips(l);
  l->setGeometry(twips_rect(right - s.width(), centre_y - s.height() / 2, s.width(), s.height()));
}

// `Picture1`: the plot area with its two drawing layers and the mouse readout.
class PlotArea : public QWidget {
 public:
  // The surface starts at 1 x 1 pixels; the first resize or draw gives it the widget's size.
  explicit PlotArea(QWidget* parent) : QWidget(parent), surface_(QSize(1, 1), 96.0 * display_scale()) {
    setObjectName(QStringLiteral("Picture1"));
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    surface_.set_background(Qt::white);
  }
  PainterSurface& surface() { return surface_; }
  std::function<void(double, double)> on_move;
  std::function<void(double, double, Qt::MouseButton)> on_press;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    surface_.composite(p, QRectF(rect()));
  }
  // Resizing the surface alone would lose its scale. Re-applying the old logical range keeps mouse
  // readouts and tool clicks in graph units until the next draw.
  void resizeEvent(QResizeEvent*) override {
    // The drawing follows the new size only at the next draw: keep the range.
    const double l = surface_.scale_left(), t = surface_.scale_top();
    const double r = l + surface_.scale_width(), b = t + surface_.scale_height();
    surface_.resize(size().expandedTo(QSize(1, 1)));
    surface_.scale(l, t, r, b);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // Positions are converted through the surface's scale, so the handlers receive graph
    // coordinates, not pixels.
    const QPointF at = surface_.to_logical(e->position().x(), e->position().y());
    if (on_move) on_move(at.x(), at.y());
    QWidget::mouseMoveEvent(e);
  }
  void mousePressEvent(QMouseEvent* e) override {
    const QPointF at = surface_.to_logical(e->position().x(), e->position().y());
    if (on_press) on_press(at.x(), at.y(), e->button());
    QWidget::mousePressEvent(e);
  }

 private:
  PainterSurface surface_;
};

// One graph window, `plots`, with its own copy of the graph.
int window_index(const QWidget* w);

// A graph window keeps its own float-rounded copy of the record, the current and the automatic
// axes, the jog and the marker mode. draw renders through draw_graph and lays out the end and tick
// labels from the returned DrawnGraph. The tool callbacks and menu actions capture this window.
class GraphWindow : public QWidget {
 public:
  explicit GraphWindow(const GraphRecord& record);

  void draw(const PlotBox& box = PlotBox{});
  void print_page();
  // Stores the view and redraws at once. store_axes and store_jog below only store and leave the
  // drawing as it is.
  void set_view(const GraphAxes& axes, int jog, int markers) {
    axes_ = axes;
    jog_selection_ = jog;
    marker_mode_ = markers;
    draw();
  }
  GraphView view() const {
    return {axes_, default_axes_, jog_selection_, marker_mode_, record_.series_label};
  }
  void store_axes(const GraphAxes& axes) { axes_ = axes; }
  void store_jog(int jog) { jog_selection_ = jog; }
  void fill_view_menu(const std::vector<ViewMenuItem>& items);
  std::vector<ViewMenuItem> view_menu_items() const;
  DrawingSurface& plot() { return picture_->surface(); }
  const QString& time_caption() const { return time_caption_; }
  GraphTools& tools() { return tools_; }
  const GraphRecord& record() const { return record_; }
  GraphRecord& record() { return record_; }
  QMenuBar* menu_bar() const { return menu_bar_; }
  QMenu* tools_menu() const { return tools_menu_; }
  QMenu* options_menu() const { return options_menu_; }
  QWidget* plot_area() const { return picture_; }
  // Returns all TICK_LABELS labels, hidden ones included; only the first ones of the last draw are
  // shown.
  std::vector<const QLabel*> horizontal_ticks() const { return {horz_ticks_.begin(), horz_ticks_.end()}; }
  std::vector<const QLabel*> vertical_ticks() const { return {vert_ticks_.begin(), vert_ticks_.end()}; }

 private:
  QLabel* label(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

  GraphRecord record_;
  GraphAxes axes_, default_axes_;
  int jog_selection_ = 0, marker_mode_ = 0;
  float fit_slope_ = 0, fit_intercept_ = 1e20f;
  // The texts and tick positions of the last draw. print_page reuses them, so the page shows what
  // the screen shows.
  DrawnGraph drawn_;
  QString time_caption_ = TIME_AXIS_CAPTION;
  PlotArea* picture_ = nullptr;
  QMenu* view_menu_ = nullptr;
  QMenuBar* menu_bar_ = nullptr;
  QMenu* tools_menu_ = nullptr;
  QMenu* options_menu_ = nullptr;
  std::array<QLabel*, TICK_LABELS> vert_ticks_{}, horz_ticks_{};
  // Starts with an empty tool window; the constructor replaces it once the plot and the callbacks
  // exist.
  GraphTools tools_{GraphToolWindow{}};
};

// The values are kept as the window keeps them: 32-bit floats.
GraphRecord single_precision(GraphRecord g) {
  // The values stay doubles but hold float-rounded numbers. For example, 0.1 becomes
  // 0.100000001490116…
  for (double& t : g.times) t = static_cast<float>(t);
  for (auto& values : g.series_values) {
    for (double& v : values) v = static_cast<float>(v);
  }
  return g;
}

GraphWindow::GraphWindow(const GraphRecord& record) : record_(single_precision(record)) {
  setObjectName(PLOTS);
  setWindowTitle(record.title);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  const PlotBox box;
  picture_ = new PlotArea(this);
  picture_->setGeometry(twips_rect(box.left, box.top, box.width, box.height));
  // The readout boxes "horz" and "vert" follow the mouse in graph units.
  picture_->on_move = [this](double x, double y) {
    label("horz")->setText(format_number(x));
    label("vert")->setText(format_number(y));
  };

  SurfaceFont caption_font;  // the default font
  fit_graph_caption(make_label(this, QStringLiteral("Label8"), record.title, 120, 0, 5895, 255, caption_font));
  make_label(this, QStringLiteral("vname"), record.axis_name, 150, 525);
  make_label(this, QStringLiteral("title"), record.title, 150, 285)->hide();
  QLabel* horz_value =
      caption_before_box(make_label(this, QStringLiteral("horz_value"), QStringLiteral("time(s)"), 3450, 270, 885, 225));
  boxed_label(this, QStringLiteral("horz"), 4950, 270);
  caption_before_box(make_label(this, QStringLiteral("vert_value"), record.readout_name, 2760, 525, 2175, 225));
  boxed_label(this, QStringLiteral("vert"), 4950, 525);
  // The end labels start empty at the origin; each draw fills them and places them.
  for (const char* name : {"vmax", "vmin", "hmin", "hmax"}) make_label(this, QString::fromLatin1(name), QString(), 0, 0);
  make_label(this, QStringLiteral("time_sec"), TIME_AXIS_CAPTION, 1005, 5670);
  // Tick labels stay hidden until a draw gives them text and a place.
  for (int k = 0; k < TICK_LABELS; ++k) {
    vert_ticks_[k] = make_label(this, QStringLiteral("vert_tick_%1").arg(k), QString(), 0, 0);
    horz_ticks_[k] = make_label(this, QStringLiteral("horz_tick_%1").arg(k), QString(), 0, 0);
    vert_ticks_[k]->hide();
    horz_ticks_[k]->hide();
  }
  // The meanings end just before their boxes and have room to the left for the longest
  // ("intercept is displacement").
  caption_before_box(make_label(this, QStringLiteral("Slope_txt"), record.slope_meaning, 3540 - 2700, 5910, 2700, 225));
  boxed_label(this, QStringLiteral("slope"), 3570, 5910);
  SurfaceFont underlined = label_font();
  underlined.underline = true;
  make_label(this, QStringLiteral("Label1"), QStringLiteral("+"), 4635, 5910, 0, 0, underlined);
  boxed_label(this, QStringLiteral("slope_error"), 4935, 5910);
  caption_before_box(make_label(this, QStringLiteral("int_txt"), record.intercept_meaning, 3540 - 2700, 6165, 2700, 225));
  boxed_label(this, QStringLiteral("intercept"), 3570, 6165);
  make_label(this, QStringLiteral("Label2"), QStringLiteral("+"), 4635, 6165, 0, 0, underlined);
  boxed_label(this, QStringLiteral("int_error"), 4935, 6165);
  // Storage read back by the other graph tools, out of sight.
  const double hidden = -20000;
  make_label(this, QStringLiteral("Label3"), QString::number(record.n_points), hidden, 0)->hide();
  make_label(this, QStringLiteral("Label6"), format_number(record.v_interval), hidden, 0)->hide();
  make_label(this, QStringLiteral("Label7"), QString(), hidden, 0)->hide();

  // The automatic axes are kept apart so the view can offer them back after manual scaling.
  axes_ = default_axes_ = axes_of(record);
  // A custom plot: asterisks, and its horizontal column in place of time.
  if (!record.horizontal_name.isEmpty()) {
    marker_mode_ = 1;
    time_caption_ = record.horizontal_name;
    horz_value->setText(record.horizontal_name);
    label("Label7")->setText(format_number(record.h_interval));
  }

  GraphToolWindow tool;
  tool.record = &record_;
  tool.plot = &picture_->surface();
  tool.jog_selection = [this] { return jog_selection_; };
  // The tools read the axis ends back from the shown end-label texts through leading_number, not
  // from axes_. This means they work with the values the user sees.
  tool.axis_ends = [this] {
    AxisEnds e;
    e.xleft = leading_number(label("hmin")->text());
    e.xright = leading_number(label("hmax")->text());
    e.ybottom = leading_number(label("vmin")->text());
    e.ytop = leading_number(label("vmax")->text());
    return e;
  };
  tool.set_label = [this](const QString& name, const QString& text) {
    if (QLabel* l = findChild<QLabel*>(name)) l->setText(text);
  };
  tool.redraw = [this] { draw(); };
  // A click on a graph shows the picked point's frame; a redraw keeps the time lines.
  tool.show_point = [this](int first_index) {
    // The graph number is looked up at the time of the click; a window no longer registered gives
    // 0 and shows nothing.
    if (const int k = window_index(this)) show_point_frame(k, first_index);
  };
  tool.redraw_time_lines = [] { draw_time_lines(); };
  tools_ = GraphTools(std::move(tool));
  picture_->on_press = [this](double x, double y, Qt::MouseButton b) {
    // Only left and right clicks reach the tools; the flag is true for the left button.
    if (b == Qt::LeftButton || b == Qt::RightButton) tools_.press(x, y, b == Qt::LeftButton);
  };

  // The graph window's own View Graphs menu (it joins the main window's menu bar in
  // spirit: the main window shows the same items).
  auto* bar = new QMenuBar(this);
  menu_bar_ = bar;
  bar->setObjectName(QStringLiteral("plots_menus"));
  bar->setNativeMenuBar(false);
  view_menu_ = bar->addMenu(QStringLiteral("View Graphs"));
  view_menu_->setObjectName(QStringLiteral("plots_view"));
  QMenu* tools_menu = bar->addMenu(QStringLiteral("Graph Tools"));
  tools_menu->setObjectName(QStringLiteral("plots_tools"));
  tools_menu_ = tools_menu;
  // Each action's object name is "plots_tools_" followed by the caption in lower case with spaces
  // as underscores and the ellipsis removed. "Save as Image…" becomes plots_tools_save_as_image.
  const std::pair<const char*, void (*)(int)> tool_items[] = {
      {"Calculator", start_calculator},
      {"Copy", copy_graph},
      {"Jog", jog_graph},
      {"Markers", toggle_markers},
      {"Clear", clear_graph_fits},
      {"Enlarge Graph", enlarge_graph},
      {"Vertical Scale", vertical_scale},
      {"Horizontal Scale", horizontal_scale},
      {"Spring Constant", change_spring_constant},
      {"Fit", fit_graph},
      {"Save as Image\u2026", save_graph_image},
  };
  for (const auto& [caption, act] : tool_items) {
    QAction* a = tools_menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QStringLiteral("plots_tools_") +
                     QString::fromUtf8(caption).toLower().replace(' ', '_').remove(QChar(0x2026)));
    // k is found anew at each click, so a window that has left the list ignores its items.
    QObject::connect(a, &QAction::triggered, this, [this, act] {
      if (const int k = window_index(this)) act(k);
    });
  }
  options_menu_ = add_graph_window_menus(bar, record);
  bar->hide();
}

// All tick labels are hidden first, so labels left over from a draw with more ticks do not stay on
// screen.
void GraphWindow::draw(const PlotBox& box) {
  for (QLabel* l : vert_ticks_) l->hide();
  for (QLabel* l : horz_ticks_) l->hide();
  PainterSurface& surface = picture_->surface();
  // The surface takes the widget's pixel size before drawing, unless the widget has no area yet.
  if (surface.size_px() != picture_->size() && !picture_->size().isEmpty()) surface.resize(picture_->size());
  drawn_ = draw_graph(surface, record_, axes_, jog_selection_, marker_mode_, box);

  label("vmax")->setText(drawn_.ends.vmax);
  label("vmin")->setText(drawn_.ends.vmin);
  label("hmin")->setText(drawn_.ends.hmin);
  label("hmax")->setText(drawn_.ends.hmax);
  // Labels are placed in twips around `box`. The vertical end labels end 60 twips left of it, the
  // horizontal ones are centred 100 twips below it, and the axis caption sits 330 twips below.
  const double bottom = box.top + box.height, right = box.left + box.width;
  place_right_aligned(label("vmax"), box.left - 60, box.top);
  place_right_aligned(label("vmin"), box.left - 60, bottom);
  place_centred_x(label("hmin"), box.left, bottom + 100);
  place_centred_x(label("hmax"), right, bottom + 100);
  QLabel* time_sec = label("time_sec");
  time_sec->setText(time_caption_);
  place_centred_x(time_sec, box.left + box.width / 2, bottom + 330);

  // Ticks beyond TICK_LABELS get no screen label.
  for (std::size_t k = 0; k < drawn_.time_ticks.size() && k < horz_ticks_.size(); ++k) {
    QLabel* l = horz_ticks_[k];
    l->setText(drawn_.time_ticks[k].label);
    place_centred_x(l, box.left + drawn_.time_ticks[k].offset_twips, bottom + 100);
    l->setEnabled(true);
    l->show();
  }
  for (std::size_t k = 0; k < drawn_.value_ticks.size() && k < vert_ticks_.size(); ++k) {
    QLabel* l = vert_ticks_[k];
    l->setText(drawn_.value_ticks[k].label);
    place_right_aligned(l, box.left - 60, bottom - drawn_.value_ticks[k].offset_twips);
    l->setEnabled(true);
    l->show();
  }
  picture_->update();
  // In print mode, every draw also prints the page.
  if (graph_set().print_mode) print_page();
}

// How the last page went (read by last_graph_page_print).
PagePrint last_page_print = PagePrint::printed;

void GraphWindow::print_page() {
  // The result is set before each step that can stop: cancelled when no printer surface is opened,
  // failed when it is not active, and printed only after the page has ended.
  last_page_print = PagePrint::cancelled;
  std::unique_ptr<PainterSurface> surface = open_print_surface(record_.title);
  if (!surface) return;
  PainterSurface& page = *surface;
  last_page_print = PagePrint::failed;
  if (!page.active()) return;
  GraphPageTexts texts;
  texts.title = record_.title;
  texts.axis_name = record_.axis_name;
  texts.time_caption = time_caption_;
  texts.drawn = drawn_;
  print_graph_page(page, record_, axes_, jog_selection_, texts);
  page.end();
  last_page_print = PagePrint::printed;
}

// Existing actions are relabelled and re-checked. New ones are checkable, and each is tied to its
// view index when it is created. Surplus actions are removed.
void GraphWindow::fill_view_menu(const std::vector<ViewMenuItem>& items) {
  // Items are changed in place, never recreated: an item's own click ends here.
  QList<QAction*> actions = view_menu_->actions();
  for (std::size_t k = 0; k < items.size(); ++k) {
    QAction* a = nullptr;
    if (k < static_cast<std::size_t>(actions.size())) {
      a = actions[static_cast<int>(k)];
    } else {
      a = view_menu_->addAction(QString());
      a->setObjectName(QStringLiteral("plots_view_%1").arg(k));
      a->setCheckable(true);
      const int view = static_cast<int>(k);
      QObject::connect(a, &QAction::triggered, a, [a, view] {
        // With local help on, the click shows help, and the check the click toggled is flipped
        // back.
        if (explain_in_local_help(PLOTS, QStringLiteral("view"))) {
          a->setChecked(!a->isChecked());
          return;
        }
        select_view(view);
      });
    }
    a->setText(items[k].caption);
    a->setChecked(items[k].checked);
  }
  for (int k = static_cast<int>(items.size()); k < actions.size(); ++k) {
    view_menu_->removeAction(actions[k]);
    actions[k]->setObjectName(QString());  // gone from the searches by name at once
    actions[k]->deleteLater();
  }
}

std::vector<ViewMenuItem> GraphWindow::view_menu_items() const {
  std::vector<ViewMenuItem> items;
  // Captions and checks are read from the actions, so the result matches what the menu shows.
  for (QAction* a : view_menu_->actions()) items.push_back({a->text(), a->isChecked()});
  return items;
}

// The module's windows and menus.
struct Screens {
  // QPointer entries turn null when a window is destroyed, so every lookup checks them.
  std::vector<QPointer<GraphWindow>> windows;  // graph k at k - 1
  QPointer<QWidget> cover, table;
  std::array<QPointer<QLabel>, 7> cover_lines;
  std::vector<ViewMenuItem> main_items;
  bool main_shown = false;
  std::function<void(const ViewButtons&)> sink;
};

Screens& screens() {
  static Screens s;
  return s;
}

// The graph number of window `w`, 0 for none.
int window_index(const QWidget* w) {
  const auto& windows = screens().windows;
  for (std::size_t k = 0; k < windows.size(); ++k)
    if (windows[k] == w) return static_cast<int>(k) + 1;
  return 0;
}

// Null for k outside 1..windows.size() or for a window already destroyed.
GraphWindow* window_of(int k) {
  auto& w = screens().windows;
  if (k < 1 || k > static_cast<int>(w.size())) return nullptr;
  return w[k - 1].data();
}

void close_view(QWidget* w) {
  if (!w) return;
  w->setObjectName(QString());  // no longer found by its name while it goes
  close_child_window(w);
}

void push_buttons(const ViewButtons& b) {
  if (screens().sink) screens().sink(b);
}

// 0 is the cover and graph_count + 1 is the table; other numbers go to window_of and may give
// null.
QWidget* view_window(int k) {
  if (k == 0) return screens().cover;
  if (k == graph_set().graph_count() + 1) return screens().table;
  return window_of(k);
}

// Every view back at the corner, then `k`'s window in front with the focus.
void bring_forward(int k) {
  auto corner = [](QWidget* w, double height) {
    if (w) set_child_geometry(w, 0, 0, VIEW_WIDTH_TWIPS, height);
  };
  for (auto& w : screens().windows) corner(w, GRAPH_HEIGHT_TWIPS);
  corner(screens().cover, COVER_HEIGHT_TWIPS);
  corner(screens().table, DATA_GRID_HEIGHT_TWIPS);
  QWidget* w = view_window(k);
  if (!w) return;
  QWidget* frame = w;
  // A view inside an MDI subwindow is shown, raised and activated through its frame; the focus
  // still goes to the view itself.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame = sub;
  frame->show();
  frame->raise();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
  w->setFocus();
}

// The view and click mode are stored before the buttons and windows change, and update_view_checks
// runs last so the checks follow the new current_view.
void apply_step(const ViewStep& step) {
  GraphSet& set = graph_set();
  set.current_view = step.view;
  set.click_mode = step.click_mode;
  if (step.help_topic) set_help_topic(*step.help_topic);
  push_buttons(step.buttons);
  bring_forward(step.view);
  if (step.refresh_video) {
    refresh_video();
    redraw_overlay();
  }
  update_view_checks();
}

void register_view_help() {
  add_local_help(PLOTS, QStringLiteral("view"), view_item_help());
  add_graph_tools_help();
  add_fit_help();
}

// The title of a long video name gets smaller until it fits the window's width (down
// to the size of the lines below it), then wraps between its words.
void fit_cover_title(QLabel* title) {
  // Steps from 19.5 points down by 1.5 as far as 12 (18, 16.5, 15, 13.5, 12). The room is the view
  // width less twice the label's left offset.
  SurfaceFont f;
  f.size = 19.5;
  title->setWordWrap(false);
  title->setFont(widget_font(f));
  const int room = std::max(1, twips_to_px(VIEW_WIDTH_TWIPS) - 2 * title->x());
  while (title->sizeHint().width() > room && f.size > 12) {
    f.size -= 1.5;
    title->setFont(widget_font(f));
  }
  if (title->sizeHint().width() > room) {
    title->setWordWrap(true);
    title->setFixedWidth(room);
  } else {
    // Clears any fixed width a wrapped title set earlier, so a shorter title sizes to its text
    // again.
    title->setMinimumWidth(0);
    title->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

QWidget* open_cover_window() {
  auto* cover = new QWidget;
  cover->setObjectName(QStringLiteral("Data30"));
  cover->setWindowTitle(QStringLiteral("Data"));
  static const double tops[7] = {420, 1500, 2280, 3060, 3840, 4620, 5340};
  for (int k = 0; k < 7; ++k) {
    const double size = k == 0 ? 19.5 : (k == 6 ? 9.75 : 12);
    SurfaceFont f;
    f.size = size;
    if (k != 0) f.name = QStringLiteral("Times New Roman");
    QLabel* line = make_label(cover, QStringLiteral("Label1_%1").arg(k), QString(), k == 0 ? 300 : 405, tops[k], 0, 0, f);
    line->hide();
    screens().cover_lines[static_cast<std::size_t>(k)] = line;
  }
  add_child_window(cover, 0, 0, VIEW_WIDTH_TWIPS, COVER_HEIGHT_TWIPS);
  return cover;
}

void menus_changed() { emit app_signals().view_menus_changed(); }

}  // namespace

// The one graph set shared by the module, created on first use.
GraphSet& graph_set() {
  static GraphSet set;
  return set;
}

void open_graph_window(const GraphRecord& record, int index) {
  auto& windows = screens().windows;
  // Indices below 1 are ignored. The list grows as needed, and an earlier window at the same index
  // is closed first.
  if (index < 1) return;
  if (static_cast<int>(windows.size()) < index) windows.resize(index);
  close_view(windows[index - 1]);
  // The calculator is searched for again each time a window opens.
  graph_set().calculator_path = find_calculator();
  auto* w = new GraphWindow(record);
  windows[index - 1] = w;
  add_child_window(w, 0, 0, VIEW_WIDTH_TWIPS, GRAPH_HEIGHT_TWIPS);
  // A graph window that becomes the active window moves back to the corner.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->mdiArea()) {
    // The connection uses w as its context, so it goes away with the window.
    QObject::connect(sub->mdiArea(), &QMdiArea::subWindowActivated, w, [w, sub](QMdiSubWindow* active) {
      if (active == sub && sub->pos() != QPoint(0, 0)) set_child_geometry(w, 0, 0, VIEW_WIDTH_TWIPS, GRAPH_HEIGHT_TWIPS);
    });
  }
  // In print mode the stored graphs are left as they are; only the window gets this record.
  if (!graph_set().print_mode) {
    GraphSet& set = graph_set();
    if (static_cast<int>(set.graphs.size()) < index) set.graphs.resize(index);
    set.graphs[index - 1] = record;
  }
  // The main menu's items are reused when they number graph_count + 2 (cover, graphs, table);
  // otherwise items are built from the stored graphs.
  w->fill_view_menu(screens().main_items.size() == static_cast<std::size_t>(graph_set().graph_count()) + 2
                        ? screens().main_items
                        : view_menu_items(graph_set().graphs));
  w->draw();
}

void open_graph_set(std::vector<GraphRecord> graphs) {
  DataTable table = build_data_table(state.t_values, state.point_count, graphs);
  open_graph_set(std::move(graphs), std::move(table));
}

void open_graph_set(std::vector<GraphRecord> graphs, DataTable table) {
  close_graph_windows();
  register_view_help();
  GraphSet& set = graph_set();
  set.graphs = std::move(graphs);
  set.current_view = 0;
  // The windows are opened from a copy, because open_graph_window writes each record back into
  // set.graphs.
  const std::vector<GraphRecord> records = set.graphs;
  for (std::size_t j = 0; j < records.size(); ++j) open_graph_window(records[j], static_cast<int>(j) + 1);
  screens().table = open_data_grid(std::move(table));
  screens().cover = open_cover_window();
  bring_forward(0);
  push_buttons({true, false, false});
}

// Closes every view, clears the window list and the stored graphs, and marks the main View menu as
// not shown.
void close_graph_windows() {
  Screens& s = screens();
  for (auto& w : s.windows) close_view(w);
  s.windows.clear();
  close_view(s.cover);
  close_view(s.table);
  s.cover = nullptr;
  s.table = nullptr;
  s.main_shown = false;
  graph_set().graphs.clear();
}

void write_cover_sheet(const CoverSheetValues& values) {
  QWidget* cover = screens().cover;
  if (!cover) return;
  const auto lines = cover_sheet_lines(values);
  for (int k = 0; k < 7; ++k) {
    QLabel* l = cover_sheet_line(k);
    if (!l) continue;
    l->hide();
    if (!lines[k]) continue;
    l->setText(*lines[k]);
    if (k == 0) fit_cover_title(l);
    l->adjustSize();
    l->show();
  }
}

void build_view_menus() {
  Screens& s = screens();
  std::vector<QString> time_captions;
  // A closed window contributes the default time caption, so the list stays aligned with the graph
  // numbers.
  for (auto& w : s.windows) time_captions.push_back(w ? w->time_caption() : TIME_AXIS_CAPTION);
  s.main_items = view_menu_items(graph_set().graphs, time_captions);
  s.main_shown = true;
  for (auto& w : s.windows) {
    if (w) w->fill_view_menu(s.main_items);
  }
  menus_changed();
}

void remove_view_menus() {
  Screens& s = screens();
  // Keeps only the first main item; the graph windows' own menus are left unchanged.
  if (s.main_items.size() > 1) s.main_items.resize(1);
  menus_changed();
}

void update_view_checks() {
  Screens& s = screens();
  const int view = graph_set().current_view;
  check_view_item(s.main_items, view);
  for (auto& w : s.windows) {
    if (!w) continue;
    // Each window's items are checked from its own copy, so captions the window already has are
    // kept.
    std::vector<ViewMenuItem> items = w->view_menu_items();
    check_view_item(items, view);
    w->fill_view_menu(items);
  }
  menus_changed();
}

void next_view() {
  apply_step(step_next(graph_set().current_view, graph_set().graph_count()));
}

void previous_view() {
  apply_step(step_previous(graph_set().current_view, graph_set().graph_count()));
}

void select_view(int k) {
  const int count = graph_set().graph_count();
  // Numbers outside 0..graph_count + 1 are ignored.
  if (k < 0 || k > count + 1) return;
  apply_step(step_to(k, count, graph_set().click_mode));
}

void set_view_buttons_sink(std::function<void(const ViewButtons&)> sink) { screens().sink = std::move(sink); }

QWidget* graph_window(int k) { return window_of(k); }

QMenuBar* graph_menu_bar(int k) {
  const GraphWindow* w = window_of(k);
  return w ? w->menu_bar() : nullptr;
}

QMenu* graph_tools_menu(int k) {
  const GraphWindow* w = window_of(k);
  return w ? w->tools_menu() : nullptr;
}

QMenu* graph_options_menu(int k) {
  const GraphWindow* w = window_of(k);
  return w ? w->options_menu() : nullptr;
}
QWidget* cover_sheet_window() { return screens().cover; }

QLabel* cover_sheet_line(int k) {
  if (k < 0 || k >= 7 || !screens().cover) return nullptr;
  return screens().cover_lines[static_cast<std::size_t>(k)];
}

QWidget* graph_plot_area(int k) {
  const GraphWindow* w = window_of(k);
  return w ? w->plot_area() : nullptr;
}

std::vector<const QLabel*> graph_horizontal_ticks(int k) {
  const GraphWindow* w = window_of(k);
  return w ? w->horizontal_ticks() : std::vector<const QLabel*>{};
}

std::vector<const QLabel*> graph_vertical_ticks(int k) {
  const GraphWindow* w = window_of(k);
  return w ? w->vertical_ticks() : std::vector<const QLabel*>{};
}
QWidget* data_table_window() { return screens().table; }

DrawingSurface* graph_plot_surface(int k) {
  GraphWindow* w = window_of(k);
  return w ? &w->plot() : nullptr;
}

// Returns false when there is no window k; otherwise stores the view and redraws.
bool set_graph_view(int k, const GraphAxes& axes, int jog_selection, int marker_mode) {
  GraphWindow* w = window_of(k);
  if (!w) return false;
  w->set_view(axes, jog_selection, marker_mode);
  return true;
}

std::optional<GraphView> graph_view(int k) {
  const GraphWindow* w = window_of(k);
  if (!w) return std::nullopt;
  return w->view();
}

// Stores the axes without redrawing; false when there is no window k.
bool store_graph_axes(int k, const GraphAxes& axes) {
  GraphWindow* w = window_of(k);
  if (!w) return false;
  w->store_axes(axes);
  return true;
}

bool store_graph_jog(int k, int jog_selection) {
  GraphWindow* w = window_of(k);
  if (!w) return false;
  w->store_jog(jog_selection);
  return true;
}

// A copy of window k's record and view, with its title, axis name and time caption, for drawing
// elsewhere.
std::optional<GraphFigure> graph_figure(int k) {
  const GraphWindow* w = window_of(k);
  if (!w) return std::nullopt;
  const GraphView v = w->view();
  GraphFigure f;
  f.record = w->record();
  f.axes = v.axes;
  f.jog_selection = v.jog_selection;
  f.marker_mode = v.marker_mode;
  f.title = f.record.title;
  f.axis_name = f.record.axis_name;
  f.time_caption = w->time_caption();
  return f;
}

void draw_graph_window(int k, const PlotBox& box) {
  if (GraphWindow* w = window_of(k)) w->draw(box);
}

GraphRecord* graph_window_record(int k) {
  GraphWindow* w = window_of(k);
  return w ? &w->record() : nullptr;
}

PagePrint last_graph_page_print() { return last_page_print; }

void print_graph_page(int k) {
  if (GraphWindow* w = window_of(k)) w->print_page();
}

// Rebuilds only window k's menu from the stored graphs, with each window's own time caption,
// rather than from the main items.
void rebuild_window_view_menu(int k) {
  GraphWindow* w = window_of(k);
  if (!w) return;
  std::vector<QString> time_captions;
  for (auto& g : screens().windows) time_captions.push_back(g ? g->time_caption() : TIME_AXIS_CAPTION);
  w->fill_view_menu(view_menu_items(graph_set().graphs, time_captions));
}

const std::vector<ViewMenuItem>& main_view_menu() { return screens().main_items; }

std::vector<ViewMenuItem> graph_window_view_menu(int k) {
  GraphWindow* w = window_of(k);
  return w ? w->view_menu_items() : std::vector<ViewMenuItem>{};
}

bool main_view_menu_shown() { return screens().main_shown; }

GraphTools* graph_tools(int k) {
  GraphWindow* w = window_of(k);
  return w ? &w->tools() : nullptr;
}

void show_view_window(int k) { bring_forward(k); }

// The local-help text of the next-graph button: caption, empty line, explanation.
QString next_view_help() {
  return QStringLiteral("Graph>>\n\nThis button steps the graphics window to the next graph.  You may also use the "
                        "menu item View Graphs to select a graph.");
}

QString previous_view_help() {
  return QStringLiteral("<<Graph\n\nThis button steps the graphics window to the previous graph.  You may also use "
                        "the menu item View Graphs to select a graph.");
}

QString view_item_help() { return QStringLiteral("Use this option to select a graph or the data table."); }

}  // namespace zvk
