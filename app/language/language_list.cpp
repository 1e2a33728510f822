/*
 * Reads the JSON language list beside the program and maps remembered ids and the user's locale to
 * list indices. ReadLanguageList feeds the other lookups. On a first start, RememberFirstLanguage
 * chains UserMessageLocale, LanguageIndexForLocale and SaveLanguageId.
 */
#include "app/language/language_list.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "platform/debug_output.h"
#include "platform/folders.h"
#include "platform/settings_store.h"
#include "profiles/json_file.h"

namespace talmi {
namespace {

// Regions whose written language is the one of another entry's region.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kRegionAliases{{
    {"zh_HK", "zh_TW"},
    {"zh_MO", "zh_TW"},
}};

constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

// "de_DE.UTF-8@euro" -> "de_DE".
std::string_view StripLocale(std::string_view locale) {
  const size_t cut = locale.find_first_of(".@");
  return cut == std::string_view::npos ? locale : locale.substr(0, cut);
}

std::string_view LanguagePart(std::string_view tag) {
  // Example: "pt_BR" and "pt-BR" both give "pt"; a tag without a separator is returned whole.
  const size_t cut = tag.find_first_of("_-");
  return cut == std::string_view::npos ? tag : tag.substr(0, cut);
}

bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Dash and underscore count as the same character and ASCII letter case is ignored, so "zh-tw"
    // equals "zh_TW".
    char x = a[i] == '-' ? '_' : a[i];
    char y = b[i] == '-' ? '_' : b[i];
    if ((x | 0x20) != (y | 0x20)) return false;
  }
  return true;
}

}  // namespace

std::string LanguageListPath() {
  return ProgramFolder() + "/DefaultData/" + kLanguageListFile;
}

LanguageList ReadLanguageList(const std::string& path) {
  LanguageList list;
  const Json::Value doc = ReadJsonFile(path);
  const Json::Value* entries = JsonArrayMember(doc, "Language");
  if (!entries) return list;
  for (Json::ArrayIndex i = 0; i < entries->size(); ++i) {
    const Json::Value& e = (*entries)[i];
    int32_t id = 0;
    // Entries that are not objects, or whose id does not read as an integer, are dropped; the rest
    // keep file order.
    if (!e.isObject() || !JsonAsInt(JsonMember(e, "Language_ID"), id)) continue;
    list.push_back(LanguageEntry{uint32_t(id), JsonString(e, "Language_name"),
                                 JsonString(e, "Language_file"), JsonString(e, "Language_text")});
  }
  return list;
}

LanguageList ReadLanguageList() { return ReadLanguageList(LanguageListPath()); }

// When ids repeat, the earliest entry wins.
int FindLanguageId(const LanguageList& list, uint32_t id) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) return int(i);
  return -1;
}

int GetSavedLanguageIndex(const LanguageList& list) {
  uint32_t id = 0;
  // Any read result other than kSettingOk, whether missing or failed, falls back to entry 0.
  if (ReadRememberedLanguageId(id) != kSettingOk) return 0;
  const int index = FindLanguageId(list, id);
  return index < 0 ? 0 : index;
}

int GetSavedLanguageIndex() { return GetSavedLanguageIndex(ReadLanguageList()); }

int SaveLanguageId(uint32_t id) {
  if (RememberLanguageId(id) != kSettingOk) return 0;
  DebugOutput("写成功！");
  return 1;
}

std::string UserMessageLocale() {
  for (const char* name : kLocaleVariables) {
    const char* v = std::getenv(name);
    // A variable set to an empty string is skipped, so LC_ALL="" with LANG="de_DE.UTF-8" yields
    // "de_DE.UTF-8".
    if (v && *v) return v;
  }
  return {};
}

int LanguageIndexForLocale(const LanguageList& list, std::string_view locale) {
  std::string_view tag = StripLocale(locale);
  // Traced: "zh_HK.UTF-8" strips to "zh_HK", the alias turns it into "zh_TW", and the exact pass
  // then matches an entry named "zh_TW".
  for (const auto& [region, written] : kRegionAliases)
    if (SameTag(tag, region)) tag = written;
  // This check comes after stripping, so "C.UTF-8" also ends here.
  if (tag.empty() || SameTag(tag, "C") || SameTag(tag, "POSIX")) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (SameTag(list[i].name, tag)) return int(i);
  // With no exact match, "pt_BR" falls back to the first entry whose language part is "pt", such
  // as "pt_PT".
  const std::string_view language = LanguagePart(tag);
  for (size_t i = 0; i < list.size(); ++i)
    if (SameTag(LanguagePart(list[i].name), language)) return int(i);
  return -1;
}

int RememberFirstLanguage(const LanguageList& list) {
  uint32_t id = 0;
  // Only a missing value proceeds; a stored value and a read failure both return -1.
  if (ReadRememberedLanguageId(id) != kSettingMissing) return -1;
  int index = LanguageIndexForLocale(list, UserMessageLocale());
  if (index < 0) index = 0;
  // With an empty list, index 0 is out of range and nothing is saved.
  if (size_t(index) >= list.size()) return -1;
  if (EnsureProductKey() != kSettingOk) return -1;
  // The result of SaveLanguageId is not checked; the chosen index is returned either way.
  SaveLanguageId(list[size_t(index)].id);
  return index;
}

}  // namespace talmi
