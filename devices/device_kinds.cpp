/*
 * Registers the device kinds and their page classes with the toolkit's control factory, and
 * creates a page from a class name. The base page is always registered under its own factory name,
 * and each kind's page only when the kind supplies both a class name and a constructor.
 */
#include "devices/device_kinds.h"

#include <string>

#include "devices/orvane_usb_device.h"
#include "platform/case_fold.h"
#include "toolkit/core/control_factory.h"

namespace talmi {

namespace {

CControlUI* MakeBasePage() { return new COrvaneUSBDevice; }

}  // namespace

void RegisterDevicePage(const DeviceKindDescriptor& kind) {
  RegisterDeviceKind(kind);
  // A kind without a page class or constructor is still registered as a kind, but the control
  // factory never learns of it.
  if (!kind.pageClass.empty() && kind.createPage)
    CControlFactory::GetInstance()->RegistControl(std::string(kind.pageClass), kind.createPage);
}

void RegisterDevicePages() {
  CControlFactory::GetInstance()->RegistControl(kOrvaneUSBDeviceFactoryName, &MakeBasePage);
  for (const DeviceKindDescriptor* kind : {&MouseKind(), &KeyboardKind(), &MousePadKind(), &HeadsetKind()})
    RegisterDevicePage(*kind);
}

CControlUI* CreateDevicePage(const CDuiString& className) {
  const std::string name = FoldCase(className.view());
  // Case-folded, so both the factory name and the class name of the base page match in any case.
  if (name == FoldCase(kOrvaneUSBDeviceFactoryName) || name == FoldCase(kOrvaneUSBDeviceClass))
    return MakeBasePage();
  const DeviceKindDescriptor* kind = FindKindByPageClass(className.view());
  // Null both for an unknown class name and for a kind that has no page constructor.
  return kind && kind->createPage ? kind->createPage() : nullptr;
}

}  // namespace talmi
