/*
 * Stands in for a device page behind IDevicePageLink. The link query and the four action methods
 * append their names to calls, in order. The state queries return public fields that a test sets
 * beforehand. SetOptionEntry keeps the entry it is given, so a test can check which entry
 * registered itself. Count tallies how often one operation appears in calls.
 */
#pragma once
// A device page as the strip entry sees it: its state is set by the test and
// every operation the entry calls is recorded.
#include <string>
#include <vector>

#include "ui/device_option_ui.h"
#include "ui/device_page_link.h"

namespace talmi::test {

class FakePage : public IDevicePageLink {
 public:
  // Records the query, then reports linkUp as 1 or 0.
  int IsReceiverLinkUp() override {
    calls.push_back("IsReceiverLinkUp");
    return linkUp ? 1 : 0;
  }
  void StartDevice() override { calls.push_back("StartDevice"); }
  void PushLightFrame() override { calls.push_back("PushLightFrame"); }
  void ResyncFromDevice() override { calls.push_back("ResyncFromDevice"); }
  void PollPowerStatus() override { calls.push_back("PollPowerStatus"); }

  bool IsPrimaryChannelOpen() const override { return open; }
  bool IsOnReceiver() const override { return receiver; }
  bool GetModeFlag() const override { return modeFlag; }
  int GetStatusIndex() const override { return statusIndex; }
  bool IsWindowActive() const override { return windowActive; }
  HWND GetMainWindow() const override { return mainWindow; }
  CControlUI* GetSelectPanel() const override { return selectPanel; }
  // The stored pointer is only kept here, never used by the fake itself.
  void SetOptionEntry(CDeviceOptionUI* e) override { entry = e; }

  int Count(const std::string& op) const {
    int n = 0;
    for (const auto& c : calls)
      if (c == op) ++n;
    return n;
  }

  bool linkUp = true;
  bool open = true;
  bool receiver = false;
  bool modeFlag = false;
  int statusIndex = 3;
  bool windowActive = true;
  HWND mainWindow = nullptr;
  CControlUI* selectPanel = nullptr;
  CDeviceOptionUI* entry = nullptr;
  std::vector<std::string> calls;
};

}  // namespace talmi::test
