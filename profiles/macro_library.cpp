/*
 * Keeps one device's macro index in memory as rows loaded from its config file, and keeps one
 * macro file per row, named by the row's Guid, in the same folder. Every change reloads the rows,
 * re-reads the index document, edits its "MacroInfo" array, writes the whole document back and
 * reloads again, so rows_ follows the file. Lookups that don't change anything use rows_ as last
 * loaded. New identifiers come from the clock and are checked against both the rows and existing
 * files.
 */
#include "profiles/macro_library.h"

#include <unistd.h>

#include <cstdio>

#include "platform/atomic_file.h"
#include "profiles/json_file.h"
#include "profiles/macro_event.h"
#include "profiles/name_rules.h"
#include "profiles/record_keys.h"
#include "profiles/store_path.h"

namespace talmi {
namespace {

constexpr const char* kMacroNamePrefix = "macro_";
constexpr const char* kMacroInfo = "MacroInfo";
constexpr const char* kMacroNameKey = "MacroName";
constexpr const char* kEventsKey = "Events";
constexpr const char* kVersionKey = "Version";

// A "MacroInfo" entry; a macro file starts with the same two keys.
constexpr RecordKey<MacroRow> kMacroRowKeys[] = {
    TextKey<&MacroRow::name>(kMacroNameKey),
    TextKey<&MacroRow::guid>("Guid"),
};

// The "MacroInfo" array of a document, made an array when it is not one.
Json::Value& MacroInfo(Json::Value& doc) {
  // A missing or broken index file starts a fresh document here, which the next write puts in its
  // place.
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  return JsonEnsureArray(doc, kMacroInfo);
}

}  // namespace

CMacroLibrary::CMacroLibrary(std::string folder, std::string configName)
    : folder_(FolderWithSeparator(folder)), configName_(std::move(configName)) {}

std::string CMacroLibrary::ConfigPath() const { return folder_ + configName_; }

Json::Value CMacroLibrary::ReadConfig() const { return ReadJsonFile(ConfigPath()); }

int CMacroLibrary::Load() {
  rows_.clear();
  const Json::Value doc = ReadConfig();
  const Json::Value* info = JsonArrayMember(doc, kMacroInfo);
  if (info == nullptr) return 0;
  // Every element keeps its place: the position is the macro index.
  for (const Json::Value& entry : *info) rows_.push_back(ReadRecord(entry, kMacroRowKeys));
  return 1;
}

std::vector<std::string> CMacroLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(rows_.size());
  for (const MacroRow& r : rows_) names.push_back(r.name);
  return names;
}

std::string CMacroLibrary::MacroFilePath(size_t index) const {
  if (index >= rows_.size()) return std::string();
  return IdentifiedFilePath(folder_, rows_[index].guid, kMacroFileExtension);
}

std::string CMacroLibrary::NextMacroName() const {
  return FirstFreeNumberedName(Names(), kMacroNamePrefix);
}

std::string CMacroLibrary::NewGuid() const {
  // An identifier counts as taken when a row has it or a file of that name already exists in the
  // folder.
  return MakeUniqueTimestampId([this](const std::string& id) {
    for (const MacroRow& r : rows_) {
      if (r.guid == id) return true;
    }
    return ::access((folder_ + id + kMacroFileExtension).c_str(), F_OK) == 0;
  }, clock_);
}

int CMacroLibrary::AppendRow(const std::string& name, const std::string& guid) {
  // The document is re-read rather than rebuilt from rows_, so other keys of the index file
  // survive.
  Json::Value doc = ReadConfig();
  Json::Value entry(Json::objectValue);
  WriteRecord(entry, MacroRow{name, guid}, kMacroRowKeys);
  MacroInfo(doc).append(entry);
  if (WriteJsonFile(ConfigPath(), doc) != 1) return -1;
  Load();
  return 1;
}

int CMacroLibrary::AddMacro() {
  Load();
  if (rows_.size() >= kMaxMacros) return 0;
  return AppendRow(NextMacroName(), NewGuid());
}

int CMacroLibrary::RenameMacro(size_t index, const std::string& name) {
  Load();
  if (index >= rows_.size()) return -1;
  if (IsBlankName(name)) return 2;
  // All names are checked, the macro's own included, so changing only the case of its name is
  // refused.
  if (FindNameIgnoringCase(Names(), name) >= 0) return 0;
  Json::Value doc = ReadConfig();
  Json::Value& info = MacroInfo(doc);
  // The freshly read array is checked again because it is read separately from rows_.
  if (index >= info.size()) return -1;
  Json::Value& entry = info[static_cast<Json::ArrayIndex>(index)];
  if (!entry.isObject()) entry = Json::Value(Json::objectValue);
  entry[kMacroNameKey] = ToUtf8(name);
  if (WriteJsonFile(ConfigPath(), doc) != 1) return -1;
  Load();
  return 1;
}

int CMacroLibrary::DeleteMacro(size_t index) {
  Load();
  if (index >= rows_.size()) return -1;
  Json::Value doc = ReadConfig();
  Json::Value& info = MacroInfo(doc);
  if (index >= info.size()) return -1;
  // The path and Guid are taken before removal because the reload below shifts later rows down.
  const std::string path = MacroFilePath(index);
  const std::string guid = rows_[index].guid;
  Json::Value removed;
  info.removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
  if (WriteJsonFile(ConfigPath(), doc) != 1) return -1;
  Load();
  // Another row naming the same file keeps it.
  bool shared = false;
  for (const MacroRow& r : rows_) shared = shared || r.guid == guid;
  // The file goes only after the index is written, and a failed removal does not change the
  // result.
  if (!path.empty() && !shared) std::remove(path.c_str());
  return 1;
}

int CMacroLibrary::SaveMacro(size_t index, const Json::Value& events) {
  Load();
  const std::string path = MacroFilePath(index);
  if (path.empty()) return -1;
  Json::Value doc(Json::objectValue);
  // rows_[index] is in range here because a non-empty path needs an in-range index. The file is
  // rebuilt whole, so keys it held before are not kept.
  WriteRecord(doc, rows_[index], kMacroRowKeys);
  doc[kEventsKey] = events.isArray() ? events : Json::Value(Json::arrayValue);
  doc[kVersionKey] = kMacroFileVersion;
  return WriteJsonFile(path, doc) == 1 ? 1 : -1;
}

Json::Value CMacroLibrary::ReadMacro(size_t index) const {
  const std::string path = MacroFilePath(index);
  if (path.empty()) return Json::Value();
  return ReadJsonFile(path);
}

int CMacroLibrary::ExportMacro(size_t index, const std::string& path) const {
  const std::string source = MacroFilePath(index);
  std::string content;
  // The source is copied as bytes, up to kMaxJsonFileBytes, without being parsed.
  if (source.empty() || path.empty() || !ReadWholeFile(source, content, kMaxJsonFileBytes)) {
    return 0;
  }
  return WriteFileAtomically(NormalizePathSeparators(path), content) ? 1 : -1;
}

int CMacroLibrary::ImportMacro(const std::string& path) {
  Load();
  if (rows_.size() >= kMaxMacros) return 0;
  std::string content;
  if (path.empty() ||
      !ReadWholeFile(NormalizePathSeparators(path), content, kMaxJsonFileBytes)) {
    return 0;
  }
  // Text that parses to null is refused; that covers both a failed parse and a document that is
  // just null.
  if (ParseJsonText(content).isNull()) return 0;
  const std::string guid = NewGuid();
  const std::string target = folder_ + guid + kMacroFileExtension;
  if (!WriteFileAtomically(target, content)) return -1;
  const int added = AppendRow(NextMacroName(), guid);
  // A failed index write removes the copy again, so no file is left without a row.
  if (added != 1) std::remove(target.c_str());
  return added;
}

}  // namespace talmi
