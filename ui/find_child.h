#pragma once
// A named control inside one container's own subtree (names compared without
// regard to case), so two widgets built from the same skin never share
// children and no paint manager is needed.
#include "toolkit/core/container.h"

namespace talmi {

CControlUI* FindChildByName(const CContainerUI* root, const char* name);

// The child as the given toolkit interface (DUI_CTR_OPTION, DUI_CTR_LABEL...), or null.
template <class T>
T* FindChildAs(const CContainerUI* root, const char* name, const char* iface) {
  CControlUI* c = FindChildByName(root, name);
  return c ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
}

}  // namespace talmi
