// Helpers shared by the tests: where the generated clips are, a scratch directory,
// an application object for tests that need Qt, a fresh state record, and the main()
// of every Qt Test program.
#pragma once

#include <QApplication>
#include <QSize>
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

// Puts the whole `state` back to a fresh record with its per-point arrays sized, as
// start-up has it before the settings are read, and every upward and marking hook back
// to doing nothing. What start-up sets after that stays the caller's business: app_path
// (a scratch folder), browser_mode (true in a fresh record), the settings file, the
// scripted prompts. Close an open video before: the fresh record says none is open.
void reset_state_for_test();

// Before the QApplication of a test program: the offscreen platform unless another one
// is set; with a `screen` size, the offscreen platform has one screen of that many
// pixels at 96 dpi.
void prepare_test_platform(QSize screen = QSize());

}  // namespace zvk::test

// main() of a Qt Test program: the offscreen platform unless one is set, so a test
// program also runs by hand on a machine without a display; ZVK_QTEST_MAIN_ON_SCREEN
// gives the offscreen platform a screen of `width` x `height` pixels.
#define ZVK_QTEST_MAIN_ON_SCREEN(TestClass, width, height) \
  int main(int argc, char** argv) {                        \
    zvk::test::prepare_test_platform(QSize(width, height)); \
    QApplication app(argc, argv);                          \
    TestClass test;                                        \
    return QTest::qExec(&test, argc, argv);                \
  }
#define ZVK_QTEST_MAIN(TestClass) ZVK_QTEST_MAIN_ON_SCREEN(TestClass, -1, -1)
