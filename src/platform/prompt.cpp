#include "platform/prompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace zvk {

namespace {

QWidget* dialog_parent() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  return QApplication::activeWindow();
}

class QtPrompts : public PromptBackend {
 public:
  Answer message_box(const QString& text, Buttons buttons, const QString& title) override {
    QMessageBox box(dialog_parent());
    box.setWindowTitle(title);
    box.setText(text);
    switch (buttons) {
      case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return Answer::Ok;
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      default: return Answer::Cancel;
    }
  }
  std::optional<QString> input_box(const QString& prompt, const QString& title,
                                   const QString& default_text) override {
    bool ok = false;
    QString text = QInputDialog::getText(dialog_parent(), title, prompt, QLineEdit::Normal,
                                         default_text, &ok);
    if (!ok) return std::nullopt;
    return text;
  }
};

std::unique_ptr<PromptBackend>& current() {
  static std::unique_ptr<PromptBackend> backend;
  return backend;
}

}  // namespace

PromptBackend& prompts() {
  auto& b = current();
  if (!b) b = std::make_unique<QtPrompts>();
  return *b;
}

std::unique_ptr<PromptBackend> set_prompt_backend(std::unique_ptr<PromptBackend> backend) {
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

QString message_lines(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

Answer ScriptedPrompts::message_box(const QString& text, Buttons buttons, const QString& title) {
  shown.push_back({text, title, false, {}});
  if (!answers.empty()) {
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
}

std::optional<QString> ScriptedPrompts::input_box(const QString& prompt, const QString& title,
                                                  const QString& default_text) {
  shown.push_back({prompt, title, true, default_text});
  if (inputs.empty()) return std::nullopt;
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
  script_ = script.get();
  previous_ = set_prompt_backend(std::move(script));
}

ScopedScriptedPrompts::~ScopedScriptedPrompts() { set_prompt_backend(std::move(previous_)); }

}  // namespace zvk
