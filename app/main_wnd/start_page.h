#pragma once
// The page the program starts on: the device kind the user showed last,
// kept in the settings store by its kind name, else the first device in
// the strip.
#include <optional>
#include <string>
#include <vector>

namespace talmi {

inline constexpr const char* kShownPageValueName = "SHOWNPAGE";

// Keeps the kind the user picked in the strip (its kind name).
void RememberShownPage(const std::string& kindName);
std::optional<std::string> RememberedShownPage();

// The strip entry to select at start: kinds holds each entry's kind name,
// "" for an entry that is not shown. -1 when none is shown.
int ChooseStartEntry(const std::vector<std::string>& kinds, const std::optional<std::string>& remembered);

}  // namespace talmi
