/*
 * Searches a container depth first in child order, checking each child's name before its subtree,
 * so the earliest match wins.
 */
#include "ui/find_child.h"

namespace talmi {

CControlUI* FindChildByName(const CContainerUI* root, const char* name) {
  if (!root || !name) return nullptr;
  for (int i = 0; i < root->GetChildCount(); ++i) {
    CControlUI* child = root->GetChildAt(i);
    if (child->GetName().CompareNoCase(name) == 0) return child;
    // For a child that is not a container this gives null, and the recursive call returns at once.
    auto* sub = static_cast<CContainerUI*>(child->GetInterface(DUI_CTR_CONTAINER));
    if (CControlUI* hit = FindChildByName(sub, name)) return hit;
  }
  return nullptr;
}

}  // namespace talmi
