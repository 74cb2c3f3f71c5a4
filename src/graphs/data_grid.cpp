#include "graphs/data_grid.h"

#include "graphs/graph_image.h"
#include "graphs/graph_menus.h"

#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "graphs/analysis_table.h"
#include "graphs/graph_screens.h"
#include "platform/app_paths.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/painter_surface.h"
#include "platform/prompt.h"
#include "platform/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace zvk {

namespace {

const QString NAME = QStringLiteral("Data_grid");
const QString COPY_CAPTION = QStringLiteral(" Click Here to Copy all the Data to the Clipboard");
const QString PLOT_CAPTION = QStringLiteral("Click Here to Create a Custom Plot");
const QString CHOOSE_CAPTION = QStringLiteral("Use the left mouse button to select two columns.");
const QString SAVE_CSV_CAPTION = QStringLiteral("Save as CSV\u2026");
const QString SAVE_IMAGE_CAPTION = QStringLiteral("Save as Image\u2026");
constexpr double GRID_WIDTH = MAIN_WIDTH_TWIPS - 3000;
constexpr double GRID_HEIGHT = 6680;
constexpr double BUTTON_HEIGHT = 360;
constexpr double SCROLL_SIZE = 255;
constexpr double CELL_WIDTH = CELL_WIDTH_TWIPS;

QString grid_help() {
  return message_lines(
      {QStringLiteral("Data Grid"), QString(), QStringLiteral("Velocity Calculations"),
       QStringLiteral("The ith velocity is calculated using the following equation:"), QString(),
       QStringLiteral("v(i) = {x(i+1) - x(i-1)}/{t(i+1) - t(i-1)}"), QString(),
       QStringLiteral("Here, x is position and t is time.  For n data points marked on the video, n-2 velocities are "
                      "calculated.  When using this equation, your values will be slightly different than those in "
                      "the data table due to formatting."),
       QString(), QStringLiteral("Acceleration Calculations"),
       QStringLiteral("The ith acceleration is calculated using the following equation:"), QString(),
       QStringLiteral("a(i) = {v(i+1) - v(i-1)}/{t(i+1) - t(i-1)}"), QString(),
       QStringLiteral("Here, v is velocity and t is time.  For n data points marked on the video, n-4 accelerations "
                      "are calculated.  When using this equation, your values will be slightly different than those "
                      "in the data table due to formatting.")});
}

class GridArea : public QWidget {
 public:
  explicit GridArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("grid1")); }
  const DataTable* table = nullptr;
  int first_column = 0, first_row = 0;
  std::function<void(double)> on_press;
  std::function<void(QWheelEvent*)> on_wheel;

 protected:
  void wheelEvent(QWheelEvent* e) override {
    if (on_wheel)
      on_wheel(e);
    else
      e->ignore();
  }
  void paintEvent(QPaintEvent*) override {
    if (!table) return;
    PainterSurface s(this, 96.0 * display_scale());
    draw_data_table_cells(s, *table, first_column, first_row, px_to_twips(width()), px_to_twips(height()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (on_press) on_press(px_to_twips(e->position().x()));
  }
};

class DataGrid : public QWidget {
 public:
  explicit DataGrid(DataTable table) : table_(std::move(table)) {
    setObjectName(NAME);
    setWindowTitle(QStringLiteral("Grid"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    copy_ = new QPushButton(COPY_CAPTION, this);
    copy_->setObjectName(QStringLiteral("Command1"));
    copy_->setGeometry(twips_rect(0, 0, GRID_WIDTH - 10, BUTTON_HEIGHT));
    plot_ = new QPushButton(PLOT_CAPTION, this);
    plot_->setObjectName(QStringLiteral("Command2"));
    plot_->setGeometry(twips_rect(0, BUTTON_HEIGHT, GRID_WIDTH - 10, BUTTON_HEIGHT));
    save_ = new QPushButton(SAVE_CSV_CAPTION, this);
    save_->setObjectName(QStringLiteral("save_csv"));
    save_->setGeometry(twips_rect(0, 2 * BUTTON_HEIGHT, (GRID_WIDTH - 10) / 2, BUTTON_HEIGHT));
    save_image_ = new QPushButton(SAVE_IMAGE_CAPTION, this);
    save_image_->setObjectName(QStringLiteral("save_image"));
    save_image_->setGeometry(twips_rect((GRID_WIDTH - 10) / 2, 2 * BUTTON_HEIGHT, (GRID_WIDTH - 10) / 2, BUTTON_HEIGHT));
    const double grid_top = 3 * BUTTON_HEIGHT;
    const double hscroll_top = GRID_HEIGHT - 130 - SCROLL_SIZE;
    // The cells end at the scroll bars: nothing of them shows in the corner between the
    // bars or below them.
    grid_ = new GridArea(this);
    grid_->setGeometry(twips_rect(0, grid_top, GRID_WIDTH - 10 - SCROLL_SIZE, hscroll_top - grid_top));
    grid_->table = &table_;
    grid_->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::StrongFocus);
    vscroll_ = new QScrollBar(Qt::Vertical, this);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    vscroll_->setGeometry(twips_rect(GRID_WIDTH - 10 - SCROLL_SIZE, grid_top, SCROLL_SIZE, hscroll_top - grid_top));
    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName(QStringLiteral("HScroll1"));
    hscroll_->setGeometry(twips_rect(0, hscroll_top, GRID_WIDTH - 10 - SCROLL_SIZE, SCROLL_SIZE));
    for (QScrollBar* b : {vscroll_, hscroll_}) {
      b->setSingleStep(1);
      b->setPageStep(1);
    }
    hscroll_->setRange(0, table_.last_column);
    vscroll_->setRange(0, table_.last_row);
    QObject::connect(hscroll_, &QScrollBar::valueChanged, this, [this](int v) {
      grid_->first_column = v;
      grid_->update();
    });
    QObject::connect(vscroll_, &QScrollBar::valueChanged, this, [this](int v) {
      grid_->first_row = v;
      grid_->update();
    });

    add_local_help(NAME, QStringLiteral("Command1"), [] {
      return COPY_CAPTION + QStringLiteral("\n\nPressing this button copies the entire data table to the clipboard.  "
                                           "You can then paste the data into a spreadsheet or paste an image into a "
                                           "paint program.");
    });
    add_local_help(NAME, QStringLiteral("Command2"), [this] {
      return plot_->text() + QStringLiteral(
                                 "\n\nUse this button to create a custom plot.  After pressing this button, select two "
                                 "columns with the left mouse button.  These columns will be plotted on the vertical "
                                 "and horizontal axis respectively.");
    });
    add_local_help(NAME, QStringLiteral("grid1"), grid_help);
    add_local_help(NAME, QStringLiteral("save_csv"), [] {
      return SAVE_CSV_CAPTION + QStringLiteral(
                                    "\n\nSaves the whole data table in a file of comma-separated values, one line "
                                    "per data point with a header line, for a spreadsheet or another program.  The "
                                    "numbers keep every digit of the computed values, not the rounded ones shown in "
                                    "the grid.");
    });
    add_local_help(NAME, QStringLiteral("save_image"), [] {
      return SAVE_IMAGE_CAPTION + QStringLiteral(
                                      "\n\nSaves the whole data table as a picture for a report, every cell as the "
                                      "grid draws it: PNG at a size you choose, or SVG, a drawing that stays sharp "
                                      "at any size.");
    });
    QObject::connect(save_image_, &QPushButton::clicked, this, [this] {
      if (!explain_in_local_help(NAME, QStringLiteral("save_image"))) save_image();
    });
    QObject::connect(save_, &QPushButton::clicked, this, [this] {
      if (!explain_in_local_help(NAME, QStringLiteral("save_csv"))) save_csv();
    });
    QObject::connect(copy_, &QPushButton::clicked, this, [this] {
      if (!explain_in_local_help(NAME, QStringLiteral("Command1"))) copy();
    });
    QObject::connect(plot_, &QPushButton::clicked, this, [this] {
      if (explain_in_local_help(NAME, QStringLiteral("Command2"))) return;
      plot_->setText(CHOOSE_CAPTION);
      plot_->setEnabled(false);
      choosing_vertical_ = true;
      choosing_horizontal_ = false;
    });
    grid_->on_press = [this](double x) { grid_pressed(x); };
    grid_->on_wheel = [this](QWheelEvent* e) { wheelEvent(e); };
  }

  const DataTable& table() const { return table_; }

 protected:
  // The wheel and the keys move through the table as the scroll bars do; Ctrl+C copies
  // as the copy button does.
  void wheelEvent(QWheelEvent* e) override {
    const bool across = std::abs(e->angleDelta().x()) > std::abs(e->angleDelta().y());
    e->setAccepted(scroll_by_wheel(across ? hscroll_ : vscroll_, e));
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->matches(QKeySequence::Copy)) {
      copy();
      return;
    }
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
      hscroll_->setValue(hscroll_->value() + (e->key() == Qt::Key_Left ? -1 : 1));
      return;
    }
    const int rows = std::max(1, static_cast<int>(px_to_twips(grid_->height()) / 250) - 1);
    if (!scroll_by_key(vscroll_, e, rows)) QWidget::keyPressEvent(e);
  }
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    setFocus();
  }

 private:
  void copy() {
    clear_clipboard();
    // The top rows and columns of the grid as shown, just below the two buttons.
    const QImage picture = grab(QRect(grid_->x(), grid_->y(), 443, 300)).toImage();
    set_clipboard_text_and_image(current_data_table_text(), picture);
  }

  void save_csv() {
    const QString base = !state.data_file_path.isEmpty() ? state.data_file_path : state.video_file;
    const QString suggested = base.isEmpty() ? QStringLiteral("table.csv") : strip_extension(base) + QStringLiteral(".csv");
    const std::optional<QString> path =
        save_file_name(QStringLiteral("Save as CSV"), suggested, QStringLiteral("CSV files (*.csv)"));
    if (!path || path->isEmpty()) return;
    if (const WriteResult w = write_file_atomic(*path, data_table_csv(table_)); !w)
      message_box(platform_error_text(w.error));
  }

  void save_image() {
    const QString base = !state.video_file.isEmpty() ? strip_extension(state.video_file) : QStringLiteral("table");
    const std::optional<ImageFileChoice> choice = ask_image_file(base + QStringLiteral("_table"));
    if (!choice) return;
    if (const WriteResult w = save_data_table_image(table_, choice->path, choice->scale); !w)
      message_box(platform_error_text(w.error));
  }

  void grid_pressed(double x) {
    if (explain_in_local_help(NAME, QStringLiteral("grid1"))) return;
    const int column = static_cast<int>(x / CELL_WIDTH) + grid_->first_column;
    if (choosing_vertical_) {
      v_column_ = column;
      choosing_vertical_ = false;
      choosing_horizontal_ = true;
    } else if (choosing_horizontal_) {
      choosing_horizontal_ = false;
      const int v = v_column_;
      // The window may go while the plot comes forward: restore the button first.
      plot_->setText(PLOT_CAPTION);
      plot_->setEnabled(true);
      make_custom_plot(v, column);
    }
  }

  DataTable table_;
  QPushButton *copy_ = nullptr, *plot_ = nullptr, *save_ = nullptr, *save_image_ = nullptr;
  GridArea* grid_ = nullptr;
  QScrollBar *vscroll_ = nullptr, *hscroll_ = nullptr;
  bool choosing_vertical_ = false, choosing_horizontal_ = false;
  int v_column_ = 0;
};

QPointer<DataGrid>& grid_window() {
  static QPointer<DataGrid> w;
  return w;
}

}  // namespace

QWidget* open_data_grid(DataTable table) {
  auto* w = new DataGrid(std::move(table));
  grid_window() = w;
  add_child_window(w, 0, 0, GRID_WIDTH, GRID_HEIGHT);
  return w;
}

const DataTable& current_data_table() {
  static const DataTable empty;
  DataGrid* w = grid_window().data();
  return w && w->objectName() == NAME ? w->table() : empty;
}

QString current_data_table_text() {
  QStringList lines;
  if (cover_sheet_window()) {
    for (int k = 0; k <= 5; ++k) {
      QLabel* l = cover_sheet_line(k);
      if (!l) continue;
      if (k >= 2 && l->isHidden()) continue;
      lines << l->text();
    }
  }
  return data_table_text(current_data_table(), lines);
}

bool make_custom_plot(int v_column, int h_column) {
  QString caption;
  if (QWidget* w = main_window()) caption = w->windowTitle();
  std::optional<GraphRecord> plot = build_custom_plot(current_data_table(), v_column, h_column, caption);
  if (!plot) return false;
  GraphSet& set = graph_set();
  const int index = set.graph_count() + 1;
  open_graph_window(*plot, index);  // joins graph_set().graphs as graph `index`
  state.graph_count = set.graph_count();
  remove_view_menus();
  build_view_menus();
  // Brings the plot forward with "Graph>>" and "Area" enabled, the checks on it and
  // the help topic of a graph.
  select_view(index);
  return true;
}

}  // namespace zvk
