#pragma once
// The device page classes by factory name. A kind whose page class is not
// built yet gets the base page, so its template still builds, attaches and
// detaches like any page (it simply does nothing device-specific).
#include "toolkit/core/dui_string.h"

namespace talmi {

class CControlUI;

// Registers every page factory name with the toolkit's control factory.
void RegisterDevicePages();
// For the main window's create-control callback: a new page for a page
// class name (with or without the leading "C", without regard to case),
// or null when the name is no page class.
CControlUI* CreateDevicePage(const CDuiString& className);

}  // namespace talmi
