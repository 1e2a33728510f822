/*
 * Converts the profile's packed system words to and from KbSystemSettings, and the page's
 * LightInfo and system settings to and from the KeyboardSettingsBlock exchanged with the keyboard.
 * BuildSettingsBlock turns the selected mode index into a device code through ModeCodeOf.
 * TakeSettingsBlock turns a device code back into an index by searching the same mode list.
 */
#include "devices/keyboard/keyboard_settings.h"

#include <algorithm>

namespace talmi {

KbSystemSettings UnpackSystemSettings(const SystemWords& w) {
  return {.repeat = LowHalf(w.w0),
          .repeatDelay = HighHalf(w.w0),
          .key6Flag = LowHalf(w.w1),
          .pollingRate = HighHalf(w.w1),
          .wFlag = LowHalf(w.w2),
          .winFlag = HighHalf(w.w2)};
}

SystemWords PackSystemSettings(const KbSystemSettings& s) {
  // Each Pack call takes first the field that UnpackSystemSettings reads from the high half, so
  // each field comes back from the half it was packed into.
  return {Pack(s.repeatDelay, s.repeat), Pack(s.pollingRate, s.key6Flag), Pack(s.winFlag, s.wFlag)};
}

int ModeCodeOf(std::span<const int32_t> modeCodes, int index) {
  if (index < 0 || static_cast<size_t>(index) >= modeCodes.size()) return index;
  return modeCodes[static_cast<size_t>(index)];
}

bool BuildSettingsBlock(const LightInfo& light, const KbSystemSettings& system,
                        std::span<const int32_t> modeCodes, uint8_t value, KeyboardSettingsBlock& b) {
  // Checked before b is reset, so a false return leaves the caller's block untouched; with three
  // listed codes, selectItem 3 gives false.
  if (!modeCodes.empty() && size_t{light.selectItem} >= modeCodes.size()) return false;
  b = KeyboardSettingsBlock{};
  const int code = ModeCodeOf(modeCodes, light.selectItem);
  b.head.activeProfile = value;
  // Both streamed modes go out as the single host-driven byte, so TakeSettingsBlock cannot tell
  // them apart and keeps the page's selected mode instead.
  b.head.mode = code == kKbModeAudio || code == kKbModeExternal ? LightingHead::kModeHostDriven
                                                               : static_cast<uint8_t>(code);
  b.head.SetBrightness(light.light);
  b.head.SetSpeed(light.speed);
  b.head.direction = light.fx;
  b.head.multiColour = light.multiColor;
  b.head.red = light.red;
  b.head.green = light.green;
  b.head.blue = light.blue;
  b.zzccLedMode = light.zzccLedMode;
  // Flags are reduced to 0 or 1, so a stored 5 goes out as 1; repeat and repeat delay are not
  // written into the block.
  b.wFlag = system.wFlag != 0 ? 1 : 0;
  b.key6Flag = system.key6Flag != 0 ? 1 : 0;
  b.winFlag = system.winFlag != 0 ? 1 : 0;
  b.SetPollingRate(system.pollingRate);
  b.customGroup = light.customGroup;
  return true;
}

void TakeSettingsBlock(KeyboardSettingsBlock& block, std::span<const int32_t> modeCodes,
                       LightInfo& light, KbSystemSettings& system) {
  if (block.head.mode != LightingHead::kModeHostDriven) {
    // The first match wins: with codes {0, 3, 7}, a read mode byte of 7 becomes index 2.
    const auto it = std::find(modeCodes.begin(), modeCodes.end(), int32_t{block.head.mode});
    if (it != modeCodes.end()) block.head.mode = static_cast<uint8_t>(it - modeCodes.begin());
  }
  block.clearedOnRead = 0;
  light.light = block.head.brightness;
  light.speed = block.head.Speed();
  light.fx = block.head.direction;
  light.multiColor = block.head.multiColour;
  light.red = block.head.red;
  light.green = block.head.green;
  light.blue = block.head.blue;
  light.zzccLedMode = block.zzccLedMode;
  light.customGroup = block.customGroup;
  if (block.head.mode == LightingHead::kModeHostDriven) {
    block.head.mode = light.selectItem;
  } else {
    light.selectItem = block.head.mode;
  }
  system.key6Flag = block.key6Flag;
  system.winFlag = block.winFlag;
  system.wFlag = block.wFlag;
}

}  // namespace talmi
