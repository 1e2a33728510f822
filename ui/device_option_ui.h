#pragma once
// One entry of the device strip: the device's icon and name, the option that
// selects its page, the synchronised-lighting mark, and the timers that drive
// the page's periodic work (start after attach, lighting frames, power poll,
// 2.4 GHz link watch). Built from "XML\CustomControlXML\DeviceOption.xml".
#include <map>

#include "toolkit/controls/layouts.h"
#include "ui/device_icons.h"

namespace talmi {

class COptionUI;
class CLabelUI;
class IDevicePageLink;

inline constexpr const char* kDeviceOptionClass = "DeviceOption";
inline constexpr const char* kDeviceOptionXml = "XML\\CustomControlXML\\DeviceOption.xml";

// Children of the entry.
inline constexpr const char* kEntrySelectName = "device_select";
inline constexpr const char* kEntrySyncName = "synchro_device_select";
inline constexpr const char* kEntryLabelName = "device_select_name";

// Private message to the main window: receiver link state of the entry whose
// page has status index wParam; lParam 1 link up (show), 0 link down (hide).
inline constexpr UINT kMsgEntryLinkState = 3331;

// The entry's timers.
inline constexpr UINT kTimerLightFrame = 1000;
inline constexpr UINT kTimerStatusStart = 1001;
inline constexpr UINT kTimerResync = 1002;
inline constexpr UINT kTimerPowerPoll = 1005;
inline constexpr UINT kTimerLinkWatch = 1007;

// Their periods in milliseconds.
inline constexpr UINT kStatusStartMs = 500;
inline constexpr UINT kLinkRetryMs = 3000;
inline constexpr UINT kFrameCableMs = 5;
inline constexpr UINT kFrameReceiverMs = 500;
inline constexpr UINT kFirstPowerPollMs = 50;
inline constexpr UINT kPowerPollMs = 5000;
inline constexpr UINT kLinkWatchStartMs = 2000;
inline constexpr UINT kLinkWatchMs = 3000;
// The link-retry counter runs over 0..kLinkRetryWrap-1.
inline constexpr int kLinkRetryWrap = 20;

class CDeviceOptionUI : public CHorizontalLayoutUI {
 public:
  CDeviceOptionUI();
  ~CDeviceOptionUI() override;

  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // After the toolkit's activation, sends "selectchanged" for the entry.
  bool Activate() override;
  void DoEvent(TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

  void SetKind(int kind, int role);
  int GetKind() const { return m_kind; }
  int GetRole() const { return m_role; }
  void SetGroup(const CDuiString& name);
  void BindPage(const CDuiString& layoutName, int index);
  CDuiString GetBindLayoutName() const;
  int GetBindIndex() const;
  void SetPowerArea(const CDuiString& name, int index);
  CDuiString GetPowerAreaName() const { return m_powerArea; }
  int GetPowerIndex() const { return m_powerIndex; }
  void SetName(const CDuiString& text);
  // Links the page and tells the page its entry; null unlinks (timers stop).
  void SetPage(IDevicePageLink* page);
  IDevicePageLink* GetPage() const { return m_page; }

  void SetVisible(bool visible = true) override;
  bool IsVisible() const override { return m_visible; }
  void Select(bool selected);
  bool IsSelected() const;
  void ShowSyncMark(bool show);
  void SetSync(bool sync);
  bool IsSync() const;

  // The four image paths in use (normal, selected, synchronised pair).
  CDuiString GetNormalImage() const { return m_images[0]; }
  CDuiString GetSelectedImage() const { return m_images[1]; }
  CDuiString GetSyncNormalImage() const { return m_images[2]; }
  CDuiString GetSyncSelectedImage() const { return m_images[3]; }

  void StartStatusTimer();
  void StartLinkWatch(UINT ms);
  // Arms one of the entry's timers (the page classes arm 1002).
  void ArmTimer(UINT id, UINT ms);
  void StopTimer(UINT id);
  // The period a timer is armed with, 0 when it is not armed.
  UINT ArmedPeriod(UINT id) const;
  int GetLinkRetryCount() const { return m_linkRetry; }

  // What a timer does when it fires (the toolkit's timer event calls it).
  void OnTimer(UINT id);

 private:
  COptionUI* SelectOption() const;
  COptionUI* SyncOption() const;
  CLabelUI* NameLabel() const;
  CControlUI* Child(const char* name) const;
  void ApplyImages();
  void SendLinkState(int up);

  void OnStatusStart();
  void OnLightFrame();
  void OnPowerPoll();
  void OnLinkWatch();

  IDevicePageLink* m_page = nullptr;
  int m_kind = 0;
  int m_role = 0;
  CDuiString m_images[4];
  CDuiString m_powerArea;
  int m_powerIndex = -1;
  bool m_visible = true;
  int m_linkRetry = 0;
  std::map<UINT, UINT> m_armed;  // timer id -> period
};

}  // namespace talmi
