/*
 * Builds the macro editor from its skin with itself as the parent of the built controls, then
 * registers click and selection notifications that map each named control to an editor operation.
 * DoInit finishes set-up once the controls exist: it watches the fixed-delay edit, disables the
 * macro-dependent controls, hides Stop and shows the capture source. The host is found by walking
 * the parent chain and then cached. The capture set on the editor takes precedence over the
 * process-wide one. The library is read lazily, on the first time the editor is shown with a host.
 */
#include "editors/macro/macro_control.h"

#include <chrono>
#include <cstring>

#include "editors/macro/macro_host.h"
#include "editors/macro/macro_names.h"
#include "platform/debug_output.h"
#include "profiles/macro_event.h"
#include "profiles/macro_library.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/file_dialog.h"
#include "toolkit/window/menu.h"
#include "toolkit/window/window_place.h"
#include "ui/find_child.h"
#include "ui/message_box.h"

namespace talmi {

using namespace macro_ui;

namespace {

uint32_t SteadyTick() {
  using namespace std::chrono;
  // Milliseconds truncated to 32 bits, so the tick wraps after about 49.7 days.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Controls enabled only while a macro is selected.
constexpr const char* kNeedsMacro[] = {kActionLayout, kMoveLayout, kBtnExport, kBtnSub, kBtnRename};
// Controls disabled while recording.
constexpr const char* kIdleOnly[] = {kNameTab, kActionTab, kDelayTab, kActionList};

constexpr const char* kMacroFilter = "Macro Files(*.mac)";
constexpr const char* kMacroPatterns = "*.mac;";

}  // namespace

CMacroControlUI::CMacroControlUI() : m_tick(SteadyTick) {
  // The suggested name and the "mac" suffix apply only when saving; opening starts with an empty
  // name.
  m_chooser = [this](bool save, const std::string& name) {
    FileDialogRequest r;
    r.suggestedName = save ? name : "";
    r.owner = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    r.save = save;
    r.filterName = kMacroFilter;
    r.patterns = kMacroPatterns;
    r.defaultSuffix = save ? "mac" : "";
    return ShowFileDialog(r);
  };
  CDialogBuilder builder;
  // A missing skin is only logged; the editor still exists, and every child lookup then finds
  // nothing.
  m_built = builder.Create(kMacroControlXml, "", nullptr, nullptr, this) != nullptr;
  if (!m_built) DebugOutput("macro editor: no skin " + std::string(kMacroControlXml));
  BindNotifications();
}

CMacroControlUI::~CMacroControlUI() {
  if (m_recording) {
    // Stops a capture still running so the hook does not keep delivering to an editor that is
    // gone.
    if (IMacroCapture* c = Capture()) c->StopMacroCapture();
  }
}

CDuiString CMacroControlUI::GetClass() const { return "MacroControlUI"; }

void* CMacroControlUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kMacroControlClass) == 0) return this;
  return CVerticalLayoutUI::GetInterface(name);
}

void CMacroControlUI::DoInit() {
  CVerticalLayoutUI::DoInit();
  // The main window does not route text changes; the fixed delay follows
  // every keystroke, so the editor listens to its own field.
  if (CControlUI* fixed = Child(kFixedTimeEdit)) {
    // Hooked on the field itself, so FixedDelayChanged runs on each text change of that field
    // only.
    fixed->AddNotifyHook([this, fixed](TNotifyUI& msg) {
      if (msg.pSender == fixed && msg.sType == DUI_MSGTYPE_TEXTCHANGED) FixedDelayChanged();
      return false;
    });
  }
  EnableMacroControls(false);
  if (CControlUI* stop = Child(kBtnStop)) stop->SetVisible(false);
  ShowCaptureSource();
}

void CMacroControlUI::SetVisible(bool visible) {
  CVerticalLayoutUI::SetVisible(visible);
  // m_library stays null until the first load, so this reads the library once; later loads come
  // from LoadList directly.
  if (visible && !m_library && Host()) LoadList();
}

void CMacroControlUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kMacroScrollTimer) {
    // The timer is killed on its first tick, so each scheduling scrolls once to the current action
    // row.
    if (m_pManager) m_pManager->KillTimer(this, kMacroScrollTimer);
    if (CListUI* list = ActionList(); list && list->GetCurSel() >= 0) list->EnsureVisible(list->GetCurSel());
    return;
  }
  CVerticalLayoutUI::DoEvent(event);
}

void CMacroControlUI::BindNotifications() {
  const auto click = [this](const char* name, std::function<void()> f) {
    // Handlers are bound by control name; the wrapper drops the message because these operations
    // need none of it.
    OnNotify(DUI_MSGTYPE_CLICK, [f](TNotifyUI&) { f(); }, name);
  };
  click(kBtnAdd, [this] { AddMacro(); });
  click(kBtnSub, [this] { DeleteMacro(); });
  click(kBtnRename, [this] { RenameMacro(); });
  click(kBtnSave, [this] { SaveMacro(); });
  click(kBtnCancel, [this] { ReloadMacro(); });
  click(kBtnImport, [this] { ImportMacro(); });
  click(kBtnExport, [this] { ExportMacro(); });
  click(kBtnStart, [this] { StartRecording(kHookModeMacro, 0); });
  click(kBtnStop, [this] { StopRecording(); });
  click(kBtnUp, [this] { MoveRow(kRowUp); });
  click(kBtnDown, [this] { MoveRow(kRowDown); });
  click(kBtnTop, [this] { MoveRow(kRowTop); });
  click(kBtnBottom, [this] { MoveRow(kRowBottom); });
  click(kBtnDelete, [this] { DeleteRow(); });
  click(kBtnDeleteAll, [this] { DeleteAllRows(); });
  click(kBtnMoveLeft, [this] { InsertMove(kMacroEventMoveX, true, kEditLeft); });
  click(kBtnMoveRight, [this] { InsertMove(kMacroEventMoveX, false, kEditRight); });
  click(kBtnMoveUp, [this] { InsertMove(kMacroEventMoveY, true, kEditUp); });
  click(kBtnMoveDown, [this] { InsertMove(kMacroEventMoveY, false, kEditDown); });
  OnNotify(DUI_MSGTYPE_ITEMSELECT, [this](TNotifyUI& msg) {
    // The list reports the clicked row's index in wParam.
    SelectMacro(static_cast<int>(msg.wParam));
  }, kNameList);
  OnNotify(DUI_MSGTYPE_KILLFOCUS, [this](TNotifyUI&) { SaveMacro(); }, kDelayEdit);
}

CMenuWnd* CMacroControlUI::OpenActionMenu(HWND owner) {
  // m_menu is used only while its window still exists; otherwise it is simply forgotten.
  if (m_menu && IsWindow(m_menuWnd)) m_menu->CloseMenu();
  m_menu = nullptr;
  POINT at{};
  GetCursorPos(&at);
  m_menu = CMenuWnd::Open(owner, kMacroActionMenuXml, at, eMenuAlignment_Left | eMenuAlignment_Top);
  m_menuWnd = m_menu ? m_menu->GetHWND() : nullptr;
  return m_menu;
}

CControlUI* CMacroControlUI::Child(const char* name) const { return FindChildByName(this, name); }

CListUI* CMacroControlUI::ActionList() const {
  return FindChildAs<CListUI>(this, kActionList, DUI_CTR_LIST);
}

CListUI* CMacroControlUI::NameList() const { return FindChildAs<CListUI>(this, kNameList, DUI_CTR_LIST); }

IMacroHost* CMacroControlUI::Host() {
  if (m_host) return m_host;
  for (CControlUI* p = GetParent(); p; p = p->GetParent())
    if (auto* h = static_cast<IMacroHost*>(p->GetInterface(kMacroHostInterface))) return m_host = h;
  return nullptr;
}

void CMacroControlUI::SetCapture(IMacroCapture* capture) {
  m_capture = capture;
  ShowCaptureSource();
}

IMacroCapture* CMacroControlUI::Capture() const { return m_capture ? m_capture : GetMacroCapture(); }

uint32_t CMacroControlUI::Now() const { return m_tick ? m_tick() : SteadyTick(); }

std::string CMacroControlUI::Folder() {
  IMacroHost* h = Host();
  return h ? h->MacroFolder() : std::string();
}

int CMacroControlUI::AskBox(const char* key, int buttons) {
  HWND owner = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  // Without a paint manager the box has no owner and uses 96 DPI.
  const int dpi = m_pManager ? m_pManager->GetDPI() : 96;
  return ShowMessageBox(owner, "", key, dpi, true, buttons);
}

void CMacroControlUI::ShowCaptureSource() {
  IMacroCapture* c = Capture();
  auto* label = FindChildAs<CLabelUI>(this, kSourceLabel, DUI_CTR_LABEL);
  auto* hint = FindChildAs<CLabelUI>(this, kSourceHint, DUI_CTR_LABEL);
  if (label) {
    label->SetResourceText(true);
    // The text is a resource key, so it is shown in the current language.
    label->SetText(c ? c->CaptureSourceKey().c_str() : "macro_capture_source_none");
  }
  // The hint appears when there is no capture or when it sees only the program's own window.
  if (hint) hint->SetVisible(!c || !c->CaptureIsGlobal());
}

void CMacroControlUI::EnableMacroControls(bool enable) {
  for (const char* name : kNeedsMacro)
    if (CControlUI* c = Child(name)) c->SetEnabled(enable);
}

void CMacroControlUI::EnableWhileRecording(bool idle) {
  for (const char* name : kIdleOnly)
    if (CControlUI* c = Child(name)) c->SetEnabled(idle);
  // Start and Stop swap visibility so exactly one of them shows.
  if (CControlUI* start = Child(kBtnStart)) start->SetVisible(idle);
  if (CControlUI* stop = Child(kBtnStop)) stop->SetVisible(!idle);
}

}  // namespace talmi
