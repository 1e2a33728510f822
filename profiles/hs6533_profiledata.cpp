/*
 * Adds headset settings on top of the base profile entry: sound stages as a keyed record, ten-band
 * EQ slots chosen by EQ type, and custom EQ presets kept as two parallel arrays of names and band
 * values. Reads go through DeviceEntry and writes through MutableEntry, so every change stays in
 * the in-memory entry until the base Save writes it. Band reads are not read-only: ReadBands
 * creates missing slots and bands in the entry, and the next Save stores them.
 */
#include "profiles/hs6533_profiledata.h"

#include <algorithm>

#include "profiles/json_file.h"
#include "profiles/record_keys.h"

namespace talmi {
namespace {

constexpr const char* kSystemSetStages = "SystemSetStages";
constexpr const char* kEqValues = "EQHzValueInfo";
constexpr const char* kValue = "value";
constexpr const char* kName = "Name";

constexpr RecordKey<HeadsetStages> kStageKeys[] = {
    IntKey<&HeadsetStages::magicEnable>("MagicEnable"),
    IntKey<&HeadsetStages::magicType>("MagicType"),
    IntKey<&HeadsetStages::eqType>("EqType"),
    IntKey<&HeadsetStages::customEqSelectIndex>("CustomEqSeletIndex"),
    IntKey<&HeadsetStages::micInSelect>("MicInSelect"),
    IntKey<&HeadsetStages::micInValue>("MicInValue"),
    IntKey<&HeadsetStages::micMonitorSelect>("MicMoniterSelect"),
    IntKey<&HeadsetStages::micMonitorValue>("MicMoniterValue"),
};

Json::Value BandValue(int32_t v) {
  Json::Value b(Json::objectValue);
  b[kValue] = v;
  return b;
}

// Ten bands of bank[slot]; a missing slot or band is created as 0.
std::vector<int32_t> ReadBands(Json::Value& bank, Json::ArrayIndex slot) {
  // Example: a slot holding [{"value":3},"x"] becomes ten objects, the second and the eight added
  // ones set to 0, and the read gives 3 followed by nine zeros.
  Json::Value& bands = JsonEnsureElement(bank, slot);
  if (!bands.isArray()) bands = Json::Value(Json::arrayValue);
  std::vector<int32_t> out;
  out.reserve(kEqBandCount);
  for (int i = 0; i < kEqBandCount; ++i) {
    Json::Value& b = JsonEnsureElement(bands, static_cast<Json::ArrayIndex>(i));
    int32_t v = 0;
    if (!b.isObject() || !JsonAsInt(JsonMember(b, kValue), v)) {
      b = BandValue(0);
      v = 0;
    }
    out.push_back(v);
  }
  return out;
}

void WriteBands(Json::Value& bank, Json::ArrayIndex slot, const std::vector<int32_t>& values) {
  // The slot is rebuilt rather than patched: shorter input is padded with 0 and values past the
  // tenth are dropped.
  Json::Value bands(Json::arrayValue);
  for (int i = 0; i < kEqBandCount; ++i) {
    bands.append(BandValue(static_cast<size_t>(i) < values.size() ? values[i] : 0));
  }
  JsonEnsureElement(bank, slot) = std::move(bands);
}

}  // namespace

HeadsetStages CHs6533Profiledata::GetSystemSetStages() {
  HeadsetStages s;
  if (const Json::Value* o = JsonObjectMember(DeviceEntry(), kSystemSetStages)) {
    s = ReadRecord(*o, kStageKeys);
  }
  stages_ = s;
  return s;
}

void CHs6533Profiledata::SetSystemSetStages(const HeadsetStages& stages) {
  WriteRecord(JsonEnsureObject(MutableEntry(), kSystemSetStages), stages, kStageKeys);
  stages_ = stages;
}

std::vector<int32_t> CHs6533Profiledata::GetEqValues(int type) {
  int slot = EqSlotForType(type);
  // The custom type maps to no slot and yields an empty list without touching the entry; type 0 or
  // 20 reads slot 1.
  if (slot < 0) return {};
  return ReadBands(JsonEnsureArray(MutableEntry(), kEqValues), static_cast<Json::ArrayIndex>(slot));
}

void CHs6533Profiledata::SetEqValues(int type, const std::vector<int32_t>& values) {
  int slot = EqSlotForType(type);
  if (slot < 0) return;
  WriteBands(JsonEnsureArray(MutableEntry(), kEqValues), static_cast<Json::ArrayIndex>(slot),
             values);
}

std::vector<std::string> CHs6533Profiledata::GetCustomEqNames() {
  std::vector<std::string> names;
  const Json::Value* list = JsonArrayMember(DeviceEntry(), kCustomEqNamesKey);
  if (list == nullptr) return names;
  // An element without a string "Name" gives JsonString's default fallback, so positions stay
  // aligned with the value list.
  Json::ArrayIndex n = std::min<Json::ArrayIndex>(list->size(), kMaxCustomEqPresets);
  for (Json::ArrayIndex i = 0; i < n; ++i) names.push_back(JsonString((*list)[i], kName));
  return names;
}

void CHs6533Profiledata::SetCustomEqNames(const std::vector<std::string>& names) {
  // Replaces the whole name list; names past kMaxCustomEqPresets are dropped, and ToUtf8 turns
  // invalid bytes into replacement characters.
  Json::Value list(Json::arrayValue);
  size_t n = std::min<size_t>(names.size(), kMaxCustomEqPresets);
  for (size_t i = 0; i < n; ++i) {
    Json::Value e(Json::objectValue);
    e[kName] = ToUtf8(names[i]);
    list.append(std::move(e));
  }
  JsonSet(MutableEntry(), kCustomEqNamesKey, std::move(list));
}

std::vector<int32_t> CHs6533Profiledata::GetCustomEqValues(int n) {
  // An index outside 0..63 gives ten zeros and leaves the entry unchanged.
  if (n < 0 || n >= kMaxCustomEqPresets) return std::vector<int32_t>(kEqBandCount, 0);
  return ReadBands(JsonEnsureArray(MutableEntry(), kCustomEqValuesKey), static_cast<Json::ArrayIndex>(n));
}

void CHs6533Profiledata::SetCustomEqValues(int n, const std::vector<int32_t>& values) {
  if (n < 0 || n >= kMaxCustomEqPresets) return;
  WriteBands(JsonEnsureArray(MutableEntry(), kCustomEqValuesKey), static_cast<Json::ArrayIndex>(n),
             values);
}

void CHs6533Profiledata::RemoveCustomEqPreset(int n) {
  if (n < 0) return;
  // Receives the dropped element, which is not used.
  Json::Value removed;
  for (const char* key : {kCustomEqNamesKey, kCustomEqValuesKey}) {
    const Json::Value* list = JsonArrayMember(DeviceEntry(), key);
    // Lists are checked through the const entry, so a missing or short list is skipped rather than
    // created; when both hold index n, removing it from each keeps names and values paired.
    if (list == nullptr || static_cast<Json::ArrayIndex>(n) >= list->size()) continue;
    JsonEnsureArray(MutableEntry(), key).removeIndex(static_cast<Json::ArrayIndex>(n), &removed);
  }
}

}  // namespace talmi
