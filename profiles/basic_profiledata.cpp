/*
 * Reads and writes one device entry of a JSON profile file and exposes its parts as typed records.
 * LoadDeviceEntry pulls "Device"[entryIndex_] into entry_, repairing the file from the default
 * profile when that entry is absent. The getters read records out of entry_ through the key tables
 * below and cache them, the setters write records back into entry_, and Save puts entry_ back into
 * the file at the same index. otherEntry_ follows the same load and save path on its own.
 * GetLightEffectSteps needs ReadLightLibrary and GetLightInfo first, since it looks up the library
 * item chosen by lightInfo_.selectItem.
 */
#include "profiles/basic_profiledata.h"

#include <algorithm>

#include "platform/atomic_file.h"
#include "profiles/json_file.h"
#include "profiles/profile_folders.h"
#include "profiles/record_keys.h"

namespace talmi {
namespace {

// JSON member names of the device entry and of the light library, used as lookup keys by the
// methods below.
constexpr const char* kLightInfo = "LightInfo";
constexpr const char* kAudioLightInfo = "AudioLightInfo";
constexpr const char* kLightList = "LightList";
constexpr const char* kKeyList = "KeyList";
constexpr const char* kGuid = "Guid";
constexpr const char* kEffectList = "LEDEffectList";

// Field-to-key tables: ReadRecord fills a record from an object and WriteRecord writes one back
// using the same table, so a field added here is both read and written.
constexpr RecordKey<LightInfo> kLightInfoKeys[] = {
    IntKey<&LightInfo::selectItem>("SelectItem"),
    IntKey<&LightInfo::light>("Light"),
    IntKey<&LightInfo::speed>("Speed"),
    IntKey<&LightInfo::fx>("Fx"),
    FlagKey<&LightInfo::multiColor>("MultiColor"),
    IntKey<&LightInfo::red>("Red"),
    IntKey<&LightInfo::green>("Green"),
    IntKey<&LightInfo::blue>("Blue"),
    IntKey<&LightInfo::zzccLedMode>("ZZCCLedMode"),
    IntKey<&LightInfo::customGroup>("CustomGroup"),
    IntKey<&LightInfo::oldLedmode>("OldLedmode"),
};

constexpr RecordKey<AudioLightInfo> kAudioLightInfoKeys[] = {
    IntKey<&AudioLightInfo::audioMode>("AudioMode"),
    IntKey<&AudioLightInfo::bkRed>("BkColorR"),
    IntKey<&AudioLightInfo::bkGreen>("BkColorG"),
    IntKey<&AudioLightInfo::bkBlue>("BkColorB"),
    IntKey<&AudioLightInfo::fgRed>("FgColorR"),
    IntKey<&AudioLightInfo::fgGreen>("FgColorG"),
    IntKey<&AudioLightInfo::fgBlue>("FgColorB"),
    FlagKey<&AudioLightInfo::sevenColorFlags>("7ColorFlags"),
    FlagKey<&AudioLightInfo::colorTypeFlags>("ColorTypeFlags"),
};

// "LightList" elements and light effect steps share the LED keys; the list
// reads direction and multi-colour as flags, the steps as plain bytes.
constexpr const char* kLedMode = "LEDREGMode";
constexpr const char* kLedBrightness = "LEDBrightness";
constexpr const char* kLedSpeed = "LEDSpeed";
constexpr const char* kLedDirection = "LEDDirection";
constexpr const char* kLedMultiColor = "LEDMultiColor";
constexpr const char* kLedRed = "red";
constexpr const char* kLedGreen = "green";
constexpr const char* kLedBlue = "blue";

constexpr RecordKey<LightListRecord> kLightListKeys[] = {
    IntKey<&LightListRecord::mode>(kLedMode),
    IntKey<&LightListRecord::brightness>(kLedBrightness),
    IntKey<&LightListRecord::speed>(kLedSpeed),
    FlagKey<&LightListRecord::direction>(kLedDirection),
    FlagKey<&LightListRecord::multiColor>(kLedMultiColor),
    IntKey<&LightListRecord::red>(kLedRed),
    IntKey<&LightListRecord::green>(kLedGreen),
    IntKey<&LightListRecord::blue>(kLedBlue),
};

constexpr RecordKey<LightEffectStep> kEffectStepKeys[] = {
    IntKey<&LightEffectStep::mode>(kLedMode),
    IntKey<&LightEffectStep::brightness>(kLedBrightness),
    IntKey<&LightEffectStep::speed>(kLedSpeed),
    IntKey<&LightEffectStep::direction>(kLedDirection),
    IntKey<&LightEffectStep::multiColor>(kLedMultiColor),
    IntKey<&LightEffectStep::red>(kLedRed),
    IntKey<&LightEffectStep::green>(kLedGreen),
    IntKey<&LightEffectStep::blue>(kLedBlue),
    IntKey<&LightEffectStep::time>("Time"),
    IntKey<&LightEffectStep::cycle>("Cyle"),
};

// "DefaultAssignment" comes from the default profile and is never written.
constexpr RecordKey<KeyAssignment> kKeyListKeys[] = {
    CodeKey<&KeyAssignment::current>("Assignment"),
    ReadOnly(CodeKey<&KeyAssignment::defaultCode>("DefaultAssignment")),
};

// "Device"[index] of a document when it is an object, else null.
Json::Value EntryOf(const Json::Value& doc, unsigned index) {
  // Example: with index 1 and {"Device":[{...},"x"]}, element 1 is a string, so the result is
  // null, which LoadEntry treats as a missing entry.
  const Json::Value* devices = JsonArrayMember(doc, kDeviceEntriesKey);
  if (devices == nullptr) return Json::Value();
  const Json::Value* entry = JsonElement(*devices, index);
  if (entry == nullptr || !entry->isObject()) return Json::Value();
  return *entry;
}

// Caps how many array elements are read: a KeyList of 600 elements yields 512 records and the rest
// are ignored.
Json::ArrayIndex BoundedSize(const Json::Value& arr, Json::ArrayIndex limit) {
  return std::min(arr.size(), limit);
}

}  // namespace

CBasicProfiledata::CBasicProfiledata() = default;
CBasicProfiledata::~CBasicProfiledata() = default;

void CBasicProfiledata::SetProfilePath(const std::string& path) {
  if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const std::string& path) {
  if (!path.empty()) defaultProfilePath_ = path;
}

void CBasicProfiledata::SetLightLibraryPath(const std::string& path) {
  if (!path.empty()) lightLibraryPath_ = path;
}

// profilePath_ is overwritten even when the built path is empty, so a refused id also clears the
// previous selection and Save then returns 0.
int CBasicProfiledata::SelectProfileFile(const std::string& folder, const std::string& id) {
  std::string path = ProfileFilePath(folder, id);
  profilePath_ = path;
  return path.empty() ? -1 : 1;
}

void CBasicProfiledata::SetEntryIndex(unsigned index) {
  // An index of 8 or more keeps the previous one. The same index picks the slot that Save writes
  // back, so changing it between load and save moves the data to another slot.
  if (index <= kMaxEntryIndex) entryIndex_ = index;
}

// A profile that is missing, broken or lacks its entry is repaired from the
// default profile the first time it is loaded. When the template has no
// entry either, the file is left as it is: there is nothing to repair with.
Json::Value CBasicProfiledata::LoadEntry(const std::string& path) {
  // An empty path yields a null entry without reading the default profile.
  if (path.empty()) return Json::Value();
  Json::Value doc = ReadJsonFile(path);
  Json::Value entry = EntryOf(doc, entryIndex_);
  if (!entry.isNull()) return entry;

  Json::Value templ = EntryOf(ReadJsonFile(defaultProfilePath_), entryIndex_);
  if (templ.isNull()) return Json::Value();
  // A file that is not a JSON object (unreadable, empty, an array) is replaced by a new object
  // holding just the copied entry; a file that is an object keeps its other keys.
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  JsonEnsureElement(JsonEnsureArray(doc, kDeviceEntriesKey), entryIndex_) = templ;
  (void)WriteDocument(doc, path);
  // The write's result is ignored: the template entry is returned and used in memory even when the
  // repaired file could not be written.
  return templ;
}

Json::Value CBasicProfiledata::LoadDeviceEntry(const std::string& path) {
  // Replaces the whole in-memory entry, discarding any setter changes not yet saved.
  entry_ = LoadEntry(path);
  return entry_;
}

Json::Value CBasicProfiledata::LoadOtherDeviceEntry(const std::string& path) {
  otherEntry_ = LoadEntry(path);
  return otherEntry_;
}

// Writes entry_, with every setter change since the last load, to the current profile path.
int CBasicProfiledata::Save() { return SaveEntryTo(entry_, profilePath_); }

int CBasicProfiledata::SaveEntryTo(const Json::Value& value, const std::string& path) {
  if (path.empty()) return 0;
  // Other top-level keys ("profilename", "profileUUID") are kept.
  Json::Value doc = ReadJsonFile(path);
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  // JsonEnsureElement pads "Device" with null elements when it is too short: index 2 into a
  // one-element array leaves element 1 null.
  JsonEnsureElement(JsonEnsureArray(doc, kDeviceEntriesKey), entryIndex_) = value;
  return WriteDocument(doc, path);
}

int CBasicProfiledata::SaveOtherTo(const std::string& path) { return SaveEntryTo(otherEntry_, path); }

// LoadEntry's repair and SaveEntryTo both write through this virtual, so an override changes both.
int CBasicProfiledata::WriteDocument(const Json::Value& value, const std::string& path) {
  return WriteJsonFile(path, value);
}

Json::Value CBasicProfiledata::ReadLightLibrary(const std::string& path) {
  // The folder is kept alongside so effect files resolve next to the library; GetLightEffectSteps
  // returns no steps when the library is null or the folder is empty.
  lightLibrary_ = path.empty() ? Json::Value() : ReadJsonFile(path);
  lightLibraryFolder_ = FolderOfPath(path);
  return lightLibrary_;
}

std::vector<LightEffectStep> CBasicProfiledata::GetLightEffectSteps() {
  // The cache is cleared first, so every early return leaves CachedLightEffectSteps empty.
  effectSteps_.clear();
  if (lightLibrary_.isNull() || lightLibraryFolder_.empty()) return effectSteps_;
  const Json::Value* lists = JsonArrayMember(lightLibrary_, kLightInfo);
  const Json::Value* list = lists ? JsonElement(*lists, entryIndex_) : nullptr;
  // The item comes from the cached lightInfo_, not from entry_, so GetLightInfo or SetLightInfo
  // must run first; the library's LightInfo lists are indexed by entryIndex_ like the device
  // entries.
  const Json::Value* item = list ? JsonElement(*list, lightInfo_.selectItem) : nullptr;
  if (item == nullptr) return effectSteps_;
  // The id names a file: refuse anything that could leave the folder.
  std::string guid = JsonString(*item, kGuid);
  if (!IsSafeFileIdentifier(guid)) return effectSteps_;

  // The effect file name is folder, Guid and kLightEffectExtension concatenated, with no separator
  // added.
  Json::Value effect = ReadJsonFile(lightLibraryFolder_ + guid + kLightEffectExtension);
  const Json::Value* steps = JsonArrayMember(effect, kEffectList);
  if (steps == nullptr) return effectSteps_;
  Json::ArrayIndex n = BoundedSize(*steps, kMaxLightEffectSteps);
  effectSteps_.reserve(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    effectSteps_.push_back(ReadRecord((*steps)[i], kEffectStepKeys));
  }
  return effectSteps_;
}

LightInfo CBasicProfiledata::GetLightInfo() {
  const Json::Value* li = JsonObjectMember(entry_, kLightInfo);
  // A missing or non-object "LightInfo" resets the cache to the zero-initialised record rather
  // than keeping the previous one.
  if (li == nullptr) {
    lightInfo_ = zeroLightInfo_;
    return lightInfo_;
  }
  lightInfo_ = ReadRecord(*li, kLightInfoKeys);
  return lightInfo_;
}

void CBasicProfiledata::SetLightInfo(const LightInfo& info) {
  // JsonEnsureObject replaces a non-object "LightInfo", or a non-object entry_, with an empty
  // object before the fields are written.
  WriteRecord(JsonEnsureObject(entry_, kLightInfo), info, kLightInfoKeys);
  lightInfo_ = info;
}

AudioLightInfo CBasicProfiledata::GetAudioLightInfo() {
  // A missing object gives a default-constructed record.
  AudioLightInfo info;
  if (const Json::Value* a = JsonObjectMember(entry_, kAudioLightInfo)) {
    info = ReadRecord(*a, kAudioLightInfoKeys);
  }
  audioLightInfo_ = info;
  return info;
}

void CBasicProfiledata::SetAudioLightInfo(const AudioLightInfo& info) {
  WriteRecord(JsonEnsureObject(entry_, kAudioLightInfo), info, kAudioLightInfoKeys);
  audioLightInfo_ = info;
}

std::vector<LightListRecord> CBasicProfiledata::GetLightList() {
  lightList_.clear();
  const Json::Value* list = JsonArrayMember(entry_, kLightList);
  if (list == nullptr) return lightList_;
  Json::ArrayIndex n = BoundedSize(*list, kMaxLightListEntries);
  lightList_.reserve(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    const Json::Value& e = (*list)[i];
    LightListRecord r;
    // A non-object element still produces a record, left default with present not set, so list
    // positions keep matching the JSON indices.
    if (e.isObject()) {
      r = ReadRecord(e, kLightListKeys);
      r.present = 1;
    }
    lightList_.push_back(r);
  }
  return lightList_;
}

std::vector<KeyAssignment> CBasicProfiledata::ReadKeyList(const Json::Value& entry) {
  std::vector<KeyAssignment> out;
  const Json::Value* list = JsonArrayMember(entry, kKeyList);
  if (list == nullptr) return out;
  Json::ArrayIndex n = BoundedSize(*list, kMaxKeyListEntries);
  out.reserve(n);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    KeyAssignment k = ReadRecord((*list)[i], kKeyListKeys);
    // Both indices are the element's position in the list, whatever the JSON holds.
    k.index = static_cast<uint16_t>(i);
    k.defaultIndex = static_cast<uint16_t>(i);
    out.push_back(k);
  }
  return out;
}

// Only "Assignment" is written; "DefaultAssignment" comes from the template.
void CBasicProfiledata::WriteKeyList(Json::Value& entry, const std::vector<KeyAssignment>& list) {
  Json::Value& keys = JsonEnsureArray(entry, kKeyList);
  // Only the first n elements are overwritten in place; elements past list.size() stay in the
  // JSON, so a shorter list does not shrink KeyList.
  size_t n = std::min<size_t>(list.size(), kMaxKeyListEntries);
  for (size_t i = 0; i < n; ++i) {
    WriteRecord(JsonEnsureElement(keys, static_cast<Json::ArrayIndex>(i)), list[i], kKeyListKeys);
  }
}

std::vector<KeyAssignment> CBasicProfiledata::GetKeyList() {
  keyList_ = ReadKeyList(entry_);
  return keyList_;
}

void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignment>& list) {
  WriteKeyList(entry_, list);
  keyList_ = list;
}

// Reads otherEntry_ without updating the keyList_ cache.
std::vector<KeyAssignment> CBasicProfiledata::GetOtherKeyList() { return ReadKeyList(otherEntry_); }

void CBasicProfiledata::SetOtherKeyList(const std::vector<KeyAssignment>& list) {
  // Changes otherEntry_ only in memory; SaveOtherTo writes it out.
  WriteKeyList(otherEntry_, list);
}

}  // namespace talmi
