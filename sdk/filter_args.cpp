#include "sdk/filter_args.h"

#include <cstdio>

namespace talmi::osconf {
namespace {

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
  return buf;
}

// Properties every node of ours carries.
std::string OwnNode(std::string_view name) {
  return std::string("node.name = ") + SpaQuote(name) + " " + kOwnNodeKey + " = true ";
}

// "target.object = …", or nothing (wireplumber's choice) for no name.
std::string Target(std::string_view name) {
  return name.empty() ? std::string() : "target.object = " + SpaQuote(name) + " ";
}

// Below every real device: wireplumber never picks a filter as the default
// on its own; the library routes to it explicitly while it is on.
constexpr const char* kLowPriority = "priority.session = 1 ";

}  // namespace

std::string EqBandNode(int band) { return "eq_band_" + std::to_string(band + 1); }
std::string EqGainControl(int band) { return EqBandNode(band) + ":Gain"; }
std::string VoiceControl(std::string_view port) {
  return std::string(kVoiceNode) + ":" + std::string(port);
}

std::string SpaQuote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string ChannelPositions(int channels) {
  return channels == 1 ? "[ MONO ]" : "[ FL FR ]";
}

std::string EqualiserArgs(std::string_view sinkName, int channels,
                          const std::array<int, kEqBands>& gainsDb) {
  std::string nodes;
  std::string links;
  for (int i = 0; i < kEqBands; ++i) {
    nodes += "{ type = builtin name = " + EqBandNode(i) +
             " label = bq_peaking control = { \"Freq\" = " + Number(kEqBandHz[i]) +
             " \"Q\" = " + Number(kEqBandQ) + " \"Gain\" = " +
             Number(static_cast<float>(gainsDb[i])) + " } } ";
    if (i > 0) {
      links += "{ output = \"" + EqBandNode(i - 1) + ":Out\" input = \"" + EqBandNode(i) +
               ":In\" } ";
    }
  }
  const std::string positions = ChannelPositions(channels);
  return "{ node.description = \"Headset equaliser\" media.name = \"Headset equaliser\" "
         "filter.graph = { nodes = [ " + nodes + "] links = [ " + links + "] } "
         "audio.channels = " + std::to_string(channels == 1 ? 1 : 2) +
         " audio.position = " + positions +
         " capture.props = { " + OwnNode(kEqSinkName) + kLowPriority +
         "media.class = Audio/Sink node.description = \"Headset equaliser\" } "
         "playback.props = { " + OwnNode(kEqOutputName) +
         "node.passive = true stream.dont-remix = true " + Target(sinkName) + "} }";
}

// The pitch shifter runs at 16 kHz: voice keeps its 8 kHz band, which voice
// chat carries, and the phase vocoder costs half of what it costs at 48 kHz.
std::string VoiceChangerArgs(std::string_view sourceName, const std::string& pluginPath,
                             const VoicePreset& preset) {
  return "{ node.description = \"Headset voice changer\" media.name = \"Headset voice changer\" "
         "filter.graph = { nodes = [ { type = ladspa name = " + std::string(kVoiceNode) +
         " plugin = " + SpaQuote(pluginPath) + " label = " + SpaQuote(kPitchShiftLabel) +
         " control = { \"Semitones\" = " + std::to_string(preset.semitones) +
         " \"Octaves\" = " + std::to_string(preset.octaves) +
         " \"Formant Preserving\" = " + std::to_string(preset.formantPreserving) +
         " \"Cents\" = 0 \"Crispness\" = 3 \"Wet-Dry Mix\" = 0 } } ] } "
         "audio.rate = 16000 audio.channels = 1 audio.position = [ MONO ] "
         "capture.props = { " + OwnNode(kVoiceInputName) +
         "node.passive = true " + Target(sourceName) + "} "
         "playback.props = { " + OwnNode(kVoiceSourceName) + kLowPriority +
         "media.class = Audio/Source node.description = \"Headset microphone (voice changer)\" } }";
}

std::string NoiseSuppressionArgs(std::string_view sourceName, std::string_view sinkName) {
  // The headset's own output is the echo reference (monitor mode): what it
  // plays is taken out of the microphone along with the steady noise.
  return "{ library.name = aec/libspa-aec-webrtc monitor.mode = true "
         "node.description = \"Headset noise suppression\" "
         "aec.args = { webrtc.noise_suppression = true webrtc.high_pass_filter = true "
         "webrtc.extended_filter = true webrtc.delay_agnostic = true "
         "webrtc.gain_control = false webrtc.voice_detection = false } "
         "audio.channels = 1 audio.position = [ MONO ] "
         "capture.props = { " + OwnNode(kNoiseInputName) +
         "node.passive = true " + Target(sourceName) + "} "
         "source.props = { " + OwnNode(kNoiseSourceName) + kLowPriority +
         "media.class = Audio/Source node.description = \"Headset microphone (noise suppression)\" } "
         "sink.props = { " + OwnNode(kNoiseReferenceName) +
         "node.passive = true stream.capture.sink = true " + Target(sinkName) + "} }";
}

std::string MonitorArgs(std::string_view sourceName, std::string_view sinkName) {
  // Short latency: the wearer hears their own voice, late sidetone is
  // disturbing. Both links are active: monitoring keeps the microphone open.
  return "{ node.description = \"Headset microphone monitoring\" "
         "node.latency = 256/48000 target.delay.sec = 0 "
         "audio.channels = 2 audio.position = [ FL FR ] "
         "capture.props = { " + OwnNode(kMonitorInputName) +
         Target(sourceName) + "} "
         "playback.props = { " + OwnNode(kMonitorOutputName) +
         "media.class = Stream/Output/Audio " + Target(sinkName) + "} }";
}

}  // namespace talmi::osconf
