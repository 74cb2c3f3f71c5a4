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
