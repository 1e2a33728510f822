// The keyboard page's own controls: system settings, the key buttons'
// labels and tooltips, key picks and the custom mode's rubber band.
#include <string>

#include "devices/keyboard/orvane_keyboard_device.h"
#include "devices/page_tree.h"
#include "devices/keyboard/keyboard_key_labels.h"
#include "devices/keyboard/keyboard_editor_links.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/progress.h"
#include "toolkit/core/resource_manager.h"
#include "ui/device_key_button_ui.h"
#include "ui/select_panel_ui.h"

namespace talmi {

namespace {

constexpr const char* kPollingPrefix = "polling_rate_option_";
constexpr const char* kRepeatDelayPrefix = "repeat_delay_check_";
constexpr const char* kWinLockName = "winlockflag_option";
constexpr const char* kWFlagName = "wflag_option";
constexpr const char* k6FlagName = "6flag_option";
constexpr const char* kRepeatRateName = "repeat_rate_slider";
constexpr const char* kRepeatDelayLabel = "repeat_delay_time_label1";
constexpr const char* kRepeatTestName = "repeat_input_richedit";
constexpr const char* kRepeatDelayText = "Repeat_Delay_Time";
constexpr const char* kKeySetText = "Key_Set";
constexpr const char* kKeySetItemName = "KeySetControlItem";
constexpr const char* kSelectEndType = "click_select_end";
constexpr const char* kSelectPanelOfKeys = "device_key_light";
constexpr const char* kResetRepeatName = "reset_repeat_btn";
// Repeat-delay options are named with kRepeatDelayPrefix followed by 0 to 3.
constexpr int kRepeatDelayOptions = 4;

// Compares case-insensitively; a null control never matches.
bool IsNamed(const CControlUI* c, const char* name) {
  return c && c->GetName().CompareNoCase(name) == 0;
}

// A control that is not an option yields null, so OptionOn reports false and SetOption does
// nothing for it.
COptionUI* AsOption(CControlUI* c) { return c ? dynamic_cast<COptionUI*>(c) : nullptr; }

bool OptionOn(CControlUI* c) {
  COptionUI* o = AsOption(c);
  return o && o->IsSelected();
}

void SetOption(CControlUI* c, bool on) {
  if (COptionUI* o = AsOption(c)) o->Selected(on, false);
}

}  // namespace

// --- system settings ----------------------------------------------------------

void COrvaneKeyboardDevice::StoreSettings(const KbSystemSettings& s, bool write) {
  ReportSaveFailure(m_keyboard.StoreSystemSettings(s, write));
}

// Starts from the session's current settings and changes one field, so StoreSettings always
// receives the whole set. Polling-rate names are checked first, then repeat-delay names, then the
// three flag names. NumberAfterPrefix gives a negative number for a name without the prefix.
void COrvaneKeyboardDevice::HandleSettingsSelect(TNotifyUI& msg) {
  CControlUI* c = msg.pSender;
  const CDuiString owned = c->GetName();
  KbSystemSettings s = m_keyboard.GetSystemSettings();
  if (const int n = NumberAfterPrefix(owned.view(), kPollingPrefix); n >= 0) {
    // A notification for an option that is now off, or an index beyond the known rates, is
    // ignored, so only a newly chosen rate is stored.
    if (n >= kKbPollingRates || !OptionOn(c)) return;
    s.pollingRate = uint16_t(n);
    // Polling-rate and flag changes pass true to StoreSettings; repeat rate and repeat delay pass
    // false.
    StoreSettings(s, true);
    return;
  }
  if (const int n = NumberAfterPrefix(owned.view(), kRepeatDelayPrefix); n >= 0) {
    if (n >= kRepeatDelayOptions || !OptionOn(c)) return;
    s.repeatDelay = uint16_t(n);
    StoreSettings(s, false);
    ShowRepeatDelayLabel();
    return;
  }
  // Flags follow the option both ways: selected stores 1, cleared stores 0.
  uint16_t* flag = IsNamed(c, kWinLockName) ? &s.winFlag
                   : IsNamed(c, kWFlagName) ? &s.wFlag
                   : IsNamed(c, k6FlagName) ? &s.key6Flag
                                            : nullptr;
  if (!flag) return;
  *flag = OptionOn(c) ? 1 : 0;
  StoreSettings(s, true);
}

void COrvaneKeyboardDevice::HandleRepeatRate(TNotifyUI& msg) {
  if (!IsNamed(msg.pSender, kRepeatRateName)) return;
  auto* slider = dynamic_cast<CProgressUI*>(msg.pSender);
  if (!slider) return;
  KbSystemSettings s = m_keyboard.GetSystemSettings();
  // The slider's value is stored as the repeat field unchanged.
  s.repeat = uint16_t(slider->GetValue());
  StoreSettings(s, false);
}

void COrvaneKeyboardDevice::ShowRepeatDelayLabel() {
  CControlUI* label = FindInPage(kRepeatDelayLabel);
  if (!label) return;
  // Option n means n + 1 steps, so option 2 shows three times kKbRepeatDelayStepMs.
  const int ms = (m_keyboard.GetSystemSettings().repeatDelay + 1) * kKbRepeatDelayStepMs;
  label->SetText(Translate(kRepeatDelayText) + std::to_string(ms) + "ms");
}

void COrvaneKeyboardDevice::ShowSettingsControls() {
  const KbSystemSettings s = m_keyboard.GetSystemSettings();
  SetOption(FindInPage(kWinLockName), s.winFlag != 0);
  SetOption(FindInPage(kWFlagName), s.wFlag != 0);
  SetOption(FindInPage(k6FlagName), s.key6Flag != 0);
  if (auto* slider = dynamic_cast<CProgressUI*>(FindInPage(kRepeatRateName))) {
    slider->SetValue(s.repeat);
  }
  for (int n = 0; n < kRepeatDelayOptions; ++n) {
    // Only the option whose number equals the stored value is selected, so a stored delay or rate
    // outside the option range leaves every option off.
    SetOption(FindInPage(std::string(kRepeatDelayPrefix) + std::to_string(n)), n == s.repeatDelay);
  }
  for (int n = 0; n < kKbPollingRates; ++n) {
    SetOption(FindInPage(std::string(kPollingPrefix) + std::to_string(n)), n == s.pollingRate);
  }
  ShowRepeatDelayLabel();
  // The repeat test field is emptied each time the profile is shown.
  if (CControlUI* test = FindInPage(kRepeatTestName)) test->SetText("");
}

// --- key buttons --------------------------------------------------------------

std::string COrvaneKeyboardDevice::Translate(const std::string& key) {
  // With the test control present, the key form is set as its text and read back, so the control's
  // own handling of that text gives the result; otherwise the resource manager translates it.
  const CDuiString form = CResourceManager::MakeKeyForm(key);
  if (!m_textTest) return CResourceManager::Translate(form, false).str();
  m_textTest->SetText(form);
  return m_textTest->GetText().str();
}

void COrvaneKeyboardDevice::RelabelKeys() {
  const std::vector<KeyAssignment> keys = m_keyboard.GetKeyAssignments();
  const std::vector<std::string> macroNames = m_keyboard.NameLists().macroNames;
  const KeyTextFn translate = [this](std::string_view key) { return Translate(std::string(key)); };
  const std::string keySet = Translate(kKeySetText);
  // The loop is bounded by both the assignment count and the button array; missing or non-key
  // controls are skipped.
  for (size_t i = 0; i < keys.size() && i < m_keyButtons.size(); ++i) {
    CControlUI* c = m_keyButtons[i];
    auto* button = c ? static_cast<CDeviceKeyButtonUI*>(c->GetInterface(kDeviceKeyButtonClass)) : nullptr;
    if (!button) continue;
    const KeyButtonTexts texts =
        KeyButtonTextsFor(kDefaultKeyCodeTable[i], keys[i].current, macroNames, translate);
    // An empty label keeps the button's current text, but the tooltip and default marker are
    // always reset.
    if (!texts.label.empty()) button->SetText(texts.label);
    button->SetToolTip(keySet + texts.current);
    button->SetKeyDefault(texts.isDefault);
  }
}

void COrvaneKeyboardDevice::SelectKey(int index) {
  COrvaneUSBDevice::SelectKey(index);
  CControlUI* editor = FindInPage(kKeySetItemName);
  if (!editor) return;
  const std::vector<KeyAssignment> keys = m_keyboard.GetKeyAssignments();
  const bool known = index >= 0 && size_t(index) < keys.size();
  // The key editor is hidden for an index outside the assignment list and loaded with that key's
  // assignment otherwise.
  editor->SetVisible(known);
  if (known) LoadKeyEditor(editor, keys[size_t(index)]);
}

void COrvaneKeyboardDevice::HandleClick(TNotifyUI& msg) {
  if (IsNamed(msg.pSender, kResetRepeatName)) {
    // The repeat test field belongs to the keyboard on its cable.
    if (m_keyboard.GetKind() != KindCode(DeviceKind::KeyboardCable)) return;
    if (CControlUI* field = FindInPage(kRepeatTestName)) field->SetText("");
    return;
  }
  const CDuiString owned = msg.pSender->GetName();
  const int n = NumberAfterPrefix(owned.view(), kKeyControlPrefix);
  // Only key-button names below kKbRealKeys with a bound button select a key; light-button names
  // use a different prefix and do not match.
  if (n < 0 || n >= kKbRealKeys || !m_keyButtons[size_t(n)]) return;
  SelectKey(n);
}

void COrvaneKeyboardDevice::HandleSelectionEnd(TNotifyUI& msg) {
  if (!IsNamed(msg.pSender, kSelectPanelOfKeys)) return;
  auto* panel = static_cast<CSelectPanelUI*>(msg.pSender->GetInterface(kSelectPanelClass));
  if (!panel) return;
  // Each selected light button asks the session to colour its key and reports any failure on its
  // own. The button is then deselected, so the next drag starts from an empty selection.
  for (CDeviceKeyButtonUI* button : panel->KeyButtons()) {
    if (!button->IsSelected()) continue;
    const CDuiString owned = button->GetName();
    const int n = NumberAfterPrefix(owned.view(), kLightControlPrefix);
    if (n >= 0) ReportSaveFailure(m_keyboard.SetCustomKeyColour(n));
    button->SetSelected(false);
  }
}

void COrvaneKeyboardDevice::BindPageNotifications() {
  // Registered from the constructor: option changes, slider values, clicks and the panel's
  // selection end each go to their own handler.
  OnNotify(DUI_MSGTYPE_SELECTCHANGED, [this](TNotifyUI& m) { HandleSettingsSelect(m); });
  OnNotify(DUI_MSGTYPE_VALUECHANGED, [this](TNotifyUI& m) { HandleRepeatRate(m); });
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI& m) { HandleClick(m); });
  OnNotify(kSelectEndType, [this](TNotifyUI& m) { HandleSelectionEnd(m); });
}

}  // namespace talmi
