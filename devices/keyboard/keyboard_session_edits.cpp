// The keyboard session's side of the editors' changes: lighting records,
// and the macros the keys use.
#include "devices/keyboard/keyboard_session.h"
#include "profiles/macro_numbering.h"

namespace talmi {

PageResult CKeyboardSession::ApplyLightInfo(const LightInfo& info, bool customGroupChanged) {
  SetLightInfo(info);
  if (customGroupChanged) LoadCustomGroup(info.customGroup);
  const PageResult saved = FlushProfile();
  return Worst(saved, WriteDeviceSettings(0, 0, 0, 0, 0));
}

PageResult CKeyboardSession::ApplyAudioLightInfo(const AudioLightInfo& info) {
  SetAudioLightInfo(info);
  return Worst(FlushProfile(), PageDone());
}

bool CKeyboardSession::MacroInUse(uint8_t index) {
  for (const KeyAssignment& k : GetKeyAssignments()) {
    if (k.index < kKbRealKeys && IsMacroAssignment(k.current) && k.current.p1 == index) return true;
  }
  return false;
}

PageResult CKeyboardSession::OnMacroDeleted(uint8_t index) {
  // Every profile of the kind, the current one through the session's state.
  PageResult result = PageNothing();
  m_profileList.SetFolders(DataFolder(), DefaultProfilePath());
  // The list as it is now (another part of the program may have added to it).
  if (m_profileList.InitProfiles() != 1) return PageOutcomeOf(PageOutcome::kNotSaved);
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
    if (other.Save() != 1) return PageOutcomeOf(PageOutcome::kNotSaved);
    result = PageDone();
  }
  std::vector<KeyAssignment> keys = GetKeyAssignments();
  if (!RemapMacrosAfterDelete(keys, index)) return result;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_keys = keys;
  }
  m_profile.SetKeyList(keys);
  const PageResult saved = FlushProfile();
  if (!saved.Ok()) return saved;
  if (View()) View()->ShowKeys();
  // Without the keyboard the profiles are what counts; it gets them on attach.
  const KeyUploadResult up = UploadKeyAssignments();
  if (!up.macros.Ok() && !up.macros.Is(PageOutcome::kNotAttached)) return up.macros;
  if (!up.keys.Ok() && !up.keys.Is(PageOutcome::kNotAttached)) return up.keys;
  return PageDone();
}

}  // namespace talmi
