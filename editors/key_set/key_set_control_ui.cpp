/*
 * Implements the key assignment editor: it builds its controls from a skin, binds them by name,
 * and converts between an assignment code and the function page that edits it. ShowCode maps a
 * code to a function item and fills that page's controls, while BuildCode reads the shown page
 * back into a code. Save, RestoreDefault, SendToDevice and Cancel work through the host page found
 * among the ancestors, which stores records and uploads them. m_record keeps the key's current and
 * default codes between calls. DispatchNotify turns clicks, selections and edits of the editor's
 * own controls into these actions and into enabling the buttons.
 */
#include "editors/key_set/key_set_control_ui.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "editors/key_set/key_codes.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "ui/find_child.h"
#include "ui/message_box.h"

namespace talmi {

namespace {

// The box number is appended in decimal in Bind and parsed back from the sender's name in
// DispatchNotify.
constexpr const char* kBoxPrefix = "key_ComBox_check_";
constexpr int kMacroRowHeight = 30;
// These are passed to ShowMessage as language keys (isKey true). The too-large text is instead
// translated and formatted here first.
constexpr const char* kMsgOnlyLeftClick = "message_text_6";
constexpr const char* kMsgMacroBlockFailed = "message_text_7";
constexpr const char* kMsgMacrosTooLarge = "message_text_16";

// Functions a keyboard does not offer.
constexpr int kMouseOnlyFunctions[] = {kFnDpi, kFnGunKey};

// Parameter controls whose change makes the edit pending (enables save).
constexpr const char* kParameterCombos[] = {
    "keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo",
    "keyset_mousedpi_combo", "keyset_media_combo",      "keyset_system_combo",
    "keyset_macro_combo",    "keyset_gunkey_combo",     "keyset_combokey_combo",
};
constexpr const char* kParameterEdits[] = {
    "keyset_mouseswing_num_edit",     "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
    "keyset_mousewheel_num_edit",     "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
    "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit",    "keyset_macro_cycle_edit",
};

// Names are compared case-insensitively, as the skin's names are everywhere in this file.
bool NameIn(const CDuiString& name, std::span<const char* const> names) {
  for (const char* n : names)
    if (name.CompareNoCase(n) == 0) return true;
  return false;
}

// An edit's value as a decimal number; anything else reads as 0.
int EditValue(const CEditUI* edit) {
  if (!edit) return 0;
  const std::string text = edit->GetText().c_str();
  int value = 0;
  // from_chars accepts no leading spaces or "+" and must consume the whole text. So "12" gives 12,
  // while " 12", "12a", an empty edit and values beyond int range all give 0.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

void SetEditValue(CEditUI* edit, int value) {
  if (edit) edit->SetText(CDuiString(std::to_string(value)));
}

int CurSel(const CComboUI* combo) { return combo ? combo->GetCurSel() : -1; }

// Selects an item without a notification (loading is not a user change);
// -1 or an item that cannot be selected leaves none selected.
void Select(CComboUI* combo, int index) {
  if (!combo) return;
  // A failed selection is followed by clearing the combo, so no stale item stays shown.
  if (index < 0 || !combo->SelectItem(index, false, false)) combo->SelectItem(-1, false, false);
}

// A translated text used as a format for one number: only the first "%d"
// is replaced, everything else is shown as it stands.
std::string FormatCount(const std::string& format, int n) {
  // A format "Too many: %d" with 5 gives "Too many: 5". A format without "%d" is returned
  // unchanged, and a second "%d" stays as text.
  const size_t at = format.find("%d");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + std::to_string(n) + format.substr(at + 2);
}

}  // namespace

CKeySetControlUI::CKeySetControlUI() {
  CDialogBuilder builder;
  // m_built only records whether the skin loaded. Bind runs either way; controls it cannot find
  // stay null, and later methods test each pointer before use.
  m_built = builder.Create(kKeySetControlXml, "", nullptr, nullptr, this) != nullptr;
  Bind();
}

CDuiString CKeySetControlUI::GetClass() const { return "KeySetControlUI"; }

void* CKeySetControlUI::GetInterface(const char* name) {
  // Answers to the editor's own interface name and otherwise defers to the layout.
  if (name && std::strcmp(name, kKeySetControlClass) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

void CKeySetControlUI::DoInit() {
  CHorizontalLayoutUI::DoInit();
  // Reapplies the stored device kind, so the function items' visibility matches it once the
  // control is initialised.
  SetDeviceKind(m_deviceKind);
}

void CKeySetControlUI::Bind() {
  auto combo = [this](const char* n) { return FindChildAs<CComboUI>(this, n, DUI_CTR_COMBO); };
  auto edit = [this](const char* n) { return FindChildAs<CEditUI>(this, n, DUI_CTR_EDIT); };
  m_function = combo("keyset_function_combo");
  m_pages = FindChildAs<CTabLayoutUI>(this, "function_switch_tablayout", DUI_CTR_TABLAYOUT);
  m_layout = FindChildByName(this, "keyset_layout");
  m_mouseKey = combo("keyset_mousekey_combo");
  m_swingDir = combo("keyset_mouseswing_combo");
  m_swingCount = edit("keyset_mouseswing_num_edit");
  m_swingDelay = edit("keyset_mouseswing_delay_edit");
  m_swingSpeed = edit("keyset_mouseswing_speed_edit");
  m_wheelDir = combo("keyset_mousewheel_combo");
  m_wheelCount = edit("keyset_mousewheel_num_edit");
  m_wheelDelay = edit("keyset_mousewheel_delay_edit");
  m_wheelSpeed = edit("keyset_mousewheel_speed_edit");
  m_dpi = combo("keyset_mousedpi_combo");
  m_fireInterval = edit("keyset_mousefire_interval_edit");
  m_fireCount = edit("keyset_mousefire_num_edit");
  m_keyText = edit("keyset_keyboard_text_edit");
  for (int i = 0; i < kModifierBoxes; ++i) {
    const std::string name = kBoxPrefix + std::to_string(i);
    m_boxes[i] = FindChildAs<COptionUI>(this, name.c_str(), DUI_CTR_OPTION);
  }
  m_media = combo("keyset_media_combo");
  m_system = combo("keyset_system_combo");
  m_macro = combo("keyset_macro_combo");
  m_ending = combo("keyset_macro_over_combo");
  m_cycleLayout = FindChildByName(this, "keyset_macro_cycle_layout");
  m_cycleCount = edit("keyset_macro_cycle_edit");
  m_gunKey = combo("keyset_gunkey_combo");
  m_shortcut = combo("keyset_combokey_combo");
  m_saveBtn = FindChildByName(this, "key_butt_keysave");
  m_cancelBtn = FindChildByName(this, "key_butt_keycancel");
  m_sendBtn = FindChildByName(this, "key_butt_prosave");
  m_defaultBtn = FindChildByName(this, "key_butt_keydefalut");
  // DispatchNotify handles nothing unless both the function combo and the page tabs were found.
  m_bound = m_function && m_pages;
}

KeyEditorStyle CKeySetControlUI::Style() const {
  const DeviceKindDescriptor* kind = FindKindByCode(m_deviceKind);
  // An unknown device kind has no style, so neither the keyboard rules nor the mouse rules apply.
  return kind ? kind->caps.keys : KeyEditorStyle::kNone;
}

IKeySetHost* CKeySetControlUI::FindHost() const {
  // Walks up the parent chain and takes the first ancestor exposing the host interface. The editor
  // itself is not asked.
  for (CControlUI* p = GetParent(); p; p = p->GetParent())
    if (void* host = p->GetInterface(kKeySetHostInterface)) return static_cast<IKeySetHost*>(host);
  return nullptr;
}

void CKeySetControlUI::SetDeviceKind(int kind) {
  m_deviceKind = kind;
  if (!m_function) return;
  for (int i = 0; i < m_function->GetCount(); ++i) {
    CControlUI* item = m_function->GetItemAt(i);
    // Each function item's user data holds its function number as decimal text; non-numeric data
    // reads as 0.
    const int fn = std::atoi(item->GetUserData().c_str());
    bool mouseOnly = false;
    for (int f : kMouseOnlyFunctions) mouseOnly = mouseOnly || f == fn;
    // Only keyboard-key devices hide the mouse-only functions. Every other item is made visible
    // again, so switching kinds back restores them.
    item->SetVisible(!(mouseOnly && Style() == KeyEditorStyle::kKeyboardKeys));
  }
}

void CKeySetControlUI::SetMacroList(const std::vector<std::string>& names) {
  // The count is kept even without a combo, because ShowMacroCode and BuildCode bound macro
  // indexes by it.
  m_macroCount = names.size();
  if (!m_macro) return;
  // The selection is cleared before the rows are removed, so the rebuilt list starts with none
  // selected.
  m_macro->SelectItem(-1, false, false);
  m_macro->RemoveAll();
  for (const std::string& name : names) {
    auto* row = new CListLabelElementUI;
    row->SetText(CDuiString(name));
    row->SetFixedHeight(kMacroRowHeight);
    m_macro->Add(row);
  }
}

// ---- Showing a code --------------------------------------------------------

void CKeySetControlUI::Load(const KeyAssignment& assignment) {
  // The page's kind and macro library may have changed since the editor
  // was set up (macros added or deleted meanwhile).
  if (IKeySetHost* host = FindHost()) {
    // The kind is reapplied only when it changed, but the macro list is rebuilt on every load.
    if (host->KeySetDeviceKind() != m_deviceKind) SetDeviceKind(host->KeySetDeviceKind());
    SetMacroList(host->MacroNames());
  }
  // The record is replaced before showing, so ShowCurrent reads the new current code.
  m_record = assignment;
  ShowCurrent();
}

void CKeySetControlUI::ShowDefault() { ShowCode(m_record.defaultCode); }
void CKeySetControlUI::ShowCurrent() { ShowCode(m_record.current); }

int CKeySetControlUI::ShownFunction() const {
  const int sel = CurSel(m_function);
  if (sel < 0) return -1;
  return std::atoi(m_function->GetItemAt(sel)->GetUserData().c_str());
}

void CKeySetControlUI::SelectFunctionItem(int function) {
  if (!m_function) return;
  int index = -1;
  for (int i = 0; i < m_function->GetCount(); ++i)
    if (std::atoi(m_function->GetItemAt(i)->GetUserData().c_str()) == function) index = i;
  Select(m_function, index);
}

void CKeySetControlUI::ShowFunction(int function) {
  // A negative function leaves the tab page as it was and hides the whole layout instead.
  if (m_pages && function >= 0) m_pages->SelectItem(function);
  if (m_layout) m_layout->SetVisible(function >= 0);
}

void CKeySetControlUI::ShowCode(const AssignmentCode& code) {
  const int function = FunctionOfCode(code);
  SelectFunctionItem(function);
  // A function this device does not offer shows nothing either.
  const int shown = function >= 0 && ShownFunction() == function ? function : -1;
  ShowFunction(shown);
  switch (function) {
    // FindCode gives -1 for a code outside the table, which Select turns into no selection.
    case kFnMouseButton: Select(m_mouseKey, FindCode(kMouseButtonTable, code)); break;
    case kFnSwing: {
      // LoadSwing splits the code into the values of the three edits and a direction index for the
      // combo.
      const ScrollParams s = LoadSwing(code);
      SetEditValue(m_swingDelay, s.delay);
      SetEditValue(m_swingSpeed, s.speed);
      SetEditValue(m_swingCount, s.count);
      Select(m_swingDir, s.direction);
      break;
    }
    case kFnWheel: {
      const ScrollParams s = LoadWheel(code);
      SetEditValue(m_wheelDelay, s.delay);
      SetEditValue(m_wheelSpeed, s.speed);
      SetEditValue(m_wheelCount, s.count);
      Select(m_wheelDir, s.direction);
      break;
    }
    case kFnDpi: Select(m_dpi, FindCode(kDpiTable, code)); break;
    case kFnRapidFire:
      // Rapid fire keeps the interval in p1 and the count in p2. They are shown as they are;
      // BuildCode passes them through ClampByte on the way back.
      SetEditValue(m_fireInterval, code.p1);
      SetEditValue(m_fireCount, code.p2);
      break;
    case kFnKeyboard:
    case kFnShortcut:
      // The keyboard and shortcut functions share this case. Only a keyboard-kind code fills the
      // keyboard page, while the shortcut combo is set from its table either way and is cleared
      // when the code is not in it.
      if (code.kind == kKindKeyboard) ShowKeyboardCode(code);
      Select(m_shortcut, FindCode(kShortcutTable, code));
      break;
    case kFnMedia: Select(m_media, FindCode(kMediaTable, code)); break;
    case kFnSystem: Select(m_system, FindCode(kSystemTable, code)); break;
    case kFnMacro: ShowMacroCode(code); break;
    // The gun key's p1 is used directly as the combo's item index.
    case kFnGunKey: Select(m_gunKey, code.p1); break;
    default: break;
  }
}

void CKeySetControlUI::ShowKeyboardCode(const AssignmentCode& code) {
  // The box follows from p1's modifier bits. m_capturedKey keeps p2, so BuildCode can return it
  // without reading the text back.
  SelectModifierBox(ModifierBoxOfCode(code.p1));
  m_capturedKey = code.p2;
  const int key = FindKeyUsage(code.p2);
  // An unknown key usage shows an empty text, which BuildCode then reads as no key.
  if (m_keyText)
    m_keyText->SetText(key < 0 ? CDuiString() : CDuiString(Translate(kKeyNameTable[size_t(key)].name)));
}

void CKeySetControlUI::ShowMacroCode(const AssignmentCode& code) {
  // A macro index beyond the current list shows no macro selected.
  const bool known = code.p1 < m_macroCount;
  if (code.kind == kKindMacroRepeated) {
    Select(m_macro, known ? code.p1 : -1);
    Select(m_ending, kMacroEndingRepeat);
    SetEditValue(m_cycleCount, code.p2);
    if (m_cycleLayout) m_cycleLayout->SetVisible(true);
    return;
  }
  Select(m_macro, known ? code.p1 : -1);
  // For a plain macro code, p2 selects the ending item, but only when the macro index is known.
  Select(m_ending, known ? code.p2 : -1);
  if (m_cycleLayout) m_cycleLayout->SetVisible(false);
}

// ---- Building a code -------------------------------------------------------

bool CKeySetControlUI::BuildCode(int function, AssignmentCode& out) const {
  // A combo's selection indexes the matching code table. No selection, or an index past the table,
  // makes the build fail, and the caller keeps the old code.
  auto fromTable = [&](std::span<const AssignmentCode> table, const CComboUI* combo) {
    const int sel = CurSel(combo);
    if (sel < 0 || size_t(sel) >= table.size()) return false;
    out = table[size_t(sel)];
    return true;
  };
  switch (function) {
    case kFnMouseButton: return fromTable(kMouseButtonTable, m_mouseKey);
    case kFnSwing:
      out = BuildSwing({EditValue(m_swingDelay), EditValue(m_swingSpeed), EditValue(m_swingCount),
                        CurSel(m_swingDir) == 1 ? 1 : 0});
      return true;
    case kFnWheel:
      out = BuildWheel({EditValue(m_wheelDelay), EditValue(m_wheelSpeed), EditValue(m_wheelCount),
                        CurSel(m_wheelDir) == 1 ? 1 : 0});
      return true;
    case kFnDpi: return fromTable(kDpiTable, m_dpi);
    case kFnRapidFire:
      // The edits' ints go through ClampByte to fill the byte fields: interval in p1, count in p2.
      out = AssignmentCode{kKindRapidFire, ClampByte(EditValue(m_fireInterval)), ClampByte(EditValue(m_fireCount))};
      return true;
    case kFnKeyboard: {
      // An empty key text means no key, so p2 is 0 even after an earlier capture. p1 comes from
      // the selected box, which is -1 when none is selected.
      const bool noKey = !m_keyText || m_keyText->GetText().IsEmpty();
      out = AssignmentCode{kKindKeyboard, ModifierBitsOfBox(SelectedModifierBox()), noKey ? uint8_t{0} : m_capturedKey};
      return true;
    }
    case kFnMedia: return fromTable(kMediaTable, m_media);
    case kFnSystem: return fromTable(kSystemTable, m_system);
    case kFnShortcut: return fromTable(kShortcutTable, m_shortcut);
    case kFnMacro: {
      const int macro = CurSel(m_macro);
      // The selected macro must exist in the list last given to SetMacroList.
      if (macro < 0 || size_t(macro) >= m_macroCount) return false;
      const int ending = CurSel(m_ending);
      if (ending == kMacroEndingRepeat) {
        out = AssignmentCode{kKindMacroRepeated, uint8_t(macro), ClampByte(EditValue(m_cycleCount))};
      } else {
        // Without an ending selection p2 becomes 0.
        out = AssignmentCode{kKindMacro, uint8_t(macro), uint8_t(ending < 0 ? 0 : ending)};
      }
      return true;
    }
    case kFnGunKey: {
      const int sel = CurSel(m_gunKey);
      if (sel < 0) return false;
      out = AssignmentCode{kKindGunKey, uint8_t(sel), 0};
      return true;
    }
    default:
      // A function with no page here, including -1 for none shown, yields the key's default code.
      out = m_record.defaultCode;
      return true;
  }
}

KeyAssignment CKeySetControlUI::Build() {
  // Starting from the current code means a failed build returns the record unchanged.
  AssignmentCode code = m_record.current;
  if (BuildCode(ShownFunction(), code)) m_record.current = code;
  return m_record;
}

// ---- Modifier boxes, buttons, capture --------------------------------------

void CKeySetControlUI::SelectModifierBox(int n) {
  for (int i = 0; i < kModifierBoxes; ++i)
    if (m_boxes[i]) m_boxes[i]->Selected(i == n, false);
}

int CKeySetControlUI::SelectedModifierBox() const {
  for (int i = 0; i < kModifierBoxes; ++i)
    if (m_boxes[i] && m_boxes[i]->IsSelected()) return i;
  return -1;
}

void CKeySetControlUI::EnableButtons(bool enabled) {
  // The default button is not touched here.
  for (CControlUI* b : {m_saveBtn, m_cancelBtn, m_sendBtn})
    if (b) b->SetEnabled(enabled);
}

void CKeySetControlUI::SetCapturedCode(const AssignmentCode& code) {
  m_capturedKey = code.p2;
  const int key = FindKeyUsage(code.p2);
  if (m_keyText)
    m_keyText->SetText(key < 0 ? CDuiString() : CDuiString(Translate(kKeyNameTable[size_t(key)].name)));
}

int CKeySetControlUI::SetCapturedKey(int /*virtualKey*/, int scanCode, bool extended) {
  if (ShownFunction() != kFnKeyboard) return 0;
  const int entry = FindScanCode(scanCode, extended);
  if (entry < 0) return 0;
  const AssignmentCode code = kKeyNameTable[size_t(entry)].code;
  if (code.kind != kKindKeyboard) return 0;
  // Entries below kModifierEntries are modifiers: they select a box and keep the captured key. Any
  // other entry replaces the key and keeps the box.
  if (size_t(entry) < kModifierEntries) {
    SelectModifierBox(ModifierBoxOfEntry(entry));
  } else {
    SetCapturedCode(code);
  }
  // The capture is stored at once. The return value stays 1 even when Save refuses it.
  Save();
  return 1;
}

// ---- Actions ---------------------------------------------------------------

bool CKeySetControlUI::RefusesLastLeftClick(const AssignmentCode& next) const {
  // Only mouse-button devices guard the left click, and a new code that is itself a left click
  // never removes one.
  if (Style() != KeyEditorStyle::kMouseButtons || next == kLeftClickCode) return false;
  IKeySetHost* host = FindHost();
  if (!host) return false;
  int leftClicks = 0;
  bool editedIsLeftClick = false;
  for (const KeyAssignment& k : host->KeyAssignments()) {
    if (!(k.current == kLeftClickCode)) continue;
    ++leftClicks;
    editedIsLeftClick = editedIsLeftClick || k.index == m_record.index;
  }
  // Refuses only when the edited key holds the sole left click. For example, with two keys on left
  // click, changing one is allowed and leaves one.
  return editedIsLeftClick && leftClicks == 1;
}

int CKeySetControlUI::Save() {
  IKeySetHost* host = FindHost();
  if (!host) return 0;
  AssignmentCode next = m_record.current;
  // A failed build keeps the current code, so the save then stores the old code again.
  if (!BuildCode(ShownFunction(), next)) next = m_record.current;
  if (RefusesLastLeftClick(next)) {
    ShowMessage(kMsgOnlyLeftClick, true);
    // After the message, the controls are reset to the stored code.
    ShowCurrent();
    return 0;
  }
  // The previous record is kept so that a store the host refuses can be undone.
  const KeyAssignment before = m_record;
  m_record.current = next;
  if (!host->StoreKeyAssignment(m_record).Is(PageOutcome::kDone)) {
    // The page still holds the old code; show what the key really does.
    m_record = before;
    ShowCurrent();
    return 0;
  }
  // After a successful store, save, cancel and send stay enabled until an upload writes the keys.
  EnableButtons(true);
  return 1;
}

PageResult CKeySetControlUI::SendToDevice() {
  IKeySetHost* host = FindHost();
  if (!host) return PageNothing();
  const KeyUploadResult r = host->UploadKeyAssignments();
  if (r.macros.Is(PageOutcome::kTooLarge)) {
    // Nothing was written: the buttons stay so the user can retry.
    ShowMessage(FormatCount(Translate(kMsgMacrosTooLarge), r.macros.count), false);
    return r.macros;
  }
  // A failed macro block is reported, but the key table's outcome is still returned. The buttons
  // are disabled only when the keys were written.
  if (r.macros.Is(PageOutcome::kFailed)) ShowMessage(kMsgMacroBlockFailed, true);
  if (r.keys.Is(PageOutcome::kDone)) EnableButtons(false);
  return r.keys;
}

void CKeySetControlUI::RestoreDefault() {
  // The default is shown first on both paths.
  ShowDefault();
  if (Style() != KeyEditorStyle::kKeyboardKeys) {
    // Shown only: the user saves it like any other change.
    EnableButtons(true);
    return;
  }
  // The default is stored as it is: rebuilding it from the controls would
  // turn a right-hand modifier into its left-hand twin.
  IKeySetHost* host = FindHost();
  if (!host) return;
  const KeyAssignment before = m_record;
  m_record.current = m_record.defaultCode;
  if (!host->StoreKeyAssignment(m_record).Is(PageOutcome::kDone)) {
    m_record = before;
    ShowCurrent();
    return;
  }
  EnableButtons(true);
  // Keyboard defaults are uploaded at once; SendToDevice shows its own messages, and its result is
  // not used here.
  [[maybe_unused]] const PageResult sent = SendToDevice();
}

void CKeySetControlUI::Cancel() {
  // Reshowing the stored code discards any changes in the controls that were not saved.
  ShowCurrent();
  EnableButtons(false);
}

void CKeySetControlUI::ShowMessage(const std::string& text, bool isKey) const {
  HWND owner = m_owner;
  // Falls back to the editor's own paint window when no owner was set, and to 96 DPI without a
  // paint manager.
  if (!owner && m_pManager) owner = m_pManager->GetPaintWindow();
  const int dpi = m_pManager ? m_pManager->GetDPI() : 96;
  [[maybe_unused]] const int rc = ShowMessageBox(owner, "", text, dpi, isKey, kMsgButtonsOk);
}

std::string CKeySetControlUI::Translate(std::string_view key) const {
  // Language keys are looked up in the resource manager's text table.
  return CResourceManager::GetInstance()->GetText(CDuiString(std::string(key))).c_str();
}

// ---- Notifications ---------------------------------------------------------

void CKeySetControlUI::OnFunctionSelected() {
  const int function = ShownFunction();
  ShowFunction(function);
  if (function == kFnKeyboard) {
    // Choosing the keyboard function starts with no key and no box, so an old capture is not
    // carried over.
    m_capturedKey = 0;
    if (m_keyText) m_keyText->SetText("");
    SelectModifierBox(-1);
  }
  // Shows or hides the repeat count according to the ending already selected.
  if (function == kFnMacro) OnEndingSelected();
  EnableButtons(true);
}

void CKeySetControlUI::OnEndingSelected() {
  if (m_cycleLayout) m_cycleLayout->SetVisible(CurSel(m_ending) == kMacroEndingRepeat);
}

void CKeySetControlUI::OnModifierBox(int n) {
  // A box being deselected is ignored; only a newly selected box clears the others and saves.
  if (n < 0 || n >= kModifierBoxes || !m_boxes[n] || !m_boxes[n]->IsSelected()) return;
  SelectModifierBox(n);
  Save();
}

bool CKeySetControlUI::Owns(const CControlUI* c) const {
  // The sender is owned when it is this editor or has this editor among its ancestors.
  for (; c; c = c->GetParent())
    if (c == this) return true;
  return false;
}

bool CKeySetControlUI::DispatchNotify(TNotifyUI& msg) {
  // Returning false leaves messages from other controls to other handlers.
  if (!m_bound || !Owns(msg.pSender)) return false;
  const CDuiString name = msg.pSender->GetName();
  if (msg.sType == DUI_MSGTYPE_CLICK) {
    if (name.CompareNoCase("key_butt_keysave") == 0) Save();
    else if (name.CompareNoCase("key_butt_keydefalut") == 0) RestoreDefault();
    else if (name.CompareNoCase("key_butt_keycancel") == 0) Cancel();
    else if (name.CompareNoCase("key_butt_prosave") == 0) [[maybe_unused]] const PageResult sent = SendToDevice();
    else return false;
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
    if (name.CompareNoCase("keyset_function_combo") == 0) OnFunctionSelected();
    else if (name.CompareNoCase("keyset_macro_over_combo") == 0) {
      OnEndingSelected();
      EnableButtons(true);
    } else if (NameIn(name, kParameterCombos)) EnableButtons(true);
    else return false;
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
    const std::string n = name.c_str();
    // The name must be the prefix, compared case-insensitively, followed by at least one
    // character.
    if (n.size() <= std::strlen(kBoxPrefix) || CDuiString(n.substr(0, std::strlen(kBoxPrefix))).CompareNoCase(kBoxPrefix) != 0)
      return false;
    int box = -1;
    const char* digits = n.c_str() + std::strlen(kBoxPrefix);
    const auto [end, ec] = std::from_chars(digits, n.c_str() + n.size(), box);
    // Only a name ending in a whole decimal number selects a box; for example, key_ComBox_check_3
    // gives 3. OnModifierBox then checks the range.
    if (ec != std::errc() || end != n.c_str() + n.size()) return false;
    OnModifierBox(box);
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_TEXTCHANGED || msg.sType == DUI_MSGTYPE_KILLFOCUS) {
    if (!NameIn(name, kParameterEdits)) return false;
    // A focus loss is consumed without enabling the buttons; only a text change makes the edit
    // pending.
    if (msg.sType == DUI_MSGTYPE_TEXTCHANGED) EnableButtons(true);
    return true;
  }
  return false;
}

}  // namespace talmi
