#pragma once
// What a device session tells the page that shows it. Called on the UI
// thread only, from the session's operations; worker threads never call
// it (they leave requests the page's frame timer takes, see
// CDeviceSession::TakeResyncRequest). A session without a view (tests, a
// page not built yet) simply shows nothing.
#include <cstdint>
#include <span>

namespace talmi {

class ISessionView {
 public:
  virtual ~ISessionView() = default;

  // The profile's state as a whole: labels, editors, settings controls.
  virtual void ShowProfile() = 0;
  // The key assignments changed (labels and tooltips).
  virtual void ShowKeys() {}
  // A status block was read (power indicator, the main window's message).
  virtual void ShowStatus(std::span<const uint8_t> record) { (void)record; }
  // The profile list changed on disk: the page's profile selector reads it
  // again and names the session's profile. False without a selector.
  virtual bool ReloadProfileList() { return false; }
};

}  // namespace talmi
