// The profile selector driven as the user drives it: clicks on its toolbar
// and menu, names typed into its edit, answers to its questions and paths
// chosen in its file dialogs, checked against the files in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/editors/profile_fixture.h"
#include "toolkit/controls/button.h"

namespace talmi::test {
namespace {

namespace fs = std::filesystem;

// Reads a string member of a profile document.
std::string Text(const Json::Value& doc, const char* key) { return JsonString(doc, key); }

TEST_F(ProfileSelectorTest, FirstStartMakesProfile1AndHandsItToThePage) {
  Open();
  EXPECT_EQ(ComboNames(), std::vector<std::string>{"profile1"});
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  EXPECT_EQ(selector_->GetEditedName(), "profile1");
  const Json::Value list = List();
  ASSERT_EQ(list["profilelist"].size(), 1u);
  // profileselect holds an index; -1 is returned only when it is missing.
  EXPECT_EQ(JsonInt(list, "profileselect", -1), 0);
  const std::string id = list["profilelist"][0]["profileUUID"].asString();
  EXPECT_EQ(selector_->GetCurrentUUID(), id);
  // The new id is handed to the page once.
  EXPECT_EQ(host_->handedIds, std::vector<std::string>{id});
  const Json::Value profile = ReadJsonFile(folder_ + id + ".Json");
  EXPECT_EQ(Text(profile, "profilename"), "profile1");
  EXPECT_EQ(Text(profile, "profileUUID"), id);
  // The new profile's Device part comes from the template.
  EXPECT_EQ(profile["Device"], ReadJsonFile(TemplatePath())["Device"]);
  EXPECT_TRUE(picks_.empty());
}

TEST_F(ProfileSelectorTest, AddNamesTheFirstFreeNumberAndKeepsTheShownProfile) {
  Open();
  AddProfiles(2);
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"profile1", "profile2", "profile3"}));
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  EXPECT_EQ(selector_->GetEditedName(), "profile1");
  // The stored selection follows the last added profile, 2, while the combo and name edit stay on
  // profile1.
  EXPECT_EQ(JsonInt(List(), "profileselect", -1), 2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(FileOf(i))) << i;
  EXPECT_TRUE(picks_.empty());
  EXPECT_EQ(host_->handedIds.size(), 1u);  // the page stays on its profile
}

TEST_F(ProfileSelectorTest, AddStopsAtFiftyProfiles) {
  Open();
  // Fifty clicks from one profile: the last click adds nothing, so the count stays at 50 and the
  // last item is profile50.
  AddProfiles(50);
  EXPECT_EQ(Combo()->GetCount(), 50);
  EXPECT_EQ(selector_->GetProfileCount(), 50);
  EXPECT_EQ(Combo()->GetItemAt(49)->GetText().str(), "profile50");
}

TEST_F(ProfileSelectorTest, CopyTakesTheShownProfileWithANewNameAndId) {
  Open();
  // The shown profile differs from the template, so the copy must read it.
  Json::Value source = ReadJsonFile(FileOf(0));
  source["Device"][0]["copy_marker"] = 7;
  ASSERT_EQ(WriteJsonFile(FileOf(0), source), 1);
  // Both copies are of the shown profile1; the second finds "profile1 copy" taken and gets " copy"
  // added once more.
  ClickOn(kProfileCopyBtn);
  ClickOn(kProfileCopyBtn);
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"profile1", "profile1 copy", "profile1 copy copy"}));
  // Copying leaves the stored selection on the shown profile, unlike Add.
  EXPECT_EQ(JsonInt(List(), "profileselect", -1), 0);
  const Json::Value copy = ReadJsonFile(FileOf(1));
  EXPECT_EQ(Text(copy, "profilename"), "profile1 copy");
  EXPECT_EQ(Text(copy, "profileUUID"), List()["profilelist"][1]["profileUUID"].asString());
  EXPECT_NE(Text(copy, "profileUUID"), selector_->GetCurrentUUID());
  // The copy's Device equals the edited source, marker included, not the template.
  EXPECT_EQ(copy["Device"], source["Device"]);
}

struct RenameCase {
  const char* label;
  const char* typed;
  int result;               // RenameProfile's answer
  const char* message;      // text key shown, "" none
  const char* shownAfter;   // name of the selected profile afterwards
};

// The own name in other case is accepted, another profile's name in other case is refused as
// taken, so the taken check ignores case; blank text is refused, and empty text does nothing at
// all, its -99 only never matching kRenameDone.
constexpr RenameCase kRenameCases[] = {
    {"NewName", "Fast", kRenameDone, "", "Fast"},
    {"OwnNameInOtherCase", "PROFILE1", kRenameDone, "", "PROFILE1"},
    {"OtherProfilesName", "Profile2", kRenameTaken, "message_text_5", "profile1"},
    {"Blank", "   ", kRenameBlank, "message_text_25", "profile1"},
    {"Empty", "", -99, "", "profile1"},  // nothing happens at all
};

class ProfileRenameTest : public ProfileSelectorTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(ProfileRenameTest, SaveButtonRenamesOrRefuses) {
  const RenameCase& c = GetParam();
  Open();
  // Two profiles, so a taken name exists; profile1 stays shown and is the one renamed.
  AddProfiles(1);
  const std::string id = selector_->GetCurrentUUID();
  static_cast<CEditUI*>(Control(kProfileNameEditName))->SetText(c.typed);
  ClickOn(kProfileRenameBtn);
  // An empty message key means no box may appear.
  if (*c.message) {
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].text, c.message);
    EXPECT_TRUE(asked_[0].textIsKey);
    // Refusals use an OK-only box with no parent window.
    EXPECT_EQ(asked_[0].buttons, kMsgButtonsOk);
    EXPECT_EQ(asked_[0].parent, nullptr);
  } else {
    EXPECT_TRUE(asked_.empty());
  }
  // The shown name must match in the item text, the item's user data, the list file and the
  // profile's own file, whose name is still the unchanged id.
  EXPECT_EQ(Combo()->GetItemAt(0)->GetText().str(), c.shownAfter);
  EXPECT_EQ(Combo()->GetItemAt(0)->GetUserData().str(), c.shownAfter);
  EXPECT_EQ(Combo()->GetItemAt(1)->GetText().str(), "profile2");
  EXPECT_EQ(List()["profilelist"][0]["profilename"].asString(), c.shownAfter);
  EXPECT_EQ(Text(ReadJsonFile(folder_ + id + ".Json"), "profilename"), c.shownAfter);
  // The edit is checked only after a completed rename.
  if (c.result == kRenameDone) {
    EXPECT_EQ(selector_->GetEditedName(), c.shownAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRenameTest, ::testing::ValuesIn(kRenameCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfileSelectorTest, RenameReturnsItsCodes) {
  Open();
  AddProfiles(1);
  EXPECT_EQ(selector_->RenameProfile("   "), kRenameBlank);
  EXPECT_EQ(selector_->RenameProfile("profile2"), kRenameTaken);
  EXPECT_EQ(selector_->RenameProfile("Slow"), kRenameDone);
}

struct ProfileDeleteCase {
  const char* label;
  int profiles;
  int selected;     // index picked before deleting
  int storedAfter;  // "profileselect" afterwards
  std::vector<std::string> namesAfter;
};

// The selection moves to the profile before the deleted one, or stays at 0 when the first is
// deleted: 0 gives 0, 1 gives 0, 2 gives 1.
const ProfileDeleteCase kDeleteCases[] = {
    {"First", 3, 0, 0, {"profile2", "profile3"}},
    {"Middle", 3, 1, 0, {"profile1", "profile3"}},
    {"Last", 3, 2, 1, {"profile1", "profile2"}},
};

class ProfileDeleteTest : public ProfileSelectorTest, public ::testing::WithParamInterface<ProfileDeleteCase> {};

TEST_P(ProfileDeleteTest, DeleteRemovesTheShownProfileAndReportsTheNextOne) {
  const ProfileDeleteCase& c = GetParam();
  Open();
  AddProfiles(c.profiles - 1);
  // This selection raises no pick, since picks_ afterwards holds only the delete's report.
  selector_->SelectProfile(c.selected, false);
  const std::string removed = FileOf(c.selected);
  ASSERT_TRUE(fs::exists(removed));
  ClickOn(kProfileDeleteBtn);
  EXPECT_EQ(ComboNames(), c.namesAfter);
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_EQ(JsonInt(List(), "profileselect", -1), c.storedAfter);
  EXPECT_EQ(Combo()->GetCurSel(), c.storedAfter);
  // The name edit shows the newly selected profile.
  EXPECT_EQ(selector_->GetEditedName(), c.namesAfter[static_cast<size_t>(c.storedAfter)]);
  // The page is on the deleted profile: the new selection is reported as a pick.
  EXPECT_EQ(picks_, std::vector<int>{c.storedAfter});
  EXPECT_EQ(selector_->GetCurrentUUID(), List()["profilelist"][c.storedAfter]["profileUUID"].asString());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileDeleteTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.label); });

// With one profile Delete does nothing: the file stays and no pick is raised.
TEST_F(ProfileSelectorTest, TheLastProfileIsNeverDeleted) {
  Open();
  const std::string file = FileOf(0);
  ClickOn(kProfileDeleteBtn);
  EXPECT_EQ(ComboNames(), std::vector<std::string>{"profile1"});
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(picks_.empty());
}

TEST_F(ProfileSelectorTest, ImportTakesTheFileNameAndNumbersRepeats) {
  Open();
  // The shown profile is renamed "fast" so the imported name meets a clash that differs only in
  // case.
  ASSERT_EQ(selector_->RenameProfile("fast"), kRenameDone);
  const std::string source = Root() + "/Fast.json";
  Json::Value doc = ReadJsonFile(TemplatePath());
  doc["profilename"] = "not used";
  // The file's own name and id are not used; the imported profile gets the file name and a new id.
  doc["profileUUID"] = "2001_01_01_00_00_00_000";
  doc["Device"][0]["import_marker"] = 3;
  ASSERT_EQ(WriteJsonFile(source, doc), 1);
  // The source's formatted text is kept to prove the import never writes back to it.
  const std::string before = StyledJsonText(ReadJsonFile(source));
  chosenPath_ = source;
  OpenMenu();
  ClickOn(kProfileImportBtn);
  ClickOn(kProfileImportBtn);
  // "Fast" from the file name clashes with "fast" and becomes "Fast(1)"; the second import,
  // meeting "Fast(1)" too, becomes "Fast(1)(2)".
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"fast", "Fast(1)", "Fast(1)(2)"}));
  ASSERT_EQ(chooserRequests_.size(), 2u);
  // The import dialog is an open request owned by the window.
  EXPECT_FALSE(chooserRequests_[0].save);
  EXPECT_EQ(chooserRequests_[0].owner, w_->wnd.GetHWND());
  const Json::Value imported = ReadJsonFile(FileOf(2));
  EXPECT_EQ(Text(imported, "profilename"), "Fast(1)(2)");
  EXPECT_EQ(Text(imported, "profileUUID"), List()["profilelist"][2]["profileUUID"].asString());
  EXPECT_EQ(imported["Device"], doc["Device"]);
  EXPECT_EQ(StyledJsonText(ReadJsonFile(source)), before);  // the imported file is not changed
  EXPECT_EQ(JsonInt(List(), "profileselect", -1), 0);
}

struct RefusedImport {
  const char* label;
  const char* content;  // "" no file at all
};
// A file lacking a name or an id, one that is not JSON, and a missing file are all ignored without
// a message box.
constexpr RefusedImport kRefusedImports[] = {
    {"NoName", R"({"profileUUID": "x", "Device": []})"},
    {"NoId", R"({"profilename": "x", "Device": []})"},
    {"NotJson", "profilename profileUUID"},
    {"Missing", ""},
};

class ProfileRefusedImportTest : public ProfileSelectorTest, public ::testing::WithParamInterface<RefusedImport> {};

TEST_P(ProfileRefusedImportTest, FileWithoutAProfileIsIgnoredSilently) {
  Open();
  chosenPath_ = Root() + "/other.json";
  // An empty content leaves the file uncreated.
  if (*GetParam().content) std::ofstream(chosenPath_) << GetParam().content;
  OpenMenu();
  ClickOn(kProfileImportBtn);
  EXPECT_EQ(ComboNames(), std::vector<std::string>{"profile1"});
  EXPECT_EQ(selector_->GetProfileCount(), 1);
  EXPECT_TRUE(asked_.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRefusedImportTest, ::testing::ValuesIn(kRefusedImports),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfileSelectorTest, CancelledDialogsDoNothing) {
  Open();
  // An empty chosenPath_ answers both dialogs as cancelled.
  chosenPath_.clear();
  OpenMenu();
  ClickOn(kProfileImportBtn);
  ClickOn(kProfileExportBtn);
  EXPECT_EQ(chooserRequests_.size(), 2u);
  EXPECT_EQ(ComboNames(), std::vector<std::string>{"profile1"});
  // The temporary root holds only its four folders afterwards, so the export wrote no file there.
  EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator{}), 4);  // the four env folders
}

TEST_F(ProfileSelectorTest, ExportWritesTheShownProfileUnchanged) {
  Open();
  AddProfiles(1);
  // The second profile is shown and edited, so the export must read the shown profile's file.
  selector_->SelectProfile(1, false);
  Json::Value shown = ReadJsonFile(FileOf(1));
  shown["Device"][0]["export_marker"] = 9;
  ASSERT_EQ(WriteJsonFile(FileOf(1), shown), 1);
  chosenPath_ = Root() + "/out.json";
  OpenMenu();
  ClickOn(kProfileExportBtn);
  ASSERT_EQ(chooserRequests_.size(), 1u);
  EXPECT_TRUE(chooserRequests_[0].save);
  // The exported document equals the profile file as a whole, name and id included.
  EXPECT_EQ(ReadJsonFile(chosenPath_), shown);
}

TEST_F(ProfileSelectorTest, ExportThenImportRoundTrips) {
  Open();
  Json::Value shown = ReadJsonFile(FileOf(0));
  shown["Device"][0]["round_trip"] = 5;
  ASSERT_EQ(WriteJsonFile(FileOf(0), shown), 1);
  chosenPath_ = Root() + "/Travel.json";
  OpenMenu();
  ClickOn(kProfileExportBtn);
  ClickOn(kProfileImportBtn);
  // The imported profile takes the exported file's name, Travel, and keeps the edited Device.
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"profile1", "Travel"}));
  EXPECT_EQ(ReadJsonFile(FileOf(1))["Device"], shown["Device"]);
}

TEST_F(ProfileSelectorTest, ResetAsksFirstAndRestoresTheTemplateKeepingNameAndId) {
  Open();
  ASSERT_EQ(selector_->RenameProfile("Mine"), kRenameDone);
  const std::string id = selector_->GetCurrentUUID();
  Json::Value changed = ReadJsonFile(FileOf(0));
  changed["Device"][0]["reset_marker"] = 1;
  ASSERT_EQ(WriteJsonFile(FileOf(0), changed), 1);
  OpenMenu();

  // A first answer of 0 cancels: the file stays as changed and the window gets no reset message.
  answer_ = 0;  // cancelled
  ClickOn(kProfileResetBtn);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].text, "message_text_22");
  EXPECT_EQ(asked_[0].buttons, kMsgButtonsConfirmCancel);
  // Unlike the rename refusals, the reset question has the owner window as parent.
  EXPECT_EQ(asked_[0].parent, w_->wnd.GetHWND());
  EXPECT_EQ(ReadJsonFile(FileOf(0)), changed);
  EXPECT_FALSE(w_->wnd.SawMessage(kMsgProfileWasReset));

  answer_ = 1;
  ClickOn(kProfileResetBtn);
  const Json::Value reset = ReadJsonFile(FileOf(0));
  // After confirming, Device comes back from the template while name and id are kept.
  EXPECT_EQ(reset["Device"], ReadJsonFile(TemplatePath())["Device"]);
  EXPECT_EQ(Text(reset, "profilename"), "Mine");
  EXPECT_EQ(Text(reset, "profileUUID"), id);
  EXPECT_TRUE(w_->wnd.SawMessage(kMsgProfileWasReset));
}

TEST_F(ProfileSelectorTest, MenuButtonTogglesTheMenu) {
  Open();
  EXPECT_FALSE(selector_->IsProfileMenuVisible());
  EXPECT_FALSE(Control(kProfileMenuName)->IsVisible());
  ClickOn(kProfileMenuBtn);
  EXPECT_TRUE(selector_->IsProfileMenuVisible());
  ClickOn(kProfileMenuBtn);
  EXPECT_FALSE(selector_->IsProfileMenuVisible());
}

// The list file is read again on the next operation, so a name changed there shows after Add, and
// Add takes profile2 because no profile is named that any more.
TEST_F(ProfileSelectorTest, ListFileWinsOverTheCombo) {
  Open();
  AddProfiles(1);
  // Another start (or program) changed the file: the next operation reads it.
  Json::Value list = List();
  list["profilelist"][1]["profilename"] = "Elsewhere";
  ASSERT_EQ(WriteJsonFile(folder_ + kProfileListName, list), 1);
  ClickOn(kProfileAddBtn);
  EXPECT_EQ(ComboNames(), (std::vector<std::string>{"profile1", "Elsewhere", "profile2"}));
}

struct TabCase {
  int kind;
  std::set<std::string> shown;
};
// Kind 3 shows only deng_Op_tab; each kind shows its own set.
const TabCase kTabCases[] = {
    {1, {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab"}},
    {2, {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "cursor_Op_tab"}},
    {3, {"deng_Op_tab"}},
    {7, {"deng_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab"}},
};

class ProfileTabTest : public ProfileSelectorTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(ProfileTabTest, KindShowsItsTabsAndTheViewSelectsOne) {
  Open(GetParam().kind);
  std::set<std::string> shown;
  // Visibility is read from every name in kFunctionTabNames.
  for (const char* name : kFunctionTabNames)
    if (Control(name)->IsVisible()) shown.insert(name);
  EXPECT_EQ(shown, GetParam().shown);
  auto selected = [&] {
    std::set<std::string> out;
    for (const char* name : kFunctionTabNames)
      if (static_cast<COptionUI*>(Control(name))->IsSelected()) out.insert(name);
    return out;
  };
  // On open the first tab is selected whatever the kind.
  EXPECT_EQ(selected(), std::set<std::string>{"deng_Op_tab"});
  // View n selects the nth tab name, even one hidden for this kind, and view 0 leaves none
  // selected.
  for (int view = 1; view <= kFunctionTabCount; ++view) {
    selector_->SelectTab(view);
    EXPECT_EQ(selected(), std::set<std::string>{kFunctionTabNames[view - 1]}) << view;
  }
  selector_->SelectTab(0);
  EXPECT_TRUE(selected().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProfileTabTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST_F(ProfileSelectorTest, ScreenshotWithTheMenuOpen) {
  Open(1, 1000, 140);
  AddProfiles(2);
  ClickOn(kProfileCopyBtn);
  OpenMenu();
  CPaintManagerUI& pm = w_->wnd.GetPaintManager();
  // Each DPI is laid out, saved as a PNG and checked for toolbar fit in turn.
  for (int dpi : {96, 144}) {
    ASSERT_TRUE(pm.SetDPI(dpi));
    pm.DoLayout(true);
    EXPECT_TRUE(pm.SaveToPng(ProfileScreenshotPath("profile_selector_menu_" + std::to_string(dpi) + ".png")));
    // Every toolbar button lies inside the window, none over another.
    std::vector<RECT> rects;
    for (const char* name : {kProfileComboName, kProfileNameEditName, kProfileRenameBtn, kProfileAddBtn,
                             kProfileCopyBtn, kProfileDeleteBtn, kProfileMenuBtn, kProfileImportBtn,
                             kProfileExportBtn, kProfileResetBtn}) {
      const RECT r = Control(name)->GetPos();
      EXPECT_GT(r.right, r.left) << name << " at " << dpi;
      EXPECT_LE(r.right, pm.GetClientSize().cx) << name << " at " << dpi;
      // Two buttons are apart when one starts at or after the other's right edge or ends at or
      // before its left; only horizontal overlap is tested.
      for (const RECT& o : rects) EXPECT_TRUE(r.left >= o.right || r.right <= o.left) << name << " at " << dpi;
      rects.push_back(r);
    }
  }
  // Returns the window to 96 after the 144 pass.
  ASSERT_TRUE(pm.SetDPI(96));
}

}  // namespace
}  // namespace talmi::test
