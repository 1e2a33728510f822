// Recording through the device hook: rows, delays, repeats, the stop click,
// the row limit and the insert/replace modes of the action menu.
#include "tests/editors/macro_fixture.h"

#include "profiles/macro_event.h"

namespace talmi::test {
namespace {

using macro_ui::kBtnStart;
using macro_ui::kBtnStop;

// Builds the expected view of a key row: the name key is "keyboard_key_" plus the key name, then
// the press or release id, then the delay text. For example, KeyRow("A", true, "300") gives
// {"keyboard_key_A", kDown, "300"}.
RowView KeyRow(const char* key, bool down, const char* delay) {
  return {std::string("keyboard_key_") + key, down ? kDown : kUp, delay};
}

class MacroRecordTest : public MacroEditorTest {
 protected:
  // A library with one macro holding the given keys (down rows, delay 10),
  // selected in the editor.
  void OpenWithMacro(const std::vector<int>& usages) {
    // The library is written before Open, so the LoadList call inside Open reads this macro. A
    // result of 1 from AddMacro and from SaveMacro is asserted as success.
    CMacroLibrary lib(folder_);
    ASSERT_EQ(lib.AddMacro(), 1);
    Json::Value events(Json::arrayValue);
    // Each usage becomes one key-down event with delay 10. The mode cases below show usages 5 to 9
    // as keys B to F.
    for (int u : usages) events.append(MakeMacroEvent(kMacroEventKey, u, true, 10));
    ASSERT_EQ(lib.SaveMacro(0, events), 1);
    Open();
    ClickRow(Names(), 0);
    ASSERT_EQ(editor_->SelectedMacro(), 0);
  }
  // Only clicks the button and asserts that recording began. It types nothing; the test sends the
  // keys afterwards.
  void StartAndType(const char* button = kBtnStart) {
    ClickOn(button);
    ASSERT_TRUE(editor_->IsRecording());
  }
};

TEST_F(MacroRecordTest, AKeyHeldForASecondGivesOneDownAndOneUpRow) {
  Open();
  AddMacro();
  StartAndType();
  Key(KEY_A, 1);
  // Thirty repeats 33 ms apart take 990 ms, and the 10 ms wait before the release brings the press
  // row's delay to 1000. The repeats themselves add no rows.
  for (int i = 0; i < 30; ++i) {  // the keyboard's auto-repeat
    Wait(33);
    Key(KEY_A, 2);
  }
  Wait(10);
  Key(KEY_A, 0);
  ClickOn(kBtnStop);
  EXPECT_FALSE(editor_->IsRecording());
  // The release row shows 0 because no event follows it.
  EXPECT_EQ(Rows(), (std::vector<RowView>{KeyRow("A", true, "1000"), KeyRow("A", false, "0")}));
  // Saved when recording stopped.
  const Json::Value events = MacroFile(0)["Events"];
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["Delay"].asString(), "1000");
  EXPECT_EQ(events[0]["Action"].asString(), "down");
  EXPECT_EQ(events[1]["Action"].asString(), "up");
}

TEST_F(MacroRecordTest, RecordedTimeIsTheTimeToTheNextEvent) {
  Open();
  AddMacro();
  StartAndType();
  // The 120 ms before the first key is not counted in any row, because a row's delay runs from its
  // own event to the next one.
  Wait(120);
  Key(KEY_A, 1);
  Wait(300);
  Key(KEY_A, 0);
  EXPECT_EQ(Rows(), (std::vector<RowView>{KeyRow("A", true, "300"), KeyRow("A", false, "0")}));
  Wait(45);
  Key(KEY_LEFTSHIFT, 1);
  // The Shift press gives the earlier release row its 45 ms, and Shift starts at 0 as the newest
  // row. The rows are read while recording is still running.
  EXPECT_EQ(Rows(), (std::vector<RowView>{KeyRow("A", true, "300"), KeyRow("A", false, "45"),
                                          KeyRow("LShift", true, "0")}));
  ClickOn(kBtnStop);
}

TEST_F(MacroRecordTest, ConstantModeGivesTheFixedDelayToEveryRow) {
  Open();
  AddMacro();
  ClickOn(macro_ui::kCheckTime);
  TypeInto(macro_ui::kFixedTimeEdit, "80");
  StartAndType();
  Key(KEY_A, 1);
  // While the press is the only row it shows 0. Once B arrives, every row, including the newest,
  // shows 80, and the 500 ms and 5 ms waits play no part.
  EXPECT_EQ(Rows(), (std::vector<RowView>{KeyRow("A", true, "0")}));
  Wait(500);
  Key(KEY_A, 0);
  Wait(5);
  Key(KEY_B, 1);
  EXPECT_EQ(Rows(), (std::vector<RowView>{KeyRow("A", true, "80"), KeyRow("A", false, "80"),
                                          KeyRow("B", true, "80")}));
  ClickOn(kBtnStop);
}

TEST_F(MacroRecordTest, FixedDelayIsLimitedAsTyped) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  // Typed values above 65535 are cut to 65535, and an empty field reads as 0. The edit text and
  // the recorder's FixedDelay must agree in each case.
  for (const Case& c : {Case{"70000", "65535"}, Case{"65535", "65535"}, Case{"120", "120"}, Case{"", "0"}}) {
    SCOPED_TRACE(c.typed);
    // The window is opened only for the first case and then reused, so each TypeInto replaces the
    // text the previous case left.
    if (!w_) Open();
    TypeInto(macro_ui::kFixedTimeEdit, c.typed);
    EXPECT_EQ(Control(macro_ui::kFixedTimeEdit)->GetText().str(), c.shown);
    EXPECT_EQ(std::to_string(editor_->Recorder().FixedDelay()), c.shown);
  }
}

TEST_F(MacroRecordTest, MouseButtonsAreRecordedButNotTheClickOnStop) {
  Open();
  AddMacro();
  StartAndType();
  Button(BTN_RIGHT, true);
  Button(BTN_RIGHT, true);  // the same message twice: once
  Button(BTN_RIGHT, false);
  Button(BTN_SIDE, true);   // back
  Button(BTN_SIDE, false);
  Button(BTN_EXTRA, true);  // forward
  Button(BTN_EXTRA, false);
  // The click that stops: its press and release lie on the stop button.
  CControlUI* stop = Control(kBtnStop);
  POINT p = InputWindow::Center(stop);
  // Button takes screen coordinates, so the client-area centre is converted first.
  ClientToScreen(w_->wnd.GetHWND(), &p);
  Button(BTN_LEFT, true, p);
  Button(BTN_LEFT, false, p);
  ClickOn(kBtnStop);
  EXPECT_EQ(Rows(), (std::vector<RowView>{{"mouse_key_right", kDown, "0"},
                                          {"mouse_key_right", kUp, "0"},
                                          {"mouse_key_back", kDown, "0"},
                                          {"mouse_key_back", kUp, "0"},
                                          {"mouse_key_forward", kDown, "0"},
                                          {"mouse_key_forward", kUp, "0"}}));
  const Json::Value events = MacroFile(0)["Events"];
  ASSERT_EQ(events.size(), 6u);
  // In the saved file the mouse rows carry the mouse-button type, with the Button values as
  // asserted here.
  EXPECT_EQ(events[2]["Type"].asInt(), kMacroEventMouseButton);
  EXPECT_EQ(events[2]["Button"].asInt(), 8);
  EXPECT_EQ(events[4]["Button"].asInt(), 16);
}

TEST_F(MacroRecordTest, LeftClicksOffTheStopButtonAreRecorded) {
  Open();
  AddMacro();
  StartAndType();
  // A point far outside the window puts the left click off the stop button, so both its press and
  // its release are kept.
  Button(BTN_LEFT, true, POINT{-400, -400});
  Button(BTN_LEFT, false, POINT{-400, -400});
  ClickOn(kBtnStop);
  EXPECT_EQ(Rows(), (std::vector<RowView>{{"mouse_key_left", kDown, "0"}, {"mouse_key_left", kUp, "0"}}));
}

TEST_F(MacroRecordTest, TheEventBeyondFourThousandRowsIsDropped) {
  // With 3999 rows there is room for one more. The A press fills row 4000, and both the A release
  // and the C press are dropped.
  OpenWithMacro(std::vector<int>(3999, 5));
  ASSERT_EQ(Actions()->GetCount(), 3999);
  StartAndType();
  Key(KEY_A, 1);
  Key(KEY_A, 0);  // the 4,001st
  Key(KEY_C, 1);
  ClickOn(kBtnStop);
  EXPECT_EQ(Actions()->GetCount(), 4000);
  // The last kept row is the A press, with delay 0, since no kept event follows it.
  EXPECT_EQ(Rows().back(), KeyRow("A", true, "0"));
  EXPECT_EQ(MacroFile(0)["Events"].size(), 4000u);
}

// Rows of keys B, C, D, E, F; a menu command with row `selected` chosen.
struct ModeCase {
  const char* command;
  int selected;
  std::vector<RowView> expected;
};

// Each case names a menu command, the action row selected before it runs, and the full list of
// rows expected after recording A down and A up.
class MacroModeTest : public MacroRecordTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(MacroModeTest, TwoKeysLandWhereTheModeSays) {
  const ModeCase& c = GetParam();
  OpenWithMacro({5, 6, 7, 8, 9});
  ClickOn(macro_ui::kCheckTime);
  // Constant mode at 70 makes inserted rows show 70, while the ignore-time commands still give
  // them 0.
  TypeInto(macro_ui::kFixedTimeEdit, "70");
  // The selected row decides where new rows go: the "previous" commands insert above it, the
  // "later" commands insert below it, and macro_action_edit replaces it.
  ClickRow(Actions(), c.selected);
  ASSERT_EQ(Actions()->GetCurSel(), c.selected);
  ASSERT_TRUE(editor_->OnMenuCommand(c.command));
  ASSERT_TRUE(editor_->IsRecording());
  Wait(40);
  Key(KEY_A, 1);
  Wait(40);
  Key(KEY_A, 0);
  ClickOn(kBtnStop);
  EXPECT_EQ(Rows(), c.expected);
}

// The untouched rows B to F, as OpenWithMacro wrote them: presses with delay 10.
const RowView kB = KeyRow("B", true, "10"), kC = KeyRow("C", true, "10"), kD = KeyRow("D", true, "10"),
              kE = KeyRow("E", true, "10"), kF = KeyRow("F", true, "10");

INSTANTIATE_TEST_SUITE_P(
    Commands, MacroModeTest,
    testing::Values(
        // Above row 3 (E), constant time 70: in recorded order, E stays below.
        ModeCase{"redio_previous_constant_time", 3,
                 {kB, kC, kD, KeyRow("A", true, "70"), KeyRow("A", false, "70"), kE, kF}},
        ModeCase{"redio_previous_ignore_time", 0,
                 {KeyRow("A", true, "0"), KeyRow("A", false, "0"), kB, kC, kD, kE, kF}},
        // Recorded time ("macro_check_time" is selected, so constant).
        ModeCase{"redio_previous_record_time", 1,
                 {kB, KeyRow("A", true, "70"), KeyRow("A", false, "70"), kC, kD, kE, kF}},
        ModeCase{"redio_later_ignore_time", 1,
                 {kB, kC, KeyRow("A", true, "0"), KeyRow("A", false, "0"), kD, kE, kF}},
        ModeCase{"redio_later_constant_time", 4,
                 {kB, kC, kD, kE, kF, KeyRow("A", true, "70"), KeyRow("A", false, "70")}},
        // Replace: the last key wins, the delay stays.
        ModeCase{"macro_action_edit", 2, {kB, kC, KeyRow("A", false, "10"), kE, kF}}));

// Recorded-time mode without constant time, inserting above row 1 (C).
TEST_F(MacroRecordTest, RecordedTimeBeforeARowCountsFromTheFirstInsert) {
  OpenWithMacro({5, 6});
  ClickRow(Actions(), 1);
  ASSERT_TRUE(editor_->OnMenuCommand("redio_previous_record_time"));
  // This 500 ms wait before the first key is added to no row.
  Wait(500);
  Key(KEY_A, 1);
  Wait(250);
  Key(KEY_A, 0);
  ClickOn(kBtnStop);
  // The row that was above keeps its own delay; the first new row gets the
  // time to the second.
  EXPECT_EQ(Rows(), (std::vector<RowView>{KeyRow("B", true, "10"), KeyRow("A", true, "250"),
                                          KeyRow("A", false, "0"), KeyRow("C", true, "10")}));
}

// With no row selected, each command is still accepted (it returns true), but recording does not
// start.
TEST_F(MacroRecordTest, InsertAndReplaceModesNeedASelectedRow) {
  OpenWithMacro({5, 6});
  for (const char* command : {"redio_previous_record_time", "redio_later_ignore_time", "macro_action_edit"}) {
    SCOPED_TRACE(command);
    Actions()->SelectItem(-1);
    EXPECT_TRUE(editor_->OnMenuCommand(command));
    EXPECT_FALSE(editor_->IsRecording());
  }
}

TEST_F(MacroRecordTest, RecordingLocksTheListsAndShowsTheSource) {
  Open();
  AddMacro();
  // Before recording, the label already names the injected capture source.
  EXPECT_EQ(TextKeyOf(Control(macro_ui::kSourceLabel)), "macro_capture_source_injected");
  StartAndType();
  for (const char* name : {macro_ui::kNameTab, macro_ui::kActionTab, macro_ui::kDelayTab, macro_ui::kActionList})
    EXPECT_FALSE(Control(name)->IsEnabled()) << name;
  EXPECT_FALSE(Control(kBtnStart)->IsVisible());
  EXPECT_TRUE(Control(kBtnStop)->IsVisible());
  // Starting a recording starts the capture source, and stopping it stops the source again.
  EXPECT_TRUE(source_->Started());
  ClickOn(kBtnStop);
  EXPECT_FALSE(source_->Started());
  for (const char* name : {macro_ui::kNameTab, macro_ui::kActionTab, macro_ui::kDelayTab, macro_ui::kActionList})
    EXPECT_TRUE(Control(name)->IsEnabled()) << name;
  EXPECT_TRUE(Control(kBtnStart)->IsVisible());
}

TEST_F(MacroRecordTest, NoCaptureSourceSaysSoAndDoesNotRecord) {
  // The source is made unavailable before Open, so the editor shows the "none" label and the hint.
  // Start then raises one message box with the refusal text instead of recording.
  source_->SetAvailable(false);
  Open();
  AddMacro();
  EXPECT_EQ(TextKeyOf(Control(macro_ui::kSourceLabel)), "macro_capture_source_none");
  EXPECT_TRUE(Control(macro_ui::kSourceHint)->IsVisible());
  ClickOn(kBtnStart);
  EXPECT_FALSE(editor_->IsRecording());
  EXPECT_EQ(asked_, (std::vector<std::string>{"macro_capture_refused_text"}));
}

}  // namespace
}  // namespace talmi::test
