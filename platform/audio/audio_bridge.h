#pragma once
// The program's side of the audio library: start-up (init, endpoint
// selection, feature answers, start-up defaults), the read of the sound
// state, and typed property calls for the sound operations. Holds the two
// endpoint records chosen once for the run. Every call goes through an
// IConfLib; with no library loaded they are all skipped.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/audio/conf_lib.h"

namespace talmi {

// An endpoint record: the library's 16 bytes, then the three feature fields
// the program keeps from "GetSupportFeature".
struct AudioEndpoint {
  OsConfEndpoint record{};
  uint32_t featureFlags = 0;
  uint32_t feature4 = 0;
  uint32_t feature6 = 0;
};

inline constexpr uint32_t kVoiceChangerFeature = 0x20000;

// The sound settings the library reports (the page keeps them among its
// eight; the equaliser's are the profile's alone).
struct AudioState {
  int32_t magicEnable = 0;
  int32_t magicType = 0;
  int32_t micOn = 0;
  int32_t micLevel = 0;
  int32_t monitorOn = 0;
  int32_t monitorLevel = 0;
};

enum class AudioFlow { kOutput = OSCONF_FLOW_OUTPUT, kInput = OSCONF_FLOW_INPUT };

class CAudioBridge {
 public:
  // notice shows one of the library's failure texts to the user (a message
  // box with one OK button).
  CAudioBridge(IConfLib& lib, std::function<void(const char*)> notice);

  // Init, device list, endpoint selection, features, start-up defaults and
  // the first read into state. Nothing happens without a library; with no
  // output endpoint it stops after counting.
  void InitAudio(AudioState& state);
  // Reads the microphone, monitoring and voice-changer state into state;
  // a failed get leaves its setting as it was.
  void ReadAudioState(AudioState& state);

  bool Available() const { return lib_.Loaded(); }
  const AudioEndpoint& Output() const { return output_; }
  const AudioEndpoint& Input() const { return input_; }

  // Typed property calls: 0 = success, else the library's failure (or
  // kConfLibSkipped). A channel of nullptr passes no second buffer.
  int SetInt(AudioFlow flow, const char* name, int32_t value, const int32_t* channel = nullptr);
  int SetFloat(AudioFlow flow, const char* name, float value, const int32_t* channel = nullptr);
  int GetText(AudioFlow flow, const char* name, std::string& text, const void* second = nullptr,
              size_t secondBytes = 0);
  int GetInt(AudioFlow flow, const char* name, int32_t& value, const int32_t* channel = nullptr);
  int GetFloat(AudioFlow flow, const char* name, float& value, const int32_t* channel = nullptr);

  // The selection rules on their own (also used by InitAudio).
  void SelectEndpoints();
  void ReadFeatures(AudioEndpoint& endpoint);

 private:
  void RunStartupDefaults();
  int SetBinary(AudioFlow flow, const char* name, const void* value4, const int32_t* channel);
  const OsConfEndpoint& Record(AudioFlow flow) const;

  IConfLib& lib_;
  std::function<void(const char*)> notice_;
  AudioEndpoint output_;
  AudioEndpoint input_;
};

// Texts the user sees.
inline constexpr const char* kConfLibInitFailedText = "ConfLibInit called failed!";
inline constexpr const char* kFeatureAnswerFailedText = "UpdateAPOAvailable failed!";

// A level 0-100 from a library volume 0.0-1.0, to the nearest step.
int32_t LevelFromVolume(float volume);

}  // namespace talmi
