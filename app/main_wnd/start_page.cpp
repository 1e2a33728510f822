/*
 * Stores and reads back, in the settings store under the product key, the kind name of the page
 * last shown, and picks the strip entry to start on from the entries' kind names.
 */
#include "app/main_wnd/start_page.h"

#include "platform/settings_store.h"

namespace talmi {

void RememberShownPage(const std::string& kindName) {
  if (kindName.empty()) return;
  CSettingsKey key;
  // A store that cannot be created or written is ignored; nothing is remembered.
  if (key.Create(ProductKeyPath()) != kSettingOk) return;
  [[maybe_unused]] const int rc = key.SetString(kShownPageValueName, kindName);
}

std::optional<std::string> RememberedShownPage() {
  CSettingsKey key;
  std::string value;
  if (key.Open(ProductKeyPath()) != kSettingOk || key.QueryString(kShownPageValueName, value) != kSettingOk ||
      value.empty())
    return std::nullopt;
  return value;
}

int ChooseStartEntry(const std::vector<std::string>& kinds, const std::optional<std::string>& remembered) {
  int first = -1;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i].empty()) continue;
    // kinds {"", "mouse", "pad"} with "pad" remembered gives 2; with nothing remembered, or a name
    // no entry has, gives 1.
    if (remembered && kinds[i] == *remembered) return int(i);
    if (first < 0) first = int(i);
  }
  return first;
}

}  // namespace talmi
