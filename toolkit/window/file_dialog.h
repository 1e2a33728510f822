#pragma once
// The desktop's file dialogs: one file to open or a path to save to,
// owned by a window, offering one filter ("Profile Files(*.json)" with the
// patterns "*.json"). Both run modally on the UI thread and return the
// chosen path, or "" when the user cancelled.
#include <string>

#include "toolkit/core/win_types.h"

namespace talmi {

struct FileDialogRequest {
  HWND owner = nullptr;
  bool save = false;            // save dialog (a new name may be typed)
  std::string filterName;       // shown text, e.g. "Profile Files(*.json)"
  std::string patterns;         // ";"-separated, e.g. "*.json;"
  std::string defaultSuffix;    // added to a typed name without one ("" none)
};

std::string ShowFileDialog(const FileDialogRequest& request);

}  // namespace talmi
