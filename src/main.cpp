// zvk [--scale S] [video]: starts Zelvan-Kinetics, opening the video when one is named.
// zvk --info, --set-params, --track, --analyze and --help work without any window.
#include "core/experiment_state.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/batch.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QTimer>
#include <QScreen>
#include <QStringList>
#include <iostream>

int main(int argc, char** argv) {
  // The command-line modes come before any window system is touched.
  QStringList batch_args;
  for (int i = 1; i < argc; ++i) batch_args << QString::fromLocal8Bit(argv[i]);
  if (zvk::is_batch_command(batch_args)) return zvk::run_batch(batch_args, std::cout, std::cerr);

  QApplication app(argc, argv);
  // No organisation name: Qt would put it in front of the application name in the
  // per-user paths. The settings folder itself is fixed in platform/app_paths.
  QApplication::setApplicationName(QStringLiteral("zelvan-kinetics"));

  // The command line is the video path; blanks inside it belong to the path.
  QStringList words;
  double scale = qEnvironmentVariableIsSet("ZVK_SCALE") ? qEnvironmentVariable("ZVK_SCALE").toDouble() : 0;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--scale") && i + 1 < args.size()) {
      scale = args[++i].toDouble();
      continue;
    }
    words << args[i];
  }
  if (scale <= 0) {
    const int avail = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().height() : 0;
    scale = zvk::choose_display_scale(zvk::MAIN_HEIGHT_TWIPS, avail);
  }
  zvk::set_display_scale(scale);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(8.0 * scale);
  QApplication::setFont(font);
  // Disabled captions in the grey of the desktop this program's look comes from: Qt's
  // lighter default vanishes on the grey (C0C0C0) windows.
  QPalette palette = QApplication::palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  QApplication::setPalette(palette);

  // For the start-up benchmark and the package check: message boxes answer themselves,
  // the program leaves as soon as the first window has been shown and says on standard
  // output which mode it started in and which lab it found.
  const bool quit_after_show = qEnvironmentVariableIsSet("ZVK_QUIT_AFTER_SHOW");
  if (quit_after_show) zvk::set_prompt_backend(std::make_unique<zvk::ScriptedPrompts>());
  zvk::start_up(words.join(QLatin1Char(' ')));
  if (!quit_after_show) return QApplication::exec();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  const int status = QApplication::exec();
  std::cout << "browser_mode=" << (zvk::state.browser_mode ? 1 : 0) << '\n'
            << "lab_directory=" << zvk::state.settings.lab_directory.toStdString() << std::endl;
  return status;
}
