// The session base: set-up, identity, folders, the main window's flags and
// the operations' base behaviour (nothing harmful on any kind).
#include "devices/device_session.h"

#include <algorithm>

#include "profiles/profile_folders.h"

namespace talmi {

namespace {

// Limits a count to the range 0 to limit. With a limit of 170, a count of 200 becomes 170 and -1
// becomes 0.
int ClampCount(int count, size_t limit) { return std::clamp(count, 0, static_cast<int>(limit)); }

}  // namespace

// Only the kind, page template, kind name, view parameter, shared name and identity are filled in.
// Clock and data folder keep their defaults.
SessionSetup SetupForKind(const DeviceKindDescriptor& kind, const DeviceIdentity& identity,
                          std::string sharedName) {
  SessionSetup s;
  s.kind = &kind;
  s.page = kind.page;
  s.kindName = std::string(kind.view.kindName);
  s.viewParam = kind.view.pageParam;
  s.sharedName = std::move(sharedName);
  s.identity = identity;
  return s;
}

PageResult WholeProfileResult::Overall() const {
  // Combines the four steps pairwise with Worst.
  return Worst(Worst(loaded, settings), Worst(macros, keys));
}

// Both listener slots get the same debug line and stop time, and the light thread gets its own.
CDeviceSession::CDeviceSession(SessionThreadLines lines)
    : m_lightThread(lines.light, kPageThreadStopMs),
      m_listenerThreads{CPageThread(lines.listener, kListenerThreadStopMs),
                        CPageThread(lines.listener, kListenerThreadStopMs)} {}

CDeviceSession::~CDeviceSession() { StopThreads(); }

void CDeviceSession::StopThreads() {
  // The light thread is stopped before the listeners.
  StopLightThread();
  CloseListeners();
}

void CDeviceSession::Configure(const SessionSetup& setup) {
  m_setup = setup;
  SetClock(setup.clock);
  SetIdentity(setup.identity);
  // An empty shared name leaves the session with no keys and no lights, whatever the template
  // says.
  const bool empty = setup.sharedName.empty();
  m_keyCount = empty ? 0 : ClampCount(setup.page.keyCount, kPerKeyBytes);
  {
    // The table is resized under the light lock, and its count is stored only after the resize, so
    // threads reading lights never see a count larger than the table.
    std::lock_guard<std::mutex> g(m_lightLock);
    const int lights = empty ? 0 : ClampCount(setup.page.lightCount, kMaxLights);
    m_lights.assign(size_t(lights), LightEntry{});
    m_lightCount.store(size_t(lights));
  }
  // Called last, so an override of SetViewParam sees the session already configured.
  SetViewParam(setup.viewParam);
}

void CDeviceSession::SetIdentity(const DeviceIdentity& identity) { m_identity = identity; }

std::string CDeviceSession::DefaultProfilePath() const { return talmi::DefaultProfilePath(m_setup.kindName); }

std::string CDeviceSession::DataFolder() const {
  // A data folder given in the setup overrides the kind's folder. Without a kind name there is no
  // folder, and the result is "".
  if (!m_setup.dataFolder.empty()) return m_setup.dataFolder;
  if (m_setup.kindName.empty()) return {};
  return DataFolderPath(m_setup.kindName);
}

// --- the operations' base behaviour -------------------------------------------

void CDeviceSession::RefreshFromProfile() {
  if (m_view) m_view->ShowProfile();
}

void CDeviceSession::StartDevice() {}
void CDeviceSession::ResyncFromDevice() {}
void CDeviceSession::PollPowerStatus() {}
// The base always reports the receiver link as up.
int CDeviceSession::IsReceiverLinkUp() { return 1; }
PageResult CDeviceSession::LoadProfile() { return PageNothing(); }
void CDeviceSession::ApplyProfile() {}
void CDeviceSession::PurgeMissingMacros() {}
PageResult CDeviceSession::ReloadProfile() { return PageNothing(); }
std::vector<MacroRow> CDeviceSession::GetMacroList() { return {}; }
PageResult CDeviceSession::WriteKeyAssignments(int, const std::vector<KeyAssignment>&) { return PageNothing(); }
PageResult CDeviceSession::RewriteKeyAssignments() { return PageNothing(); }
PageResult CDeviceSession::WriteMacros(const std::vector<MacroRow>&) { return PageNothing(); }
PageResult CDeviceSession::WriteDeviceSettings(int, int, int, int, int) { return PageNothing(); }
void CDeviceSession::LoadLightLibrary() {}
void CDeviceSession::LoadProfileFile() {}
std::string CDeviceSession::GetProfileName() { return {}; }
PageResult CDeviceSession::FlushProfile() { return PageNothing(); }
void CDeviceSession::SetViewParam(int value) { m_viewParam = value; }
void CDeviceSession::FeedAudioSpectrum(const uint8_t*, int) {}
void CDeviceSession::FeedAudioLevels(const int*, int) {}

// --- flags ----------------------------------------------------------------------

PageResult CDeviceSession::SetHostLighting(bool on) {
  m_hostLighting.store(on);
  // The flag is kept in every case, but a message goes out only when lighting is turned on for a
  // KeyboardCable kind. Turning it off sends nothing.
  if (!on || m_identity.kind != KindCode(DeviceKind::KeyboardCable)) return PageNothing();
  // On a closed primary channel the result is not attached, and nothing is sent.
  if (!m_primary.IsOpen()) return PageNotAttached();
  return FromChannel(m_primary.HostLightingOn());
}

void CDeviceSession::SetWindowHidden(bool hidden) {
  // Ignored when the kind's mode flag is clear, so IsWindowHidden keeps its old value.
  if (!GetModeFlag()) return;
  m_windowHidden.store(hidden);
}

void CDeviceSession::SetCurrentProfileId(const std::string& id) {
  std::lock_guard<std::mutex> g(m_profileIdLock);
  m_profileId = id;
}

std::string CDeviceSession::GetCurrentProfileId() const {
  std::lock_guard<std::mutex> g(m_profileIdLock);
  return m_profileId;
}

int CDeviceSession::ProfileDeviceKind() const {
  // Profiles belong to the cable kind of a page: the kind's own row.
  if (m_setup.kind) return m_setup.kind->view.kind;
  // Without a kind descriptor, the identity's own kind code is used.
  return m_identity.kind;
}

// --- the whole profile ----------------------------------------------------------

WholeProfileResult CDeviceSession::SendWholeProfile() {
  // Every step runs whatever the earlier ones returned, so a failed load still goes on to apply
  // and write. Only a kTooLarge macro result stops before the key table.
  WholeProfileResult r;
  r.loaded = LoadProfile();
  PurgeMissingMacros();
  ApplyProfile();
  RefreshFromProfile();
  r.settings = WriteDeviceSettings(0, 0, 0, 0, 0);
  r.macros = WriteMacros(GetMacroList());
  // keys stays PageNothing when the macros are too large.
  if (r.macros.Is(PageOutcome::kTooLarge)) return r;
  r.keys = RewriteKeyAssignments();
  return r;
}

}  // namespace talmi
