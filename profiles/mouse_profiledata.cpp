/*
 * Reads and writes the mouse's parts of a profile's device entry: the DPI stages with the active
 * one, three system words split over two objects, and the correction entries. Getters read the
 * JSON through record-key tables into member caches and return those caches. Setters update the
 * cache and write back into the mutable entry, creating the containing objects when needed.
 */
#include "profiles/mouse_profiledata.h"

#include <algorithm>

#include "profiles/json_file.h"
#include "profiles/record_keys.h"

namespace talmi {
namespace {

constexpr const char* kDpiStages = "DPIStages";
constexpr const char* kStageActive = "StageActive";
constexpr const char* kStageDpis = "StageDPIs";
constexpr const char* kSystemStages = "SystemStages";
constexpr const char* kReportStages = "ReportStages";
constexpr const char* kCorrectInfo = "CorrectInfo";

constexpr RecordKey<DpiStageRecord> kDpiStageKeys[] = {
    IntKey<&DpiStageRecord::active>(kStageActive),
    IntKey<&DpiStageRecord::xy>("StageXY"),
    IntKey<&DpiStageRecord::dpiX>("StageDPIX"),
    IntKey<&DpiStageRecord::dpiY>("StageDPIY"),
    IntKey<&DpiStageRecord::red>("StageColorR"),
    IntKey<&DpiStageRecord::green>("StageColorG"),
    IntKey<&DpiStageRecord::blue>("StageColorB"),
};

// "SystemStages" fills the words but the upper half of word 2, which is
// "ReportStages"."StageActive" (the polling-rate stage).
constexpr RecordKey<SystemWords> kSystemStageKeys[] = {
    LowHalfKey<&SystemWords::w0>("DoubleClickTime"),
    HighHalfKey<&SystemWords::w0>("MouseSpeed"),
    LowHalfKey<&SystemWords::w1>("PointerPrecision"),
    HighHalfKey<&SystemWords::w1>("ScorllPage"),
    LowHalfKey<&SystemWords::w2>("WheelScorlllinse"),
};
constexpr RecordKey<SystemWords> kReportStageKeys[] = {
    HighHalfKey<&SystemWords::w2>(kStageActive),
};

constexpr RecordKey<CorrectInfoEntry> kCorrectInfoKeys[] = {
    IntKey<&CorrectInfoEntry::pixThresh>("CorrectPixThresh"),
    IntKey<&CorrectInfoEntry::minSq>("CorrectMinSq"),
    IntKey<&CorrectInfoEntry::select>("CorrectSelect"),
    TextKey<&CorrectInfoEntry::name>("CorrectName"),
};

}  // namespace

std::vector<DpiStageRecord> CMouseProfiledata::GetDpiStages() {
  const Json::Value* dpi = JsonObjectMember(DeviceEntry(), kDpiStages);
  // This is 0 when "DPIStages" or its "StageActive" is missing.
  activeStage_ = dpi ? JsonInt(*dpi, kStageActive) : 0;
  const Json::Value* stages = dpi ? JsonArrayMember(*dpi, kStageDpis) : nullptr;
  // Without a "StageDPIs" array the cached stages are returned as they are.
  if (stages == nullptr) return dpiStages_;
  Json::ArrayIndex n = std::min(stages->size(), kMaxDpiStages);
  for (Json::ArrayIndex j = 0; j < n; ++j) {
    DpiStageRecord r = ReadRecord((*stages)[j], kDpiStageKeys);
    // Cached stages are overwritten in place and the list is extended as needed; with five cached
    // and three stored, the first three are replaced and all five are returned.
    if (j < dpiStages_.size()) {
      dpiStages_[j] = r;
    } else {
      dpiStages_.push_back(r);
    }
  }
  return dpiStages_;
}

void CMouseProfiledata::SetDpiStages(const std::vector<DpiStageRecord>& list) {
  Json::Value& dpi = JsonEnsureObject(MutableEntry(), kDpiStages);
  Json::Value stages(Json::arrayValue);
  size_t n = std::min<size_t>(list.size(), kMaxDpiStages);
  // The stages array is rebuilt whole, so stored stages past the list's end are dropped, while
  // "StageActive" beside it is kept.
  for (size_t j = 0; j < n; ++j) WriteRecord(stages.append(Json::Value()), list[j], kDpiStageKeys);
  dpi[kStageDpis] = std::move(stages);
  dpiStages_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
}

void CMouseProfiledata::SetActiveDpiStage(int index) {
  JsonEnsureObject(MutableEntry(), kDpiStages)[kStageActive] = index;
  activeStage_ = index;
}

SystemWords CMouseProfiledata::GetMouseSystemStages() {
  SystemWords w;
  if (const Json::Value* s = JsonObjectMember(DeviceEntry(), kSystemStages)) {
    // Both objects fill the same words in turn: "SystemStages" gives everything except the high
    // half of w2, which "ReportStages" adds. A missing object leaves its parts at their defaults.
    ReadRecordInto(*s, kSystemStageKeys, w);
  }
  if (const Json::Value* r = JsonObjectMember(DeviceEntry(), kReportStages)) {
    ReadRecordInto(*r, kReportStageKeys, w);
  }
  systemStages_ = w;
  return w;
}

void CMouseProfiledata::SetMouseSystemStages(uint32_t w0, uint32_t w1, uint32_t w2) {
  systemStages_ = SystemWords{w0, w1, w2};
  WriteRecord(JsonEnsureObject(MutableEntry(), kSystemStages), systemStages_, kSystemStageKeys);
  // Both objects are written from the same words, each through its own key table.
  WriteRecord(JsonEnsureObject(MutableEntry(), kReportStages), systemStages_, kReportStageKeys);
}

std::vector<CorrectInfoEntry> CMouseProfiledata::GetCorrectInfo() {
  correctInfo_.clear();
  const Json::Value* list = JsonArrayMember(DeviceEntry(), kCorrectInfo);
  if (list == nullptr) return correctInfo_;
  // At most kMaxCorrectEntries entries are read. The cache was cleared first, so a missing array
  // gives an empty list.
  Json::ArrayIndex n = std::min(list->size(), kMaxCorrectEntries);
  for (Json::ArrayIndex i = 0; i < n; ++i) {
    correctInfo_.push_back(ReadRecord((*list)[i], kCorrectInfoKeys));
  }
  return correctInfo_;
}

}  // namespace talmi
