#pragma once
// A capture source fed by code: tests (and the simulated demo) hand it key
// presses by evdev code and mouse buttons, and it delivers them as the real
// sources do, through the same key table, on the caller's thread.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/input_hook/capture_source.h"
#include "platform/input_hook/record_builder.h"

namespace talmi {

class CInjectedCaptureSource : public ICaptureSource {
 public:
  CaptureSourceKind Kind() const override { return CaptureSourceKind::kInjected; }
  bool Available(const CaptureRequest&) const override { return available_; }
  int Start(const CaptureRequest& request, ICaptureSink* sink) override;
  void Stop() override;
  bool Exclusive() const override { return exclusive_; }

  // Whether starts succeed (a test can play a machine without devices).
  void SetAvailable(bool on) { available_ = on; }
  // Whether it plays a source that keeps keys from other programs.
  void SetExclusive(bool on) { exclusive_ = on; }
  bool Started() const;

  // A key by evdev code: down (value 1), up (0) or repeat (2), at timeMs on
  // the steady clock. 1 delivered; 0 not started, keys not asked for, or a
  // key the table does not know.
  int Key(uint16_t evdevCode, int value, uint32_t timeMs);
  // A mouse button by evdev code (BTN_LEFT ...), pressed or released at the
  // screen position. 1 delivered; 0 otherwise.
  int Button(uint16_t evdevCode, bool down, int32_t x, int32_t y, uint32_t timeMs);

 private:
  mutable std::mutex lock_;
  std::atomic<bool> available_{true};
  std::atomic<bool> exclusive_{true};
  ICaptureSink* sink_ = nullptr;
  CaptureRequest request_;
  CKeyRecordBuilder keys_;
};

}  // namespace talmi
