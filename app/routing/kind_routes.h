#pragma once
// The rows of one kind's own controls, from the kinds' descriptors: a
// notification no shared row takes goes to the selected page when its kind
// has the row, and is a wrong-kind action when only another kind has it.
#include <string_view>

#include "ui/device_kind.h"

namespace talmi {

struct KindRouteHit {
  const KindRouteRow* row = nullptr;  // the selected kind's row
  int number = -1;                    // the prefix rows' number
  bool otherKind = false;             // no row of the selected kind, but another kind's
  bool Routed() const { return row != nullptr || otherKind; }
};

// selected may be null (no page selected): then only otherKind tells
// whether some kind has the row.
KindRouteHit LookupKindRoute(std::string_view type, std::string_view name,
                             const DeviceKindDescriptor* selected);

}  // namespace talmi
