/*
 * Keeps the date of the last update check that reached the server in a JSON file in the user
 * folder. It reads and writes that date, and on first opening seeds it with today's local date.
 */
#include "update/check/update_time.h"

#include <cstdio>

#include "platform/folders.h"
#include "profiles/json_file.h"

namespace talmi {
namespace {

constexpr const char* kLastTimeKey = "updatelasttime";
constexpr const char* kValueKey = "value";

std::string FilePath(const std::string& folder) { return folder + "/" + kUpdateTimeFile; }

}  // namespace

std::string FormatUpdateDate(const std::tm& local) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%d-%d-%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buf;
}

std::string TodayUpdateDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a local struct, so concurrent callers share no static result.
  localtime_r(&now, &local);
  return FormatUpdateDate(local);
}

std::string ReadUpdateDate(const std::string& userFolder) {
  const Json::Value doc = ReadJsonFile(FilePath(userFolder));
  const Json::Value* last = JsonObjectMember(doc, kLastTimeKey);
  return last ? JsonString(*last, kValueKey) : std::string();
}

int WriteUpdateDate(const std::string& userFolder, const std::string& date) {
  if (!MakeFolders(userFolder)) return 0;
  Json::Value doc = ReadJsonFile(FilePath(userFolder));
  // Any content that is not an object is replaced by an empty object before the key is set.
  if (!doc.isObject()) doc = Json::Value(Json::objectValue);
  JsonSet(JsonEnsureObject(doc, kLastTimeKey), kValueKey, Json::Value(date));
  return WriteJsonFile(FilePath(userFolder), doc);
}

std::string OpenUpdateDate(const std::string& userFolder) {
  std::string date = ReadUpdateDate(userFolder);
  // An empty stored value counts as none, so today's date is written in its place.
  if (!date.empty()) return date;
  date = TodayUpdateDate();
  // A folder that cannot be written leaves only the date in memory.
  (void)WriteUpdateDate(userFolder, date);
  return date;
}

}  // namespace talmi
