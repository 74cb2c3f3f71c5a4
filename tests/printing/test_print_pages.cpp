// The printed pages of the print selection drawn onto a recording surface: the data
// table's sheets and pages, a custom plot from its window's values, the cover sheet.
#include "printing/print_pages.h"

#include "platform/recording_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zvk;

namespace {

using Kind = DrawCall::Kind;

// One surface pixel per page unit, at 100 pixels an inch: the fixed text metrics
// give a 9.75 pt row about 16 units high, as on paper.
RecordingSurface sheet() { return RecordingSurface(QSize(850, 1150), RecordingSurface::TextMetrics::Fixed, 100); }

// `rows` data rows and `series` columns; cell (c, r) reads "c:r".
DataTable table_of(int rows, int series) {
  DataTable t;
  t.last_row = rows + 1;
  t.last_column = series;
  t.series_columns = series;
  t.columns.assign(static_cast<std::size_t>(series) + 1, std::vector<QString>(static_cast<std::size_t>(rows) + 2));
  for (int c = 0; c <= series; ++c) {
    t.set_cell(c, 0, c == 0 ? QStringLiteral("t(s)") : QStringLiteral("H%1").arg(c));
    for (int r = 1; r <= rows; ++r) t.set_cell(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
  }
  return t;
}

// The text calls of every page, split at the page breaks.
std::vector<std::vector<DrawCall>> pages_of(const RecordingSurface& s) {
  std::vector<std::vector<DrawCall>> pages(1);
  for (const DrawCall& c : s.calls()) {
    if (c.kind == Kind::NewPage) pages.emplace_back();
    if (c.kind == Kind::Text) pages.back().push_back(c);
  }
  return pages;
}

const DrawCall* find_text(const std::vector<DrawCall>& texts, const QString& text) {
  for (const DrawCall& c : texts)
    if (c.text == text) return &c;
  return nullptr;
}

int count_text(const std::vector<DrawCall>& texts, const QString& text) {
  int n = 0;
  for (const DrawCall& c : texts) n += c.text == text;
  return n;
}

const QStringList kHeader{QStringLiteral("Ball - title"), QStringLiteral("Mass 1 = 1"), QStringLiteral("Mass 2 = .5")};

}  // namespace

TEST(PrintDataTable, ShortTableTwoGroupsOnOneSheetLongerTablesASheetAGroupWithTheHeader) {
  struct Case {
    int rows;
    int pages;
  } cases[] = {{10, 1}, {30, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rows);
    RecordingSurface s = sheet();
    EXPECT_EQ(print_data_table(s, table_of(k.rows, 12), kHeader), k.pages);
    const auto pages = pages_of(s);
    ASSERT_EQ(static_cast<int>(pages.size()), k.pages);
    for (const auto& page : pages) {
      for (const QString& line : kHeader) EXPECT_EQ(count_text(page, line), 1);
      EXPECT_DOUBLE_EQ(find_text(page, kHeader[0])->y1, 75);
      EXPECT_DOUBLE_EQ(find_text(page, kHeader[0])->x1, 50);
    }
    // Column j of a group at x = 50 + 100 j, the time column at 50, headings in 8.25 pt.
    const auto& first = pages.front();
    EXPECT_DOUBLE_EQ(find_text(first, QStringLiteral("1:1"))->x1, 150);
    EXPECT_DOUBLE_EQ(find_text(first, QStringLiteral("6:1"))->x1, 650);
    EXPECT_DOUBLE_EQ(find_text(first, QStringLiteral("0:1"))->x1, 50);
    EXPECT_EQ(find_text(first, QStringLiteral("H1"))->font.size, 8.25);
    EXPECT_EQ(find_text(first, QStringLiteral("1:1"))->font.size, 9.75);
    const DrawCall* seventh = find_text(pages.back(), QStringLiteral("7:1"));
    ASSERT_NE(seventh, nullptr);
    EXPECT_DOUBLE_EQ(seventh->x1, 150);
    if (k.pages == 1) {
      // Columns 7 to 12 go under the last row of columns 1 to 6.
      EXPECT_GT(seventh->y1, find_text(first, QStringLiteral("1:10"))->y1 + 30);
    }
    // No group past column 12.
    EXPECT_EQ(find_text(pages.back(), QStringLiteral("13:1")), nullptr);
  }
}

TEST(PrintDataTable, LongGroupGoesOnOverPagesWithHeaderAndHeadingsRepeated) {
  RecordingSurface s = sheet();
  const int pages = print_data_table(s, table_of(120, 12), kHeader);
  const auto texts = pages_of(s);
  ASSERT_EQ(static_cast<int>(texts.size()), pages);
  EXPECT_GE(pages, 4);  // two groups of 121 rows, more than a page each
  int rows_seen = 0;
  for (const auto& page : texts) {
    EXPECT_EQ(count_text(page, kHeader[0]), 1);
    EXPECT_EQ(count_text(page, QStringLiteral("t(s)")), 1);
    for (const DrawCall& c : page) EXPECT_LE(c.y1, TABLE_PAGE_END);
    for (const DrawCall& c : page) rows_seen += c.text.startsWith(QStringLiteral("0:"));
  }
  // Every row of each group once (time column printed with both groups).
  EXPECT_EQ(rows_seen, 2 * 120);
  for (int r = 1; r <= 120; ++r) {
    int n = 0;
    for (const auto& page : texts) n += count_text(page, QStringLiteral("12:%1").arg(r));
    EXPECT_EQ(n, 1) << r;
  }
}

TEST(PrintDataTable, StopsAfterEightGroups) {
  RecordingSurface s = sheet();
  EXPECT_EQ(print_data_table(s, table_of(30, 50), kHeader), 8);
  const auto texts = pages_of(s);
  EXPECT_NE(find_text(texts.back(), QStringLiteral("48:1")), nullptr);
  EXPECT_EQ(find_text(texts.back(), QStringLiteral("49:1")), nullptr);
}

namespace {

// Values 0..10 across, 0..4 up, steps 2 and 1; three points.
CustomPlotPage plot_page() {
  CustomPlotPage p;
  p.title = QStringLiteral("Custom Plot - ball");
  p.time_sec = QStringLiteral("X1(m)");
  p.vname = QStringLiteral("Vx1(m/s)");
  p.hmin = QStringLiteral("0");
  p.hmax = QStringLiteral("10");
  p.vmin = QStringLiteral("0");
  p.vmax = QStringLiteral("4");
  p.h_step = QStringLiteral("2");
  p.v_step = QStringLiteral("1");
  p.horz_ticks = {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")};
  p.vert_ticks = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  p.n = 3;
  p.h_values = {0, 0, 5, 10};
  p.v_values = {0, 0, 2, 4};
  return p;
}

std::vector<DrawCall> grid_lines(const RecordingSurface& s) {
  std::vector<DrawCall> lines;
  for (const DrawCall& c : s.of_kind(Kind::Line)) {
    const bool vertical = c.x1 == c.x2 && c.y1 == 425 && c.y2 == 125;
    const bool horizontal = c.y1 == c.y2 && c.x1 == 175 && c.x2 == 650;
    if (vertical || horizontal) lines.push_back(c);
  }
  return lines;
}

}  // namespace

TEST(PrintCustomPlot, PlotsTheWindowsValuesWithAsterisksGridAndTable) {
  RecordingSurface s(QSize(850, 1100), RecordingSurface::TextMetrics::Fixed, 100);
  print_custom_plot(s, plot_page());
  const auto boxes = s.of_kind(Kind::Box);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(std::tuple(boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2), std::tuple(75.0, 50.0, 725.0, 500.0));
  EXPECT_EQ(std::tuple(boxes[1].x1, boxes[1].y1, boxes[1].x2, boxes[1].y2), std::tuple(175.0, 125.0, 650.0, 425.0));

  const auto texts = s.of_kind(Kind::Text);
  std::vector<DrawCall> stars;
  for (const DrawCall& c : texts)
    if (c.text == QStringLiteral("*")) stars.push_back(c);
  ASSERT_EQ(stars.size(), 3u);
  // Point (5, 2) sits mid box: the asterisk centred across, a third of its height above.
  const double w = s.text_width(QStringLiteral("*")), h = s.text_height(QStringLiteral("*"));
  EXPECT_NEAR(stars[1].x1, 412.5 - w / 2, 1e-9);
  EXPECT_NEAR(stars[1].y1, 275 - h / 3, 1e-9);
  // Lines join the points; 4 vertical and 3 horizontal grid lines.
  const auto lines = s.of_kind(Kind::Line);
  EXPECT_EQ(std::tuple(lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2), std::tuple(175.0, 425.0, 412.5, 275.0));
  EXPECT_EQ(grid_lines(s).size(), 7u);
  // The table under the plot: the column names at 550, then the values.
  auto at = [&](const QString& text, double x, double y) {
    for (const DrawCall& c : texts)
      if (c.text == text && c.x1 == x && c.y1 == y) return true;
    return false;
  };
  EXPECT_TRUE(at(QStringLiteral("X1(m)"), 75, 550));
  EXPECT_TRUE(at(QStringLiteral("Vx1(m/s)"), 275, 550));
  s.set_font(texts.back().font);
  const double row = s.text_height();
  EXPECT_TRUE(at(QStringLiteral("10"), 75, 550 + 3 * row));
  EXPECT_TRUE(at(QStringLiteral("4"), 275, 550 + 3 * row));
  EXPECT_DOUBLE_EQ(find_text(texts, QStringLiteral("Custom Plot - ball"))->x1, 175);
}

TEST(PrintCustomPlot, GridIsBoundedAndBadStepsOrAxesDrawNoGrid) {
  struct Case {
    const char* h_step;
    const char* v_step;
    const char* hmax;
    std::size_t grid;
  } cases[] = {
      {"0", "0", "10", 0},
      {"-2", "nan", "10", 0},
      {"0.0001", "0.0001", "10", 22},  // at most 11 each way
      {"2", "1", "0", 3},              // no horizontal length: only the value grid
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.h_step);
    CustomPlotPage p = plot_page();
    p.h_step = QString::fromLatin1(k.h_step);
    p.v_step = QString::fromLatin1(k.v_step);
    p.hmax = QString::fromLatin1(k.hmax);
    RecordingSurface s(QSize(850, 1100), RecordingSurface::TextMetrics::Fixed, 100);
    print_custom_plot(s, p);
    EXPECT_EQ(grid_lines(s).size(), k.grid);
  }
}

TEST(PrintCustomPlot, TableStopsAtTheFootOfThePage) {
  CustomPlotPage p = plot_page();
  p.n = 200;
  p.h_values.assign(201, 1.0);
  p.v_values.assign(201, 1.0);
  p.v_values[5] = std::numeric_limits<double>::quiet_NaN();
  RecordingSurface s(QSize(850, 1100), RecordingSurface::TextMetrics::Fixed, 100);
  print_custom_plot(s, p);
  int rows = 0;
  for (const DrawCall& c : s.of_kind(Kind::Text)) {
    if (c.y1 > 550 && c.x1 == 75) {
      ++rows;
      EXPECT_LE(c.y1, 1000);
    }
  }
  EXPECT_GT(rows, 10);
  EXPECT_LT(rows, 200);
}

TEST(PrintCoverSheet, TitleAndShownLinesCentred) {
  CoverSheetTexts t;
  t.title = QStringLiteral("Zelvan-Kinetics-ball");
  t.lines[0] = QStringLiteral("OPTION 1 - A SINGLE NON-ROTATING OBJECT");
  t.lines[2] = QStringLiteral("Mass 1 = 1");  // Label1(3); (2), (4), (5) not shown
  RecordingSurface s = sheet();
  print_cover_sheet(s, t);
  const auto texts = s.of_kind(Kind::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].font.size, 24);
  EXPECT_DOUBLE_EQ(texts[0].y1, 350);
  EXPECT_EQ(texts[1].font.size, 15);
  EXPECT_EQ(texts[2].text, QStringLiteral("Mass 1 = 1"));
  for (const DrawCall& c : texts) {
    SurfaceFont f = c.font;
    s.set_font(f);
    EXPECT_NEAR(c.x1 + s.text_width(c.text) / 2, 425, 1e-9);
  }
  s.set_font(texts[1].font);
  EXPECT_NEAR(texts[2].y1, texts[1].y1 + s.text_height(texts[1].text) + 75, 1e-9);
  EXPECT_EQ(table_header_lines(t), (QStringList{t.title, *t.lines[0], *t.lines[2]}));
}
