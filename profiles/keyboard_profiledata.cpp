/*
 * Reads and writes the keyboard's parts of a profile's device entry: three system words, groups of
 * custom light colours and the chosen group. Getters read the JSON through record-key tables and
 * keep the result in a member cache. Setters update that cache and write the same tables back. The
 * custom-light getter works on the mutable entry, so reading a group also builds the path to it
 * and fills in missing lights.
 */
#include "profiles/keyboard_profiledata.h"

#include <span>

#include "profiles/json_file.h"
#include "profiles/record_keys.h"

namespace talmi {
namespace {

constexpr const char* kSystemStages = "SystemStages";
constexpr const char* kCustomLightMode = "CustomLightMode";
constexpr const char* kLightColorInfo = "LightColorInfo";
constexpr const char* kGroupIndex = "CustomLightModeGroupIndex";

// The three words map to six keys, two per word.
constexpr RecordKey<SystemWords> kSystemStageKeys[] = {
    LowHalfKey<&SystemWords::w0>("Repeat"),
    HighHalfKey<&SystemWords::w0>("RepeatDelay"),
    LowHalfKey<&SystemWords::w1>("Key6Flag"),
    HighHalfKey<&SystemWords::w1>("PollingRate"),
    LowHalfKey<&SystemWords::w2>("WFlag"),
    HighHalfKey<&SystemWords::w2>("WinFlag"),
};

// The colour keys come first: a light created as zeros carries only them.
constexpr RecordKey<CustomLightRecord> kCustomLightKeys[] = {
    IntKey<&CustomLightRecord::red>("Red"),
    IntKey<&CustomLightRecord::green>("Green"),
    IntKey<&CustomLightRecord::blue>("Blue"),
    IntKey<&CustomLightRecord::alpha>("Alpha"),
    IntKey<&CustomLightRecord::isBright>("IsBright"),
};
// These are Red, Green, Blue and Alpha, so IsBright is left out of a light made by ZeroLight.
constexpr size_t kCreatedLightKeyCount = 4;

Json::Value ZeroLight() {
  Json::Value v(Json::objectValue);
  WriteRecord(v, CustomLightRecord{},
              std::span<const RecordKey<CustomLightRecord>>(kCustomLightKeys)
                  .first(kCreatedLightKeyCount));
  return v;
}

}  // namespace

SystemWords CKeyboardProfiledata::GetSystemStages() {
  // A missing or non-object "SystemStages" leaves the default words, and the cache is overwritten
  // either way.
  SystemWords w;
  if (const Json::Value* s = JsonObjectMember(DeviceEntry(), kSystemStages)) {
    w = ReadRecord(*s, kSystemStageKeys);
  }
  systemStages_ = w;
  return w;
}

void CKeyboardProfiledata::SetSystemStages(uint32_t w0, uint32_t w1, uint32_t w2) {
  systemStages_ = SystemWords{w0, w1, w2};
  WriteRecord(JsonEnsureObject(MutableEntry(), kSystemStages), systemStages_, kSystemStageKeys);
}

std::vector<CustomLightRecord> CKeyboardProfiledata::GetCustomLight(int group, int count) {
  customLight_.clear();
  // An out-of-range group or count returns an empty list and leaves the document untouched.
  if (group < 0 || group >= kMaxCustomLightGroups || count < 0 || count > kMaxCustomLights) {
    return customLight_;
  }
  // "CustomLightMode" and its "LightColorInfo" array are created, or replaced when they have
  // another type, and the groups array grows to hold group.
  Json::Value& groups =
      JsonEnsureArray(JsonEnsureObject(MutableEntry(), kCustomLightMode), kLightColorInfo);
  Json::Value& lights = JsonEnsureElement(groups, static_cast<Json::ArrayIndex>(group));
  if (!lights.isArray()) lights = Json::Value(Json::arrayValue);
  customLight_.reserve(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    Json::Value& e = JsonEnsureElement(lights, static_cast<Json::ArrayIndex>(j));
    // A light that is missing or not an object is stored back as zeros, so afterwards the group
    // holds at least count lights.
    if (!e.isObject()) e = ZeroLight();
    customLight_.push_back(ReadRecord(e, kCustomLightKeys));
  }
  return customLight_;
}

void CKeyboardProfiledata::SetCustomLight(int group, const std::vector<CustomLightRecord>& list) {
  if (group < 0 || group >= kMaxCustomLightGroups) return;
  Json::Value& groups =
      JsonEnsureArray(JsonEnsureObject(MutableEntry(), kCustomLightMode), kLightColorInfo);
  Json::Value& lights = JsonEnsureElement(groups, static_cast<Json::ArrayIndex>(group));
  if (!lights.isArray()) lights = Json::Value(Json::arrayValue);
  // Only the first kMaxCustomLights records are written and cached; stored lights past the list's
  // end stay as they were.
  size_t n = std::min<size_t>(list.size(), kMaxCustomLights);
  for (size_t j = 0; j < n; ++j) {
    WriteRecord(JsonEnsureElement(lights, static_cast<Json::ArrayIndex>(j)), list[j],
                kCustomLightKeys);
  }
  customLight_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
}

int CKeyboardProfiledata::GetCustomLightGroup() {
  const Json::Value* mode = JsonObjectMember(DeviceEntry(), kCustomLightMode);
  // This is 0 when "CustomLightMode" or its group index is missing or not an integer.
  customGroup_ = mode ? JsonInt(*mode, kGroupIndex) : 0;
  return customGroup_;
}

void CKeyboardProfiledata::SetCustomLightGroup(int group) {
  JsonEnsureObject(MutableEntry(), kCustomLightMode)[kGroupIndex] = group;
  customGroup_ = group;
}

}  // namespace talmi
