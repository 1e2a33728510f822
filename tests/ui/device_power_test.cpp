// The power indicator: every byte rule of a status block, a skin without all
// its children, and the low-battery notice on a private session bus.
#include <gtest/gtest.h>

#include <optional>

#include "tests/platform/notify_bus.h"
#include "tests/platform/temp_env.h"
#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"
#include "toolkit/draw/palette.h"
#include "ui/device_power_ui.h"

namespace talmi::test {
namespace {

// Fixture that opens a 240 by 64 window holding one power indicator and hands tests its children
// by name; power and w stay unset until a test calls Open.
class PowerIndicator : public UiTest {
 protected:
  // The default body includes the stock MpDevicePower skin on a dark layout, and a test may pass
  // its own body to drop a child. The indicator is the first control of class MpDevicePowerUI
  // found from the root.
  void Open(const std::string& body =
                R"(<HorizontalLayout name="root" bkcolor="#FF1F2229"><Include source="XML\CustomControlXML\MpDevicePower.xml"/></HorizontalLayout>)") {
    w = std::make_unique<InputWindow>(WindowSkin(240, 64, body));
    ASSERT_TRUE(w->Open());
    power = static_cast<CMpDevicePowerUI*>(w->wnd.GetPaintManager().FindSubControlByClass(nullptr, "MpDevicePowerUI"));
    ASSERT_NE(power, nullptr);
  }
  // Releases the window ahead of UiTest::TearDown; reset does nothing when a test never called
  // Open.
  void TearDown() override {
    w.reset();
    UiTest::TearDown();
  }
  // The cast is unchecked, so T must match the control type the skin declares under that name;
  // CControlUI suffices when only base methods are used.
  template <class T = CControlUI>
  T* Child(const char* name) {
    return static_cast<T*>(w->wnd.GetPaintManager().FindControl(name));
  }

  std::unique_ptr<InputWindow> w;
  CMpDevicePowerUI* power = nullptr;
};

// One table row: the kind set on the indicator, the raw status block, and what each child should
// show afterwards.
struct StatusCase {
  const char* what;
  // Passed to SetKind with a second argument of 0; only kind 3 makes the phone icon visible.
  int kind;
  std::vector<uint8_t> block;
  const char* text;
  // Expected bar value, 100 minus the first byte in every case: level 75 gives 25, and an empty
  // block reads as level 0 and gives 100.
  int progress;
  // Only the receiver-charging case, state 1 with byte 3 set, expects the bar hidden.
  bool barShown;
  const char* statusImage;        // "" = left as it was (none)
  std::optional<bool> logoShown;  // nullopt = left as it was (hidden)
  const char* phoneImage;         // "" = left as it was (the skin's)
  // Expected phone tooltip, checked only when phoneImage is not empty.
  const char* phoneKey;
};

// gtest prints a parameter through this overload, so a failure names the case by its description
// instead of dumping the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.what; }

class PowerStatus : public PowerIndicator, public ::testing::WithParamInterface<StatusCase> {};

// The kind is set before the block so the phone icon's visibility follows it; every child the
// block touches is then checked.
TEST_P(PowerStatus, ShowsTheBlockByItsBytes) {
  const StatusCase& c = GetParam();
  Open();
  power->SetKind(c.kind, 0);
  power->ShowStatus(c.block.data(), static_cast<int>(c.block.size()));
  EXPECT_EQ(Child<CLabelUI>(kPowerValueName)->GetText(), c.text);
  auto* bar = Child<CProgressUI>(kPowerProgressName);
  EXPECT_EQ(bar->GetValue(), c.progress);
  EXPECT_EQ(bar->IsVisible(), c.barShown);
  EXPECT_EQ(Child(kPowerStatusName)->GetBkImage(), c.statusImage);
  // A nullopt expectation reads as hidden, the skin's starting state, so such a case passes
  // whether or not the indicator touches the logo.
  EXPECT_EQ(Child(kPowerWirelessLogoName)->IsVisible(), c.logoShown.value_or(false));
  EXPECT_EQ(Child(kPowerPhoneName)->IsVisible(), c.kind == 3);
  // Cases using kNoPhone take this branch too: their image equals the skin's, but the tooltip
  // Phone_type_no_device shows the indicator did set it.
  if (*c.phoneImage) {
    EXPECT_EQ(Child(kPowerPhoneName)->GetBkImage(), c.phoneImage);
    EXPECT_EQ(Child(kPowerPhoneName)->GetToolTip(), c.phoneKey);
  } else {
    EXPECT_EQ(Child(kPowerPhoneName)->GetBkImage(), "file='power/Phone_type_no_device.png'");  // the skin's
  }
}

// Equals the skin's phone image, so byte 5 values 0 and 7 leave the picture looking unchanged.
const char* kNoPhone = "file='power/Phone_type_no_device.png'";

// Blocks shorter than six bytes read as zero-padded, and a 100-byte block still takes its level
// from byte 0. Cases are named case0, case1 and so on, since gtest parameter names allow only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PowerStatus,
    ::testing::Values(
        StatusCase{"mouse on battery, cable", 2, {75, 2, 0, 0, 0, 0}, "75%", 25, true, "file='power/power.png'", false, "", ""},
        StatusCase{"mouse charging through the receiver", 2, {40, 1, 0, 1}, "40%", 60, false,
                   "file='power/wuxian_powering.png'", true, "", ""},
        StatusCase{"mouse charging on the cable", 2, {40, 1, 0, 0}, "40%", 60, true, "file='power/powering.png'", false, "", ""},
        StatusCase{"keyboard on external power leaves the logo", 1, {100, 0, 0, 1}, "100%", 0, true,
                   "file='power/powered.png'", std::nullopt, "", ""},
        StatusCase{"unknown power state changes neither bar nor image", 2, {30, 9, 0, 0}, "30%", 70, true, "", false, "", ""},
        StatusCase{"one byte reads as zero-padded", 2, {75}, "75%", 25, true, "file='power/powered.png'", false, "", ""},
        StatusCase{"empty block", 2, {}, "0%", 100, true, "file='power/powered.png'", false, "", ""},
        StatusCase{"longer than 64 bytes", 1, std::vector<uint8_t>(100, 2), "2%", 98, true, "file='power/power.png'", std::nullopt,
                   "", ""},
        StatusCase{"pad with an iPhone", 3, {50, 0, 0, 0, 0, 1}, "50%", 50, true, "file='power/powered.png'", std::nullopt,
                   "file='power/Phone_type_iphone.png'", "Phone_type_iphone"},
        StatusCase{"pad with a Samsung", 3, {50, 0, 0, 0, 0, 2}, "50%", 50, true, "file='power/powered.png'", std::nullopt,
                   "file='power/Phone_type_samsung.png'", "Phone_type_samsung"},
        StatusCase{"pad with another phone", 3, {50, 0, 0, 0, 0, 3}, "50%", 50, true, "file='power/powered.png'", std::nullopt,
                   "file='power/Phone_type_other.png'", "Phone_type_other"},
        StatusCase{"pad, byte 5 = 7 is no phone", 3, {50, 0, 0, 0, 0, 7}, "50%", 50, true, "file='power/powered.png'",
                   std::nullopt, kNoPhone, "Phone_type_no_device"},
        StatusCase{"pad, byte 5 = 0 is no phone", 3, {50, 0, 0, 0, 0, 0}, "50%", 50, true, "file='power/powered.png'",
                   std::nullopt, kNoPhone, "Phone_type_no_device"}),
    [](const ::testing::TestParamInfo<StatusCase>& i) { return "case" + std::to_string(i.index); });

// A null pointer with a nonzero size reads like an empty block: level 0, so 0% and a full bar of
// 100.
TEST_F(PowerIndicator, NullBlockReadsAsZeros) {
  Open();
  power->ShowStatus(nullptr, 6);
  EXPECT_EQ(Child<CLabelUI>(kPowerValueName)->GetText(), "0%");
  EXPECT_EQ(Child<CProgressUI>(kPowerProgressName)->GetValue(), 100);
}

// With one child missing, none of the others change either. The text stays at the skin's dashes
// and the bar stays visible at 100 rather than 25. The logo stays shown and the status image stays
// empty, although the block carries level 75 charging through the receiver.
TEST_F(PowerIndicator, MissingChildChangesNothing) {
  // The skin lacks "device_phone_type".
  Open(R"(<HorizontalLayout name="root"><MpDevicePower><HorizontalLayout name="device_power_Layout">
          <Control name="device_wuxian_logo" width="16"/><Label name="device_power_value" width="40" text="--"/>
          <Progress name="device_Power_progress" width="30" value="100"/><Control name="device_power_status" width="16"/>
          </HorizontalLayout></MpDevicePower></HorizontalLayout>)");
  power->SetKind(2, 0);
  const uint8_t block[] = {75, 1, 0, 1, 0, 0};
  power->ShowStatus(block, 6);
  EXPECT_EQ(Child<CLabelUI>(kPowerValueName)->GetText(), "--");
  EXPECT_EQ(Child<CProgressUI>(kPowerProgressName)->GetValue(), 100);
  EXPECT_TRUE(Child<CProgressUI>(kPowerProgressName)->IsVisible());
  EXPECT_TRUE(Child(kPowerWirelessLogoName)->IsVisible());
  EXPECT_EQ(Child(kPowerStatusName)->GetBkImage(), "");
}

// The whole layout named kPowerLayoutName is hidden and shown again.
TEST_F(PowerIndicator, PowerBlockShowsAndHides) {
  Open();
  power->ShowPowerBlock(false);
  EXPECT_FALSE(Child(kPowerLayoutName)->IsVisible());
  power->ShowPowerBlock(true);
  EXPECT_TRUE(Child(kPowerLayoutName)->IsVisible());
}

// Activate reports success and sends exactly one selection-changed notification, counted by the
// test window.
TEST_F(PowerIndicator, ActivateSendsSelectChanged) {
  Open();
  EXPECT_TRUE(power->Activate());
  EXPECT_EQ(w->wnd.Count(DUI_MSGTYPE_SELECTCHANGED), 1);
}

// The watch alone: (power state, level) -> warning shown, notice sent.
struct WatchStep {
  // Power state byte as in the status blocks: 2 on battery, 1 charging, 0 external power.
  uint8_t state;
  int level;
  bool warn;
  bool notify;
};

// The warning depends on the current step alone: state 2 at 15 or lower warns, 16 does not, and
// states 0 and 1 never warn. The notice fires only on the first warning of a discharge and is
// re-armed by state 0 or 1 or by level 21. Level 18 does not re-arm it, so 14 after 18 warns
// without a second notice.
TEST(LowBatteryWatch, OneNoticePerDischargeRearmedByChargingOrAboveTwenty) {
  const WatchStep steps[] = {
      {2, 50, false, false}, {2, 16, false, false}, {2, 15, true, true},  {2, 12, true, false},
      {2, 15, true, false},  {2, 18, false, false}, {2, 14, true, false},  // 18 is not enough to re-arm
      {1, 14, false, false}, {2, 14, true, true},                          // charging re-arms
      {2, 21, false, false}, {2, 9, true, true},                           // above 20 re-arms
      {0, 5, false, false},  {2, 5, true, true},                           // external power re-arms
      {2, 0, true, false},
  };
  // A fresh watch starts armed, so the first warning at level 15 notifies.
  CLowBatteryWatch watch;
  int i = 0;
  for (const WatchStep& s : steps) {
    const LowBatteryStep got = watch.Update(s.state, s.level);
    EXPECT_EQ(got.warn, s.warn) << "step " << i;
    EXPECT_EQ(got.notify, s.notify) << "step " << i;
    ++i;
  }
}

// Adds a temporary folder per test, used as the bus daemon's folder or as an empty runtime
// directory.
class LowBatteryNotice : public PowerIndicator {
 protected:
  void SetUp() override {
    PowerIndicator::SetUp();
    // mkdtemp replaces the six X characters in place and creates the directory, returning null on
    // failure, so the buffer must be writable.
    std::string tmpl = (std::filesystem::temp_directory_path() / "talmi-ui-bus-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    folder = tmpl;
  }
  void TearDown() override {
    // The window is closed before its bus folder is deleted; the error_code overload keeps a
    // failed removal from throwing in teardown.
    PowerIndicator::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Byte 3 is set so every block reads as a receiver connection; level and state fill bytes 0 and
  // 1.
  void Show(uint8_t level, uint8_t state) {
    const uint8_t block[] = {level, state, 0, 1, 0, 0};
    power->ShowStatus(block, 6);
  }
  std::string folder;
};

TEST_F(LowBatteryNotice, OneDesktopNoticePerDischarge) {
  // A dbus-daemon runs in the temporary folder with a fake notification service on it, and
  // DBUS_SESSION_BUS_ADDRESS points there before the window opens.
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(folder)) << "dbus-daemon did not start";
  FakeNotificationService service;
  ASSERT_TRUE(service.Start(bus.Address()));
  ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.Address());
  Open();
  power->SetKind(2, 0);
  auto* value = Child<CLabelUI>(kPowerValueName);

  Show(40, 2);
  EXPECT_FALSE(power->IsLowBatteryShown());
  EXPECT_EQ(value->GetTextColor(), kColorText);
  Show(15, 2);
  EXPECT_TRUE(power->IsLowBatteryShown());
  EXPECT_EQ(value->GetTextColor(), kColorWarning);
  EXPECT_EQ(Child<CProgressUI>(kPowerProgressName)->GetBkColor(), kColorWarning);
  // The notice travels over the bus, so the test waits for the service to record it.
  ASSERT_TRUE(service.WaitForCalls(1));
  EXPECT_EQ(service.calls[0].app, "TALMI KT-380 Device");
  EXPECT_EQ(service.calls[0].summary, "Battery low");
  EXPECT_NE(service.calls[0].body.find("ms_device_name_text"), std::string::npos);  // no language file loaded
  EXPECT_NE(service.calls[0].body.find("15%"), std::string::npos);

  // 18 stays below the re-arm level of 21, so these five blocks add no notice.
  for (uint8_t level : {14, 13, 12, 18, 15}) Show(level, 2);  // the same discharge
  EXPECT_TRUE(service.StillAt(1));

  Show(16, 1);  // charging: the warning goes, the notice is armed again
  EXPECT_FALSE(power->IsLowBatteryShown());
  // While charging, the bar's background turns to the success colour instead of the warning one.
  EXPECT_EQ(Child<CProgressUI>(kPowerProgressName)->GetBkColor(), kColorSuccess);
  Show(12, 2);
  ASSERT_TRUE(service.WaitForCalls(2));
  EXPECT_NE(service.calls[1].body.find("12%"), std::string::npos);

  Show(22, 2);  // above 20 %
  EXPECT_FALSE(power->IsLowBatteryShown());
  Show(15, 2);
  ASSERT_TRUE(service.WaitForCalls(3));
  // StillAt confirms that no notice beyond the third arrives.
  EXPECT_TRUE(service.StillAt(3));
}

// The language file supplies the title, a body template with {device} and {percent} placeholders,
// and the name for kind 1.
TEST_F(LowBatteryNotice, TextsComeFromTheLanguageFile) {
  PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(folder));
  FakeNotificationService service;
  ASSERT_TRUE(service.Start(bus.Address()));
  ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.Address());
  const std::string lang = folder + "/lang.xml";
  // "%s" and "%n" in a language file are text, never a format.
  std::ofstream(lang) << R"(<Language name="t"><Text id="low_battery_title_text">Akku schwach</Text>
    <Text id="low_battery_body_text">{device} %s%n: noch {percent} %</Text><Text id="kb_device_name_text">Tastatur</Text></Language>)";
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(lang));
  Open();
  power->SetKind(1, 0);
  Show(7, 2);
  ASSERT_TRUE(service.WaitForCalls(1));
  EXPECT_EQ(service.calls[0].summary, "Akku schwach");
  // Only the braced placeholders are replaced, here with Tastatur and 7.
  EXPECT_EQ(service.calls[0].body, "Tastatur %s%n: noch 7 %");
}

// With no bus address and a runtime directory holding no socket, no notice can go out, yet the
// warning and the level text still update.
TEST_F(LowBatteryNotice, WithoutASessionBusTheWarningStillShows) {
  ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  ScopedEnv runtime("XDG_RUNTIME_DIR", folder);  // no bus socket in it
  Open();
  power->SetKind(2, 0);
  Show(10, 2);
  EXPECT_TRUE(power->IsLowBatteryShown());
  EXPECT_EQ(Child<CLabelUI>(kPowerValueName)->GetText(), "10%");
}

}  // namespace
}  // namespace talmi::test
