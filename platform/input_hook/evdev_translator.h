#pragma once
// The evdev event stream of one capture, turned into hook records: key
// events of keyboards become keyboard records, button events of mice become
// mouse records (without a position: evdev does not know the cursor).
// Movement, wheel and sync events deliver nothing.
#include <linux/input.h>

#include <cstdint>

#include "platform/input_hook/capture_source.h"
#include "platform/input_hook/record_builder.h"

namespace talmi {

class CEvdevTranslator {
 public:
  CEvdevTranslator(const CaptureRequest& request, ICaptureSink* sink)
      : request_(request), sink_(sink) {}

  // One event as read from a device. Returns the message code delivered,
  // or 0 when the event delivers nothing.
  uint32_t Feed(const input_event& ev);

 private:
  CaptureRequest request_;
  ICaptureSink* sink_;
  CKeyRecordBuilder keys_;
};

// Milliseconds of an event's time stamp (the device's clock is set to the
// monotonic clock, which the steady clock also reads).
uint32_t EventTimeMs(const input_event& ev);

}  // namespace talmi
