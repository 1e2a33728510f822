/*
 * Drives one entry of the device strip: a horizontal layout holding a select option, a sync option
 * and a name label, all found by name. The kind and role choose an icon stem, and the sync state
 * chooses which pair of images the select option shows. An entry linked to a page through
 * IDevicePageLink also runs that page's periodic work on one-shot timers. OnTimer stops each timer
 * before its handler runs, and the handler arms it again if the work should continue. m_armed
 * records the period of each timer that was successfully armed.
 */
#include "ui/device_option_ui.h"

#include <cstring>
#include <iterator>

#include "platform/debug_output.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/label.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"
#include "toolkit/window/window_wnd.h"
#include "ui/device_page_link.h"
#include "ui/find_child.h"

namespace talmi {

namespace {

// Suffixes of the four images, in the order of m_images.
constexpr const char* kImageSuffixes[] = {"_normal.png", "_selected.png", "_synchro_normal.png",
                                          "_synchro_selected.png"};
static_assert(std::size(kImageSuffixes) == 4);

constexpr int kSelectedBarHeight = 2;
// Where the icon sits in the entry (96-DPI units): centred above the name.
constexpr const char* kIconDest = "32,6,64,38";

// For example, a path p becomes "file='p' dest='32,6,64,38'".
CDuiString IconDescription(const CDuiString& path) {
  return CDuiString("file='") + path + "' dest='" + kIconDest + "'";
}

}  // namespace

// Until SetKind finds a stem, the entry shows the unknown-device images, such as
// "common/device_ico/unknow_device_normal.png".
CDeviceOptionUI::CDeviceOptionUI() {
  for (size_t i = 0; i < std::size(kImageSuffixes); ++i)
    m_images[i] = CDuiString(kDeviceIconFolder) + kUnknownDeviceIcon.stem + kImageSuffixes[i];
}

CDeviceOptionUI::~CDeviceOptionUI() {
  // Kills every timer of this control, so none can fire for a destroyed entry.
  if (m_pManager) m_pManager->KillTimer(this);
}

CDuiString CDeviceOptionUI::GetClass() const { return "DeviceOptionUI"; }

void* CDeviceOptionUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kDeviceOptionClass) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

bool CDeviceOptionUI::Activate() {
  // The selection-change notification is sent only when the base class accepts the activation.
  if (!CHorizontalLayoutUI::Activate()) return false;
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
  return true;
}

CControlUI* CDeviceOptionUI::Child(const char* name) const { return FindChildByName(this, name); }

COptionUI* CDeviceOptionUI::SelectOption() const {
  CControlUI* c = Child(kEntrySelectName);
  return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
}

COptionUI* CDeviceOptionUI::SyncOption() const {
  CControlUI* c = Child(kEntrySyncName);
  return c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
}

CLabelUI* CDeviceOptionUI::NameLabel() const {
  CControlUI* c = Child(kEntryLabelName);
  return c ? static_cast<CLabelUI*>(c->GetInterface(DUI_CTR_LABEL)) : nullptr;
}

// Kind and role are stored even when the icon row has a null stem. In that case the images and
// tooltip are left as they were.
void CDeviceOptionUI::SetKind(int kind, int role) {
  m_kind = kind;
  m_role = role;
  const DeviceIconEntry& icon = DeviceIconFor(kind, role);
  if (!icon.stem) return;
  for (size_t i = 0; i < std::size(kImageSuffixes); ++i)
    m_images[i] = CDuiString(kDeviceIconFolder) + icon.stem + kImageSuffixes[i];
  // The tooltip is set to the icon row's language key, not to a resolved name.
  if (COptionUI* o = SelectOption()) o->SetToolTip(icon.nameKey);
  ApplyImages();
}

void CDeviceOptionUI::ApplyImages() {
  COptionUI* o = SelectOption();
  if (!o) return;
  const bool sync = IsSync();
  // Slots 0 and 1 hold the plain pair and slots 2 and 3 the synchro pair. A selected sync option
  // therefore shows "_synchro_normal.png" and "_synchro_selected.png".
  o->SetNormalImage(IconDescription(m_images[sync ? 2 : 0]));
  o->SetSelectedImage(IconDescription(m_images[sync ? 3 : 1]));
}

void CDeviceOptionUI::SetGroup(const CDuiString& name) {
  if (COptionUI* o = SelectOption()) o->SetGroup(name);
}

void CDeviceOptionUI::BindPage(const CDuiString& layoutName, int index) {
  COptionUI* o = SelectOption();
  if (!o) return;
  o->BindTabLayoutName(layoutName);
  o->BindTabIndex(index);
}

CDuiString CDeviceOptionUI::GetBindLayoutName() const {
  COptionUI* o = SelectOption();
  return o ? o->GetBindTabLayoutName() : CDuiString();
}

int CDeviceOptionUI::GetBindIndex() const {
  COptionUI* o = SelectOption();
  return o ? o->GetBindTabLayoutIndex() : -1;
}

void CDeviceOptionUI::SetPowerArea(const CDuiString& name, int index) {
  m_powerArea = name;
  // A negative index leaves the previous power index in place.
  if (index >= 0) m_powerIndex = index;
}

void CDeviceOptionUI::SetName(const CDuiString& text) {
  if (CLabelUI* l = NameLabel()) l->SetText(text);
}

void CDeviceOptionUI::SetPage(IDevicePageLink* page) {
  // Switching to a different page kills all timers and forgets their periods, so work armed for
  // the old page cannot run against the new one.
  if (page != m_page && m_pManager) {
    m_pManager->KillTimer(this);
    m_armed.clear();
  }
  m_page = page;
  if (page) page->SetOptionEntry(this);
}

void CDeviceOptionUI::SetVisible(bool visible) {
  // The requested visibility is recorded because the link handlers compare it with the receiver's
  // link state.
  m_visible = visible;
  CHorizontalLayoutUI::SetVisible(visible);
}

void CDeviceOptionUI::Select(bool selected) {
  if (COptionUI* o = SelectOption()) o->Selected(selected, true);
  Invalidate();
}

bool CDeviceOptionUI::IsSelected() const {
  COptionUI* o = SelectOption();
  return o && o->IsSelected();
}

void CDeviceOptionUI::ShowSyncMark(bool show) {
  if (COptionUI* s = SyncOption()) s->SetVisible(show);
  ApplyImages();
}

void CDeviceOptionUI::SetSync(bool sync) {
  if (COptionUI* s = SyncOption()) s->Selected(sync, true);
  ApplyImages();
}

bool CDeviceOptionUI::IsSync() const {
  COptionUI* s = SyncOption();
  return s && s->IsSelected();
}

bool CDeviceOptionUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // A false result from the base paint is passed on and no bar is drawn.
  if (!CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
  if (!IsSelected()) return true;
  // The selected entry carries the accent bar along its bottom edge.
  const RECT bar{m_rcItem.left, m_rcItem.bottom - Scale(kSelectedBarHeight), m_rcItem.right, m_rcItem.bottom};
  CRenderEngine::DrawColor(hDC, bar, kColorAccent);
  return true;
}

// ---- timers ----

void CDeviceOptionUI::ArmTimer(UINT id, UINT ms) {
  // The period is recorded only when the manager accepted the timer. Arming the same id again
  // replaces its period.
  if (!m_pManager || !m_pManager->SetTimer(this, id, ms)) return;
  m_armed[id] = ms;
}

void CDeviceOptionUI::StopTimer(UINT id) {
  m_armed.erase(id);
  if (m_pManager) m_pManager->KillTimer(this, id);
}

UINT CDeviceOptionUI::ArmedPeriod(UINT id) const {
  auto it = m_armed.find(id);
  if (it == m_armed.end()) return 0;
  // A recorded period counts only while the manager still holds the timer; otherwise the result is
  // 0.
  if (!m_pManager || !m_pManager->HasTimer(const_cast<CDeviceOptionUI*>(this), id)) return 0;
  return it->second;
}

void CDeviceOptionUI::StartStatusTimer() { ArmTimer(kTimerStatusStart, kStatusStartMs); }

void CDeviceOptionUI::StartLinkWatch(UINT ms) {
  if (m_page && m_page->IsPrimaryChannelOpen()) ArmTimer(kTimerLinkWatch, ms);
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
  // Timer events are consumed here and never reach the base class.
  if (event.Type == UIEVENT_TIMER) {
    OnTimer(static_cast<UINT>(event.wParam));
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CDeviceOptionUI::OnTimer(UINT id) {
  StopTimer(id);  // a timer fires once unless its handler arms it again
  // Without a page, the stopped timer stays stopped. Unknown ids are also just stopped.
  if (!m_page) return;
  switch (id) {
    case kTimerLightFrame: OnLightFrame(); break;
    case kTimerStatusStart: OnStatusStart(); break;
    case kTimerResync: m_page->ResyncFromDevice(); break;
    case kTimerPowerPoll: OnPowerPoll(); break;
    case kTimerLinkWatch: OnLinkWatch(); break;
    default: break;
  }
}

void CDeviceOptionUI::SendLinkState(int up) {
  const HWND main = m_page->GetMainWindow();
  if (!main) return;
  // The message is sent synchronously, carrying the page's status index and 1 for link up or 0 for
  // link down.
  SendMessage(main, kMsgEntryLinkState, static_cast<WPARAM>(m_page->GetStatusIndex()), up);
}

void CDeviceOptionUI::OnStatusStart() {
  // A page whose device went away has nothing to start.
  if (!m_page->IsPrimaryChannelOpen()) return;
  const bool receiver = m_page->IsOnReceiver();
  // While the receiver has no link, a retry count cycles modulo kLinkRetryWrap. A down state is
  // reported only for a visible entry, and the start is tried again after kLinkRetryMs.
  if (receiver && !m_page->IsReceiverLinkUp()) {
    m_linkRetry = (m_linkRetry + 1) % kLinkRetryWrap;
    if (m_visible) SendLinkState(0);
    ArmTimer(kTimerStatusStart, kLinkRetryMs);
    return;
  }
  if (receiver) SendLinkState(1);
  m_page->StartDevice();
  m_linkRetry = 0;
  // StartDevice may have closed the channel or unlinked the page.
  if (!m_page) return;
  // The first frame always uses the cable period. OnLightFrame picks the right period from then
  // on.
  ArmTimer(kTimerLightFrame, kFrameCableMs);
  if (m_page->GetModeFlag() && m_page->IsPrimaryChannelOpen()) ArmTimer(kTimerPowerPoll, kFirstPowerPollMs);
  if (receiver) StartLinkWatch(kLinkWatchStartMs);
}

void CDeviceOptionUI::OnLightFrame() {
  if (!m_page->IsPrimaryChannelOpen()) return;
  m_page->PushLightFrame();
  if (IsSelected() && m_page->IsWindowActive())
    if (CControlUI* panel = m_page->GetSelectPanel()) panel->Invalidate();
  // Pushing a frame may have closed the channel; in that case the timer is not armed again.
  if (!m_page->IsPrimaryChannelOpen()) return;
  UINT ms = m_page->IsOnReceiver() ? kFrameReceiverMs : kFrameCableMs;
  // Nothing to draw while nobody sees the window: a page that does not
  // stream from this timer is woken seldom then.
  const HWND main = m_page->GetMainWindow();
  const unsigned hidden = m_page->HiddenFrameIntervalMs();
  // For example, a period of 40 ms with a hidden interval of 1000 ms becomes 1000 ms while the
  // main window is hidden or minimised. A hidden interval no longer than the period changes
  // nothing.
  if (hidden > ms && main && (!IsWindowVisible(main) || IsIconic(main))) ms = hidden;
  ArmTimer(kTimerLightFrame, ms);
}

void CDeviceOptionUI::OnPowerPoll() {
  if (!m_page->IsPrimaryChannelOpen()) return;
  m_page->PollPowerStatus();
  // Polling continues only while the page has a mode flag and its channel stays open.
  if (m_page->GetModeFlag() && m_page->IsPrimaryChannelOpen()) ArmTimer(kTimerPowerPoll, kPowerPollMs);
}

void CDeviceOptionUI::OnLinkWatch() {
  if (!m_page->IsPrimaryChannelOpen()) return;
  // A page that is not on the receiver stops the watch: the timer is not armed again.
  if (!m_page->IsOnReceiver()) {
    DebugOutput("2.4gcesvdfherhue  12312423");
    return;
  }
  if (m_page->IsReceiverLinkUp()) {
    // The link state is reported only when it disagrees with the entry's visibility: link up on a
    // hidden entry, or link down on a visible one.
    if (!m_visible) {
      SendLinkState(1);
      if (m_page->GetModeFlag()) m_page->PollPowerStatus();
      DebugOutput("2.4gcesvdfherhue  12312423 123342341");
    }
  } else if (m_visible) {
    SendLinkState(0);
    DebugOutput("2.4gcesvdfherhue");
  }
  ArmTimer(kTimerLinkWatch, kLinkWatchMs);
}

}  // namespace talmi
