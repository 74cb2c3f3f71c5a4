/*
 * Checks how clicks on the video set a new scale or origin, and how the scale multiplier works,
 * using the fixture's scripted prompts. Answers and inputs are queued before the call that shows a
 * dialog, and prompts->shown records each dialog in order. start_new_scale and start_new_origin
 * arm a pending flag after their first message. Later handle_video_click calls supply the points.
 * Finishing rescales or shifts the marked values and leaves UNMARKED entries alone. Effects on
 * other windows appear as strings in the fixture's calls list.
 */
#include "core/local_help.h"
#include "core/readouts.h"
#include "marking/marking.h"
#include "marking/scale_origin.h"
#include "marking_fixture.h"

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using ScaleOrigin = MarkingFixture;

// Pixels of logical point (x, y) in the 400 x 300 pixel window.
void scale_click(int button, double x, double y) {
  // Pixel rows count down from the top of the 300-pixel window, so logical y is flipped: logical
  // (100, 100) becomes pixel (100, 200).
  handle_video_click(button, x, 300 - y, 400, 300);
}

TEST_F(ScaleOrigin, NewScaleAndOriginNeedAVideo) {
  state.video_open = false;
  start_new_scale();
  start_new_origin();
  // Without an open video both commands show only this message. Neither pending flag is set, so
  // later clicks are not taken as scale or origin points.
  EXPECT_EQ(prompts->texts(),
            (QStringList{"There is no video open.", "There is no video open."}));
  EXPECT_FALSE(state.new_scale_pending);
  EXPECT_FALSE(state.new_origin_pending);
}

TEST_F(ScaleOrigin, HundredUnitsAsHalfAMetreGiveScale200) {
  state.x1_values[2] = 0.25f;
  state.y1_values[2] = 0.125f;
  state.params.x_origin = 0.1f;
  // The Ok answer goes to the instruction message that start_new_scale shows first.
  prompts->answers.push_back(Answer::Ok);
  start_new_scale();
  ASSERT_TRUE(state.new_scale_pending);
  // Both points are reset to -1000 and -2000 before any click.
  EXPECT_FLOAT_EQ(state.scale_point1_x, -1000);
  EXPECT_FLOAT_EQ(state.scale_point2_x, -2000);

  // Button 1 sets point 1; button 2, in the next click, sets point 2.
  scale_click(1, 100, 100);
  EXPECT_FLOAT_EQ(state.scale_point1_x, 100);
  EXPECT_EQ(prompts->shown.size(), 1u);  // still waiting for the second point
  prompts->inputs.push_back(QStringLiteral("0.5"));
  scale_click(2, 160, 180);  // 60 across, 80 up: 100 units apart
  ASSERT_EQ(prompts->shown.size(), 2u);
  EXPECT_TRUE(prompts->shown[1].input);
  EXPECT_EQ(prompts->shown[1].text,
            QStringLiteral("Enter the Real-World distance, in meters, between the two points you "
                           "just marked."));
  EXPECT_EQ(prompts->shown[1].title, QStringLiteral("New Video Scale"));
  EXPECT_EQ(prompts->shown[1].default_text, QStringLiteral("1"));

  EXPECT_FALSE(state.new_scale_pending);
  // The scale is pixels over metres: 100 / 0.5 = 200 pixels per metre, the same on both axes.
  EXPECT_FLOAT_EQ(state.params.video_scale_x, 200);
  EXPECT_FLOAT_EQ(state.params.video_scale_y, 200);
  EXPECT_FLOAT_EQ(state.previous_scale_x, 400);
  // Marks are multiplied by old over new scale, 400 / 200 = 2, so 0.25 becomes 0.5 and 0.125
  // becomes 0.25.
  EXPECT_FLOAT_EQ(state.x1_values[2], 0.5f);
  EXPECT_FLOAT_EQ(state.y1_values[2], 0.25f);
  EXPECT_FLOAT_EQ(state.params.x_origin, 0.2f);  // the origin stays where it was on screen
  // UNMARKED entries are not rescaled.
  EXPECT_EQ(state.x1_values[3], UNMARKED);
  // The window now spans 2 m by 1.5 m.
  const QPointF corner = pointer_to_window_metres(400, 0, 400, 300);
  EXPECT_DOUBLE_EQ(corner.x(), 2.0);
  EXPECT_DOUBLE_EQ(corner.y(), 1.5);
}

TEST_F(ScaleOrigin, APointOnTheLeftOrBottomEdgeIsNotAcceptedAsMarked) {
  prompts->answers.push_back(Answer::Ok);
  start_new_scale();
  scale_click(1, 0, 100);    // left edge
  scale_click(2, 200, 100);
  // The x = 0 click was refused, so point 1 is still unset and the button-2 click alone does not
  // finish. The later button-1 click completes the pair and opens the distance dialog.
  EXPECT_EQ(prompts->shown.size(), 1u);  // no distance dialog
  EXPECT_TRUE(state.new_scale_pending);
  scale_click(1, 50, 100);
  EXPECT_EQ(prompts->shown.size(), 2u);
  EXPECT_FALSE(state.new_scale_pending);  // cancelled: the scale stays
  // No input was queued for the distance dialog, so the default 400 remains.
  EXPECT_FLOAT_EQ(state.params.video_scale_x, 400);
}

TEST_F(ScaleOrigin, TwoEqualPointsAskToMarkAgain) {
  prompts->answers.push_back(Answer::Ok);
  start_new_scale();
  scale_click(1, 100, 100);
  scale_click(2, 100, 100);
  ASSERT_EQ(prompts->shown.size(), 2u);
  // Equal points are zero pixels apart. The user is asked to mark again, the new scale stays
  // pending, the points return to -1000/-2000 and the overlay is redrawn.
  EXPECT_EQ(prompts->shown[1].text,
            QStringLiteral("You must mark two different points in the video.  Try again."));
  EXPECT_TRUE(state.new_scale_pending);
  EXPECT_FLOAT_EQ(state.scale_point1_x, -1000);
  EXPECT_FLOAT_EQ(state.scale_point2_y, -2000);
  EXPECT_EQ(calls.back(), QStringLiteral("redraw_overlay"));
}

TEST_F(ScaleOrigin, ANonPositiveDistanceKeepsTheScale) {
  // Zero, a negative value, empty text and a cancelled dialog (nullopt) each end the pending scale
  // without changing it.
  for (const std::optional<QString>& answer :
       {std::optional<QString>(QStringLiteral("0")), std::optional<QString>(QStringLiteral("-1")),
        std::optional<QString>(QString()), std::optional<QString>()}) {
    state.new_scale_pending = true;
    state.scale_point1_x = state.scale_point1_y = 10;
    state.scale_point2_x = state.scale_point2_y = 20;
    prompts->inputs.push_back(answer);
    finish_new_scale();
    EXPECT_FALSE(state.new_scale_pending);
    EXPECT_FLOAT_EQ(state.params.video_scale_x, 400);
  }
}

TEST_F(ScaleOrigin, ANewScaleUnchecksTheParametersWindowsScale) {
  state.parameters_dialog_open = true;
  state.scale_point1_x = state.scale_point1_y = 10;
  state.scale_point2_x = 110;
  state.scale_point2_y = 10;
  prompts->inputs.push_back(QStringLiteral("1"));
  finish_new_scale();
  // A 100-pixel distance entered as 1 m gives 100 pixels per metre. With the parameters window
  // open, its Video Scale item is unchecked.
  EXPECT_FLOAT_EQ(state.params.video_scale_x, 100);
  EXPECT_TRUE(calls.contains(QStringLiteral("uncheck Video Scale")));
}

TEST_F(ScaleOrigin, OriginAtAMarkMakesItZeroAndShiftsTheOthers) {
  state.x1_values[0] = 0.5f, state.y1_values[0] = 0.25f;
  state.x1_values[1] = 0.75f, state.y1_values[1] = 0.5f;
  state.x2_values[1] = 0.25f, state.y2_values[1] = 0.125f;
  state.parameters_dialog_open = true;
  prompts->answers.push_back(Answer::Ok);
  start_new_origin();
  EXPECT_EQ(prompts->shown[0].text,
            QStringLiteral("Click the left mouse button where you want the new origin."));
  // At 400 pixels per metre, logical (200, 100) is window metres (0.5, 0.25).
  scale_click(1, 200, 100);  // window metres (0.5, 0.25): the first mark
  EXPECT_FLOAT_EQ(state.params.x_origin, 0.5f);
  EXPECT_FLOAT_EQ(state.params.y_origin, 0.25f);
  // The origin becomes the clicked point and every mark of both sets is shifted by it: (0.75, 0.5)
  // goes to (0.25, 0.25) and set 2's (0.25, 0.125) to (-0.25, -0.125).
  EXPECT_FLOAT_EQ(state.x1_values[0], 0);
  EXPECT_FLOAT_EQ(state.y1_values[0], 0);
  EXPECT_FLOAT_EQ(state.x1_values[1], 0.25f);
  EXPECT_FLOAT_EQ(state.y1_values[1], 0.25f);
  EXPECT_FLOAT_EQ(state.x2_values[1], -0.25f);
  EXPECT_FLOAT_EQ(state.y2_values[1], -0.125f);
  // Unmarked entries keep UNMARKED.
  EXPECT_EQ(state.x2_values[0], UNMARKED);
  EXPECT_EQ(state.y1_values[2], UNMARKED);
  EXPECT_EQ(state.cursor_x, 0);
  // The readouts are refreshed: cursor_x is 0 and Label9 reads 0.00E+00.
  EXPECT_EQ(readout(QStringLiteral("Label9")), QStringLiteral("0.00E+00"));
  EXPECT_TRUE(calls.contains(QStringLiteral("uncheck Video Origin")));
  // No analysis recompute is requested here, unlike the graph-screen origin in the next test.
  EXPECT_FALSE(calls.contains(QStringLiteral("recompute_analysis")));
}

TEST_F(ScaleOrigin, OriginCancelAndGraphScreens) {
  prompts->answers.push_back(Answer::Cancel);
  start_new_origin();
  // Cancelling the instruction message leaves nothing pending.
  EXPECT_FALSE(state.new_origin_pending);

  state.video_mode = 0;
  prompts->answers.push_back(Answer::Ok);
  // From the graph screens (video_mode 0) the message refers to the video. The click that follows
  // makes four calls in a fixed order, checked below.
  start_new_origin_graphs();
  EXPECT_EQ(prompts->shown.back().text,
            QStringLiteral("Click the left mouse button in the video where you want the new "
                           "origin."));
  ASSERT_TRUE(state.new_origin_pending);
  // Clearing the record keeps only the calls made by the click itself.
  calls.clear();
  scale_click(1, 100, 100);
  // Logical x 100 at 400 pixels per metre is 0.25 m.
  EXPECT_FLOAT_EQ(state.params.x_origin, 0.25f);
  EXPECT_EQ(calls, (QStringList{"clear_persistent_image", "refresh_video", "redraw_graph_overlay",
                                "recompute_analysis"}));
}

TEST_F(ScaleOrigin, MultiplierDividesTheScaleAndRefusesNonPositiveAnswers) {
  struct Case { std::optional<QString> answer; float scale; float mark; };
  const Case cases[] = {
      {QStringLiteral("-2"), 400, 0.25f},
      {QStringLiteral("0"), 400, 0.25f},
      {QString(), 400, 0.25f},
      {std::nullopt, 400, 0.25f},
      {QStringLiteral("0.5"), 800, 0.125f},  // halves every distance
      {QStringLiteral("2"), 200, 0.5f},      // doubles every distance
  };
  for (const Case& c : cases) {
    // Scale and mark are reset each round, so every case starts from 400 and 0.25.
    state.params.video_scale_x = state.params.video_scale_y = 400;
    state.x1_values[1] = 0.25f;
    prompts->inputs.push_back(c.answer);
    // The scale is divided by the multiplier, which multiplies every distance: 0.5 gives 800 and
    // mark 0.125, 2 gives 200 and mark 0.5. Non-positive, empty or cancelled answers change
    // nothing.
    multiply_scale();
    EXPECT_FLOAT_EQ(state.params.video_scale_x, c.scale) << c.answer.value_or("cancel").toStdString();
    EXPECT_FLOAT_EQ(state.params.video_scale_y, c.scale);
    EXPECT_FLOAT_EQ(state.x1_values[1], c.mark);
  }
  EXPECT_EQ(prompts->shown.back().title, QStringLiteral("Change the Scale"));
  EXPECT_EQ(prompts->shown.back().text,
            QStringLiteral("You may change the scale in the video.  Enter a multiplier below.  This "
                           "will also change all the plots."));
}

TEST_F(ScaleOrigin, LocalHelpExplainsTheMenuItems) {
  // The marking menu's help texts are registered under MAIN_MENU_WINDOW and keyed by menu item
  // name.
  add_marking_menu_help();
  EXPECT_EQ(local_help_text(MAIN_MENU_WINDOW, QStringLiteral("video_new_scale")),
            QStringLiteral("Use this menu item to change the scale in the video.  You must know a "
                           "Real-World distance in the video to use this feature."));
  EXPECT_EQ(local_help_text(MAIN_MENU_WINDOW, QStringLiteral("video_new_origin")),
            QStringLiteral("Use this menu item to change the location of the origin in the video.  "
                           "The new origin's location is identified with a red right angle."));
}

}  // namespace
}  // namespace zvk::test
