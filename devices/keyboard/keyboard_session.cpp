// The keyboard session: its state and its profile.
#include "devices/keyboard/keyboard_session.h"

#include <algorithm>

#include "profiles/macro_library.h"
#include "profiles/profile_folders.h"

namespace talmi {

namespace {

// Given to the profile as its entry index before the profile file is selected.
constexpr unsigned kProfileEntry = 0;
constexpr int kKeyboardView = 0;

}  // namespace

// The session starts with all 170 keys at their factory codes. Every key slot and light slot
// starts as kKbNoSlot.
CKeyboardSession::CKeyboardSession() : CDeviceSession({.light = "KB灯光线程设定退出"}) {
  m_keys.reserve(kKbKeyIndices);
  for (int i = 0; i < kKbKeyIndices; ++i) m_keys.push_back(FactoryAssignment(i));
  m_keySlots.fill(kKbNoSlot);
  m_lightSlots.fill(kKbNoSlot);
}

// StopThreads runs first in the destructor, while every member the threads use still exists.
CKeyboardSession::~CKeyboardSession() { StopThreads(); }

// --- state ------------------------------------------------------------------

KeyboardSettingsBlock CKeyboardSession::GetSettingsBlock() const {
  // Each getter returns a copy taken under m_stateLock, so the caller never sees another thread's
  // half-written value.
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_block;
}

LightInfo CKeyboardSession::GetLightInfo() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_light;
}

AudioLightInfo CKeyboardSession::GetAudioLightInfo() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_audio;
}

KbSystemSettings CKeyboardSession::GetSystemSettings() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_system;
}

std::vector<KeyAssignment> CKeyboardSession::GetKeyAssignments() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_keys;
}

std::array<uint8_t, StatusRecord::kWireSize> CKeyboardSession::LastStatus() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_status;
}

// The mode-change test and the block update share one lock. The profile write and the preview
// reset run after the lock is released.
void CKeyboardSession::SetLightInfo(const LightInfo& info) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    changed = info.selectItem != m_light.selectItem;
    m_light = info;
    m_block.head.mode = info.selectItem;
    m_block.head.SetSpeed(info.speed);
  }
  m_profile.SetLightInfo(info);
  // The preview is reset when the mode changes. In custom mode it is reset on every call, for
  // example when custom is sent again with new colours.
  if (changed || info.selectItem == kKbModeCustom) ResetPreview();
}

void CKeyboardSession::SetAudioLightInfo(const AudioLightInfo& info) {
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_audio = info;
  }
  m_profile.SetAudioLightInfo(info);
}

void CKeyboardSession::SetSystemSettings(const KbSystemSettings& s) {
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_system = s;
  }
  // The settings are packed into three words and stored as the profile's system stages.
  // LoadProfile and ReloadProfile unpack them with UnpackSystemSettings.
  const SystemWords w = PackSystemSettings(s);
  m_profile.SetSystemStages(w.w0, w.w1, w.w2);
}

// The profile is always saved first. With write set, the result combines the save and the device
// write through Worst.
PageResult CKeyboardSession::StoreSystemSettings(const KbSystemSettings& s, bool write) {
  SetSystemSettings(s);
  const PageResult saved = FlushProfile();
  if (!write) return saved;
  return Worst(saved, WriteDeviceSettings(0, 0, 0, 0, 0));
}

void CKeyboardSession::SetKeyAssignment(int index, const AssignmentCode& code) {
  std::vector<KeyAssignment> keys;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    // An out-of-range index returns without touching the key list or the profile.
    if (index < 0 || size_t(index) >= m_keys.size()) return;
    m_keys[size_t(index)].current = code;
    // The list is copied out, so SetKeyList runs without holding m_stateLock.
    keys = m_keys;
  }
  m_profile.SetKeyList(keys);
}

PageResult CKeyboardSession::StoreKeyAssignment(const KeyAssignment& assignment) {
  // Only real keys 0-125 are stored. For indices 126-169 it returns PageNothing without saving or
  // redrawing.
  if (assignment.index >= kKbRealKeys) return PageNothing();
  SetKeyAssignment(assignment.index, assignment.current);
  const PageResult saved = FlushProfile();
  if (View()) View()->ShowKeys();
  return saved.Ok() ? PageDone() : saved;
}

KbPreviewFrame CKeyboardSession::GetPreviewFrame() const {
  std::lock_guard<std::mutex> g(m_frameLock);
  return m_frame;
}

// Returns the frame along with the keys changed since the last call, then clears the dirty set, so
// each change is reported only once.
KbPreviewFrame CKeyboardSession::TakeFrameChanges(kb::PreviewChanges& changed) {
  std::lock_guard<std::mutex> g(m_frameLock);
  changed = m_dirty;
  m_dirty.reset();
  return m_frame;
}

bool CKeyboardSession::HasPendingRepaint() const {
  std::lock_guard<std::mutex> g(m_frameLock);
  return m_dirty.any();
}

// Keys outside 0-169 are dropped. Each accepted write marks its key dirty for the next
// TakeFrameChanges.
void CKeyboardSession::SetPreviewEntry(int key, const KbPreviewEntry& e) {
  if (key < 0 || key >= kKbKeyIndices) return;
  std::lock_guard<std::mutex> g(m_frameLock);
  m_frame[size_t(key)] = e;
  m_dirty.set(size_t(key));
}

// --- profile ----------------------------------------------------------------

void CKeyboardSession::LoadProfileFile() {
  const std::string folder = DataFolder();
  if (folder.empty()) return;
  // The selector names the profile; without one the list's own selection.
  std::string id = GetCurrentProfileId();
  // With no stored id, the profile list is set up from the folders. It must return 1, and its
  // current UUID then becomes the session's id.
  if (id.empty()) {
    m_profileList.SetFolders(folder, DefaultProfilePath());
    if (m_profileList.InitProfiles() != 1) return;
    id = m_profileList.CurrentUUID();
    SetCurrentProfileId(id);
  }
  m_profile.SetDefaultProfilePath(DefaultProfilePath());
  m_profile.SetEntryIndex(kProfileEntry);
  // Selection must return 1 before the light library path is set.
  if (m_profile.SelectProfileFile(folder, id) != 1) return;
  m_profile.SetLightLibraryPath(folder + GetLightSettingsName() + kLightLibraryExtension);
}

std::string CKeyboardSession::GetProfileName() { return m_profile.GetProfilePath(); }

PageResult CKeyboardSession::LoadProfile() {
  LoadProfileFile();
  // An empty path means LoadProfileFile found no profile to select.
  if (m_profile.GetProfilePath().empty()) return PageNothing();
  m_profile.LoadDeviceEntry(m_profile.GetProfilePath());
  ApplyProfile();
  const KbSystemSettings s = UnpackSystemSettings(m_profile.GetSystemStages());
  // m_system is assigned directly rather than through SetSystemSettings, so the stages are not
  // written back to the profile.
  std::lock_guard<std::mutex> g(m_stateLock);
  m_system = s;
  return PageDone();
}

std::vector<KeyAssignment> CKeyboardSession::KeyListOrFactory() {
  std::vector<KeyAssignment> keys = m_profile.GetKeyList();
  // A short or missing list keeps the factory codes for the keys it lacks.
  for (size_t i = keys.size(); i < size_t(kKbKeyIndices); ++i) keys.push_back(FactoryAssignment(int(i)));
  // resize drops any entries past index 169 when the stored list is longer.
  keys.resize(kKbKeyIndices);
  return keys;
}

void CKeyboardSession::ApplyProfile() {
  const LightInfo light = m_profile.GetLightInfo();
  const AudioLightInfo audio = m_profile.GetAudioLightInfo();
  std::vector<KeyAssignment> keys = KeyListOrFactory();
  bool changed = false;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    changed = light.selectItem != m_light.selectItem;
    m_light = light;
    m_audio = audio;
    m_keys = std::move(keys);
    m_block.head.mode = light.selectItem;
    m_block.head.SetSpeed(light.speed);
  }
  // Their results are not kept here. TakeLightLists later reads the profile's CachedLightList and
  // CachedLightEffectSteps.
  m_profile.GetLightList();
  m_profile.GetLightEffectSteps();
  if (changed || light.selectItem == kKbModeCustom) ResetPreview();
}

PageResult CKeyboardSession::ReloadProfile() {
  const std::string path = m_profile.GetProfilePath();
  if (path.empty()) return PageNothing();
  m_profile.LoadDeviceEntry(path);
  ApplyProfile();
  // Unlike LoadProfile, this writes the system settings back through SetSystemSettings and saves
  // the profile before refreshing.
  SetSystemSettings(UnpackSystemSettings(m_profile.GetSystemStages()));
  const PageResult saved = FlushProfile();
  RefreshFromProfile();
  return saved;
}

PageResult CKeyboardSession::FlushProfile() {
  // Any Save result other than 1 becomes kNotSaved.
  return m_profile.Save() == 1 ? PageDone() : PageOutcomeOf(PageOutcome::kNotSaved);
}

void CKeyboardSession::LoadLightLibrary() {
  PageNameLists names;
  NameListSources from;
  from.dataFolder = DataFolder();
  from.defaultFolder = DefaultFolderPath();
  from.macroConfigName = kMacroConfigName;
  from.viewParam = kKeyboardView;
  LoadPageNameLists(from, names);
  std::lock_guard<std::mutex> g(m_stateLock);
  m_names = std::move(names);
  m_modeCodes = m_names.modeCodes;
}

void CKeyboardSession::SetMacroNames(const std::vector<std::string>& names) {
  std::lock_guard<std::mutex> g(m_stateLock);
  m_names.macroNames = names;
}

void CKeyboardSession::RefreshFromProfile() {
  LoadLightLibrary();
  // The custom group named by the current light info is loaded after the light library.
  LoadCustomGroup(GetLightInfo().customGroup);
  CDeviceSession::RefreshFromProfile();
}

void CKeyboardSession::PurgeMissingMacros() {
  CMacroLibrary library(DataFolder());
  library.Load();
  const size_t count = library.Count();
  bool changed = false;
  std::vector<KeyAssignment> keys;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    for (KeyAssignment& k : m_keys) {
      // A macro assignment whose p1 is at or past the library's count reverts to the key's default
      // code. For example, with 3 macros, p1 = 3 is reset and p1 = 2 is kept.
      if (!IsMacroAssignment(k.current) || k.current.p1 < count) continue;
      k.current = k.defaultCode;
      changed = true;
    }
    keys = m_keys;
  }
  // Nothing is saved or redrawn when no key was reset.
  if (!changed) return;
  m_profile.SetKeyList(keys);
  [[maybe_unused]] const PageResult saved = FlushProfile();
  if (View()) View()->ShowKeys();
}

// Overlays and effect steps are swapped under m_frameLock, so both come from the same profile
// read. Both tick timers restart at 0.
void CKeyboardSession::TakeLightLists() {
  std::lock_guard<std::mutex> g(m_frameLock);
  m_overlays = m_profile.CachedLightList();
  m_player.SetSteps(m_profile.CachedLightEffectSteps());
  m_lastTickMs = 0;
  m_lastListMs = 0;
}

void CKeyboardSession::StartDevice() {
  // The tables the light thread reads are rebuilt: it is started again after.
  StopLightThread();
  // Each step's result is ignored. The light thread starts again only after the tables, profile,
  // settings block and light lists have all been reloaded.
  [[maybe_unused]] const PageResult tables = ReadDeviceTables();
  [[maybe_unused]] const PageResult loaded = LoadProfile();
  [[maybe_unused]] const PageResult read = ReadSettingsBlock();
  RefreshFromProfile();
  TakeLightLists();
  StartLightThread();
}

}  // namespace talmi
