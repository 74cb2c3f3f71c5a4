// The `Browser` window: the index pane of the lab, the four document panes that
// scroll together, the history list and the labels that move between documents and
// to the video screens. It shows a DocumentView and runs the link handlers.
#pragma once

#include "browser/document_view.h"
#include "browser/navigation.h"

#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QListWidget;
class QScrollBar;

class QPushButton;
class QWheelEvent;

namespace zvk {

// A pane: replays its recorded drawing in twips on the widget.
class PaneWidget : public QWidget {
  Q_OBJECT
 public:
  PaneWidget(RecordingSurface* surface, const std::vector<PlacedImage>* images, QWidget* parent);
  std::function<void()> on_right_click;
  // The wheel over the pane scrolls the document.
  std::function<void(QWheelEvent*)> on_wheel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The placed image under `pos` (pixels), or -1.
  int image_at(const QPointF& pos) const;
  RecordingSurface* surface_;
  const std::vector<PlacedImage>* images_;
};

class BrowserWindow : public QWidget {
  Q_OBJECT
 public:
  explicit BrowserWindow(bool browser_mode);
  ~BrowserWindow() override;

  DocumentView& view() { return view_; }
  History& history() { return history_; }
  // Reads "zvkindex.htm" of the lab directory into the index links.
  void build_index_pane();
  // Loads state.browser_document_path and shows it.
  void load_document();
  void show_cover();
  // The path chosen by a link: recorded in the history and loaded.
  void open_link(const QString& path);
  void scroll_to(int value);
  void go_to_section(int pane);
  void toggle_background();
  void click_index_link(int k);
  void click_index_row(int k);
  void back();
  void forward();
  void toggle_history();
  // The video of a link: the screens' model ends the old experiment's screens, puts
  // the browser aside and opens it.
  void hand_over_video(const QString& video);
  void return_to_video_analysis();
  // Back in view at x = 0 (the "Lab Document" buttons).
  void bring_back();
  // Out of view at x = -10000, disabled and at the back (the video screens' turn).
  void step_aside();
  bool in_view() const;
  void use_your_browser();
  // "Click here to open the video.": hands the document's video over when it can be read.
  void open_document_video();
  // Opens `page` in the desktop's web browser; says so when there is none.
  void open_in_web_browser(const QString& page);
  void run_calculator();
  int scroll_value() const;
  // "Print" (`Label4`): Yes prints with our renderer, No hands the document to the
  // desktop's browser ("This is not an HTML document." unless it ends in "htm").
  void ask_print();
  // True once the window was closed (it is deleted later).
  bool closing() const { return closing_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  // The wheel and the keys scroll the document; Ctrl+C copies its text.
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Right-button release on `Image1`: the figure to the clipboard.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "<" and ">" of the history, buttons on the index pane at `left` twips.
  QPushButton* history_button(const QString& name, const QString& text, double left);
  void apply_view();
  void stack_panes(double top0);
  void load_history_entry(const QString& path);
  QLabel* link_label(QWidget* parent, const QString& name, const QString& text, const QColor& color,
                     double size = 9.75, bool underline = true);

  bool browser_mode_;
  DocumentView view_;
  History history_;
  std::vector<IndexLink> index_targets_;
  std::vector<QLabel*> index_links_;
  std::vector<QLabel*> row_links_, row_descriptions_;
  std::array<PaneWidget*, PANE_COUNT> pane_widgets_{};
  std::array<QLabel*, PANE_COUNT> return_labels_{};
  std::array<QLabel*, 4> headings_{};
  std::array<QLabel*, 4> gotos_{};
  QLabel* open_the_video_ = nullptr;
  QLabel* image1_ = nullptr;
  QWidget* document_area_ = nullptr;
  QWidget* index_pane_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QListWidget* list_ = nullptr;
  QString calculator_path_;
  bool closing_ = false;
};

// The browser window, when it is open.
BrowserWindow* browser_window();

}  // namespace zvk
