/*
 * Shows one graph window enlarged in a frameless top-level window. open_enlarged_graph copies the
 * graph's title, axis and tick labels and a grab of its plot area into it, scaled from the graph's
 * size to the new window's, then hides the graph's menus. Only one such window is tracked at a
 * time by a guarded pointer; opening a new one closes the old one first. Closing it, by any mouse
 * press or by close_enlarged_graph, runs finish once. finish clears state.enlarged_graph_open and,
 * outside print mode, restores the menus, signals the screens and refocuses the graph.
 */
#include "graphs/enlarged_graph.h"

#include "core/screen_requests.h"
#include "core/experiment_state.h"
#include "graphs/graph_axes.h"
#include "graphs/graph_screens.h"
#include "platform/controls.h"
#include "platform/surface.h"
#include "platform/twips.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zvk {

namespace {

// Size in twips; it is converted with twips_to_px and clamped to the screen's available area.
constexpr double TEMP_WIDTH_TWIPS = 10000, TEMP_HEIGHT_TWIPS = 8800;

// Either print flag skips the video refresh on open and the restore steps on close.
bool printing() { return state.print_mode || graph_set().print_mode; }

// The graph window's four menus (its menu bar stays hidden; the main window mirrors it).
void show_window_menus(int k, bool shown) {
  // Only the actions' visibility changes; nothing happens when the graph has no menu bar.
  if (QMenuBar* bar = graph_menu_bar(k)) {
    for (QAction* a : bar->actions()) a->setVisible(shown);
  }
}

class EnlargedGraph : public QWidget {
 public:
  // Qt::Window makes it top-level while it stays parented to the main window. WA_DeleteOnClose
  // deletes it on close, which also nulls the QPointer.
  EnlargedGraph(QWidget* parent, int k) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), index_(k) {
    setObjectName(QStringLiteral("temp"));
    setWindowTitle(QStringLiteral("Temp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
  }
  int index() const { return index_; }

 protected:
  // Any mouse press anywhere in the window closes it.
  void mousePressEvent(QMouseEvent*) override { close(); }
  void closeEvent(QCloseEvent* e) override {
    finish();
    e->accept();
  }

 private:
  // done_ keeps the restore steps to a single run. The open flag is cleared before the print
  // check, so it is cleared in every mode.
  void finish() {
    if (done_) return;
    done_ = true;
    state.enlarged_graph_open = false;
    if (printing()) return;
    QWidget* graph = graph_window(index_);
    show_window_menus(index_, true);
    emit screen_requests().enlarged_graph(false);
    if (graph) graph->setFocus();
  }

  int index_;
  bool done_ = false;
};

// QPointer goes null once the window is deleted, so close_enlarged_graph never touches a destroyed
// widget.
QPointer<EnlargedGraph>& temp_window() {
  static QPointer<EnlargedGraph> w;
  return w;
}

QFont temp_font(bool underline = false) {
  SurfaceFont f;
  f.name = QStringLiteral("MS Sans Serif");
  f.size = 9.75;
  f.underline = underline;
  return widget_font(f);
}

QLabel* add_label(QWidget* temp, const QString& name, const QString& text, bool underline = false) {
  auto* l = new QLabel(text, temp);
  l->setObjectName(name);
  l->setFont(temp_font(underline));
  l->adjustSize();
  return l;
}

}  // namespace

void open_enlarged_graph(int k) {
  QWidget* graph = graph_window(k);
  QWidget* picture = graph_plot_area(k);
  if (!picture) return;
  // Closing first matters: the old window's finish sets the flag false, and it is set true again
  // only afterwards.
  close_enlarged_graph();

  state.enlarged_graph_open = true;
  if (!printing()) {
    refresh_video();
    redraw_overlay();
  }

  // At the top left of the screen, 10000 x 8800 twips (no larger than the screen).
  auto* temp = new EnlargedGraph(main_window(), k);
  temp_window() = temp;
  QSize size(twips_to_px(TEMP_WIDTH_TWIPS), twips_to_px(TEMP_HEIGHT_TWIPS));
  QPoint corner(0, 0);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    corner = avail.topLeft();
    size = size.boundedTo(avail.size());
  }
  temp->setGeometry(QRect(corner, size));

  auto source = [graph](const char* name) { return graph->findChild<QLabel*>(QString::fromLatin1(name)); };
  auto text_of = [&source](const char* name) {
    QLabel* l = source(name);
    return l ? l->text() : QString();
  };
  // Scale factors from the graph window to the enlarged one; max(1) avoids dividing by a zero
  // size. Example: graph width 500 and window width 750 give sx 1.5, so a label at x 100 moves to
  // 150.
  const double sx = double(size.width()) / std::max(1, graph->width());
  const double sy = double(size.height()) / std::max(1, graph->height());
  auto scaled = [sx, sy](const QPoint& p) { return QPoint(int(std::lround(sx * p.x())), int(std::lround(sy * p.y()))); };

  add_label(temp, QStringLiteral("title"), graph->windowTitle())->move(twips_to_px(150), twips_to_px(60));
  if (QLabel* l = source("vname")) add_label(temp, QStringLiteral("vname"), l->text())->move(scaled(l->pos()));

  // The plot area's picture as it shows now (graph, fits, areas), stretched.
  const QRect plot = picture->geometry();
  auto* image = new QLabel(temp);
  image->setObjectName(QStringLiteral("Image1"));
  image->setFrameShape(QFrame::Box);
  image->setScaledContents(true);
  image->setPixmap(picture->grab());
  // QRect's bottomRight is inclusive, so the exclusive corner is scaled and then stepped back one
  // pixel, keeping the width proportional.
  const QRect image_rect(scaled(plot.topLeft()), scaled(plot.bottomRight() + QPoint(1, 1)) - QPoint(1, 1));
  image->setGeometry(image_rect);

  // Vertical labels end 100 twips left of the picture; horizontal ones keep their
  // scaled places.
  const int right_of_vertical = image_rect.left() - twips_to_px(100);
  auto vertical = [&](QLabel* from, const QString& name) {
    QLabel* l = add_label(temp, name, from->text());
    l->move(right_of_vertical - l->width(), scaled(from->pos()).y());
  };
  auto horizontal = [&](QLabel* from, const QString& name) {
    add_label(temp, name, from->text())->move(scaled(from->pos()));
  };
  for (const char* name : {"vmax", "vmin"})
    if (QLabel* l = source(name)) vertical(l, QString::fromLatin1(name));
  for (const char* name : {"hmax", "hmin"})
    if (QLabel* l = source(name)) horizontal(l, QString::fromLatin1(name));
  for (int t = 0; t < MAX_GRID_LINES; ++t) {
    const QString v = QStringLiteral("vert_tick_%1").arg(t), h = QStringLiteral("horz_tick_%1").arg(t);
    // Hidden tick labels are not copied, so only the ticks in use appear.
    if (QLabel* l = graph->findChild<QLabel*>(v); l && !l->isHidden()) vertical(l, v);
    if (QLabel* l = graph->findChild<QLabel*>(h); l && !l->isHidden()) horizontal(l, h);
  }

  // The time caption, and the fit's row at its height.
  QLabel* time_sec = nullptr;
  if (QLabel* l = source("time_sec")) {
    time_sec = add_label(temp, QStringLiteral("time_sec"), l->text());
    const QPoint at = scaled(l->pos());
    time_sec->move(at.x() - twips_to_px(600), at.y() + twips_to_px(100));
  }
  // Without a time caption, the fit row starts 500 twips from the left edge and 300 twips below
  // the picture.
  int x = time_sec ? time_sec->geometry().right() + 1 + twips_to_px(500) : twips_to_px(500);
  const int row = time_sec ? time_sec->y() : image_rect.bottom() + twips_to_px(300);
  const std::pair<const char*, QString> cells[] = {
      {"Slope_txt", QStringLiteral("Slope")},       {"slope", text_of("slope")},
      {"Label1", QStringLiteral("+")},              {"slope_error", text_of("slope_error")},
      {"int_txt", QStringLiteral("Intercept")},     {"intercept", text_of("intercept")},
      {"Label2", QStringLiteral("+")},              {"int_error", text_of("int_error")},
  };
  // Each label sits 50 twips right of the previous one, with an extra 350 before "Intercept". The
  // "+" labels (named Label...) are underlined. A missing source label still yields an empty label
  // in its place.
  for (const auto& [name, text] : cells) {
    const QString n = QString::fromLatin1(name);
    if (n == QLatin1String("int_txt")) x += twips_to_px(400 - 50);
    QLabel* l = add_label(temp, n, text, n.startsWith(QLatin1String("Label")));
    l->move(x, row);
    x = l->geometry().right() + 1 + twips_to_px(50);
  }

  // Its menus and the main window's hide while it shows.
  show_window_menus(k, false);
  temp->show();
  temp->raise();
  temp->activateWindow();
  emit screen_requests().enlarged_graph(true);
}

// close() runs finish through closeEvent; the pointer is then cleared whether or not a window
// existed.
void close_enlarged_graph() {
  if (EnlargedGraph* w = temp_window()) w->close();
  temp_window() = nullptr;
}

// Null when no enlarged window is open.
QWidget* enlarged_graph_window() { return temp_window().data(); }

}  // namespace zvk
