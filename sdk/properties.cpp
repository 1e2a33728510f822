/*
 * Looks up property rows by exact name with a linear scan, and matches a row's side against a
 * flow.
 */
#include "sdk/properties.h"

namespace talmi::osconf {

const PropertyRow* FindProperty(std::string_view name) {
  for (const PropertyRow& row : kProperties) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

bool SideAccepts(Side side, Flow flow) {
  return side == Side::kBoth || (side == Side::kOutput) == (flow == Flow::kOutput);
}

}  // namespace talmi::osconf
