// The QPainter surface: marks land on the right pixels, layers behave like a window
// that keeps persistent drawing, and text is measured with the mapped fonts.
#include "core/experiment_state.h"
#include "marking/overlay.h"
#include "platform/painter_surface.h"
#include "platform/recording_surface.h"
#include "support/test_support.h"

#include <QFontInfo>
#include <QtTest>

namespace zvk {

namespace {

// The three ways the program puts text on screen at a display scale: a document pane
// (a picture whose resolution follows the scale), the data grid (straight onto a
// widget that keeps 96 dots per inch, the surface sized at the scale) and a graph
// (layer images at the scale).
enum class Target { DocumentPane, DataGrid, GraphLayers };

// The ink's left and right edges in pixels, to a fraction of a pixel: an edge column
// that is only partly dark (antialiased) counts for as much of a pixel as it is dark,
// so the measure does not shrink the ink by a fixed pixel at every scale. Text is black
// on white or on transparent.
struct InkSpan {
  double left = -1, right = -1;  // -1 when there is no ink
  double width() const { return right - left; }
};

// Columns `from` to `to` (clipped to the image).
InkSpan ink_columns(const QImage& picture, int from, int to) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  from = std::max(0, from);
  to = std::min(image.width() - 1, to);
  std::vector<double> dark(static_cast<std::size_t>(std::max(0, to - from + 1)), 0.0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = from; x <= to; ++x) {
      const double d = qAlpha(line[x]) / 255.0 * (1.0 - qGray(line[x]) / 255.0);
      double& column = dark[static_cast<std::size_t>(x - from)];
      column = std::max(column, d);
    }
  }
  InkSpan span;
  for (int x = from; x <= to; ++x) {
    const double d = dark[static_cast<std::size_t>(x - from)];
    if (d < 0.05) continue;
    if (span.left < 0) span.left = x + 1.0 - d;
    span.right = x + d;
  }
  return span;
}

// `word` drawn with its cell's top left at (x, y) twips on a 9000 x 900 twips strip at
// display scale `ds`; the strip's pixels. A document draws letter by letter at the
// places its layout measured (`advances`, twips); the others draw the word at once.
QImage draw_word(Target target, double ds, const SurfaceFont& font, double x, double y, const QString& word,
                 const std::vector<double>& advances) {
  const QSize px(static_cast<int>(std::lround(9000 / 15.0 * ds)), static_cast<int>(std::lround(900 / 15.0 * ds)));
  const double ppi = 96.0 * ds;
  auto draw = [&](PainterSurface& s) {
    s.scale(0, 0, 9000, 900);
    s.set_font(font);
    s.set_foreground(Qt::black);
    if (target != Target::DocumentPane) {
      s.move_to(x, y);
      s.draw_text(word);
      return;
    }
    double at = x;
    for (int k = 0; k < word.size(); ++k) {
      s.move_to(at, y);
      s.draw_text(word.mid(k, 1));
      at += advances[static_cast<std::size_t>(k)];
    }
  };
  QImage image(px, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  if (target == Target::GraphLayers) {
    PainterSurface s(px, ppi);
    draw(s);
    return s.composed_image();
  }
  if (target == Target::DocumentPane) {
    const int dots_per_metre = static_cast<int>(std::lround(ppi / 0.0254));
    image.setDotsPerMeterX(dots_per_metre);
    image.setDotsPerMeterY(dots_per_metre);
    PainterSurface s(&image);
    draw(s);
  } else {
    PainterSurface s(&image, ppi);
    draw(s);
  }
  return image;
}

}  // namespace

class TestPainterSurface : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    test::reset_state_for_test();
    state.params.max_frame = 10;
  }

  void circle_is_drawn_where_the_mark_is() {
    state.x1_values[0] = 0.5f;  // the window's centre at the default scale
    state.y1_values[0] = 0.375f;
    state.x2_values[1] = 0.25f;
    state.y2_values[1] = 0.5f;
    state.circle_size = 3;
    PainterSurface s(QSize(400, 300));
    s.set_foreground(Qt::black);
    draw_overlay(s);
    const QImage img = s.composed_image();
    QCOMPARE(img.pixelColor(200, 150), QColor(255, 0, 0));
    QCOMPARE(img.pixelColor(100, 100), QColor(0, 255, 0));
    // Radius 1/50 m is 8 pixels at 400 units per metre: the outline is dark, outside clear.
    QVERIFY(img.pixelColor(200 + 8, 150).red() < 128);
    QCOMPARE(img.pixelColor(200 + 12, 150).alpha(), 0);
    // The origin mark's upward arm along the left edge (40 pixels long), in the Data Set 1
    // colour; the arm along x lies on the bottom edge itself.
    QCOMPARE(img.pixelColor(0, 270), QColor(255, 0, 0));
    QCOMPARE(img.pixelColor(0, 250).alpha(), 0);
    state.x1_values[0] = state.y1_values[0] = UNMARKED;
    state.x2_values[1] = state.y2_values[1] = UNMARKED;
  }

  void same_mark_on_a_larger_window() {
    state.x1_values[0] = 0.25f;
    state.y1_values[0] = 0.25f;
    PainterSurface s(QSize(800, 600));
    draw_overlay(s);
    QCOMPARE(s.composed_image().pixelColor(200, 600 - 200), QColor(255, 0, 0));
    state.x1_values[0] = state.y1_values[0] = UNMARKED;
  }

  void temporary_layer_goes_at_refresh() {
    PainterSurface s(QSize(100, 100));
    s.set_draw_width(3);
    s.line(10, 10, 90, 10, Qt::blue);
    s.set_layer(SurfaceLayer::Temporary);
    s.line(10, 50, 90, 50, Qt::green);
    QCOMPARE(s.composed_image().pixelColor(50, 50), QColor(Qt::green));
    s.clear_temporary();
    QCOMPARE(s.composed_image().pixelColor(50, 50).alpha(), 0);
    QCOMPARE(s.composed_image().pixelColor(50, 10), QColor(Qt::blue));
    s.set_background(Qt::white);
    s.clear();
    QCOMPARE(s.composed_image().pixelColor(50, 10), QColor(Qt::white));
  }

  void paints_straight_onto_a_device() {
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      PainterSurface s(&page);
      s.scale(0, 0, 20, 10);
      s.box(1, 1, 3, 3, Qt::red, true);
      s.circle(10, 5, 1, Qt::black, QColor(Qt::blue));
    }
    QCOMPARE(page.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(page.pixelColor(100, 50), QColor(Qt::blue));
    QCOMPARE(page.pixelColor(150, 80), QColor(Qt::white));
  }

  void text_is_measured_with_the_liberation_faces() {
    QCOMPARE(QFontInfo(qt_font({QStringLiteral("Times New Roman"), 12})).family(),
             QStringLiteral("Liberation Serif"));
    QCOMPARE(QFontInfo(qt_font({QStringLiteral("MS Sans Serif"), 8.25})).family(),
             QStringLiteral("Liberation Sans"));
    PainterSurface s(QSize(400, 300));
    s.set_font({QStringLiteral("Times New Roman"), 12});
    const double wide = s.text_width(QStringLiteral("MMMM"));
    QVERIFY(wide > s.text_width(QStringLiteral("iiii")));
    QVERIFY(wide > 20 && wide < 80);  // 12 pt M at 96 ppi: about 14 pixels each
    QVERIFY(s.text_height() > 12 && s.text_height() < 22);
    // Twice the logical units per pixel, twice the width in units.
    s.scale(0, 0, 800, 600);
    QVERIFY(qAbs(s.text_width(QStringLiteral("MMMM")) - 2 * wide) < 1e-9);
    // The symbol font measures the Greek letters it shows.
    s.scale_pixels();
    s.set_font({QStringLiteral("symbol"), 12});
    const double omega = s.text_width(QStringLiteral("w"));
    s.set_font({QStringLiteral("Times New Roman"), 12});
    QCOMPARE(omega, s.text_width(QStringLiteral("\u03C9")));
    // The recording surface can measure with the same fonts.
    RecordingSurface r(QSize(400, 300), RecordingSurface::TextMetrics::Fonts);
    r.set_font({QStringLiteral("Times New Roman"), 12});
    QCOMPARE(r.text_width(QStringLiteral("MMMM")), wide);
  }

  // A paragraph laid out once in twips (as the browser lays out its documents) and
  // drawn word by word at each display scale: every word's ink starts where the
  // layout put it and is the scale times as wide as at scale 1, so words neither
  // shrink nor come apart into letters.
  void text_follows_the_display_scale_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("points");
    QTest::newRow("document") << int(Target::DocumentPane) << QStringLiteral("Times New Roman") << 9.75;
    QTest::newRow("data grid") << int(Target::DataGrid) << QStringLiteral("MS Sans Serif") << 8.25;
    QTest::newRow("graph markers") << int(Target::GraphLayers) << QStringLiteral("MS Sans Serif") << 8.25;
    QTest::newRow("graph stars") << int(Target::GraphLayers) << QStringLiteral("MS Sans Serif") << 12.0;
  }
  void text_follows_the_display_scale() {
    QFETCH(int, target);
    QFETCH(QString, font);
    QFETCH(double, points);
    const SurfaceFont f{font, points};
    const QStringList words = QStringLiteral("When you let go of the ball, the experiment starts: x1 v2 * Deq -4.26E+00")
                                  .split(QLatin1Char(' '));
    RecordingSurface layout(QSize(600, 60), RecordingSurface::TextMetrics::Fonts);
    layout.scale(0, 0, 9000, 900);
    layout.set_font(f);
    double x = 120;
    for (const QString& word : words) {
      std::vector<double> advances;
      for (const QChar c : word) advances.push_back(layout.text_width(QString(c)));
      // The word as it should look at every scale: drawn eight times as large, where
      // a pixel's rounding is an eighth of one at scale 1.
      const double fine = 8;
      const double word_px = layout.text_width(word) / 15.0;
      auto ink_at = [&](double ds) {
        const double origin = x / 15.0 * ds;
        const QImage image = draw_word(Target(target), ds, f, x, 150, word, advances);
        InkSpan ink = ink_columns(image, static_cast<int>(origin - 4 * ds), static_cast<int>(origin + (word_px + 4) * ds));
        ink.left -= origin;  // from the layout's position
        ink.right -= origin;
        return ink;
      };
      const InkSpan ideal = ink_at(fine);
      QVERIFY2(std::abs(ideal.left) < 3 * fine, qPrintable(word));  // a letter's own margin at most
      for (double ds : {1.0, 1.25, 1.5, 2.0}) {
        const InkSpan ink = ink_at(ds);
        const double want_left = ideal.left * ds / fine, want_width = ideal.width() * ds / fine;
        const QString where = QStringLiteral("%1 at %2: ink from %3 wide %4, wanted from %5 wide %6")
                                  .arg(word).arg(ds).arg(ink.left).arg(ink.width()).arg(want_left).arg(want_width);
        QVERIFY2(std::abs(ink.left - want_left) <= 1.0, qPrintable(where));
        // The end within a pixel too: an antialiased edge of a slanted letter (W, v, *)
        // is found to half a pixel at small sizes, so each edge gets the pixel.
        QVERIFY2(std::abs(ink.right - (want_left + want_width)) <= 1.0, qPrintable(where));
      }
      x += layout.text_width(word + QLatin1Char(' '));
    }
  }

  void symbol_text_draws_greek_glyphs() {
    PainterSurface a(QSize(60, 40)), b(QSize(60, 40));
    a.set_font({QStringLiteral("symbol"), 20});
    a.draw_text(QStringLiteral("w"));
    b.set_font({QStringLiteral("Times New Roman"), 20});
    b.draw_text(QStringLiteral("\u03C9"));
    QCOMPARE(a.composed_image(), b.composed_image());
    QVERIFY(a.current_x() > 0);
  }
};

}  // namespace zvk

ZVK_QTEST_MAIN(zvk::TestPainterSurface)
#include "test_painter_surface.moc"
