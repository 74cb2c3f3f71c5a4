// The graph screens on a generated clip: a click on a graph point moves the video to
// its frame, the panel's Step and Play move the time line on every graph, and the
// data table copies itself and makes a custom plot that marks the current point
// with a circle.
#include "core/experiment_state.h"
#include "graphs/analysis_wizard.h"
#include "graphs/data_grid.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_sync.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/painter_surface.h"
#include "platform/twips.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;
using test::click;

namespace {

const QString CLIP = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");
const QString WIZARD = QStringLiteral("Object2");
const QString GRID = QStringLiteral("Data_grid");
const QColor MAGENTA(255, 0, 255);

void press(const QString& name) { click(WIZARD, name); }
bool enabled(const QString& name) { return control_enabled(WIZARD, name); }

PainterSurface* plot_of(int k) { return dynamic_cast<PainterSurface*>(graph_plot_surface(k)); }
QWidget* plot_widget(int k) { return graph_window(k)->findChild<QWidget*>(QStringLiteral("Picture1")); }

// The mean column of the magenta pixels on the middle row of graph k's moving layer,
// or -1 when there are none.
double time_line_column(int k) {
  const QImage& img = plot_of(k)->temporary_image();
  const int y = img.height() / 2;
  double sum = 0;
  int n = 0;
  for (int x = 0; x < img.width(); ++x)
    if (img.pixelColor(x, y).rgb() == MAGENTA.rgb()) sum += x, ++n;
  return n ? sum / n : -1;
}

bool has_magenta(int k) {
  const QImage& img = plot_of(k)->temporary_image();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, y).rgb() == MAGENTA.rgb()) return true;
  return false;
}

int graph_of(PointRange range) {
  const auto& graphs = graph_set().graphs;
  for (std::size_t k = 0; k < graphs.size(); ++k)
    if (graphs[k].range == range) return static_cast<int>(k) + 1;
  return 0;
}

// Clicks graph k on its point i of slot 1 with `button`.
void click_point(int k, int i, Qt::MouseButton button = Qt::LeftButton) {
  const GraphRecord& g = graph_set().graphs[static_cast<std::size_t>(k) - 1];
  select_view(k);
  const QPointF at = plot_of(k)->to_pixels(g.times[i], g.value(1, i));
  click(plot_widget(k), at, button);
}

// Clicks the grid on table column c, scrolled so that c is the first column shown.
void click_column(int c) {
  QWidget* grid = data_table_window();
  grid->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(c);
  click(grid->findChild<QWidget*>(QStringLiteral("grid1")), QPointF(twips_to_px(650), twips_to_px(400)),
        Qt::LeftButton);
}

// With ZVK_SHOT_DIR set, the main window as it shows now goes to <dir>/<name>.png.
void shot(QWidget* window, const char* name) {
  const QString dir = qEnvironmentVariable("ZVK_SHOT_DIR");
  if (!dir.isEmpty()) window->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

}  // namespace

class GraphSyncTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  QPointer<MainWindow> window_;
  ScopedScriptedPrompts script_;
  ScopedFakeClipboard clipboard_{set_clipboard_backend};

  void expect_time_lines_at(int d) {
    const double t = state.t_values[d];
    for (int k = 1; k <= graph_set().graph_count(); ++k) {
      const double expected = plot_of(k)->to_pixels(t, 0).x();
      QVERIFY2(std::abs(time_line_column(k) - expected) <= 1.5, qPrintable(QString::number(k)));
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
    QVERIFY(test::open_clip_for_marking(CLIP, *script_));
    state.params.mass1 = 1;
    for (int i = 0; i <= state.point_count; ++i) {
      state.t_values[i] = float((i * state.params.frame_step) / state.params.fps);
      state.x1_values[i] = float(0.1 * i);
      state.y1_values[i] = float(1 - 0.05 * i);
    }
    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    QVERIFY(state.analysis_wizard_open);
    press(QStringLiteral("next_frame"));
    press(QStringLiteral("next_frame"));
    find_control(WIZARD, QStringLiteral("plot_position"))->setProperty("checked", true);
    find_control(WIZARD, QStringLiteral("plot_velocity"))->setProperty("checked", true);
    press(QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 3);
    QVERIFY(graph_of(PointRange::Velocity) > 0);
    QVERIFY(state.point_count >= 4);
  }

  void cleanupTestCase() {
    if (state.analysis_wizard_open) press(QStringLiteral("Command1"));
  }

  // The first point of a velocity graph is data point 1, of a position graph point 0.
  void clickMovesTheVideoToThePoint() {
    const auto& p = state.params;
    click_point(graph_of(PointRange::Velocity), 1);
    QCOMPARE(state.current_frame, std::int32_t(p.min_frame + p.frame_step));
    QCOMPARE(state.data_index, 1);
    QCOMPARE(control_text(QStringLiteral("VCRB"), QStringLiteral("Label1")).trimmed(),
             QString::number(state.current_frame));
    QVERIFY(enabled(QStringLiteral("back")) && enabled(QStringLiteral("step")));
    expect_time_lines_at(1);

    // A right click shows the frame of the point picked last, wherever it falls.
    click_point(graph_of(PointRange::Velocity), 3, Qt::RightButton);
    QCOMPARE(state.data_index, 1);

    click_point(graph_of(PointRange::Position), 1);
    QCOMPARE(state.current_frame, p.min_frame);
    QCOMPARE(state.data_index, 0);
    QVERIFY(!enabled(QStringLiteral("back")));
    QVERIFY(enabled(QStringLiteral("step")));
    expect_time_lines_at(0);
  }

  void stepAndPlayMoveTheTimeLines() {
    select_view(1);
    press(QStringLiteral("step"));
    QCOMPARE(state.data_index, 1);
    QVERIFY(enabled(QStringLiteral("back")));
    expect_time_lines_at(1);
    press(QStringLiteral("step"));
    press(QStringLiteral("back"));
    QCOMPARE(state.data_index, 1);
    expect_time_lines_at(1);

    // On to the last point: "Step>>" goes off.
    while (enabled(QStringLiteral("step"))) press(QStringLiteral("step"));
    QCOMPARE(state.data_index, state.point_count);
    expect_time_lines_at(state.point_count);

    press(QStringLiteral("play"));
    QCOMPARE(state.current_frame, state.params.min_frame);
    QVERIFY(!enabled(QStringLiteral("back")));
    QVERIFY(enabled(QStringLiteral("step")) && enabled(QStringLiteral("play")));
    expect_time_lines_at(0);
  }

  void dataTableCopiesTextAndPicture() {
    select_view(graph_set().graph_count() + 1);
    const DataTable& t = current_data_table();
    QCOMPARE(t.last_row, state.point_count + 2);
    QCOMPARE(t.header(0), QStringLiteral("t(s)"));
    clipboard_->copies = 0;
    click(GRID, QStringLiteral("Command1"));
    const QString text = clipboard_text();
    QCOMPARE(text, current_data_table_text());
    QVERIFY(text.startsWith(window_->windowTitle() + QStringLiteral("\r\nMass 1 is  1 kg.\r\n\r\n\r\nt(s)\t")));
    QCOMPARE(clipboard_image().size(), QSize(443, 300));
    shot(window_, "datatable");

    // Local help explains and copies nothing.
    state.local_help_on = true;
    script_->shown.clear();
    click(GRID, QStringLiteral("Command1"));
    state.local_help_on = false;
    QCOMPARE(script_->shown.size(), std::size_t(1));
    QVERIFY(script_->shown[0].text.startsWith(
        QStringLiteral(" Click Here to Copy all the Data to the Clipboard\n\nPressing this button copies")));
    QCOMPARE(clipboard_->copies, 2);  // the clear and the copy of the first click
  }

  void customPlotOfTwoColumns() {
    const int count = graph_set().graph_count();
    const DataTable& t = current_data_table();
    int v_column = -1;
    for (int c = 0; c <= t.last_column; ++c)
      if (t.header(c).startsWith(QLatin1Char('V'))) v_column = c;
    QVERIFY(v_column > 0);
    auto* command2 = qobject_cast<QPushButton*>(find_control(GRID, QStringLiteral("Command2")));

    // A column right of the last one makes no plot; the button comes back.
    click(GRID, QStringLiteral("Command2"));
    QCOMPARE(command2->text(), QStringLiteral("Use the left mouse button to select two columns."));
    QVERIFY(!command2->isEnabled());
    click_column(t.last_column);
    QWidget* grid = find_control(GRID, QStringLiteral("grid1"));
    click(grid, QPointF(twips_to_px(1300 + 650), 10), Qt::LeftButton);
    QCOMPARE(graph_set().graph_count(), count);
    QCOMPARE(command2->text(), QStringLiteral("Click Here to Create a Custom Plot"));
    QVERIFY(command2->isEnabled());

    click(GRID, QStringLiteral("Command2"));
    click_column(v_column);
    click_column(0);
    QCOMPARE(graph_set().graph_count(), count + 1);
    QCOMPARE(graph_set().current_view, count + 1);
    QVERIFY(command2->isEnabled());
    const QString header = t.header(v_column);
    QWidget* plot = graph_window(count + 1);
    QCOMPARE(plot->findChild<QLabel*>(QStringLiteral("vname"))->text(), header);
    QCOMPARE(plot->findChild<QLabel*>(QStringLiteral("time_sec"))->text(), QStringLiteral("t(s)"));
    QCOMPARE(plot->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QString::number(state.point_count - 1));
    QCOMPARE(main_view_menu().size(), std::size_t(count + 3));
    QCOMPARE(main_view_menu()[count + 1].caption, header + QStringLiteral(" versus t(s)"));
    QCOMPARE(main_view_menu()[count + 2].caption, QStringLiteral("Data Table"));
    QVERIFY(main_view_menu()[count + 1].checked);

    // Velocity-type: data point 0 has no circle, data point 1 has it on point 1.
    QCOMPARE(state.data_index, 0);
    QVERIFY(!has_magenta(count + 1));
    press(QStringLiteral("step"));
    QCOMPARE(state.data_index, 1);
    const GraphRecord& g = graph_set().graphs[count];
    const QPointF centre = plot_of(count + 1)->to_pixels(float(g.times[1]), float(g.value(1, 1)));
    const QImage& img = plot_of(count + 1)->temporary_image();
    QVERIFY(!img.isNull());
    bool ring = false;
    for (int dx = -12; dx <= 12; ++dx) {
      const QPoint at(int(centre.x()) + dx, int(centre.y()));
      if (img.valid(at) && img.pixelColor(at).rgb() == MAGENTA.rgb()) ring = true;
    }
    QVERIFY(ring);
    QCOMPARE(img.pixelColor(int(centre.x()), int(centre.y())).alpha(), 0);  // a circle, not a disc
    shot(window_, "custom_plot");
  }
};

ZVK_QTEST_MAIN(GraphSyncTest)
#include "test_graph_sync_qtest.moc"
