#include "graphs/area_window.h"

#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "graphs/graph_area.h"
#include "graphs/graph_screens.h"
#include "platform/prompt.h"
#include "platform/surface.h"
#include "platform/twips.h"
#include "video/video_window.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace zvk {

namespace {

const QString AREA = QStringLiteral("area");
constexpr double AREA_WIDTH_TWIPS = 3000;

QString frame_help() {
  return message_lines(
      {QStringLiteral("Calculate a new area"), QString(), QStringLiteral("Manual Calculation"),
       QStringLiteral("Use this option to manually calculate an area.  Manual calcuation is performed using the left "
                      "mouse button on the graph.  Moving from left to right, mark points on the graph for an area "
                      "calculation.  You will see the area change above as you proceed."),
       QString(), QStringLiteral("Automatic Calculation"),
       QStringLiteral("To automatically calculate an area, click the left mouse button on the first point and the "
                      "right mouse button on the last point.  You will see the area change above.")});
}

QFont font_of(double points, bool underline = false) {
  SurfaceFont f;
  f.size = points;
  f.underline = underline;
  return widget_font(f);
}

void colour(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

// Clicks on the background, a label or the frame only bring the graph forward (the
// frame first explains the two choices).
class AreaWindow : public QWidget {
 public:
  AreaWindow() {
    setObjectName(AREA);
    setWindowTitle(QStringLiteral("Graph Area"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    label("Label1", QStringLiteral("Graph Area"), 120, 240, 13.5);
    label("Label4", QStringLiteral("The area is"), 120, 840, 9.75);
    // The value stands on the line of "The area is", in its size.
    QLabel* value = label("Label3", QStringLiteral("0"), 1440, 840, 9.75);
    value->resize(twips_rect(0, 0, 1400, 255).size());
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label("Label5", AREA_UNITS_TEXT, 120, 1080, 9.75);

    frame_ = new QGroupBox(QStringLiteral("Calculate a new area"), this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setFont(font_of(12, true));
    colour(frame_, Qt::blue);
    frame_->setGeometry(twips_rect(40, 1560, 2800, 1500));
    frame_->installEventFilter(this);
    auto* manual = option("Option1", QStringLiteral("Manual Calculation"), 300);
    auto* automatic = option("Option2", QStringLiteral("Automatic Calculation"), 800);
    QObject::connect(manual, &QRadioButton::clicked, this, [] {
      show_current();
      GraphSet& set = graph_set();
      set.click_mode = 1;
      set.area_point_pending = false;
      set.area_total = 0;
    });
    QObject::connect(automatic, &QRadioButton::clicked, this, [] {
      show_current();
      graph_set().click_mode = 2;
    });

    auto* exit = new QPushButton(QStringLiteral("Exit Graph Area"), this);
    exit->setObjectName(QStringLiteral("Command2"));
    exit->setGeometry(twips_rect(120, 3480, 2600, 375));
    QObject::connect(exit, &QPushButton::clicked, this, [] {
      if (explain_in_local_help(AREA, QStringLiteral("Command2"))) return;
      exit_area_window();
    });
  }

  int remembered_view = 0;

  static void show_current() { show_view_window(graph_set().current_view); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    show_current();
    e->accept();
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(o, e);
    if (o == frame_) message_box(frame_help());
    show_current();
    return true;
  }

 private:
  QLabel* label(const char* name, const QString& text, double left, double top, double points) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font_of(points));
    colour(l, Qt::white);
    l->move(twips_rect(left, top, 0, 0).topLeft());
    l->adjustSize();
    l->installEventFilter(this);
    return l;
  }
  QRadioButton* option(const char* name, const QString& text, double top) {
    auto* b = new QRadioButton(text, frame_);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(font_of(9.75, true));
    colour(b, Qt::red);
    b->setGeometry(twips_rect(120, top, 2600, 300));
    return b;
  }

  QGroupBox* frame_ = nullptr;
};

QPointer<AreaWindow>& the_window() {
  static QPointer<AreaWindow> w;
  return w;
}

}  // namespace

void open_area_window() {
  close_area_window();
  add_local_help(AREA, QStringLiteral("Command2"),
                 QStringLiteral("Exit Graph Area\n\nUse this button to exit area calculation."));
  auto* w = new AreaWindow;
  the_window() = w;
  GraphSet& set = graph_set();
  set.click_mode = 0;
  w->remembered_view = set.current_view;
  // Below the video window, down to the bottom of the main window.
  double left = 0, top = 0;
  if (QWidget* video = video_window()) {
    const QRect r = child_rect(video);
    left = px_to_twips(r.left());
    top = px_to_twips(r.top() + r.height());
  }
  const double height = std::max(0.0, px_to_twips(client_size_px().height()) - top);
  add_child_window(w, left, top, AREA_WIDTH_TWIPS, height);
  w->show();
  show_view_window(set.current_view);
}

void exit_area_window() {
  AreaWindow* w = the_window();
  GraphSet& set = graph_set();
  if (w) set.current_view = w->remembered_view;
  show_view_window(set.current_view);
  set.click_mode = 0;
  set.area_point_pending = false;
  set.area_total = 0;
  close_area_window();
}

void close_area_window() {
  if (AreaWindow* w = the_window()) {
    w->setObjectName(QString());  // gone from the searches by name at once
    close_child_window(w);
  }
  the_window() = nullptr;
}

QWidget* area_window() { return the_window(); }

void show_area_total(float total) {
  AreaWindow* w = the_window();
  if (!w) return;
  if (auto* l = w->findChild<QLabel*>(QStringLiteral("Label3"))) l->setText(format_area(total));
}

}  // namespace zvk
