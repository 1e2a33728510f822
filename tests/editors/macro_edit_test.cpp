// Editing a macro without recording: row moves and deletes, mouse and
// cursor inserts, typed delays, the macro list's operations, import and
// export, and the file the editor writes.
#include <fstream>
#include <sstream>

#include "tests/editors/macro_fixture.h"

#include "profiles/macro_event.h"

namespace talmi::test {
namespace {

using namespace macro_ui;

// Reads the file's bytes unchanged. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Usage of a key row -> its letter, for short expectations.
std::string Letters(const Json::Value& events) {
  std::string out;
  // Key usage 4 maps to 'A', so 'B' is 5. Nothing limits the range, so non-key rows would turn
  // into other characters.
  for (const Json::Value& e : events) out += char('A' + e["Button"].asInt() - 4);
  return out;
}

class MacroEditTest : public MacroEditorTest {
 protected:
  // One macro with the keys of `letters` (down rows, delays 10, 20, ...).
  void OpenWith(const std::string& letters) {
    // The library is written straight to folder_ before Open, so the editor reads the macro from
    // disk.
    CMacroLibrary lib(folder_);
    ASSERT_EQ(lib.AddMacro(), 1);
    Json::Value events(Json::arrayValue);
    int delay = 10;
    for (char c : letters) {
      // 'B' becomes usage 5 and 'C' becomes 6, with delays 10, 20 and so on in order.
      events.append(MakeMacroEvent(kMacroEventKey, 4 + (c - 'A'), true, delay));
      delay += 10;
    }
    ASSERT_EQ(lib.SaveMacro(0, events), 1);
    Open();
    // Macro 0 is selected so its rows are listed in Actions.
    ClickRow(Names(), 0);
  }
  std::string ShownLetters() {
    std::string out;
    // Each row name ends in its letter, for example keyboard_key_B.
    for (const RowView& r : Rows()) out += r.name.back();
    return out;
  }
  // Reads what was saved on disk, so tests compare the list shown with the file.
  std::string SavedLetters() { return Letters(MacroFile(0)["Events"]); }
};

// button is the tool clicked and selected the row picked before it. after is the expected order
// both shown and saved, and selectedAfter the row selected afterwards.
struct MoveCase {
  const char* button;
  int selected;
  const char* after;
  int selectedAfter;
};

class MacroMoveTest : public MacroEditTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(MacroMoveTest, MovesTheSelectedRowAndSaves) {
  const MoveCase& c = GetParam();
  OpenWith("BCDE");
  ClickRow(Actions(), c.selected);
  ClickOn(c.button);
  EXPECT_EQ(ShownLetters(), c.after);
  EXPECT_EQ(SavedLetters(), c.after);
  EXPECT_EQ(Actions()->GetCurSel(), c.selectedAfter);
}

// Each button is tried once where it moves a row and once at the edge where it moves nothing. For
// example, Up on row 2 of BCDE gives BDCE, and the selection follows to row 1.
INSTANTIATE_TEST_SUITE_P(Buttons, MacroMoveTest,
                         testing::Values(MoveCase{kBtnUp, 2, "BDCE", 1}, MoveCase{kBtnUp, 0, "BCDE", 0},
                                         MoveCase{kBtnDown, 1, "BDCE", 2}, MoveCase{kBtnDown, 3, "BCDE", 3},
                                         MoveCase{kBtnTop, 3, "EBCD", 0}, MoveCase{kBtnTop, 0, "BCDE", 0},
                                         MoveCase{kBtnBottom, 0, "CDEB", 3},
                                         MoveCase{kBtnBottom, 3, "BCDE", 3}));

TEST_F(MacroEditTest, AMovedRowKeepsItsTypedDelay) {
  OpenWith("BCD");
  // Column 2 of a row container is the delay edit.
  auto* row = static_cast<CContainerUI*>(Actions()->GetItemAt(0)->GetInterface(DUI_CTR_CONTAINER));
  // 777 is typed without any focus loss. It still travels with its row to the bottom and is saved
  // there.
  static_cast<CEditUI*>(row->GetItemAt(2))->SetText("777");
  ClickRow(Actions(), 0);
  ClickOn(kBtnBottom);
  EXPECT_EQ(Rows().back(), (RowView{"keyboard_key_B", kDown, "777"}));
  EXPECT_EQ(MacroFile(0)["Events"][2]["Delay"].asString(), "777");
}

// Macros kept from an earlier run are listed when the editor shows, though
// no page set-up read them.
TEST_F(MacroEditTest, ShowingTheEditorListsTheMacrosKept) {
  {
    // Scoped so the library object is gone before Open reads the folder.
    CMacroLibrary lib(folder_);
    ASSERT_EQ(lib.AddMacro(), 1);
    ASSERT_EQ(lib.AddMacro(), 1);
  }
  Open(1000, 460, false);
  editor_->SetVisible(false);
  // While hidden the list stays empty; showing the editor loads the two kept macros.
  EXPECT_EQ(Names()->GetCount(), 0);
  editor_->SetVisible(true);
  EXPECT_EQ(Names()->GetCount(), 2);
}

TEST_F(MacroEditTest, DeletesOneRowOrAll) {
  OpenWith("BCD");
  ClickRow(Actions(), 1);
  ClickOn(kBtnDelete);
  EXPECT_EQ(ShownLetters(), "BD");
  EXPECT_EQ(SavedLetters(), "BD");
  ClickOn(kBtnDeleteAll);
  EXPECT_EQ(Actions()->GetCount(), 0);
  // Deleting all rows saves an empty Events array.
  EXPECT_EQ(MacroFile(0)["Events"].size(), 0u);
}

TEST_F(MacroEditTest, ATypedDelayIsSavedWhenTheFieldLosesFocus) {
  OpenWith("BC");
  Actions()->EnsureVisible(1);
  Layout();
  auto* row = static_cast<CContainerUI*>(Actions()->GetItemAt(1)->GetInterface(DUI_CTR_CONTAINER));
  CControlUI* delay = row->GetItemAt(2);
  // Clicking the delay's centre opens an input field that takes real keystrokes.
  w_->Click(InputWindow::Center(delay));
  ProcessUiEvents();
  ASSERT_NE(w_->Field(), nullptr);
  w_->Field()->selectAll();
  w_->Key(Qt::Key_Backspace);
  // The six characters kept are 123456. Above 65535, it is saved as 65535.
  w_->Type("1234567");  // six characters at most
  ClickOn(kNameEdit);  // the focus moves on
  EXPECT_EQ(MacroFile(0)["Events"][1]["Delay"].asString(), "65535");
}

TEST_F(MacroEditTest, ADelayBeingTypedIsSavedToItsOwnMacroWhenAnotherIsPicked) {
  OpenWith("BC");
  AddMacro();  // macro 2, empty
  ClickRow(Names(), 0);
  auto* row = static_cast<CContainerUI*>(Actions()->GetItemAt(0)->GetInterface(DUI_CTR_CONTAINER));
  Layout();
  w_->Click(InputWindow::Center(row->GetItemAt(2)));
  ProcessUiEvents();
  ASSERT_NE(w_->Field(), nullptr);
  w_->Field()->selectAll();
  w_->Key(Qt::Key_Backspace);
  w_->Type("432");
  // Picking macro 1 while the delay is still being typed saves 432 to macro 0 and leaves macro 1
  // without events.
  ClickRow(Names(), 1);
  EXPECT_EQ(editor_->SelectedMacro(), 1);
  EXPECT_EQ(MacroFile(0)["Events"][0]["Delay"].asString(), "432");
  EXPECT_FALSE(MacroFile(1).isMember("Events") && MacroFile(1)["Events"].size() > 0);
  // The focus loss that follows saves nothing over the second macro.
  ClickOn(kNameEdit);
  EXPECT_FALSE(MacroFile(1).isMember("Events") && MacroFile(1)["Events"].size() > 0);
  EXPECT_EQ(Actions()->GetCount(), 0);
}

struct InsertCase {
  const char* command;
  std::vector<RowView> inserted;
  // Each inserted row's mouse button paired with its encoded type byte. Down rows expect 0x81 and
  // up rows 0x01 throughout.
  std::vector<std::pair<int, int>> saved;  // button, type-with-flag
};

class MacroMenuInsertTest : public MacroEditTest, public testing::WithParamInterface<InsertCase> {};

TEST_P(MacroMenuInsertTest, InsertsAfterTheSelectedRowWithTheFixedDelay) {
  const InsertCase& c = GetParam();
  OpenWith("BC");
  // The fixed delay of 25 goes only to inserted rows; B and C keep 10 and 20.
  TypeInto(kFixedTimeEdit, "25");
  ClickRow(Actions(), 0);
  ASSERT_TRUE(editor_->OnMenuCommand(c.command));
  std::vector<RowView> expected{{"keyboard_key_B", kDown, "10"}};
  expected.insert(expected.end(), c.inserted.begin(), c.inserted.end());
  expected.push_back({"keyboard_key_C", kDown, "20"});
  EXPECT_EQ(Rows(), expected);
  const Json::Value events = MacroFile(0)["Events"];
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < c.saved.size(); ++i) {
    // i + 1 skips row B, so only the inserted rows are checked.
    const Json::Value& e = events[Json::ArrayIndex(i + 1)];
    EXPECT_EQ(e["Type"].asInt(), kMacroEventMouseButton);
    EXPECT_EQ(e["Button"].asInt(), c.saved[i].first);
    EXPECT_EQ(EncodeMacroEvent(e)[macro_event::kType], c.saved[i].second);
    EXPECT_EQ(e["Delay"].asString(), "25");
  }
  // The last inserted row is the selected one.
  EXPECT_EQ(Actions()->GetCurSel(), int(c.inserted.size()));
}

// A click command inserts two rows, down then up, while a down or up command inserts one. Buttons
// in these cases are left 1, right 2, middle 4, back 8 and forward 16.
INSTANTIATE_TEST_SUITE_P(
    Commands, MacroMenuInsertTest,
    testing::Values(
        InsertCase{"left_click", {{"mouse_key_left", kDown, "25"}, {"mouse_key_left", kUp, "25"}}, {{1, 0x81}, {1, 0x01}}},
        InsertCase{"left_down", {{"mouse_key_left", kDown, "25"}}, {{1, 0x81}}},
        InsertCase{"middle_up", {{"mouse_key_middle", kUp, "25"}}, {{4, 0x01}}},
        InsertCase{"right_click", {{"mouse_key_right", kDown, "25"}, {"mouse_key_right", kUp, "25"}}, {{2, 0x81}, {2, 0x01}}},
        InsertCase{"forward_down", {{"mouse_key_forward", kDown, "25"}}, {{16, 0x81}}},
        InsertCase{"back_click", {{"mouse_key_back", kDown, "25"}, {"mouse_key_back", kUp, "25"}}, {{8, 0x81}, {8, 0x01}}},
        InsertCase{"back_up", {{"mouse_key_back", kUp, "25"}}, {{8, 0x01}}}));

TEST_F(MacroEditTest, UnknownMenuCommandsAreNotTheEditors) {
  OpenWith("B");
  // A false return leaves the command to others, and the rows stay unchanged.
  EXPECT_FALSE(editor_->OnMenuCommand("about_menu"));
  EXPECT_EQ(ShownLetters(), "B");
}

struct MoveInsertCase {
  const char* edit;
  const char* button;
  const char* typed;
  RowView row;
  int type;
  int button_;
  // button_ is the saved Button value, the distance typed; down is the saved press state.
  bool down;
};

class MacroCursorInsertTest : public MacroEditTest, public testing::WithParamInterface<MoveInsertCase> {};

// A fresh empty macro with no row selected. Every case expects the fixed delay 50.
TEST_P(MacroCursorInsertTest, InsertsADirectionAndDistance) {
  const MoveInsertCase& c = GetParam();
  Open();
  AddMacro();
  TypeInto(c.edit, c.typed);
  ClickOn(c.button);
  EXPECT_EQ(Rows(), (std::vector<RowView>{c.row}));
  const Json::Value e = MacroFile(0)["Events"][0];
  EXPECT_EQ(e["Type"].asInt(), c.type);
  EXPECT_EQ(e["Button"].asInt(), c.button_);
  EXPECT_EQ(MacroEventIsPress(e), c.down);
  EXPECT_EQ(e["Delay"].asString(), "50");
}

INSTANTIATE_TEST_SUITE_P(
    Directions, MacroCursorInsertTest,
    testing::Values(
        MoveInsertCase{kEditLeft, kBtnMoveLeft, "20", {"mouse_move_to_left_text", "20", "50"}, 4, 20, true},
        MoveInsertCase{kEditRight, kBtnMoveRight, "255", {"mouse_move_to_right_text", "255", "50"}, 4, 255, false},
        MoveInsertCase{kEditUp, kBtnMoveUp, "7", {"mouse_move_to_up_text", "7", "50"}, 5, 7, true},
        MoveInsertCase{kEditDown, kBtnMoveDown, "0", {"mouse_move_to_down_text", "0", "50"}, 5, 0, false}));

// SelectItem(-1) clears the selection, and the new row lands at index 1.
TEST_F(MacroEditTest, CursorInsertsGoAfterTheFirstRowWithoutASelection) {
  OpenWith("BC");
  Actions()->SelectItem(-1);
  ClickOn(kBtnMoveUp);
  EXPECT_EQ(Rows()[1].name, "mouse_move_to_up_text");
}

TEST_F(MacroEditTest, AddRenameAndRefusedNames) {
  Open();
  AddMacro();
  AddMacro();
  EXPECT_EQ(host_->names, (std::vector<std::string>{"macro_1", "macro_2"}));
  struct Case {
    const char* typed;
    std::vector<std::string> names;
    std::vector<std::string> asked;
  };
  // Cases run in sequence on the same state. The first renames macro_2 to Reload, and the rest
  // must leave that name in place. The name check ignores case and counts the macro's own name
  // too.
  const Case cases[] = {
      {"Reload", {"macro_1", "Reload"}, {}},
      {"   ", {"macro_1", "Reload"}, {}},                          // blank: nothing
      {"MACRO_1", {"macro_1", "Reload"}, {"message_text_5"}},       // taken, any case
      {"reload", {"macro_1", "Reload"}, {"message_text_5"}},        // its own name too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    asked_.clear();
    TypeInto(kNameEdit, c.typed);
    ClickOn(kBtnRename);
    EXPECT_EQ(host_->names, c.names);
    EXPECT_EQ(asked_, c.asked);
    EXPECT_EQ(Names()->GetItemAt(1)->GetText().str(), c.names[1]);
  }
}

struct MacroDeleteCase {
  bool inUse;
  std::vector<int> answers;  // to each question in turn
  std::vector<std::string> asked;
  bool deleted;
};

class MacroDeleteTest : public MacroEditTest, public testing::WithParamInterface<MacroDeleteCase> {};

TEST_P(MacroDeleteTest, AsksBeforeAnythingChanges) {
  const MacroDeleteCase& c = GetParam();
  Open();
  AddMacro();
  AddMacro();
  AddMacro();
  ClickRow(Names(), 1);
  // Marking macro 1 in use adds a second question.
  if (c.inUse) host_->inUse.insert(1);
  size_t q = 0;
  SetMessageBoxHook([&](const MessageBoxRequest& r) {
    asked_.push_back(r.text);
    // Answers are taken in turn, and any question beyond the list is answered 0.
    return q < c.answers.size() ? c.answers[q++] : 0;
  });
  ClickOn(kBtnSub);
  EXPECT_EQ(asked_, c.asked);
  CMacroLibrary lib(folder_);
  (void)lib.Load();
  if (c.deleted) {
    EXPECT_EQ(lib.Names(), (std::vector<std::string>{"macro_1", "macro_3"}));
    EXPECT_EQ(host_->deleted, (std::vector<uint8_t>{1}));
    EXPECT_EQ(host_->names, lib.Names());
    EXPECT_EQ(Names()->GetCount(), 2);
    // After a deletion no macro is selected.
    EXPECT_EQ(editor_->SelectedMacro(), -1);
  } else {
    EXPECT_EQ(lib.Count(), 3u);
    EXPECT_TRUE(host_->deleted.empty());
    EXPECT_EQ(Names()->GetCount(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MacroDeleteTest,
    testing::Values(MacroDeleteCase{false, {1}, {"message_text_4"}, true},
                    MacroDeleteCase{false, {0}, {"message_text_4"}, false},
                    MacroDeleteCase{true, {1, 1}, {"message_text_4", "message_text_2"}, true},
                    MacroDeleteCase{true, {1, 0}, {"message_text_4", "message_text_2"}, false},
                    MacroDeleteCase{true, {0}, {"message_text_4"}, false}));

TEST_F(MacroEditTest, SelectingEnablesTheMacroTools) {
  Open();
  // With no macro, every tool starts disabled. Adding one enables them all.
  for (const char* name : {kActionLayout, kMoveLayout, kBtnExport, kBtnSub, kBtnRename})
    EXPECT_FALSE(Control(name)->IsEnabled()) << name;
  AddMacro();
  for (const char* name : {kActionLayout, kMoveLayout, kBtnExport, kBtnSub, kBtnRename})
    EXPECT_TRUE(Control(name)->IsEnabled()) << name;
}

TEST_F(MacroEditTest, CancelDiscardsWhatWasNotSaved) {
  OpenWith("BCD");
  auto* row = static_cast<CContainerUI*>(Actions()->GetItemAt(0)->GetInterface(DUI_CTR_CONTAINER));
  static_cast<CEditUI*>(row->GetItemAt(2))->SetText("999");
  // Cancel reloads the saved row, so the typed 999 is lost. The same text followed by Save is
  // written to the file.
  ClickOn(kBtnCancel);
  EXPECT_EQ(Rows()[0].delay, "10");
  static_cast<CEditUI*>(
      static_cast<CContainerUI*>(Actions()->GetItemAt(0)->GetInterface(DUI_CTR_CONTAINER))->GetItemAt(2))
      ->SetText("999");
  ClickOn(kBtnSave);
  EXPECT_EQ(MacroFile(0)["Events"][0]["Delay"].asString(), "999");
}

TEST_F(MacroEditTest, TheFileIsWrittenInTheStoredLayout) {
  Open();
  AddMacro();
  ClickOn(kBtnMoveLeft);  // distance 10, fixed delay 50
  ASSERT_TRUE(editor_->OnMenuCommand("right_down"));
  CMacroLibrary lib(folder_);
  (void)lib.Load();
  const std::string guid = lib.Rows()[0].guid;
  // The exact text written: keys sorted, three-space indent, delay as a string, Version 64, and a
  // blank line at the end. The Guid is taken from the library, since it is not fixed.
  const std::string expected =
      "{\n"
      "   \"Events\" : [\n"
      "      {\n"
      "         \"Action\" : \"down\",\n"
      "         \"Button\" : 10,\n"
      "         \"Delay\" : \"50\",\n"
      "         \"Type\" : 4\n"
      "      },\n"
      "      {\n"
      "         \"Action\" : \"down\",\n"
      "         \"Button\" : 2,\n"
      "         \"Delay\" : \"50\",\n"
      "         \"Type\" : 1\n"
      "      }\n"
      "   ],\n"
      "   \"Guid\" : \"" + guid + "\",\n"
      "   \"MacroName\" : \"macro_1\",\n"
      "   \"Version\" : 64\n"
      "}\n\n";
  EXPECT_EQ(ReadFile(lib.MacroFilePath(0)), expected);
}

TEST_F(MacroEditTest, ExportAndImportRoundTrip) {
  OpenWith("BCD");
  chosenPath_ = Root() + "/exported.mac";
  ClickOn(kBtnExport);
  // Export opens the chooser to save (true) and import opens it to open (false). The exported
  // bytes equal the stored file.
  EXPECT_EQ(chooserSaves_, (std::vector<bool>{true}));
  CMacroLibrary lib(folder_);
  (void)lib.Load();
  const std::string original = ReadFile(lib.MacroFilePath(0));
  EXPECT_EQ(ReadFile(chosenPath_), original);

  ClickOn(kBtnImport);
  EXPECT_EQ(chooserSaves_, (std::vector<bool>{true, false}));
  (void)lib.Load();
  ASSERT_EQ(lib.Count(), 2u);
  EXPECT_EQ(ReadFile(lib.MacroFilePath(1)), original);  // copied unchanged
  EXPECT_EQ(editor_->SelectedMacro(), 1);
  EXPECT_EQ(ShownLetters(), "BCD");
  EXPECT_EQ(host_->names, lib.Names());
  // Saving the import gives it its own name and identifier.
  ClickOn(kBtnSave);
  // Saving the imported copy writes the identifier the library lists for row 1 into the file.
  EXPECT_EQ(MacroFile(1)["Guid"].asString(), lib.Rows()[1].guid);
  EXPECT_EQ(Letters(MacroFile(1)["Events"]), "BCD");
}

TEST_F(MacroEditTest, ABrokenImportIsRefusedAndAddsNothing) {
  Open();
  chosenPath_ = Root() + "/broken.mac";
  std::ofstream(chosenPath_) << "{ not json";
  ClickOn(kBtnImport);
  // JSON that cannot be parsed is refused with a message and adds no macro. An empty chosen path
  // stands for a cancelled dialog and asks nothing.
  EXPECT_EQ(asked_, (std::vector<std::string>{"macro_import_refused_text"}));
  EXPECT_EQ(Names()->GetCount(), 0);
  chosenPath_.clear();  // cancelled dialog
  asked_.clear();
  ClickOn(kBtnImport);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(MacroEditTest, AnUnreadableMacroFileShowsAnEmptyMacro) {
  OpenWith("BC");
  CMacroLibrary lib(folder_);
  (void)lib.Load();
  // The stored file is replaced with text that is not JSON. Reloading through Cancel then lists no
  // rows.
  std::ofstream(lib.MacroFilePath(0), std::ios::trunc) << "garbage";
  ClickRow(Names(), 0);
  ClickOn(kBtnCancel);
  EXPECT_EQ(Actions()->GetCount(), 0);
}

}  // namespace
}  // namespace talmi::test
