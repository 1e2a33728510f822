/*
 * Turns a device's binary status block into what the power indicator shows. ShowStatus finds the
 * five named children inside the indicator's own subtree, zero-pads the block and decodes it as a
 * StatusRecord. It then sets the level bar, the percentage text, the wireless logo, the
 * power-state image and the phone picture. SetKind should run first, because the kind's style
 * decides whether the wireless logo and the phone are touched at all. Each decoded record also
 * feeds the low-battery watch, which chooses the warning colour and decides when a desktop notice
 * is sent.
 */
#include "ui/device_power_ui.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/desktop_notify.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/draw/palette.h"
#include "transport/device_records.h"
#include "ui/device_icons.h"
#include "ui/find_child.h"

namespace talmi {

namespace {

// Phone on the mouse pad -> tooltip key and image; any other byte: none.
struct PhoneEntry {
  uint8_t code;
  const char* key;
  const char* image;
};
constexpr PhoneEntry kPhones[] = {
    {StatusRecord::kPhoneIphone, "Phone_type_iphone", "file='power/Phone_type_iphone.png'"},
    {StatusRecord::kPhoneSamsung, "Phone_type_samsung", "file='power/Phone_type_samsung.png'"},
    {StatusRecord::kPhoneOther, "Phone_type_other", "file='power/Phone_type_other.png'"},
};
constexpr PhoneEntry kNoPhone{0, "Phone_type_no_device", "file='power/Phone_type_no_device.png'"};

// Searches kPhones in order; any code not listed there yields kNoPhone.
const PhoneEntry& PhoneFor(uint8_t code) {
  for (const PhoneEntry& p : kPhones)
    if (p.code == code) return p;
  return kNoPhone;
}

// Battery fill colours of the level bar (the bar's value is the empty part).
constexpr DWORD kFillNormal = kColorText;
constexpr DWORD kFillLow = kColorWarning;
constexpr DWORD kFillCharging = kColorSuccess;

// The notice's texts: language keys, with English where the language file
// has none. "{device}" and "{percent}" are replaced, nothing is formatted.
constexpr const char* kLowBatteryTitleKey = "low_battery_title_text";
constexpr const char* kLowBatteryBodyKey = "low_battery_body_text";
constexpr const char* kLowBatteryTitle = "Battery low";
constexpr const char* kLowBatteryBody = "{device}: {percent}% left. Connect the cable to charge it.";
constexpr const char* kNoticeApp = "TALMI KT-380 Device";
constexpr const char* kNoticeIcon = "battery-caution";

// Uses the English fallback when the lookup is empty or returns the key itself, so a missing entry
// does not show a raw key.
std::string TextOr(const char* key, const char* fallback) {
  const CDuiString t = CResourceManager::GetInstance()->GetText(key);
  return t.IsEmpty() || t == key ? std::string(fallback) : t.str();
}

// Searching resumes after the inserted text, so a replacement that contains the token is not
// expanded again; with "{percent}" set to "15", "{percent}% left" becomes "15% left".
void ReplaceAll(std::string& s, const std::string& token, const std::string& with) {
  for (size_t at = s.find(token); at != std::string::npos; at = s.find(token, at + with.size()))
    s.replace(at, token.size(), with);
}

void SendLowBatteryNotice(int kind, int role, int level) {
  std::string body = TextOr(kLowBatteryBodyKey, kLowBatteryBody);
  const DeviceIconEntry& icon = DeviceIconFor(kind, role);
  // An icon entry without a name key takes the unknown-device name.
  const char* nameKey = icon.nameKey ? icon.nameKey : kUnknownDeviceIcon.nameKey;
  ReplaceAll(body, "{device}", CResourceManager::GetInstance()->GetText(nameKey).str());
  ReplaceAll(body, "{percent}", std::to_string(level));
  DesktopNotification n{kNoticeApp, kNoticeIcon, TextOr(kLowBatteryTitleKey, kLowBatteryTitle), body};
  (void)SendDesktopNotification(n);  // no session bus: no notice, and that is fine
}

}  // namespace

struct CMpDevicePowerUI::Children {
  CLabelUI* value = nullptr;
  CControlUI* wirelessLogo = nullptr;
  CProgressUI* progress = nullptr;
  CControlUI* status = nullptr;
  CControlUI* phone = nullptr;
};

CMpDevicePowerUI::CMpDevicePowerUI() = default;

CDuiString CMpDevicePowerUI::GetClass() const { return "MpDevicePowerUI"; }

void* CMpDevicePowerUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kMpDevicePowerClass) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

// Sends "selectchanged" only when the base activation succeeded and a paint manager is attached.
bool CMpDevicePowerUI::Activate() {
  if (!CHorizontalLayoutUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
  return true;
}

CControlUI* CMpDevicePowerUI::Child(const char* name) const { return FindChildByName(this, name); }

// True only when all five children are found; ShowStatus changes nothing otherwise.
bool CMpDevicePowerUI::FindChildren(Children& out) const {
  out.value = FindChildAs<CLabelUI>(this, kPowerValueName, DUI_CTR_LABEL);
  out.wirelessLogo = Child(kPowerWirelessLogoName);
  out.progress = FindChildAs<CProgressUI>(this, kPowerProgressName, DUI_CTR_PROGRESS);
  out.status = Child(kPowerStatusName);
  out.phone = Child(kPowerPhoneName);
  return out.value && out.wirelessLogo && out.progress && out.status && out.phone;
}

void CMpDevicePowerUI::SetKind(int kind, int role) {
  m_kind = kind;
  m_role = role;
  const DeviceKindDescriptor* k = FindKindByCode(kind);
  // A kind with no descriptor gets a default-constructed style.
  m_style = k ? k->power : PowerIndicatorStyle{};
  // Only a kind that charges a phone has one to show.
  if (CControlUI* phone = Child(kPowerPhoneName)) phone->SetVisible(m_style.phone);
}

void CMpDevicePowerUI::ShowPowerBlock(bool show) {
  if (CControlUI* layout = Child(kPowerLayoutName)) layout->SetVisible(show);
}

void CMpDevicePowerUI::ShowStatus(const uint8_t* block, int length) {
  // A null pointer or a non-positive length becomes an empty span, so the pointer is never read.
  if (!block || length <= 0) return ShowStatus(std::span<const uint8_t>());
  ShowStatus(std::span<const uint8_t>(block, static_cast<size_t>(length)));
}

void CMpDevicePowerUI::ShowStatus(std::span<const uint8_t> block) {
  Children c;
  if (!FindChildren(c)) return;
  // Copies at most kStatusBlockMax bytes: a longer block is cut off, and a shorter one ends in
  // zeros.
  std::array<uint8_t, kStatusBlockMax> padded{};
  std::copy_n(block.begin(), std::min(block.size(), padded.size()), padded.begin());
  StatusRecord s;
  // The display changes only when the decode returns 1; any other result leaves every child as it
  // was.
  if (StatusRecord::Decode(padded, s) != 1) return;

  // The bar holds the empty part, so a battery level of 30 sets the value to 70.
  c.progress->SetValue(100 - s.battery);
  CDuiString text;
  text.Format("%d%s", static_cast<int>(s.battery), "%");
  c.value->SetText(text);
  const bool wireless = s.link != StatusRecord::kLinkCable;
  if (m_style.wirelessLogo) c.wirelessLogo->SetVisible(wireless);

  switch (s.powerState) {
    case StatusRecord::kPowerExternal:
      c.progress->SetVisible(true);
      c.status->SetBkImage(kImagePowered);
      break;
    case StatusRecord::kPowerCharging:
      // On a wireless link, charging hides the bar and shows the wireless-charging image; over the
      // cable the bar stays, with the plain charging image. An unlisted power state leaves both
      // the bar's visibility and the image unchanged.
      c.progress->SetVisible(!wireless);
      c.status->SetBkImage(wireless ? kImageWirelessCharging : kImageCharging);
      break;
    case StatusRecord::kPowerBattery:
      c.progress->SetVisible(true);
      c.status->SetBkImage(kImageOnBattery);
      break;
    default:
      break;
  }

  if (m_style.phone) {
    const PhoneEntry& phone = PhoneFor(s.phone);
    c.phone->SetToolTip(phone.key);
    c.phone->SetBkImage(phone.image);
  }

  // Every decoded record goes through Update. The warn flag colours both the text and the bar;
  // without it, the bar uses the normal colour on battery and the charging colour otherwise.
  const LowBatteryStep step = m_lowBattery.Update(s.powerState, s.battery);
  ShowLowBattery(step.warn);
  c.progress->SetBkColor(step.warn ? kFillLow
                         : s.powerState == StatusRecord::kPowerBattery ? kFillNormal
                                                                       : kFillCharging);
  if (step.notify) SendLowBatteryNotice(m_kind, m_role, s.battery);
}

void CMpDevicePowerUI::ShowLowBattery(bool warn) {
  // The flag is recorded even when the value label is missing, so IsLowBatteryShown follows the
  // last request.
  m_lowShown = warn;
  if (CLabelUI* value = FindChildAs<CLabelUI>(this, kPowerValueName, DUI_CTR_LABEL))
    value->SetTextColor(warn ? kColorWarning : kColorText);
}

}  // namespace talmi
