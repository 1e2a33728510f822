#include "app/main_wnd/start_page.h"

#include "platform/settings_store.h"

namespace talmi {

void RememberShownPage(PageKind kind) {
  if (kind == PageKind::None) return;
  CSettingsKey key;
  if (key.Create(ProductKeyPath()) != kSettingOk) return;
  [[maybe_unused]] const int rc = key.SetDword(kShownPageValueName, static_cast<uint32_t>(kind));
}

std::optional<PageKind> RememberedShownPage() {
  CSettingsKey key;
  uint32_t value = 0;
  if (key.Open(ProductKeyPath()) != kSettingOk || key.QueryDword(kShownPageValueName, value) != kSettingOk)
    return std::nullopt;
  for (PageKind k : {PageKind::Mouse, PageKind::Keyboard, PageKind::MousePad, PageKind::Headset})
    if (value == static_cast<uint32_t>(k)) return k;
  return std::nullopt;  // a value no kind has
}

int ChooseStartEntry(const std::vector<PageKind>& kinds, std::optional<PageKind> remembered) {
  int first = -1;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == PageKind::None) continue;
    if (remembered && kinds[i] == *remembered) return int(i);
    if (first < 0) first = int(i);
  }
  return first;
}

}  // namespace talmi
