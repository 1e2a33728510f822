/*
 * Checks that deleting one macro rewrites the key assignments stored in every profile except the
 * shown one. Keys using the deleted macro fall back to their DefaultAssignment, and keys using a
 * later macro move down one index. The fixture writes three profile files and a list that selects
 * p1, then loads them into a CProfileList. Each test passes that list and a CBasicProfiledata to
 * RemapMacrosInOtherProfiles and reads the files back from disk. FailingWrites overrides
 * WriteDocument so that one save fails while the others still go through.
 */
#include "profiles/macro_delete.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "profile_test_support.h"
#include "profiles/basic_profiledata.h"
#include "profiles/json_file.h"
#include "profiles/profile_list.h"

namespace talmi {
namespace {

namespace fs = std::filesystem;
using test::TempDataFolder;
using test::WriteText;

constexpr int32_t kDefault = 0x200004;  // key A
// Packs 0x70 into the top byte, the macro index into the middle byte and 1 into the low byte, so
// Macro(2) is 0x700201.
constexpr int32_t Macro(int index) { return (0x70 << 16) | (index << 8) | 1; }

// Three profiles p0..p2, p1 shown; each assigns macros 2 and 5 to keys 0
// and 1, key 2 is a plain key.
class MacroDelete : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    WriteText(templatePath, R"({"Device": [{}]})");
    Json::Value listDoc;
    for (int i = 0; i < 3; ++i) {
      const std::string id = "p" + std::to_string(i);
      listDoc["profilelist"][i]["profilename"] = id;
      listDoc["profilelist"][i]["profileUUID"] = id;
      Json::Value profile;
      // Key 0 uses the macro about to be deleted, key 1 uses a later macro, and key 2 holds a code
      // outside the macro form.
      const int32_t codes[] = {Macro(2), Macro(5), 0x200005};
      for (int k = 0; k < 3; ++k) {
        profile["Device"][0]["KeyList"][k]["Assignment"] = codes[k];
        profile["Device"][0]["KeyList"][k]["DefaultAssignment"] = kDefault;
      }
      profile["Device"][0]["Other"] = i;
      ASSERT_EQ(WriteJsonFile(folder + id + ".Json", profile), 1);
    }
    // Selecting 1 makes p1 the shown profile, which the remap must leave alone.
    listDoc["profileselect"] = 1;
    ASSERT_EQ(WriteJsonFile(folder + "ProfileList.ini", listDoc), 1);
    list.SetFolders(folder, templatePath);
    ASSERT_EQ(list.InitProfiles(), 1);
  }
  int32_t StoredAssignment(int profile, int key) const {
    const Json::Value doc = ReadJsonFile(folder + "p" + std::to_string(profile) + ".Json");
    return doc["Device"][0]["KeyList"][key]["Assignment"].asInt();
  }

  TempDataFolder dir;
  // Profiles live in the keyboard subfolder of the user folder, while the template sits in the
  // default folder.
  const std::string folder = dir.UserFolder() + "keyboard/";
  const std::string templatePath = dir.DefaultFolder() + "keyboard.Json";
  CProfileList list;
};

TEST_F(MacroDelete, OtherProfilesAreRemappedOnDiskTheShownOneIsNot) {
  CBasicProfiledata data;
  data.SetDefaultProfilePath(templatePath);
  // The result counts the profiles saved: p0 and p2, but not the shown p1.
  EXPECT_EQ(RemapMacrosInOtherProfiles(list, data, 2), 2);
  for (int i = 0; i < 3; ++i) {
    const Json::Value doc = ReadJsonFile(folder + "p" + std::to_string(i) + ".Json");
    const Json::Value& keys = doc["Device"][0]["KeyList"];
    const bool shown = i == 1;
    EXPECT_EQ(StoredAssignment(i, 0), shown ? Macro(2) : kDefault) << i;
    // Macro 5 is above the deleted index 2, so it becomes Macro(4), while the shown p1 keeps
    // Macro(5).
    EXPECT_EQ(StoredAssignment(i, 1), shown ? Macro(5) : Macro(4)) << i;
    EXPECT_EQ(StoredAssignment(i, 2), 0x200005) << i;
    EXPECT_EQ(keys[0]["DefaultAssignment"].asInt(), kDefault) << i;
    // Unrelated device keys keep each profile's own value.
    EXPECT_EQ(doc["Device"][0]["Other"].asInt(), i) << i;
  }
  // deleting a macro nobody uses saves nothing
  EXPECT_EQ(RemapMacrosInOtherProfiles(list, data, 9), 0);

  // UsesMacro looks at the unpacked assignment, so a key holding Macro(3) matches index 3 and
  // nothing else.
  std::vector<KeyAssignment> keys = {{0, UnpackAssignmentCode(Macro(3)), 0, {}}};
  EXPECT_TRUE(UsesMacro(keys, 3));
  EXPECT_FALSE(UsesMacro(keys, 2));
}

// A profile data object whose writes to one file fail.
class FailingWrites : public CBasicProfiledata {
 public:
  explicit FailingWrites(std::string failing) : failing_(std::move(failing)) {}
  int WriteDocument(const Json::Value& value, const std::string& path) override {
    // A return of 0 marks a failed write for this one path; every other path goes to the base
    // class.
    if (path == failing_) return 0;
    return CBasicProfiledata::WriteDocument(value, path);
  }

 private:
  std::string failing_;
};

TEST_F(MacroDelete, AProfileThatCannotBeSavedIsReportedAndTheOthersAreStillDone) {
  FailingWrites data(folder + "p0.Json");
  // -1 reports the failed save of p0, while p2 is still rewritten and saved.
  EXPECT_EQ(RemapMacrosInOtherProfiles(list, data, 2), -1);
  EXPECT_EQ(StoredAssignment(0, 0), Macro(2)) << "not saved";
  EXPECT_EQ(StoredAssignment(2, 0), kDefault);
  EXPECT_EQ(StoredAssignment(2, 1), Macro(4));
}

}  // namespace
}  // namespace talmi
