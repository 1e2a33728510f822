// The page's side of the profile selector: taking a picked profile into the
// session and sending it, and telling the user what did not work.
#include <string>

#include "devices/orvane_usb_device.h"
#include "editors/profile/device_profile_ui.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "ui/message_box.h"

namespace talmi {

namespace {

constexpr const char* kTextMacrosTooLarge = "message_text_16";
constexpr const char* kTextMacrosNotBuilt = "message_text_7";
constexpr const char* kTextNotSaved = "message_profile_not_saved";
constexpr const char* kTextNotSent = "message_profile_not_sent";

// The translated text with its one number: only the first "%d" is filled
// in and nothing else is read as a format, so a translation can never make
// the program read arguments it was not given.
std::string FillNumber(std::string text, int n) {
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(n));
  return text;
}

bool DeviceFailed(const PageResult& r) {
  return r.Is(PageOutcome::kRefused) || r.Is(PageOutcome::kNoAnswer) || r.Is(PageOutcome::kOutOfRange);
}

}  // namespace

int COrvaneUSBDevice::ProfileDpi() const { return m_mainManager ? m_mainManager->GetDPI() : 96; }

CDeviceProfileUI* COrvaneUSBDevice::GetProfileSelector() const {
  return FindProfileSelector(const_cast<COrvaneUSBDevice*>(this));
}

int COrvaneUSBDevice::InitProfileSelector() {
  CDeviceProfileUI* selector = GetProfileSelector();
  return selector ? selector->AttachToHost() : 0;
}

PageResult COrvaneUSBDevice::ApplyPickedProfile() {
  CDeviceProfileUI* selector = GetProfileSelector();
  if (!selector) return PageNothing();
  const int index = selector->GetSelectedIndex();
  if (index < 0) return PageNothing();
  selector->SelectProfile(index, false);
  SetCurrentProfileId(selector->GetCurrentUUID());
  return SendWholeProfile();
}

void COrvaneUSBDevice::ReportSaveFailure(const PageResult& r) {
  if (!r.Is(PageOutcome::kNotSaved)) return;
  ShowMessageBox(m_mainWindow, "", kTextNotSaved, ProfileDpi(), true, kMsgButtonsOk);
}

PageResult COrvaneUSBDevice::SendWholeProfile() {
  const WholeProfileResult r = m_session->SendWholeProfile();
  ReportSaveFailure(r.loaded);
  if (r.macros.Is(PageOutcome::kTooLarge)) {
    const std::string format = CResourceManager::GetInstance()->GetText(kTextMacrosTooLarge).str();
    ShowMessageBox(m_mainWindow, "", FillNumber(format, r.macros.count), ProfileDpi(), false, kMsgButtonsOk);
    return r.macros;
  }
  if (r.macros.Is(PageOutcome::kFailed)) {
    ShowMessageBox(m_mainWindow, "", kTextMacrosNotBuilt, ProfileDpi(), true, kMsgButtonsOk);
  }
  if (DeviceFailed(r.settings) || DeviceFailed(r.keys)) {
    ShowMessageBox(m_mainWindow, "", kTextNotSent, ProfileDpi(), true, kMsgButtonsOk);
  }
  return r.Overall();
}

}  // namespace talmi
