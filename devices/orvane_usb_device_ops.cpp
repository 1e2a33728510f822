// The device operations' base behaviour. Page classes override what
// concerns their device; the base does nothing harmful on any page.
#include <algorithm>

#include "devices/orvane_usb_device.h"

namespace talmi {

// The base page has no profile to refresh and reports 0.
int COrvaneUSBDevice::RefreshFromProfile() { return 0; }

// Writes are made under m_lightLock, and an index outside m_lights is ignored. The two words are
// packed into one entry by MakeLightEntry.
void COrvaneUSBDevice::SetLightEntry(int index, uint32_t colour, uint32_t extra) {
  std::lock_guard<std::mutex> g(m_lightLock);
  if (index < 0 || index >= static_cast<int>(m_lights.size())) return;
  m_lights[static_cast<size_t>(index)] = MakeLightEntry(colour, extra);
}

// An index outside m_lights returns {0, 0}, the same words as an entry whose colour and extra are
// both zero.
std::pair<uint32_t, uint32_t> COrvaneUSBDevice::GetLightEntry(int index) const {
  std::lock_guard<std::mutex> g(m_lightLock);
  if (index < 0 || index >= static_cast<int>(m_lights.size())) return {0, 0};
  const LightEntry& e = m_lights[static_cast<size_t>(index)];
  return {LightEntryColourWord(e), LightEntryExtraWord(e)};
}

// Page hooks that the base leaves empty. It reports the receiver link as up (1), and its loads and
// writes report 0.
void COrvaneUSBDevice::StartDevice() {}
void COrvaneUSBDevice::ResyncFromDevice() {}
void COrvaneUSBDevice::ReservedA() {}
void COrvaneUSBDevice::ReservedB() {}
void COrvaneUSBDevice::PollPowerStatus() {}
int COrvaneUSBDevice::IsReceiverLinkUp() { return 1; }
int COrvaneUSBDevice::LoadProfile() { return 0; }
void COrvaneUSBDevice::ApplyProfile() {}
void COrvaneUSBDevice::PurgeMissingMacros() {}
void COrvaneUSBDevice::ReloadProfile() {}
std::vector<MacroRow> COrvaneUSBDevice::GetMacroList() { return {}; }

int COrvaneUSBDevice::WriteKeyAssignments(int, const std::vector<KeyAssignment>&) { return 0; }
int COrvaneUSBDevice::RewriteKeyAssignments() { return 0; }
int COrvaneUSBDevice::WriteMacros(const std::vector<MacroRow>&) { return 0; }
int COrvaneUSBDevice::WriteDeviceSettings(int, int, int, int, int) { return 0; }
void COrvaneUSBDevice::LoadLightLibrary() {}

// Replaces the whole map held at slot 2 of m_maps instead of merging into it.
void COrvaneUSBDevice::SetKeyMap(const std::map<int, int>& map) { m_maps[2] = map; }

// The new value comes from FadeValue, which is given the current value and keyCode. An index
// outside m_perKey is ignored.
void COrvaneUSBDevice::FadeLightValue(int index, int keyCode) {
  if (index < 0 || index >= static_cast<int>(m_perKey.size())) return;
  uint8_t& v = m_perKey[static_cast<size_t>(index)];
  v = FadeValue(v, keyCode);
}

// For each of the first kMarkedActiveLights entries, a nonzero active light sets the matching
// per-key value to 255. Other per-key values keep their value. There is no bounds check, so the
// count must not exceed either array.
void COrvaneUSBDevice::MarkActiveLights() {
  for (size_t i = 0; i < kMarkedActiveLights; ++i) {
    if (m_activeLights[i] != 0) m_perKey[i] = 255;
  }
}

// Moves every entry by one place. A nonzero direction goes through reverse iterators and moves the
// last entry to the front, so {1,2,3} becomes {3,1,2}. A zero direction moves the first entry to
// the back, so {1,2,3} becomes {2,3,1}.
void COrvaneUSBDevice::RotateActiveLights(int direction) {
  if (direction) {
    std::rotate(m_activeLights.rbegin(), m_activeLights.rbegin() + 1, m_activeLights.rend());
  } else {
    std::rotate(m_activeLights.begin(), m_activeLights.begin() + 1, m_activeLights.end());
  }
}

// Only the per-key and active tables are zeroed; m_lights keeps its entries.
void COrvaneUSBDevice::ClearLightTables() {
  m_perKey.fill(0);
  m_activeLights.fill(0);
}

int COrvaneUSBDevice::GetFunctionView() const { return m_functionView; }
void COrvaneUSBDevice::LoadProfileFile() {}
std::string COrvaneUSBDevice::GetProfileName() { return {}; }
void COrvaneUSBDevice::FlushProfile() {}
void COrvaneUSBDevice::SetViewParam(int value) { m_viewParam = value; }
int COrvaneUSBDevice::GetViewParam() const { return m_viewParam; }

// Each word is a separate atomic store, made one after another. GetLightParams loads the four
// words the same way and unpacks them together.
void COrvaneUSBDevice::SetLightSettings(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  m_lightWords[0].store(w0);
  m_lightWords[1].store(w1);
  m_lightWords[2].store(w2);
  m_lightWords[3].store(w3);
}

LightParams COrvaneUSBDevice::GetLightParams() const {
  return UnpackLightSettings(m_lightWords[0].load(), m_lightWords[1].load(), m_lightWords[2].load(),
                             m_lightWords[3].load());
}

// Keeps a copy so the settings outlive the editor's absence, and forwards them when the editor
// exists.
void COrvaneUSBDevice::SetLightColourSettings(int a, int b, int c) {
  m_colourSettings = {a, b, c};
  if (m_lightEditor) m_lightEditor->SetColourSettings(a, b, c);
}

// When an editor exists, its values win and replace the kept copy.
std::array<int, 3> COrvaneUSBDevice::GetLightColourSettings() {
  if (m_lightEditor) m_colourSettings = m_lightEditor->GetColourSettings();
  return m_colourSettings;
}

void COrvaneUSBDevice::SelectKey(int index) { m_selectedKey = index; }
void COrvaneUSBDevice::FeedAudioSpectrum(const uint8_t*, int) {}
void COrvaneUSBDevice::FeedAudioLevels(const int*, int) {}

// Indexes outside m_perKey are ignored.
void COrvaneUSBDevice::SetPerKeyValue(int index, uint8_t value) {
  if (index < 0 || index >= static_cast<int>(m_perKey.size())) return;
  m_perKey[static_cast<size_t>(index)] = value;
}

// Indexes outside m_activeLights are ignored.
void COrvaneUSBDevice::SetActiveLight(int index, uint8_t value) {
  if (index < 0 || index >= static_cast<int>(m_activeLights.size())) return;
  m_activeLights[static_cast<size_t>(index)] = value;
}

}  // namespace talmi
