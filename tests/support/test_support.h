// Helpers shared by the tests: where the generated clips are, a scratch directory,
// and an application object for tests that need Qt.
#pragma once

#include <QString>

namespace zvk::test {

// Folder of the generated test clips (env ZVK_TEST_MEDIA), or empty.
QString media_dir();
// Full path of a generated clip, e.g. media_path("falling_ball_avi_mjpeg_640x480.avi").
QString media_path(const QString& name);
// A fresh empty scratch directory for one test (removed at process exit).
QString scratch_dir();
// Makes sure a QApplication exists (offscreen platform unless set).
void ensure_app();

}  // namespace zvk::test

// main() of a Qt Test program: the offscreen platform unless one is set, so a test
// program also runs by hand on a machine without a display.
#define ZVK_QTEST_MAIN(TestClass)                                                               \
  int main(int argc, char** argv) {                                                             \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication app(argc, argv);                                                               \
    TestClass test;                                                                             \
    return QTest::qExec(&test, argc, argv);                                                     \
  }
