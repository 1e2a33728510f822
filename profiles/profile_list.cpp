/*
 * Holds one kind's profile list in memory as doc_, mirrored as names_, selected_ and currentUuid_,
 * and keeps it in step with the list file at ListPath(). Each public operation first calls
 * Refresh, then edits doc_ and names_ together, then writes the list with WriteList. A profile's
 * own file is written through WriteProfileFile, which stamps the profile's name and id into it.
 * SetFolders has to come before InitProfiles, because every path is built from folder_. NewId
 * makes ids that no listed entry uses and no existing file is named after.
 */
#include "profiles/profile_list.h"

#include <unistd.h>

#include <cstdio>

#include "profiles/basic_profiledata.h"
#include "profiles/hs6533_profiledata.h"
#include "profiles/json_file.h"
#include "profiles/name_rules.h"
#include "profiles/profile_folders.h"
#include "profiles/store_path.h"
#include "transport/supported_devices.h"

namespace talmi {
namespace {

constexpr const char* kListKey = "profilelist";
constexpr const char* kSelectKey = "profileselect";
constexpr const char* kNameKey = "profilename";
constexpr const char* kIdKey = "profileUUID";
constexpr const char* kFirstProfileName = "profile1";
constexpr const char* kAddedNamePrefix = "profile";
constexpr const char* kCopySuffix = " copy";

const Json::Value* Entries(const Json::Value& doc) { return JsonArrayMember(doc, kListKey); }

Json::Value MakeEntry(const std::string& name, const std::string& id) {
  Json::Value e(Json::objectValue);
  e[kNameKey] = ToUtf8(name);
  e[kIdKey] = id;
  // Fixed link fields, with their keys spelled exactly as the list file stores them.
  e["profileislink"] = 0;
  e["profilelinkmame"] = "";
  return e;
}

// The file name without folder and extension.
std::string BaseName(const std::string& path) {
  // Example: "/tmp/My.Set.Json" loses the folder and then only the last extension, giving
  // "My.Set".
  std::string name = NormalizePathSeparators(path);
  const size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return FromUtf8(name);
}

// Element i of "profilelist" or "Device" as an object, shaped for writing.
Json::Value& ObjectElement(Json::Value& doc, const char* key, Json::ArrayIndex i) {
  Json::Value& e = JsonEnsureElement(JsonEnsureArray(doc, key), i);
  // An element that is missing or not an object becomes an empty object, so members can be set on
  // it.
  if (!e.isObject()) e = Json::Value(Json::objectValue);
  return e;
}

}  // namespace

void CProfileList::SetFolders(const std::string& folder, const std::string& templatePath) {
  folder_ = FolderWithSeparator(folder);
  templatePath_ = templatePath;
}

std::string CProfileList::ListPath() const { return folder_ + kProfileListName; }

void CProfileList::TakeDocument(Json::Value doc) {
  doc_ = std::move(doc);
  names_.clear();
  if (const Json::Value* entries = Entries(doc_)) {
    for (const Json::Value& e : *entries) names_.push_back(JsonString(e, kNameKey));
  }
  // Keeps the selection inside the new list. With 3 names and selected_ 4 it becomes 2, and an
  // empty list gives -1.
  if (selected_ >= static_cast<int>(names_.size())) selected_ = static_cast<int>(names_.size()) - 1;
}

void CProfileList::Refresh() {
  Json::Value doc = ReadJsonFile(ListPath());
  const Json::Value* entries = Entries(doc);
  // A file that is missing, broken or empty leaves the held list in place.
  if (entries == nullptr || entries->empty()) return;
  TakeDocument(std::move(doc));
}

int CProfileList::WriteList() { return WriteJsonFile(ListPath(), doc_) == 1 ? 1 : -1; }

std::string CProfileList::EntryId(int index) const {
  const Json::Value* entries = Entries(doc_);
  // A negative or out-of-range index gives "", which ProfileFilePath then refuses.
  if (entries == nullptr || index < 0) return std::string();
  const Json::Value* e = JsonElement(*entries, static_cast<Json::ArrayIndex>(index));
  return e == nullptr ? std::string() : JsonString(*e, kIdKey);
}

std::string CProfileList::GetProfileFilePath(int index) const {
  return ProfileFilePath(folder_, EntryId(index));
}

int CProfileList::GetProfileCount() const {
  // Counts the entries in the file as it is now, not in doc_.
  const Json::Value doc = ReadJsonFile(ListPath());
  const Json::Value* entries = Entries(doc);
  return entries == nullptr ? 0 : static_cast<int>(entries->size());
}

bool CProfileList::HasName(const std::string& name) const {
  return FindNameIgnoringCase(names_, name) >= 0;
}

std::string CProfileList::NewId() const {
  return MakeUniqueTimestampId([this](const std::string& id) {
    // names_ and the entries of doc_ line up one for one, because TakeDocument fills names_ from
    // those entries.
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) {
      if (EntryId(i) == id) return true;
    }
    // An id is also taken when a file of that name already exists, even if no entry lists it.
    return ::access(ProfileFilePath(folder_, id).c_str(), F_OK) == 0;
  }, clock_);
}

Json::Value CProfileList::ReadTemplate() const { return ReadJsonFile(templatePath_); }

int CProfileList::WriteProfileFile(Json::Value doc, const std::string& name,
                                   const std::string& id) const {
  const std::string path = ProfileFilePath(folder_, id);
  if (path.empty()) return -1;
  // A template or source that cannot be read comes in as null and is replaced by an empty object,
  // so the file still holds the name and the id.
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  doc[kNameKey] = ToUtf8(name);
  doc[kIdKey] = id;
  return WriteJsonFile(path, doc) == 1 ? 1 : -1;
}

int CProfileList::AppendEntry(const std::string& name, const std::string& id) {
  if (!doc_.isObject()) doc_ = Json::Value(Json::objectValue);
  JsonEnsureArray(doc_, kListKey).append(MakeEntry(name, id));
  names_.push_back(name);
  return WriteList();
}

int CProfileList::InitProfiles() {
  Json::Value doc = ReadJsonFile(ListPath());
  const Json::Value* entries = Entries(doc);
  int result = 1;
  if (entries == nullptr || entries->empty()) {
    if (!doc.isObject()) doc = Json::Value(Json::objectValue);
    doc[kListKey] = Json::Value(Json::arrayValue);
    // A fresh list has no selection until SelectProfile below sets one.
    selected_ = -1;
    TakeDocument(std::move(doc));
    const std::string id = NewId();
    // Set before AppendEntry, so the list's first write already stores entry 0 as selected.
    doc_[kSelectKey] = 0;
    result = AppendEntry(kFirstProfileName, id);
    // A failure writing either the list or the first profile file makes the whole result -1.
    if (WriteProfileFile(ReadTemplate(), kFirstProfileName, id) != 1) result = -1;
  } else {
    TakeDocument(std::move(doc));
  }
  int stored = JsonInt(doc_, kSelectKey, 0);
  // A stored index that names no entry falls back to entry 0.
  if (stored < 0 || stored >= static_cast<int>(names_.size())) stored = 0;
  const int selected = SelectProfile(stored);
  return result == 1 && selected == 1 ? 1 : -1;
}

int CProfileList::SelectProfile(int index) {
  Refresh();
  // An index out of range returns 0 and writes nothing.
  if (index < 0 || index >= static_cast<int>(names_.size())) return 0;
  selected_ = index;
  currentUuid_ = EntryId(index);
  doc_[kSelectKey] = index;
  return WriteList();
}

int CProfileList::AddProfile() {
  Refresh();
  // The limit counts every profile in the list, including "profile1".
  if (names_.size() >= kMaxAddedProfiles) return 0;
  const std::string name = FirstFreeNumberedName(names_, kAddedNamePrefix);
  const std::string id = NewId();
  // The new entry's index is stored as selected, but selected_ stays on the profile that is shown.
  doc_[kSelectKey] = static_cast<int>(names_.size());
  const int listed = AppendEntry(name, id);
  const int written = WriteProfileFile(ReadTemplate(), name, id);
  return listed == 1 && written == 1 ? 1 : -1;
}

int CProfileList::DeleteProfile() {
  Refresh();
  // Refused when nothing is selected or when only one profile is left.
  if (selected_ < 0 || names_.size() < 2) return 0;
  const int removedIndex = selected_;
  // Example: deleting index 2 selects 1. Deleting index 0 selects the new index 0, the entry that
  // moved up.
  const int next = removedIndex == 0 ? 0 : removedIndex - 1;
  const std::string removedId = EntryId(removedIndex);
  const std::string path = GetProfileFilePath(removedIndex);
  Json::Value removed;
  doc_[kListKey].removeIndex(static_cast<Json::ArrayIndex>(removedIndex), &removed);
  doc_[kSelectKey] = next;
  selected_ = next;
  // Rebuilds names_ from the changed list and clamps selected_.
  TakeDocument(std::move(doc_));
  currentUuid_ = EntryId(next);
  const int result = WriteList();
  // A file another entry still names stays.
  bool shared = false;
  for (int i = 0; i < static_cast<int>(names_.size()); ++i) shared = shared || EntryId(i) == removedId;
  // The file is removed only after the shorter list has been written, and only when no remaining
  // entry names the same id.
  if (result == 1 && !path.empty() && !shared) std::remove(path.c_str());
  return result;
}

int CProfileList::CopyProfile() {
  Refresh();
  if (selected_ < 0) return 0;
  const std::string sourcePath = GetProfileFilePath(selected_);
  std::string name = names_[static_cast<size_t>(selected_)] + kCopySuffix;
  while (HasName(name)) name += kCopySuffix;
  const std::string id = NewId();
  const int listed = AppendEntry(name, id);
  // An unsafe id gives no source path, so the copy holds only its name and id.
  const Json::Value source = sourcePath.empty() ? Json::Value() : ReadJsonFile(sourcePath);
  const int written = WriteProfileFile(source, name, id);
  return listed == 1 && written == 1 ? 1 : -1;
}

int CProfileList::ImportProfile(const std::string& path) {
  Json::Value doc = ReadJsonFile(NormalizePathSeparators(path));
  // Both keys must be present. Their stored values are then replaced by the new name and a new id.
  if (JsonMember(doc, kNameKey) == nullptr || JsonMember(doc, kIdKey) == nullptr) return 0;
  Refresh();
  std::string name = BaseName(path);
  // The suffixes add up: if "x" is taken the name becomes "x(1)", and if that is taken too it
  // becomes "x(1)(2)".
  for (int n = 1; HasName(name); ++n) name += "(" + std::to_string(n) + ")";
  const std::string id = NewId();
  const int listed = AppendEntry(name, id);
  const int written = WriteProfileFile(std::move(doc), name, id);
  return listed == 1 && written == 1 ? 1 : -1;
}

int CProfileList::ExportProfile(const std::string& path) {
  Refresh();
  const std::string source = GetProfileFilePath(selected_);
  if (source.empty() || path.empty()) return 0;
  const Json::Value doc = ReadJsonFile(source);
  // A source file that is unreadable or null refuses the export and writes nothing.
  if (doc.isNull()) return 0;
  return WriteJsonFile(NormalizePathSeparators(path), doc) == 1 ? 1 : -1;
}

int CProfileList::ResetProfile() {
  Refresh();
  const std::string path = GetProfileFilePath(selected_);
  if (path.empty()) return 0;
  Json::Value fresh = ReadTemplate();
  if (!fresh.isObject()) return 0;
  // Only keys present in element 0 of the old file's device array are copied. They go into element
  // 0 of the fresh document, which is created as an object when needed.
  if (!resetKeeps_.empty()) {
    const Json::Value old = ReadJsonFile(path);
    const Json::Value* devices = JsonArrayMember(old, kDeviceEntriesKey);
    const Json::Value* oldEntry = devices == nullptr ? nullptr : JsonElement(*devices, 0);
    for (const std::string& key : resetKeeps_) {
      const Json::Value* kept = oldEntry == nullptr ? nullptr : JsonMember(*oldEntry, key.c_str());
      if (kept != nullptr) ObjectElement(fresh, kDeviceEntriesKey, 0)[key] = *kept;
    }
  }
  return WriteProfileFile(std::move(fresh), names_[static_cast<size_t>(selected_)],
                          EntryId(selected_));
}

int CProfileList::RenameProfile(const std::string& name) {
  Refresh();
  if (names_.empty()) return kRenameTaken;
  if (IsBlankName(name)) return kRenameBlank;
  // A name already held by another entry, with case ignored, is refused. The selected index is
  // passed to the search.
  if (selected_ < 0 || FindNameIgnoringCase(names_, name, selected_) >= 0) return kRenameTaken;
  names_[static_cast<size_t>(selected_)] = name;
  ObjectElement(doc_, kListKey, static_cast<Json::ArrayIndex>(selected_))[kNameKey] = ToUtf8(name);
  if (WriteList() != 1) return -1;
  const std::string path = GetProfileFilePath(selected_);
  // An id that is not a safe file name leaves no file to update, and the list rename still counts
  // as done.
  if (path.empty()) return kRenameDone;
  Json::Value doc = ReadJsonFile(path);
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  doc[kNameKey] = ToUtf8(name);
  return WriteJsonFile(path, doc) == 1 ? kRenameDone : -1;
}

}  // namespace talmi
