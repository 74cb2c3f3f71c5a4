// Tracker projects: the real projects read with every value compared to the XML read
// here by plain text matching, their marks carried to the same video pixels, damaged
// projects refused with one line, and a run written and read back unchanged.
#include "core/experiment_state.h"
#include "files/tracker_import.h"
#include "files/tracker_project.h"
#include "marking/axes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSize>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>

using namespace zvk;

namespace {

// The folder comes from the ZVK_REAL_VIDEO environment variable, or a fixed default when that is
// unset or empty. Only the first test skips when the folder is missing; the damaged-projects test
// reads from it without checking.
QString real_video_dir() {
  const QString env = qEnvironmentVariable("ZVK_REAL_VIDEO");
  return env.isEmpty() ? QStringLiteral("/work/shared/realvideo") : env;
}

// An unreadable or missing file gives an empty array, not an error. The first test catches this
// with ASSERT_FALSE(isEmpty). In the damaged-projects test, half of an empty array is still empty,
// so that case still expects "not readable XML".
QByteArray read_all(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The first `<property name="NAME" type="...">VALUE<` after `from` in the raw text.
double raw_number(const QString& text, const QString& name, qsizetype from = 0) {
  // The name is escaped, so characters such as brackets match literally. Only double and int
  // properties count, and the value runs up to the next '<'. When nothing matches, the EXPECT
  // fails and the empty capture converts to 0.
  const QRegularExpression re(QStringLiteral("<property name=\"%1\" type=\"(double|int)\">([^<]+)<").arg(QRegularExpression::escape(name)));
  const auto m = re.match(text, from);
  EXPECT_TRUE(m.hasMatch()) << name.toStdString();
  return m.captured(2).toDouble();
}

// The marks map a frame number to the mark's (x, y) in video pixels, exactly as written in the raw
// text.
struct RawMass {
  QString name;
  double mass = 0;
  std::map<int, std::pair<double, double>> marks;
};

// The point masses of the raw text: each PointMass object up to the next track.
std::vector<RawMass> raw_masses(const QString& text) {
  // The returned masses are in the order they appear in the text. The first test compares them by
  // index with the parsed project's masses.
  std::vector<RawMass> out;
  const QString open = QStringLiteral("<object class=\"org.opensourcephysics.cabrillo.tracker.PointMass\">");
  // Each mark is an array entry "[N]" holding a PointMass$FrameData, whose x and y must come first
  // and in that order. N becomes the frame number. The patterns are static, so they are compiled
  // once.
  static const QRegularExpression mark_re(QStringLiteral(
      "<property name=\"\\[(\\d+)\\]\" type=\"object\">\\s*<object class=\"org.opensourcephysics.cabrillo.tracker.PointMass\\$FrameData\">"
      "\\s*<property name=\"x\" type=\"double\">([^<]+)</property>\\s*<property name=\"y\" type=\"double\">([^<]+)<"));
  static const QRegularExpression name_re(QStringLiteral("<property name=\"name\" type=\"string\">([^<]*)<"));
  // The open tag ends in `PointMass">`, so the `PointMass$FrameData">` objects inside a block
  // never restart the search. Searching from at + 1 moves past the current match.
  for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
    // A block stops at the next "item" property, which keeps later tracks' marks and names out of
    // this mass. With no such property, the block runs to the end of the text.
    qsizetype end = text.indexOf(QStringLiteral("<property name=\"item\""), at);
    if (end < 0) end = text.size();
    const QString block = text.mid(at, end - at);
    RawMass m;
    // A block without a name property leaves the name empty.
    m.name = name_re.match(block).captured(1);
    m.mass = raw_number(block, QStringLiteral("mass"));
    for (auto it = mark_re.globalMatch(block); it.hasNext();) {
      const auto mm = it.next();
      m.marks[mm.captured(1).toInt()] = {mm.captured(2).toDouble(), mm.captured(3).toDouble()};
    }
    out.push_back(m);
  }
  return out;
}

struct RealCase {
  const char* project;
  int masses;       // point masses with marks of their own
  int notes_least;  // models, centres of mass and the like that cannot come along
};

}  // namespace

TEST(TrackerProject, RealProjectsReadAsTheirXmlSays) {
  const RealCase cases[] = {
      {"cups_mjpeg.trk", 2, 0},
      {"diabolo_80fps.trk", 2, 2},
      {"diabolo_240fps.trk", 1, 1},
      {"diabolo_rotation_80fps.trk", 2, 2},
      {"molecule_30fps.trk", 1, 0},
  };
  // With no real-video folder, the whole test is skipped rather than failed.
  if (!QDir(real_video_dir()).exists()) GTEST_SKIP() << "no real videos here";
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.project);
    const QByteArray bytes = read_all(real_video_dir() + QLatin1Char('/') + QLatin1String(c.project));
    ASSERT_FALSE(bytes.isEmpty());
    // Latin-1 maps each byte to one character, so the regular expressions see the bytes unchanged.
    const QString text = QString::fromLatin1(bytes);  // numbers and tags are ASCII
    const TrkReadResult r = read_tracker_project(bytes);
    ASSERT_TRUE(r.project) << r.error.toStdString();
    const TrackerProject& p = *r.project;

    EXPECT_EQ(p.width, raw_number(text, QStringLiteral("width")));
    EXPECT_EQ(p.height, raw_number(text, QStringLiteral("height")));
    // The search starts at StepperClipControl, so any delta_t written earlier in the file is not
    // the one compared.
    EXPECT_EQ(p.delta_t_ms, raw_number(text, QStringLiteral("delta_t"), text.indexOf(QStringLiteral("StepperClipControl"))));
    EXPECT_EQ(p.startframe, raw_number(text, QStringLiteral("startframe")));
    EXPECT_EQ(p.stepsize, raw_number(text, QStringLiteral("stepsize")));
    EXPECT_EQ(p.stepcount, raw_number(text, QStringLiteral("stepcount")));
    // Every project in the table has exactly one coordinate frame; the checks below read only that
    // one.
    ASSERT_EQ(p.axes.size(), 1u);
    EXPECT_EQ(p.axes[0].x_origin, raw_number(text, QStringLiteral("xorigin")));
    EXPECT_EQ(p.axes[0].y_origin, raw_number(text, QStringLiteral("yorigin")));
    EXPECT_EQ(p.axes[0].angle_deg, raw_number(text, QStringLiteral("angle")));
    EXPECT_EQ(p.axes[0].x_scale, raw_number(text, QStringLiteral("xscale")));
    // notes_least is a lower bound; any extra notes pass.
    EXPECT_GE(p.not_carried.size(), c.notes_least) << p.not_carried.join(QLatin1Char('|')).toStdString();

    // The scale: the calibration stick's ends and length where it has a length, and
    // the coordinate system's own scale agrees with it.
    const qsizetype tape = text.indexOf(QStringLiteral("TapeMeasure$FrameData"));
    // The stick's length in pixels is taken from the first TapeMeasure$FrameData after the tape.
    // For example, ends at (10, 20) and (13, 24) are hypot(3, 4) = 5 px apart.
    const double d = std::hypot(raw_number(text, QStringLiteral("x2"), tape) - raw_number(text, QStringLiteral("x1"), tape),
                                raw_number(text, QStringLiteral("y2"), tape) - raw_number(text, QStringLiteral("y1"), tape));
    const qsizetype lengths = text.indexOf(QStringLiteral("name=\"worldlengths\""));
    // The stick has a world length only if a "[0]" double appears after "worldlengths".
    const bool has_length = text.indexOf(QStringLiteral("<property name=\"[0]\" type=\"double\">"), lengths) > 0;
    // Adding 14 skips `type="double">`, which is 14 characters, and section() keeps the text up to
    // the next '<'. For example, 5 px over 0.05 m gives 100 px per metre. Without a length, the
    // coordinate system's xscale is expected instead.
    const double expected_ppm =
        has_length ? d / text.mid(text.indexOf(QStringLiteral("type=\"double\">"), lengths) + 14).section(QLatin1Char('<'), 0, 0).toDouble()
                   : raw_number(text, QStringLiteral("xscale"));
    EXPECT_NEAR(p.pixels_per_metre(), expected_ppm, 1e-9 * expected_ppm);
    // The read scale must match the stick to one part in 10^9. The coordinate system's own scale
    // only has to agree to one part in 10^4.
    EXPECT_NEAR(p.pixels_per_metre(), p.axes[0].x_scale, 1e-4 * expected_ppm);

    const std::vector<RawMass> raw = raw_masses(text);
    ASSERT_EQ(int(p.masses.size()), c.masses);
    ASSERT_EQ(raw.size(), p.masses.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      EXPECT_EQ(p.masses[i].name.toLatin1(), raw[i].name.toLatin1());
      EXPECT_EQ(p.masses[i].mass, raw[i].mass);
      // The sizes are equal and each parsed frame is in the raw map, so no parsed mark is missing
      // from the raw text.
      ASSERT_EQ(p.masses[i].marks.size(), raw[i].marks.size());
      for (const TrkMark& m : p.masses[i].marks) {
        ASSERT_TRUE(raw[i].marks.count(m.frame));
        EXPECT_EQ(m.x, raw[i].marks.at(m.frame).first);
        EXPECT_EQ(m.y, raw[i].marks.at(m.frame).second);
      }
    }

    // Imported: every mark shows at its video pixel, and the rate, range, scale, origin
    // and angle follow the project.
    const int second = p.masses.size() > 1 ? 1 : -1;
    const TrkImport in = import_tracker_run(p, p.width, p.height, 0, second);
    ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
    const ExperimentParams& q = in.record.params;
    // The rate is 1000 / delta_t; for example, 12.5 ms gives 80 frames per second.
    EXPECT_FLOAT_EQ(q.fps, float(1000.0 / p.delta_t_ms));
    EXPECT_EQ(q.min_frame, p.startframe);
    // The last frame is the start plus stepsize times (stepcount - 1); for example, start 2, step
    // 3 and 5 steps give 2 + 3 × 4 = 14.
    EXPECT_EQ(q.max_frame, p.startframe + p.stepsize * (p.stepcount - 1));
    EXPECT_EQ(in.record.points.size(), std::size_t(p.stepcount));
    EXPECT_FLOAT_EQ(q.axes_angle, float(p.axes[0].angle_deg));
    // k converts video pixels to logical units, so dividing the imported scale by k gives pixels
    // per metre again.
    const double k = logical_per_frame_pixel(p.width, p.height);
    EXPECT_NEAR(q.video_scale_x / k, expected_ppm, 1e-6 * expected_ppm);
    // The origin, in metres times the scale, gives logical units; logical_to_frame takes those
    // back to video pixels, which must match xorigin and yorigin to within 0.01.
    const QPointF origin_px = logical_to_frame({q.x_origin * q.video_scale_x, q.y_origin * q.video_scale_y}, p.width, p.height);
    EXPECT_NEAR(origin_px.x(), p.axes[0].x_origin, 0.01);
    EXPECT_NEAR(origin_px.y(), p.axes[0].y_origin, 0.01);
    // The second point comes one step after the first: for example, stepsize 2 at 12.5 ms gives
    // 0.025 s.
    EXPECT_FLOAT_EQ(in.record.points[1].t, float(p.stepsize * p.delta_t_ms / 1000));
    int landed = 0;
    // Set 0 is checked through x1 and y1; set 1, only when a second mass exists, through x2 and
    // y2.
    for (int set = 0; set < (second < 0 ? 1 : 2); ++set) {
      for (const auto& [frame, px] : raw[std::size_t(set)].marks) {
        const DataPoint& d = in.record.points[std::size_t(frame - p.startframe)];
        // Each world coordinate goes back through origin and angle to the window, then through the
        // scale to logical units and video pixels, and must land within 0.01 px of the raw mark.
        const QPointF window = axes_to_window({set ? d.x2 : d.x1, set ? d.y2 : d.y1}, q.x_origin, q.y_origin, q.axes_angle);
        const QPointF back = logical_to_frame({window.x() * q.video_scale_x, window.y() * q.video_scale_y}, p.width, p.height);
        EXPECT_NEAR(back.x(), px.first, 0.01) << "frame " << frame;
        EXPECT_NEAR(back.y(), px.second, 0.01) << "frame " << frame;
        ++landed;
      }
    }
    // This fails if no mark was checked at all, for example when the raw text yields no marks.
    EXPECT_GT(landed, 0);
  }
}

TEST(TrackerProject, TurnedAxesGiveWorldCoordinatesAlongThem) {
  // A 400 x 300 picture (one logical unit a pixel), 100 px a metre, origin at the
  // picture's centre, axes turned 30 degrees: a mark 100 px along the turned x axis
  // is (1, 0), one 100 px along the turned y axis (0, 1).
  TrackerProject p;
  p.width = 400;
  p.height = 300;
  p.delta_t_ms = 40;
  p.stepcount = 3;
  const double a = 30 * std::numbers::pi / 180;
  p.axes.push_back({0, 200, 150, 30, 100, 100});
  // Picture y grows downward, so moving up along the turned axes subtracts from y. Frame 0 is at
  // (286.6, 100) and frame 2 at (150, 63.4). Frame 1 has no mark.
  p.masses.push_back({QStringLiteral("ball"), 0.2,
                      {{0, 200 + 100 * std::cos(a), 150 - 100 * std::sin(a)}, {2, 200 - 100 * std::sin(a), 150 - 100 * std::cos(a)}}});
  const TrkImport in = import_tracker_run(p, 400, 300, 0, -1);
  ASSERT_TRUE(in.error.isEmpty());
  EXPECT_NEAR(in.record.points[0].x1, 1, 1e-6);
  EXPECT_NEAR(in.record.points[0].y1, 0, 1e-6);
  // Frame 1 has no mark, so its point stays UNMARKED.
  EXPECT_EQ(in.record.points[1].x1, UNMARKED);
  EXPECT_NEAR(in.record.points[2].x1, 0, 1e-6);
  EXPECT_NEAR(in.record.points[2].y1, 1, 1e-6);
  // 40 ms per frame gives 1000 / 40 = 25 frames per second.
  EXPECT_FLOAT_EQ(in.record.params.fps, 25);
  EXPECT_FLOAT_EQ(in.record.params.mass1, 0.2f);
  // With -1 for the second set, the second mass is 0.
  EXPECT_EQ(in.record.params.mass2, 0);
}

TEST(TrackerProject, DamagedProjectsAreRefusedWithOneLine) {
  const QByteArray good = read_all(real_video_dir() + QStringLiteral("/molecule_30fps.trk"));
  // Each damaged case, except the first three and the last, starts with this TrackerPanel root and
  // closes it by hand.
  const QByteArray panel = "<?xml version=\"1.0\"?><object class=\"org.opensourcephysics.cabrillo.tracker.TrackerPanel\">";
  // The clip names a video path and 5 steps. It is the smallest videoclip that passes the video
  // check.
  const QByteArray clip =
      "<property name=\"videoclip\" type=\"object\"><object class=\"org.opensourcephysics.media.core.VideoClip\">"
      "<property name=\"video\" type=\"object\"><object class=\"X\"><property name=\"path\" type=\"string\">v.mp4</property>"
      "</object></property><property name=\"stepcount\" type=\"int\">5</property></object></property>";
  // The coordinate system has one frame with origin (1, 2), and the scale is given as raw text so
  // that non-numbers can be tested.
  auto coords = [](const char* scale) {
    return QByteArray("<property name=\"coords\" type=\"object\"><object class=\"ImageCoordSystem\"><property name=\"framedata\" "
                      "type=\"array\"><property name=\"[0]\" type=\"object\"><object class=\"F\"><property name=\"xorigin\" "
                      "type=\"double\">1</property><property name=\"yorigin\" type=\"double\">2</property><property "
                      "name=\"xscale\" type=\"double\">") +
           scale + "</property></object></property></property></object></property>";
  };
  const struct {
    QByteArray bytes;
    const char* error_has;
  } cases[] = {
      {QByteArray(), "not readable XML"},
      {"<object class=\"java.lang.String\"></object>", "not a Tracker project"},
      {good.left(good.size() / 2), "not readable XML"},
      {panel + "</object>", "names no video"},
      {panel + clip + "</object>", "no coordinate system"},
      {panel + clip + coords("0") + "</object>", "scale is not above 0"},
      {panel + clip + coords("abc") + "</object>", "\"xscale\" is not a number"},
      {panel + "<property name=\"videoclip\" type=\"object\"><object class=\"V\"><property name=\"video\" type=\"object\">"
               "<object class=\"X\"><property name=\"path\" type=\"string\">v.mp4</property></object></property>"
               "<property name=\"stepsize\" type=\"int\">-3</property></object></property></object>",
       "\"stepsize\" is out of range"},
      {QByteArray(40, '<'), "not readable XML"},
  };
  // Every damaged input must give no project and an error containing the expected phrase, on a
  // single line.
  for (const auto& c : cases) {
    const TrkReadResult r = read_tracker_project(c.bytes);
    EXPECT_FALSE(r.project) << c.error_has;
    EXPECT_TRUE(r.error.contains(QLatin1String(c.error_has))) << r.error.toStdString();
    EXPECT_FALSE(r.error.contains(QLatin1Char('\n')));
  }
  // The same pieces with scale 100 make a valid project whose pixels per metre is 100.
  const TrkReadResult ok = read_tracker_project(panel + clip + coords("100") + "</object>");
  ASSERT_TRUE(ok.project) << ok.error.toStdString();
  EXPECT_EQ(ok.project->pixels_per_metre(), 100);
  // Here the second argument is a limit of 100, which this input is longer than, so the input is
  // refused.
  EXPECT_TRUE(read_tracker_project(panel + clip + coords("100") + "</object>", 100).error.startsWith(QLatin1String("the project is larger than")));
}

TEST(TrackerProject, RunWrittenAsProjectReadsBackTheSame) {
  // Turned and not turned, a 16:9 picture (bars above and below) and a 4:3 one,
  // frame step 2 from frame 3, both data sets with gaps.
  for (const float angle : {0.0f, 10.0f, -37.5f}) {
    for (const QSize size : {QSize(1920, 1080), QSize(320, 240)}) {
      DataFileRecord r;
      r.params.fps = 29.97f;
      r.params.min_frame = 3;
      r.params.frame_step = 2;
      // Frame 3 with step 2 over 10 points ends at 3 + 2 × 9 = 21.
      r.params.max_frame = 3 + 2 * 9;
      r.params.video_scale_x = r.params.video_scale_y = 123.25f;
      r.params.x_origin = 0.5f;
      r.params.y_origin = 0.25f;
      r.params.axes_angle = angle;
      r.params.mass1 = 0.125f;
      r.params.mass2 = 0.5f;
      for (int i = 0; i <= 9; ++i) {
        // i * 2 is an integer divided by 29.97, so point 9 is at 18 / 29.97 ≈ 0.6006 s.
        const float t = float(i * 2 / 29.97);
        // Point 4 lacks set 1, and points 0, 3, 6 and 9 lack set 2, so both sets have gaps.
        if (i == 4) r.points.push_back({t, UNMARKED, UNMARKED, 0.1f, 0.2f});
        else if (i % 3 == 0) r.points.push_back({t, 0.25f * i - 0.5f, 1.5f - 0.0625f * i * i, UNMARKED, UNMARKED});
        else r.points.push_back({t, 0.25f * i - 0.5f, 1.5f - 0.0625f * i * i, -0.75f + 0.01f * i, 0.3f});
      }
      // The path contains a space and a folder, and the frame count is 40; both must come back
      // unchanged from the written project.
      const TrackerProject out = export_tracker_run(r, size.width(), size.height(), QStringLiteral("clips/run one.avi"), 40);
      const TrkReadResult back = read_tracker_project(write_tracker_project(out));
      ASSERT_TRUE(back.project) << back.error.toStdString();
      EXPECT_EQ(back.project->video_path, QStringLiteral("clips/run one.avi"));
      EXPECT_EQ(back.project->video_framecount, 40);
      // Masses 0 and 1 are imported as the two data sets.
      const TrkImport in = import_tracker_run(*back.project, size.width(), size.height(), 0, 1);
      ASSERT_TRUE(in.error.isEmpty());
      // A project written by the program must import without any notes.
      EXPECT_TRUE(in.notes.isEmpty()) << in.notes.join(QLatin1Char('|')).toStdString();
      const ExperimentParams& q = in.record.params;
      EXPECT_FLOAT_EQ(q.fps, r.params.fps);
      EXPECT_EQ(q.min_frame, r.params.min_frame);
      EXPECT_EQ(q.max_frame, r.params.max_frame);
      EXPECT_EQ(q.frame_step, r.params.frame_step);
      EXPECT_FLOAT_EQ(q.video_scale_x, r.params.video_scale_x);
      EXPECT_FLOAT_EQ(q.x_origin, r.params.x_origin);
      EXPECT_FLOAT_EQ(q.y_origin, r.params.y_origin);
      EXPECT_FLOAT_EQ(q.axes_angle, r.params.axes_angle);
      EXPECT_EQ(q.mass1, r.params.mass1);
      EXPECT_EQ(q.mass2, r.params.mass2);
      ASSERT_EQ(in.record.points.size(), r.points.size());
      for (std::size_t i = 0; i < r.points.size(); ++i) {
        const DataPoint &a = r.points[i], &b = in.record.points[i];
        EXPECT_NEAR(b.t, a.t, 1e-6);
        for (const auto& [u, v] : {std::pair{a.x1, b.x1}, {a.y1, b.y1}, {a.x2, b.x2}, {a.y2, b.y2}}) {
          // Gaps must come back as UNMARKED; marked values only need to agree within 2e-6.
          if (u == UNMARKED) EXPECT_EQ(v, UNMARKED) << i;
          else EXPECT_NEAR(v, u, 2e-6) << i;
        }
      }
    }
  }
}
