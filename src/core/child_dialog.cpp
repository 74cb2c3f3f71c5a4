/*
 * Gives the experiment dialogs a common base and the list helpers the file dialogs build on. A
 * ChildDialog is placed as a framed child window at a twips geometry, and it runs its unload step
 * once, whether the program closes it or the frame's close box does. The directory list keeps the
 * directory it shows in a "path" property, which shown_directory and directory_of_entry read back,
 * so show_directory must succeed before either is used. Mouse presses are caught by an event
 * filter on the control, or on a scroll area's viewport, so local help can answer a press before
 * the control acts.
 */
#include "core/child_dialog.h"

#include "core/child_windows.h"
#include "core/experiment_state.h"
#include "core/local_help.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QStorageInfo>

namespace zvk {

ChildDialog::ChildDialog(const QString& name, const QString& caption) {
  setObjectName(name);
  setWindowTitle(caption);
}

void ChildDialog::place(double left, double top, double width, double height) {
  // Without a document area, add_child_window returns the dialog itself, so the title is set on a
  // widget that already carries it.
  if (QWidget* frame = add_child_window(this, left, top, width, height, true)) frame->setWindowTitle(windowTitle());
}

void ChildDialog::move_to(double left, double top, double width, double height) {
  set_child_geometry(this, left, top, width, height);
}

void ChildDialog::unload() {
  // The flag makes a second call return at once, and it stops closeEvent from running on_unload
  // again after this path has started.
  if (unloading_) return;
  unloading_ = true;
  // The suffix takes the old name away, so lookups by that name no longer reach this window while
  // its frame waits for deletion.
  setObjectName(objectName() + QStringLiteral("_unloaded"));
  // The callback runs before the frame is hidden and queued for deletion, so the dialog and its
  // controls still exist while it runs.
  if (on_unload) on_unload();
  close_child_window(this);
}

void ChildDialog::closeEvent(QCloseEvent* event) {
  // The frame's close box: the subwindow deletes itself once this accepts.
  if (!unloading_) {
    unloading_ = true;
    // The close box takes the same unload steps as unload(), except close_child_window, because
    // the subwindow deletes itself after the event is accepted.
    setObjectName(objectName() + QStringLiteral("_unloaded"));
    if (on_unload) on_unload();
  }
  event->accept();
}

ChildDialog* find_dialog(const QString& name) {
  auto* d = qobject_cast<ChildDialog*>(find_window(name));
  return d && !d->unloading() ? d : nullptr;
}

static QWidget* panel_frame(const QString& name) {
  QWidget* w = find_window(name);
  if (!w) return nullptr;
  // A loaded panel's position is that of its frame in the document area, not of its content, which
  // sits inside the frame.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
  return w;
}

double vcr_left() {
  QWidget* f = panel_frame(QStringLiteral("VCR"));
  return f ? px_to_twips(f->x()) : 7230;
}

double vcrb_top() {
  QWidget* f = panel_frame(QStringLiteral("VCRB"));
  return f ? px_to_twips(f->y()) : 5430;
}

// With VCRB not loaded (top 5430), a dialog 3000 twips high gets top (5430 - 3000) / 2 = 1215.
double centred_top(double height) { return (vcrb_top() - height) / 2; }
double centred_left(double width) { return (vcr_left() - width) / 2; }

QComboBox* make_drive_list(QWidget* parent, const QString& name) {
  auto* drives = new QComboBox(parent);
  drives->setObjectName(name);
  QStringList roots;
  // Only valid, ready volumes are listed, and a root path already in the list is skipped, so each
  // root appears once.
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady() && !roots.contains(v.rootPath())) roots << v.rootPath();
  // Sorting makes the order independent of the order in which the system reports the mounts.
  roots.sort();
  drives->addItems(roots);
  return drives;
}

QListWidget* make_list(QWidget* parent, const QString& name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  return list;
}

QString drive_of(const QString& path) {
  const QStorageInfo v(path);
  return v.isValid() ? v.rootPath() : QString();
}

bool select_drive(QComboBox* drives, const QString& drive) {
  const int i = drives->findText(drive);
  // A drive that is listed but no longer ready is refused, and the current selection is left as it
  // was.
  if (i < 0 || !QStorageInfo(drive).isReady()) return false;
  // Signals are blocked so change handlers do not fire for a selection the program makes, and the
  // earlier blocked state is restored rather than cleared.
  const bool blocked = drives->blockSignals(true);
  drives->setCurrentIndex(i);
  drives->blockSignals(blocked);
  return true;
}

bool show_directory(QListWidget* dirs, const QString& directory) {
  const QFileInfo info(directory);
  // Every check runs before the list is touched, so a failed call leaves both the entries and the
  // "path" property unchanged.
  if (directory.isEmpty() || !info.isDir() || !info.isReadable()) return false;
  QDir dir(info.absoluteFilePath());
  const QStringList subdirs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  const bool blocked = dirs->blockSignals(true);
  dirs->clear();
  // ".." is offered only below a root, so at a drive root the list holds the sub-directories
  // alone.
  if (!dir.isRoot()) dirs->addItem(QStringLiteral(".."));
  dirs->addItems(subdirs);
  // The stored path is absolute and cleaned, and directory_of_entry resolves entries against it.
  dirs->setProperty("path", QDir::cleanPath(dir.absolutePath()));
  dirs->blockSignals(blocked);
  return true;
}

QString shown_directory(const QListWidget* dirs) { return dirs->property("path").toString(); }

QString directory_of_entry(const QListWidget* dirs, const QString& entry) {
  QDir dir(shown_directory(dirs));
  // For "..", cleanPath collapses the step to the parent; for example, "/data/videos" with ".."
  // gives "/data".
  if (entry == QLatin1String("..")) return QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("..")));
  return QDir::cleanPath(dir.absoluteFilePath(entry));
}

void show_files(QListWidget* files, const QString& directory, const QStringList& patterns) {
  const bool blocked = files->blockSignals(true);
  files->clear();
  // Without QDir::CaseSensitive the patterns ignore letter case.
  files->addItems(QDir(directory).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
  // With no current row, selected_file returns "" until the user picks a file.
  files->setCurrentRow(-1);
  files->blockSignals(blocked);
}

QString selected_file(const QListWidget* files, const QString& directory) {
  const QListWidgetItem* item = files->currentItem();
  if (!item) return QString();
  // The entry text is joined to `directory`, which should be the directory that show_files listed.
  return QDir(directory).filePath(item->text());
}

namespace {
class PressFilter : public QObject {
 public:
  PressFilter(QObject* parent, std::function<bool()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Only presses and double clicks reach the action, and every other event passes through
    // untouched.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
    // Returning true swallows the press, so the control never receives it.
    return action_();
  }

 private:
  std::function<bool()> action_;
};
}  // namespace

void on_press(QWidget* target, std::function<bool()> action) {
  // A scroll area gets its mouse events on its viewport, so the filter goes there; its parent is
  // the target, so the filter is deleted with it.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
  target->installEventFilter(new PressFilter(target, std::move(action)));
}

// The name of the dialog that holds `control`: its explanations are filed under it.
static QString holding_dialog(const QWidget* control) {
  // The nearest ChildDialog ancestor wins; with none, the entry is filed under an empty window
  // name.
  for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<ChildDialog*>(w)) return w->objectName();
  return QString();
}

void help_on_press(QWidget* target, const QString& text) {
  const QString window = holding_dialog(target);
  const QString control = target->objectName();
  add_local_help(window, control, text);
  // The names are captured by value, and the press is swallowed only while local help is on and an
  // entry exists, so without an entry the control still acts.
  on_press(target, [window, control] { return state.local_help_on && explain_in_local_help(window, control); });
}

void on_click(QAbstractButton* button, const QString& help, std::function<void()> action) {
  help_on_press(button, help);
  QObject::connect(button, &QAbstractButton::clicked, button, [button, action = std::move(action)] {
    // Clicks by key or by program never pass the press filter, so the help check is repeated here
    // before the action.
    if (explain_in_local_help(holding_dialog(button), button->objectName())) return;
    action();
  });
}

void set_control_geometry(QWidget* control, double left, double top, double width, double height) {
  control->setGeometry(twips_rect(left, top, width, height));
}

void let_events_run() {
  // processEvents needs an application object, so without one the call is skipped.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace zvk
