// The page's side of the profile selector: the host it asks for its
// folders and kind, and applying a picked profile to the page and device.
#include <string>
#include <string_view>

#include "devices/orvane_usb_device.h"
#include "editors/profile/device_profile_ui.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "ui/message_box.h"

namespace talmi {

namespace {

// Profiles belong to the cable kind of a device; the page kinds by name.
struct KindByName {
  std::string_view name;
  DeviceKind kind;
};
constexpr KindByName kProfileKinds[] = {
    {kKindNameKeyboard, DeviceKind::KeyboardCable},
    {kKindNameMouse, DeviceKind::MouseCable},
    {kKindNameMousePad, DeviceKind::MousePad},
    {kKindNameHeadset, DeviceKind::Headset},
};

constexpr const char* kTextMacrosTooLarge = "message_text_16";
constexpr const char* kTextMacrosNotBuilt = "message_text_7";

// The translated text with its one number: only the first "%d" is filled
// in and nothing else is read as a format, so a translation can never make
// the program read arguments it was not given.
std::string FillNumber(std::string text, int n) {
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  return text;
}

}  // namespace

int COrvaneUSBDevice::ProfileDeviceKind() const {
  for (const KindByName& k : kProfileKinds)
    if (k.name == m_kindName) return KindCode(k.kind);
  if (m_kind == KindCode(DeviceKind::KeyboardReceiver)) return KindCode(DeviceKind::KeyboardCable);
  if (m_kind == KindCode(DeviceKind::MouseReceiver)) return KindCode(DeviceKind::MouseCable);
  return m_kind;
}

int COrvaneUSBDevice::ProfileDpi() const { return m_mainManager ? m_mainManager->GetDPI() : 96; }

CDeviceProfileUI* COrvaneUSBDevice::GetProfileSelector() const {
  return FindProfileSelector(const_cast<COrvaneUSBDevice*>(this));
}

int COrvaneUSBDevice::InitProfileSelector() {
  CDeviceProfileUI* selector = GetProfileSelector();
  return selector ? selector->AttachToHost() : 0;
}

int COrvaneUSBDevice::ApplyPickedProfile() {
  CDeviceProfileUI* selector = GetProfileSelector();
  if (!selector) return 0;
  const int index = selector->GetSelectedIndex();
  if (index < 0) return 0;
  selector->SelectProfile(index, false);
  SetCurrentProfileId(selector->GetCurrentUUID());
  return SendWholeProfile();
}

int COrvaneUSBDevice::SendWholeProfile() {
  LoadProfile();
  PurgeMissingMacros();
  ApplyProfile();
  RefreshFromProfile();
  WriteDeviceSettings(0, 0, 0, 0, 0);
  const int macros = WriteMacros(GetMacroList());
  if (macros > 0) {
    const std::string format = CResourceManager::GetInstance()->GetText(kTextMacrosTooLarge).str();
    ShowMessageBox(m_mainWindow, "", FillNumber(format, macros), ProfileDpi(), false, kMsgButtonsOk);
    return 0;
  }
  if (macros < 0) ShowMessageBox(m_mainWindow, "", kTextMacrosNotBuilt, ProfileDpi(), true, kMsgButtonsOk);
  RewriteKeyAssignments();
  return 1;
}

}  // namespace talmi
