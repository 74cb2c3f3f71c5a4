/*
 * Reads a Tracker project's XML into a TrackerProject and writes one back out. Reading decodes the
 * bytes (UTF-8 where valid, Latin-1 otherwise) and builds a bounded tree of Node. It then walks
 * that tree with small lookups, while a Numbers instance keeps the first bad or missing value. Any
 * such value, or a missing video or coordinate system, ends the read with an error; features that
 * cannot be carried over are listed in not_carried instead. Lengths and masses become metres and
 * kilograms on the way in, which is why the writer always declares m and kg. TrkWriter emits the
 * same object/property nesting that the reader expects.
 */
#include "files/tracker_project.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace zvk {

namespace {

// The project's XML as a tree: <object class=...> holds <property name=... type=...>,
// which holds text or one <object> or further properties (arrays, collections).
struct Node {
  // tag is the element name (object or property), and name, type and cls are its attributes. text
  // collects every piece of character data directly inside the element, whitespace included.
  QString tag, name, type, cls;
  QString text;
  std::vector<Node> kids;
};

// These bounds make a deeply nested or huge file end in an error instead of growing the tree
// without limit.
constexpr int max_depth = 64;
constexpr int max_nodes = 4'000'000;

// Valid UTF-8 sequences as they are; every other byte as the Latin-1 letter it is.
QString decode_mixed(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = p[i];
    // The expected length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
    // gives 3 and 11110xxx gives 4. A continuation byte, or 0xF8 and up, gives 0, which is never
    // valid.
    int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    // Every following byte must have the form 10xxxxxx.
    for (int k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xC0) == 0x80;
    if (ok && len > 1) {
      const QString s = QString::fromUtf8(reinterpret_cast<const char*>(p + i), len);
      // Qt's decoder turns invalid forms such as overlong ones into U+FFFD. Any sequence that
      // decodes to it, an encoded U+FFFD included, is taken byte by byte instead.
      ok = !s.contains(QChar::ReplacementCharacter);
      if (ok) out += s;
    } else if (ok) {
      out += QChar(c);
    }
    // The fallback advances one byte only, so a bad lead byte never swallows the bytes after it.
    // For example, "é" stored as C3 A9 or as the lone byte E9 reads as the same letter.
    if (!ok) {
      out += QChar(c);  // Latin-1
      len = 1;
    }
    i += len;
  }
  return out;
}

std::optional<Node> parse_tree(const QString& text, QString* error) {
  QXmlStreamReader xml(text);
  Node root;
  // This holds pointers to the open elements, innermost last. Only the innermost open node gains
  // children, and a sibling is added only after the previous one has been closed and popped. A
  // growing vector therefore never moves a node a stacked pointer refers to.
  std::vector<Node*> stack;
  int nodes = 0;
  bool have_root = false;
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      // The depth test counts open elements, so at most 64 are nested; the node count covers the
      // whole file.
      if (++nodes > max_nodes || int(stack.size()) >= max_depth) {
        *error = QStringLiteral("the project is nested too deeply or too large");
        return std::nullopt;
      }
      Node n;
      n.tag = xml.name().toString();
      const auto attrs = xml.attributes();
      n.name = attrs.value(QLatin1String("name")).toString();
      n.type = attrs.value(QLatin1String("type")).toString();
      n.cls = attrs.value(QLatin1String("class")).toString();
      if (stack.empty()) {
        // A second top-level element stops the reading, and everything from it on is ignored.
        if (have_root) break;
        root = std::move(n);
        have_root = true;
        stack.push_back(&root);
      } else {
        stack.back()->kids.push_back(std::move(n));
        stack.push_back(&stack.back()->kids.back());
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (!stack.empty()) stack.pop_back();
    } else if (token == QXmlStreamReader::Characters && !stack.empty()) {
      // Text that arrives in several pieces is appended, so it comes out whole.
      stack.back()->text += xml.text();
    }
  }
  // The message gives the reader's line and error, or "no element" for a file without any.
  if (xml.hasError() || !have_root) {
    *error = QStringLiteral("the project is not readable XML (line %1: %2)")
                 .arg(xml.lineNumber())
                 .arg(xml.hasError() ? xml.errorString() : QStringLiteral("no element"));
    return std::nullopt;
  }
  return root;
}

// A null node gives a static empty list, so a loop over a missing property simply runs zero times.
const std::vector<Node>& kids_of(const Node* n) {
  static const std::vector<Node> none;
  return n ? n->kids : none;
}

// A null object gives null, so lookups can be chained through missing parts without checks.
const Node* property(const Node* obj, QStringView name) {
  if (!obj) return nullptr;
  for (const Node& k : obj->kids)
    if (k.tag == QLatin1String("property") && k.name == name) return &k;
  return nullptr;
}

// The object a property of type "object" holds.
const Node* object_in(const Node* prop) {
  if (!prop) return nullptr;
  for (const Node& k : prop->kids)
    if (k.tag == QLatin1String("object")) return &k;
  return nullptr;
}

const Node* object_property(const Node* obj, QStringView name) { return object_in(property(obj, name)); }

// Only the part after the last dot is compared, so "a.b.PointMass" matches "PointMass". A class
// without a dot is compared whole, because lastIndexOf gives -1.
bool class_is(const Node* obj, QStringView short_name) {
  if (!obj) return false;
  const qsizetype dot = obj->cls.lastIndexOf(QLatin1Char('.'));
  return QStringView(obj->cls).mid(dot + 1) == short_name;
}

QString short_class(const Node& obj) { return obj.cls.mid(obj.cls.lastIndexOf(QLatin1Char('.')) + 1); }

// Thrown-free number reading: a missing property gives `fallback`, a present one that
// does not read as a finite number sets `bad`.
struct Numbers {
  QString bad;
  // A missing property with no fallback records "missing" and returns 0; with a fallback it
  // returns that fallback silently. A value that is present but unreadable or infinite records an
  // error even when a fallback exists. Only the first problem is kept, so callers check bad once
  // after a batch of reads.
  double get(const Node* obj, QStringView name, std::optional<double> fallback = std::nullopt) {
    const Node* p = property(obj, name);
    if (!p) {
      if (!fallback && bad.isEmpty()) bad = QStringLiteral("\"%1\" is missing").arg(name);
      return fallback.value_or(0);
    }
    bool ok = false;
    const double v = p->text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
      if (bad.isEmpty()) bad = QStringLiteral("\"%1\" is not a number (\"%2\")").arg(name, p->text.trimmed().left(40));
      return fallback.value_or(0);
    }
    return v;
  }
  // A missing property gives fallback without error. A value such as "2.5", or one outside [least,
  // most], records "out of range" and returns fallback.
  int whole(const Node* obj, QStringView name, int fallback, int least, int most) {
    const double v = get(obj, name, fallback);
    if (v < least || v > most || v != std::floor(v)) {
      if (bad.isEmpty()) bad = QStringLiteral("\"%1\" is out of range (%2)").arg(name).arg(v);
      return fallback;
    }
    return static_cast<int>(v);
  }
};

QString text_of(const Node* obj, QStringView name) {
  const Node* p = property(obj, name);
  return p ? p->text : QString();
}

// "[12]" -> 12; other names give nullopt.
std::optional<int> array_index(const QString& name) {
  // At most nine digits are allowed, so the value always fits an int. "[007]" gives 7, while
  // "[-1]" gives nullopt.
  static const QRegularExpression re(QStringLiteral("^\\[(\\d{1,9})\\]$"));
  const auto m = re.match(name);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toInt();
}

// Metres per unit of the project's length unit; nullopt for one we do not know.
std::optional<double> metres_per_unit(const QString& unit) {
  // The unit is trimmed but matched case-sensitively, so "M" or "metre" count as unknown.
  static const std::map<QString, double> units = {
      {QStringLiteral("m"), 1.0}, {QStringLiteral("cm"), 0.01}, {QStringLiteral("mm"), 0.001}, {QStringLiteral("km"), 1000.0}};
  const auto it = units.find(unit.trimmed());
  if (it == units.end()) return std::nullopt;
  return it->second;
}

std::optional<double> kilograms_per_unit(const QString& unit) {
  static const std::map<QString, double> units = {{QStringLiteral("kg"), 1.0}, {QStringLiteral("g"), 0.001}};
  const auto it = units.find(unit.trimmed());
  if (it == units.end()) return std::nullopt;
  return it->second;
}

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// This bounds every frame number and count read from the clip. import_tracker_run uses the same
// bound for the clip's last step.
constexpr int max_frame_number = 10'000'000;

}  // namespace

// Given the list sorted by frame, as read_tracker_project leaves it, this returns the entry with
// the largest frame not past `frame`. A frame before all entries takes the first one, so with
// entries at 0, 30 and 60, frame 45 gives 30 and frame -5 gives 0. The list must not be empty.
const TrkAxes& TrackerProject::axes_at(int frame) const {
  const TrkAxes* found = &axes.front();
  for (const TrkAxes& a : axes)
    if (a.frame <= frame) found = &a;
  return *found;
}

// The first tape with a positive length and distinct endpoints wins: a tape from (0, 0) to (300,
// 400) pixels with length 2 m gives 250. Without such a tape, the start frame's x scale is used,
// which is already per metre.
double TrackerProject::pixels_per_metre() const {
  for (const TrkCalibration& c : calibrations) {
    const double d = std::hypot(c.x2 - c.x1, c.y2 - c.y1);
    if (c.length && *c.length > 0 && d > 0) return d / *c.length;
  }
  return axes_at(startframe).x_scale;
}

TrkReadResult read_tracker_project(const QByteArray& xml, qsizetype max_bytes) {
  TrkReadResult result;
  // This stores the reason and returns a copy of result, which holds nothing else.
  auto fail = [&](const QString& why) {
    result.error = why;
    return result;
  };
  // The size is checked before any decoding, so an oversized file is never parsed.
  if (xml.size() > max_bytes) return fail(QStringLiteral("the project is larger than %1 bytes").arg(max_bytes));
  QString error;
  const std::optional<Node> tree = parse_tree(decode_mixed(xml), &error);
  if (!tree) return fail(error);
  const Node* panel = &*tree;
  // The root must be an <object> whose class ends in TrackerPanel.
  if (panel->tag != QLatin1String("object") || !class_is(panel, u"TrackerPanel"))
    return fail(QStringLiteral("the file is not a Tracker project (no TrackerPanel)"));

  TrackerProject p;
  Numbers num;
  p.width = num.get(panel, u"width", 0.0);
  p.height = num.get(panel, u"height", 0.0);

  // A missing clip leaves video null as well, and the check below catches both.
  const Node* clip = object_property(panel, u"videoclip");
  const Node* video = object_property(clip, u"video");
  p.video_path = text_of(video, u"path").trimmed();
  if (!clip || !video || p.video_path.isEmpty()) return fail(QStringLiteral("the project names no video"));
  p.video_kind = class_is(video, u"ImageVideo") ? QStringLiteral("image sequence") : QStringLiteral("video");
  if (const Node* filters = property(video, u"filters"); filters && !filters->kids.empty())
    p.not_carried << QStringLiteral("the video filters");
  // stepsize has a floor of 1, so the divisions by it here and in import_tracker_run never see 0.
  p.video_framecount = num.whole(clip, u"video_framecount", 0, 0, max_frame_number);
  p.startframe = num.whole(clip, u"startframe", 0, 0, max_frame_number);
  p.stepsize = num.whole(clip, u"stepsize", 1, 1, max_frame_number);
  p.stepcount = num.whole(clip, u"stepcount", 0, 0, max_frame_number);
  p.starttime_ms = num.get(clip, u"starttime", 0.0);
  const Node* control = object_property(panel, u"clipcontrol");
  // This uses the clip control's delta_t, else the video's, else 0, which import_tracker_run
  // treats as unknown.
  p.delta_t_ms = num.get(control, u"delta_t", num.get(video, u"delta_t", 0.0));
  if (!num.bad.isEmpty()) return fail(QStringLiteral("the video clip: ") + num.bad);
  if (p.delta_t_ms < 0) return fail(QStringLiteral("the video clip: \"delta_t\" is negative"));
  // With stepcount 0 the clip runs to the last frame. For example, framecount 100, startframe 10
  // and stepsize 3 give (100 - 1 - 10) / 3 + 1 = 30 steps, covering frames 10 to 97.
  if (p.stepcount == 0 && p.video_framecount > p.startframe)
    p.stepcount = (p.video_framecount - 1 - p.startframe) / p.stepsize + 1;
  if (p.starttime_ms != 0) p.not_carried << QStringLiteral("the clip's start time (times here start at 0)");

  // A missing or unknown unit counts as metres, but only an unknown one that is present is noted.
  const double to_metres = metres_per_unit(text_of(panel, u"length_unit")).value_or(1.0);
  if (property(panel, u"length_unit") && !metres_per_unit(text_of(panel, u"length_unit")))
    p.not_carried << QStringLiteral("the length unit %1 (taken as metres)").arg(quoted(text_of(panel, u"length_unit")));
  const double to_kg = kilograms_per_unit(text_of(panel, u"mass_unit")).value_or(1.0);
  if (property(panel, u"mass_unit") && !kilograms_per_unit(text_of(panel, u"mass_unit")))
    p.not_carried << QStringLiteral("the mass unit %1 (taken as kilograms)").arg(quoted(text_of(panel, u"mass_unit")));

  const Node* coords = object_property(panel, u"coords");
  const Node* frames = property(coords, u"framedata");
  if (!coords || !frames) return fail(QStringLiteral("the project has no coordinate system"));
  for (const Node& k : frames->kids) {
    const auto index = array_index(k.name);
    const Node* fd = object_in(&k);
    if (!index || !fd) continue;
    TrkAxes a;
    a.frame = *index;
    a.x_origin = num.get(fd, u"xorigin");
    a.y_origin = num.get(fd, u"yorigin");
    a.angle_deg = num.get(fd, u"angle", 0.0);
    // xscale is pixels per project unit; dividing by metres per unit gives pixels per metre, so
    // 100 pixels per cm becomes 10000.
    a.x_scale = num.get(fd, u"xscale") / to_metres;
    // A missing yscale defaults to the raw xscale, so after the same division it equals x_scale.
    a.y_scale = num.get(fd, u"yscale", a.x_scale * to_metres) / to_metres;
    if (!num.bad.isEmpty()) return fail(QStringLiteral("the coordinate system, frame %1: ").arg(a.frame) + num.bad);
    // The comparison is negated so that 0 and negative scales fail.
    if (!(a.x_scale > 0) || !(a.y_scale > 0))
      return fail(QStringLiteral("the coordinate system, frame %1: the scale is not above 0").arg(a.frame));
    p.axes.push_back(a);
  }
  if (p.axes.empty()) return fail(QStringLiteral("the coordinate system has no frames"));
  // axes_at relies on this ascending order.
  std::sort(p.axes.begin(), p.axes.end(), [](const TrkAxes& a, const TrkAxes& b) { return a.frame < b.frame; });
  {
    const TrkAxes& used = p.axes_at(p.startframe);
    // Any frame whose axes differ from those in force at the start frame triggers one note; only
    // the axes in force at the start frame are carried.
    for (const TrkAxes& a : p.axes) {
      if (&a == &used) continue;
      if (a.x_origin != used.x_origin || a.y_origin != used.y_origin || a.angle_deg != used.angle_deg ||
          a.x_scale != used.x_scale || a.y_scale != used.y_scale) {
        p.not_carried << QStringLiteral("the changes of the axes from frame to frame (those of frame %1 are used)")
                             .arg(p.startframe);
        break;
      }
    }
    // The tolerance is relative to the x scale, so rounding alone adds no note.
    if (std::abs(used.x_scale - used.y_scale) > 1e-9 * used.x_scale)
      p.not_carried << QStringLiteral("a y scale unlike the x scale (the x scale is used)");
  }
  if (property(panel, u"referenceframe"))
    p.not_carried << QStringLiteral("the reference frame %1 (positions are in the video's axes)")
                         .arg(quoted(text_of(panel, u"referenceframe")));

  const Node* tracks = property(panel, u"tracks");
  // Every track is either carried, skipped (the axes track, already read as the coordinate system)
  // or named in not_carried.
  for (const Node& item : kids_of(tracks)) {
    const Node* t = object_in(&item);
    if (!t) continue;
    const QString name = text_of(t, u"name");
    if (class_is(t, u"CoordAxes")) continue;
    if (class_is(t, u"PointMass")) {
      TrkPointMass m;
      m.name = name;
      // The mass defaults to 1 in the project's unit and is then converted, so 500 g becomes 0.5
      // kg.
      m.mass = num.get(t, u"mass", 1.0) * to_kg;
      if (const Node* fd = property(t, u"framedata")) {
        for (const Node& k : fd->kids) {
          const auto index = array_index(k.name);
          const Node* mark = object_in(&k);
          // A frame entry without x is an unmarked frame and is skipped; an entry with x must also
          // have y.
          if (!index || !mark || !property(mark, u"x")) continue;
          m.marks.push_back({*index, num.get(mark, u"x"), num.get(mark, u"y")});
        }
      }
      if (!num.bad.isEmpty()) return fail(QStringLiteral("point mass %1: ").arg(quoted(name)) + num.bad);
      // This puts the marks in frame order, whatever order the file lists them in.
      std::sort(m.marks.begin(), m.marks.end(), [](const TrkMark& a, const TrkMark& b) { return a.frame < b.frame; });
      p.masses.push_back(std::move(m));
    } else if (class_is(t, u"TapeMeasure")) {
      TrkCalibration c;
      c.name = name;
      c.stick = text_of(t, u"stickmode").trimmed() == QLatin1String("true");
      const Node* fd = property(t, u"framedata");
      const Node* first = nullptr;
      // Only the tape's first indexed frame that holds an object is read.
      for (const Node& k : kids_of(fd))
        if (array_index(k.name) && object_in(&k)) {
          first = object_in(&k);
          break;
        }
      if (!first) continue;  // a tape never placed
      c.x1 = num.get(first, u"x1");
      c.y1 = num.get(first, u"y1");
      c.x2 = num.get(first, u"x2");
      c.y2 = num.get(first, u"y2");
      // Only the first indexed world length is looked at. If it is not a positive finite number,
      // the length stays unset and pixels_per_metre passes over this tape.
      if (const Node* lengths = property(t, u"worldlengths")) {
        for (const Node& k : lengths->kids) {
          if (!array_index(k.name)) continue;
          bool ok = false;
          const double v = k.text.trimmed().toDouble(&ok);
          if (ok && std::isfinite(v) && v > 0) c.length = v * to_metres;
          break;
        }
      }
      if (!num.bad.isEmpty()) return fail(QStringLiteral("tape measure %1: ").arg(quoted(name)) + num.bad);
      p.calibrations.push_back(c);
    } else if (class_is(t, u"CenterOfMass")) {
      p.not_carried << QStringLiteral("the centre of mass %1 (computed from other tracks)").arg(quoted(name));
    } else if (short_class(*t).contains(QLatin1String("Particle")) || short_class(*t).contains(QLatin1String("Model"))) {
      p.not_carried << QStringLiteral("the model %1 (a computed track)").arg(quoted(name));
    } else {
      p.not_carried << QStringLiteral("the %1 %2").arg(short_class(*t), quoted(name));
    }
  }
  if (const Node* tabs = property(panel, u"datatool_tabs"); tabs && !tabs->kids.empty())
    p.not_carried << QStringLiteral("the data tool's tabs and fits");
  result.project = std::move(p);
  return result;
}

namespace {

// std::to_chars gives the shortest text that reads back to the same double. Whole values get ".0"
// appended, so 2 becomes "2.0". "0.5", "1e+20", "nan" and "inf" are left as they are.
QString number_text(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  QString s = QString::fromLatin1(buf, int(r.ptr - buf));
  if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
    s += QStringLiteral(".0");
  return s;
}

// A thin layer over QXmlStreamWriter that appends to `out`. Every begin_object or begin_property
// must be matched by one end(), and value writes a whole property holding text.
class TrkWriter {
 public:
  explicit TrkWriter(QByteArray* out) : xml_(out) {
    xml_.setAutoFormatting(true);
    xml_.setAutoFormattingIndent(4);
    xml_.writeStartDocument();
  }
  void begin_object(const QString& cls) {
    xml_.writeStartElement(QStringLiteral("object"));
    xml_.writeAttribute(QStringLiteral("class"), cls);
  }
  void end() { xml_.writeEndElement(); }
  void begin_property(const QString& name, const QString& type, const QString& cls = {}) {
    xml_.writeStartElement(QStringLiteral("property"));
    xml_.writeAttribute(QStringLiteral("name"), name);
    xml_.writeAttribute(QStringLiteral("type"), type);
    if (!cls.isEmpty()) xml_.writeAttribute(QStringLiteral("class"), cls);
  }
  void value(const QString& name, const QString& type, const QString& text) {
    begin_property(name, type);
    xml_.writeCharacters(text);
    end();
  }
  void number(const QString& name, double v) { value(name, QStringLiteral("double"), number_text(v)); }
  void whole(const QString& name, int v) { value(name, QStringLiteral("int"), QString::number(v)); }
  void text(const QString& name, const QString& v) { value(name, QStringLiteral("string"), v); }
  void flag(const QString& name, bool v) { value(name, QStringLiteral("boolean"), v ? QStringLiteral("true") : QStringLiteral("false")); }
  void finish() { xml_.writeEndDocument(); }

 private:
  QXmlStreamWriter xml_;
};

// These are the package prefixes of the written class names; the reader compares only the part
// after the last dot.
const QString pkg_tracker = QStringLiteral("org.opensourcephysics.cabrillo.tracker.");
const QString pkg_media = QStringLiteral("org.opensourcephysics.media.core.");

}  // namespace

QByteArray write_tracker_project(const TrackerProject& p) {
  QByteArray out;
  TrkWriter w(&out);
  w.begin_object(pkg_tracker + QStringLiteral("TrackerPanel"));
  w.number(QStringLiteral("width"), p.width);
  w.number(QStringLiteral("height"), p.height);

  w.begin_property(QStringLiteral("videoclip"), QStringLiteral("object"));
  w.begin_object(pkg_media + QStringLiteral("VideoClip"));
  w.begin_property(QStringLiteral("video"), QStringLiteral("object"));
  // Only an image sequence carries its own delta_t. The clip control below always carries one, and
  // read_tracker_project consults that first.
  const bool images = p.video_kind == QLatin1String("image sequence");
  w.begin_object(images ? pkg_media + QStringLiteral("ImageVideo")
                        : QStringLiteral("org.opensourcephysics.media.ffmpeg.FFMPegVideo"));
  w.text(QStringLiteral("path"), p.video_path);
  if (images) w.number(QStringLiteral("delta_t"), p.delta_t_ms);
  w.end();
  w.end();
  w.whole(QStringLiteral("video_framecount"), p.video_framecount);
  w.whole(QStringLiteral("startframe"), p.startframe);
  w.whole(QStringLiteral("stepsize"), p.stepsize);
  w.whole(QStringLiteral("stepcount"), p.stepcount);
  w.number(QStringLiteral("starttime"), p.starttime_ms);
  // read_tracker_project does not read back readout, playallsteps or rate.
  w.text(QStringLiteral("readout"), QStringLiteral("frame"));
  w.flag(QStringLiteral("playallsteps"), true);
  w.end();
  w.end();

  w.begin_property(QStringLiteral("clipcontrol"), QStringLiteral("object"));
  w.begin_object(pkg_media + QStringLiteral("StepperClipControl"));
  w.number(QStringLiteral("rate"), 1.0);
  w.number(QStringLiteral("delta_t"), p.delta_t_ms);
  w.whole(QStringLiteral("frame"), p.startframe);
  w.end();
  w.end();

  w.begin_property(QStringLiteral("coords"), QStringLiteral("object"));
  w.begin_object(pkg_media + QStringLiteral("ImageCoordSystem"));
  // The axes are marked fixed only when there is at most one frame of them.
  for (const char* f : {"fixedorigin", "fixedangle", "fixedscale"}) w.flag(QString::fromLatin1(f), p.axes.size() <= 1);
  w.flag(QStringLiteral("locked"), false);
  // Frame data is keyed by frame number as "[n]", the form array_index reads back.
  w.begin_property(QStringLiteral("framedata"), QStringLiteral("array"),
                   QStringLiteral("[L") + pkg_media + QStringLiteral("ImageCoordSystem$FrameData;"));
  for (const TrkAxes& a : p.axes) {
    w.begin_property(QStringLiteral("[%1]").arg(a.frame), QStringLiteral("object"));
    w.begin_object(pkg_media + QStringLiteral("ImageCoordSystem$FrameData"));
    w.number(QStringLiteral("xorigin"), a.x_origin);
    w.number(QStringLiteral("yorigin"), a.y_origin);
    w.number(QStringLiteral("angle"), a.angle_deg);
    w.number(QStringLiteral("xscale"), a.x_scale);
    w.number(QStringLiteral("yscale"), a.y_scale);
    w.end();
    w.end();
  }
  w.end();
  w.end();
  w.end();
  // The units are always metres and kilograms, since read_tracker_project converts lengths and
  // masses into them.
  w.text(QStringLiteral("length_unit"), QStringLiteral("m"));
  w.text(QStringLiteral("mass_unit"), QStringLiteral("kg"));

  w.begin_property(QStringLiteral("tracks"), QStringLiteral("collection"), QStringLiteral("java.util.ArrayList"));
  w.begin_property(QStringLiteral("item"), QStringLiteral("object"));
  // The axes track comes first, then the tapes, then the point masses; the reader skips the axes
  // track.
  w.begin_object(pkg_tracker + QStringLiteral("CoordAxes"));
  w.text(QStringLiteral("name"), QStringLiteral("axes"));
  w.flag(QStringLiteral("visible"), true);
  w.end();
  w.end();
  for (const TrkCalibration& c : p.calibrations) {
    w.begin_property(QStringLiteral("item"), QStringLiteral("object"));
    w.begin_object(pkg_tracker + QStringLiteral("TapeMeasure"));
    w.text(QStringLiteral("name"), c.name);
    w.flag(QStringLiteral("visible"), true);
    w.flag(QStringLiteral("fixedtape"), true);
    w.flag(QStringLiteral("fixedlength"), true);
    w.flag(QStringLiteral("stickmode"), c.stick);
    w.begin_property(QStringLiteral("framedata"), QStringLiteral("array"),
                     QStringLiteral("[L") + pkg_tracker + QStringLiteral("TapeMeasure$FrameData;"));
    // A tape is written with a single position at frame [0].
    w.begin_property(QStringLiteral("[0]"), QStringLiteral("object"));
    w.begin_object(pkg_tracker + QStringLiteral("TapeMeasure$FrameData"));
    w.number(QStringLiteral("x1"), c.x1);
    w.number(QStringLiteral("y1"), c.y1);
    w.number(QStringLiteral("x2"), c.x2);
    w.number(QStringLiteral("y2"), c.y2);
    w.end();
    w.end();
    w.end();
    w.begin_property(QStringLiteral("worldlengths"), QStringLiteral("array"), QStringLiteral("[Ljava.lang.Double;"));
    // An unset length leaves worldlengths empty, which the reader turns back into no length.
    if (c.length) w.number(QStringLiteral("[0]"), *c.length);
    w.end();
    w.end();
    w.end();
  }
  for (const TrkPointMass& m : p.masses) {
    w.begin_property(QStringLiteral("item"), QStringLiteral("object"));
    w.begin_object(pkg_tracker + QStringLiteral("PointMass"));
    w.number(QStringLiteral("mass"), m.mass);
    w.text(QStringLiteral("name"), m.name);
    w.flag(QStringLiteral("visible"), true);
    w.flag(QStringLiteral("trail"), true);
    w.begin_property(QStringLiteral("framedata"), QStringLiteral("array"),
                     QStringLiteral("[L") + pkg_tracker + QStringLiteral("PointMass$FrameData;"));
    // Each mark goes under its own frame number, which import_tracker_run maps back onto the step
    // grid.
    for (const TrkMark& k : m.marks) {
      w.begin_property(QStringLiteral("[%1]").arg(k.frame), QStringLiteral("object"));
      w.begin_object(pkg_tracker + QStringLiteral("PointMass$FrameData"));
      w.number(QStringLiteral("x"), k.x);
      w.number(QStringLiteral("y"), k.y);
      w.end();
      w.end();
    }
    w.end();
    w.end();
    w.end();
  }
  // These close the tracks property and the panel object; finish then ends the document.
  w.end();
  w.end();
  w.finish();
  return out;
}

}  // namespace zvk
