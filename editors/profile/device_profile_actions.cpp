// The selector's toolbar as the user drives it: confirmations and refusals
// through the message box, import and export through the file dialogs.
#include <mutex>
#include <utility>

#include "editors/profile/device_profile_ui.h"
#include "editors/profile/profile_host.h"
#include "toolkit/window/file_dialog.h"
#include "toolkit/window/window_wnd.h"
#include "ui/message_box.h"

namespace talmi {

namespace {

// Filter for the profile file dialogs; saves also get the "json" default suffix.
constexpr const char* kProfileFilterName = "Profile Files(*.json)";
constexpr const char* kProfilePatterns = "*.json;";
constexpr const char* kProfileSuffix = "json";

// Guards the chooser that SetProfilePathChooser can replace while ChoosePath reads it.
std::mutex g_chooserLock;
ProfilePathChooser& Chooser() {
  static ProfilePathChooser chooser;
  return chooser;
}

std::string ChoosePath(const ProfilePathRequest& request) {
  ProfilePathChooser chooser;
  {
    std::lock_guard<std::mutex> g(g_chooserLock);
    // The chooser is copied under the lock and called outside it. A slow dialog then holds no
    // lock, and a replacement made meanwhile does not affect this call.
    chooser = Chooser();
  }
  // An empty chooser falls back to the file dialog.
  if (chooser) return chooser(request);
  FileDialogRequest dialog;
  dialog.owner = request.owner;
  dialog.save = request.save;
  dialog.filterName = kProfileFilterName;
  dialog.patterns = kProfilePatterns;
  if (request.save) dialog.defaultSuffix = kProfileSuffix;
  return ShowFileDialog(dialog);
}

}  // namespace

// Passing an empty chooser restores the file dialog.
void SetProfilePathChooser(ProfilePathChooser chooser) {
  std::lock_guard<std::mutex> g(g_chooserLock);
  Chooser() = std::move(chooser);
}

int CDeviceProfileUI::Ask(const char* key, int buttons, HWND parent) const {
  return ShowMessageBox(parent, "", key, Dpi(), true, buttons);
}

void CDeviceProfileUI::OnAddClicked() { [[maybe_unused]] const int r = AddProfile(); }

void CDeviceProfileUI::OnDeleteClicked() { [[maybe_unused]] const int r = DeleteProfile(); }

void CDeviceProfileUI::OnCopyClicked() { [[maybe_unused]] const int r = CopyProfile(); }

void CDeviceProfileUI::OnImportClicked() {
  // Import and export need a selected profile; without one no dialog opens.
  if (GetSelectedIndex() < 0) return;
  const std::string path = ChoosePath({OwnerWindow(), false});
  // An empty path ends here without importing.
  if (path.empty()) return;
  // A file that names no profile is refused by the list, without a word.
  [[maybe_unused]] const int r = ImportProfile(path);
}

void CDeviceProfileUI::OnExportClicked() {
  if (GetSelectedIndex() < 0) return;
  const std::string path = ChoosePath({OwnerWindow(), true});
  if (path.empty()) return;
  [[maybe_unused]] const int r = ExportProfile(path);
}

void CDeviceProfileUI::OnResetClicked() {
  const HWND owner = OwnerWindow();
  // Goes on only when the answer is 1; a failed reset ends quietly.
  if (Ask(kTextConfirmReset, kMsgButtonsConfirmCancel, owner) != 1) return;
  if (ResetProfile() != 1) return;
  // The owner has the page reload and re-send the profile.
  if (owner) talmi::SendMessage(owner, kMsgProfileWasReset, 0, 0);
}

void CDeviceProfileUI::OnRenameClicked() {
  const std::string name = GetEditedName();
  // An empty edited name is ignored without a message, and RenameProfile results other than taken
  // or blank show nothing.
  if (name.empty()) return;
  switch (RenameProfile(name)) {
    case kRenameTaken: Ask(kTextNameTaken, kMsgButtonsOk, nullptr); break;
    case kRenameBlank: Ask(kTextNameBlank, kMsgButtonsOk, nullptr); break;
    default: break;
  }
}

// Shows the menu when it is hidden and hides it when it is shown.
void CDeviceProfileUI::OnMenuClicked() { ShowProfileMenu(!IsProfileMenuVisible()); }

}  // namespace talmi
