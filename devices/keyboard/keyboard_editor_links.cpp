/*
 * Forwards the page's key editor calls to a control only when a run-time check finds it is a
 * CKeySetControlUI, so a null control or one of any other class is ignored without effect.
 */
#include "devices/keyboard/keyboard_editor_links.h"

#include "editors/key_set/key_set_control_ui.h"

namespace talmi {

namespace {

// Null is tested before the dynamic_cast. A control of another class also yields null, and each
// caller treats null as nothing to do.
CKeySetControlUI* AsKeyEditor(CControlUI* c) { return c ? dynamic_cast<CKeySetControlUI*>(c) : nullptr; }

}  // namespace

void SetUpKeyEditor(CControlUI* control, int kind, HWND owner, const std::vector<std::string>& macroNames) {
  CKeySetControlUI* editor = AsKeyEditor(control);
  if (!editor) return;
  editor->SetDeviceKind(kind);
  editor->SetVisible(false);
  editor->SetOwnerWindow(owner);
  editor->SetMacroList(macroNames);
}

void SetKeyEditorMacros(CControlUI* control, const std::vector<std::string>& macroNames) {
  if (CKeySetControlUI* editor = AsKeyEditor(control)) editor->SetMacroList(macroNames);
}

void LoadKeyEditor(CControlUI* control, const KeyAssignment& assignment) {
  if (CKeySetControlUI* editor = AsKeyEditor(control)) editor->Load(assignment);
}

}  // namespace talmi
