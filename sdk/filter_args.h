#pragma once
// Argument texts (SPA JSON) of the PipeWire modules the library loads into
// its own process: the equaliser and the voice changer (filter-chain), the
// microphone monitoring (loopback) and the noise suppression (echo-cancel).
// Pure text building, so every argument can be checked without a server.
#include <array>
#include <string>
#include <string_view>

#include "sdk/eq_bands.h"
#include "sdk/voice_presets.h"

namespace talmi::osconf {

// Names of the nodes the library makes; every one also carries the
// property kOwnNodeKey = true, so they never show up as endpoints.
inline constexpr const char* kOwnNodeKey = "talmi-kt380.filter";
inline constexpr const char* kEqSinkName = "talmi-kt380.equaliser";
inline constexpr const char* kEqOutputName = "talmi-kt380.equaliser.output";
inline constexpr const char* kVoiceSourceName = "talmi-kt380.voice";
inline constexpr const char* kVoiceInputName = "talmi-kt380.voice.input";
inline constexpr const char* kNoiseSourceName = "talmi-kt380.noise";
inline constexpr const char* kNoiseInputName = "talmi-kt380.noise.input";
inline constexpr const char* kNoiseReferenceName = "talmi-kt380.noise.reference";
inline constexpr const char* kMonitorInputName = "talmi-kt380.monitor.input";
inline constexpr const char* kMonitorOutputName = "talmi-kt380.monitor";

// A filter-chain's controls are those of its capture node (the equaliser's
// sink, the voice changer's input). The node name of band i (0-based) and its
// gain control.
std::string EqBandNode(int band);
std::string EqGainControl(int band);  // "eq_band_<i+1>:Gain"
// Voice changer controls.
inline constexpr const char* kVoiceNode = "voice";
std::string VoiceControl(std::string_view port);  // "voice:<port>"

// A string as an SPA JSON string literal (quoted, escaped).
std::string SpaQuote(std::string_view s);

// The channel layout the filters take from the node they sit in front of:
// its position list, e.g. "[ FL FR ]".
std::string ChannelPositions(int channels);

std::string EqualiserArgs(std::string_view sinkName, int channels,
                          const std::array<int, kEqBands>& gainsDb);
std::string VoiceChangerArgs(std::string_view sourceName, const std::string& pluginPath,
                             const VoicePreset& preset);
std::string NoiseSuppressionArgs(std::string_view sourceName, std::string_view sinkName);
std::string MonitorArgs(std::string_view sourceName, std::string_view sinkName);

}  // namespace talmi::osconf
