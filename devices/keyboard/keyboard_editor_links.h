#pragma once
// The page's calls into the key assignment editor, kept in their own unit
// (the editor's tables and the profile folders' names must not meet).
#include <string>
#include <vector>

#include "profiles/key_assignment.h"
#include "toolkit/core/win_types.h"

namespace talmi {

class CControlUI;

// Each does nothing when control is not the key editor.
// kind: the page's DeviceKind code.
void SetUpKeyEditor(CControlUI* control, int kind, HWND owner, const std::vector<std::string>& macroNames);
void SetKeyEditorMacros(CControlUI* control, const std::vector<std::string>& macroNames);
void LoadKeyEditor(CControlUI* control, const KeyAssignment& assignment);

}  // namespace talmi
