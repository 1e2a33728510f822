#pragma once
// What a device strip entry needs from its device page. The page lives in a
// higher layer (devices/) and implements this; the entry only sees this.
#include "toolkit/core/win_types.h"

namespace talmi {

class CControlUI;
class CDeviceOptionUI;

class IDevicePageLink {
 public:
  virtual ~IDevicePageLink() = default;

  // Device operations the entry's timers drive (same names and meaning as the
  // page's own operations, which override these).
  virtual int IsReceiverLinkUp() = 0;
  virtual void StartDevice() = 0;
  virtual void PushLightFrame() = 0;
  virtual void ResyncFromDevice() = 0;
  virtual void PollPowerStatus() = 0;

  // State the timers look at.
  virtual bool IsPrimaryChannelOpen() const = 0;
  virtual bool IsOnReceiver() const = 0;
  virtual bool GetModeFlag() const = 0;
  virtual int GetStatusIndex() const = 0;
  virtual bool IsWindowActive() const = 0;
  virtual HWND GetMainWindow() const = 0;
  // The page's "SelectPanel" child, repainted by the lighting timer; may be null.
  virtual CControlUI* GetSelectPanel() const = 0;

  // Pace of the lighting timer while the main window is hidden or
  // minimised; 0 keeps the normal pace (for pages that stream from it).
  virtual unsigned HiddenFrameIntervalMs() const { return 0; }

  // The entry tells the page which entry it is.
  virtual void SetOptionEntry(CDeviceOptionUI* entry) = 0;
};

}  // namespace talmi
