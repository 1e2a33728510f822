#pragma once
// Walking a page's control tree without a paint manager: the page looks up
// its own children before it is placed in a window (and in tests).
#include <functional>
#include <string_view>

#include "toolkit/core/control.h"

namespace talmi {

// Calls visit for root and every control below it, in tree order.
void VisitControls(CControlUI* root, const std::function<void(CControlUI*)>& visit);
// The first control named name (without regard to case) at or below root.
CControlUI* FindControlByName(CControlUI* root, std::string_view name);
// True when control is root or lies below it.
bool IsInsideTree(const CControlUI* root, const CControlUI* control);
// The number after a prefix (compared without regard to case), or -1 when
// the name does not start with it or the rest is not a plain number.
int NumberAfterPrefix(std::string_view name, std::string_view prefix);

}  // namespace talmi
