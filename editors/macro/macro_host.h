#pragma once
// What the macro editor needs from the device page that holds it. The
// editor finds its host by walking up GetParent() and asking each ancestor
// GetInterface(kMacroHostInterface).
#include <cstdint>
#include <string>
#include <vector>

#include "ui/page_result.h"

namespace talmi {

inline constexpr const char* kMacroHostInterface = "MacroHost";

class IMacroHost {
 public:
  virtual ~IMacroHost() = default;

  // The device's user data folder: "macro.config" and the ".mac" files.
  virtual std::string MacroFolder() = 0;
  // The page's device kind name (a language text key), for log lines.
  virtual std::string MacroKindName() = 0;

  // The library's names changed (add, rename, import, delete): the page's
  // name lists and the key editor's macro list follow.
  virtual void OnMacroNamesChanged(const std::vector<std::string>& names) = 0;
  // The events of macro `index` were written to its file. A page whose
  // current keys use it may upload it again; nothing is required.
  virtual void OnMacroSaved(size_t index) = 0;

  // true when a key of the page's current profile is assigned macro `index`
  // (the editor then asks once more before deleting).
  virtual bool MacroInUse(uint8_t index) = 0;
  // Macro `index` has just left the library (later macros moved down one).
  // The page remaps the assignments of every profile of its kind (a use of
  // `index` returns to the key's default, later ones move down by one),
  // saves the profiles that changed, and when its current keys changed it
  // uploads macros and key table again: done, nothing to do, not saved, or
  // what the upload met.
  virtual PageResult OnMacroDeleted(uint8_t index) = 0;
};

}  // namespace talmi
