// Evdev event streams to hook records: codes, flags, time stamps, what is
// asked for and what delivers nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input_hook/evdev_translator.h"

namespace talmi {
namespace {

struct Delivered {
  bool keyboard;
  uint32_t code;
  uint32_t scan;
  uint32_t flags;
  uint32_t time;
  uint16_t xButton;
  bool hasPosition;
};

class CollectSink : public ICaptureSink {
 public:
  void OnKeyRecord(uint32_t code, const KbHookRecord& r) override {
    out.push_back({true, code, r.scanCode, r.flags, r.time, 0, true});
  }
  void OnMouseRecord(uint32_t code, const MsHookRecord& r, bool hasPosition) override {
    out.push_back({false, code, 0, 0, r.time, r.XButton(), hasPosition});
  }
  std::vector<Delivered> out;
};

input_event Ev(uint16_t type, uint16_t code, int32_t value, long ms = 0) {
  input_event e{};
  e.input_event_sec = ms / 1000;
  e.input_event_usec = (ms % 1000) * 1000;
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

struct StreamCase {
  const char* name;
  CaptureRequest request;
  std::vector<input_event> events;
  std::vector<Delivered> expected;
};

const StreamCase kStreams[] = {
    {"KeyPressRepeatRelease",
     {true, false},
     {Ev(EV_MSC, MSC_SCAN, 0x70004), Ev(EV_KEY, KEY_A, 1, 1000), Ev(EV_SYN, SYN_REPORT, 0),
      Ev(EV_KEY, KEY_A, 2, 1500), Ev(EV_KEY, KEY_A, 0, 2000)},
     {{true, 0x0100, 0x1E, 0x00, 1000, 0, true},
      {true, 0x0100, 0x1E, 0x00, 1500, 0, true},
      {true, 0x0101, 0x1E, 0x80, 2000, 0, true}}},
    {"ExtendedKeys",
     {true, false},
     {Ev(EV_KEY, KEY_RIGHTCTRL, 1), Ev(EV_KEY, KEY_RIGHTCTRL, 0), Ev(EV_KEY, KEY_KPENTER, 1),
      Ev(EV_KEY, KEY_SYSRQ, 0)},
     {{true, 0x0100, 0x1D, 0x01, 0, 0, true},
      {true, 0x0101, 0x1D, 0x81, 0, 0, true},
      {true, 0x0100, 0x1C, 0x01, 0, 0, true},
      {true, 0x0101, 0x37, 0x81, 0, 0, true}}},
    {"AltMakesSystemKeys",
     {true, false},
     {Ev(EV_KEY, KEY_LEFTALT, 1), Ev(EV_KEY, KEY_F4, 1), Ev(EV_KEY, KEY_F4, 0),
      Ev(EV_KEY, KEY_LEFTALT, 0), Ev(EV_KEY, KEY_F4, 1)},
     {{true, 0x0104, 0x38, 0x20, 0, 0, true},
      {true, 0x0104, 0x3E, 0x20, 0, 0, true},
      {true, 0x0105, 0x3E, 0xA0, 0, 0, true},
      {true, 0x0105, 0x38, 0x80, 0, 0, true},
      {true, 0x0100, 0x3E, 0x00, 0, 0, true}}},
    {"CtrlAltIsNoSystemKey",
     {true, false},
     {Ev(EV_KEY, KEY_LEFTCTRL, 1), Ev(EV_KEY, KEY_LEFTALT, 1), Ev(EV_KEY, KEY_DELETE, 1)},
     {{true, 0x0100, 0x1D, 0x00, 0, 0, true},
      {true, 0x0100, 0x38, 0x00, 0, 0, true},
      {true, 0x0100, 0x53, 0x01, 0, 0, true}}},
    {"ButtonsWithoutPositionMovesNothing",
     {false, true},
     {Ev(EV_REL, REL_X, 5), Ev(EV_REL, REL_Y, -3), Ev(EV_SYN, SYN_REPORT, 0),
      Ev(EV_KEY, BTN_LEFT, 1, 10), Ev(EV_KEY, BTN_LEFT, 0, 20), Ev(EV_REL, REL_WHEEL, 1),
      Ev(EV_KEY, BTN_SIDE, 1, 30), Ev(EV_KEY, BTN_EXTRA, 0, 40)},
     {{false, 0x0201, 0, 0, 10, 0, false},
      {false, 0x0202, 0, 0, 20, 0, false},
      {false, 0x020B, 0, 0, 30, 1, false},
      {false, 0x020C, 0, 0, 40, 2, false}}},
    {"KeysOnlyDropsButtons",
     {true, false},
     {Ev(EV_KEY, BTN_RIGHT, 1), Ev(EV_KEY, KEY_B, 1)},
     {{true, 0x0100, 0x30, 0x00, 0, 0, true}}},
    {"ButtonsOnlyDropsKeys",
     {false, true},
     {Ev(EV_KEY, KEY_B, 1), Ev(EV_KEY, BTN_RIGHT, 1)},
     {{false, 0x0204, 0, 0, 0, 0, false}}},
    {"UnknownKeysAndBadValues",
     {true, true},
     {Ev(EV_KEY, KEY_VOLUMEUP, 1), Ev(EV_KEY, KEY_A, 7), Ev(EV_KEY, KEY_A, -1),
      Ev(EV_KEY, BTN_LEFT, 2), Ev(EV_LED, LED_CAPSL, 1)},
     {}},
};

class Translator : public testing::TestWithParam<StreamCase> {};

TEST_P(Translator, StreamGivesRecords) {
  const StreamCase& c = GetParam();
  CollectSink sink;
  CEvdevTranslator t(c.request, &sink);
  for (const input_event& e : c.events) t.Feed(e);
  ASSERT_EQ(sink.out.size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) {
    const Delivered& got = sink.out[i];
    const Delivered& want = c.expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(got.keyboard, want.keyboard);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.scan, want.scan);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.time, want.time);
    EXPECT_EQ(got.xButton, want.xButton);
    EXPECT_EQ(got.hasPosition, want.hasPosition);
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, Translator, testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talmi
