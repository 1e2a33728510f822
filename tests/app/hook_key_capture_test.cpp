// Single-key capture end to end on the keyboard page against the simulated
// keyboard: the key field's focus starts the capture (message 1054), a key
// pressed on the capture source fills the key field and is stored as the
// selected key's assignment; the field losing the focus ends it.
#include <linux/input-event-codes.h>

#include "devices/keyboard/orvane_keyboard_device.h"
#include "platform/input_hook/injected_source.h"
#include "tests/app/app_fixture.h"

namespace talmi::test {
namespace {

class HookKeyCapture : public AppTest {
 protected:
  COrvaneKeyboardDevice* OpenWithKeyboard() {
    EXPECT_TRUE(sim.Plug(bus, {"keyboard"}));
    MainWndConfig c = Config();
    c.workArea = [](HWND) { return RECT{0, 0, 1366, 728}; };
    c.captureSources = [this] {
      std::vector<std::unique_ptr<ICaptureSource>> out;
      auto s = std::make_unique<CInjectedCaptureSource>();
      source = s.get();
      out.push_back(std::move(s));
      return out;
    };
    Open(c);
    EXPECT_TRUE(WaitFor([&] { return Visible() && EntryShown(Kinds::kKeyboard); }));
    EntryOf(Kinds::kKeyboard)->Select(true);
    COrvaneUSBDevice* base = Page(Kinds::kKeyboard);
    auto* page = static_cast<COrvaneKeyboardDevice*>(
        base ? base->GetInterface(kOrvaneKeyboardDeviceClass) : nullptr);
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    EXPECT_TRUE(WaitFor([&] { return page->Keyboard().GetKeySlotMap()[0] == 0 && page->Session().LightThreadRunning(); }));
    return page;
  }
  CControlUI* InPage(COrvaneKeyboardDevice* page, const char* name) {
    return wnd->GetPaintManager().FindSubControlByName(page, name);
  }
  // The stored assignment of the page's selected key.
  static AssignmentCode SelectedCode(COrvaneKeyboardDevice* page) {
    for (const KeyAssignment& k : page->Keyboard().GetKeyAssignments())
      if (k.index == page->SelectedKeyIndex()) return k.current;
    return AssignmentCode{0xFF, 0xFF, 0xFF};
  }
  // Selects a key that carries a keyboard key, so the editor shows the
  // key field; false when the page has none.
  static bool SelectKeyboardKey(COrvaneKeyboardDevice* page) {
    for (const KeyAssignment& k : page->Keyboard().GetKeyAssignments()) {
      if (k.current.kind != 0x20 || k.current.p1 != 0 || k.current.p2 == 0) continue;
      page->SelectKey(k.index);
      return true;
    }
    return false;
  }

  CInjectedCaptureSource* source = nullptr;
};

struct CaptureCase {
  const char* name;
  std::vector<uint16_t> pressed;  // evdev keys pressed (and released) in order
  uint8_t p1;                     // expected modifier bits
  uint8_t p2;                     // expected key usage
};

const CaptureCase kCaptures[] = {
    {"Letter", {KEY_B}, 0x00, 0x05},
    {"RightCtrlBoxThenKey", {KEY_RIGHTCTRL, KEY_F5}, 0x01, 0x3E},
    {"KeypadEnter", {KEY_KPENTER}, 0x00, 0x58},
    {"ArrowUp", {KEY_UP}, 0x00, 0x52},
    {"PrintScreen", {KEY_SYSRQ}, 0x00, 0x46},
};

class HookKeyCaptureCases : public HookKeyCapture,
                            public testing::WithParamInterface<CaptureCase> {};

TEST_P(HookKeyCaptureCases, ACapturedKeyFillsTheKeyFieldAndIsStored) {
  const CaptureCase& c = GetParam();
  COrvaneKeyboardDevice* page = OpenWithKeyboard();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(SelectKeyboardKey(page));
  CControlUI* field = InPage(page, kKeyCaptureEditName);
  ASSERT_NE(field, nullptr);

  Notify("setfocus", field);
  ASSERT_TRUE(source->Started());
  uint32_t t = 100;
  for (uint16_t key : c.pressed) {
    ASSERT_EQ(source->Key(key, 1, t += 10), 1);
    ASSERT_EQ(source->Key(key, 0, t += 10), 1);
  }
  ASSERT_TRUE(WaitFor([&] { return wnd->InputHook().Hook().PendingRecords() == 0; }));
  Settle(30);
  const AssignmentCode stored = SelectedCode(page);
  EXPECT_EQ(stored.kind, 0x20);
  EXPECT_EQ(stored.p1, c.p1);
  EXPECT_EQ(stored.p2, c.p2);
  EXPECT_FALSE(field->GetText().str().empty());

  Notify("killfocus", field);
  EXPECT_FALSE(source->Started());
}

INSTANTIATE_TEST_SUITE_P(Keys, HookKeyCaptureCases, testing::ValuesIn(kCaptures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HookKeyCapture, KeysWhileSuspendingAreNotTaken) {
  COrvaneKeyboardDevice* page = OpenWithKeyboard();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(SelectKeyboardKey(page));
  const AssignmentCode before = SelectedCode(page);
  SendMessage(wnd->GetHWND(), kMsgKeyCapture, 1, 0);
  SendMessage(wnd->GetHWND(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  ASSERT_EQ(source->Key(before.p2 == 0x1D ? KEY_X : KEY_Z, 1, 10), 1);
  Settle(60);
  EXPECT_TRUE(SelectedCode(page) == before);
}

}  // namespace
}  // namespace talmi::test
