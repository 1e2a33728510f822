/*
 * Keeps the process's registered window message identifiers in one global AppMessages, which the
 * start-up registration steps fill and Messages() exposes. AllowFilteredMessages must run after
 * registration, because before it every stored identifier is 0.
 */
#include "app/startup/app_messages.h"

#include "platform/debug_output.h"
#include "platform/window_message.h"

namespace talmi {
namespace {

AppMessages g_messages;

bool InRange(uint32_t id) { return id >= kFirstRegisteredMessage && id <= kLastRegisteredMessage; }

}  // namespace

const AppMessages& Messages() { return g_messages; }

uint32_t RegisterActivateMessage() {
  const uint32_t id = RegisterWindowMessage(kActivateInstanceName);
  DebugOutputF("软件标示：%u", id);
  // An identifier outside the registered-message range is refused and activateInstance stays 0,
  // which makes RunProgram end at once.
  if (!InRange(id)) return 0;
  g_messages.activateInstance = id;
  return id;
}

void RegisterAppMessages() {
  g_messages.settingsRelay = RegisterWindowMessage(kSettingsRelayName);
  g_messages.lightControlState = RegisterWindowMessage(kLightControlStateName);
  g_messages.lightControlRequest = RegisterWindowMessage(kLightControlRequestName);
  g_messages.deviceInfoRequest = RegisterWindowMessage(kDeviceInfoRequestName);
  g_messages.audioRecorderCmd = RegisterWindowMessage(kAudioRecorderCmdName);
}

void RegisterHookAndGameMessages() {
  // These identifiers are not stored; later users get them again by name, as AllowFilteredMessages
  // does through LookupWindowMessage.
  for (std::string_view name : kHookAndGameNames) RegisterWindowMessage(name);
}

void AllowFilteredMessages() {
  for (uint32_t id : {g_messages.activateInstance, g_messages.settingsRelay,
                      g_messages.lightControlState, g_messages.deviceInfoRequest})
    ChangeWindowMessageFilter(id, MSGFLT_ADD);
  for (size_t i = 0; i < kFilteredHookMessages; ++i)
    ChangeWindowMessageFilter(LookupWindowMessage(kHookAndGameNames[i]), MSGFLT_ADD);
}

}  // namespace talmi
