// zvk [--display-scale S] [VIDEO]: starts Zelvan-Kinetics, opening the video when one
// is named. zvk --info, --set-params, --track and --analyze work without any window;
// zvk --help lists every mode and option (shell/command_line.h holds them).
#include "core/experiment_state.h"
#include "platform/prompt.h"
#include "platform/scaled_style.h"
#include "platform/twips.h"
#include "shell/command_line.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QTimer>
#include <QScreen>
#include <QStringList>
#include <iostream>

int main(int argc, char** argv) {
  // The command-line modes come before any window system is touched.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  zvk::WindowStart start;
  if (const auto status = zvk::run_command_line(args, QDir::currentPath(), std::cout, std::cerr, &start))
    return *status;

  QApplication app(argc, argv);
  // No organisation name: Qt would put it in front of the application name in the
  // per-user paths. The settings folder itself is fixed in platform/app_paths.
  QApplication::setApplicationName(QStringLiteral("zelvan-kinetics"));

  double scale = start.display_scale;
  if (scale <= 0 && qEnvironmentVariableIsSet("ZVK_SCALE")) scale = qEnvironmentVariable("ZVK_SCALE").toDouble();
  if (scale <= 0) {
    const int avail = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().height() : 0;
    scale = zvk::choose_display_scale(zvk::MAIN_HEIGHT_TWIPS, avail);
  }
  zvk::set_display_scale(scale);
  zvk::apply_scaled_style(scale);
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
  zvk::start_up(start.video);
  if (!quit_after_show) return QApplication::exec();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  const int status = QApplication::exec();
  std::cout << "browser_mode=" << (zvk::state.browser_mode ? 1 : 0) << '\n'
            << "lab_directory=" << zvk::state.settings.lab_directory.toStdString() << std::endl;
  return status;
}
