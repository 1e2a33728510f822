#pragma once
// The device kinds of the program, each declared in its own file under
// devices/<kind>/, registered in the order of their kind-view rows (mouse,
// keyboard, mouse pad, headset) together with their page classes.
#include "toolkit/core/dui_string.h"
#include "ui/device_kind.h"

namespace talmi {

class CControlUI;

const DeviceKindDescriptor& MouseKind();
const DeviceKindDescriptor& KeyboardKind();
const DeviceKindDescriptor& MousePadKind();
const DeviceKindDescriptor& HeadsetKind();

// Registers every kind and its page class with the toolkit's control
// factory (and the base page under its own factory name). Once at start-up.
void RegisterDevicePages();
// Registers one more kind and its page class (a kind of a test, or a
// product added later).
void RegisterDevicePage(const DeviceKindDescriptor& kind);
// For the main window's create-control callback: a new page for a page
// class name (with or without the leading "C", without regard to case),
// or null when the name is no registered page class.
CControlUI* CreateDevicePage(const CDuiString& className);

}  // namespace talmi
