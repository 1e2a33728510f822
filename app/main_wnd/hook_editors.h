#pragma once
// Handing a hook record to the editor of a page: the key editor takes
// single-key captures, the macro editor the records of its recording modes.
// Kept apart from the page classes (the editors' headers and the page's
// share names that must not meet in one file).
#include "platform/input_hook/hook_records.h"

namespace talmi {

class CControlUI;

// 1 when the page's key editor took the key, 0 otherwise.
int GiveKeyToKeyEditor(CControlUI* page, const HookEvent& event);
// The macro editor's answer (1 took it), 0 without a macro editor.
int GiveToMacroEditor(CControlUI* page, const HookEvent& event);

}  // namespace talmi
