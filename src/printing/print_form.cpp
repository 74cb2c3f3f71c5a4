#include "printing/print_form.h"

#include "core/child_dialog.h"
#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/number_format.h"
#include "core/screen_requests.h"
#include "graphs/data_grid.h"
#include "graphs/graph_screens.h"
#include "graphs/graph_sync.h"
#include "graphs/recompute.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "platform/errors.h"
#include "platform/painter_surface.h"
#include "platform/printer.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "printing/print_pages.h"
#include "video/video_commands.h"
#include "video/video_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace zvk {

namespace {

const QString NAME = QStringLiteral("print_form");
constexpr double FORM_HEIGHT_TWIPS = 7000;
constexpr double CHECK_STEP_TWIPS = 300;

QString label_help() {
  return message_lines({QStringLiteral("Check the items you want to print."), QString(),
                        QStringLiteral("First check all items you want printed.  Then select the number of copies "
                                       "and press the OK button.  Press the Cancel button to exit without printing.")});
}

class HelpLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void mousePressEvent(QMouseEvent*) override { message_box(label_help()); }
};

QString check_name(int i) { return QStringLiteral("Check1_%1").arg(i); }

// A caption shown as it is (no mnemonic from an "&" in a title).
QString literal(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The menus the window hid, shown again when it goes.
struct FormState {
  QPointer<QWidget> form;
  std::vector<QPointer<QAction>> hidden;
  bool loaded = false;
};

FormState& form_state() {
  static FormState s;
  return s;
}

void hide_action(QAction* a) {
  if (!a || !a->isVisible()) return;
  a->setVisible(false);
  form_state().hidden.emplace_back(a);
}

// Every top menu of graph window k (View Graphs, Graph Tools, options, Help).
void hide_graph_window_menus(int k) {
  QWidget* w = graph_window(k);
  if (!w) return;
  for (QMenuBar* bar : w->findChildren<QMenuBar*>()) {
    for (QAction* a : bar->actions()) hide_action(a);
  }
}

// The graph windows' menus; the main window's menus are the screens' (none while
// this window shows).
void hide_menus() {
  for (int k = 1; k <= graph_set().graph_count(); ++k) hide_graph_window_menus(k);
}

void restore_menus() {
  for (QPointer<QAction>& a : form_state().hidden) {
    if (a) a->setVisible(true);
  }
  form_state().hidden.clear();
}

// The cover sheet's texts as its window shows them.
CoverSheetTexts cover_texts() {
  CoverSheetTexts t;
  auto label = [](int k) { return cover_sheet_line(k); };
  if (QLabel* l = label(0)) t.title = l->text();
  for (int k = 1; k <= 5; ++k) {
    QLabel* l = label(k);
    if (k == 1) {
      t.lines[0] = l ? l->text() : QString();
    } else if (l && !l->isHidden()) {
      t.lines[k - 1] = l->text();
    }
  }
  return t;
}

// One printer document: false when the printer refused it (error set unless the
// user cancelled).
template <class Draw>
bool print_job(const QString& job_name, QString* error, Draw draw) {
  if (error) error->clear();
  std::unique_ptr<PainterSurface> page = open_print_surface(job_name);
  if (!page) return false;
  if (!page->active()) {
    if (error) *error = QStringLiteral("Printer error");
    return false;
  }
  draw(*page);
  page->end();
  return true;
}

CustomPlotPage custom_plot_page(int k) {
  CustomPlotPage p;
  QWidget* w = graph_window(k);
  if (!w) return p;
  auto text = [w](const QString& name) {
    const QLabel* l = w->findChild<QLabel*>(name);
    return l ? l->text() : QString();
  };
  p.title = text(QStringLiteral("title"));
  p.time_sec = text(QStringLiteral("time_sec"));
  p.vname = text(QStringLiteral("vname"));
  p.vmin = text(QStringLiteral("vmin"));
  p.vmax = text(QStringLiteral("vmax"));
  p.hmin = text(QStringLiteral("hmin"));
  p.hmax = text(QStringLiteral("hmax"));
  p.v_step = text(QStringLiteral("Label6"));
  p.h_step = text(QStringLiteral("Label7"));
  // The tick texts the window shows now, in order.
  for (const QLabel* h : graph_horizontal_ticks(k))
    if (h && !h->isHidden()) p.horz_ticks.push_back(h->text());
  for (const QLabel* v : graph_vertical_ticks(k))
    if (v && !v->isHidden()) p.vert_ticks.push_back(v->text());
  p.n = static_cast<int>(leading_number(text(QStringLiteral("Label3"))));
  if (const GraphRecord* r = graph_window_record(k)) {
    p.h_values = r->times;
    p.v_values = r->series_values[0];
  }
  return p;
}

class PrintForm : public QWidget {
 public:
  PrintForm() {
    setObjectName(NAME);
    setWindowTitle(QStringLiteral("Print"));
    setAutoFillBackground(true);
    auto* label = new HelpLabel(QStringLiteral("Check the items you want to print."), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(twips_rect(240, 120, 4000, 255));

    // Check1(0) is the cover sheet; one more for every graph and the data table.
    const std::vector<ViewMenuItem> items = captions();
    for (std::size_t i = 0; i < items.size(); ++i) {
      auto* box = new QCheckBox(literal(items[i].caption), this);
      box->setObjectName(check_name(static_cast<int>(i)));
      box->setGeometry(twips_rect(240, 480 + CHECK_STEP_TWIPS * static_cast<double>(i), 4560, 255));
      box->setChecked(false);
    }

    auto* frame = new QGroupBox(QStringLiteral("Number of Copies"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twips_rect(4920, 480, 1500, 1500));
    const char* copies[] = {"One", "Two", "Three", "Four"};
    for (int c = 0; c < 4; ++c) {
      auto* option = new QRadioButton(QString::fromLatin1(copies[c]), frame);
      option->setObjectName(QStringLiteral("Option%1").arg(c + 1));
      option->setGeometry(twips_rect(120, 300 + 270.0 * c, 1200, 255));
      option->setChecked(c == 0);
      connect(option, &QRadioButton::toggled, this, [c](bool on) {
        if (on) state.print_copies = c + 1;
      });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(twips_rect(4920, 2160, 1500, 375));
    connect(ok, &QPushButton::clicked, this, [this] { print_checked(!printer_installed()); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    cancel->setGeometry(twips_rect(4920, 2640, 1500, 375));
    connect(cancel, &QPushButton::clicked, this, [] { close_print_form(); });
    // The same pages as one PDF file; without a printer, OK does the same.
    auto* pdf = new QPushButton(QStringLiteral("Save as PDF\u2026"), this);
    pdf->setObjectName(QStringLiteral("save_pdf"));
    pdf->setGeometry(twips_rect(4920, 3120, 1500, 375));
    connect(pdf, &QPushButton::clicked, this, [this] { print_checked(true); });
    if (!printer_installed()) {
      auto* note = new QLabel(QStringLiteral("No printer is set up: OK saves the pages as a PDF file."), this);
      note->setObjectName(QStringLiteral("no_printer"));
      note->setWordWrap(true);
      note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      note->setGeometry(twips_rect(4920, 3600, 1600, 1000));
    }
  }

  bool checked(int i) const {
    const auto* box = findChild<QCheckBox*>(check_name(i));
    return box && box->isChecked();
  }

 private:
  // The main window's View Graphs items (a full set built from the graphs when the
  // menu has lost them).
  static std::vector<ViewMenuItem> captions() {
    const std::vector<ViewMenuItem>& main = main_view_menu();
    if (main.size() == static_cast<std::size_t>(graph_set().graph_count()) + 2) return main;
    return view_menu_items(graph_set().graphs);
  }

  // Prints the checked items, or saves them in one PDF file (its name asked first).
  void print_checked(bool to_pdf);
};

// Where the PDF of the printed pages is suggested: beside the video or data file.
QString suggested_pdf_path() {
  const QString base = !state.video_file.isEmpty() ? state.video_file : state.data_file_path;
  if (base.isEmpty()) return QDir::home().filePath(QStringLiteral("Zelvan-Kinetics.pdf"));
  return strip_extension(base) + QStringLiteral(".pdf");
}

void PrintForm::print_checked(bool to_pdf) {
  std::unique_ptr<PdfBook> book;
  QString pdf_path;
  if (to_pdf) {
    const std::optional<QString> path =
        save_file_name(QStringLiteral("Save as PDF"), suggested_pdf_path(), QStringLiteral("PDF files (*.pdf)"));
    if (!path || path->trimmed().isEmpty()) return;  // the window stays for another choice
    pdf_path = *path;
    if (!pdf_path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) pdf_path += QStringLiteral(".pdf");
    book = std::make_unique<PdfBook>(pdf_path);
  }
  set_busy_pointer(true);
  const int copies = state.print_copies < 1 ? 1 : (state.print_copies > 4 ? 4 : state.print_copies);
  const int count = graph_set().graph_count();
  QString error;
  // Any printer failure ends the run; the window closes in every case.
  auto run = [&]() -> bool {
    for (int c = 0; c < copies; ++c) {
      if (checked(0) && !print_cover_sheet_job(&error)) return false;
    }
    for (int g = 1; g <= count; ++g) {
      for (int c = 0; c < copies; ++c) {
        if (!checked(g)) continue;
        QWidget* w = graph_window(g);
        if (!w) continue;
        if (w->windowTitle().startsWith(CUSTOM_PLOT)) {
          if (!print_custom_plot_job(g, &error)) return false;
          continue;
        }
        // The graph is built again in print mode: its new window prints its page.
        GraphSet& set = graph_set();
        set.print_title = w->windowTitle();
        set.print_index = g;
        if (rebuild_graph_for_print(g, set.print_title)) {
          rebuild_window_view_menu(g);
          hide_graph_window_menus(g);
          if (last_graph_page_print() == PagePrint::failed) error = QStringLiteral("Printer error");
          if (last_graph_page_print() != PagePrint::printed) return false;
        }
      }
    }
    for (int c = 0; c < copies; ++c) {
      if (checked(count + 1) && !print_data_table_job(&error)) return false;
    }
    return true;
  };
  bool done = run();
  // The book is written only when every page went in: a failure leaves no file.
  if (book && done && book->documents() > 0) {
    if (const WriteResult w = book->finish(); !w) {
      done = false;
      error = file_error_message(w.error, pdf_path);
    }
  }
  book.reset();
  set_busy_pointer(false);
  if (!done && !error.isEmpty()) message_box(error);
  state.print_copies = 1;
  close_print_form();
  // The graphs printed were built anew; their time lines come back at the frame shown.
  draw_time_lines();
}

}  // namespace

bool print_cover_sheet_job(QString* error) {
  const CoverSheetTexts texts = cover_texts();
  return print_job(QStringLiteral("Cover Sheet"), error, [&](DrawingSurface& page) { print_cover_sheet(page, texts); });
}

bool print_data_table_job(QString* error) {
  const QStringList header = table_header_lines(cover_texts());
  const DataTable& table = current_data_table();
  return print_job(QStringLiteral("Data Table"), error,
                   [&](DrawingSurface& page) { print_data_table(page, table, header); });
}

bool print_custom_plot_job(int k, QString* error) {
  QWidget* w = graph_window(k);
  if (!w) return true;
  const CustomPlotPage plot = custom_plot_page(k);
  return print_job(w->windowTitle(), error, [&](DrawingSurface& page) { print_custom_plot(page, plot); });
}

QWidget* open_print_form() {
  close_print_form();
  FormState& s = form_state();
  // Load. The video's marks are drawn onto its persistent picture so they stay while
  // this window covers the screen.
  graph_set().print_title.clear();
  refresh_video();
  let_events_run();
  redraw_overlay();
  graph_set().print_mode = true;
  state.print_mode = true;
  hide_menus();
  state.print_copies = 1;
  auto* form = new PrintForm;
  s.form = form;
  s.loaded = true;
  add_child_window(form, 0, 0, MAIN_WIDTH_TWIPS - 3000, FORM_HEIGHT_TWIPS);
  form->show();
  form->raise();
  return form;
}

QWidget* print_form() { return form_state().form; }

void close_print_form() {
  FormState& s = form_state();
  if (!s.loaded) return;
  s.loaded = false;
  // Unload.
  graph_set().print_title.clear();
  restore_menus();
  const int view = graph_set().current_view;
  if (view >= 1 && view <= graph_set().graph_count()) show_view_window(view);
  graph_set().print_mode = false;
  state.print_mode = false;
  if (QWidget* form = s.form) {
    form->setObjectName(QString());
    close_child_window(form);
  }
  s.form = nullptr;
  emit screen_requests().print_window_closed();
}

}  // namespace zvk
