// What the keyboard page does for the editors it hosts: the lighting editor,
// the key assignment editor and the macro editor.
#include "devices/keyboard/orvane_keyboard_device.h"
#include "devices/keyboard/keyboard_editor_links.h"
#include "editors/light/light_control_ui.h"
#include "profiles/macro_numbering.h"

namespace talmi {

namespace {

constexpr const char* kLightEditorName = "LightControlItem";
constexpr const char* kKeyEditorName = "KeySetControlItem";

}  // namespace

// --- set-up -------------------------------------------------------------------

void COrvaneKeyboardDevice::InitEditors() {
  LoadLightLibrary();
  if (auto* light = dynamic_cast<CLightControlUI*>(FindInPage(kLightEditorName))) {
    light->SetDeviceKind(kLightKindKeyboard);
    light->InitFromHost();
  }
  SetUpKeyEditor(FindInPage(kKeyEditorName), GetMainWindow(), m_names.macroNames);
}

void COrvaneKeyboardDevice::ShowRecordsInLightEditor() {
  auto* light = dynamic_cast<CLightControlUI*>(FindInPage(kLightEditorName));
  if (!light) return;
  LightInfo info;
  AudioLightInfo audio;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    info = m_light;
    audio = m_audio;
  }
  light->SetLightInfo(info);
  [[maybe_unused]] const int shown = light->SetAudioLightInfo(audio);
  light->SetCustomGroup(info.customGroup);
}

// --- lighting -----------------------------------------------------------------

std::vector<LightModeEntry> COrvaneKeyboardDevice::LightModes() const {
  std::vector<LightModeEntry> modes;
  const PageNameLists& n = m_names;
  for (size_t i = 0; i < n.modeNames.size(); ++i) {
    modes.push_back({n.modeNames[i], i < n.modeVisible.size() ? n.modeVisible[i] != 0 : true,
                     i < n.modeCodes.size() ? int(n.modeCodes[i]) : int(i)});
  }
  return modes;
}

int COrvaneKeyboardDevice::ApplyLightInfo(const LightInfo& info, LightChange what) {
  SetLightInfo(info);
  if (what == LightChange::kCustomGroup) LoadCustomGroup(info.customGroup);
  FlushProfile();
  return WriteDeviceSettings(0, 0, 0, 0, 0);
}

int COrvaneKeyboardDevice::ApplyAudioLightInfo(const AudioLightInfo& info) {
  SetAudioLightInfo(info);
  FlushProfile();
  return 1;
}

// --- keys -----------------------------------------------------------------------

int COrvaneKeyboardDevice::StoreKeyAssignment(const KeyAssignment& assignment) {
  if (assignment.index >= kKbRealKeys) return 0;
  SetKeyAssignment(assignment.index, assignment.current);
  if (m_profile.Save() != 1) return -1;
  RelabelKeys();
  return 1;
}

KeyUploadResult COrvaneKeyboardDevice::UploadKeyAssignments() {
  KeyUploadResult r;
  r.macros = WriteMacroIndices(GetMacroIndices());
  if (r.macros > 0) return r;
  r.keys = RewriteKeyAssignments();
  FlushProfile();
  return r;
}

// --- macros -----------------------------------------------------------------------

void COrvaneKeyboardDevice::OnMacroNamesChanged(const std::vector<std::string>& names) {
  m_names.macroNames = names;
  SetKeyEditorMacros(FindInPage(kKeyEditorName), names);
  RelabelKeys();
}

void COrvaneKeyboardDevice::OnMacroSaved(size_t index) {
  if (MacroInUse(uint8_t(index))) [[maybe_unused]] const KeyUploadResult r = UploadKeyAssignments();
}

bool COrvaneKeyboardDevice::MacroInUse(uint8_t index) {
  for (const KeyAssignment& k : GetKeyAssignments()) {
    if (k.index < kKbRealKeys && IsMacroAssignment(k.current) && k.current.p1 == index) return true;
  }
  return false;
}

int COrvaneKeyboardDevice::OnMacroDeleted(uint8_t index) {
  // Every profile of the kind, the current one through the page's state.
  int result = 0;
  m_profileList.SetFolders(DataFolder(), DefaultProfilePath());
  // The list as it is now (another part of the program may have added to it).
  if (m_profileList.InitProfiles() != 1) return -1;
  const int count = m_profileList.GetProfileCount();
  for (int i = 0; i < count; ++i) {
    const std::string path = m_profileList.GetProfileFilePath(i);
    if (path.empty() || path == m_profile.GetProfilePath()) continue;
    CKeyboardProfiledata other;
    other.SetDefaultProfilePath(DefaultProfilePath());
    other.SetProfilePath(path);
    other.LoadDeviceEntry(path);
    std::vector<KeyAssignment> keys = other.GetKeyList();
    if (!RemapMacrosAfterDelete(keys, index)) continue;
    other.SetKeyList(keys);
    if (other.Save() != 1) return -1;
    result = 1;
  }
  std::vector<KeyAssignment> keys = GetKeyAssignments();
  if (!RemapMacrosAfterDelete(keys, index)) return result;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_keys = keys;
  }
  m_profile.SetKeyList(keys);
  if (m_profile.Save() != 1) return -1;
  RelabelKeys();
  const KeyUploadResult up = UploadKeyAssignments();
  return up.macros != 0 || up.keys < 0 ? -1 : 1;
}

}  // namespace talmi
