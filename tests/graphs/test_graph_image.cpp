// A graph saved as a picture: the PNG and the SVG show the points of the graph where
// its axes put them, and the same axis and point texts as the printed page of the
// same graph (its recorded drawing beside the reference test).
#include "graphs/graph_image.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>

namespace zvk {
namespace {

// The vector graph of the print test's recorded page.
GraphFigure vector_figure() {
  GraphFigure fig;
  GraphRecord& g = fig.record;
  g.title = QStringLiteral("Test graph - Zelvan-Kinetics-test");
  g.axis_name = QStringLiteral("Position (m)");
  g.kind = VECTOR_KIND;
  const int n = 6;
  g.n_points = n;
  g.times.assign(n + 1, 0.0);
  const QString labels[] = {QStringLiteral("Vx"), QStringLiteral("Vy"), QStringLiteral("V")};
  for (int s = 0; s < 3; ++s) {
    g.series_label[static_cast<std::size_t>(s)] = labels[s];
    g.series_values[static_cast<std::size_t>(s)].assign(n + 1, 0.0);
  }
  for (int i = 1; i <= n; ++i) {
    const double t = (i - 1) * 0.1, x = std::cos(3 * t), y = std::sin(3 * t);
    g.times[i] = t;
    g.series_values[0][i] = x;
    g.series_values[1][i] = y;
    g.series_values[2][i] = std::hypot(x, y) * (t > 0.45 ? 0 : 1);
  }
  g.hmin = 0;
  g.hmax = 1;
  g.h_interval = 0.2;
  const AxisRange v = vertical_axis(g).value_or(AxisRange{0, 1, 0.5});
  g.vmin = v.min;
  g.vmax = v.max;
  g.v_interval = v.interval;
  fig.axes = axes_of(g);
  fig.title = g.title;
  fig.axis_name = g.axis_name;
  return fig;
}

// The texts of the recorded page above its value table, in the order drawn.
QStringList page_texts() {
  QFile f(QStringLiteral(ZVK_REFERENCE_DIR "/page_vector.txt"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList out;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
    if (!line.startsWith(QStringLiteral("text "))) continue;
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.value(2).toDouble() >= 550) continue;  // the table under the graph
    const qsizetype open = line.indexOf(QLatin1Char('"')), close = line.indexOf(QLatin1Char('"'), open + 1);
    out << line.mid(open + 1, close - open - 1);
  }
  return out;
}

// Each point of each series has its colour within 4 px of where the axes put it (a
// point that a later series covers at the same place excepted).
void expect_points(const QImage& image, const GraphFigure& fig, double scale) {
  const PlotBox box;
  const double px = scale / 15;
  const QColor colours[] = {QColor(128, 0, 0), QColor(0, 128, 0), QColor(0, 0, 128)};
  const GraphRecord& g = fig.record;
  const auto at = [&](int slot, int i) {
    const AxisRange &h = fig.axes.horizontal, &v = fig.axes.vertical;
    return QPointF((box.left + (g.times[i] - h.min) / (h.max - h.min) * box.width) * px,
                   (box.top + (v.max - g.value(slot, i)) / (v.max - v.min) * box.height) * px);
  };
  for (int slot = 1; slot <= 3; ++slot) {
    for (int i = 1; i <= g.n_points; ++i) {
      const QPointF p = at(slot, i);
      bool covered = false;
      for (int later = slot + 1; later <= 3; ++later)
        covered = covered || QLineF(p, at(later, i)).length() < 3;
      if (covered) continue;
      bool found = false;
      for (int dy = -4; dy <= 4 && !found; ++dy) {
        for (int dx = -4; dx <= 4 && !found; ++dx) {
          const QColor c = image.pixelColor(int(p.x()) + dx, int(p.y()) + dy);
          const QColor& w = colours[slot - 1];
          found = std::abs(c.red() - w.red()) < 40 && std::abs(c.green() - w.green()) < 40 &&
                  std::abs(c.blue() - w.blue()) < 40;
        }
      }
      EXPECT_TRUE(found) << "slot " << slot << " point " << i << " at " << p.x() << ", " << p.y();
    }
  }
}

TEST(GraphImage, PngAndSvgShowThePointsAndThePagesTexts) {
  test::ensure_app();
  const GraphFigure fig = vector_figure();
  const QString dir = test::scratch_dir();

  ASSERT_TRUE(save_graph_figure(fig, dir + QStringLiteral("/g.png"), 2));
  const QImage png(dir + QStringLiteral("/g.png"));
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(818, 802));
  expect_points(png, fig, 2);

  ASSERT_TRUE(save_graph_figure(fig, dir + QStringLiteral("/g.SVG"), 2));
  QFile svg(dir + QStringLiteral("/g.SVG"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray bytes = svg.readAll();
  QStringList texts;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
  }
  EXPECT_FALSE(xml.hasError());
  QStringList want = page_texts();
  ASSERT_FALSE(want.isEmpty());
  want.sort();
  texts.sort();
  EXPECT_EQ(texts, want);

  QSvgRenderer renderer(bytes);
  ASSERT_TRUE(renderer.isValid());
  QImage drawn(png.size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  QPainter p(&drawn);
  renderer.render(&p, QRectF(drawn.rect()));
  p.end();
  expect_points(drawn, fig, 2);
}

TEST(GraphImage, AFolderThatCannotBeWrittenIsSaid) {
  test::ensure_app();
  const WriteResult w = save_graph_figure(vector_figure(), test::scratch_dir() + QStringLiteral("/no/g.png"), 1);
  EXPECT_EQ(w.error, FileError::PathNotFound);
}

}  // namespace
}  // namespace zvk
