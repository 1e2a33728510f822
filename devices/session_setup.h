#pragma once
// The one set-up of a device session (and of the page around it): what the
// main window hands a new page, taken from the kind's descriptor and the
// slot the page is made for.
#include <string>

#include "devices/page_clock.h"
#include "transport/supported_devices.h"
#include "ui/device_kind.h"

namespace talmi {

struct SessionSetup {
  const DeviceKindDescriptor* kind = nullptr;
  // The kind's page-template row (counts, modeFlag, the mouse's extra value,
  // page XML, light settings name); tests may change the counts.
  DevicePageTemplate page{};
  std::string kindName;
  int viewParam = 0;
  // The main window's shared name: an empty one leaves the page without
  // keys and lights.
  std::string sharedName;
  DeviceIdentity identity;
  // Where the kind's profiles and macros live; empty: the kind's folder in
  // the user's data folder.
  std::string dataFolder;
  // Time seam of the session and its threads; null: the system clock.
  IPageClock* clock = nullptr;
};

// The set-up of a kind's page for a slot, as the main window makes it.
SessionSetup SetupForKind(const DeviceKindDescriptor& kind, const DeviceIdentity& identity,
                          std::string sharedName);

}  // namespace talmi
