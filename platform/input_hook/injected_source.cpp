// Events handed in by code, delivered as the real sources deliver them.
#include "platform/input_hook/injected_source.h"

namespace talmi {

int CInjectedCaptureSource::Start(const CaptureRequest& request, ICaptureSink* sink) {
  if (!available_ || sink == nullptr) return 0;
  std::lock_guard<std::mutex> guard(lock_);
  sink_ = sink;
  request_ = request;
  keys_ = CKeyRecordBuilder{};
  return 1;
}

void CInjectedCaptureSource::Stop() {
  std::lock_guard<std::mutex> guard(lock_);
  sink_ = nullptr;
}

bool CInjectedCaptureSource::Started() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sink_ != nullptr;
}

int CInjectedCaptureSource::Key(uint16_t evdevCode, int value, uint32_t timeMs) {
  std::lock_guard<std::mutex> guard(lock_);
  if (sink_ == nullptr || !request_.keys) return 0;
  KbHookRecord record;
  const uint32_t code = keys_.Build(evdevCode, value, timeMs, &record);
  if (code == 0) return 0;
  sink_->OnKeyRecord(code, record);
  return 1;
}

int CInjectedCaptureSource::Button(uint16_t evdevCode, bool down, int32_t x, int32_t y,
                                   uint32_t timeMs) {
  std::lock_guard<std::mutex> guard(lock_);
  if (sink_ == nullptr || !request_.buttons) return 0;
  MsHookRecord record;
  const uint32_t code = BuildButtonRecord(evdevCode, down, timeMs, &record);
  if (code == 0) return 0;
  record.x = x;
  record.y = y;
  sink_->OnMouseRecord(code, record, true);
  return 1;
}

}  // namespace talmi
