// Every stored record against the key names written out here letter by
// letter, in both directions: what a setter saves must be exactly this JSON,
// and this JSON must read back as the record. A key misspelt in the code
// fails here even when its reader and writer agree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "profile_test_support.h"
#include "profiles/hs6533_profiledata.h"
#include "profiles/json_file.h"
#include "profiles/keyboard_profiledata.h"
#include "profiles/mouse_profiledata.h"
#include "profiles/profile_folders.h"

namespace talmi {
namespace {

using test::TempDataFolder;
using test::WriteText;

// The template every fresh profile starts from: empty, so that a saved
// entry holds exactly what the setters wrote.
constexpr const char* kEmptyProfile = R"({"Device": [{}]})";

class ProfileKeys : public ::testing::Test {
 protected:
  // Both the saved and the literal file sit in the keyboard kind's data folder.
  std::string Path(const std::string& id) const { return DataFolderPath(kKindNameKeyboard) + id + ".Json"; }

  // Runs set on an object of kind T loaded from an empty profile, saves it
  // and returns the saved entry.
  template <typename T>
  Json::Value SavedEntry(const std::function<void(T&)>& set) {
    const std::string path = Path("saved");
    WriteText(path, kEmptyProfile);
    T object;
    object.SetProfilePath(path);
    // Save takes no path, so SetProfilePath tells it where to write, here the same file the entry
    // was loaded from.
    object.LoadDeviceEntry(path);
    set(object);
    EXPECT_EQ(object.Save(), 1);
    // Only Device[0] is returned, since that is the entry the setters change.
    return ReadJsonFile(path)["Device"][0];
  }

  // What set saves is exactly json, and json reads back through get as
  // readBack.
  template <typename T, typename Record>
  void ExpectStoredAs(void (T::*set)(const Record&), Record (T::*get)(), const Record& record,
                      const char* json, const Record& readBack) {
    // On the save side the whole saved entry must equal the JSON, so an extra or misspelt key
    // fails.
    EXPECT_EQ(SavedEntry<T>([&](T& o) { (o.*set)(record); }), test::Parse(json));
    T object;
    // On the read side a fresh object is loaded from the same JSON, with no setter involved.
    Load(object, json);
    EXPECT_EQ((object.*get)(), readBack);
  }

  // An object of kind T loaded from an entry given as JSON text.
  template <typename T>
  void Load(T& object, const std::string& entry) {
    const std::string path = Path("literal");
    // The entry text is wrapped as the only element of Device.
    WriteText(path, "{\"Device\": [" + entry + "]}");
    object.LoadDeviceEntry(path);
  }

  TempDataFolder dir_;
};

TEST_F(ProfileKeys, LightInfo) {
  const LightInfo info{7, 3, 1, 2, 1, 250, 128, 5, {9, 9, 9}, 2, 3, 40};
  const char* json = R"({"LightInfo": {"SelectItem": 7, "Light": 3, "Speed": 1, "Fx": 2,
      "MultiColor": 1, "Red": 250, "Green": 128, "Blue": 5, "ZZCCLedMode": 2, "CustomGroup": 3,
      "OldLedmode": 40}})";
  LightInfo readBack = info;  // bytes 8-10 are not stored
  readBack.reserved[0] = readBack.reserved[1] = readBack.reserved[2] = 0;
  // The setter and getter are passed as member pointers, so one helper checks both directions.
  ExpectStoredAs(&CBasicProfiledata::SetLightInfo, &CBasicProfiledata::GetLightInfo, info, json,
                 readBack);
}

TEST_F(ProfileKeys, AudioLightInfo) {
  const AudioLightInfo info{3, 11, 12, 13, 21, 22, 23, 1, 1};
  // Every key is checked as spelt, 7ColorFlags with its leading digit included.
  const char* json = R"({"AudioLightInfo": {"AudioMode": 3, "BkColorR": 11, "BkColorG": 12,
      "BkColorB": 13, "FgColorR": 21, "FgColorG": 22, "FgColorB": 23, "7ColorFlags": 1,
      "ColorTypeFlags": 1}})";
  ExpectStoredAs(&CBasicProfiledata::SetAudioLightInfo, &CBasicProfiledata::GetAudioLightInfo,
                 info, json, info);
}

TEST_F(ProfileKeys, KeyListWritesOnlyTheCurrentAssignment) {
  CBasicProfiledata object;
  // 2097193 is 0x200029 and 2097210 is 0x20003A; each code unpacks into three bytes, highest
  // first.
  Load(object, R"({"KeyList": [{"Assignment": 2097193, "DefaultAssignment": 2097210}]})");
  std::vector<KeyAssignment> keys = object.GetKeyList();
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], (KeyAssignment{0, {0x20, 0x00, 0x29}, 0, {0x20, 0x00, 0x3A}}));

  // Writing packs the three bytes back into one number: {0x70, 3, 1} is 0x700301, or 7340801, and
  // {0x10, 1, 0} is 0x100100, or 1048832; the default bytes and the other fields are not written.
  const std::vector<KeyAssignment> list = {{0, {0x70, 3, 1}, 0, {1, 2, 3}},
                                           {1, {0x10, 1, 0}, 1, {4, 5, 6}}};
  EXPECT_EQ(SavedEntry<CBasicProfiledata>([&](auto& o) { o.SetKeyList(list); }),
            test::Parse(R"({"KeyList": [{"Assignment": 7340801}, {"Assignment": 1048832}]})"));
}

TEST_F(ProfileKeys, KeyboardSystemStagesAndCustomLights) {
  const char* json = R"({
      "SystemStages": {"Repeat": 2, "RepeatDelay": 3, "Key6Flag": 1, "PollingRate": 4,
                       "WFlag": 5, "WinFlag": 6},
      "CustomLightMode": {"CustomLightModeGroupIndex": 1, "LightColorInfo": [null, [
          {"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4, "IsBright": 1},
          {"Red": 5, "Green": 6, "Blue": 7, "Alpha": 8, "IsBright": 0}]]}})";
  // Each word holds two settings, low half first: 0x00030002 gives Repeat 2 and RepeatDelay 3, the
  // next gives Key6Flag 1 and PollingRate 4, and the last gives WFlag 5 and WinFlag 6.
  const SystemWords words{0x00030002, 0x00040001, 0x00060005};
  const std::vector<CustomLightRecord> lights = {{1, 2, 3, 4, 1}, {5, 6, 7, 8, 0}};
  EXPECT_EQ(SavedEntry<CKeyboardProfiledata>([&](auto& o) {
              o.SetSystemStages(words.w0, words.w1, words.w2);
              // Group 1 lands at LightColorInfo index 1, so index 0 is saved as null.
              o.SetCustomLightGroup(1);
              o.SetCustomLight(1, lights);
            }),
            test::Parse(json));

  CKeyboardProfiledata object;
  Load(object, json);
  EXPECT_EQ(object.GetSystemStages(), words);
  EXPECT_EQ(object.GetCustomLightGroup(), 1);
  // Reading group 1 with a count of 2 returns both saved lights in order.
  EXPECT_EQ(object.GetCustomLight(1, 2), lights);
  // A light that is missing is created with the colour keys only.
  object.GetCustomLight(0, 1);
  EXPECT_EQ(object.DeviceEntry()["CustomLightMode"]["LightColorInfo"][0],
            test::Parse(R"([{"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0}])"));
}

TEST_F(ProfileKeys, MouseStagesAndSystemWords) {
  const char* json = R"({
      "DPIStages": {"StageActive": 1, "StageDPIs": [
          {"StageActive": 1, "StageXY": 0, "StageDPIX": 300, "StageDPIY": 400,
           "StageColorR": 255, "StageColorG": 0, "StageColorB": 9},
          {"StageActive": 0, "StageXY": 1, "StageDPIX": 4660, "StageDPIY": 258,
           "StageColorR": 1, "StageColorG": 2, "StageColorB": 3}]},
      "SystemStages": {"DoubleClickTime": 5, "MouseSpeed": 10, "PointerPrecision": 1,
                       "ScorllPage": 3, "WheelScorlllinse": 2},
      "ReportStages": {"StageActive": 4}})";
  // 0x1234 and 0x0102 appear in the JSON as 4660 and 258.
  const std::vector<DpiStageRecord> stages = {{1, 0, 300, 400, 255, 0, 9},
                                              {0, 1, 0x1234, 0x0102, 1, 2, 3}};
  // The words are low half first again: 0x000A0005 is DoubleClickTime 5 and MouseSpeed 10,
  // 0x00030001 is PointerPrecision 1 and ScorllPage 3, and 0x00040002 is WheelScorlllinse 2 with
  // ReportStages StageActive 4.
  const SystemWords words{0x000A0005, 0x00030001, 0x00040002};
  EXPECT_EQ(SavedEntry<CMouseProfiledata>([&](auto& o) {
              o.SetDpiStages(stages);
              // The active stage is stored as the StageActive beside StageDPIs, apart from each
              // stage's own flag.
              o.SetActiveDpiStage(1);
              o.SetMouseSystemStages(words.w0, words.w1, words.w2);
            }),
            test::Parse(json));

  CMouseProfiledata object;
  Load(object, json);
  EXPECT_EQ(object.GetDpiStages(), stages);
  EXPECT_EQ(object.GetActiveDpiStage(), 1);
  EXPECT_EQ(object.GetMouseSystemStages(), words);
}

TEST_F(ProfileKeys, HeadsetSoundSettings) {
  const char* json = R"({"SystemSetStages": {"MagicEnable": 1, "MagicType": 2, "EqType": 13,
      "CustomEqSeletIndex": 4, "MicInSelect": 5, "MicInValue": 80, "MicMoniterSelect": 7,
      "MicMoniterValue": -8}})";
  // MicMoniterValue -8 checks that a negative value keeps its sign in both directions.
  const HeadsetStages stages{1, 2, 13, 4, 5, 80, 7, -8};
  ExpectStoredAs(&CHs6533Profiledata::SetSystemSetStages, &CHs6533Profiledata::GetSystemSetStages,
                 stages, json, stages);
}

// Records that are only read: the keys the shipped and produced files use.
TEST_F(ProfileKeys, ReadOnlyRecords) {
  CMouseProfiledata object;
  // LEDDirection is a JSON boolean and CorrectName is a UTF-8 string, so the readers must accept
  // both types.
  Load(object, R"({
      "LightList": [{"LEDREGMode": 1, "LEDBrightness": 2, "LEDSpeed": 3, "LEDDirection": true,
                     "LEDMultiColor": 5, "red": 6, "green": 7, "blue": 8}],
      "CorrectInfo": [{"CorrectPixThresh": 1, "CorrectMinSq": 2, "CorrectSelect": 3,
                       "CorrectName": "Très bas"}]})");
  std::vector<LightListRecord> list = object.GetLightList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], (LightListRecord{1, 2, 3, 1, 1, 6, 7, 8, {0, 0}, 1, {0, 0, 0}}));
  EXPECT_EQ(object.GetCorrectInfo(), (std::vector<CorrectInfoEntry>{{1, 2, 3, "Très bas"}}));
}

TEST_F(ProfileKeys, LightEffectSteps) {
  const std::string data = DataFolderPath(kKindNameKeyboard);
  // The light library has one group holding one light, whose Guid fx names fx.light, the file that
  // holds the steps.
  WriteText(data + "kelma_light.config", R"({"LightInfo": [[{"LightName": "a", "Guid": "fx"}]]})");
  // Time 1500 exceeds a byte and Cyle 70000 exceeds 16 bits, so the step's last two fields must be
  // wide enough to hold them; the key Cyle is checked as spelt.
  WriteText(data + "fx.light", R"({"LEDEffectList": [{"LEDREGMode": 1, "LEDBrightness": 2,
      "LEDSpeed": 3, "LEDDirection": 4, "LEDMultiColor": 5, "red": 6, "green": 7, "blue": 8,
      "Time": 1500, "Cyle": 70000}]})");
  CBasicProfiledata object;
  Load(object, R"({"LightInfo": {"SelectItem": 0}})");
  object.GetLightInfo();
  object.ReadLightLibrary(data + "kelma_light.config");
  // The eight zeros are not in the file and read back as 0.
  const LightEffectStep expected{1, 2, 3, 4, 5, 6, 7, 8, {0, 0, 0, 0, 0, 0, 0, 0}, 1500, 70000};
  EXPECT_EQ(object.GetLightEffectSteps(), std::vector<LightEffectStep>{expected});
}

}  // namespace
}  // namespace talmi
