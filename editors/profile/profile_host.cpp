/*
 * Finds a control's profile host by walking up from its parent to the first ancestor answering
 * kProfileHostInterface.
 */
#include "editors/profile/profile_host.h"

#include "toolkit/core/control.h"

namespace talmi {

IProfileHost* FindProfileHost(CControlUI* control) {
  for (CControlUI* c = control ? control->GetParent() : nullptr; c; c = c->GetParent()) {
    if (void* host = c->GetInterface(kProfileHostInterface)) return static_cast<IProfileHost*>(host);
  }
  return nullptr;
}

}  // namespace talmi
