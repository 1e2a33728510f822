#pragma once
// The key assignment editor ("KeySetControl"): a function list, one page of
// parameter controls per function, and the buttons that store the result
// for the selected key and send the assignments to the device. Built from
// "XML\CustomControlXML\KeySetControl.xml"; its page is found through
// IKeySetHost.
#include <string>
#include <vector>

#include "editors/key_set/key_set_host.h"
#include "editors/key_set/key_tables.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/notify_pump.h"
#include "toolkit/core/win_types.h"
#include "ui/device_kind.h"

namespace talmi {

class CComboUI;
class CContainerUI;
class CEditUI;
class COptionUI;
class CTabLayoutUI;

inline constexpr const char* kKeySetControlClass = "KeySetControl";
inline constexpr const char* kKeySetControlXml = "XML\\CustomControlXML\\KeySetControl.xml";

class CKeySetControlUI : public CHorizontalLayoutUI, public CNotifyPump {
 public:
  CKeySetControlUI();
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;
  void DoInit() override;

  // Whether the skin was found and built.
  bool IsBuilt() const { return m_built; }
  // The page that hosts the editor (nearest ancestor with the interface).
  IKeySetHost* FindHost() const;

  // The DeviceKind code of the page: a kind whose keys are keyboard keys
  // hides the mouse functions (DPI, gun keys), mouse buttons show every
  // function (the kind's descriptor says which).
  void SetDeviceKind(int kind);
  int GetDeviceKind() const { return m_deviceKind; }
  // Window that owns the editor's message boxes (the main window).
  void SetOwnerWindow(HWND owner) { m_owner = owner; }
  // One row per macro name in "keyset_macro_combo", none selected.
  void SetMacroList(const std::vector<std::string>& names);

  // Keeps the record (current and default) and shows its current code;
  // the device kind and the macro list are taken from the host first.
  void Load(const KeyAssignment& assignment);
  void ShowDefault();
  void ShowCurrent();
  // Reads the controls into the record's current code and returns the record.
  KeyAssignment Build();
  const KeyAssignment& Record() const { return m_record; }

  // Selects "key_ComBox_check_" n and clears the others; -1 clears all.
  void SelectModifierBox(int n);
  // The selected box, -1 when none.
  int SelectedModifierBox() const;
  // Enables or disables save, cancel and send.
  void EnableButtons(bool enabled);

  // Stores the key of the keyboard-key function (p2; p1 stays the boxes').
  void SetCapturedCode(const AssignmentCode& code);
  // A key captured by the input hook while the keyboard-key function is
  // shown: a modifier selects its box, any other key becomes the key; the
  // result is applied at once. 1 taken, 0 ignored (not a keyboard key, or
  // the keyboard-key function is not shown).
  int SetCapturedKey(int virtualKey, int scanCode, bool extended);

  // The function shown (user data of the selected function item), -1 none.
  int ShownFunction() const;

  // The user's actions (the same as the notifications).
  int Save();         // "key_butt_keysave": 1 stored, 0 refused or no host
  PageResult SendToDevice();  // "key_butt_prosave": the key table's outcome
  void RestoreDefault();  // "key_butt_keydefalut"
  void Cancel();          // "key_butt_keycancel"

 protected:
  bool DispatchNotify(TNotifyUI& msg) override;

 private:
  KeyEditorStyle Style() const;
  void Bind();
  bool Owns(const CControlUI* c) const;
  void ShowCode(const AssignmentCode& code);
  void ShowFunction(int function);
  void SelectFunctionItem(int function);
  void ShowKeyboardCode(const AssignmentCode& code);
  void ShowMacroCode(const AssignmentCode& code);
  bool BuildCode(int function, AssignmentCode& out) const;
  bool RefusesLastLeftClick(const AssignmentCode& next) const;
  void ShowMessage(const std::string& text, bool isKey) const;
  std::string Translate(std::string_view key) const;
  void OnFunctionSelected();
  void OnEndingSelected();
  void OnModifierBox(int n);

  bool m_built = false;
  bool m_bound = false;
  int m_deviceKind = KindCode(DeviceKind::KeyboardCable);
  HWND m_owner = nullptr;
  KeyAssignment m_record;
  uint8_t m_capturedKey = 0;
  size_t m_macroCount = 0;

  CComboUI* m_function = nullptr;
  CTabLayoutUI* m_pages = nullptr;
  CControlUI* m_layout = nullptr;
  CComboUI* m_mouseKey = nullptr;
  CComboUI* m_swingDir = nullptr;
  CEditUI* m_swingCount = nullptr;
  CEditUI* m_swingDelay = nullptr;
  CEditUI* m_swingSpeed = nullptr;
  CComboUI* m_wheelDir = nullptr;
  CEditUI* m_wheelCount = nullptr;
  CEditUI* m_wheelDelay = nullptr;
  CEditUI* m_wheelSpeed = nullptr;
  CComboUI* m_dpi = nullptr;
  CEditUI* m_fireInterval = nullptr;
  CEditUI* m_fireCount = nullptr;
  CEditUI* m_keyText = nullptr;
  COptionUI* m_boxes[kModifierBoxes] = {};
  CComboUI* m_media = nullptr;
  CComboUI* m_system = nullptr;
  CComboUI* m_macro = nullptr;
  CComboUI* m_ending = nullptr;
  CControlUI* m_cycleLayout = nullptr;
  CEditUI* m_cycleCount = nullptr;
  CComboUI* m_gunKey = nullptr;
  CComboUI* m_shortcut = nullptr;
  CControlUI* m_saveBtn = nullptr;
  CControlUI* m_cancelBtn = nullptr;
  CControlUI* m_sendBtn = nullptr;
  CControlUI* m_defaultBtn = nullptr;
};

}  // namespace talmi
