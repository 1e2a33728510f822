#pragma once
// The desktop's file dialogs: one file to open or a path to save to,
// owned by a window, offering one filter ("Profile Files(*.json)" with the
// patterns "*.json"). Both run modally on the UI thread and return the
// chosen path, or "" when the user cancelled.
//
// Where the desktop offers its own dialog (xdg-desktop-portal, through the
// Qt platform theme the program picks at start) that dialog is shown;
// otherwise Qt's dialog, in the program's dark colours (toolkit_app.cpp)
// and in the language of the resource manager. Each starts in the folder the last dialog ended
// in, else in the user's home folder.
#include <string>

#include "toolkit/core/win_types.h"

namespace talmi {

struct FileDialogRequest {
  HWND owner = nullptr;
  bool save = false;            // save dialog (a new name may be typed)
  std::string filterName;       // shown text, e.g. "Profile Files(*.json)"
  std::string patterns;         // ";"-separated, e.g. "*.json;"
  std::string defaultSuffix;    // added to a typed name without one ("" none)
  std::string suggestedName;    // the name a save dialog offers ("" none)
};

std::string ShowFileDialog(const FileDialogRequest& request);

// The filter as Qt reads it: the shown text once, the patterns in
// parentheses only when the text does not already end with them.
std::string FileDialogFilter(const FileDialogRequest& request);
// The folder a dialog starts in, and the rule that moves it: a chosen
// file's folder becomes the next start.
std::string FileDialogStartFolder();
void RememberFileDialogFolder(const std::string& chosenPath);

}  // namespace talmi
