/*
 * Runs the modal colour window: InitWindow loads the colour store into m_state and paints the
 * buttons and the current choice. Notify turns clicks, right-clicks, palette changes, edit commits
 * and the 7color toggle into changes of m_choice and m_state, which ShowStore and ShowChoice
 * repaint. Save writes m_state back on OK, on a changed preset and when an empty collected slot is
 * filled. OpenColourWindow runs the window, or the test hook instead, and copies the choice back
 * only on OK.
 */
#include "editors/light/colour_window.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "platform/case_fold.h"
#include "platform/debug_output.h"
#include "profiles/profile_folders.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/color_palette.h"

namespace talmi {

namespace {

constexpr const char* kPresetPrefix = "color_option_";
constexpr const char* kCollectedPrefix = "collect_color_option_";
constexpr const char* kShowName = "color_show_btn";
constexpr const char* kEditNames[3] = {"color_edit_r", "color_edit_g", "color_edit_b"};
constexpr const char* kPaletteName = "Pallet";
constexpr const char* kSevenColourName = "7color";
constexpr const char* kCollectBoxName = "7color_collect";
constexpr const char* kOkName = "okbtn";
constexpr const char* kCloseName = "closebtn";
constexpr const char* kInUse = "1";
constexpr const char* kUnused = "0";

// Stored colours carry full alpha; m_choice.rgb holds only the low 24 bits, and the alpha is added
// when a colour is painted or stored.
constexpr DWORD kOpaque = 0xFF000000u;
constexpr DWORD kEmptySlotColour = 0xFF272B34;  // raised surface: nothing collected yet

ColourWindowHook& Hook() {
  static ColourWindowHook hook;
  return hook;
}

// The prefix is matched case-folded, then the rest must be all decimal digits: "Color_Option_12"
// gives 12, while "color_option_" or "color_option_3x" give -1.
int NumberAfter(const CControlUI* c, const char* prefix) {
  if (!c) return -1;
  const std::string name = FoldCase(c->GetName().view());
  const std::string p = FoldCase(prefix);
  if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0) return -1;
  int n = -1;
  auto [ptr, ec] = std::from_chars(name.data() + p.size(), name.data() + name.size(), n);
  return ec == std::errc() && ptr == name.data() + name.size() ? n : -1;
}

// Text that is not wholly an integer gives 0, and values are clamped: "300" gives 255, "-5" gives
// 0, and "12a" or "" give 0.
uint8_t Component(const CControlUI* edit) {
  if (!edit) return 0;
  const std::string t = edit->GetText().str();
  int v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size()) return 0;
  return uint8_t(std::clamp(v, 0, 255));
}

bool IsSelected(CControlUI* c) {
  auto* box = c ? static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION)) : nullptr;
  return box && box->IsSelected();
}

std::string Name(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

CColorSelectWnd::CColorSelectWnd(const CColourStore& store, ColourChoice start)
    : m_store(store), m_choice(start) {}

void CColorSelectWnd::InitWindow() {
  m_state = m_store.Load();
  // Padding to ten keeps collected indexes 0-9 valid for ShowStore; a longer list is kept as it
  // is.
  if (m_state.collected.size() < size_t(kCollectedColourCount)) m_state.collected.resize(kCollectedColourCount);
  ShowStore();
  ShowChoice();
}

void CColorSelectWnd::ShowStore() {
  for (int i = 0; i < kPresetColourCount; ++i)
    if (CControlUI* b = FindControl(Name(kPresetPrefix, i))) b->SetBkColor(m_state.presets[size_t(i)]);
  for (int i = 0; i < kCollectedColourCount; ++i) {
    CControlUI* b = FindControl(Name(kCollectedPrefix, i));
    if (!b) continue;
    const CollectedColour& c = m_state.collected[size_t(i)];
    // Unused slots show the empty-slot colour and carry user data "0".
    b->SetBkColor(c.inUse ? c.colour : kEmptySlotColour);
    b->SetUserData(c.inUse ? kInUse : kUnused);
  }
}

void CColorSelectWnd::ShowChoice(bool palette) {
  const uint32_t rgb = m_choice.rgb & 0x00FFFFFFu;
  // 0x12AB34 splits into 18, 171 and 52 for the three edits.
  const int parts[3] = {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
  for (int i = 0; i < 3; ++i)
    if (CControlUI* e = FindControl(kEditNames[i])) {
      CDuiString s;
      s.Format("%d", parts[i]);
      e->SetText(s);
    }
  if (CControlUI* d = FindControl(kShowName)) d->SetBkColor(kOpaque | rgb);
  // ShowChoice(false) is used when the palette itself changed, so its selection is not set back
  // into it.
  if (palette)
    if (CControlUI* c = FindControl(kPaletteName))
      if (auto* p = static_cast<CColorPaletteUI*>(c->GetInterface(DUI_CTR_COLORPALETTE))) p->SetSelectColor(kOpaque | rgb);
  if (CControlUI* c = FindControl(kSevenColourName))
    if (auto* box = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION))) box->Selected(m_choice.sevenColour, false);
}

void CColorSelectWnd::PickPreset(int n) {
  if (n < 0 || n >= kPresetColourCount) return;
  m_state.presetSelect = n;
  m_choice.rgb = m_state.presets[size_t(n)] & 0x00FFFFFFu;
  ShowChoice();
}

void CColorSelectWnd::SetPresetToChoice(int n) {
  if (n < 0 || n >= kPresetColourCount) return;
  m_state.presets[size_t(n)] = kOpaque | m_choice.rgb;
  m_state.presetSelect = n;
  ShowStore();
  Save();  // presets are written back when one changes
}

void CColorSelectWnd::PickCollected(int n) {
  if (n < 0 || n >= int(m_state.collected.size())) return;
  CollectedColour& c = m_state.collected[size_t(n)];
  m_state.collectSelect = n;
  // An empty slot is saved at once and the choice stays; picking a used slot changes only the
  // choice and saves nothing.
  if (!c.inUse) {
    // An empty slot takes the colour shown now.
    c = {kOpaque | m_choice.rgb, true};
    ShowStore();
    Save();
    return;
  }
  m_choice.rgb = c.colour & 0x00FFFFFFu;
  ShowChoice();
}

void CColorSelectWnd::CollectChoice() {
  const uint32_t colour = kOpaque | m_choice.rgb;
  // A colour already collected changes nothing, not even collectSelect; CollectChoice does not
  // save, and the OK path saves after it.
  for (const CollectedColour& c : m_state.collected)
    if (c.inUse && c.colour == colour) return;  // already there
  auto free = std::find_if(m_state.collected.begin(), m_state.collected.end(), [](auto& c) { return !c.inUse; });
  // Full: the slot after the last chosen one is reused, round the row.
  const size_t at = free != m_state.collected.end()
                        ? size_t(free - m_state.collected.begin())
                        : size_t(std::max(0, m_state.collectSelect + 1)) % m_state.collected.size();
  // With all ten slots used and collectSelect 9 this writes slot 0; a collectSelect of -1 also
  // gives slot 0.
  m_state.collected[at] = {colour, true};
  m_state.collectSelect = int(at);
  ShowStore();
}

void CColorSelectWnd::ReadEdits() {
  const uint32_t r = Component(FindControl(kEditNames[0]));
  const uint32_t g = Component(FindControl(kEditNames[1]));
  const uint32_t b = Component(FindControl(kEditNames[2]));
  // Edits 255, 128, 0 give 0xFF8000; ShowChoice then rewrites the edits, so "300" shows as 255.
  m_choice.rgb = r << 16 | g << 8 | b;
  ShowChoice();
}

void CColorSelectWnd::Save() {
  // The presets as their buttons show them.
  for (int i = 0; i < kPresetColourCount; ++i)
    if (CControlUI* b = FindControl(Name(kPresetPrefix, i))) m_state.presets[size_t(i)] = b->GetBkColor();
  // A failed write is only logged, with the user path, and the window carries on.
  if (m_store.Save(m_state) != 1) DebugOutputF("colour store not written: %s", m_store.UserPath().c_str());
}

void CColorSelectWnd::Notify(TNotifyUI& msg) {
  CControlUI* s = msg.pSender;
  if (s && msg.sType == DUI_MSGTYPE_CLICK) {
    if (s->GetName() == kOkName) {
      // The collect box adds the choice before the save, so it is stored with it; Close(IDOK)
      // becomes result 1 in OnClose.
      if (IsSelected(FindControl(kCollectBoxName))) CollectChoice();
      Save();
      Close(IDOK);
      return;
    }
    if (s->GetName() == kCloseName) {
      // Closing saves nothing more, though preset and collected-slot changes were already saved
      // when made.
      Close(0);
      return;
    }
    // The two prefixes differ from their first character, so at most one of these matches.
    if (const int n = NumberAfter(s, kPresetPrefix); n >= 0) PickPreset(n);
    if (const int n = NumberAfter(s, kCollectedPrefix); n >= 0) PickCollected(n);
  } else if (s && msg.sType == DUI_MSGTYPE_MENU) {
    if (const int n = NumberAfter(s, kPresetPrefix); n >= 0) SetPresetToChoice(n);
  } else if (s && msg.sType == DUI_MSGTYPE_COLORCHANGED && s->GetName() == kPaletteName) {
    if (auto* p = static_cast<CColorPaletteUI*>(s->GetInterface(DUI_CTR_COLORPALETTE))) {
      m_choice.rgb = p->GetSelectColor() & 0x00FFFFFFu;
      ShowChoice(false);
    }
  } else if (s && (msg.sType == DUI_MSGTYPE_KILLFOCUS || msg.sType == DUI_MSGTYPE_RETURN)) {
    // Leaving, or pressing Return in, any of the three edits reads all three.
    for (const char* e : kEditNames)
      if (s->GetName() == e) ReadEdits();
  } else if (s && msg.sType == DUI_MSGTYPE_SELECTCHANGED && s->GetName() == kSevenColourName) {
    m_choice.sevenColour = IsSelected(s);
  }
  // Every message reaches the base class except the OK and close clicks, which return early.
  WindowImplBase::Notify(msg);
}

LRESULT CColorSelectWnd::OnClose(UINT, WPARAM wParam, LPARAM, bool& bHandled) {
  m_result = wParam == IDOK ? 1 : 0;
  bHandled = false;
  return 0;
}

CColourStore& ProgramColourStore() {
  // Built once, on the first call, with the user and default folders.
  static CColourStore store = [] {
    CColourStore s;
    s.SetFolders(UserFolderPath(), DefaultFolderPath());
    return s;
  }();
  return store;
}

void SetColourWindowHook(ColourWindowHook hook) { Hook() = std::move(hook); }

int OpenColourWindow(HWND owner, int dpi, ColourChoice& choice) {
  // While a hook is set no window is made; the hook's result is returned, and the hook alone
  // decides what happens to choice.
  if (Hook()) return Hook()(choice);
  CColorSelectWnd wnd(ProgramColourStore(), choice);
  if (!wnd.Create(owner, "", UI_WNDSTYLE_DIALOG, 0)) return 0;
  // The DPI is set only when it differs from 96; a failure is logged and the window still opens.
  if (dpi != 96 && !wnd.GetPaintManager().SetDPI(dpi)) DebugOutput("SET_WND DPI SET ERROR");
  wnd.CenterWindow();
  if (wnd.ShowModal() != IDOK) return 0;
  choice = wnd.Choice();
  return 1;
}

}  // namespace talmi
