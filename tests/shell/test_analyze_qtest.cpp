// `zvk --analyze` run as the program itself against the graph screens: the same
// data analysed through the wizard gives the same table, value for value, as the
// Data Table's copied text, and "Save as CSV…" writes the bytes of --analyze --csv;
// the plots it offers are the wizard's; bad input is one line, exit 1, nothing
// written.
#include "core/experiment_state.h"
#include "core/number_format.h"
#include "files/data_file.h"
#include "graphs/analysis_table.h"
#include "graphs/analysis_wizard.h"
#include "graphs/data_grid.h"
#include "platform/app_paths.h"
#include "platform/controls.h"
#include "shell/main_window.h"
#include "support/click.h"
#include "support/program_run.h"
#include "support/scratch_files.h"
#include "support/test_support.h"
#include "support/video_screen.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <tuple>

using namespace zvk;
using test::click;

namespace {

// Object name under which click() and find_control() reach the analysis wizard; every wizard step
// in this file goes through it.
const QString WIZARD = QStringLiteral("Object2");
// Clip opened for marking in initTestCase; its marks must give more than 20 points, and
// mark_smooth_motion later overwrites their values.
const QString CLIP = QStringLiteral("falling_ball_avi_mjpeg_640x480.avi");

using Run = test::ProgramRun;
using test::run_program;

// An unreadable or missing file gives an empty array, so comparing a CSV that was never written
// against the program's bytes fails on the comparison itself.
QByteArray file_bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opens and every byte is written; a short write counts as failure.
bool write_bytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Two objects on smooth paths through every point, with masses and inertias, the
// origin on a fixed axis.
void mark_smooth_motion() {
  // Overwrites the clip's marks with known functions, so both the wizard and the program analyse
  // the same smooth data; the masses and inertias are nonzero here, unlike the light case of
  // offeredPlotsAreTheWizards.
  state.params.mass1 = 0.2f;
  state.params.mass2 = 0.1f;
  state.params.inertia1 = 0.01f;
  state.params.inertia2 = 0.02f;
  state.params.x_origin = 0.5f;
  state.params.y_origin = 0.25f;
  // Runs to point_count inclusive, so the arrays need point_count + 1 slots. At i = 30, t = 1.0,
  // y1 = 0.8 + 0.2 - 4.9 = -3.9 and x2 = 0.5 + 0.6 = 1.1.
  for (int i = 0; i <= state.point_count; ++i) {
    const double t = i / 30.0;
    state.t_values[i] = float(t);
    state.x1_values[i] = float(0.1 + 0.3 * std::cos(5 * t));
    state.y1_values[i] = float(0.8 + 0.2 * t - 4.9 * t * t);
    state.x2_values[i] = float(0.5 + 0.02 * i);
    state.y2_values[i] = float(0.4 + 0.1 * std::sin(3 * t));
  }
}

// The rows of the copied text from the header row on, each cell without its TAB.
QList<QStringList> copied_rows(const QString& text) {
  // Lines before the "t(s)" header row are skipped; once the header is seen, `table` stays true
  // for all later lines, while empty lines (such as the one after the final CRLF) are dropped.
  QList<QStringList> rows;
  bool table = false;
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    table = table || line.startsWith(QStringLiteral("t(s)\t"));
    if (!table || line.isEmpty()) continue;
    QStringList cells = line.split(QLatin1Char('\t'));
    // For example, "t(s)\tX1\t" splits into three parts, the last empty; dropping it leaves the
    // two real cells.
    cells.removeLast();  // after the TAB that ends every cell
    rows << cells;
  }
  return rows;
}

}  // namespace

// Compares the program run with --analyze against the running graph screens; the program's path
// comes from the ZVK_PROGRAM environment variable, checked in initTestCase.
class AnalyzeTest : public QObject {
  Q_OBJECT

  QTemporaryDir app_dir_;
  // QPointer becomes null if the main window is destroyed, instead of dangling.
  QPointer<MainWindow> window_;
  // Answers the program's prompts from a script: entries pushed onto `inputs` answer file-name
  // questions in order, as the saved CSV name does below.
  ScopedScriptedPrompts script_;

  // The wizard from the control panel: `option`, the direction buttons, the plots.
  void analyse(const QString& option, const QStringList& directions, const QStringList& plots) {
    // The direction page (1) is visited only when the wizard goes there; an option such as 7,
    // which sets its own directions, goes straight to page 2 and its `directions` are ignored.
    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    QVERIFY(state.analysis_wizard_open);
    click(WIZARD, option);
    click(WIZARD, QStringLiteral("next_frame"));
    if (wizard_page() == 1) {
      for (const QString& d : directions) click(WIZARD, d);
      click(WIZARD, QStringLiteral("next_frame"));
    }
    QCOMPARE(wizard_page(), 2);
    for (const QString& name : plots) {
      auto* box = qobject_cast<QCheckBox*>(find_control(WIZARD, name));
      // Each named plot must exist and be enabled for the chosen option; otherwise the test fails
      // with the box's name.
      QVERIFY2(box && box->isEnabled(), qPrintable(name));
      box->setChecked(true);
    }
    click(WIZARD, QStringLiteral("next_frame"));
    QCOMPARE(wizard_page(), 3);
  }

 private slots:
  void initTestCase() {
    // The tests run the program itself, so without an executable at ZVK_PROGRAM nothing else can
    // run.
    QVERIFY(QFileInfo(qEnvironmentVariable("ZVK_PROGRAM")).isExecutable());
    QVERIFY(app_dir_.isValid());
    window_ = test::make_video_screen(app_dir_.path());
    QVERIFY(test::open_clip_for_marking(CLIP, *script_));
    QVERIFY(state.point_count > 20);
  }

  void cleanup() {
    // Closes a wizard a test left open, for example after a failed check inside analyse or in
    // offeredPlotsAreTheWizards, so the next test starts from the control panel.
    if (state.analysis_wizard_open) click(WIZARD, QStringLiteral("Command1"));
    QVERIFY(!state.analysis_wizard_open);
  }

  // The data file analysed by the program equals the graph screens' table of the
  // same marks and choices; Save as CSV writes the program's CSV byte for byte.
  void analyzeMatchesTheDataTable_data() {
    // Each row pairs the wizard's clicks with the matching command-line arguments and the gravity
    // set on both sides.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("directions");  // wizard buttons
    QTest::addColumn<QStringList>("plots");       // wizard boxes; empty: every enabled box
    QTest::addColumn<QStringList>("args");        // after DATAFILE
    QTest::addColumn<float>("gravity");
    QTest::newRow("1, X and Y, default plots")
        << "nothing" << QStringList{"bothdirection_1"} << QStringList{}
        << QStringList{"--option", "1", "--directions", "both"} << 9.8f;
    QTest::newRow("3, two directions") << "collision" << QStringList{"bothdirection_1", "xdirection_2"}
                                       << QStringList{"plot_velocity", "plot_momentum", "plot_energy"}
                                       << QStringList{"--option", "3", "--directions", "both,x", "--plots",
                                                      "velocity,momentum,energy"} << 9.8f;
    QTest::newRow("6, Y vertical") << "cm1_fixed" << QStringList{"ydirection_1", "yvert"}
                                   << QStringList{"plot_angle", "plot_ang_vel", "plot_torque", "plot_energy"}
                                   << QStringList{"--option", "6", "--directions", "y", "--y-vertical", "--plots",
                                                  "angle,angular-velocity,torque,energy", "--gravity", "9.79"} << 9.79f;
    QTest::newRow("7, spring") << "spring_and_horz" << QStringList{}
                               << QStringList{"plot_position", "plot_angle", "plot_energy"}
                               << QStringList{"--option", "7", "--plots", "position,angle,energy"} << 9.8f;
    QTest::newRow("9, Data2 relative to Data1")
        << "moving_coordinate" << QStringList{"xdirection_1", "ydirection_2"}
        << QStringList{"plot_position", "plot_velocity", "plot_momentum"}
        << QStringList{"--option", "9", "--directions", "x", "--relative", "2-1", "--plots",
                       "position,velocity,momentum"} << 9.8f;
  }
  void analyzeMatchesTheDataTable() {
    QFETCH(QString, option);
    QFETCH(QStringList, directions);
    QFETCH(QStringList, plots);
    QFETCH(QStringList, args);
    QFETCH(float, gravity);
    mark_smooth_motion();
    state.gravity = gravity;
    const QString dir = test::scratch_dir();
    const QString data_path = QDir(dir).filePath(QStringLiteral("run.dat"));
    // The marks go through the data file first, so the program and the screens start from the same
    // bytes.
    QVERIFY(write_bytes(data_path, format_data_file(data_record_from_state(data_path))));
    // The file keeps at most 7 digits: the screens analyse what it holds, as after
    // opening it.
    DataParseLimits limits;
    // The parse needs the last frame of the open clip as its limit.
    limits.last_frame = state.last_frame;
    const DataParseResult read = parse_data_file(file_bytes(data_path), limits);
    QCOMPARE(read.status, DataReadStatus::Ok);
    for (int i = 0; i <= state.point_count; ++i) {
      const DataPoint& p = read.record.points[i];
      // Copies the parsed values back into the state, so the screens analyse the file's rounded
      // numbers rather than the exact floats written.
      std::tie(state.t_values[i], state.x1_values[i], state.y1_values[i], state.x2_values[i], state.y2_values[i]) =
          std::tie(p.t, p.x1, p.y1, p.x2, p.y2);
    }

    // An empty plot list means every box the wizard enables for the option: the wizard is opened,
    // its enabled plot_ boxes are collected and it is closed with Command1 before analyse opens it
    // again.
    if (plots.isEmpty()) {
      // Every box the wizard enables for the option.
      click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
      click(WIZARD, option);
      for (QCheckBox* box : window_->findChild<QWidget*>(WIZARD)->findChildren<QCheckBox*>())
        if (box->isEnabled() && box->objectName().startsWith(QStringLiteral("plot_"))) plots << box->objectName();
      click(WIZARD, QStringLiteral("Command1"));
    }
    analyse(option, directions, plots);
    // The copied text holds the header, the data rows and the table's empty last row, hence
    // last_row + 1 rows.
    const QList<QStringList> shown = copied_rows(current_data_table_text());
    const DataTable& table = current_data_table();
    QVERIFY(table.series_columns >= 3);
    QCOMPARE(shown.size(), table.last_row + 1);

    const Run text = run_program(QStringList{QStringLiteral("--analyze"), data_path} + args);
    QCOMPARE(text.err, QString());
    QCOMPARE(text.exit_code, 0);
    QList<QByteArray> lines = text.out.split('\n');
    // The output ends with a newline, so splitting leaves one empty element at the end, removed
    // here.
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), table.last_row);  // the table's empty last row is left out
    for (int r = 0; r < lines.size(); ++r) {
      const QStringList cells = QString::fromUtf8(lines[r]).split(QLatin1Char('\t'));
      QCOMPARE(cells.size(), shown[r].size());
      for (int c = 0; c < cells.size(); ++c) {
        QString as_shown = cells[c];
        // The header row and empty cells are compared as text; only numbers are parsed and
        // reformatted.
        if (r > 0 && !cells[c].isEmpty()) {
          bool ok = false;
          const float v = cells[c].toFloat(&ok);
          QVERIFY2(ok, qPrintable(cells[c]));
          // Full precision: the text reads back to the very value the table rounds.
          QCOMPARE(double(v), table.number(c, r));
          // The time column is shown as %.2E, so 0.0333333 becomes "3.33E-02"; other columns use
          // format_number as the Data Table does.
          as_shown = c == 0 ? QString::asprintf("%.2E", double(v)) : format_number(v);
        }
        QVERIFY2(as_shown == shown[r][c], qPrintable(QStringLiteral("row %1 column %2: %3 vs %4")
                                                         .arg(r).arg(c).arg(cells[c], shown[r][c])));
      }
    }
    // The Data Table's last row, which the program leaves out, must hold only empty cells.
    for (const QString& cell : shown.last()) QVERIFY(cell.isEmpty());

    const QString program_csv = QDir(dir).filePath(QStringLiteral("program.csv"));
    // With --csv the table goes to the file and nothing goes to standard output.
    const Run csv = run_program(QStringList{QStringLiteral("--analyze"), data_path} + args +
                                QStringList{QStringLiteral("--csv"), program_csv});
    QCOMPARE(csv.exit_code, 0);
    QVERIFY(csv.out.isEmpty());
    const QByteArray bytes = file_bytes(program_csv);
    QVERIFY(bytes.startsWith("t(s),"));
    QVERIFY(bytes.endsWith("\r\n"));

    const QString saved_csv = QDir(dir).filePath(QStringLiteral("saved.csv"));
    // Answers the file name question that Save as CSV asks.
    script_->inputs.push_back(saved_csv);
    click(QStringLiteral("Data_grid"), QStringLiteral("save_csv"));
    QCOMPARE(file_bytes(saved_csv), bytes);
  }

  // The plots --analyze offers are the boxes the wizard enables, for every option,
  // with and without the second mass and the inertias.
  void offeredPlotsAreTheWizards() {
    // Opens the wizard once and leaves it open across all options; cleanup closes it.
    click(QStringLiteral("VCR"), QStringLiteral("Setupbutton"));
    const char* buttons[] = {"nothing", "distinct", "collision", "cm1_moving", "fixed",
                             "cm1_fixed", "spring_and_horz", "spring_and_vert", "moving_coordinate", "cons_of_ang"};
    const char* boxes[] = {"plot_position", "plot_velocity", "plot_momentum", "plot_acceleration",
                           "plot_force", "plot_energy", "plot_angle", "plot_ang_vel",
                           "plot_ang_mom", "plot_ang_acc", "plot_torque"};
    // boxes[k] is paired with plot_names()[k], so both lists must have the same length and order.
    QCOMPARE(plot_names().size(), std::size(boxes));
    // The light pass sets every mass and inertia to zero, checking the plots that depend on them
    // in both states.
    for (const bool light : {false, true}) {
      state.params.mass1 = light ? 0 : 0.2f;
      state.params.mass2 = light ? 0 : 0.1f;
      state.params.inertia1 = light ? 0 : 0.01f;
      state.params.inertia2 = light ? 0 : 0.02f;
      for (int option = 1; option <= 10; ++option) {
        // buttons[option - 1] maps option 1 to "nothing" and option 10 to "cons_of_ang".
        click(WIZARD, QString::fromLatin1(buttons[option - 1]));
        const PlotChoices offered = offered_plots(option, state.params.mass1, state.params.mass2,
                                                  state.params.inertia1, state.params.inertia2);
        for (std::size_t k = 0; k < std::size(boxes); ++k)
          QVERIFY2(find_control(WIZARD, QString::fromLatin1(boxes[k]))->isEnabled() == offered.*plot_names()[k].box,
                   qPrintable(QStringLiteral("option %1 %2 %3").arg(option).arg(QString::fromLatin1(boxes[k])).arg(light)));
      }
    }
  }

  // One line on the error stream, exit 1 (2 for a command line that cannot be read),
  // no output and no file.
  void badInputWritesNothing_data() {
    QTest::addColumn<QString>("file");  // "good", "missing", "text", "damaged", "unmarked"
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::addColumn<int>("status");
    const QStringList opt1{"--option", "1"};
    QTest::newRow("missing file") << "missing" << opt1 << "not found" << 1;
    QTest::newRow("text file") << "text" << opt1 << "is not a data file" << 1;
    QTest::newRow("damaged data file") << "damaged" << opt1 << "is not a data file" << 1;
    QTest::newRow("unmarked point") << "unmarked" << opt1 << "You missed a Data1" << 1;
    // An unreadable command line is the one case that exits with 2 rather than 1.
    QTest::newRow("unknown option") << "good" << QStringList{"--option", "1", "--fast"} << "unknown option --fast" << 2;
    QTest::newRow("option 11") << "good" << QStringList{"--option", "11"} << "not an analysis option 1..10" << 1;
    QTest::newRow("no option") << "good" << QStringList{} << "--option N (1..10) is needed" << 1;
    QTest::newRow("empty plots") << "good" << QStringList{"--option", "1", "--plots", ""} << "name at least one plot" << 1;
    QTest::newRow("plots of commas") << "good" << QStringList{"--option", "1", "--plots", ",,"} << "name at least one plot" << 1;
    QTest::newRow("unknown plot") << "good" << QStringList{"--option", "1", "--plots", "speed"} << "unknown plot" << 1;
    QTest::newRow("plot not offered") << "good" << QStringList{"--option", "1", "--plots", "angle"} << "not offered" << 1;
    QTest::newRow("directions of option 7") << "good" << QStringList{"--option", "7", "--directions", "y"}
                                            << "sets its own directions" << 1;
  }
  void badInputWritesNothing() {
    QFETCH(QString, file);
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    QFETCH(int, status);
    mark_smooth_motion();
    const QString dir = test::scratch_dir();
    const QString path = QDir(dir).filePath(QStringLiteral("in.dat"));
    QByteArray bytes = format_data_file(data_record_from_state(path));
    // Replaces the whole file with plain text, which is not a data file.
    if (file == QLatin1String("text")) bytes = "Notes on the lab\nthe ball fell 1.2 m\n";
    // Keeps the file's layout but turns one numeric field into a word, so only that value cannot
    // be read.
    if (file == QLatin1String("damaged")) bytes.replace("\"Frame Step\",1", "\"Frame Step\",one");
    if (file == QLatin1String("unmarked")) {
      // Point 3 of Data1 is left unmarked and the file is formatted again with that gap.
      state.x1_values[3] = UNMARKED;
      bytes = format_data_file(data_record_from_state(path));
    }
    // For "missing" no file is written, so the path does not exist.
    if (file != QLatin1String("missing")) QVERIFY(write_bytes(path, bytes));
    const QString out = QDir(dir).filePath(QStringLiteral("out.csv"));
    const Run r = run_program(QStringList{QStringLiteral("--analyze"), path} + args +
                              QStringList{QStringLiteral("--csv"), out});
    QCOMPARE(r.exit_code, status);
    QVERIFY(r.out.isEmpty());
    // Exactly one line: the prefix, the expected message and a single trailing newline.
    QVERIFY2(r.err.startsWith(QStringLiteral("zvk --analyze: ")) && r.err.count(QLatin1Char('\n')) == 1 &&
                 r.err.endsWith(QLatin1Char('\n')) && r.err.contains(says),
             qPrintable(r.err));
    // A refused run must not create the CSV named by --csv.
    QVERIFY(!QFileInfo::exists(out));
  }
};

ZVK_QTEST_MAIN(AnalyzeTest)
#include "test_analyze_qtest.moc"
