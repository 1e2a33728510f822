/*
 * Maps each property name of the program to an internal tag, the endpoint side it applies to, its
 * value kind and, for equaliser sliders, the band. FindProperty scans kProperties for the name;
 * the caller then checks the row with SideAccepts against the endpoint's flow and dispatches on
 * prop, using band to pick one of the ten equaliser gains.
 */
#pragma once
// The property names the program uses, which endpoint each belongs to and
// how its value travels. One row per name; the handlers live in CConfLib.
#include <array>
#include <optional>
#include <string_view>

#include "sdk/endpoint_rules.h"

namespace talmi::osconf {

// One tag can serve several names: all ten EQ_Slider rows carry kEqSlider and differ only in band.
enum class Prop {
  kSupportFeature,
  kSurround,
  kRoomEnable,
  kRoomEnvironment,
  kRoomSize,
  kEqEnable,
  kEqSlider,
  kNoiseSuppression,
  kMicVolumeDb,
  kMicMute,
  kMicVolumeScalar,
  kMicMaxDb,
  kMicMinDb,
  kMicStepDb,
  kMonitorVolumeDb,
  kMonitorMute,
  kMonitorVolumeScalar,
  kMonitorMaxDb,
  kMonitorMinDb,
  kMonitorStepDb,
  kVoiceEnable,
  kVoiceSelection,
  kMicEcho,
};

enum class Value { kInt, kFloat, kReadOnly };
// kBoth rows apply to endpoints of either flow.
enum class Side { kOutput, kInput, kBoth };

struct PropertyRow {
  std::string_view name;
  Prop prop;
  Side side;
  Value value;
  int band;  // EQ_Slider rows: the band, 0-based; -1 otherwise
};

// The declared size is the exact row count, 32, so adding a name means raising it. Names are
// unique, so FindProperty's first match is the only one.
inline constexpr std::array<PropertyRow, 32> kProperties = {{
    {"GetSupportFeature", Prop::kSupportFeature, Side::kBoth, Value::kReadOnly, -1},
    {"VirtualSurroundEffectControl", Prop::kSurround, Side::kOutput, Value::kInt, -1},
    {"Enable_RFX_GFX", Prop::kRoomEnable, Side::kOutput, Value::kInt, -1},
    {"RFX_ENVIRONMENT", Prop::kRoomEnvironment, Side::kOutput, Value::kInt, -1},
    {"RFX_ROOMSIZE", Prop::kRoomSize, Side::kOutput, Value::kInt, -1},
    {"Enable_EQ_GFX", Prop::kEqEnable, Side::kOutput, Value::kInt, -1},
    {"EQ_Slider1", Prop::kEqSlider, Side::kOutput, Value::kInt, 0},
    {"EQ_Slider2", Prop::kEqSlider, Side::kOutput, Value::kInt, 1},
    {"EQ_Slider3", Prop::kEqSlider, Side::kOutput, Value::kInt, 2},
    {"EQ_Slider4", Prop::kEqSlider, Side::kOutput, Value::kInt, 3},
    {"EQ_Slider5", Prop::kEqSlider, Side::kOutput, Value::kInt, 4},
    {"EQ_Slider6", Prop::kEqSlider, Side::kOutput, Value::kInt, 5},
    {"EQ_Slider7", Prop::kEqSlider, Side::kOutput, Value::kInt, 6},
    {"EQ_Slider8", Prop::kEqSlider, Side::kOutput, Value::kInt, 7},
    {"EQ_Slider9", Prop::kEqSlider, Side::kOutput, Value::kInt, 8},
    {"EQ_Slider10", Prop::kEqSlider, Side::kOutput, Value::kInt, 9},
    {"Enable_ENC_LFX", Prop::kNoiseSuppression, Side::kInput, Value::kInt, -1},
    {"VolumeControl", Prop::kMicVolumeDb, Side::kInput, Value::kFloat, -1},
    {"MuteControl", Prop::kMicMute, Side::kInput, Value::kInt, -1},
    {"VolumeScalarControl", Prop::kMicVolumeScalar, Side::kInput, Value::kFloat, -1},
    {"GetMaxVol", Prop::kMicMaxDb, Side::kInput, Value::kReadOnly, -1},
    {"GetMinVol", Prop::kMicMinDb, Side::kInput, Value::kReadOnly, -1},
    {"GetVolStep", Prop::kMicStepDb, Side::kInput, Value::kReadOnly, -1},
    {"AAVolumeControl", Prop::kMonitorVolumeDb, Side::kInput, Value::kFloat, -1},
    {"AAMuteControl", Prop::kMonitorMute, Side::kInput, Value::kInt, -1},
    {"AAVolumeScalarControl", Prop::kMonitorVolumeScalar, Side::kInput, Value::kFloat, -1},
    {"GetAAMaxVol", Prop::kMonitorMaxDb, Side::kInput, Value::kReadOnly, -1},
    {"GetAAMinVol", Prop::kMonitorMinDb, Side::kInput, Value::kReadOnly, -1},
    {"GetAAVolStep", Prop::kMonitorStepDb, Side::kInput, Value::kReadOnly, -1},
    {"Enable_MAGICVOICE", Prop::kVoiceEnable, Side::kInput, Value::kInt, -1},
    {"MagicVoice_Selection", Prop::kVoiceSelection, Side::kInput, Value::kInt, -1},
    {"Enable_MICECHO", Prop::kMicEcho, Side::kInput, Value::kInt, -1},
}};

// The row of a name (exact spelling), or null.
const PropertyRow* FindProperty(std::string_view name);
// True for kBoth, otherwise only when side and flow agree: kOutput with Flow::kOutput, kInput with
// Flow::kInput.
bool SideAccepts(Side side, Flow flow);

// Bits of the first field of "GetSupportFeature".
inline constexpr uint32_t kFeatureEqualiser = 0x00001;
// Each feature is its own bit, so a support word is the OR of what is available, e.g. equaliser
// plus noise suppression gives 0x00041.
inline constexpr uint32_t kFeatureMicLevel = 0x00010;
inline constexpr uint32_t kFeatureMonitor = 0x00020;
inline constexpr uint32_t kFeatureNoiseSuppression = 0x00040;
inline constexpr uint32_t kFeatureVoiceChanger = 0x20000;

}  // namespace talmi::osconf
