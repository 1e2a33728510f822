/*
 * Exercises CMacroLibrary, which keeps an ordered list of macro rows (name and Guid) in
 * macro.config and a Guid.mac file for each saved macro in the same folder. Each test starts from
 * an empty keyboard folder. AddMacro, ImportMacro, RenameMacro and DeleteMacro change the rows and
 * rewrite macro.config. SaveMacro, ReadMacro and ExportMacro work on the file that the row's Guid
 * names. Results are ints: 1 means done, 0 means refused or nothing to do, -1 means out of range
 * or an unusable Guid, and 2 means a blank rename.
 */
#include "profiles/macro_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <string>

#include "profile_test_support.h"
#include "platform/atomic_file.h"
#include "profiles/json_file.h"
#include "profiles/macro_event.h"

namespace talmi {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::TempDataFolder;
using test::WriteText;

class MacroLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_); }

  void WriteConfig(const std::string& text) { WriteText(folder_ + "macro.config", text); }
  Json::Value Config() { return ReadJsonFile(folder_ + "macro.config"); }
  void AddMacros(int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(lib_.AddMacro(), 1);
  }

  TempDataFolder dir_;
  std::string folder_ = dir_.Root() + "/data/TALMI KT-380 Device/keyboard/";
  CMacroLibrary lib_{folder_};
};

TEST_F(MacroLibraryTest, MissingOrBrokenIndexFileIsAnEmptyLibrary) {
  // The texts are empty, truncated, an array, MacroInfo as an object and MacroInfo as a number;
  // each loads as 0 with no rows, as does the first Load, which runs before any file exists.
  const char* texts[] = {"", "{", "[1,2]", R"({"MacroInfo": {"a": 1}})", R"({"MacroInfo": 5})"};
  EXPECT_EQ(lib_.Load(), 0);
  for (const char* t : texts) {
    WriteConfig(t);
    EXPECT_EQ(lib_.Load(), 0) << t;
    EXPECT_EQ(lib_.Count(), 0u) << t;
  }
}

TEST_F(MacroLibraryTest, RowsKeepTheirPositionsEvenWhenOddlyShaped) {
  // Null and 7 are kept as empty rows and a numeric name reads as empty, so indexes still match
  // the order in the config.
  WriteConfig(R"({"MacroInfo": [{"MacroName": "a", "Guid": "g1"}, null, 7,
                                {"MacroName": 3, "Guid": "g4"}]})");
  ASSERT_EQ(lib_.Load(), 1);
  ASSERT_EQ(lib_.Count(), 4u);
  EXPECT_EQ(lib_.Rows()[0].name, "a");
  EXPECT_EQ(lib_.Rows()[1].guid, "");
  EXPECT_EQ(lib_.Rows()[3].name, "");
  // Only a usable Guid yields a path, built as folder + Guid + .mac; an empty Guid and index 4,
  // past the end, both give empty strings.
  EXPECT_EQ(lib_.MacroFilePath(3), folder_ + "g4.mac");
  EXPECT_EQ(lib_.MacroFilePath(1), "");
  EXPECT_EQ(lib_.MacroFilePath(4), "");
}

TEST_F(MacroLibraryTest, AddNamesTheFirstFreeNumberIgnoringCaseUpToFifty) {
  WriteConfig(R"({"MacroInfo": [{"MacroName": "macro_1", "Guid": "a"},
                                {"MacroName": "MACRO_2", "Guid": "b"}], "Other": 1})");
  // AddMacro reads macro.config without a Load; macro_1 and MACRO_2 both count as taken ignoring
  // case, so the first free number is 3.
  ASSERT_EQ(lib_.AddMacro(), 1);
  EXPECT_EQ(lib_.Rows().back().name, "macro_3");
  EXPECT_TRUE(IsSafeFileIdentifier(lib_.Rows().back().guid));
  EXPECT_EQ(Config()["Other"].asInt(), 1);  // other keys survive
  // 47 more reach the limit of 50, and the 51st call returns 0 and leaves macro.config byte for
  // byte as it was.
  AddMacros(47);
  EXPECT_EQ(lib_.Count(), 50u);
  const std::string before = ReadText(folder_ + "macro.config");
  EXPECT_EQ(lib_.AddMacro(), 0);
  EXPECT_EQ(ReadText(folder_ + "macro.config"), before);
}

// A clock that stands still: every identifier is made in one millisecond.
timespec StoppedClock() { return timespec{1557237802, 123'000'000}; }

TEST_F(MacroLibraryTest, MacrosAddedInOneMillisecondGetDistinctFiles) {
  // SetIdClock makes every new Guid come from the stopped clock.
  lib_.SetIdClock(StoppedClock);
  // base is the id the stopped clock gives; later ids made in the same millisecond get _1 and _2
  // appended.
  const std::string base = MakeTimestampId(StoppedClock);
  AddMacros(2);
  WriteText(dir_.Outside() + "in.mac", R"({"Events": []})");
  ASSERT_EQ(lib_.ImportMacro(dir_.Outside() + "in.mac"), 1);
  std::vector<std::string> guids;
  for (const MacroRow& r : lib_.Rows()) guids.push_back(r.guid);
  EXPECT_EQ(guids, (std::vector<std::string>{base, base + "_1", base + "_2"}));
  EXPECT_EQ(Config()["MacroInfo"][1],
            test::Parse(R"({"MacroName": "macro_2", "Guid": ")" + base + R"(_1"})"));
  // SaveMacro stamps the row's own Guid into the file it writes.
  ASSERT_EQ(lib_.SaveMacro(0, Json::Value(Json::arrayValue)), 1);
  EXPECT_EQ(ReadJsonFile(folder_ + base + ".mac")["Guid"].asString(), base);
  EXPECT_EQ(ReadText(folder_ + guids[2] + ".mac"), R"({"Events": []})")
      << "saving the first macro leaves the imported one's file alone";
}

struct RenameCase {
  const char* name;
  int result;
};

TEST_F(MacroLibraryTest, RenameRefusesBlankAndTakenNamesItsOwnIncluded) {
  AddMacros(2);  // macro_1, macro_2
  // Blank names return 2, and names taken by any row, row 0's own in another case included, return
  // 0; once Sprint is stored, sprint clashes with it.
  const RenameCase cases[] = {
      {"   ", 2}, {"", 2}, {"\t\xE3\x80\x80", 2}, {"MACRO_2", 0}, {"Macro_1", 0},
      {"Sprint", 1}, {"sprint", 0},
  };
  for (const RenameCase& c : cases) {
    EXPECT_EQ(lib_.RenameMacro(0, c.name), c.result) << c.name;
  }
  EXPECT_EQ(Config()["MacroInfo"][0]["MacroName"].asString(), "Sprint");
  // Index 2 is past the two rows, so the result is -1.
  EXPECT_EQ(lib_.RenameMacro(2, "x"), -1);
}

TEST_F(MacroLibraryTest, Utf8NamesSurviveARoundTrip) {
  AddMacros(1);
  const std::string name = "Прыжок ΑΒΓ 連射";
  ASSERT_EQ(lib_.RenameMacro(0, name), 1);
  // A fresh library rereads macro.config, so the name is checked after a full JSON round trip.
  CMacroLibrary again(folder_);
  ASSERT_EQ(again.Load(), 1);
  EXPECT_EQ(again.Rows()[0].name, name);
  // Cyrillic and Greek compare without regard to case
  EXPECT_EQ(again.RenameMacro(0, "прыжок αβγ 連射"), 0);
}

TEST_F(MacroLibraryTest, SaveWritesTheMacroFileAndDeleteMovesLaterMacrosDown) {
  AddMacros(3);
  Json::Value events(Json::arrayValue);
  // This is one key event with a delay of 120; the file stores the delay as the string 120.
  events.append(MakeMacroEvent(kMacroEventKey, 4, true, 120));
  ASSERT_EQ(lib_.SaveMacro(1, events), 1);
  const Json::Value doc = lib_.ReadMacro(1);
  // SaveMacro fills in MacroName, Guid and Version around the events.
  EXPECT_EQ(doc["MacroName"].asString(), "macro_2");
  EXPECT_EQ(doc["Guid"].asString(), lib_.Rows()[1].guid);
  EXPECT_EQ(doc["Version"].asInt(), 64);
  EXPECT_EQ(doc["Events"][0]["Delay"].asString(), "120");

  const std::string file = lib_.MacroFilePath(1);
  const std::string third = lib_.Rows()[2].guid;
  // Deleting row 1 removes its file and moves the third row into index 1; index 2 is then out of
  // range.
  ASSERT_EQ(lib_.DeleteMacro(1), 1);
  EXPECT_FALSE(fs::exists(file));
  ASSERT_EQ(lib_.Count(), 2u);
  EXPECT_EQ(lib_.Rows()[1].guid, third);
  EXPECT_EQ(Config()["MacroInfo"].size(), 2u);
  EXPECT_EQ(lib_.DeleteMacro(2), -1);
}

TEST_F(MacroLibraryTest, DeletingOneOfTwoRowsSharingAFileKeepsTheFile) {
  WriteConfig(R"({"MacroInfo": [{"MacroName": "a", "Guid": "same"},
                                {"MacroName": "b", "Guid": "same"}]})");
  WriteText(folder_ + "same.mac", R"({"Events": []})");
  // Row 1 still names the same Guid, so the shared file stays.
  ASSERT_EQ(lib_.DeleteMacro(0), 1);
  EXPECT_TRUE(fs::exists(folder_ + "same.mac"));
}

TEST_F(MacroLibraryTest, ExportAndImportCopyTheFileUnchanged) {
  AddMacros(1);
  // The odd spacing and trailing newline show that the copy is byte for byte and not
  // re-serialised.
  const std::string text = "{ \"MacroName\" : \"orig\", \"Guid\" : \"x\", \"Events\" : [] }\n";
  WriteText(lib_.MacroFilePath(0), text);
  const std::string exported = dir_.Outside() + "out.mac";
  ASSERT_EQ(lib_.ExportMacro(0, exported), 1);
  EXPECT_EQ(ReadText(exported), text);

  // Import gives the copy a new Guid and the next free name, macro_2, but keeps the file's text.
  ASSERT_EQ(lib_.ImportMacro(exported), 1);
  ASSERT_EQ(lib_.Count(), 2u);
  EXPECT_EQ(lib_.Rows()[1].name, "macro_2");
  EXPECT_EQ(ReadText(lib_.MacroFilePath(1)), text);
  EXPECT_NE(lib_.Rows()[1].guid, lib_.Rows()[0].guid);

  // unreadable or non-JSON files are refused and add nothing
  WriteText(dir_.Outside() + "junk.mac", "not json");
  EXPECT_EQ(lib_.ImportMacro(dir_.Outside() + "junk.mac"), 0);
  EXPECT_EQ(lib_.ImportMacro(dir_.Outside() + "missing.mac"), 0);
  EXPECT_EQ(lib_.Count(), 2u);
  // a macro never saved has no file to export
  AddMacros(1);
  // Row 2 was added but never saved, so it has no file; export returns 0 and creates nothing.
  EXPECT_EQ(lib_.ExportMacro(2, dir_.Outside() + "none.mac"), 0);
  EXPECT_FALSE(fs::exists(dir_.Outside() + "none.mac"));
}

TEST_F(MacroLibraryTest, ImportStopsAtFifty) {
  AddMacros(50);
  WriteText(dir_.Outside() + "a.mac", R"({"Events": []})");
  // Import shares the 50-row limit with AddMacro.
  EXPECT_EQ(lib_.ImportMacro(dir_.Outside() + "a.mac"), 0);
  EXPECT_EQ(lib_.Count(), 50u);
}

TEST_F(MacroLibraryTest, TraversalThroughTheGuidTouchesNothingOutside) {
  const std::string victim = dir_.Outside() + "victim.mac";
  WriteText(victim, "keep");
  // Relative, absolute, dot-dot, slashed and backslashed names, an embedded NUL and a
  // 300-character name are each refused as identifiers.
  const std::string guids[] = {
      "../../../outside/victim", "/" + dir_.Outside() + "victim", "..", "a/b",
      "..\\..\\outside\\victim", std::string("vic\0tim", 7), std::string(300, 'x'),
  };
  for (const std::string& g : guids) {
    Json::Value config;
    config["MacroInfo"][0]["MacroName"] = "evil";
    config["MacroInfo"][0]["Guid"] = g;
    ASSERT_EQ(WriteJsonFile(folder_ + "macro.config", config), 1);
    ASSERT_EQ(lib_.Load(), 1);
    // A refused Guid gives no path, so read, save and export fail without touching the disk.
    EXPECT_EQ(lib_.MacroFilePath(0), "");
    EXPECT_TRUE(lib_.ReadMacro(0).isNull());
    EXPECT_EQ(lib_.SaveMacro(0, Json::Value(Json::arrayValue)), -1);
    EXPECT_EQ(lib_.ExportMacro(0, dir_.Outside() + "copy.mac"), 0);
    EXPECT_EQ(lib_.DeleteMacro(0), 1);  // the row goes, no file is touched
  }
  // The outside file keeps its text, and no copy appears next to it.
  EXPECT_EQ(ReadText(victim), "keep");
  EXPECT_FALSE(fs::exists(dir_.Outside() + "copy.mac"));
}

}  // namespace
}  // namespace talmi
