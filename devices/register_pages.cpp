/*
 * Maps each page factory name to a creator. It registers every name with the toolkit's control
 * factory and builds a page from a class name. Several kinds still map to the base page class.
 */
#include "devices/register_pages.h"

#include <array>
#include <string>

#include "devices/keyboard/orvane_keyboard_device.h"
#include "devices/orvane_usb_device.h"
#include "platform/case_fold.h"
#include "toolkit/core/control_factory.h"

namespace talmi {

namespace {

using PageCreator = CControlUI* (*)();

// Returns a new heap page; the caller takes ownership.
template <typename T>
CControlUI* MakePage() {
  return new T;
}

struct PageClass {
  const char* factoryName;
  PageCreator create;
};

// The page classes of the kinds come with their own pages; until then the
// base stands in for them.
constexpr std::array<PageClass, 5> kPageClasses = {{
    {kOrvaneUSBDeviceFactoryName, &MakePage<COrvaneUSBDevice>},
    {"COrvaneKeyboardDevice", &MakePage<COrvaneKeyboardDevice>},
    {"COrvaneMouseDevice", &MakePage<COrvaneUSBDevice>},
    {"COrvaneMousePadDevice", &MakePage<COrvaneUSBDevice>},
    {"COrvaneHS6533Device", &MakePage<COrvaneUSBDevice>},
}};

// Both names are case-folded, and an empty name gives null. The factory name is also tried without
// its first character, so "OrvaneKeyboardDevice" matches "COrvaneKeyboardDevice".
const PageClass* FindPageClass(const CDuiString& className) {
  const std::string name = FoldCase(className.view());
  if (name.empty()) return nullptr;
  for (const PageClass& p : kPageClasses) {
    const std::string full = FoldCase(p.factoryName);
    if (name == full || name == full.substr(1)) return &p;
  }
  return nullptr;
}

}  // namespace

void RegisterDevicePages() {
  for (const PageClass& p : kPageClasses) {
    // Names are registered in table order.
    CControlFactory::GetInstance()->RegistControl(p.factoryName, p.create);
  }
}

CControlUI* CreateDevicePage(const CDuiString& className) {
  const PageClass* p = FindPageClass(className);
  return p ? p->create() : nullptr;
}

}  // namespace talmi
