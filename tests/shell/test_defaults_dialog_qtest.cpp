// The Defaults dialog: staged and immediate values, Save Changes and Cancel, the lock,
// and the settings file the first save creates.
#include "core/experiment_state.h"
#include "core/settings.h"
#include "platform/controls.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/defaults_dialog.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "support/click.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "video/panels.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zvk;
using test::click;

namespace {
// Object name of the Defaults dialog's window; click, type, find_control and control_text all take
// it first, so every control in these tests is looked up inside that one window.
const QString DLG = QStringLiteral("about_zvk");

// Finds the line edit by object name inside the dialog and sets its text directly. A missing box
// records a failure that names the box and returns from this helper.
void type(const char* name, const QString& text) {
  auto* e = qobject_cast<QLineEdit*>(find_control(DLG, QString::fromLatin1(name)));
  QVERIFY2(e, name);
  e->setText(text);
}

// Reads the settings file as UTF-8 and splits it on CRLF, dropping empty pieces, so the counts of
// 18 below count non-empty lines and at(13) is the fourteenth such line.
QStringList settings_lines() {
  return QString::fromUtf8(test::read_bytes(settings_file_path())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}  // namespace

// One MainWindow serves the whole run; each test gets fresh state, fresh scripted prompts and no
// settings file, and drives the dialog only through named controls.
class DefaultsDialogTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // Guarded pointer, so cleanupTestCase deletes the window only if it still exists; data() is null
  // once it is gone, and deleting null does nothing.
  QPointer<MainWindow> window_;
  // Built in init and reset in cleanup; sp() dereferences it twice to reach the prompt record, so
  // it is valid only while a test is running.
  std::unique_ptr<ScopedScriptedPrompts> script_;
  ScriptedPrompts& sp() { return **script_; }

  // Opens through the same call the menu uses and requires both that the dialog is loaded and that
  // the state says it is open. A locked Defaults setting makes these checks fail.
  void open() {
    open_defaults();
    QVERIFY(defaults_dialog_loaded());
    QVERIFY(state.defaults_dialog_open);
  }

 private slots:
  // The app path is set in the environment before the window is built, with the display scale
  // fixed at 1. Registering the "defaults" menu handler lets triggering that item call
  // open_defaults.
  void initTestCase() {
    QVERIFY(app_dir_.isValid());
    qputenv("ZVK_APP_PATH", app_dir_.path().toLocal8Bit());
    set_display_scale(1.0);
    window_ = new MainWindow();
    load_control_panels();
    on_menu_item(QStringLiteral("defaults"), [] { open_defaults(); });
    window_->show();
  }

  // Each test starts from reset state with the app path on the temporary folder and the settings
  // file deleted. apply_start_settings then restores the built-in defaults, so "no file yet" and
  // "lock off" hold at the start of every test.
  void init() {
    script_ = std::make_unique<ScopedScriptedPrompts>();
    test::reset_state_for_test();
    state.app_path = app_dir_.path();
    QFile::remove(settings_file_path());
    apply_start_settings();
    state.settings.browser_mode_default = false;  // no browser window in these tests
    state.browser_mode = false;
  }

  // Cancelling any dialog still open lets the next test's open() succeed. processEvents lets the
  // close finish before the scripted prompts are dropped.
  void cleanup() {
    cancel_defaults_dialog();
    QCoreApplication::processEvents();
    script_.reset();
  }

  // With no file, Save Changes closes the dialog and writes the full settings file of 18 non-empty
  // lines, even when nothing was changed.
  void firstSaveCreatesTheEighteenLineFile() {
    QVERIFY(!QFile::exists(settings_file_path()));
    open();
    click(DLG, "save_changes");
    QVERIFY(!defaults_dialog_loaded());
    QVERIFY(!state.defaults_dialog_open);
    QCOMPARE(settings_lines().size(), 18);
  }

  // Choosing lock takes effect at once and shows the "Lock Defaults?" explanation. Cancel reverts
  // it and writes no file, so the menu can still open the dialog.
  void lockThenCancelLeavesTheDefaultsUnlocked() {
    open();
    click(DLG, "next_page");
    click(DLG, "lock_yes");
    QVERIFY(state.settings.defaults_locked);
    QCOMPARE(sp().texts().last(), defaults_explanation(QStringLiteral("Lock Defaults?")));
    click(DLG, "cancel");
    QVERIFY(!state.settings.defaults_locked);
    QVERIFY(!QFile::exists(settings_file_path()));
    open();  // the menu still opens it
  }

  // A saved lock is written as "1" on the fourteenth line. After that the menu shows only the
  // locked message and loads nothing. apply_start_settings then mimics a new run: the lock is off
  // until read_settings reads the file back.
  void lockThenSaveWritesOneAndTheMenuRefuses() {
    open();
    click(DLG, "next_page");
    click(DLG, "lock_yes");
    click(DLG, "save_changes");
    const QStringList lines = settings_lines();
    QCOMPARE(lines.size(), 18);
    QCOMPARE(lines.at(13).trimmed(), QStringLiteral("1"));
    sp().shown.clear();
    menu_item(QStringLiteral("defaults"))->trigger();
    QCOMPARE(sp().texts(), QStringList{QStringLiteral("The Defaults have been locked.")});
    QVERIFY(!defaults_dialog_loaded());
    // And in a later run, once the file is read again.
    apply_start_settings();
    state.app_path = app_dir_.path();
    QVERIFY(!state.settings.defaults_locked);
    read_settings();
    QVERIFY(state.settings.defaults_locked);
    open_defaults();
    QVERIFY(!defaults_dialog_loaded());
    state.settings.defaults_locked = false;
  }

  // Advanced interface (help topic 10 while on, 2 after), capture board, video problems, capture
  // save and copy-to-temp change the state as they are clicked. Cancel must put every one back.
  // The cursor size and retrieval choices are only staged, so the state never sees them: the
  // cursor stays 10 and retrieval stays off.
  void cancelRestoresTheValuesChangedAtOnce() {
    state.settings.allow_capture_save = true;
    open();
    click(DLG, "advanced_yes");
    click(DLG, "capture_board_yes");
    click(DLG, "video_problems_yes");
    QVERIFY(state.settings.advanced_interface);
    QCOMPARE(state.help_topic, 10);
    QVERIFY(state.settings.capture_board_installed);
    QVERIFY(state.settings.video_problems);
    click(DLG, "next_page");
    click(DLG, "capture_save_no");
    click(DLG, "copy_temp_automatic");
    QVERIFY(!state.settings.allow_capture_save);
    QVERIFY(state.settings.copy_to_temp);
    QVERIFY(state.settings.copy_to_temp_automatic);
    click(DLG, "cursor_size");   // staged only
    click(DLG, "retrieve_yes");  // staged only
    click(DLG, "cancel");
    QVERIFY(!state.settings.advanced_interface);
    QCOMPARE(state.help_topic, 2);
    QVERIFY(!state.settings.capture_board_installed);
    QVERIFY(!state.settings.video_problems);
    QVERIFY(state.settings.allow_capture_save);
    QVERIFY(!state.settings.copy_to_temp);
    QVERIFY(!state.settings.copy_to_temp_automatic);
    QCOMPARE(state.settings.video_cursor, 10);
    QVERIFY(!state.settings.allow_data_retrieval);
    QVERIFY(!QFile::exists(settings_file_path()));
  }

  // Closing the frame that holds the dialog, rather than pressing Cancel, still reverts the
  // immediate change and clears the open flag.
  void closingThroughTheFrameActsAsCancel() {
    open();
    click(DLG, "advanced_yes");
    QWidget* d = find_window(DLG);
    QVERIFY(d);
    d->parentWidget()->close();
    QCoreApplication::processEvents();
    QVERIFY(!state.settings.advanced_interface);
    QVERIFY(!state.defaults_dialog_open);
  }

  // Saving a new cursor must not touch the open video's rate (29) or the default rate (30). The
  // cursor value is the file's first line.
  void changingOnlyTheCursorKeepsFps() {
    state.params.fps = 29.0f;  // the open video's own rate
    open();
    click(DLG, "cursor_cross");
    click(DLG, "save_changes");
    QCOMPARE(state.settings.video_cursor, 2);
    QCOMPARE(state.params.fps, 29.0f);
    QCOMPARE(state.settings.default_fps, 30.0f);
    QCOMPARE(settings_lines().at(0).trimmed(), QStringLiteral("2"));
  }

  // A preset sets both the default and the current rate. A typed rate must be a positive number;
  // 0, -5 and "abc" keep the default at 30 and leave the current 29.
  void defaultFpsChoices_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("default_fps");
    QTest::addColumn<float>("fps");
    QTest::newRow("PAL") << "fps_25" << QString() << 25.0f << 25.0f;
    QTest::newRow("own 60") << "fps_own" << "60" << 60.0f << 60.0f;
    QTest::newRow("own 0 keeps 30") << "fps_own" << "0" << 30.0f << 29.0f;
    QTest::newRow("own negative keeps 30") << "fps_own" << "-5" << 30.0f << 29.0f;
    QTest::newRow("own text keeps 30") << "fps_own" << "abc" << 30.0f << 29.0f;
  }

  // A null typed value means the row types nothing. The rate options are on page 2, hence
  // next_page first.
  void defaultFpsChoices() {
    QFETCH(QString, option);
    QFETCH(QString, typed);
    QFETCH(float, default_fps);
    QFETCH(float, fps);
    state.params.fps = 29.0f;
    open();
    click(DLG, "next_page");
    click(DLG, option);
    if (!typed.isNull()) type("fps_text", typed);
    click(DLG, "save_changes");
    QCOMPARE(state.settings.default_fps, default_fps);
    QCOMPARE(state.params.fps, fps);
  }

  // A typed dimension is clamped to 10..10000 and rounded, so "5" gives 10, "20000" gives 10000
  // and "72.6" gives 73.
  void dataDimensionIsClampedAndPresetsFillTheBox_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("max_points");
    QTest::newRow("100") << "dimension_100" << QString() << 100;
    QTest::newRow("own 5") << "dimension_own" << "5" << 10;
    QTest::newRow("own 20000") << "dimension_own" << "20000" << 10000;
    QTest::newRow("own 72.6") << "dimension_own" << "72.6" << 73;
  }

  // The box starts at the default 50 and is disabled until the own option is chosen. Saving
  // resizes the data arrays to max_points + 4 entries (73 gives 77). The last two lines restore 50
  // and its arrays for later tests.
  void dataDimensionIsClampedAndPresetsFillTheBox() {
    QFETCH(QString, option);
    QFETCH(QString, typed);
    QFETCH(int, max_points);
    open();
    auto* text = qobject_cast<QLineEdit*>(find_control(DLG, QStringLiteral("dimension_text")));
    QCOMPARE(text->text(), QStringLiteral("50"));
    QVERIFY(!text->isEnabled());
    click(DLG, option);
    if (!typed.isNull()) {
      QVERIFY(text->isEnabled());
      type("dimension_text", typed);
    }
    click(DLG, "save_changes");
    QCOMPARE(state.settings.max_points, max_points);
    QCOMPARE(static_cast<int>(state.x1_values.size()), max_points + 4);
    state.settings.max_points = 50;
    resize_data_arrays();
  }

  // The dialog picks its options from the state: 37 is no preset, so the own dimension is chosen
  // and its box enabled. A default rate of 25 selects fps_25, a delay of 5000 selects
  // speed_pentium, cursor 5 selects cursor_size, and copy-to-temp on selects copy_temp_yes.
  void loadSelectsTheOptionsOfTheState() {
    state.settings.max_points = 37;
    state.settings.default_fps = 25;
    state.settings.video_speed_delay = 5000;
    state.settings.video_cursor = 5;
    state.settings.copy_to_temp = true;
    state.settings.copy_to_temp_automatic = false;
    resize_data_arrays();
    open();
    auto checked = [](const char* n) {
      auto* o = qobject_cast<QRadioButton*>(find_control(DLG, QString::fromLatin1(n)));
      return o && o->isChecked();
    };
    QVERIFY(checked("dimension_own"));
    QVERIFY(find_control(DLG, QStringLiteral("dimension_text"))->isEnabled());
    QVERIFY(checked("fps_25"));
    QVERIFY(checked("speed_pentium"));
    QVERIFY(checked("cursor_size"));
    QVERIFY(checked("copy_temp_yes"));
    QVERIFY(checked("lock_no"));
    QVERIFY(checked("browser_no"));
    click(DLG, "cancel");
    state.settings.max_points = 50;
    resize_data_arrays();
  }

  // Both pages share one place. The hidden one sits 10000 twips lower, and each next_page click
  // swaps the two y positions and relabels the button.
  void nextPageSwapsThePages() {
    open();
    QWidget* p1 = find_control(DLG, QStringLiteral("page1"));
    QWidget* p2 = find_control(DLG, QStringLiteral("page2"));
    QCOMPARE(p1->y(), 0);
    QCOMPARE(p2->y(), twips_to_px(10000));
    click(DLG, "next_page");
    QCOMPARE(control_text(DLG, QStringLiteral("next_page")), QStringLiteral("Previous Page"));
    QCOMPARE(p2->y(), 0);
    QCOMPARE(p1->y(), twips_to_px(10000));
    click(DLG, "next_page");
    QCOMPARE(control_text(DLG, QStringLiteral("next_page")), QStringLiteral("Next Page"));
    QCOMPARE(p1->y(), 0);
  }

  // Clicking a group's caption shows that group's explanation as a prompt. The speed group is
  // clicked on its frame at (2, 2), near its corner.
  void captionClicksExplainTheirGroup() {
    open();
    QTest::mouseClick(find_control(DLG, QStringLiteral("retrieve_label")), Qt::LeftButton);
    QCOMPARE(sp().texts().last(),
             QStringLiteral("Allow data retrieving when opening a video file?\n\nSelect one of these defaults for "
                            "opening video files.\n\nYes.\nSelecting this option reveals an option box when opening an "
                            "AVI file that allows you to open data that you have previously saved.\n\nNo.\nSelecting "
                            "this option disallows opening of previously saved data when opening an avi file."));
    click(DLG, "next_page");
    QTest::mouseClick(find_control(DLG, QStringLiteral("speed_frame")), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(sp().texts().last().startsWith(QStringLiteral("Video Speed Options\n\nYou can change the video playing")));
  }

  // With local help on, the menu item explains itself instead of opening the dialog; the flag is
  // cleared before checking so later tests see it off.
  void localHelpExplainsTheMenuItem() {
    state.local_help_on = true;
    QVERIFY(menu_item(QStringLiteral("defaults")));
    menu_item(QStringLiteral("defaults"))->trigger();
    state.local_help_on = false;
    QVERIFY(!defaults_dialog_loaded());
    QVERIFY(sp().texts().last().startsWith(QStringLiteral("Use this menu item to change Zelvan-Kinetics Defaults.")));
  }

  // File names and the own speed are staged in their boxes and read on Save Changes. A typed delay
  // of -7 is saved as 0.
  void stagedFileNamesAndSpeedAreSaved() {
    open();
    click(DLG, "next_page");
    type("temp_file_text", QStringLiteral("/tmp/zvk copy.avi"));
    type("capture_file_text", QStringLiteral("/tmp/cap.avi"));
    click(DLG, "speed_own");
    type("speed_text", QStringLiteral("-7"));
    click(DLG, "save_changes");
    QCOMPARE(state.settings.temp_file_name, QStringLiteral("/tmp/zvk copy.avi"));
    QCOMPARE(state.settings.capture_file_name, QStringLiteral("/tmp/cap.avi"));
    QCOMPARE(state.settings.video_speed_delay, 0.0);
  }

  // The seven captions of page 1 share the dialog's face, each shown whole (a long
  // one on two lines, above its options); the file-name boxes show the start of a
  // long path and the whole path in their tooltip.
  void captionsShareOneFaceAndPathsShowTheirStart() {
    // A path far wider than its box, so the box must choose which part to show.
    state.settings.temp_file_name =
        QStringLiteral("/home/student/.local/share/zelvan-kinetics/a-long-folder-name/zvktemp.avi");
    open();
    QWidget* dialog = find_window(DLG);
    QVERIFY(dialog);
    for (const char* page : {"page1", "page2"}) {
      QList<QLabel*> captions;
      // A group's caption is a label named X_label whose parent is X_frame. Page 1 has seven such
      // groups and page 2 six.
      for (QLabel* l : find_control(DLG, QString::fromLatin1(page))->findChildren<QLabel*>())
        if (l->objectName().endsWith(QLatin1String("_label")) &&
            l->parentWidget()->objectName() == l->objectName().chopped(6) + QStringLiteral("_frame"))
          captions << l;  // the group's caption, not a "Default File Name" label
      QCOMPARE(captions.size(), QByteArray(page) == "page1" ? 7 : 6);
      for (QLabel* l : captions) {
        QCOMPARE(l->font().pointSizeF(), dialog->font().pointSizeF());
        // A wrapping label needs the height it asks for at its width. A one-line label needs its
        // size hint and must also fit its text across.
        const int needed = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
        QVERIFY2(l->wordWrap() || l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
        QVERIFY2(needed <= l->height(), qPrintable(l->text()));
        // Its options lie below it.
        for (QRadioButton* o : l->parentWidget()->findChildren<QRadioButton*>())
          QVERIFY2(o->y() >= l->geometry().bottom(), qPrintable(o->objectName()));
      }
    }

    auto* box = qobject_cast<QLineEdit*>(find_control(DLG, QStringLiteral("temp_file_text")));
    QVERIFY(box);
    // Cursor at 0 means the box shows the start of the path. The tooltip holds the whole path and
    // follows later edits.
    QCOMPARE(box->cursorPosition(), 0);
    QCOMPARE(box->toolTip(), state.settings.temp_file_name);
    box->setText(QStringLiteral("/tmp/other.avi"));
    QCOMPARE(box->toolTip(), QStringLiteral("/tmp/other.avi"));
  }

  // Removes the settings file the last test may have written, then deletes the window if it still
  // exists.
  void cleanupTestCase() {
    QFile::remove(settings_file_path());
    delete window_.data();
  }
};

ZVK_QTEST_MAIN(DefaultsDialogTest)

#include "test_defaults_dialog_qtest.moc"
