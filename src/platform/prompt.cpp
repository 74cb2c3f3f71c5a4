/*
 * Sends every message box, input box and save dialog through one replaceable PromptBackend. The
 * backend is kept in a function-local pointer, and prompts() creates a QtPrompts there on first
 * use when nothing is installed. QtPrompts builds modal Qt dialogs parented to the visible main
 * window, or else the active window, and wraps the input box's prompt itself. ScriptedPrompts
 * answers from queues and logs each box shown; ScopedScriptedPrompts installs one and reinstalls
 * the previous backend when destroyed. The base save_file_name falls back to input_box, so a
 * backend overriding only the two boxes still answers save dialogs.
 */
#include "platform/prompt.h"

#include "platform/controls.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zvk {

namespace {

// The window a box belongs to: the main window while it shows, else the active
// one. Qt centres a box on its parent and keeps it on the screen.
QWidget* dialog_parent() {
  // Without a QApplication there are no widgets to parent to, so boxes get no parent.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  // A hidden main window falls through to the active window, which may be nullptr.
  if (QWidget* main = main_window(); main && main->isVisible()) return main;
  return QApplication::activeWindow();
}

// The prompt of an input box wraps at about 60 average characters, never wider than
// two thirds of the screen.
int prompt_wrap_width(const QWidget* box) {
  // With an average character width of 7 px this is 420 px.
  const int chars = box->fontMetrics().averageCharWidth() * 60;
  const QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  // On a 1920 px wide screen the limit is 1280, so 420 wins. With no screen at all, the character
  // width alone decides.
  const int limit = screen ? screen->availableGeometry().width() * 2 / 3 : chars;
  return std::min(chars, limit);
}

void wrap_prompt(QInputDialog& box) {
  for (QLabel* label : box.findChildren<QLabel*>()) {
    label->setWordWrap(true);
    const int width = prompt_wrap_width(&box);
    const int natural = label->fontMetrics().horizontalAdvance(label->text());
    // A short prompt keeps its own width plus 2 px (150 becomes 152). A longer one is capped at
    // the wrap width and wraps (900 becomes 420).
    label->setFixedWidth(std::min(width, natural + 2));
  }
}

class QtPrompts : public PromptBackend {
 public:
  Answer message_box(const QString& text, Buttons buttons, const QString& title) override {
    // Qt wraps a message box's text itself (at most 500 pixels) and keeps it inside
    // the screen.
    QMessageBox box(dialog_parent());
    box.setWindowTitle(title);
    box.setText(text);
    // Plain text, so markup-like characters in the text are shown as typed.
    box.setTextFormat(Qt::PlainText);
    switch (buttons) {
      case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Any result other than Ok, Yes or No, including Cancel, maps to Answer::Cancel.
    switch (box.exec()) {
      case QMessageBox::Ok: return Answer::Ok;
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      default: return Answer::Cancel;
    }
  }
  std::optional<QString> input_box(const QString& prompt, const QString& title,
                                   const QString& default_text) override {
    // QInputDialog::getText would leave the prompt on one line, as wide as it is long.
    QInputDialog box(dialog_parent());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(default_text);
    wrap_prompt(box);
    // Rejecting gives nullopt; accepting an empty box gives an empty string.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
  }
  std::optional<QString> save_file_name(const QString& title, const QString& suggested_path,
                                        const QString& filter) override {
    const QString path = QFileDialog::getSaveFileName(dialog_parent(), title, suggested_path, filter);
    // QFileDialog returns an empty path on cancel, turned into nullopt here.
    if (path.isEmpty()) return std::nullopt;
    return path;
  }
};

// Shared by prompts() and set_prompt_backend; empty until one of them fills it.
std::unique_ptr<PromptBackend>& current() {
  static std::unique_ptr<PromptBackend> backend;
  return backend;
}

}  // namespace

std::optional<QString> PromptBackend::save_file_name(const QString& title, const QString& suggested_path,
                                                     const QString&) {
  // The title serves as both prompt and title and the suggested path as default text; the filter
  // is ignored.
  return input_box(title, title, suggested_path);
}

PromptBackend& prompts() {
  auto& b = current();
  // After set_prompt_backend(nullptr) the next call builds a fresh QtPrompts.
  if (!b) b = std::make_unique<QtPrompts>();
  return *b;
}

std::unique_ptr<PromptBackend> set_prompt_backend(std::unique_ptr<PromptBackend> backend) {
  // The previous backend is nullptr if no prompt was used and none was installed.
  auto previous = std::move(current());
  current() = std::move(backend);
  return previous;
}

Answer message_box(const QString& text, Buttons buttons, const QString& title) {
  return prompts().message_box(text, buttons, title);
}

std::optional<QString> input_box(const QString& prompt, const QString& title,
                                 const QString& default_text) {
  return prompts().input_box(prompt, title, default_text);
}

std::optional<QString> save_file_name(const QString& title, const QString& suggested_path,
                                      const QString& filter) {
  return prompts().save_file_name(title, suggested_path, filter);
}

// {"a", "", "b"} gives "a\n\nb".
QString message_lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

Answer ScriptedPrompts::message_box(const QString& text, Buttons buttons, const QString& title) {
  // Logged before answering, also when the queue is empty.
  shown.push_back({text, title, false, {}});
  if (!answers.empty()) {
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  // With an empty queue only an Ok-only box gets Ok; YesNo and the others get Cancel.
  return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<QString> ScriptedPrompts::input_box(const QString& prompt, const QString& title,
                                                  const QString& default_text) {
  shown.push_back({prompt, title, true, default_text});
  if (inputs.empty()) return std::nullopt;
  // A queued nullopt plays a cancelled box; the entry is consumed either way.
  const bool cancelled = !inputs.front().has_value();
  const QString text = inputs.front().value_or(QString());
  inputs.pop_front();
  if (cancelled) return std::nullopt;
  return text;
}

QStringList ScriptedPrompts::texts() const {
  QStringList out;
  for (const auto& s : shown) out << s.text;
  return out;
}

ScopedScriptedPrompts::ScopedScriptedPrompts() {
  auto script = std::make_unique<ScriptedPrompts>();
  // The raw pointer is taken before ownership moves into the slot, so operator-> keeps working.
  script_ = script.get();
  previous_ = set_prompt_backend(std::move(script));
}

// If nothing was installed before, this installs nullptr, and prompts() then makes a Qt backend
// again.
ScopedScriptedPrompts::~ScopedScriptedPrompts() { set_prompt_backend(std::move(previous_)); }

}  // namespace zvk
