// The baseline of the start-up benchmark: a bare Qt Widgets program that shows one
// empty window of the main window's size and leaves.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget w;
  w.resize(643, 482);
  w.show();
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return QApplication::exec();
}
