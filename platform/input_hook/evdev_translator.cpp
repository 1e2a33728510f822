// Evdev events to hook records.
#include "platform/input_hook/evdev_translator.h"

#include "platform/input_hook/key_code_table.h"

namespace talmi {

uint32_t EventTimeMs(const input_event& ev) {
  const uint64_t ms = uint64_t(ev.input_event_sec) * 1000u + uint64_t(ev.input_event_usec) / 1000u;
  return static_cast<uint32_t>(ms);
}

uint32_t CEvdevTranslator::Feed(const input_event& ev) {
  if (ev.type != EV_KEY || ev.value < 0 || ev.value > 2) return 0;
  const uint32_t time = EventTimeMs(ev);
  if (FindButtonByEvdev(ev.code)) {
    // Buttons do not repeat; a repeat would read as a second press.
    if (!request_.buttons || ev.value == 2) return 0;
    MsHookRecord record;
    const uint32_t code = BuildButtonRecord(ev.code, ev.value == 1, time, &record);
    sink_->OnMouseRecord(code, record, false);
    return code;
  }
  if (!request_.keys) return 0;
  KbHookRecord record;
  const uint32_t code = keys_.Build(ev.code, ev.value, time, &record);
  if (code != 0) sink_->OnKeyRecord(code, record);
  return code;
}

}  // namespace talmi
