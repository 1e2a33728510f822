// A scripted stand-in for the audio library, loaded by the program's loader
// like the real one: the test lists its endpoints and its answers through
// the FakeConfLib* functions and reads back every call it received.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/os_conf_lib.h"

// Exports each function with C linkage and default visibility so the loader and FakeLibrary find
// it under its plain name through dlsym.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Answer {
  int result;
  std::string text;
};

// The whole script and call log of the library, one instance per loaded copy and shared by every
// handle to it.
struct Fake {
  std::mutex mutex;
  int initResult = 0;
  // Indexed by flow, so only flows 0 and 1 can be scripted.
  std::vector<OsConfEndpoint> endpoints[2];
  std::map<std::string, Answer> answers;  // "<flow> <name>"
  std::string calls;
};

Fake& State() {
  static Fake fake;
  return fake;
}

// Keeps the low byte of each wide character, which turns ASCII names into the same text; unused
// when PropertyControl is compiled out.
[[maybe_unused]] std::string Narrow(const wchar_t* w) {
  std::string s;
  for (; w != nullptr && *w != 0; ++w) s += static_cast<char>(*w);
  return s;
}

}  // namespace

FAKE_EXPORT void FakeConfLibReset(void) {
  Fake& f = State();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.initResult = 0;
  f.endpoints[0].clear();
  f.endpoints[1].clear();
  f.answers.clear();
  f.calls.clear();
}

FAKE_EXPORT void FakeConfLibInitResult(int result) { State().initResult = result; }

FAKE_EXPORT void FakeConfLibAddEndpoint(int flow, uint32_t type, uint32_t state) {
  Fake& f = State();
  std::lock_guard<std::mutex> lock(f.mutex);
  auto& list = f.endpoints[flow];
  // Ids are flow*100 plus the 1-based position, e.g. 2 for the second output and 101 for the first
  // input; the flow is stored in the endpoint too, and PropertyControl reads it back to log which
  // flow a call was for.
  list.push_back({static_cast<uint32_t>(flow * 100 + list.size() + 1), type,
                  static_cast<uint32_t>(flow), state});
}

// The answer to a get (text) or a set (result only) of name on flow.
FAKE_EXPORT void FakeConfLibAnswer(int flow, const char* name, int result, const char* text) {
  Fake& f = State();
  std::lock_guard<std::mutex> lock(f.mutex);
  // A later answer for the same flow and name replaces the earlier one; a null text is kept as
  // empty.
  f.answers[std::to_string(flow) + " " + name] = {result, text != nullptr ? text : ""};
}

// One line per property call: "get|set <flow> <name> <value> <second>".
FAKE_EXPORT const char* FakeConfLibCalls(void) { return State().calls.c_str(); }

// Returns the scripted result, 0 unless FakeConfLibInitResult changed it.
FAKE_EXPORT int ConfLibInit(void) { return State().initResult; }
FAKE_EXPORT int ConfLibUnInit(void) { return 0; }
FAKE_EXPORT int CreateDeviceList(void) { return 0; }

FAKE_EXPORT int GetDeviceCount(int flow, unsigned* count) {
  *count = static_cast<unsigned>(State().endpoints[flow].size());
  return 0;
}

FAKE_EXPORT int GetDeviceById(int flow, int index, OsConfEndpoint* endpoint) {
  *endpoint = State().endpoints[flow].at(static_cast<size_t>(index));
  return 0;
}

#ifndef FAKE_WITHOUT_PROPERTY_CONTROL
FAKE_EXPORT int PropertyControl(OsConfEndpoint endpoint, const wchar_t* name, void** value,
                                void** second, int direction) {
  Fake& f = State();
  std::lock_guard<std::mutex> lock(f.mutex);
  const std::string n = Narrow(name);
  // An endpoint with id 0, one never chosen, is logged as flow -1.
  const int flow = endpoint.id == 0 ? -1 : static_cast<int>(endpoint.reserved);
  char line[256];
  std::string val = "-";
  std::string sec = "-";
  // The value's type is unknown here, so a set's first four bytes are logged both as an integer
  // and as a float; a zero word reads i:0/f:0.000.
  if (direction == OSCONF_SET) {
    int32_t i = 0;
    float fl = 0;
    std::memcpy(&i, *value, 4);
    std::memcpy(&fl, *value, 4);
    std::snprintf(line, sizeof line, "i:%d/f:%.3f", i, static_cast<double>(fl));
    val = line;
  }
  if (second != nullptr && *second != nullptr) {
    // A channel selector, or the surround record of three integers.
    int32_t r[3] = {};
    const bool record = n == "VirtualSurroundEffectControl";
    // Twelve bytes for the surround record, four for a channel selector.
    std::memcpy(r, *second, record ? sizeof r : sizeof r[0]);
    if (record) {
      std::snprintf(line, sizeof line, "%d,%d,%d", r[0], r[1], r[2]);
    } else {
      std::snprintf(line, sizeof line, "%d", r[0]);
    }
    sec = line;
  }
  // Logged before the lookup, so unanswered calls appear in the log too.
  f.calls += std::string(direction == OSCONF_SET ? "set " : "get ") + std::to_string(flow) + " " +
             n + " " + val + " " + sec + "\n";
  auto it = f.answers.find(std::to_string(flow) + " " + n);
  // A property with no scripted answer counts as unsupported.
  if (it == f.answers.end()) return OSCONF_E_UNSUPPORTED;
  // Only a successful get copies the text, at most OSCONF_VALUE_BUFFER_SIZE - 1 bytes, into the
  // caller's buffer; a failing one returns its result with the buffer untouched.
  if (direction == OSCONF_GET && it->second.result == 0) {
    std::strncpy(static_cast<char*>(*value), it->second.text.c_str(), OSCONF_VALUE_BUFFER_SIZE - 1);
  }
  return it->second.result;
}
#endif

// The remaining entry points do nothing and report success.
FAKE_EXPORT int RegisterCallbackFunction(OsConfCallback, void*) { return 0; }
FAKE_EXPORT int ShowAsioPanel(void) { return 0; }
FAKE_EXPORT int PlayTestSound(OsConfEndpoint) { return 0; }
FAKE_EXPORT int StopTestSound(void) { return 0; }
FAKE_EXPORT int CloseTestSound(void) { return 0; }
