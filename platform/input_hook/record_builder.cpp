// Hook records from evdev codes.
#include "platform/input_hook/record_builder.h"

#include <linux/input-event-codes.h>

#include <chrono>

#include "platform/input_hook/key_code_table.h"

namespace talmi {

uint32_t CKeyRecordBuilder::Build(uint16_t evdevCode, int value, uint32_t timeMs,
                                  KbHookRecord* out) {
  const std::optional<KeyCodeEntry> key = FindKeyByEvdev(evdevCode);
  if (!key) return 0;
  const bool down = value != 0;
  if (evdevCode == KEY_LEFTALT || evdevCode == KEY_RIGHTALT) altHeld_ = down;
  if (evdevCode == KEY_LEFTCTRL || evdevCode == KEY_RIGHTCTRL) ctrlHeld_ = down;
  const bool isAlt = evdevCode == KEY_LEFTALT || evdevCode == KEY_RIGHTALT;
  // Alt's own release still counts as a system key.
  const bool system = (altHeld_ || isAlt) && !ctrlHeld_;
  const bool alt = altHeld_ && !ctrlHeld_;
  *out = KbHookRecord{};
  out->vkCode = key->virtualKey;
  out->scanCode = key->scanCode;
  out->flags = (key->extended ? kKbFlagExtended : 0) | (down ? 0 : kKbFlagUp) |
               (alt ? kKbFlagAltDown : 0);
  out->time = timeMs;
  if (system) return down ? kHookSysKeyDown : kHookSysKeyUp;
  return down ? kHookKeyDown : kHookKeyUp;
}

uint32_t BuildButtonRecord(uint16_t evdevCode, bool down, uint32_t timeMs, MsHookRecord* out) {
  const std::optional<ButtonCodeEntry> b = FindButtonByEvdev(evdevCode);
  if (!b) return 0;
  *out = MsHookRecord{};
  out->mouseData = uint32_t(b->xButton) << 16;
  out->time = timeMs;
  return down ? b->downCode : b->upCode;
}

uint32_t HookTickNow() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace talmi
