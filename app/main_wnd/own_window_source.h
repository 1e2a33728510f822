#pragma once
// The capture's last resort: keys and mouse buttons of the program's own
// windows, seen through the toolkit's input tap while they have the focus.
// Keys other than the lock keys are kept from the windows while it
// captures (or guards for a source that cannot keep them from anybody);
// buttons always reach the windows, so the stop button can be clicked.
#include "platform/input_hook/capture_source.h"
#include "platform/input_hook/record_builder.h"

namespace talmi {

struct NativeInput;

class COwnWindowCaptureSource : public ICaptureSource {
 public:
  ~COwnWindowCaptureSource() override;
  CaptureSourceKind Kind() const override { return CaptureSourceKind::kOwnWindow; }
  bool Available(const CaptureRequest& request) const override;
  int Start(const CaptureRequest& request, ICaptureSink* sink) override;
  void Stop() override;
  void Guard(bool on) override;

  bool Capturing() const { return m_sink != nullptr; }
  bool Guarding() const { return m_guard; }

 private:
  bool OnInput(const NativeInput& input);
  void UpdateTap();

  ICaptureSink* m_sink = nullptr;
  CaptureRequest m_request;
  CKeyRecordBuilder m_keys;
  bool m_guard = false;
};

}  // namespace talmi
