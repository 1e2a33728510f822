/*
 * Resolves a notification's type and sender name to a routing row. FindType picks the type's
 * tables. LookupRoute tries that type's exact-name rows first, then splits the name with
 * SplitControlName and matches the prefix against the prefix rows, returning the trailing number
 * with the hit.
 */
#include "app/routing/switchboard.h"

#include <charconv>

#include "platform/case_fold.h"

namespace talmi {
namespace {

bool NameEquals(const RouteRow& row, std::string_view name) {
  // Rows marked case sensitive compare exactly; all others compare their case-folded forms.
  if (row.caseSensitive) return row.name == name;
  return FoldCase(row.name) == FoldCase(name);
}

const TypeRow* FindType(std::string_view type) {
  for (const TypeRow& t : kRoutedTypes)
    if (t.type == type) return &t;
  return nullptr;
}

}  // namespace

SplitName SplitControlName(std::string_view name) {
  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  SplitName out;
  out.prefix = std::string(name.substr(0, digits));
  if (digits == name.size()) return out;
  int n = -1;
  const auto [ptr, ec] = std::from_chars(name.data() + digits, name.data() + name.size(), n);
  // An overflowing number leaves number -1 and the whole name as prefix, so LookupRoute treats the
  // name as unnumbered.
  if (ec != std::errc{}) return SplitName{std::string(name), -1};  // too many digits
  out.number = n;
  return out;
}

RouteHit LookupRoute(std::string_view type, std::string_view name) {
  const TypeRow* t = FindType(type);
  if (!t || name.empty()) return {};
  for (const RouteRow& row : t->tables.names)
    if (NameEquals(row, name)) return {&row, -1};
  if (t->tables.prefixes.empty()) return {};
  const SplitName split = SplitControlName(name);
  if (split.number < 0) return {};
  const std::string folded = FoldCase(split.prefix);
  for (const RouteRow& row : t->tables.prefixes)
    if (FoldCase(row.name) == folded) return {&row, split.number};
  return {};
}

}  // namespace talmi
