#pragma once
// Looks a notification's type and sender name up in the routing tables.
#include <string>
#include <string_view>

#include "app/routing/route_tables.h"

namespace talmi {

// A control name split into its prefix and trailing decimal number
// ("key_12" -> "key_", 12); number -1 when the name has no trailing digits.
struct SplitName {
  std::string prefix;
  int number = -1;
};
SplitName SplitControlName(std::string_view name);

struct RouteHit {
  const RouteRow* row = nullptr;  // null: not routed
  int number = -1;                // the prefix rows' number
  explicit operator bool() const { return row != nullptr; }
};

// Exact names first (without regard to case, except rows marked case
// sensitive), then prefixes with a number.
RouteHit LookupRoute(std::string_view type, std::string_view name);

}  // namespace talmi
