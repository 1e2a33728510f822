#pragma once
// The UI font families the language rule names are served by the open fonts
// of the Font folder: each name is mapped to the shipped family.
#include <string_view>

namespace talmi {

struct FontFamilyMap {
  std::string_view uiFamily;
  std::string_view shipped[2];  // first choice, then for scripts it lacks
};

// Registers the mappings with the UI (once the UI application exists).
void RegisterFontFamilies();

}  // namespace talmi
