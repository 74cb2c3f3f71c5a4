// Paging through a graph set, the View Graphs captions and the cover sheet's lines.
#include "graphs/graph_views.h"

#include <gtest/gtest.h>

namespace zvk {
namespace {

// Each case names a step and gives the view it reaches, the click mode it carries, the three
// button flags and the help topic. The first flag is off only on the table, and the second is off
// only on the cover.
TEST(ViewSteps, ButtonsPagesAndClickTool) {
  struct Case {
    const char* what;
    ViewStep step;
    int view, click_mode;
    ViewButtons buttons;
    std::optional<int> help;
  };
  // View 0 is the cover, views 1..n are the graphs and view n + 1 is the data table.
  const int n = 3;  // three graphs: views 0..4
  // step_next stops at the table and step_previous stops at the cover. step_to keeps the click
  // mode it is given, while next and previous reset it to 0. The cover has no help topic.
  const Case cases[] = {
      {"next from the cover", step_next(0, n), 1, 0, {true, true, true}, GRAPH_HELP_TOPIC},
      {"next from the last graph", step_next(3, n), 4, 0, {false, true, false}, DATA_TABLE_HELP_TOPIC},
      {"next from the table stays", step_next(4, n), 4, 0, {false, true, false}, DATA_TABLE_HELP_TOPIC},
      {"previous from graph 1", step_previous(1, n), 0, 0, {true, false, false}, std::nullopt},
      {"previous from the table", step_previous(4, n), 3, 0, {true, true, true}, GRAPH_HELP_TOPIC},
      {"item: the table keeps the tool", step_to(4, n, 2), 4, 2, {false, true, false}, DATA_TABLE_HELP_TOPIC},
      {"item: the cover", step_to(0, n, 1), 0, 1, {true, false, false}, std::nullopt},
      {"item: a graph", step_to(2, n, 1), 2, 1, {true, true, true}, GRAPH_HELP_TOPIC},
      {"no graphs: next shows the table", step_next(0, 0), 1, 0, {false, true, false}, DATA_TABLE_HELP_TOPIC},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the case name to any failure in this iteration.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.step.view, c.view);
    EXPECT_EQ(c.step.click_mode, c.click_mode);
    EXPECT_EQ(c.step.buttons, c.buttons);
    EXPECT_EQ(c.step.help_topic, c.help);
  }
  // The video redraws when a graph comes forward by an item, not for the cover or table.
  EXPECT_TRUE(step_to(2, n, 0).refresh_video);
  EXPECT_FALSE(step_to(0, n, 0).refresh_video);
  EXPECT_FALSE(step_to(4, n, 0).refresh_video);
}

// view_menu_items frames one item per graph with "Cover Sheet", which starts checked, and "Data
// Table". An empty horizontal name falls back to "Time (sec)" in the "<axis> versus <horizontal>"
// caption.
TEST(ViewMenu, CaptionsAndChecks) {
  GraphRecord a, b;
  a.axis_name = QStringLiteral("Position (m)");
  b.axis_name = QStringLiteral("Velocity (m/s)");
  std::vector<ViewMenuItem> items = view_menu_items({a, b}, {QString(), QStringLiteral("x1(m)")});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], (ViewMenuItem{QStringLiteral("Cover Sheet"), true}));
  EXPECT_EQ(items[1].caption, QStringLiteral("Position (m) versus Time (sec)"));
  EXPECT_EQ(items[2].caption, QStringLiteral("Velocity (m/s) versus x1(m)"));
  EXPECT_EQ(items[3], (ViewMenuItem{QStringLiteral("Data Table"), false}));
  // check_view_item leaves only the given index checked.
  check_view_item(items, 3);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(items[k].checked, k == 3);
}

// Non-negative numbers get a leading space, and fractions lose their leading zero. Plain values
// round to at most three decimals (0.12345 → .123). 0.0012345 keeps three significant digits as
// .00123.
TEST(CoverSheet, NumberStyle) {
  const std::pair<double, const char*> cases[] = {
      {1, " 1"},         {0.25, " .25"},   {0.005, " .005"}, {0, " 0"},
      {-0.25, "-.25"},   {12.5, " 12.5"},  {0.12345, " .123"},  // through "##0.###"
      {2500, " 2500"},   {0.0012345, " .00123"},                // scientific, two decimals
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(cover_number(v), QString::fromLatin1(text)) << v;
}

TEST(CoverSheet, LinesPerOption) {
  CoverSheetValues c;
  c.caption = QStringLiteral("Zelvan-Kinetics-ball");
  c.mass1 = 1;
  c.mass2 = 0.25f;
  c.inertia1 = 0.5f;
  c.inertia2 = 2;
  c.mean_radius = 0.3f;
  c.spring_amplitude = 0.1f;
  c.spring_constant = 12;
  c.spring_equilibrium = 0.4f;

  c.option = 1;
  auto lines = cover_sheet_lines(c);
  EXPECT_EQ(lines[0], c.caption);
  EXPECT_EQ(lines[1], QStringLiteral("Mass 1 is  1 kg."));
  for (int k : {2, 3, 4, 5}) EXPECT_FALSE(lines[k]) << k;
  EXPECT_EQ(lines[6], QStringLiteral("Use Graph>>/<<Graph or Menu View Graphs to see Plots."));

  // Option 10 fills every line, adding the second mass, the second inertia and the radius.
  c.option = 10;
  lines = cover_sheet_lines(c);
  for (int k = 0; k < 7; ++k) EXPECT_TRUE(lines[k]) << k;
  EXPECT_EQ(lines[3], QStringLiteral("Mass 2 is  .25 kg."));
  EXPECT_EQ(lines[4], QStringLiteral("Rotational inertia 2 is  2 kgm^2."));
  EXPECT_EQ(lines[5], QStringLiteral("The radius of the motion is  .3 meters."));

  // Option 9 drops the "1" from the mass line. Option 5 shows inertia1 as the centre-of-mass
  // inertia.
  c.option = 9;
  EXPECT_EQ(cover_sheet_lines(c)[1], QStringLiteral("Mass is  1 kg."));
  c.option = 5;
  EXPECT_EQ(cover_sheet_lines(c)[2], QStringLiteral("The cm rotational inertia is  .5 kgm^2."));
  c.option = 7;
  lines = cover_sheet_lines(c);
  EXPECT_EQ(lines[3], QStringLiteral("The spring constant (k) is about  12 N/m."));
  EXPECT_EQ(lines[4], QStringLiteral("The horizontal equilibrium position is about  .4 m."));
  EXPECT_FALSE(lines[5]);
  c.option = 8;
  EXPECT_EQ(cover_sheet_lines(c)[4], QStringLiteral("The vertical equilibrium position is about  .4 m."));
}

}  // namespace
}  // namespace zvk
