#include "person_marks.h"

#include <QFile>
#include <QXmlStreamReader>

namespace zvk::bench {

namespace {

// One open element: its tag and the attributes that tell what it holds.
struct Open {
  QString tag, name, cls;
};

bool is_point_mass(const Open& e) {
  return e.tag == QLatin1String("object") && e.cls.endsWith(QLatin1String(".tracker.PointMass"));
}

}  // namespace

std::vector<PersonTrack> read_person_tracks(const QString& path, std::string* why) {
  std::vector<PersonTrack> tracks;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (why) *why = "cannot be read";
    return tracks;
  }
  QXmlStreamReader xml(&file);
  std::vector<Open> stack;
  std::vector<std::size_t> owners;  // stack depth of each open point mass
  while (!xml.atEnd()) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const auto a = xml.attributes();
      stack.push_back({xml.name().toString(), a.value(QLatin1String("name")).toString(),
                       a.value(QLatin1String("class")).toString()});
      if (is_point_mass(stack.back())) {
        owners.push_back(stack.size());
        tracks.emplace_back();
        continue;
      }
      if (owners.empty() || stack.back().tag != QLatin1String("property")) continue;
      const std::size_t n = stack.size();
      const QString& name = stack.back().name;
      // The track's own name: a property directly inside the point mass.
      if (name == QLatin1String("name") && n == owners.back() + 1) {
        tracks.back().name = xml.readElementText().toStdString();
        stack.pop_back();
        continue;
      }
      // x or y of a frame: property "[k]" > object FrameData > property x|y.
      if ((name == QLatin1String("x") || name == QLatin1String("y")) && n >= 3 &&
          stack[n - 2].cls.endsWith(QLatin1String("PointMass$FrameData")) && stack[n - 3].name.startsWith('[')) {
        bool ok_frame = false, ok_value = false;
        const int frame = stack[n - 3].name.mid(1, stack[n - 3].name.size() - 2).toInt(&ok_frame);
        const double v = xml.readElementText().toDouble(&ok_value);
        stack.pop_back();
        if (!ok_frame || !ok_value) continue;
        PixelPoint& p = tracks.back().marks[frame];
        (name == QLatin1String("x") ? p.x : p.y) = v;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (!owners.empty() && owners.back() == stack.size()) owners.pop_back();
      stack.pop_back();
    }
  }
  if (xml.hasError()) {
    if (why) *why = xml.errorString().toStdString();
    tracks.clear();
  }
  // Tracks without marks (a point mass the person never placed) tell nothing.
  std::erase_if(tracks, [](const PersonTrack& t) { return t.marks.empty(); });
  return tracks;
}

}  // namespace zvk::bench
