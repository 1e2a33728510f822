#pragma once
// Capture through the X server: XInput2 raw key and button events of every
// device, on a connection of its own. While keys are captured the keyboard
// is grabbed for that connection, so keys reach no other X client; the X
// server still applies the lock keys itself, so Caps, Num and Scroll Lock
// keep working. Not offered under Wayland (an X client sees no keys of
// other programs there).
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/input_hook/capture_source.h"
#include "platform/stop_event.h"

namespace talmi {

class CXInput2CaptureSource : public ICaptureSource {
 public:
  // display: the X display name (empty: $DISPLAY).
  explicit CXInput2CaptureSource(std::string display = {});
  ~CXInput2CaptureSource() override;

  CaptureSourceKind Kind() const override { return CaptureSourceKind::kXInput2; }
  bool Available(const CaptureRequest& request) const override;
  int Start(const CaptureRequest& request, ICaptureSink* sink) override;
  void Stop() override;
  bool Exclusive() const override { return exclusive_; }

 private:
  struct Connection;
  void Run(CaptureRequest request, ICaptureSink* sink);

  std::string display_;
  std::unique_ptr<Connection> conn_;
  std::atomic<bool> exclusive_{false};
  CStopEvent stop_;
  std::thread thread_;
};

// Null when the program was built without X11.
std::unique_ptr<ICaptureSource> MakeXInput2CaptureSource();

// True in a Wayland session (where X clients see only their own input).
bool InWaylandSession();

}  // namespace talmi
