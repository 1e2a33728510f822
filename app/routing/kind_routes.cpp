/*
 * Looks a notification up in the device kinds' own route rows. The type string maps to a
 * KindRouteType; the selected kind's rows are tried first and a match returns that row, otherwise
 * every other kind is scanned only to set otherKind. The control name is split once into prefix
 * and number for the prefix rows.
 */
#include "app/routing/kind_routes.h"

#include <array>
#include <utility>

#include "app/routing/switchboard.h"
#include "platform/case_fold.h"

namespace talmi {
namespace {

constexpr std::array<std::pair<std::string_view, KindRouteType>, 5> kKindRouteTypes{{
    {"click", KindRouteType::kClick},
    {"selectchanged", KindRouteType::kSelectChanged},
    {"valuechanged", KindRouteType::kValueChanged},
    {"killfocus", KindRouteType::kKillFocus},
    {"click_select_end", KindRouteType::kClickSelectEnd},
}};

bool TypeOf(std::string_view type, KindRouteType& out) {
  for (const auto& [name, t] : kKindRouteTypes) {
    if (name != type) continue;
    out = t;
    return true;
  }
  return false;
}

bool Matches(const KindRouteRow& row, std::string_view name, const SplitName& split) {
  // Exact rows compare case-folded unless caseSensitive; prefix rows need the split to have found
  // a number and always compare folded.
  if (!row.prefix) return row.caseSensitive ? row.name == name : FoldCase(row.name) == FoldCase(name);
  return split.number >= 0 && FoldCase(row.name) == FoldCase(split.prefix);
}

const KindRouteRow* FindRow(const DeviceKindDescriptor& kind, KindRouteType type, std::string_view name,
                            const SplitName& split) {
  for (const KindRouteRow& row : kind.routes)
    if (row.type == type && Matches(row, name, split)) return &row;
  return nullptr;
}

}  // namespace

KindRouteHit LookupKindRoute(std::string_view type, std::string_view name,
                             const DeviceKindDescriptor* selected) {
  KindRouteHit hit;
  KindRouteType t{};
  // An empty name or a type not in kKindRouteTypes, such as "setfocus", returns an empty hit whose
  // Routed() is false.
  if (name.empty() || !TypeOf(type, t)) return hit;
  const SplitName split = SplitControlName(name);
  if (selected) {
    if (const KindRouteRow* row = FindRow(*selected, t, name, split)) {
      hit.row = row;
      // Only prefix rows carry a number; exact rows give -1.
      hit.number = row->prefix ? split.number : -1;
      return hit;
    }
  }
  for (const DeviceKindDescriptor* kind : DeviceKinds())
    if (kind != selected && FindRow(*kind, t, name, split)) hit.otherKind = true;
  return hit;
}

}  // namespace talmi
