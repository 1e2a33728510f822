// The keyboard session's lighting: the light thread's pass running the
// preview engine and the effect list, the area overlays, the frame streamed
// in the host-driven modes, and the custom mode.
#include <algorithm>
#include <cstdint>

#include "devices/keyboard/keyboard_session.h"
#include "platform/debug_output.h"

namespace talmi {

namespace {

constexpr const char* kFrameDroppedLine = "放弃灯光数据";
// A tick is counted once the clock has moved by more than 1 ms.
constexpr uint64_t kTickMs = 2;
// Longest sleep of the light thread: a changed mode is picked up in time.
constexpr uint32_t kMaxIdleMs = 50;
// The effect list is given at most this much time per pass.
constexpr uint64_t kMaxListCatchUpMs = 1000;
// While nobody sees the keyboard and nothing is streamed.
constexpr uint32_t kUnseenPassMs = 250;
constexpr uint32_t kMaxCatchUpSteps = 256;

uint8_t AreaLevel(uint8_t brightness) { return kb::PreviewLevel(brightness); }

}  // namespace

kb::PreviewInput CKeyboardSession::PreviewInputNow(uint64_t nowMs) {
  kb::PreviewInput in;
  LightInfo light;
  AudioLightInfo audio;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    light = m_light;
    audio = m_audio;
  }
  in.mode = light.selectItem;
  in.speed = light.speed;
  in.light = light.light;
  in.direction = light.fx;
  in.multiColour = light.multiColor != 0;
  in.colour = {light.red, light.green, light.blue};
  in.audio.mode = audio.audioMode;
  in.audio.background = {audio.bkRed, audio.bkGreen, audio.bkBlue};
  in.audio.foreground = {audio.fgRed, audio.fgGreen, audio.fgBlue};
  in.audio.foregroundFromWheel = audio.sevenColorFlags != 0;
  in.external = m_externalColour;
  in.audioLevels = m_audioLevels;
  in.custom = m_custom;
  in.nowMs = nowMs;
  in.seed = m_seed;
  return in;
}

void CKeyboardSession::ResetPreview() {
  const uint64_t now = Clock().NowMs();
  {
    std::lock_guard<std::mutex> g(m_frameLock);
    const kb::PreviewInput in = PreviewInputNow(now);
    kb::ResetPreview(m_preview, in, m_frame);
    m_player.Restart();
    m_ticks = 0;
    m_dirty.set();
  }
  if (GetLightInfo().selectItem == kKbModeCustom) LoadCustomGroup(GetLightInfo().customGroup);
}

void CKeyboardSession::ApplyOverlays() {
  // Area i is row i of the keyboard surface; an area set in the profile's
  // light list shows its colour over the row at its own level.
  for (size_t area = 0; area < m_overlays.size() && area < kb::kMatrixRows; ++area) {
    const LightListRecord& r = m_overlays[area];
    if (!r.present || r.brightness == 0) continue;
    for (const kb::MatrixColumn& column : kb::kKeyLayoutMatrix) {
      const uint8_t key = column[area];
      if (key >= kb::kPreviewKeys) continue;
      KbPreviewEntry& e = m_frame[key];
      const KbPreviewEntry next{r.red, r.green, r.blue, AreaLevel(r.brightness), e.selected};
      if (!(e == next)) m_dirty.set(key);
      e = next;
    }
  }
}

uint32_t CKeyboardSession::RunLightPass() {
  if (!PrimaryChannel().IsOpen()) return kClosedPassMs;
  if (m_readingSettings.load()) return 1;
  const uint64_t now = Clock().NowMs();
  const LightInfo light = GetLightInfo();
  uint32_t nextMs = kMaxIdleMs;
  KbPreviewFrame snapshot;
  {
    std::lock_guard<std::mutex> g(m_frameLock);
    if (kb::HasPreviewStep(light.selectItem)) {
      const uint64_t elapsed = m_lastTickMs == 0 ? kTickMs : now - m_lastTickMs;
      if (elapsed < kTickMs) return uint32_t(kTickMs - elapsed);
      m_ticks += uint32_t(std::min<uint64_t>(elapsed / kTickMs, 0xFFFF));
      m_lastTickMs = now - elapsed % kTickMs;
      const uint32_t threshold = std::max<uint32_t>(kb::PreviewThreshold(light.selectItem, light.speed), 1);
      if (m_ticks < threshold) return uint32_t((threshold - m_ticks) * kTickMs);
      // Steps a longer sleep passed over run now, each in turn.
      // Ticks beyond the steps taken stay counted, as they would with a
      // wake-up every tick: a late wake-up must not stretch the next step.
      const uint32_t steps = std::min(m_ticks / threshold, kMaxCatchUpSteps);
      m_ticks = steps == kMaxCatchUpSteps ? 0 : m_ticks - steps * threshold;
      const kb::PreviewInput in = PreviewInputNow(now);
      for (uint32_t i = 0; i < steps; ++i) m_dirty |= kb::StepPreview(m_preview, in, m_frame);
      m_audioLevels.clear();
      nextMs = uint32_t((threshold - m_ticks) * kTickMs);
    } else {
      const uint64_t elapsed = m_lastListMs == 0 ? 1 : std::min(now - m_lastListMs, kMaxListCatchUpMs);
      m_lastListMs = now;
      for (uint64_t ms = 0; ms < elapsed; ++ms) m_dirty |= m_player.Tick(m_frame);
      nextMs = m_player.Empty() ? kMaxIdleMs : std::max<uint32_t>(m_player.TicksToNextEvent(), 1);
    }
    ApplyOverlays();
    snapshot = m_frame;
  }
  const bool streaming = StreamFrame(snapshot);
  // Nobody sees the frame: the steps are made up in one pass a little later
  // instead of waking for each.
  if (!streaming && !m_screenShown.load()) nextMs = std::max(nextMs, kUnseenPassMs);
  // The next step is due from this one's start: the time the stream took is
  // not slept again.
  const uint64_t due = now + (streaming || m_screenShown.load() ? std::min(nextMs, kMaxIdleMs) : nextMs);
  const uint64_t after = Clock().NowMs();
  return due > after ? uint32_t(due - after) : 0;
}

// --- the frame ----------------------------------------------------------------

bool CKeyboardSession::StreamFrame(const KbPreviewFrame& frame) {
  CDeviceChannel& ch = PrimaryChannel();
  int mode = 0;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    mode = ModeCodeOf(m_modeCodes, m_light.selectItem);
  }
  if (!ch.IsOpen() || ch.ReceiverMode()) return false;
  if (mode != kKbModeAudio && mode != kKbModeExternal) return false;
  if (ch.Busy()) {
    DebugOutput(kFrameDroppedLine);
    return true;
  }
  const auto buffer = BuildStreamFrame(frame, m_lightSlots);
  const size_t n = std::min<size_t>(size_t(m_slotCount), buffer.size());
  if (n == 0) return false;
  if (ch.StreamLightFrame(std::span<const uint8_t>(buffer.data(), n)) != kResultOk) {
    Clock().PauseMs(kFailedStreamPauseMs);
  }
  return true;
}

void CKeyboardSession::PushLightFrame() { StreamFrame(GetPreviewFrame()); }

// --- custom mode ----------------------------------------------------------------

PageResult CKeyboardSession::StoreCustomGroup() {
  KbPreviewFrame frame;
  {
    std::lock_guard<std::mutex> g(m_frameLock);
    frame = m_custom;
  }
  std::vector<CustomLightRecord> group;
  group.reserve(frame.size());
  for (const KbPreviewEntry& e : frame) group.push_back({e.red, e.green, e.blue, e.brightness, e.selected});
  m_profile.SetCustomLight(GetLightInfo().customGroup, group);
  return FlushProfile();
}

PageResult CKeyboardSession::SetCustomKeyColour(int light) {
  const LightInfo info = GetLightInfo();
  if (info.selectItem != kKbModeCustom || light < 0 || light >= kKbKeyIndices) return PageNothing();
  {
    std::lock_guard<std::mutex> g(m_frameLock);
    for (KbPreviewFrame* f : {&m_custom, &m_frame}) {
      KbPreviewEntry& e = (*f)[size_t(light)];
      e.red = info.red;
      e.green = info.green;
      e.blue = info.blue;
      e.selected = 1;
      // A key painted for the first time shows at full strength.
      if (e.brightness == 0) e.brightness = UINT8_MAX;
    }
    m_dirty.set(size_t(light));
  }
  const PageResult saved = StoreCustomGroup();
  if (!saved.Ok()) return saved;
  CDeviceChannel& ch = PrimaryChannel();
  if (!ch.IsOpen()) return PageNotAttached();
  // The receiver link carries no selection.
  if (ch.ReceiverMode()) return PageNothing();
  const CustomSelectionBitmap bitmap = BuildSelectionBitmap(GetCustomColours(), m_lightSlots);
  return FromChannel(ch.WriteKeyBitmap(bitmap.bits, 0));
}

PageResult CKeyboardSession::SendCustomSelection() {
  if (GetLightInfo().selectItem != kKbModeCustom) return PageNothing();
  CDeviceChannel& ch = PrimaryChannel();
  if (!ch.IsOpen()) return PageNotAttached();
  if (ch.ReceiverMode()) return PageNothing();
  const CustomSelectionBitmap bitmap = BuildSelectionBitmap(GetCustomColours(), m_lightSlots);
  const ChannelResult sent = ch.WriteKeyBitmap(bitmap.bits, 0);
  if (sent != kResultOk) Clock().PauseMs(kFailedStreamPauseMs);
  return FromChannel(sent);
}

void CKeyboardSession::LoadCustomGroup(int group) {
  const std::vector<CustomLightRecord> lights = m_profile.GetCustomLight(group, kKbKeyIndices);
  {
    std::lock_guard<std::mutex> g(m_frameLock);
    for (size_t i = 0; i < m_frame.size(); ++i) {
      const CustomLightRecord r = i < lights.size() ? lights[i] : CustomLightRecord{};
      m_custom[i] = {r.red, r.green, r.blue, r.alpha, r.isBright};
    }
    m_frame = m_custom;
    m_dirty.set();
  }
  [[maybe_unused]] const PageResult sent = SendCustomSelection();
}

KbPreviewFrame CKeyboardSession::GetCustomColours() const {
  std::lock_guard<std::mutex> g(m_frameLock);
  return m_custom;
}

// --- feeds ------------------------------------------------------------------

void CKeyboardSession::FeedAudioLevels(const int* values, int count) {
  if (!values || count <= 0) return;
  std::lock_guard<std::mutex> g(m_frameLock);
  const size_t n = std::min<size_t>(size_t(count), kb::kAudioLevels);
  m_audioLevels.assign(values, values + n);
}

void CKeyboardSession::FeedExternalColour(const uint32_t values[6]) {
  if (!values) return;
  std::lock_guard<std::mutex> g(m_frameLock);
  m_externalColour = {uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2])};
}

}  // namespace talmi
