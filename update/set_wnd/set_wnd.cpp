/*
 * Runs the settings window on the UI thread. Open creates it, and Create calls InitWindow, which
 * points the shared Mailbox at the window and starts the update check on m_worker. The worker
 * pushes events into the Mailbox, which posts one kMsgUpdateEvents at a time. HandleCustomMessage
 * then drains the queue through TakeEvents and Apply, adding entries, filling them in and
 * finishing with FinishCheck. OnDestroy closes the Mailbox and stops the worker before the host is
 * told, and OnFinalMessage deletes the object.
 */
#include "update/set_wnd/set_wnd.h"

#include "platform/atomic_file.h"
#include "platform/folders.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/controls/list.h"
#include "toolkit/controls/progress.h"
#include "toolkit/core/control.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/window/window_place.h"
#include "ui/secondary/secondary_messages.h"
#include "ui/secondary/sys_buttons.h"
#include "update/check/update_time.h"
#include "update/set_wnd/update_list_item_ui.h"

namespace talmi {
namespace {

constexpr DWORD kSetWndStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kSetWndExStyle = WS_EX_TOOLWINDOW;
// In 96-DPI units; Scaled converts it, so at 144 DPI the gap is 12 pixels.
constexpr int kBesideGap = 8;
constexpr int kListTab = 0;
constexpr int kConfirmTab = 1;
// The ring turns while the check runs.
constexpr UINT_PTR kRingTimer = 1;
// The ring advances 4 of 100 every 40 ms, so 25 steps make a full turn of one second.
constexpr UINT kRingStepMs = 40;
constexpr int kRingStep = 4;
constexpr int kRingFull = 100;

// Appended to a server-given entry name to form the local file path.
constexpr const char* kUpdateFileSuffix = ".exe";
// Used for both the first and the second stop line.
constexpr const char* kUpdateWorkerLine = "update check thread ends";

struct StateLook {
  int state;
  const char* textKey;
  const char* glyph;
  DWORD colour;
};
// Each state's text, and the glyph and colour of the status image.
constexpr StateLook kStateLooks[] = {
    {kUpdateStateChecking, "GetUpdateInfoText", "", 0xFF2F9BFF},
    {kUpdateStateFound, "HaveUpdateInfoText", "↓", 0xFF2F9BFF},
    {kUpdateStateUnreachable, "NoUpdateInfoText", "!", 0xFFF5A524},
    {kUpdateStateCurrent, "UpdateIsLastText", "✓", 0xFF30A46C},
};

// Returns null for a state missing from kStateLooks; ShowState then leaves the image's glyph and
// colour as they were, and UpdateStateTextKey gives "".
const StateLook* LookOf(int state) {
  for (const StateLook& l : kStateLooks)
    if (l.state == state) return &l;
  return nullptr;
}

// Null-safe and case-insensitive.
bool Is(CControlUI* c, const char* name) { return c && c->GetName().CompareNoCase(name) == 0; }

// Integer division truncates: 630 units at 120 DPI gives 787, not 787.5.
int Scaled(int units, int dpi) { return units * dpi / 96; }

}  // namespace

const char* UpdateStateTextKey(int state) {
  const StateLook* look = LookOf(state);
  return look ? look->textKey : "";
}

// Called on the worker thread. Once closed, events are dropped. The posted flag keeps at most one
// message outstanding until TakeEvents clears it. If posting fails, posted stays false, so the
// next Push tries again.
void CSetWnd::Mailbox::Push(UpdateCheckEvent e) {
  std::lock_guard<std::mutex> g(lock);
  if (closed) return;
  events.push_back(std::move(e));
  if (posted) return;
  posted = talmi::PostMessage(hwnd, kMsgUpdateEvents, 0, 0);
}

CSetWnd::CSetWnd(ISetWndHost* host, SetWndConfig config) : m_host(host), m_config(std::move(config)) {}

// Refuses to run off the UI thread, because the window and its skin belong to that thread.
CSetWnd* CSetWnd::Open(HWND owner, ISetWndHost* host, SetWndConfig config, SetWndPlace place) {
  if (!IsUiThread()) return nullptr;
  auto* wnd = new CSetWnd(host, std::move(config));
  const int dpi = wnd->m_config.dpi;
  // The skin is built and the check started inside Create; a refused
  // window was destroyed there and its final message deleted it.
  if (!wnd->Create(owner, kSetWndTitle, kSetWndStyle, kSetWndExStyle)) return nullptr;
  wnd->m_pm.SetDPI(dpi);
  wnd->Place(owner, place);
  wnd->ShowWindow(true, true);
  return wnd;
}

// The beside placement applies only when the owner exists and is visible; otherwise the window is
// centred on the owner's monitor work area. Example: work area 0..1920 and width 630 give left =
// (1920 - 630) / 2 = 645.
void CSetWnd::Place(HWND owner, SetWndPlace place) {
  RECT own{};
  GetWindowRect(m_hWnd, &own);
  const int w = own.right - own.left, h = own.bottom - own.top;
  if (place == SetWndPlace::kBeside && owner && IsWindowVisible(owner)) {
    RECT client{};
    GetClientRect(owner, &client);
    PlaceNextTo(m_hWnd, owner, client, Anchor::Right, Scaled(kBesideGap, m_config.dpi));
    return;
  }
  const RECT area = GetMonitorWorkArea(owner);
  MoveWindow(m_hWnd, area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2, w,
             h, false);
}

void CSetWnd::InitWindow() {
  // Set before the check starts, because the worker's first Push posts to this handle.
  m_mailbox->hwnd = m_hWnd;
  if (m_host) {
    m_host->SettingsWindowOpen(m_hWnd, true);
    m_host->FillLanguages(m_pm);
  }
  OpenUpdateCheck();
}

void CSetWnd::OnFinalMessage(HWND hWnd) {
  WindowImplBase::OnFinalMessage(hWnd);
  // The object is gone after this line, so nothing may follow that touches members.
  delete this;
}

LRESULT CSetWnd::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // Stopping the check first means no worker event can arrive after the host hears the window is
  // going.
  CloseUpdateWindow();
  talmi::KillTimer(m_hWnd, kRingTimer);
  if (m_host) m_host->SettingsWindowOpen(m_hWnd, false);
  return WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
}

// --- The check -------------------------------------------------------------

void CSetWnd::OpenUpdateCheck() {
  // The job is copied into the worker's lambda, and the Mailbox is shared by shared_ptr. This lets
  // the worker outlive the window if it fails to stop in time without writing to freed memory.
  m_date = OpenUpdateDate(m_config.userFolder);
  if (!m_config.updateFolder.empty()) MakeFolders(m_config.updateFolder);
  UpdateCheckJob job{m_config.rows, m_config.serverBase, m_config.userFolder, m_date};
  std::shared_ptr<Mailbox> mailbox = m_mailbox;
  m_checking = true;
  const int started = m_worker.Start(this, [job = std::move(job), mailbox](const WorkerParam& p) {
    RunUpdateCheck(job, p, [&mailbox](UpdateCheckEvent e) { mailbox->Push(std::move(e)); });
  });
  // Any result other than 1 counts as a failed start, and the window shows the server as
  // unreachable.
  if (started != 1) {
    m_checking = false;
    ShowState(kUpdateStateUnreachable);
  }
}

void CSetWnd::CloseUpdateWindow() {
  {
    std::lock_guard<std::mutex> g(m_mailbox->lock);
    m_mailbox->closed = true;
    m_mailbox->events.clear();
  }
  if (!m_worker.Running()) return;
  static constexpr WorkerStopLines kLines = {kUpdateWorkerLine, kUpdateWorkerLine,
                                             "update check thread did not end in time, cancelled",
                                             "update check thread: stop failed"};
  // Waits up to kUpdateWorkerStopMs; the result is kept for LastStop.
  m_lastStop = m_worker.Stop(kUpdateWorkerStopMs, kLines);
  m_checking = false;
}

void CSetWnd::TakeEvents() {
  // The queue is swapped out under the lock and applied outside it, so the worker is never blocked
  // by UI work. Events pushed meanwhile arrive with the next message, which clearing posted
  // allows.
  std::deque<UpdateCheckEvent> events;
  {
    std::lock_guard<std::mutex> g(m_mailbox->lock);
    events.swap(m_mailbox->events);
    m_mailbox->posted = false;
  }
  for (const UpdateCheckEvent& e : events) Apply(e);
}

void CSetWnd::Apply(const UpdateCheckEvent& e) {
  CControlUI* c = m_pm.FindControl(kSetUpdateList);
  auto* list = c ? static_cast<CListUI*>(c->GetInterface(DUI_CTR_LIST)) : nullptr;
  switch (e.kind) {
    case UpdateCheckEvent::Kind::kState: ShowState(e.state); break;
    case UpdateCheckEvent::Kind::kAddEntry: {
      if (!list) break;
      auto* entry = new CUpdateInfoListItemUI();
      entry->SetInfo(e.info);
      entry->SetPending(true);
      // Names from the server never become paths.
      if (!m_config.updateFolder.empty() && IsSafeFileIdentifier(e.info.name))
        entry->SetLocalFile(m_config.updateFolder + "/" + e.info.name + kUpdateFileSuffix);
      list->Add(entry);
      break;
    }
    case UpdateCheckEvent::Kind::kShowEntry: {
      const std::vector<CUpdateInfoListItemUI*> entries = Entries();
      // e.index counts entries in list order, which is the order of the kAddEntry events. An index
      // past the end is ignored.
      if (e.index >= entries.size()) break;
      entries[e.index]->SetInfo(e.info);
      entries[e.index]->SetPending(false);
      break;
    }
    case UpdateCheckEvent::Kind::kDone: FinishCheck(e); break;
  }
}

// Ticks and enables every entry whose status is neither current nor none. The update button is
// shown and enabled only when at least one such entry exists. The stored date is replaced by the
// event's date.
void CSetWnd::FinishCheck(const UpdateCheckEvent& e) {
  m_checking = false;
  m_date = e.date;
  bool any = false;
  for (CUpdateInfoListItemUI* entry : Entries()) {
    const int32_t s = entry->Status();
    if (s == kUpdateStatusCurrent || s == kUpdateStatusNone) continue;
    entry->SetTicked(true);
    entry->EnableTick(true);
    any = true;
  }
  if (CControlUI* button = m_pm.FindControl(kSetUpdateButton)) {
    button->SetEnabled(any);
    button->SetVisible(any);
  }
  ShowState(e.state);
}

// Items that do not answer to kUpdateListItemClass are skipped, so indices count update entries
// only.
std::vector<CUpdateInfoListItemUI*> CSetWnd::Entries() const {
  std::vector<CUpdateInfoListItemUI*> out;
  CControlUI* c = m_pm.FindControl(kSetUpdateList);
  auto* list = c ? static_cast<CListUI*>(c->GetInterface(DUI_CTR_LIST)) : nullptr;
  if (!list) return out;
  for (int i = 0; i < list->GetCount(); ++i)
    if (CControlUI* item = list->GetItemAt(i))
      if (auto* entry = static_cast<CUpdateInfoListItemUI*>(item->GetInterface(kUpdateListItemClass)))
        out.push_back(entry);
  return out;
}

// --- What the window shows ---------------------------------------------------

void CSetWnd::ShowState(int state) {
  // The ring is visible only while checking and the image otherwise, and the ring timer starts and
  // stops with it. Found lights the host's mark. Current clears it through kMsgSetClearUpdateMark,
  // which SendMessage delivers at once to HandleCustomMessage.
  m_state = state;
  const bool checking = state == kUpdateStateChecking;
  if (CControlUI* ring = m_pm.FindControl(kSetStatusRing)) ring->SetVisible(checking);
  if (CControlUI* image = m_pm.FindControl(kSetStatusImage)) {
    image->SetVisible(!checking);
    if (const StateLook* look = LookOf(state)) {
      image->SetText(look->glyph);
      image->SetBkColor(look->colour);
    }
  }
  if (checking) talmi::SetTimer(m_hWnd, kRingTimer, kRingStepMs);
  else talmi::KillTimer(m_hWnd, kRingTimer);
  ShowStateText();
  if (!m_host) return;
  if (state == kUpdateStateFound) m_host->ShowUpdateMark(true);
  if (state == kUpdateStateCurrent) SendMessage(kMsgSetClearUpdateMark, 0, 0);
}

void CSetWnd::ShowStateText() {
  CControlUI* text = m_pm.FindControl(kSetStatusText);
  if (!text) return;
  const char* key = UpdateStateTextKey(m_state);
  // Other states set the key as resource text, so the toolkit retranslates it by itself. The
  // current state's sentence is resolved here once, so OnLanguageChanged must call this function
  // again to rebuild it.
  if (m_state != kUpdateStateCurrent) {
    text->SetResourceText(true);
    text->SetText(key);
    return;
  }
  // The date is no language key: the translated sentence, then the date.
  CDuiString line = CResourceManager::GetInstance()->GetText(key);
  line += " ";
  line += CDuiString(m_date);
  text->SetResourceText(false);
  text->SetText(line);
}

void CSetWnd::TurnRing() {
  CControlUI* c = m_pm.FindControl(kSetStatusRing);
  auto* ring = c ? static_cast<CProgressUI*>(c->GetInterface(DUI_CTR_PROGRESS)) : nullptr;
  // Wraps around: 96 + 4 = 100 becomes 0.
  if (ring) ring->SetValue((ring->GetValue() + kRingStep) % kRingFull);
}

void CSetWnd::ShowTab(int page) {
  CControlUI* c = m_pm.FindControl(kSetTabLayout);
  auto* tab = c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
  if (tab) tab->SelectItem(page);
}

void CSetWnd::ConfirmUpdates() {
  for (CUpdateInfoListItemUI* entry : Entries()) {
    const int32_t s = entry->Status();
    // Only offered entries are touched. A ticked entry becomes waiting, and SetStatus then
    // disables its tick, since waiting is neither newer nor unticked.
    if (s != kUpdateStatusNewer && s != kUpdateStatusUnticked) continue;
    if (entry->IsTicked()) entry->SetStatus(kUpdateStatusWaiting);
    else entry->SetTicked(false);
  }
  if (CControlUI* button = m_pm.FindControl(kSetUpdateButton)) button->SetEnabled(false);
  ShowTab(kListTab);
}

void CSetWnd::PutHintAway() {
  if (CControlUI* hint = m_pm.FindControl(kSetHintLayout)) hint->SetVisible(false);
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  const int dpi = m_pm.GetDPI();
  // Keeps the top-left corner and takes the plain size at the current DPI, for example 945 by 750
  // at 144 DPI.
  MoveWindow(m_hWnd, rc.left, rc.top, Scaled(kSetWndPlainWidth, dpi), Scaled(kSetWndPlainHeight, dpi));
}

// --- Input and messages ------------------------------------------------------

void CSetWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    OnClick(msg.pSender);
    return;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && Is(msg.pSender, kSetLanguageCombo)) {
    // wParam carries the selected item's index in the combo.
    if (m_host) m_host->SelectLanguage(int(msg.wParam));
    return;
  }
  WindowImplBase::Notify(msg);
}

void CSetWnd::OnClick(CControlUI* sender) {
  // Both the close button and the later button close the window with IDOK; the system buttons are
  // tried next.
  if (Is(sender, "closebtn") || Is(sender, kSetLaterButton)) {
    Close(IDOK);
    return;
  }
  if (SendSysButtonCommand(*this, sender->GetName())) return;
  if (Is(sender, kSetConfirmButton)) ConfirmUpdates();
  else if (Is(sender, kSetUpdateButton)) ShowTab(kConfirmTab);
  else if (Is(sender, kSetHintButton)) PutHintAway();
  else if (Is(sender, kSetAboutButton) && m_host) m_host->OpenAbout();
}

void CSetWnd::OnLanguageChanged() {
  ShowStateText();
  m_pm.NeedUpdate();
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
}

void CSetWnd::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  // LOWORD of wParam is the new DPI, and lParam points to the rectangle suggested for it.
  m_pm.SetDPI(LOWORD(wParam));
  m_pm.ResetDPIAssets();
  if (const RECT* r = reinterpret_cast<const RECT*>(lParam))
    MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top);
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
}

LRESULT CSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  switch (uMsg) {
    case kMsgUpdateEvents: TakeEvents(); break;
    case kMsgSecondaryLanguage: OnLanguageChanged(); break;
    case kMsgSetClearUpdateMark:
      if (m_host) m_host->ShowUpdateMark(false);
      break;
    case WM_DPICHANGED: OnDpiChanged(wParam, lParam); break;
    case WM_TIMER:
      // Timers other than the ring belong to the base class.
      if (wParam != kRingTimer) return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
      TurnRing();
      break;
    default: return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  }
  // Each message handled here is marked handled and returns 0.
  bHandled = true;
  return 0;
}

}  // namespace talmi
