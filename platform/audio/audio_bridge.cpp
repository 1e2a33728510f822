/*
 * Drives the audio library through IConfLib in a fixed start-up order: init, device list, output
 * count, endpoint selection, feature answers for both endpoints, start-up defaults, then the first
 * state read. The chosen records live in output_ and input_, and Record picks one by flow for
 * every property call. All gets go through GetText and all sets through SetBinary. Both hand the
 * library zero-filled buffers of kValueBuffer bytes, and the typed getters parse the text that
 * comes back.
 */
#include "platform/audio/audio_bridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace talmi {
namespace {

// Size of both the value buffer and the second buffer in every get and set.
constexpr size_t kValueBuffer = 1024;
constexpr size_t kFeatureBuffer = 2048;
// An answer with fewer comma-separated fields than this is treated as failed; fields 0, 4 and 6
// are kept.
constexpr size_t kFeatureFields = 7;

// Output endpoint types, in the order they are looked for.
constexpr std::array<uint32_t, 4> kOutputTypes = {1, 12, 7, 4};
// Inputs are matched on type alone, whereas outputs must also have the kUsable state.
constexpr uint32_t kInputType = 2;
constexpr uint32_t kUsable = 1;

// Start-up defaults: got first; only a failed get is answered by setting the
// default, with the same second buffer.
enum class Kind { kInt, kFloat };
// kChannelOnGet passes the microphone channel to the get, because any value other than kNone,
// kSurround and kMonitorChannel selects kMicChannel. Its set passes no second buffer, because only
// kMicChannel and kMonitorChannel map to a channel there.
enum class Second { kNone, kMicChannel, kMonitorChannel, kSurround, kChannelOnGet };
struct StartupDefault {
  AudioFlow flow;
  const char* name;
  Kind kind;
  Second second;
};
// Entries run in table order. Each one is first read, and only when the read fails is it set to
// zero.
constexpr std::array<StartupDefault, 24> kStartupDefaults = {{
    {AudioFlow::kOutput, "VirtualSurroundEffectControl", Kind::kInt, Second::kSurround},
    {AudioFlow::kInput, "Enable_ENC_LFX", Kind::kInt, Second::kChannelOnGet},
    {AudioFlow::kInput, "VolumeControl", Kind::kFloat, Second::kMicChannel},
    {AudioFlow::kOutput, "Enable_EQ_GFX", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider1", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider2", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider3", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider4", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider5", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider6", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider7", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider8", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider9", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "EQ_Slider10", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "Enable_RFX_GFX", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "RFX_ENVIRONMENT", Kind::kInt, Second::kNone},
    {AudioFlow::kOutput, "RFX_ROOMSIZE", Kind::kInt, Second::kNone},
    {AudioFlow::kInput, "MuteControl", Kind::kInt, Second::kNone},
    {AudioFlow::kInput, "VolumeScalarControl", Kind::kFloat, Second::kMicChannel},
    {AudioFlow::kInput, "AAVolumeControl", Kind::kFloat, Second::kMonitorChannel},
    {AudioFlow::kInput, "AAMuteControl", Kind::kInt, Second::kNone},
    {AudioFlow::kInput, "AAVolumeScalarControl", Kind::kFloat, Second::kMonitorChannel},
    {AudioFlow::kInput, "Enable_MAGICVOICE", Kind::kInt, Second::kNone},
    {AudioFlow::kInput, "MagicVoice_Selection", Kind::kInt, Second::kNone},
}};

constexpr int32_t kMicChannel = -1;
constexpr int32_t kMonitorChannel = 0;
constexpr std::array<int32_t, 3> kSurroundRecord = {4, -1, 0};

// At least one digit must be consumed, and trailing text is ignored. "99999999999" clamps to
// INT32_MAX instead of wrapping.
bool ParseInt(const std::string& text, int32_t& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  out = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
  return true;
}

// "inf" and "nan" parse but are refused by the isfinite check.
bool ParseFloat(const std::string& text, float& out) {
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Not validated: a non-numeric or empty field reads as 0.
uint32_t FieldValue(const std::string& field) {
  return static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 10));
}

}  // namespace

// 0.456 becomes 45.6 and rounds to 46. 1.7 clamps to 1.0 and gives 100.
int32_t LevelFromVolume(float volume) {
  return static_cast<int32_t>(std::lround(std::clamp(volume, 0.f, 1.f) * 100.f));
}

// lib_ is a reference, so the library object must outlive the bridge.
CAudioBridge::CAudioBridge(IConfLib& lib, std::function<void(const char*)> notice)
    : lib_(lib), notice_(std::move(notice)) {}

const OsConfEndpoint& CAudioBridge::Record(AudioFlow flow) const {
  return flow == AudioFlow::kOutput ? output_.record : input_.record;
}

// A failed ConfLibInit only raises a notice and start-up continues. With no outputs, the records
// stay zeroed and no defaults are run.
void CAudioBridge::InitAudio(AudioState& state) {
  if (!lib_.Loaded()) return;
  if (lib_.ConfLibInit() != 0 && notice_) notice_(kConfLibInitFailedText);
  lib_.CreateDeviceList();
  unsigned outputs = 0;
  lib_.GetDeviceCount(OSCONF_FLOW_OUTPUT, &outputs);
  if (outputs == 0) return;
  SelectEndpoints();
  ReadFeatures(input_);
  ReadFeatures(output_);
  RunStartupDefaults();
  ReadAudioState(state);
}

// The counts are asked again, so this can also be called on its own. The output is chosen by the
// first type in kOutputTypes that has a usable device, whatever the device order. The input is the
// first device of kInputType in device order. If nothing matches, the previous record stays.
void CAudioBridge::SelectEndpoints() {
  unsigned outputs = 0;
  unsigned inputs = 0;
  lib_.GetDeviceCount(OSCONF_FLOW_OUTPUT, &outputs);
  lib_.GetDeviceCount(OSCONF_FLOW_INPUT, &inputs);
  std::vector<OsConfEndpoint> out(outputs);
  for (unsigned i = 0; i < outputs; ++i) {
    lib_.GetDeviceById(OSCONF_FLOW_OUTPUT, static_cast<int>(i), &out[i]);
  }
  for (uint32_t type : kOutputTypes) {
    auto it = std::find_if(out.begin(), out.end(), [&](const OsConfEndpoint& e) {
      return e.type == type && e.state == kUsable;
    });
    if (it != out.end()) {
      output_.record = *it;
      break;
    }
  }
  for (unsigned i = 0; i < inputs; ++i) {
    OsConfEndpoint e{};
    lib_.GetDeviceById(OSCONF_FLOW_INPUT, static_cast<int>(i), &e);
    if (e.type == kInputType) {
      input_.record = e;
      break;
    }
  }
}

// The library receives a pointer to the buffer pointer and fills the buffer. The last byte is then
// forced to NUL so the scan below stops inside the buffer.
void CAudioBridge::ReadFeatures(AudioEndpoint& endpoint) {
  std::vector<char> text(kFeatureBuffer, '\0');
  void* value = text.data();
  if (lib_.PropertyControl(endpoint.record, "GetSupportFeature", &value, nullptr, OSCONF_GET) != 0) {
    return;
  }
  text.back() = '\0';
  std::vector<std::string> fields(1);
  // Splits on commas: "1,2,,4" gives "1", "2", "" and "4", and the empty field reads as 0. Seven
  // fields need six commas.
  for (const char* c = text.data(); *c != '\0'; ++c) {
    if (*c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += *c;
    }
  }
  // Too few fields leave the endpoint's earlier feature values in place.
  if (fields.size() < kFeatureFields) {
    if (notice_) notice_(kFeatureAnswerFailedText);
    return;
  }
  endpoint.featureFlags = FieldValue(fields[0]);
  endpoint.feature4 = FieldValue(fields[4]);
  endpoint.feature6 = FieldValue(fields[6]);
}

void CAudioBridge::RunStartupDefaults() {
  for (const StartupDefault& d : kStartupDefaults) {
    const void* second = nullptr;
    size_t bytes = 0;
    // The second buffer for the get: the three-value record for surround, otherwise one four-byte
    // channel.
    if (d.second == Second::kSurround) {
      second = kSurroundRecord.data();
      bytes = sizeof kSurroundRecord;
    } else if (d.second != Second::kNone) {
      second = d.second == Second::kMonitorChannel ? &kMonitorChannel : &kMicChannel;
      bytes = sizeof(int32_t);
    }
    std::string text;
    // Only the result code matters here; the text read is discarded.
    if (GetText(d.flow, d.name, text, second, bytes) == 0) continue;
    // The set takes the same second buffer, except where it takes none.
    const int32_t* channel = d.second == Second::kMicChannel       ? &kMicChannel
                             : d.second == Second::kMonitorChannel ? &kMonitorChannel
                                                                   : nullptr;
    if (d.second == Second::kSurround) {
      // Copies are taken because PropertyControl takes non-const pointers, and the constants
      // cannot be passed to it.
      std::array<int32_t, 3> record = kSurroundRecord;
      int32_t zero = 0;
      void* value = &zero;
      void* sec = record.data();
      (void)lib_.PropertyControl(Record(d.flow), d.name, &value, &sec, OSCONF_SET);
    } else if (d.kind == Kind::kFloat) {
      (void)SetFloat(d.flow, d.name, 0.f, channel);
    } else {
      (void)SetInt(d.flow, d.name, 0, channel);
    }
  }
}

void CAudioBridge::ReadAudioState(AudioState& state) {
  int32_t v = 0;
  float f = 0;
  // The library reports mute, so a mute value of 0 means the microphone is on.
  if (GetInt(AudioFlow::kInput, "MuteControl", v) == 0) state.micOn = v == 0 ? 1 : 0;
  if (GetFloat(AudioFlow::kInput, "VolumeScalarControl", f, &kMicChannel) == 0) {
    state.micLevel = LevelFromVolume(f);
  }
  std::string text;
  // Monitoring is read only when the library answers GetAAMaxVol.
  if (GetText(AudioFlow::kInput, "GetAAMaxVol", text) == 0) {
    if (GetInt(AudioFlow::kInput, "AAMuteControl", v) == 0) state.monitorOn = v == 0 ? 1 : 0;
    if (GetFloat(AudioFlow::kInput, "AAVolumeScalarControl", f, &kMonitorChannel) == 0) {
      state.monitorLevel = LevelFromVolume(f);
    }
  }
  if ((input_.featureFlags & kVoiceChangerFeature) == 0) return;
  if (GetInt(AudioFlow::kInput, "Enable_MAGICVOICE", v) == 0) state.magicEnable = v;
  // A selection of 0..3 is stored as 1..4; any other value leaves magicType as it was.
  if (GetInt(AudioFlow::kInput, "MagicVoice_Selection", v) == 0 && v >= 0 && v <= 3) {
    state.magicType = v + 1;
  }
}

int CAudioBridge::GetText(AudioFlow flow, const char* name, std::string& text, const void* second,
                          size_t secondBytes) {
  std::vector<char> buffer(kValueBuffer, '\0');
  std::vector<char> secondBuffer(kValueBuffer, '\0');
  // The caller's bytes are truncated to the buffer size, and the rest of the second buffer stays
  // zero.
  if (second != nullptr) std::memcpy(secondBuffer.data(), second, std::min(secondBytes, kValueBuffer));
  void* value = buffer.data();
  void* sec = secondBuffer.data();
  int r = lib_.PropertyControl(Record(flow), name, &value, second != nullptr ? &sec : nullptr,
                               OSCONF_GET);
  if (r != 0) return r;
  buffer.back() = '\0';
  // text takes everything up to the first NUL; on failure text is left unchanged.
  text = buffer.data();
  return 0;
}

int CAudioBridge::GetInt(AudioFlow flow, const char* name, int32_t& value, const int32_t* channel) {
  std::string text;
  // A channel becomes a four-byte second buffer. Text that does not parse as a number turns into
  // OSCONF_E_FAILED.
  int r = GetText(flow, name, text, channel, channel != nullptr ? sizeof *channel : 0);
  if (r != 0) return r;
  return ParseInt(text, value) ? 0 : OSCONF_E_FAILED;
}

int CAudioBridge::GetFloat(AudioFlow flow, const char* name, float& value, const int32_t* channel) {
  std::string text;
  int r = GetText(flow, name, text, channel, channel != nullptr ? sizeof *channel : 0);
  if (r != 0) return r;
  return ParseFloat(text, value) ? 0 : OSCONF_E_FAILED;
}

int CAudioBridge::SetInt(AudioFlow flow, const char* name, int32_t value, const int32_t* channel) {
  // SetBinary copies four bytes from the address of this parameter, so the value must already hold
  // the type the property expects.
  return SetBinary(flow, name, &value, channel);
}

int CAudioBridge::SetFloat(AudioFlow flow, const char* name, float value, const int32_t* channel) {
  return SetBinary(flow, name, &value, channel);
}

int CAudioBridge::SetBinary(AudioFlow flow, const char* name, const void* value4,
                            const int32_t* channel) {
  // Both buffers as large as the library may expect them, the value and the
  // channel in their first four bytes.
  std::vector<char> buffer(kValueBuffer, '\0');
  std::vector<char> secondBuffer(kValueBuffer, '\0');
  // The library receives the value in the first four bytes of a zero-filled buffer of full size.
  std::memcpy(buffer.data(), value4, 4);
  if (channel != nullptr) std::memcpy(secondBuffer.data(), channel, sizeof *channel);
  void* v = buffer.data();
  void* sec = secondBuffer.data();
  // Without a channel, no second pointer is passed at all.
  return lib_.PropertyControl(Record(flow), name, &v, channel != nullptr ? &sec : nullptr,
                              OSCONF_SET);
}

}  // namespace talmi
