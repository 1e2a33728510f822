// The session's software lighting: the effect steps on the per-light table,
// the frame to the cable, and the lighting-thread tick.
#include <algorithm>
#include <array>

#include "devices/device_session.h"

namespace talmi {

namespace {

using StepFn = void (CDeviceSession::*)();

// Pairs an effect with the session step that advances it. RunEffectStep scans for the first entry
// whose effect matches.
struct EffectRoute {
  LightEffect effect;
  StepFn step;
};

// Through the virtual steps, so a kind's override runs.
constexpr std::array<EffectRoute, 7> kEffectRoutes = {{
    {LightEffect::BreathingWheel, &CDeviceSession::StepBreathingWheel},
    {LightEffect::BreathingFourColours, &CDeviceSession::StepBreathingFourColours},
    {LightEffect::Static, &CDeviceSession::StepStatic},
    {LightEffect::Spectrum, &CDeviceSession::StepSpectrum},
    {LightEffect::BlinkWheel, &CDeviceSession::StepBlinkWheel},
    {LightEffect::BlinkFourColours, &CDeviceSession::StepBlinkFourColours},
    {LightEffect::AllOff, &CDeviceSession::StepAllOff},
}};

}  // namespace

// Writes one table entry under m_lightLock. An index outside the table is ignored, so the table
// never grows or overruns.
void CDeviceSession::SetLightEntry(int index, uint32_t colour, uint32_t extra) {
  std::lock_guard<std::mutex> g(m_lightLock);
  if (index < 0 || index >= static_cast<int>(m_lights.size())) return;
  m_lights[static_cast<size_t>(index)] = MakeLightEntry(colour, extra);
}

// Reads one entry as its colour and extra words under the same lock. An out-of-range index yields
// {0, 0}, which looks the same as an entry holding two zero words.
std::pair<uint32_t, uint32_t> CDeviceSession::GetLightEntry(int index) const {
  std::lock_guard<std::mutex> g(m_lightLock);
  if (index < 0 || index >= static_cast<int>(m_lights.size())) return {0, 0};
  const LightEntry& e = m_lights[static_cast<size_t>(index)];
  return {LightEntryColourWord(e), LightEntryExtraWord(e)};
}

// Returns a copy of the whole table taken under the lock, so the caller can read it while steps
// keep changing the live table.
std::vector<LightEntry> CDeviceSession::LightsSnapshot() const {
  std::lock_guard<std::mutex> g(m_lightLock);
  return m_lights;
}

// Each word is stored atomically on its own, but not the four as a group. A GetLightParams running
// at the same moment can therefore unpack a mix of new and old words.
void CDeviceSession::SetLightSettings(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  m_lightWords[0].store(w0);
  m_lightWords[1].store(w1);
  m_lightWords[2].store(w2);
  m_lightWords[3].store(w3);
}

// Each step calls this once, before touching the table, so the step works from one set of
// parameters throughout.
LightParams CDeviceSession::GetLightParams() const {
  return UnpackLightSettings(m_lightWords[0].load(), m_lightWords[1].load(), m_lightWords[2].load(),
                             m_lightWords[3].load());
}

// Each step below follows this pattern: it reads the parameters outside the light table's lock,
// then runs the talmi:: step of the same name on the table through WithLights.
void CDeviceSession::StepBreathingWheel() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBreathingWheel(l, p, m_effect); });
}

void CDeviceSession::StepBreathingFourColours() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBreathingFourColours(l, p, m_effect); });
}

void CDeviceSession::StepStatic() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepStatic(l, p); });
}

void CDeviceSession::StepSpectrum() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepSpectrum(l, p, m_effect); });
}

void CDeviceSession::StepBlinkWheel() {
  const LightParams p = GetLightParams();
  // The blink steps also read the clock once, before WithLights, so the shared step gets a single
  // time value for the whole pass.
  const uint64_t now = m_clock->NowMs();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBlinkWheel(l, p, m_effect, now); });
}

void CDeviceSession::StepBlinkFourColours() {
  const LightParams p = GetLightParams();
  const uint64_t now = m_clock->NowMs();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBlinkFourColours(l, p, m_effect, now); });
}

// Clearing needs no parameters, so this step skips GetLightParams.
void CDeviceSession::StepAllOff() {
  WithLights([](std::span<LightEntry> l) { talmi::StepAllOff(l); });
}

// Encodes the table while holding m_lightLock, the lock SetLightEntry also takes. The returned
// byte count is what PushLightFrame streams, and 0 means nothing is sent.
size_t CDeviceSession::BuildFrame(std::span<uint8_t> out) const {
  std::lock_guard<std::mutex> g(m_lightLock);
  return BuildLightFrame(m_lights, out);
}

// Does nothing unless the primary link is open and not in receiver mode.
void CDeviceSession::PushLightFrame() {
  if (!m_primary.IsOpen() || m_primary.ReceiverMode()) return;
  // The buffer is zeroed and sized to kMaxLightFrame, but only the bytes BuildFrame reports are
  // streamed.
  std::array<uint8_t, kMaxLightFrame> frame{};
  const size_t bytes = BuildFrame(frame);
  if (bytes == 0) return;
  // The pause blocks the calling thread, so the next tick starts only after kFailedStreamPauseMs.
  if (m_primary.StreamLightFrame(std::span<const uint8_t>(frame.data(), bytes)) != kResultOk) {
    // A dead link is not hammered.
    m_clock->PauseMs(kFailedStreamPauseMs);
  }
}

// An effect with no entry in kEffectRoutes leaves the table untouched.
void CDeviceSession::RunEffectStep(LightEffect effect) {
  for (const EffectRoute& r : kEffectRoutes) {
    if (r.effect == effect) {
      (this->*r.step)();
      return;
    }
  }
}

// Returns true only when an effect step ran. m_ticks.Advance decides from the current time and the
// threshold whether this tick is due. If it is not, nothing is stepped or sent.
bool CDeviceSession::RunLightingTick(LightEffect effect, uint32_t threshold) {
  if (!m_ticks.Advance(m_clock->NowMs(), threshold)) return false;
  if (m_syncFlag.load()) {
    // The main window's thread writes the lights; this thread only sends them.
    PushLightFrame();
    return false;
  }
  // The step runs before the push, so the frame sent is the one just computed.
  RunEffectStep(effect);
  PushLightFrame();
  return true;
}

// --- the per-key and active-light tables ------------------------------------------

void CDeviceSession::FadeLightValue(int index, int keyCode) {
  // Out-of-range indexes are ignored. FadeValue derives the new value from the current one and
  // keyCode.
  if (index < 0 || index >= static_cast<int>(m_perKey.size())) return;
  uint8_t& v = m_perKey[static_cast<size_t>(index)];
  v = FadeValue(v, keyCode);
}

void CDeviceSession::MarkActiveLights() {
  // Only the first kMarkedActiveLights entries are checked. Each nonzero one forces the matching
  // per-key value to 255.
  for (size_t i = 0; i < kMarkedActiveLights; ++i) {
    if (m_activeLights[i] != 0) m_perKey[i] = 255;
  }
}

void CDeviceSession::RotateActiveLights(int direction) {
  // A nonzero direction rotates right by one through reverse iterators, so {a,b,c} becomes
  // {c,a,b}. Zero rotates left, giving {b,c,a}.
  if (direction) {
    std::rotate(m_activeLights.rbegin(), m_activeLights.rbegin() + 1, m_activeLights.rend());
  } else {
    std::rotate(m_activeLights.begin(), m_activeLights.begin() + 1, m_activeLights.end());
  }
}

// Zeroes the per-key and active-light tables together.
void CDeviceSession::ClearLightTables() {
  m_perKey.fill(0);
  m_activeLights.fill(0);
}

void CDeviceSession::SetPerKeyValue(int index, uint8_t value) {
  // Same bounds rule as the light table: an index outside m_perKey is dropped.
  if (index < 0 || index >= static_cast<int>(m_perKey.size())) return;
  m_perKey[static_cast<size_t>(index)] = value;
}

void CDeviceSession::SetActiveLight(int index, uint8_t value) {
  // An index outside m_activeLights is dropped.
  if (index < 0 || index >= static_cast<int>(m_activeLights.size())) return;
  m_activeLights[static_cast<size_t>(index)] = value;
}

}  // namespace talmi
