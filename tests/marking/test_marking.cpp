/*
 * Tests the marking code on the shared global state: turning a pointer pixel into logical units
 * and metres, storing a mark at the current frame's data point, stepping by right click and keys,
 * the second data set, graph and help modes, and refused clicks. The Marking tests use a fixture
 * whose click helper takes a button (1 left, 2 right) and a pixel, whose calls list records the
 * display hooks in the order they ran, and whose prompts script answers dialogs and keeps what was
 * shown. Their numbers fit a 400 by 300 window at 400 units a metre.
 */
#include "core/local_help.h"
#include "core/readouts.h"
#include "marking/marking.h"
#include "video/panels.h"
#include "marking/scale_origin.h"
#include "marking_fixture.h"
#include "platform/controls.h"

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using Marking = MarkingFixture;

TEST(PointerConversion, PixelsToLogicalUnitsAndMetres) {
  // A plain TEST without the fixture, so the scale and origin are set here by hand.
  state.params.video_scale_x = state.params.video_scale_y = 400;
  state.params.x_origin = state.params.y_origin = 0;
  // Logical space is 400 wide and 300 high with y up, whatever the window: lx = x·400/w and ly =
  // (h − y)·300/h, so (400, 300) in an 800 by 600 window lands at (200, 150).
  struct Case { double x, y, w, h, lx, ly; };
  // The zero-width case expects (0, 0) rather than the result of dividing by a zero width.
  const Case cases[] = {
      {0, 0, 400, 300, 0, 300},        // top-left corner
      {400, 300, 400, 300, 400, 0},    // bottom-right corner
      {200, 150, 400, 300, 200, 150},  // centre
      {400, 300, 800, 600, 200, 150},  // centre of a larger window
      {10, 10, 0, 300, 0, 0},          // a window without area
  };
  for (const Case& c : cases) {
    const QPointF l = pointer_to_logical(c.x, c.y, c.w, c.h);
    EXPECT_DOUBLE_EQ(l.x(), c.lx) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(l.y(), c.ly) << c.x << "," << c.y;
  }
  // Metres are logical units over the scale: 200/400 = 0.5 and 150/400 = 0.375.
  const QPointF m = pointer_to_data_metres(200, 150, 400, 300);
  EXPECT_DOUBLE_EQ(m.x(), 0.5);
  EXPECT_DOUBLE_EQ(m.y(), 0.375);
  // The origin is subtracted afterwards: 0.5 − 0.25 and 0.375 − 0.125 both give 0.25.
  state.params.x_origin = 0.25f;
  state.params.y_origin = 0.125f;
  const QPointF d = pointer_to_data_metres(200, 150, 400, 300);
  EXPECT_DOUBLE_EQ(d.x(), 0.25);
  EXPECT_DOUBLE_EQ(d.y(), 0.25);
  // The state is global, so the origin is put back for the tests that follow in the same process.
  state.params.x_origin = state.params.y_origin = 0;
}

TEST_F(Marking, CentreClickStoresHalfMetreAndAfterNewOriginStoresZero) {
  // The window's centre pixel: 200/400 = 0.5 m across and (300 − 150)/400 = 0.375 m up.
  click(1, 200, 150);
  EXPECT_FLOAT_EQ(state.x1_values[0], 0.5f);
  EXPECT_FLOAT_EQ(state.y1_values[0], 0.375f);
  EXPECT_EQ(readout(QStringLiteral("Label9")), QStringLiteral("0.5"));
  EXPECT_EQ(readout(QStringLiteral("Label10")), QStringLiteral("0.375"));
  // The hooks run in this order: clear the persistent picture, recompute the data index, refresh
  // the video, then draw the marks over it.
  EXPECT_EQ(calls, (QStringList{"clear_persistent_image", "update_data_index", "refresh_video",
                                "redraw_overlay"}));

  // The Ok answers the dialog that start_new_origin shows before it waits for a click.
  prompts->answers.push_back(Answer::Ok);
  start_new_origin();
  ASSERT_TRUE(state.new_origin_pending);
  click(2, 200, 150);  // either button sets the origin
  EXPECT_FALSE(state.new_origin_pending);
  EXPECT_FLOAT_EQ(state.x1_values[0], 0.0f);  // the old mark now sits on the origin
  EXPECT_FLOAT_EQ(state.y1_values[0], 0.0f);
  // The mark is cleared so the next click is stored afresh and shows new clicks are measured from
  // the new origin too.
  state.x1_values[0] = state.y1_values[0] = UNMARKED;
  click(1, 200, 150);
  EXPECT_FLOAT_EQ(state.x1_values[0], 0.0f);
  EXPECT_FLOAT_EQ(state.y1_values[0], 0.0f);
}

TEST_F(Marking, MarkingAFrameStoresAtItsPointAndOverwrites) {
  // With minimum 4 and step 2, frame 10 is data point (10 − 4)/2 = 3.
  state.params.min_frame = 4;
  state.params.frame_step = 2;
  state.params.max_frame = 20;
  recount_points();
  state.current_frame = 4 + 3 * 2;
  click(1, 100, 150);
  EXPECT_FLOAT_EQ(state.x1_values[3], 0.25f);
  // The time counts frames from the minimum at 30 a second: (10 − 4)/30 = 6/30.
  EXPECT_FLOAT_EQ(state.t_values[3], 6.0f / 30.0f);
  // A second click on the same frame replaces the point: x = 300/400 = 0.75, y = (300 − 75)/400 =
  // 0.5625.
  click(1, 300, 75);
  EXPECT_FLOAT_EQ(state.x1_values[3], 0.75f);
  EXPECT_FLOAT_EQ(state.y1_values[3], 0.5625f);
  EXPECT_EQ(state.x2_values[3], UNMARKED);
}

TEST_F(Marking, RightClickStepsAndDisablesStepAtTheEndOfTheRange) {
  // The numbers fit frames 0 to 20 at step 1, so frame 18 is data point 18.
  state.current_frame = 18;
  // Back is disabled first to show that a step forward enables it again.
  set_control_enabled(QStringLiteral("VCR"), QStringLiteral("back"), false);
  click(2, 10, 10);
  EXPECT_EQ(state.current_frame, 19);
  EXPECT_TRUE(vcr_enabled("back"));
  EXPECT_TRUE(vcr_enabled("step"));
  EXPECT_EQ(state.data_index, 19);
  click(2, 10, 10);
  EXPECT_EQ(state.current_frame, 20);
  EXPECT_FALSE(vcr_enabled("step"));
  click(2, 10, 10);  // the last step of the range: no move
  EXPECT_EQ(state.current_frame, 20);
  EXPECT_FALSE(vcr_enabled("step"));
  EXPECT_EQ(state.x1_values[20], UNMARKED);  // a right click never marks
}

TEST_F(Marking, CtrlHeldMarksDataSetTwoAndLeavesTheButtonAtOne) {
  // Pressing Ctrl is reported as handled and switches to set 2; releasing it switches back.
  EXPECT_TRUE(handle_video_key(Qt::Key_Control, true));
  EXPECT_EQ(state.active_data_set, 2);
  click(1, 200, 150);
  EXPECT_TRUE(handle_video_key(Qt::Key_Control, false));
  EXPECT_FLOAT_EQ(state.x2_values[0], 0.5f);
  EXPECT_EQ(state.x1_values[0], UNMARKED);
  EXPECT_EQ(state.active_data_set, 1);
  EXPECT_EQ(vcr_text("Object"), QStringLiteral("Data Set 1"));

  state.video_open = false;  // Ctrl does nothing without a video
  handle_video_key(Qt::Key_Control, true);
  EXPECT_EQ(state.active_data_set, 1);
}

TEST_F(Marking, DataSetButtonTogglesOnlyWithAVideo) {
  state.video_open = false;
  // Without a video the button only clears the persistent picture: set and caption stay.
  toggle_data_set();
  EXPECT_EQ(state.active_data_set, 1);
  EXPECT_EQ(vcr_text("Object"), QStringLiteral("Data Set 1"));
  EXPECT_EQ(calls, QStringList{"clear_persistent_image"});

  state.video_open = true;
  state.current_frame = 7;
  calls.clear();
  // With a video it switches set and seeks to the minimum frame, here 0, so marking starts over
  // from the first point.
  toggle_data_set();
  EXPECT_EQ(state.active_data_set, 2);
  EXPECT_EQ(vcr_text("Object"), QStringLiteral("Data Set 2"));
  EXPECT_EQ(state.current_frame, 0);
  EXPECT_EQ(calls, (QStringList{"clear_persistent_image", "seek_to_min_frame", "update_readouts",
                                "redraw_overlay"}));
  toggle_data_set();
  EXPECT_EQ(vcr_text("Object"), QStringLiteral("Data Set 1"));
}

TEST_F(Marking, GraphScreensStepOnRightClickAndIgnoreLeftClick) {
  // In mode 0, a graph screen, a left click stores nothing.
  state.video_mode = 0;
  click(1, 200, 150);
  EXPECT_EQ(state.x1_values[0], UNMARKED);
  EXPECT_EQ(calls, QStringList{"clear_persistent_image"});
  calls.clear();
  // The right click steps forward and redraws the graph overlay rather than the video overlay.
  click(2, 200, 150);
  EXPECT_EQ(state.current_frame, 1);
  EXPECT_EQ(calls, (QStringList{"clear_persistent_image", "step_forward", "update_data_index",
                                "redraw_graph_overlay"}));
}

TEST_F(Marking, LocalHelpExplainsTheWindowAndStoresNothing) {
  // With local help on, a click shows the window's help and runs no display hook.
  state.local_help_on = true;
  click(1, 200, 150);
  EXPECT_EQ(state.x1_values[0], UNMARKED);
  EXPECT_TRUE(calls.isEmpty());
  ASSERT_EQ(prompts->shown.size(), 1u);
  EXPECT_TRUE(prompts->shown[0].text.startsWith(
      QStringLiteral("Video Screen\n\nThis window displays the video experiments.")));
  EXPECT_TRUE(prompts->shown[0].text.endsWith(
      QStringLiteral("\n\nNOTE:\nThe video image may disappear when you open another application "
                     "on top of it.  To refresh the video, press the Play button or a Step "
                     "button.")));
  // In graph mode the help text differs, and the right click does not step.
  state.video_mode = 0;
  click(2, 200, 150);
  EXPECT_TRUE(prompts->shown[1].text.startsWith(
      QStringLiteral("Video Screen\n\nThis is the video window as it looks when in graphical "
                     "analysis.")));
  EXPECT_EQ(state.current_frame, 0);
}

TEST_F(Marking, ClicksDuringAnAdvancedPlayAreRefused) {
  struct Case { bool advanced_shown; const char* message; };
  const Case cases[] = {
      {true, "You cannot mark the video in this mode.  Press the 'Stop' button first."},
      {false, "You cannot mark the video in this mode.  Press the 'Pause' button then the 'Stop' "
              "button."},
  };
  // With the play caption set the refusal names what to press: Stop when the advanced frame is
  // shown, Pause then Stop when it is not.
  set_play_caption(true);
  for (const Case& c : cases) {
    show_advanced_frame(c.advanced_shown);
    calls.clear();
    prompts->shown.clear();
    click(1, 200, 150);
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].text, QLatin1String(c.message));
    // The video is refreshed but nothing is marked.
    EXPECT_EQ(calls, (QStringList{"clear_persistent_image", "refresh_video"}));
    EXPECT_EQ(state.x1_values[0], UNMARKED);
  }
}

TEST_F(Marking, AMarkOutsideTheArraysIsRefusedAndTheVideoReset) {
  state.params.min_frame = 5;
  recount_points();
  state.current_frame = 2;  // below the analysed range: data point -3
  const auto before = state.x1_values;
  click(1, 200, 150);
  EXPECT_EQ(state.x1_values, before);
  // update_data_index reports the index first, then the click its own message.
  ASSERT_EQ(prompts->shown.size(), 2u);
  EXPECT_EQ(prompts->shown[0].text, QStringLiteral("Subscript out of range"));
  EXPECT_EQ(prompts->shown[1].text,
            QStringLiteral("Subscript out of range.  Press OK to continue.  This will reset the "
                           "video to the minimum frame.  If the video does not reset to the minimum "
                           "frame, then press the Step>> button until the video frame equals the "
                           "minimum frame before marking the video."));
  EXPECT_EQ(calls, (QStringList{"clear_persistent_image", "update_data_index", "seek_to_min_frame",
                                "refresh_video", "redraw_overlay"}));
  // After the refusal the video stands at the minimum frame, 5.
  EXPECT_EQ(state.current_frame, 5);

  // store_mark checks the index itself: one past the end is refused, the last entry accepted.
  state.data_index = static_cast<int>(state.x1_values.size());  // one past the arrays
  EXPECT_FALSE(store_mark());
  state.data_index = static_cast<int>(state.x1_values.size()) - 1;
  EXPECT_TRUE(store_mark());
}

TEST_F(Marking, ArrowKeysMoveThePointerAndEnterMarksThere) {
  // Each arrow key moves the pointer one pixel; Up lowers y because pixels count down from the
  // top.
  pointer = QPointF(200, 150);
  handle_video_key(Qt::Key_Right, true);
  handle_video_key(Qt::Key_Right, true);
  handle_video_key(Qt::Key_Up, true);
  EXPECT_EQ(pointer, QPointF(202, 149));
  EXPECT_FALSE(key_marker().has_value());
  EXPECT_EQ(readout(QStringLiteral("Label9")), format_number(202 / 400.0f));
  // Return marks at the pointer: 202/400 across and (300 − 149)/400 = 151/400 up.
  handle_video_key(Qt::Key_Return, true);
  EXPECT_FLOAT_EQ(state.x1_values[0], 202 / 400.0f);
  EXPECT_FLOAT_EQ(state.y1_values[0], 151 / 400.0f);
}

TEST_F(Marking, WherePointerCannotMoveTheKeyMarkerMovesAndEnterMarksAtIt) {
  // When the pointer cannot be moved, a key marker starting at the pointer takes the steps
  // instead.
  pointer_movable = false;
  pointer = QPointF(1, 298);
  handle_video_key(Qt::Key_Left, true);
  handle_video_key(Qt::Key_Left, true);  // stays inside the window
  handle_video_key(Qt::Key_Down, true);
  // From 298 two steps down stop at 299, the last row of a 300-high window, as the left steps stop
  // at 0.
  handle_video_key(Qt::Key_Down, true);
  ASSERT_TRUE(key_marker().has_value());
  EXPECT_EQ(*key_marker(), QPointF(0, 299));
  EXPECT_EQ(pointer, QPointF(1, 298));
  handle_video_key(Qt::Key_Up, true);
  // Enter marks like Return, at the marker: y = (300 − 298)/400 = 2/400.
  handle_video_key(Qt::Key_Enter, true);
  EXPECT_FLOAT_EQ(state.x1_values[0], 0.0f);
  EXPECT_FLOAT_EQ(state.y1_values[0], 2 / 400.0f);
  forget_key_marker();
  EXPECT_FALSE(key_marker().has_value());
}

TEST_F(Marking, PageUpAndPageDownStepAndSetTheStepButtons) {
  state.current_frame = 19;
  // PageUp steps forward like a right click; at frame 20, the end, Step is disabled.
  EXPECT_TRUE(handle_video_key(Qt::Key_PageUp, true));
  EXPECT_EQ(state.current_frame, 20);
  EXPECT_FALSE(vcr_enabled("step"));
  EXPECT_TRUE(vcr_enabled("back"));
  state.current_frame = 1;
  calls.clear();
  EXPECT_TRUE(handle_video_key(Qt::Key_PageDown, true));
  EXPECT_EQ(state.current_frame, 0);
  EXPECT_TRUE(vcr_enabled("step"));
  EXPECT_FALSE(vcr_enabled("back"));
  // PageDown steps back with no clearing of the persistent picture, unlike a click.
  EXPECT_EQ(calls, (QStringList{"step_back", "update_readouts", "redraw_overlay"}));
  // A key the video does not use returns false.
  EXPECT_FALSE(handle_video_key(Qt::Key_A, true));
}

TEST_F(Marking, CursorMenuSetsThePointerShapeWithoutSavingIt) {
  int shape = 0;
  QObject::connect(&app_signals(), &AppSignals::set_video_pointer_shape, [&](int s) { shape = s; });
  state.settings.video_cursor = 10;
  EXPECT_EQ(cursor_menu_choice(), 10);
  // Choosing a shape changes the pointer and the menu's choice but leaves the saved default at 10.
  choose_video_cursor(2);
  EXPECT_EQ(shape, 2);
  EXPECT_EQ(cursor_menu_choice(), 2);
  EXPECT_EQ(state.settings.video_cursor, 10);
  // The menu's help entries are registered here and then read back by window and key.
  add_marking_menu_help();
  EXPECT_EQ(local_help_text(MAIN_MENU_WINDOW, QStringLiteral("cursor_size")),
            QStringLiteral("Selecting this menu item changes the mouse pointer to a size icon.  To "
                           "pick this cursor as the default, see the Defaults menu item."));
}

}  // namespace
}  // namespace zvk::test
