#pragma once
// The languages the program offers ("Language.config" in the default
// folder) and the remembered choice (the "LANGUAGE" value of the product's
// settings key).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talmi {

inline constexpr const char* kLanguageListFile = "Language.config";
// The language file every other one falls back to for a missing key.
inline constexpr const char* kMasterLanguageFile = "lan_en.xml";

struct LanguageEntry {
  uint32_t id = 0;        // "Language_ID", the remembered value
  std::string name;       // "Language_name", e.g. "zh_CN"
  std::string file;       // "Language_file", e.g. "lan_cn.xml"
  std::string textKey;    // "Language_text", the key shown in the settings list
};
using LanguageList = std::vector<LanguageEntry>;

// The program's list (DefaultData beside the program).
std::string LanguageListPath();
// A missing or unreadable file, or entries of the wrong shape, read as
// nothing (an entry without a usable id is skipped; name and file may be
// empty).
LanguageList ReadLanguageList(const std::string& path);
LanguageList ReadLanguageList();

// Index of the first entry with the id, or -1.
int FindLanguageId(const LanguageList& list, uint32_t id);

// The index of the remembered language; 0 when nothing is remembered or no
// entry matches.
int GetSavedLanguageIndex(const LanguageList& list);
int GetSavedLanguageIndex();
// Remembers the id (only when the product's key exists); 1 written.
int SaveLanguageId(uint32_t id);

// The user's locale for messages: the first set of LC_ALL, LC_MESSAGES,
// LANG ("" when none is).
std::string UserMessageLocale();
// The entry for a locale such as "de_DE.UTF-8" or "pt_BR@euro": the exact
// language and region first, else the first entry of the same language;
// -1 when none fits ("C", "POSIX", empty).
int LanguageIndexForLocale(const LanguageList& list, std::string_view locale);

// The first start stands in for an installer: when no language is
// remembered yet, the entry of the user's locale (else entry 0) is. Returns
// the remembered index, or -1 when something was remembered already.
int RememberFirstLanguage(const LanguageList& list);

}  // namespace talmi
