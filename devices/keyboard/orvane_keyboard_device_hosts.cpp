// What the keyboard page does for the editors it hosts: the lighting editor,
// the key assignment editor and the macro editor. Every change goes to the
// session; the page shows the result.
#include "devices/keyboard/keyboard_editor_links.h"
#include "devices/keyboard/orvane_keyboard_device.h"
#include "editors/light/light_control_ui.h"

namespace talmi {

namespace {

// Names under which the lighting and key editors are looked up in the page.
constexpr const char* kLightEditorName = "LightControlItem";
constexpr const char* kKeyEditorName = "KeySetControlItem";

}  // namespace

// --- set-up -------------------------------------------------------------------

void COrvaneKeyboardDevice::InitEditors() {
  // The light library is loaded before the lighting editor is set up. When no lighting editor is
  // found, only its set-up is skipped; the key editor is set up either way.
  m_keyboard.LoadLightLibrary();
  if (auto* light = dynamic_cast<CLightControlUI*>(FindInPage(kLightEditorName))) {
    light->SetDeviceKind(m_keyboard.ProfileDeviceKind());
    light->InitFromHost();
  }
  SetUpKeyEditor(FindInPage(kKeyEditorName), m_keyboard.ProfileDeviceKind(), GetMainWindow(),
                 m_keyboard.NameLists().macroNames);
}

void COrvaneKeyboardDevice::ShowRecordsInLightEditor() {
  auto* light = dynamic_cast<CLightControlUI*>(FindInPage(kLightEditorName));
  if (!light) return;
  const LightInfo info = m_keyboard.GetLightInfo();
  light->SetLightInfo(info);
  // The count returned by SetAudioLightInfo is not used.
  [[maybe_unused]] const int shown = light->SetAudioLightInfo(m_keyboard.GetAudioLightInfo());
  light->SetCustomGroup(info.customGroup);
}

// --- lighting -----------------------------------------------------------------

std::vector<LightModeEntry> COrvaneKeyboardDevice::LightModes() const {
  std::vector<LightModeEntry> modes;
  const PageNameLists& n = m_keyboard.NameLists();
  for (size_t i = 0; i < n.modeNames.size(); ++i) {
    // A mode missing from the visibility list counts as visible, and one missing from the code
    // list uses its own index as its code, as ModeCodeOf does; with three names and two codes, the
    // third mode's code is 2.
    modes.push_back({n.modeNames[i], i < n.modeVisible.size() ? n.modeVisible[i] != 0 : true,
                     i < n.modeCodes.size() ? int(n.modeCodes[i]) : int(i)});
  }
  return modes;
}

PageResult COrvaneKeyboardDevice::ApplyLightInfo(const LightInfo& info, LightChange what) {
  // The session is told the change is a custom group only for LightChange::kCustomGroup.
  const PageResult r = m_keyboard.ApplyLightInfo(info, what == LightChange::kCustomGroup);
  // Failures are reported to the user here and also returned to the editor.
  ReportSaveFailure(r);
  return r;
}

PageResult COrvaneKeyboardDevice::ApplyAudioLightInfo(const AudioLightInfo& info) {
  const PageResult r = m_keyboard.ApplyAudioLightInfo(info);
  ReportSaveFailure(r);
  return r;
}

// --- keys -----------------------------------------------------------------------

PageResult COrvaneKeyboardDevice::StoreKeyAssignment(const KeyAssignment& assignment) {
  return m_keyboard.StoreKeyAssignment(assignment);
}

KeyUploadResult COrvaneKeyboardDevice::UploadKeyAssignments() {
  return m_keyboard.UploadKeyAssignments();
}

// --- macros -----------------------------------------------------------------------

void COrvaneKeyboardDevice::OnMacroNamesChanged(const std::vector<std::string>& names) {
  // The session's list, the key editor's macro choices and then the key labels are updated, since
  // labels and tooltips show macro names.
  m_keyboard.SetMacroNames(names);
  SetKeyEditorMacros(FindInPage(kKeyEditorName), names);
  RelabelKeys();
}

void COrvaneKeyboardDevice::OnMacroSaved(size_t index) {
  // Assignments are uploaded again only when some key uses the saved macro; the upload result is
  // discarded.
  if (m_keyboard.MacroInUse(uint8_t(index))) [[maybe_unused]] const KeyUploadResult r = m_keyboard.UploadKeyAssignments();
}

PageResult COrvaneKeyboardDevice::OnMacroDeleted(uint8_t index) { return m_keyboard.OnMacroDeleted(index); }

}  // namespace talmi
