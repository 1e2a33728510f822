// Hook records to the editors of a page.
#include "app/main_wnd/hook_editors.h"

#include "editors/key_set/key_set_control_ui.h"
#include "editors/macro/macro_control.h"
#include "toolkit/core/paint_manager.h"

namespace talmi {
namespace {

template <class Editor>
Editor* FindEditor(CControlUI* page, const char* cls) {
  if (!page || !page->GetManager()) return nullptr;
  return dynamic_cast<Editor*>(page->GetManager()->FindSubControlByClass(page, cls));
}

}  // namespace

int GiveKeyToKeyEditor(CControlUI* page, const HookEvent& event) {
  // A key is taken when pressed; its release would apply it a second time.
  if (!event.keyboard || !IsHookKeyDown(event.code)) return 0;
  auto* editor = FindEditor<CKeySetControlUI>(page, kKeySetControlClass);
  if (!editor) return 0;
  return editor->SetCapturedKey(int(event.key.vkCode), int(event.key.scanCode),
                                event.key.Extended());
}

int GiveToMacroEditor(CControlUI* page, const HookEvent& event) {
  auto* editor = FindEditor<CMacroControlUI>(page, kMacroControlClass);
  return editor ? editor->OnHookEvent(event) : 0;
}

}  // namespace talmi
