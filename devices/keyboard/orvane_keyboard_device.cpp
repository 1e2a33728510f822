// The keyboard page: binding, page state and the profile.
#include "devices/keyboard/orvane_keyboard_device.h"

#include <algorithm>
#include <cstring>

#include "devices/page_tree.h"
#include "platform/case_fold.h"
#include "profiles/macro_library.h"
#include "profiles/profile_folders.h"
#include "toolkit/core/paint_manager.h"
#include "ui/device_key_button_ui.h"
#include "ui/select_panel_ui.h"

namespace talmi {

namespace {

constexpr unsigned kProfileEntry = 0;
constexpr int kKeyboardView = 0;

}  // namespace

COrvaneKeyboardDevice::COrvaneKeyboardDevice() {
  m_keys.reserve(kKbKeyIndices);
  for (int i = 0; i < kKbKeyIndices; ++i) m_keys.push_back(FactoryAssignment(i));
  m_keySlots.fill(kKbNoSlot);
  m_lightSlots.fill(kKbNoSlot);
  BindPageNotifications();
}

COrvaneKeyboardDevice::~COrvaneKeyboardDevice() {
  m_lightThread.Stop(kPageThreadStopMs);
  CloseSyncInterfaces();
}

CDuiString COrvaneKeyboardDevice::GetClass() const { return kOrvaneKeyboardDeviceClass; }

void* COrvaneKeyboardDevice::GetInterface(const char* name) {
  if (name && std::strcmp(name, kOrvaneKeyboardDeviceClass) == 0) return this;
  if (name && std::strcmp(name, kKeySetHostInterface) == 0) return static_cast<IKeySetHost*>(this);
  if (name && std::strcmp(name, kLightHostInterface) == 0) return static_cast<ILightHost*>(this);
  if (name && std::strcmp(name, kMacroHostInterface) == 0) return static_cast<IMacroHost*>(this);
  return COrvaneUSBDevice::GetInterface(name);
}

std::string COrvaneKeyboardDevice::DataFolder() const {
  return m_dataFolder.empty() ? UserDataFolder() : m_dataFolder;
}

// --- binding ----------------------------------------------------------------

// The main window routes this page's control notifications to its pump;
// the page is not a second notifier of the window, so each is taken once.
void COrvaneKeyboardDevice::BindControls() {
  COrvaneUSBDevice::BindControls();
  InitPage();
}

void COrvaneKeyboardDevice::InitPage() {
  m_keyButtons.fill(nullptr);
  m_lightButtons.fill(nullptr);
  m_keyLight = FindInPage(kKeyLightContainerName);
  m_textTest = FindInPage(kTextTestName);
  if (GetSharedName().empty()) {
    std::lock_guard<std::mutex> g(m_frameLock);
    m_frame = {};
    return;
  }
  if (m_keyLight) {
    VisitControls(m_keyLight, [](CControlUI* c) {
      // The frames around the keys let a press through to the selection
      // panel, so a drag that starts beside a key draws the rubber band.
      if (c->GetInterface(DUI_CTR_CONTAINER) && !c->GetInterface(kSelectPanelClass)) c->SetMouseEnabled(false);
    });
    VisitControls(m_keyLight, [this](CControlUI* c) {
      auto* button = static_cast<CDeviceKeyButtonUI*>(c->GetInterface(kDeviceKeyButtonClass));
      if (!button) return;
      const CDuiString owned = c->GetName();
      if (int n = NumberAfterPrefix(owned.view(), kKeyControlPrefix); n >= 0 && n < kKbKeyIndices) {
        m_keyButtons[size_t(n)] = c;
      } else if (n = NumberAfterPrefix(owned.view(), kLightControlPrefix); n >= 0 && n < kKbKeyIndices) {
        m_lightButtons[size_t(n)] = c;
        button->SetLightColor(0xFFFFFF);
        button->SetLightAlpha(255);
      }
    });
  }
  InitEditors();
}

// --- state ------------------------------------------------------------------

KeyboardSettingsBlock COrvaneKeyboardDevice::GetSettingsBlock() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_block;
}

LightInfo COrvaneKeyboardDevice::GetLightInfo() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_light;
}

KbSystemSettings COrvaneKeyboardDevice::GetSystemSettings() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_system;
}

std::vector<KeyAssignment> COrvaneKeyboardDevice::GetKeyAssignments() const {
  std::lock_guard<std::mutex> g(m_stateLock);
  return m_keys;
}

void COrvaneKeyboardDevice::SetLightInfo(const LightInfo& info) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    changed = info.selectItem != m_light.selectItem;
    m_light = info;
    m_block.head.mode = info.selectItem;
    m_block.head.SetSpeed(info.speed);
  }
  m_profile.SetLightInfo(info);
  if (changed || info.selectItem == kKbModeCustom) ResetPreview();
}

void COrvaneKeyboardDevice::SetAudioLightInfo(const AudioLightInfo& info) {
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_audio = info;
  }
  m_profile.SetAudioLightInfo(info);
}

void COrvaneKeyboardDevice::SetSystemSettings(const KbSystemSettings& s) {
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_system = s;
  }
  const SystemWords w = PackSystemSettings(s);
  m_profile.SetSystemStages(w.w0, w.w1, w.w2);
}

void COrvaneKeyboardDevice::SetKeyAssignment(int index, const AssignmentCode& code) {
  std::vector<KeyAssignment> keys;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    if (index < 0 || size_t(index) >= m_keys.size()) return;
    m_keys[size_t(index)].current = code;
    keys = m_keys;
  }
  m_profile.SetKeyList(keys);
}

KbPreviewFrame COrvaneKeyboardDevice::GetPreviewFrame() const {
  std::lock_guard<std::mutex> g(m_frameLock);
  return m_frame;
}

void COrvaneKeyboardDevice::SetPreviewEntry(int key, const KbPreviewEntry& e) {
  if (key < 0 || key >= kKbKeyIndices) return;
  std::lock_guard<std::mutex> g(m_frameLock);
  m_frame[size_t(key)] = e;
  m_dirty.set(size_t(key));
}

// --- profile ----------------------------------------------------------------

void COrvaneKeyboardDevice::LoadProfileFile() {
  const std::string folder = DataFolder();
  if (folder.empty()) return;
  // The selector names the profile; without one the list's own selection.
  std::string id = GetCurrentProfileId();
  if (id.empty()) {
    m_profileList.SetFolders(folder, DefaultProfilePath());
    if (m_profileList.InitProfiles() != 1) return;
    id = m_profileList.CurrentUUID();
    SetCurrentProfileId(id);
  }
  m_profile.SetDefaultProfilePath(DefaultProfilePath());
  m_profile.SetEntryIndex(kProfileEntry);
  if (m_profile.SelectProfileFile(folder, id) != 1) return;
  m_profile.SetLightLibraryPath(folder + GetLightSettingsName() + kLightLibraryExtension);
}

std::string COrvaneKeyboardDevice::GetProfileName() { return m_profile.GetProfilePath(); }

int COrvaneKeyboardDevice::LoadProfile() {
  LoadProfileFile();
  if (m_profile.GetProfilePath().empty()) return 0;
  m_profile.LoadDeviceEntry(m_profile.GetProfilePath());
  ApplyProfile();
  const KbSystemSettings s = UnpackSystemSettings(m_profile.GetSystemStages());
  std::lock_guard<std::mutex> g(m_stateLock);
  m_system = s;
  return 1;
}

std::vector<KeyAssignment> COrvaneKeyboardDevice::KeyListOrFactory() {
  std::vector<KeyAssignment> keys = m_profile.GetKeyList();
  // A short or missing list keeps the factory codes for the keys it lacks.
  for (size_t i = keys.size(); i < size_t(kKbKeyIndices); ++i) keys.push_back(FactoryAssignment(int(i)));
  keys.resize(kKbKeyIndices);
  return keys;
}

void COrvaneKeyboardDevice::ApplyProfile() {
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
  m_profile.GetLightList();
  m_profile.GetLightEffectSteps();
  if (changed || light.selectItem == kKbModeCustom) ResetPreview();
}

void COrvaneKeyboardDevice::ReloadProfile() {
  const std::string path = m_profile.GetProfilePath();
  if (path.empty()) return;
  m_profile.LoadDeviceEntry(path);
  ApplyProfile();
  SetSystemSettings(UnpackSystemSettings(m_profile.GetSystemStages()));
  FlushProfile();
  RefreshFromProfile();
}

void COrvaneKeyboardDevice::FlushProfile() { [[maybe_unused]] const int written = m_profile.Save(); }

void COrvaneKeyboardDevice::LoadLightLibrary() {
  m_names = {};
  NameListSources from;
  from.dataFolder = DataFolder();
  from.defaultFolder = DefaultFolderPath();
  from.macroConfigName = kMacroConfigName;
  from.viewParam = kKeyboardView;
  LoadPageNameLists(from, m_names);
  std::lock_guard<std::mutex> g(m_stateLock);
  m_modeCodes = m_names.modeCodes;
}

int COrvaneKeyboardDevice::RefreshFromProfile() {
  LoadLightLibrary();
  RelabelKeys();
  LoadCustomGroup(GetLightInfo().customGroup);
  ShowRecordsInLightEditor();
  ShowSettingsControls();
  return 1;
}

void COrvaneKeyboardDevice::PurgeMissingMacros() {
  CMacroLibrary library(DataFolder());
  library.Load();
  const size_t count = library.Count();
  bool changed = false;
  std::vector<KeyAssignment> keys;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    for (KeyAssignment& k : m_keys) {
      if (!IsMacroAssignment(k.current) || k.current.p1 < count) continue;
      k.current = k.defaultCode;
      changed = true;
    }
    keys = m_keys;
  }
  if (!changed) return;
  m_profile.SetKeyList(keys);
  FlushProfile();
  RelabelKeys();
}

void COrvaneKeyboardDevice::StartDevice() {
  // The tables the light thread reads are rebuilt: it is started again after.
  StopLightThread();
  ReadDeviceTables();
  LoadProfile();
  ReadSettingsBlock();
  RefreshFromProfile();
  StartLightThread();
}

void COrvaneKeyboardDevice::SetFunctionView(int view) {
  COrvaneUSBDevice::SetFunctionView(view);
  if (CControlUI* fn = m_keyButtons[kKbFnKey]) {
    fn->SetEnabled(GetKind() != KindCode(DeviceKind::KeyboardReceiver));
  }
}

}  // namespace talmi
