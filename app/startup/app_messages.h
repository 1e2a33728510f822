#pragma once
// The process-wide registered messages and the main window's private
// message numbers. Registered identifiers are obtained at run time; the
// private numbers are fixed.
#include <array>
#include <cstdint>
#include <string_view>

#include "ui/device_option_ui.h"
#include "ui/secondary/secondary_messages.h"

namespace talmi {

inline constexpr std::string_view kActivateInstanceName = "TALMI KT-380 Device";
inline constexpr std::string_view kSettingsRelayName = "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
inline constexpr std::string_view kLightControlStateName = "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
inline constexpr std::string_view kLightControlRequestName = "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
inline constexpr std::string_view kDeviceInfoRequestName = "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
// The recorder's string really ends in EBE19, unlike the four above.
inline constexpr std::string_view kAudioRecorderCmdName = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";

// Hook, mouse and game messages, in registration order. The first twenty
// (through "UWM_MOUSEMOVE_USER_MSG") pass the message filter.
inline constexpr std::array<std::string_view, 24> kHookAndGameNames{
    "WM_HOOK_KEY_SINGLEKEY_MSG",      "WM_HOOK_KEY_HITKEY_MSG",
    "WM_HOOK_KEY_KBMACRO_MSG",        "WM_HOOK_KEY_MSMACRO_MSG",
    "WM_HOOK_KEY_KBMACROSINGLE_MSG",  "WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
    "WM_HOOK_KEY_KBMACROLATER_MSG",   "WM_HOOK_MOU_SINGLEKEY_MSG",
    "WM_HOOK_MOU_HITKEY_MSG",         "WM_HOOK_MOU_KBMACRO_MSG",
    "WM_HOOK_MOU_MSMACRO_MSG",        "WM_HOOK_KEY_MSMACROSINGLE_MSG",
    "WM_HOOK_KEY_MSMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG",
    "UWM_MOUSERBUTTONDOWN_USER_MSG",  "UWM_MOUSELBUTTONUP_USER_MSG",
    "UWM_MOUSELBUTTONDOWN_USER_MSG",  "UWM_MOUSERBUTTONUP_USER_MSG",
    "UWM_MOUSERBUTTONDOWN_USER_MSG",  "UWM_MOUSEMOVE_USER_MSG",
    "Game_Start",                     "Game_End",
    "Game_Kill",                      "Game_Death",
};
inline constexpr size_t kFilteredHookMessages = 20;
inline constexpr size_t kFirstGameMessage = 20;
inline constexpr size_t kGameMessages = 4;

// Hook messages handed to the selected page's macro editor (the hit-key
// message is ignored).
inline constexpr std::array<std::string_view, 9> kMacroHookNames{
    "WM_HOOK_KEY_SINGLEKEY_MSG",       "WM_HOOK_KEY_KBMACRO_MSG",
    "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_KBMACROLATER_MSG",
    "WM_HOOK_KEY_KBMACROSINGLE_MSG",   "WM_HOOK_KEY_MSMACRO_MSG",
    "WM_HOOK_KEY_MSMACROLATER_MSG",    "WM_HOOK_KEY_MSMACROPREVIOUS_MSG",
    "WM_HOOK_KEY_MSMACROSINGLE_MSG",
};

struct AppMessages {
  uint32_t activateInstance = 0;
  uint32_t settingsRelay = 0;
  uint32_t lightControlState = 0;
  uint32_t lightControlRequest = 0;
  uint32_t deviceInfoRequest = 0;
  uint32_t audioRecorderCmd = 0;
};

// The identifiers registered so far (all 0 before start-up registered them).
const AppMessages& Messages();
// Step 4: the activation message; 0 when the identifier is unusable.
uint32_t RegisterActivateMessage();
// Step 9: the other five, in order.
void RegisterAppMessages();
// The hook and game messages (registered again by every user; equal names
// give equal identifiers).
void RegisterHookAndGameMessages();
// Every registered identifier the main window lets through the filter.
void AllowFilteredMessages();

// Private message numbers of the main window.
inline constexpr uint32_t kMsgSettingsProgress = 3072;
// The language switch, the one number the secondary windows also take.
inline constexpr uint32_t kMsgLanguageChanged = kMsgSecondaryLanguage;
inline constexpr uint32_t kMsgDeviceArrived = 3090;  // WM_DEVICE_ARRIVED
inline constexpr uint32_t kMsgDeviceRemoved = 3091;  // WM_DEVICE_REMOVED
inline constexpr uint32_t kMsgOpenSettings = 3093;
inline constexpr uint32_t kMsgClearUpdateMark = 3094;
inline constexpr uint32_t kMsgNoLastingEffect = 3330;
// The strip entry's report of its receiver link.
inline constexpr uint32_t kMsgReceiverLink = kMsgEntryLinkState;
inline constexpr uint32_t kMsgDpiNote = 1224;
inline constexpr uint32_t kMsgKeyCapture = 1054;

// WM_COPYDATA tags.
inline constexpr uint64_t kCopyDataSpectrum = 1;
inline constexpr uint64_t kCopyDataLevels = 2;
inline constexpr uint64_t kCopyDataDeviceKinds = 5;

}  // namespace talmi
