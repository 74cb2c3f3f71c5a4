// Message boxes and input boxes. Every modal question of the program goes through
// the current prompt backend: the Qt one in the program, a scripted one in tests.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace zvk {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class PromptBackend {
 public:
  virtual ~PromptBackend() = default;
  virtual Answer message_box(const QString& text, Buttons buttons, const QString& title) = 0;
  // std::nullopt when the user cancels; an empty string when OK is pressed on an
  // empty box.
  virtual std::optional<QString> input_box(const QString& prompt, const QString& title,
                                           const QString& default_text) = 0;
  // The platform's save dialog: the path chosen, or std::nullopt when cancelled.
  // `filter` as "CSV files (*.csv)". Unless a backend has its own dialog, it asks
  // through input_box with `title` as prompt and title (the scripted prompts answer
  // from their `inputs`).
  virtual std::optional<QString> save_file_name(const QString& title, const QString& suggested_path,
                                                const QString& filter);
};

// The backend used by message_box/input_box; a Qt one unless a test installed another.
PromptBackend& prompts();
// Installs `backend` (nullptr restores the Qt backend). Returns the previous one.
std::unique_ptr<PromptBackend> set_prompt_backend(std::unique_ptr<PromptBackend> backend);

// Shorthands. The title defaults to "Zelvan-Kinetics".
Answer message_box(const QString& text, Buttons buttons = Buttons::Ok,
                   const QString& title = QStringLiteral("Zelvan-Kinetics"));
std::optional<QString> input_box(const QString& prompt, const QString& title,
                                 const QString& default_text = QString());

std::optional<QString> save_file_name(const QString& title, const QString& suggested_path,
                                      const QString& filter);

// Joins message lines with line feeds (an empty entry gives an empty line).
QString message_lines(const QStringList& lines);

// The test backend: answers from a queue and logs every text shown. An empty queue
// answers Ok/Yes-less defaults: Ok for Ok boxes, Cancel for the others, and nullopt
// (Cancel) for input boxes.
class ScriptedPrompts : public PromptBackend {
 public:
  struct Shown {
    QString text;
    QString title;
    bool input = false;
    QString default_text;
  };
  std::deque<Answer> answers;
  std::deque<std::optional<QString>> inputs;
  std::vector<Shown> shown;

  Answer message_box(const QString& text, Buttons buttons, const QString& title) override;
  std::optional<QString> input_box(const QString& prompt, const QString& title,
                                   const QString& default_text) override;
  QStringList texts() const;
};

// Installs a ScriptedPrompts for the life of the guard (tests).
class ScopedScriptedPrompts {
 public:
  ScopedScriptedPrompts();
  ~ScopedScriptedPrompts();
  ScriptedPrompts& operator*() { return *script_; }
  ScriptedPrompts* operator->() { return script_; }

 private:
  ScriptedPrompts* script_;
  std::unique_ptr<PromptBackend> previous_;
};

}  // namespace zvk
