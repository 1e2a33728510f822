#pragma once
// CDeviceProfileUI: the profile selector of a device page, built from
// "XML\CustomControlXML\DeviceProfile.xml". It shows the profile list of the
// page's kind (CProfileList keeps the file and the naming rules) in
// "device_profile_combo", lets the user add, copy, rename, delete, reset,
// import and export profiles from its toolbar and profile menu, and shows
// the page's function view on its tab options. Picking a profile in the
// combo is applied by the main window (its timer asks the page), not here.
#include <functional>
#include <string>

#include "profiles/profile_list.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/notify_pump.h"

namespace talmi {

class CComboUI;
class CEditUI;
class COptionUI;
class IProfileHost;

inline constexpr const char* kDeviceProfileClass = "DeviceProfile";
inline constexpr const char* kDeviceProfileXml = "XML\\CustomControlXML\\DeviceProfile.xml";

// Skin names inside the selector.
inline constexpr const char* kProfileComboName = "device_profile_combo";
inline constexpr const char* kProfileNameEditName = "device_profile_name_edit";
inline constexpr const char* kProfileMenuName = "profile_menu_layout";
inline constexpr const char* kProfileAddBtn = "device_add_btn";
inline constexpr const char* kProfileDeleteBtn = "device_sub_btn";
inline constexpr const char* kProfileCopyBtn = "device_copy_btn";
inline constexpr const char* kProfileImportBtn = "device_import_btn";
inline constexpr const char* kProfileExportBtn = "device_export_btn";
inline constexpr const char* kProfileResetBtn = "device_reset_btn";
inline constexpr const char* kProfileRenameBtn = "device_profile_edit_save_btn";
inline constexpr const char* kProfileMenuBtn = "profile_fun_spread_btn";

// The function tabs, by view number 1-8.
inline constexpr const char* kFunctionTabNames[] = {
    "deng_Op_tab",   "key_Op_tab",        "macro_Op_tab", "system_Op_tab",
    "cursor_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab",
};
inline constexpr int kFunctionTabCount = 8;

// Text keys the selector shows.
inline constexpr const char* kTextNameTaken = "message_text_5";
inline constexpr const char* kTextNameBlank = "message_text_25";
inline constexpr const char* kTextConfirmReset = "message_text_22";

// Height of a combo row (96-DPI units).
inline constexpr int kProfileRowHeight = 30;

// The file dialogs of import and export. Tests set a chooser that hands a
// path instead of asking; "" means the user cancelled.
struct ProfilePathRequest {
  HWND owner = nullptr;
  bool save = false;
};
using ProfilePathChooser = std::function<std::string(const ProfilePathRequest&)>;
// Unset (the default) asks with the desktop's file dialog.
void SetProfilePathChooser(ProfilePathChooser chooser);

class CDeviceProfileUI : public CHorizontalLayoutUI, public CNotifyPump {
 public:
  CDeviceProfileUI();
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // Set-up, in the order the page makes the calls.
  void SetDeviceKind(int kind);
  void SetFolders(const std::string& folder, const std::string& templatePath);
  // The clock new profile ids are made from (tests fix it).
  void SetIdClock(WallClock clock) { m_list.SetIdClock(clock); }
  // Loads or creates the list, fills the combo, selects the stored profile
  // and shows the tabs of the kind. 1 done, -1 the list could not be written.
  int InitProfiles();
  // Set-up from the host page: kind, folders, InitProfiles, tab 1, and the
  // selected profile's id handed to the page. 1 done, 0 no host or folder.
  int AttachToHost();

  // Shows entry index in the combo and the name edit and stores it as the
  // selected one; the combo reports the pick only when notify is set.
  void SelectProfile(int index, bool notify);
  int GetSelectedIndex() const;
  const std::string& GetCurrentUUID() const { return m_list.CurrentUUID(); }
  std::string GetEditedName() const;
  void SetEditedName(const std::string& name);
  void ShowProfileMenu(bool visible);
  bool IsProfileMenuVisible() const;
  int GetProfileCount() const { return m_list.GetProfileCount(); }
  std::string GetProfileFilePath(int index) const { return m_list.GetProfileFilePath(index); }
  const CProfileList& List() const { return m_list; }

  // The list operations; results as CProfileList's.
  int AddProfile();
  int DeleteProfile();
  int CopyProfile();
  int ImportProfile(const std::string& path);
  int ExportProfile(const std::string& path);
  int ResetProfile();
  int RenameProfile(const std::string& name);
  // Selects tab option n (1-8) and clears the others; any other n clears
  // all. Nothing unless all eight options exist.
  void SelectTab(int n);

  // The toolbar's clicks as the user makes them: confirmations, refusals
  // and file dialogs included.
  void OnAddClicked();
  void OnDeleteClicked();
  void OnCopyClicked();
  void OnImportClicked();
  void OnExportClicked();
  void OnResetClicked();
  void OnRenameClicked();
  void OnMenuClicked();

 private:
  // The skin controls, looked up inside the selector once, on first use.
  struct Parts {
    CComboUI* combo = nullptr;
    CEditUI* nameEdit = nullptr;
    CControlUI* menu = nullptr;
    COptionUI* tabs[kFunctionTabCount] = {};
  };
  const Parts& Find() const;
  void Refill();
  void ShowTabsOfKind();
  IProfileHost* Host() const;
  HWND OwnerWindow() const;
  int Dpi() const;
  int Ask(const char* key, int buttons, HWND parent) const;

  CProfileList m_list;
  bool m_built = false;
  mutable bool m_found = false;
  mutable Parts m_parts;
};

// The selector inside a page (or any container); null when there is none.
CDeviceProfileUI* FindProfileSelector(CControlUI* root);

}  // namespace talmi
