/*
 * Runs one window's control tree: it owns the root, tracks focus, hover and the pressed control,
 * turns window messages into control events, delivers notifications, drives per-control timers,
 * holds fonts and default attribute lists, scales by DPI and paints. Process-wide state (resource
 * path, shared fonts and defaults, every live manager) sits in one static Shared, and each lookup
 * tries the manager's own table before the shared one. Queued work (timers, async notifications,
 * the window-init notification) holds a weak_ptr to Impl::alive and does nothing once the manager
 * is gone. Deleted controls must pass through ReapObjects so that no stored pointer outlives them.
 */
#include "toolkit/core/paint_manager.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <mutex>
#include <unistd.h>

#include "platform/debug_output.h"
#include "toolkit/core/attr_parse.h"
#include "toolkit/controls/button.h"
#include "toolkit/core/control.h"
#include "toolkit/draw/palette.h"
#include "toolkit/draw/qt_render_context.h"
#include "toolkit/window/window_core.h"

namespace talmi {

// Holds the per-manager state that queued callbacks and delivery bookkeeping need. delivering and
// senderGone let DeliverNotify notice that ReapObjects removed the control whose notification is
// running.
struct CPaintManagerUI::Impl {
  // Expires with the manager: queued work checks it before touching this.
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  // One QTimer per (control, id) pair. The manager creates them and frees them with deleteLater.
  std::map<std::pair<CControlUI*, UINT>, QTimer*> timers;
  std::vector<TNotifyUI> asyncQueue;
  // True while a zero-delay flush is pending, so a burst of async notifications schedules only
  // one.
  bool flushScheduled = false;
  bool initScheduled = false;
  CControlUI* delivering = nullptr;
  bool senderGone = false;
  // A control an event is running on; cleared when it is deleted meanwhile.
  CControlUI* watched = nullptr;
};

namespace {

// Process-wide state shared by every manager. G() makes a single instance on first use.
struct Shared {
  HINSTANCE instance = nullptr;
  CDuiString resourcePath;
  CDuiString resourceZip;
  int resourceType = UILIB_FILE;
  std::map<int, TFontInfo> fonts;
  bool hasDefaultFont = false;
  TFontInfo defaultFont;
  std::map<std::string, CDuiString> defaults;
  std::vector<CPaintManagerUI*> managers;
};

Shared& G() {
  static Shared s;
  return s;
}

CControlUI* FindByNameProc(CControlUI* c, void* data) {
  const std::string& key = *static_cast<const std::string*>(data);
  return FoldCase(c->GetName().view()) == key ? c : nullptr;
}

CControlUI* HitProc(CControlUI* c, void*) { return c; }

struct ClassSearch {
  std::string cls;
  int index;
  std::vector<CControlUI*>* all;
};

// In find mode, index counts down over matches: with index 1, the first match turns it to 0 and is
// passed over, and the second match is returned. In collect mode every match is pushed and null is
// returned, so the whole tree is visited.
CControlUI* ClassProc(CControlUI* c, void* data) {
  auto* s = static_cast<ClassSearch*>(data);
  std::string mine = FoldCase(c->GetClass().view());
  // Skin class name or class name both match ("Button" and "ButtonUI").
  if (mine != s->cls && mine != s->cls + "ui") return nullptr;
  if (s->all) {
    s->all->push_back(c);
    return nullptr;
  }
  return s->index-- == 0 ? c : nullptr;
}

// A multimap keeps every control that shares a name, so a lookup by that name returns one of them.
CControlUI* CollectNames(CControlUI* c, void* data) {
  auto* names = static_cast<std::multimap<std::string, CControlUI*>*>(data);
  if (!c->GetName().IsEmpty()) names->emplace(FoldCase(c->GetName().view()), c);
  return nullptr;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() : m_impl(std::make_unique<Impl>()) { G().managers.push_back(this); }

// Timers go first so that none fires into a half-destroyed manager, and DetachDialog deletes the
// tree. Impl, and alive with it, is destroyed after this body, which expires every queued
// callback's weak_ptr.
CPaintManagerUI::~CPaintManagerUI() {
  RemoveAllTimers();
  DetachDialog();
  if (m_hWnd) DetachPaintManager(m_hWnd, this);
  std::erase(G().managers, this);
}

void CPaintManagerUI::SetInstance(HINSTANCE instance) { G().instance = instance; }
HINSTANCE CPaintManagerUI::GetInstance() { return G().instance; }

CDuiString CPaintManagerUI::GetInstancePath() {
  char buf[PATH_MAX];
  // readlink does not NUL-terminate, so the returned byte count bounds the string. The
  // executable's directory is kept with its slash: /opt/app/bin/prog gives /opt/app/bin/. On
  // failure the result is ./.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? CDuiString("./") : CDuiString(path.substr(0, slash + 1));
}

void CPaintManagerUI::SetResourcePath(const CDuiString& path) {
  std::string p = NormalizePath(path.view());
  // The trailing slash lets file names be appended directly. An empty path stays empty.
  if (!p.empty() && p.back() != '/') p += '/';
  G().resourcePath = p;
}

CDuiString CPaintManagerUI::GetResourcePath() { return G().resourcePath; }
void CPaintManagerUI::SetResourceZip(const CDuiString& zip) { G().resourceZip = zip; }
CDuiString CPaintManagerUI::GetResourceZip() { return G().resourceZip; }
void CPaintManagerUI::SetResourceType(int type) { G().resourceType = type; }
int CPaintManagerUI::GetResourceType() { return G().resourceType; }

int CPaintManagerUI::MessageLoop() { return RunMessageLoop(); }

void CPaintManagerUI::SetAllDPI(int dpi) {
  std::vector<CPaintManagerUI*> all = G().managers;
  for (CPaintManagerUI* pm : all) pm->SetDPI(dpi);
}

std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() { return G().managers; }

// The same id replaces the old entry. Every manager is marked for relayout because any of them may
// use the font. Negative ids are refused with -1.
int CPaintManagerUI::AddSharedFont(int id, const CDuiString& name, int size, bool bold, bool underline, bool italic) {
  if (id < 0) return -1;
  G().fonts[id] = TFontInfo{name, size, bold, underline, italic};
  for (CPaintManagerUI* pm : G().managers) pm->NeedUpdate();
  return id;
}

void CPaintManagerUI::RemoveAllSharedFonts() {
  G().fonts.clear();
  G().hasDefaultFont = false;
  for (CPaintManagerUI* pm : G().managers) pm->NeedUpdate();
}

void CPaintManagerUI::Init(HWND hWnd, const CDuiString& name) {
  // Moving to another window first unhooks from the old one. Size limits are applied here because
  // earlier setters had no live window to apply them to.
  if (m_hWnd && m_hWnd != hWnd) DetachPaintManager(m_hWnd, this);
  m_hWnd = hWnd;
  m_sName = name;
  if (hWnd) AttachPaintManager(hWnd, this);
  ApplySizeLimits();
}

SIZE CPaintManagerUI::GetClientSize() const {
  // Before a window exists, the scaled init size stands in for the client area, so layout can run
  // early.
  if (m_hWnd && IsWindow(m_hWnd)) return ClientSize(m_hWnd);
  return ScaleSize(m_szInit);
}

void CPaintManagerUI::SetMinInfo(int cx, int cy) {
  m_szMin = SIZE{cx, cy};
  ApplySizeLimits();
}

void CPaintManagerUI::SetMaxInfo(int cx, int cy) {
  m_szMax = SIZE{cx, cy};
  ApplySizeLimits();
}

void CPaintManagerUI::ApplySizeLimits() {
  // Limits are stored unscaled and scaled on each apply, so SetDPI can re-apply them at the new
  // scale.
  if (m_hWnd && IsWindow(m_hWnd)) SetWindowSizeLimits(m_hWnd, ScaleSize(m_szMin), ScaleSize(m_szMax));
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_szInit = SIZE{cx, cy};
  // The window is resized only when both sides are positive, and its top-left corner stays where
  // it is.
  if (m_hWnd && IsWindow(m_hWnd) && cx > 0 && cy > 0) {
    RECT rc{};
    GetWindowRect(m_hWnd, &rc);
    MoveWindow(m_hWnd, rc.left, rc.top, ScaleValue(cx), ScaleValue(cy));
  }
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  // A different root that is already attached is deleted, with its tree, before the new one takes
  // over.
  if (m_pRoot && m_pRoot != root) DetachDialog();
  m_pRoot = root;
  root->SetManager(this, nullptr, true);
  root->Init();
  m_bNamesDirty = true;
  NeedUpdate();
  ScheduleInit();
  return true;
}

void CPaintManagerUI::DetachDialog() {
  CControlUI* root = m_pRoot;
  // The root and the event pointers are cleared before the tree is deleted, so a FindControl call
  // made during deletion finds no root.
  m_pRoot = nullptr;
  m_pFocus = m_pEventHover = m_pEventClick = nullptr;
  delete root;
  m_names.clear();
  m_bNamesDirty = true;
}

// For subtrees added after AttachDialog. The name index is rebuilt on the next lookup.
void CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  if (!control) return;
  control->SetManager(this, parent, true);
  control->Init();
  m_bNamesDirty = true;
}

// Drops every pointer this manager holds to control. The focus ring is invalidated before focus is
// forgotten, so its area repaints. A running delivery from control is told to stop, and SetFocus's
// watched pointer is cleared. The control's timers and its queued async notifications are
// discarded.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (!control) return;
  if (control == m_pFocus) {
    InvalidateFocusRing();
    m_pFocus = nullptr;
  }
  if (control == m_pEventHover) m_pEventHover = nullptr;
  if (control == m_pEventClick) m_pEventClick = nullptr;
  if (control == m_pRoot) m_pRoot = nullptr;
  if (control == m_impl->delivering) m_impl->senderGone = true;
  if (control == m_impl->watched) m_impl->watched = nullptr;
  KillTimer(control);
  std::erase_if(m_impl->asyncQueue, [control](const TNotifyUI& m) { return m.pSender == control; });
  m_bNamesDirty = true;
}

// Rebuilt lazily by FindControl(name) whenever m_bNamesDirty is set, so changes to the tree cost
// nothing until a name is looked up.
void CPaintManagerUI::RebuildNameIndex() const {
  m_names.clear();
  if (m_pRoot) m_pRoot->FindControl(CollectNames, &m_names, UIFIND_ALL | UIFIND_ME_FIRST);
  m_bNamesDirty = false;
}

CControlUI* CPaintManagerUI::FindControl(const CDuiString& name) const {
  if (name.IsEmpty() || !m_pRoot) return nullptr;
  if (m_bNamesDirty) RebuildNameIndex();
  auto it = m_names.find(FoldCase(name.view()));
  return it == m_names.end() ? nullptr : it->second;
}

// HitProc accepts whatever it is offered, so the visibility and hit-test flags decide the result.
CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
  if (!m_pRoot) return nullptr;
  return m_pRoot->FindControl(HitProc, &pt, UIFIND_VISIBLE | UIFIND_HITTEST);
}

// Unlike FindControl(name), this walks the subtree each time, parent included, without the index.
// A null parent means the root.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const CDuiString& name) const {
  if (!parent) parent = m_pRoot;
  if (!parent || name.IsEmpty()) return nullptr;
  std::string key = FoldCase(name.view());
  return parent->FindControl(FindByNameProc, &key, UIFIND_ALL | UIFIND_ME_FIRST);
}

// index is zero-based over the matches in traversal order. A negative index gives null.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, const CDuiString& cls, int index) const {
  if (!parent) parent = m_pRoot;
  if (!parent || index < 0) return nullptr;
  ClassSearch s{FoldCase(cls.view()), index, nullptr};
  return parent->FindControl(ClassProc, &s, UIFIND_ALL | UIFIND_ME_FIRST);
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* parent, const CDuiString& cls) const {
  std::vector<CControlUI*> out;
  if (!parent) parent = m_pRoot;
  if (!parent) return out;
  ClassSearch s{FoldCase(cls.view()), 0, &out};
  parent->FindControl(ClassProc, &s, UIFIND_ALL | UIFIND_ME_FIRST);
  return out;
}

namespace {

// 96-DPI metrics of the focus ring: its width and its gap around the control.
constexpr int kFocusRingWidth = 2;
constexpr int kFocusRingGap = 1;

}  // namespace

// With out = 3, a control at {10, 10, 50, 30} gives a ring rectangle of {7, 7, 53, 33}.
RECT CPaintManagerUI::FocusRingRect(const CControlUI* c) const {
  const int out = ScaleValue(kFocusRingWidth + kFocusRingGap);
  const RECT& r = c->GetPos();
  return RECT{r.left - out, r.top - out, r.right + out, r.bottom + out};
}

void CPaintManagerUI::InvalidateFocusRing() {
  if (m_pFocus && m_bFocusVisible) Invalidate(FocusRingRect(m_pFocus));
}

void CPaintManagerUI::SetFocusVisible(bool visible) {
  if (visible == m_bFocusVisible) return;
  // Invalidating both before and after the flag change covers both directions, because only the
  // call made while the ring is visible marks its area.
  InvalidateFocusRing();
  m_bFocusVisible = visible;
  InvalidateFocusRing();
}

void CPaintManagerUI::PaintFocusRing(HDC hDC, const RECT& rcPaint) {
  if (!m_bFocusVisible || !m_pFocus || !IsShownInTree(m_pFocus)) return;
  const RECT shown = ShownPart(m_pFocus);
  if (IsRectEmpty(shown)) return;
  // Clipped where the control itself is clipped, so a row scrolled half out
  // of its list does not draw a ring over its neighbours.
  const int out = ScaleValue(kFocusRingWidth + kFocusRingGap);
  const RECT& pos = m_pFocus->GetPos();
  // An edge that is fully shown grows by the ring margin, and a clipped edge stays at the clip.
  // Example: pos top 90, shown top 100, bottom 130 in both, out 3: the clip's top stays 100 and
  // its bottom becomes 133.
  RECT clip{shown.left == pos.left ? shown.left - out : shown.left, shown.top == pos.top ? shown.top - out : shown.top,
            shown.right == pos.right ? shown.right + out : shown.right,
            shown.bottom == pos.bottom ? shown.bottom + out : shown.bottom};
  clip = RECT{std::max(clip.left, rcPaint.left), std::max(clip.top, rcPaint.top), std::min(clip.right, rcPaint.right),
              std::min(clip.bottom, rcPaint.bottom)};
  if (IsRectEmpty(clip)) return;
  const SIZE round = m_pFocus->GetBorderRound();
  CRenderEngine::PushClip(hDC, clip);
  // The radius is at least the button radius and grows by out, so the ring's corners follow the
  // control's corners outward.
  CRenderEngine::DrawBorder(hDC, FocusRingRect(m_pFocus), ScaleValue(kFocusRingWidth), kColorAccent,
                            std::max<int>(round.cx, ScaleValue(kButtonRadius)) + out);
  CRenderEngine::PopClip(hDC);
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (control == m_pFocus) return;
  InvalidateFocusRing();
  // A hidden or disabled control, or one that belongs to another manager, leaves focus where it
  // was.
  if (control && (!control->IsVisible() || !control->IsEnabled() || control->GetManager() != this)) return;
  if (CControlUI* old = m_pFocus) {
    m_pFocus = nullptr;
    TEventUI e;
    e.Type = UIEVENT_KILLFOCUS;
    // The KILLFOCUS event names the control receiving focus, which is null when focus is only
    // being cleared.
    e.pSender = control;
    e.dwTimestamp = GetTickCount();
    m_impl->watched = old;
    old->Event(e);
    // The event may have deleted it.
    if (m_impl->watched == old) SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
    m_impl->watched = nullptr;
  }
  if (!control) return;
  m_pFocus = control;
  InvalidateFocusRing();
  TEventUI e;
  e.Type = UIEVENT_SETFOCUS;
  e.pSender = control;
  e.dwTimestamp = GetTickCount();
  control->Event(e);
  // SETFOCUS is notified only if the event did not move focus elsewhere.
  if (m_pFocus == control) SendNotify(control, DUI_MSGTYPE_SETFOCUS);
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapse) {
  // Timers run only on the UI thread. Re-arming an existing (control, id) restarts it with the new
  // interval, and an interval of 0 becomes 1 ms.
  if (!control || !IsUiThread()) return false;
  QTimer*& timer = m_impl->timers[{control, id}];
  if (!timer) {
    timer = new QTimer;
    std::weak_ptr<int> alive = m_impl->alive;
    // alive covers a timeout that arrives after the manager died. FireTimer's HasTimer check skips
    // a pair that was killed in the meantime.
    QObject::connect(timer, &QTimer::timeout, [this, alive, control, id] {
      if (!alive.expired()) FireTimer(control, id);
    });
  }
  timer->start(static_cast<int>(elapse < 1 ? 1 : elapse));
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id) {
  auto it = m_impl->timers.find({control, id});
  if (it == m_impl->timers.end()) return false;
  it->second->stop();
  // Freed with deleteLater, so a call made from inside this timer's own timeout leaves the object
  // intact until control returns to the event loop.
  it->second->deleteLater();
  m_impl->timers.erase(it);
  return true;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
  for (auto it = m_impl->timers.begin(); it != m_impl->timers.end();) {
    if (it->first.first == control) {
      it->second->stop();
      it->second->deleteLater();
      it = m_impl->timers.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  for (auto& [key, t] : m_impl->timers) {
    t->stop();
    t->deleteLater();
  }
  m_impl->timers.clear();
}

bool CPaintManagerUI::HasTimer(CControlUI* control, UINT id) const {
  return m_impl->timers.count({control, id}) != 0;
}

void CPaintManagerUI::FireTimer(CControlUI* control, UINT id) {
  if (!HasTimer(control, id)) return;
  TEventUI e;
  e.Type = UIEVENT_TIMER;
  e.pSender = control;
  // The timer id reaches the control in wParam.
  e.wParam = id;
  e.dwTimestamp = GetTickCount();
  control->Event(e);
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  // Null and duplicate notifiers are refused. The order of registration is the order of delivery.
  if (!notifier || std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) return false;
  m_notifiers.push_back(notifier);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
  auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
  if (it == m_notifiers.end()) return false;
  m_notifiers.erase(it);
  return true;
}

void CPaintManagerUI::SendNotify(CControlUI* control, const char* type, WPARAM wParam, LPARAM lParam, bool async) {
  TNotifyUI msg;
  msg.pSender = control;
  msg.sType = type;
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  msg.dwTimestamp = GetTickCount();
  // The timestamp and the sender's virtual window are taken at send time, even for async messages.
  if (msg.pSender) msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
  if (!async) {
    DeliverNotify(msg);
    return;
  }
  m_impl->asyncQueue.push_back(msg);
  if (m_impl->flushScheduled) return;
  m_impl->flushScheduled = true;
  std::weak_ptr<int> alive = m_impl->alive;
  // With zero delay, the flush runs on a later turn of the event loop and delivers everything
  // queued by then.
  QTimer::singleShot(0, [this, alive] {
    if (!alive.expired()) FlushAsyncNotify();
  });
}

void CPaintManagerUI::FlushAsyncNotify() {
  // Cleared first, so a send from inside the flush schedules another pass. The loop also drains
  // messages appended meanwhile, in order, and stops if a handler destroyed the manager.
  m_impl->flushScheduled = false;
  std::weak_ptr<int> alive = m_impl->alive;
  while (!alive.expired() && !m_impl->asyncQueue.empty()) {
    TNotifyUI msg = m_impl->asyncQueue.front();
    m_impl->asyncQueue.erase(m_impl->asyncQueue.begin());
    DeliverNotify(msg);
  }
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& msg) {
  // A handler may delete the sender or close the window (and this manager
  // with it); delivery stops there instead of touching freed memory.
  std::weak_ptr<int> alive = m_impl->alive;
  // Saved and restored so that a synchronous send from inside a handler does not lose the outer
  // delivery's state.
  CControlUI* prevDelivering = m_impl->delivering;
  bool prevGone = m_impl->senderGone;
  m_impl->delivering = msg.pSender;
  m_impl->senderGone = false;
  auto stop = [&] { return alive.expired() || m_impl->senderGone; };
  // The sender's own hooks run before the notifiers. The notifier list is copied, and a notifier
  // removed meanwhile is skipped.
  if (msg.pSender) msg.pSender->RunNotifyHooks(msg);
  std::vector<INotifyUI*> notifiers = m_notifiers;
  for (INotifyUI* n : notifiers) {
    if (stop()) break;
    if (std::find(m_notifiers.begin(), m_notifiers.end(), n) == m_notifiers.end()) continue;
    n->Notify(msg);
  }
  // When the manager is gone, m_impl has been freed too and must not be touched.
  if (alive.expired()) return;
  m_impl->delivering = prevDelivering;
  m_impl->senderGone = prevGone;
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
  if (!filter || std::find(m_preFilters.begin(), m_preFilters.end(), filter) != m_preFilters.end()) return false;
  m_preFilters.push_back(filter);
  return true;
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
  auto it = std::find(m_preFilters.begin(), m_preFilters.end(), filter);
  if (it == m_preFilters.end()) return false;
  m_preFilters.erase(it);
  return true;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
  if (!filter || std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end()) return false;
  m_filters.push_back(filter);
  return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
  auto it = std::find(m_filters.begin(), m_filters.end(), filter);
  if (it == m_filters.end()) return false;
  m_filters.erase(it);
  return true;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  // The first filter that sets handled wins, and its result becomes lRes.
  std::vector<IMessageFilterUI*> filters = m_preFilters;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = r;
      return true;
    }
  }
  return false;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  std::weak_ptr<int> alive = m_impl->alive;
  std::vector<IMessageFilterUI*> filters = m_filters;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    LRESULT r = f->MessageHandler(uMsg, wParam, lParam, handled);
    // A filter that destroyed the manager ends processing as handled.
    if (alive.expired()) return true;
    if (handled) {
      lRes = r;
      return true;
    }
  }
  switch (uMsg) {
    case WM_SIZE:
      // Minimizing does not trigger a relayout. WINDOWSIZE is sent only after WINDOWINIT.
      if (wParam != SIZE_MINIMIZED) {
        NeedUpdate();
        if (m_pRoot && m_bInitSent) SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE, wParam, lParam);
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE:
      HandleMouse(uMsg, wParam, lParam);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      HandleKey(uMsg, wParam, lParam);
      break;
    default:
      break;
  }
  // Built-in handling never claims the message.
  return false;
}

void CPaintManagerUI::HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_pRoot) return;
  // Layout runs first so the hit test sees current positions.
  DoLayout();
  TEventUI e;
  e.ptMouse = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  e.wParam = wParam;
  e.lParam = lParam;
  e.dwTimestamp = GetTickCount();
  e.wKeyState = static_cast<WORD>(wParam);
  auto send = [&](CControlUI* c, int type) {
    if (!c) return;
    e.Type = type;
    e.pSender = c;
    c->Event(e);
  };
  if (uMsg == WM_MOUSELEAVE) {
    // Hover is cleared before the event, so a handler already sees the new state.
    CControlUI* hover = m_pEventHover;
    m_pEventHover = nullptr;
    send(hover, UIEVENT_MOUSELEAVE);
    return;
  }
  // The wheel scrolls what is under the pointer; rows and children pass it up.
  CControlUI* hit = FindControl(e.ptMouse);
  // A wheel over empty space goes to the focused control.
  if (uMsg == WM_MOUSEWHEEL && !hit) hit = m_pFocus;
  // A disabled control gets no mouse event.
  if (hit && !hit->IsEnabled()) hit = nullptr;
  switch (uMsg) {
    case WM_MOUSEMOVE:
      // Leave goes out before enter. While a button is held, moves go to the pressed control even
      // outside its bounds.
      if (hit != m_pEventHover) {
        CControlUI* old = m_pEventHover;
        m_pEventHover = hit;
        send(old, UIEVENT_MOUSELEAVE);
        send(m_pEventHover, UIEVENT_MOUSEENTER);
      }
      send(m_pEventClick ? m_pEventClick : m_pEventHover, UIEVENT_MOUSEMOVE);
      break;
    case WM_LBUTTONDOWN:
      // A mouse press hides the focus ring. A tab stop takes focus before it receives BUTTONDOWN.
      SetFocusVisible(false);
      m_pEventClick = hit;
      if (hit && (hit->GetControlFlags() & UIFLAG_TABSTOP)) SetFocus(hit);
      send(m_pEventClick, UIEVENT_BUTTONDOWN);
      break;
    case WM_LBUTTONUP: {
      // Release goes to the pressed control wherever the pointer is, and the capture ends before
      // the event.
      CControlUI* c = m_pEventClick;
      m_pEventClick = nullptr;
      send(c, UIEVENT_BUTTONUP);
      break;
    }
    case WM_LBUTTONDBLCLK:
      // A double click also captures, so the following button-up reaches the same control.
      m_pEventClick = hit;
      send(hit, UIEVENT_DBLCLICK);
      break;
    case WM_RBUTTONDOWN:
      SetFocusVisible(false);
      send(hit, UIEVENT_RBUTTONDOWN);
      break;
    case WM_RBUTTONUP:
      // The context-menu event fires on release, to whatever is under the pointer at that moment.
      send(hit, UIEVENT_CONTEXTMENU);
      break;
    case WM_MOUSEWHEEL:
      send(hit, UIEVENT_SCROLLWHEEL);
      break;
    default:
      break;
  }
}

namespace {

// A tab stop needs the flag, keyboard input allowed, and to be shown and enabled all the way up
// its tree.
bool IsTabStop(CControlUI* c) {
  return (c->GetControlFlags() & UIFLAG_TABSTOP) && c->IsKeyboardEnabled() && IsShownInTree(c) &&
         IsEnabledInTree(c);
}

CControlUI* CollectTabStop(CControlUI* c, void* data) {
  auto* out = static_cast<std::vector<CControlUI*>*>(data);
  if (IsTabStop(c)) out->push_back(c);
  return nullptr;
}

}  // namespace

bool CPaintManagerUI::SetNextTabControl(bool forward) {
  if (!m_pRoot) return false;
  DoLayout();
  std::vector<CControlUI*> stops;
  m_pRoot->FindControl(CollectTabStop, &stops, UIFIND_VISIBLE | UIFIND_ME_FIRST);
  if (stops.empty()) return false;
  const int n = static_cast<int>(stops.size());
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (stops[static_cast<size_t>(i)] == m_pFocus) at = i;
  // The order is tree order and wraps around: with 4 stops, forward from 3 gives 0, and backward
  // from 0 gives (0 + 3) % 4 = 3. When focus is outside the list, forward picks the first stop and
  // backward the last.
  int next = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
  SetFocus(stops[static_cast<size_t>(next)]);
  return true;
}

CControlUI* FindPrimaryButton(CControlUI* c, void*) {
  auto* b = static_cast<CButtonUI*>(c->GetInterface(DUI_CTR_BUTTON));
  // Options are excluded. The button counts only when it and every ancestor are visible and
  // enabled.
  if (!b || !b->IsPrimary() || c->GetInterface(DUI_CTR_OPTION)) return nullptr;
  for (CControlUI* p = c; p; p = p->GetParent())
    if (!p->IsVisible() || !p->IsEnabled()) return nullptr;
  return c;
}

bool CPaintManagerUI::ActivateDefaultButton() {
  if (!m_pRoot) return false;
  CControlUI* b = m_pRoot->FindControl(FindPrimaryButton, nullptr, UIFIND_VISIBLE | UIFIND_ME_FIRST);
  // Activates the first primary button in traversal order. Returns false when there is none or
  // when Activate refuses.
  return b && b->Activate();
}

void CPaintManagerUI::HandleKey(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_KEYDOWN) SetFocusVisible(true);
  CControlUI* focus = m_pFocus;
  // Tab moves focus instead of reaching the focused control, and a held Shift reverses the
  // direction.
  if (uMsg == WM_KEYDOWN && wParam == 0x09) {
    SetNextTabControl((lParam & kKeyShiftHeld) == 0);
    return;
  }
  if (uMsg == WM_KEYDOWN && wParam == 0x0D) {
    // Buttons, edits and combos answer Return themselves.
    const bool own = focus && (focus->GetInterface(DUI_CTR_BUTTON) || focus->GetInterface(DUI_CTR_EDIT) ||
                               focus->GetInterface(DUI_CTR_COMBO));
    // Return goes to the default button only when the focus does not take it itself and a primary
    // button exists. Otherwise it falls through to the focused control.
    if (!own && ActivateDefaultButton()) return;
  }
  // Keys are dropped when no control has focus.
  if (!focus) return;
  TEventUI e;
  e.Type = uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN : uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR;
  e.pSender = focus;
  e.chKey = static_cast<unsigned short>(wParam);
  e.wParam = wParam;
  e.lParam = lParam;
  e.dwTimestamp = GetTickCount();
  focus->Event(e);
  // An edit that kept focus through its key event also sends RETURN.
  if (uMsg == WM_KEYDOWN && wParam == 0x0D && m_pFocus == focus && focus->GetInterface(DUI_CTR_EDIT))
    SendNotify(focus, DUI_MSGTYPE_RETURN);
}

RECT CPaintManagerUI::ScaleRect(RECT rc) const {
  return RECT{ScaleValue(rc.left), ScaleValue(rc.top), ScaleValue(rc.right), ScaleValue(rc.bottom)};
}

SIZE CPaintManagerUI::ScaleSize(SIZE sz) const { return SIZE{ScaleValue(sz.cx), ScaleValue(sz.cy)}; }

bool CPaintManagerUI::SetDPI(int dpi) {
  // The windows of the program use 48..192; below 48 text becomes unreadable.
  if (dpi < 48 || dpi > 192) {
    DebugOutputF("CPaintManagerUI::SetDPI: %d refused", dpi);
    return false;
  }
  // The same DPI counts as success with no work.
  if (dpi == m_iDpi) return true;
  const int old = m_iDpi;
  m_iDpi = dpi;
  if (m_hWnd && IsWindow(m_hWnd)) {
    // The limits of the old DPI must not hold the new size back.
    SetWindowSizeLimits(m_hWnd, SIZE{}, SIZE{});
    RECT rc{};
    GetWindowRect(m_hWnd, &rc);
    // The window scales by the ratio of the DPIs, truncated: 800 × 600 going from 96 to 144
    // becomes 1200 × 900.
    MoveWindow(m_hWnd, rc.left, rc.top, RectWidth(rc) * dpi / old, RectHeight(rc) * dpi / old);
  }
  ResetDPIAssets();
  // Limits are re-applied at the new scale after the resize.
  ApplySizeLimits();
  return true;
}

void CPaintManagerUI::ResetDPIAssets() {
  // Fonts and images are made at the current scale when drawn; what is
  // cached goes, and every size is laid out again.
  CRenderEngine::FlushImageCache();
  NeedUpdate();
}

int CPaintManagerUI::AddFont(int id, const CDuiString& name, int size, bool bold, bool underline, bool italic,
                             bool shared) {
  if (id < 0) return -1;
  // Shared fonts go to the process table. An own font with the same id takes priority in
  // GetFontInfo.
  if (shared) return AddSharedFont(id, name, size, bold, underline, italic);
  m_fonts[id] = TFontInfo{name, size, bold, underline, italic};
  NeedUpdate();
  return id;
}

bool CPaintManagerUI::RemoveFont(int id) {
  bool removed = m_fonts.erase(id) != 0;
  if (removed) NeedUpdate();
  return removed;
}

void CPaintManagerUI::RemoveAllFonts(bool shared) {
  if (shared) {
    RemoveAllSharedFonts();
    return;
  }
  m_fonts.clear();
  m_bHasDefaultFont = false;
  NeedUpdate();
}

void CPaintManagerUI::SetDefaultFont(const CDuiString& name, int size, bool bold, bool underline, bool italic,
                                     bool shared) {
  TFontInfo f{name, size, bold, underline, italic};
  if (shared) {
    G().defaultFont = f;
    G().hasDefaultFont = true;
  } else {
    m_defaultFont = f;
    m_bHasDefaultFont = true;
  }
  NeedUpdate();
}

TFontInfo CPaintManagerUI::GetFontInfo(int id) const {
  // Lookup order is own font by id, shared font by id, own default, shared default, then a plain
  // font at kDefaultFontSize. A negative id skips straight to the defaults.
  if (id >= 0) {
    auto it = m_fonts.find(id);
    if (it != m_fonts.end()) return it->second;
    auto sh = G().fonts.find(id);
    if (sh != G().fonts.end()) return sh->second;
  }
  if (m_bHasDefaultFont) return m_defaultFont;
  if (G().hasDefaultFont) return G().defaultFont;
  TFontInfo f;
  f.iSize = kDefaultFontSize;
  return f;
}

bool CPaintManagerUI::HasFont(int id) const { return m_fonts.count(id) || G().fonts.count(id); }

void CPaintManagerUI::AddDefaultAttributeList(const CDuiString& cls, const CDuiString& list, bool shared) {
  if (cls.IsEmpty()) return;
  // Keys are case-folded class names, and a second list for a class replaces the first.
  if (shared) G().defaults[FoldCase(cls.view())] = list;
  else m_defaults[FoldCase(cls.view())] = list;
}

CDuiString CPaintManagerUI::GetDefaultAttributeList(const CDuiString& cls) const {
  std::string key = FoldCase(cls.view());
  // The manager's own list hides the shared one. The result is empty when neither exists.
  auto it = m_defaults.find(key);
  if (it != m_defaults.end()) return it->second;
  auto sh = G().defaults.find(key);
  return sh == G().defaults.end() ? CDuiString() : sh->second;
}

// Clears only the manager's own lists; shared ones stay.
void CPaintManagerUI::RemoveAllDefaultAttributeList() { m_defaults.clear(); }

void CPaintManagerUI::Invalidate() {
  if (m_hWnd) InvalidateWindow(m_hWnd, nullptr);
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
  // An empty rectangle invalidates nothing, and a manager without a window does nothing.
  if (m_hWnd && !IsRectEmpty(rc)) InvalidateWindow(m_hWnd, &rc);
}

void CPaintManagerUI::DoLayout(bool force) {
  if (!m_pRoot) return;
  SIZE client = GetClientSize();
  RECT rc{0, 0, client.cx, client.cy};
  // Relays out when forced, when flagged, when the root asks, or when the client size changed,
  // since the root always fills the client area.
  if (force || m_bUpdateNeeded || m_pRoot->IsUpdateNeeded() || !(m_pRoot->GetPos() == rc)) {
    m_bUpdateNeeded = false;
    m_pRoot->SetPos(rc, false);
  }
}

void CPaintManagerUI::ScheduleInit() {
  // At most one window-init is pending, and none is scheduled while m_bInitSent is set. The zero
  // delay lets the caller finish setting up before handlers see WINDOWINIT.
  if (m_bInitSent || m_impl->initScheduled) return;
  m_impl->initScheduled = true;
  std::weak_ptr<int> alive = m_impl->alive;
  QTimer::singleShot(0, [this, alive] {
    if (alive.expired()) return;
    m_impl->initScheduled = false;
    SendWindowInit();
  });
}

void CPaintManagerUI::SendWindowInit() {
  if (m_bInitSent || !m_pRoot) return;
  // Layout is forced so WINDOWINIT handlers see final positions.
  DoLayout(true);
  m_bInitSent = true;
  SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT);
}

void CPaintManagerUI::Render(HDC hDC, const RECT& rcPaint) {
  // m_bPainting stops a re-entrant paint. The focus ring is drawn over the controls.
  if (!m_pRoot || m_bPainting) return;
  m_bPainting = true;
  DoLayout();
  m_pRoot->Paint(hDC, rcPaint);
  PaintFocusRing(hDC, rcPaint);
  m_bPainting = false;
}

bool CPaintManagerUI::SaveToPng(const CDuiString& path) {
  if (!m_pRoot) return false;
  SIZE size = GetClientSize();
  // Each side must be 1 to 16384 pixels.
  if (size.cx <= 0 || size.cy <= 0 || size.cx > 16384 || size.cy > 16384) return false;
  QImage image(size.cx, size.cy, QImage::Format_ARGB32_Premultiplied);
  // The window colour fills any pixels that no control paints.
  image.fill(QColor(ColorRed(kColorWindow), ColorGreen(kColorWindow), ColorBlue(kColorWindow)));
  {
    // The painter is scoped so that painting ends before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    CRenderContext ctx(&painter);
    DoLayout();
    RECT all{0, 0, size.cx, size.cy};
    m_pRoot->Paint(&ctx, all);
    PaintFocusRing(&ctx, all);
  }
  if (!image.save(QString::fromUtf8(path.GetData()), "PNG")) {
    DebugOutputF("CPaintManagerUI::SaveToPng: cannot write \"%s\"", path.GetData());
    return false;
  }
  return true;
}

}  // namespace talmi
