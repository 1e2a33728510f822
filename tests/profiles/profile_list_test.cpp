/*
 * Exercises CProfileList, which keeps ProfileList.ini (the profilelist entries with name and UUID,
 * plus profileselect) and one UUID.Json file per profile, created from a template. SetUp writes a
 * template whose Light is 3 and points the list at a keyboard user folder. MakeList writes a list
 * and profile files whose Light is 10 plus the index, then calls InitProfiles, so tests can tell
 * template copies from existing profiles. Operations act on the shown profile (SelectedIndex) and
 * rewrite the list file and the affected profile file. Add, Copy and Import append entries, and
 * the stored selection can differ from the shown one.
 */
#include "profiles/profile_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "profile_test_support.h"
#include "profiles/hs6533_profiledata.h"
#include "profiles/json_file.h"
#include "transport/supported_devices.h"

namespace talmi {
namespace {

constexpr int kHeadsetKind = KindCode(DeviceKind::Headset);

namespace fs = std::filesystem;
using test::ReadText;
using test::TempDataFolder;
using test::WriteText;

// The empty profilename and profileUUID must be filled in for each new file, and the two EQ keys
// are the ones a reset may keep.
constexpr const char* kListTemplate = R"({
  "Device": [{"LightInfo": {"Light": 3, "Speed": 2},
              "CustomEQNameInfo": [{"Name": "template eq"}],
              "CustomEQHzValueInfo": [[{"value": 0}]]}],
  "profilename": "", "profileUUID": ""})";

class ProfileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    WriteText(templatePath_, kListTemplate);
    // Kind 1 is the kind most tests use; the reset and path tests switch to the headset kind.
    list_.SetDeviceKind(1);
    list_.SetFolders(folder_, templatePath_);
  }

  Json::Value ListFile() { return ReadJsonFile(folder_ + "ProfileList.ini"); }
  Json::Value ProfileFile(int i) { return ReadJsonFile(list_.GetProfileFilePath(i)); }
  int StoredSelection() { return ListFile()["profileselect"].asInt(); }

  // A list of named profiles, each with its own file, shown entry selected.
  void MakeList(const std::vector<std::string>& names, int selected = 0) {
    Json::Value doc;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string id = "id" + std::to_string(i);
      Json::Value e;
      e["profilename"] = names[i];
      e["profileUUID"] = id;
      e["profileislink"] = 0;
      // The key profilelinkmame is written as spelt.
      e["profilelinkmame"] = "";
      doc["profilelist"].append(e);
      Json::Value profile = test::Parse(kListTemplate);
      profile["profilename"] = names[i];
      profile["profileUUID"] = id;
      // Light 10 + index marks each profile, so a test can tell it from the template's 3.
      profile["Device"][0]["LightInfo"]["Light"] = static_cast<int>(i) + 10;
      ASSERT_EQ(WriteJsonFile(folder_ + id + ".Json", profile), 1);
    }
    doc["profileselect"] = selected;
    ASSERT_EQ(WriteJsonFile(folder_ + "ProfileList.ini", doc), 1);
    ASSERT_EQ(list_.InitProfiles(), 1);
  }

  TempDataFolder dir_;
  std::string folder_ = dir_.UserFolder() + "keyboard/";
  std::string templatePath_ = dir_.DefaultFolder() + "keyboard.Json";
  CProfileList list_;
};

TEST_F(ProfileListTest, FirstStartCreatesProfile1FromTheTemplate) {
  ASSERT_EQ(list_.InitProfiles(), 1);
  ASSERT_EQ(list_.Names(), std::vector<std::string>{"profile1"});
  EXPECT_EQ(list_.SelectedIndex(), 0);
  const Json::Value list = ListFile();
  EXPECT_EQ(list["profileselect"].asInt(), 0);
  const Json::Value& e = list["profilelist"][0];
  EXPECT_EQ(e["profilename"].asString(), "profile1");
  EXPECT_EQ(e["profileislink"].asInt(), 0);
  EXPECT_EQ(e["profilelinkmame"].asString(), "");
  const std::string id = e["profileUUID"].asString();
  // The id must be digit groups of 4, 2, 2, 2, 2, 2 and 3, joined by underscores.
  EXPECT_TRUE(std::regex_match(id, std::regex(R"(\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_\d{3})"))) << id;
  EXPECT_EQ(list_.CurrentUUID(), id);
  const Json::Value profile = ReadJsonFile(folder_ + id + ".Json");
  EXPECT_EQ(profile["profilename"].asString(), "profile1");
  EXPECT_EQ(profile["profileUUID"].asString(), id);
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["Light"].asInt(), 3);
}

TEST_F(ProfileListTest, BrokenOrEmptyListsAreRebuiltWithOneProfile) {
  // profilelist is missing, truncated, an array, empty, a number or an object; each case is
  // replaced by a single profile1 with selection 0.
  const char* texts[] = {"", "{", "[]", R"({"profilelist": []})", R"({"profilelist": 5})",
                         R"({"profilelist": {"a": 1}, "profileselect": 3})"};
  for (const char* t : texts) {
    WriteText(folder_ + "ProfileList.ini", t);
    CProfileList list;
    list.SetFolders(folder_, templatePath_);
    ASSERT_EQ(list.InitProfiles(), 1) << t;
    EXPECT_EQ(list.Names(), std::vector<std::string>{"profile1"}) << t;
    EXPECT_EQ(ListFile()["profilelist"].size(), 1u) << t;
    EXPECT_EQ(StoredSelection(), 0) << t;
  }
}

struct SelectionCase {
  const char* stored;
  int shown;
};

TEST_F(ProfileListTest, StoredSelectionOutsideTheListSelectsTheFirst) {
  // 1 and 2 are used as they stand, while 3 (past the end), -1, a quoted 2 and null fall back to
  // 0, which is then written back.
  const SelectionCase cases[] = {{"1", 1}, {"2", 2}, {"3", 0}, {"-1", 0}, {"\"2\"", 0},
                                 {"null", 0}};
  MakeList({"a", "b", "c"});
  for (const SelectionCase& c : cases) {
    Json::Value doc = ListFile();
    // Wrapping the text in an array lets a bare scalar such as null or -1 parse as a JSON value.
    doc["profileselect"] = test::Parse(std::string("[") + c.stored + "]")[0];
    ASSERT_EQ(WriteJsonFile(folder_ + "ProfileList.ini", doc), 1);
    CProfileList list;
    list.SetFolders(folder_, templatePath_);
    ASSERT_EQ(list.InitProfiles(), 1);
    EXPECT_EQ(list.SelectedIndex(), c.shown) << c.stored;
    EXPECT_EQ(list.CurrentUUID(), "id" + std::to_string(c.shown)) << c.stored;
    EXPECT_EQ(StoredSelection(), c.shown) << c.stored;
  }
}

TEST_F(ProfileListTest, AddTakesTheFirstFreeNumberIgnoringCase) {
  MakeList({"profile1", "Profile2"});
  // profile1 and Profile2 are both taken ignoring case, so the new profile is profile3.
  ASSERT_EQ(list_.AddProfile(), 1);
  EXPECT_EQ(list_.Names().back(), "profile3");
  // the page stays on the profile it shows; the file names the new one
  EXPECT_EQ(list_.SelectedIndex(), 0);
  EXPECT_EQ(StoredSelection(), 2);
  const Json::Value added = ProfileFile(2);
  EXPECT_EQ(added["profilename"].asString(), "profile3");
  EXPECT_EQ(added["Device"][0]["LightInfo"]["Light"].asInt(), 3);
}

TEST_F(ProfileListTest, FiftyProfilesStopAddButNotCopyOrImport) {
  ASSERT_EQ(list_.InitProfiles(), 1);
  // InitProfiles already made profile1, so 49 adds reach 50, the last one named profile50.
  for (int i = 1; i < 50; ++i) ASSERT_EQ(list_.AddProfile(), 1) << i;
  ASSERT_EQ(list_.Names().size(), 50u);
  EXPECT_EQ(list_.Names().back(), "profile50");
  const std::string before = ReadText(folder_ + "ProfileList.ini");
  EXPECT_EQ(list_.AddProfile(), 0);
  EXPECT_EQ(ReadText(folder_ + "ProfileList.ini"), before);
  // Copy and import are not capped: 50 + 1 + 1 = 52.
  EXPECT_EQ(list_.CopyProfile(), 1);
  WriteText(dir_.Outside() + "x.json", R"({"profilename": "x", "profileUUID": "y"})");
  EXPECT_EQ(list_.ImportProfile(dir_.Outside() + "x.json"), 1);
  EXPECT_EQ(list_.GetProfileCount(), 52);
}

// A clock that stands still: every id is made in the same millisecond.
timespec StoppedClock() { return timespec{1552000000, 42'000'000}; }

TEST_F(ProfileListTest, IdsMadeInOneMillisecondNameDistinctFiles) {
  list_.SetIdClock(StoppedClock);
  // Each later id in the same millisecond gets _1, _2 or _3 appended, and each profile file
  // carries its own id.
  const std::string base = MakeTimestampId(StoppedClock);
  ASSERT_EQ(list_.InitProfiles(), 1);
  ASSERT_EQ(list_.AddProfile(), 1);
  ASSERT_EQ(list_.CopyProfile(), 1);
  WriteText(dir_.Outside() + "x.json", R"({"profilename": "x", "profileUUID": "y"})");
  ASSERT_EQ(list_.ImportProfile(dir_.Outside() + "x.json"), 1);
  std::vector<std::string> ids;
  const Json::Value list = ListFile();
  for (const Json::Value& e : list["profilelist"]) ids.push_back(e["profileUUID"].asString());
  EXPECT_EQ(ids, (std::vector<std::string>{base, base + "_1", base + "_2", base + "_3"}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ProfileFile(i)["profileUUID"].asString(), ids[static_cast<size_t>(i)]) << i;
  }
}

struct DeleteCase {
  int selected;
  int storedAfter;
  std::vector<std::string> namesAfter;
};

TEST_F(ProfileListTest, DeleteSelectsThePreviousAndNeverTheLast) {
  // Deleting the selected entry selects the one before it, or the new first entry when the first
  // was deleted: 0 stays 0, 1 goes to 0 and 2 goes to 1.
  const DeleteCase cases[] = {
      {0, 0, {"b", "c"}},
      {1, 0, {"a", "c"}},
      {2, 1, {"a", "b"}},
  };
  for (const DeleteCase& c : cases) {
    MakeList({"a", "b", "c"}, c.selected);
    const std::string removedFile = list_.GetProfileFilePath(c.selected);
    ASSERT_EQ(list_.DeleteProfile(), 1);
    EXPECT_EQ(list_.Names(), c.namesAfter);
    EXPECT_EQ(StoredSelection(), c.storedAfter);
    EXPECT_EQ(list_.SelectedIndex(), c.storedAfter);
    EXPECT_FALSE(fs::exists(removedFile));
    EXPECT_EQ(ListFile()["profilelist"].size(), 2u);
  }
  MakeList({"only"});
  // A list of one refuses to delete and keeps its file.
  EXPECT_EQ(list_.DeleteProfile(), 0);
  EXPECT_TRUE(fs::exists(list_.GetProfileFilePath(0)));
}

TEST_F(ProfileListTest, CopyAppendsCopySuffixesAndKeepsTheSettings) {
  // Copy appends " copy" to the source name, adding more while the name is taken ignoring case: A
  // copy clashes with a COPY, giving A copy copy, and the next copy skips that one too.
  MakeList({"A", "a COPY", "b"}, 0);
  ASSERT_EQ(list_.CopyProfile(), 1);
  EXPECT_EQ(list_.Names().back(), "A copy copy");
  ASSERT_EQ(list_.CopyProfile(), 1);
  EXPECT_EQ(list_.Names().back(), "A copy copy copy");
  // Copying leaves the stored selection on the source, unlike AddProfile.
  EXPECT_EQ(StoredSelection(), 0);
  const Json::Value copy = ProfileFile(3);
  EXPECT_EQ(copy["profilename"].asString(), "A copy copy");
  EXPECT_EQ(copy["profileUUID"].asString(), ListFile()["profilelist"][3]["profileUUID"].asString());
  EXPECT_EQ(copy["Device"][0]["LightInfo"]["Light"].asInt(), 10);  // the source's own value
}

TEST_F(ProfileListTest, ImportNamesAfterTheFileWithAccumulatingSuffixes) {
  // The name comes from the file name Fast, not from profilename; fast is taken ignoring case,
  // giving Fast(1), and the second import skips Fast and Fast(1) to reach Fast(1)(2).
  MakeList({"fast", "other"}, 1);
  const std::string source = dir_.Outside() + "Fast.json";
  const std::string text = R"({"profilename": "ignored", "profileUUID": "foreign",
                               "Device": [{"LightInfo": {"Light": 77}}]})";
  WriteText(source, text);
  ASSERT_EQ(list_.ImportProfile(source), 1);
  ASSERT_EQ(list_.ImportProfile(source), 1);
  EXPECT_EQ(list_.Names()[2], "Fast(1)");
  EXPECT_EQ(list_.Names()[3], "Fast(1)(2)");
  EXPECT_EQ(StoredSelection(), 1);
  EXPECT_EQ(ReadText(source), text);  // the imported file is not changed
  const Json::Value imported = ProfileFile(3);
  EXPECT_EQ(imported["profilename"].asString(), "Fast(1)(2)");
  // The foreign UUID is replaced by a new one, while the settings inside Device are kept.
  EXPECT_NE(imported["profileUUID"].asString(), "foreign");
  EXPECT_EQ(imported["Device"][0]["LightInfo"]["Light"].asInt(), 77);

  // Files missing either key, with a null name, not an object or not valid JSON are refused, as is
  // a missing file, and the count stays at 4.
  const char* refused[] = {R"({"profilename": "x"})", R"({"profileUUID": "x"})",
                           R"({"profilename": null, "profileUUID": "x"})", "[1]", "{"};
  for (const char* t : refused) {
    WriteText(dir_.Outside() + "bad.json", t);
    EXPECT_EQ(list_.ImportProfile(dir_.Outside() + "bad.json"), 0) << t;
  }
  EXPECT_EQ(list_.ImportProfile(dir_.Outside() + "missing.json"), 0);
  EXPECT_EQ(list_.GetProfileCount(), 4);
}

struct RenameCase {
  const char* name;
  int result;
  const char* stored;
};

TEST_F(ProfileListTest, RenameResults) {
  // Each case runs on the result of the one before; mINE, the profile's own name in another case,
  // is allowed, and so is a case change of the Cyrillic name.
  const RenameCase cases[] = {
      {"   ", kRenameBlank, "Mine"},
      {"", kRenameBlank, "Mine"},
      {"OTHER", kRenameTaken, "Mine"},
      {"mINE", kRenameDone, "mINE"},  // its own name in another spelling
      {"Новый профиль", kRenameDone, "Новый профиль"},
      {"НОВЫЙ ПРОФИЛЬ", kRenameDone, "НОВЫЙ ПРОФИЛЬ"},
  };
  MakeList({"Mine", "other"}, 0);
  for (const RenameCase& c : cases) {
    EXPECT_EQ(list_.RenameProfile(c.name), c.result) << c.name;
    // Each result is checked in memory, in the list file and in the profile file.
    EXPECT_EQ(list_.Names()[0], c.stored) << c.name;
    EXPECT_EQ(ListFile()["profilelist"][0]["profilename"].asString(), c.stored) << c.name;
    EXPECT_EQ(ProfileFile(0)["profilename"].asString(), c.stored) << c.name;
  }
  EXPECT_EQ(ListFile()["profilelist"][1]["profilename"].asString(), "other");
  // a Cyrillic name taken by another profile in other letter case
  ASSERT_EQ(list_.SelectProfile(1), 1);
  // Cyrillic compares ignoring case, so the lower-case form counts as taken.
  EXPECT_EQ(list_.RenameProfile("новый профиль"), kRenameTaken);
}

TEST_F(ProfileListTest, Utf8NamesSurviveAReload) {
  const std::string name = "Λειτουργία 游戏 ÆØÅ";
  MakeList({"a"});
  ASSERT_EQ(list_.RenameProfile(name), kRenameDone);
  CProfileList again;
  again.SetFolders(folder_, templatePath_);
  ASSERT_EQ(again.InitProfiles(), 1);
  EXPECT_EQ(again.Names()[0], name);
  // Copying appends " copy" to the multibyte name and leaves the name itself unchanged.
  ASSERT_EQ(again.CopyProfile(), 1);
  EXPECT_EQ(again.Names()[1], name + " copy");
}

TEST_F(ProfileListTest, ResetRestoresTheTemplateAndKeepsTheKeysTheKindKeeps) {
  // Kind 1 resets every key, while the headset kind, given keys to keep, carries the two EQ keys
  // over from the old file.
  for (int kind : {1, kHeadsetKind}) {
    MakeList({"a", "b"}, 1);
    list_.SetDeviceKind(kind);
    // The headset's descriptor keeps the user's equaliser presets.
    if (kind == kHeadsetKind) list_.SetResetKeeps({kCustomEqNamesKey, kCustomEqValuesKey});
    // Profile 1's EQ values are changed so a reset can be told apart from the template.
    Json::Value mine = ProfileFile(1);
    mine["Device"][0]["CustomEQNameInfo"][0]["Name"] = "my eq";
    mine["Device"][0]["CustomEQHzValueInfo"][0][0]["value"] = 9;
    ASSERT_EQ(WriteJsonFile(list_.GetProfileFilePath(1), mine), 1);
    ASSERT_EQ(list_.ResetProfile(), 1);
    const Json::Value reset = ProfileFile(1);
    // The name and UUID survive the reset, while Light returns to the template's 3.
    EXPECT_EQ(reset["profilename"].asString(), "b");
    EXPECT_EQ(reset["profileUUID"].asString(), "id1");
    EXPECT_EQ(reset["Device"][0]["LightInfo"]["Light"].asInt(), 3);
    const bool kept = kind == kHeadsetKind;
    EXPECT_EQ(reset["Device"][0]["CustomEQNameInfo"][0]["Name"].asString(),
              kept ? "my eq" : "template eq");
    EXPECT_EQ(reset["Device"][0]["CustomEQHzValueInfo"][0][0]["value"].asInt(), kept ? 9 : 0);
    EXPECT_EQ(ProfileFile(0)["Device"][0]["LightInfo"]["Light"].asInt(), 10);  // untouched
  }
}

TEST_F(ProfileListTest, ResetWithoutATemplateLeavesTheProfileAlone) {
  MakeList({"a"});
  // With no template there is nothing to reset from, so the result is 0 and the file stays byte
  // for byte the same.
  fs::remove(templatePath_);
  const std::string before = ReadText(list_.GetProfileFilePath(0));
  EXPECT_EQ(list_.ResetProfile(), 0);
  EXPECT_EQ(ReadText(list_.GetProfileFilePath(0)), before);
}

TEST_F(ProfileListTest, ExportWritesTheShownProfile) {
  MakeList({"a", "b"}, 1);
  ASSERT_EQ(list_.AddProfile(), 1);  // stored selection moves to the new profile
  const std::string out = dir_.Outside() + "out.json";
  // Export writes the shown profile 1, not the stored selection, which the add moved to 2.
  ASSERT_EQ(list_.ExportProfile(out), 1);
  EXPECT_EQ(ReadJsonFile(out), ProfileFile(1));
  // With the shown profile's file gone, export returns 0 and writes nothing.
  fs::remove(list_.GetProfileFilePath(1));
  EXPECT_EQ(list_.ExportProfile(dir_.Outside() + "none.json"), 0);
  EXPECT_FALSE(fs::exists(dir_.Outside() + "none.json"));
}

TEST_F(ProfileListTest, AListFileBrokenBetweenOperationsIsRestoredWhole) {
  MakeList({"a", "b"});
  WriteText(folder_ + "ProfileList.ini", "{ broken");
  // Add rewrites the whole list from the entries already loaded, so the broken file comes back
  // with all three entries, each one an object.
  ASSERT_EQ(list_.AddProfile(), 1);
  const Json::Value list = ListFile();
  ASSERT_EQ(list["profilelist"].size(), 3u);
  for (const Json::Value& e : list["profilelist"]) EXPECT_TRUE(e.isObject());
  // The new name is profile1 because only a and b are taken.
  EXPECT_EQ(list["profilelist"][2]["profilename"].asString(), "profile1");
}

TEST_F(ProfileListTest, TraversalThroughProfileIdsTouchesNothingOutside) {
  const std::string victim = dir_.Outside() + "victim.Json";
  const std::string victimText = R"({"profilename": "victim"})";
  WriteText(victim, victimText);
  // The ids are relative, dot-dot, absolute, backslashed, 200 characters long or hold an embedded
  // NUL; each sits at index 0 next to a good entry.
  const std::string ids[] = {"../../../outside/victim", "..", "/" + dir_.Outside() + "victim",
                             "..\\..\\..\\outside\\victim", std::string(200, 'a'),
                             std::string("a\0b", 3)};
  for (const std::string& id : ids) {
    Json::Value doc;
    for (const std::string& entryId : {id, std::string("good")}) {
      Json::Value e;
      e["profilename"] = entryId == "good" ? "good" : "evil";
      e["profileUUID"] = entryId;
      doc["profilelist"].append(e);
    }
    doc["profileselect"] = 0;
    ASSERT_EQ(WriteJsonFile(folder_ + "ProfileList.ini", doc), 1);
    CProfileList list;
    list.SetDeviceKind(kHeadsetKind);
    list.SetFolders(folder_, templatePath_);
    ASSERT_EQ(list.InitProfiles(), 1);
    // A refused id gives no file path, so reset and export fail, while rename, copy and delete
    // still succeed.
    EXPECT_EQ(list.GetProfileFilePath(0), "");
    EXPECT_EQ(list.ResetProfile(), 0);
    EXPECT_EQ(list.ExportProfile(dir_.Outside() + "export.json"), 0);
    EXPECT_EQ(list.RenameProfile("renamed"), kRenameDone);
    EXPECT_EQ(list.CopyProfile(), 1);
    EXPECT_EQ(list.DeleteProfile(), 1);
  }
  EXPECT_EQ(ReadText(victim), victimText);
  EXPECT_FALSE(fs::exists(dir_.Outside() + "export.json"));
  // Only the original file is left in the outside folder, so no operation wrote there.
  size_t outsideFiles = 0;
  for (const auto& f : fs::directory_iterator(dir_.Outside())) outsideFiles += f.is_regular_file();
  EXPECT_EQ(outsideFiles, 1u);
}

}  // namespace
}  // namespace talmi
