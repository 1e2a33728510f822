#pragma once
// The page the program starts on: the device kind the user showed last,
// kept in the settings store, else the first device in the strip.
#include <optional>
#include <vector>

#include "transport/supported_devices.h"

namespace talmi {

inline constexpr const char* kShownPageValueName = "SHOWNPAGE";

// Keeps the kind the user picked in the strip (nothing when the store's key
// does not exist yet).
void RememberShownPage(PageKind kind);
std::optional<PageKind> RememberedShownPage();

// The strip entry to select at start: kinds holds each entry's page kind,
// PageKind::None for an entry that is not shown. -1 when none is shown.
int ChooseStartEntry(const std::vector<PageKind>& kinds, std::optional<PageKind> remembered);

}  // namespace talmi
