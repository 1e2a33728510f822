#pragma once
// The keyboard page against the simulated keyboard, with its profile and
// macro files in a private data folder and the shipped default data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/keyboard/orvane_keyboard_device.h"
#include "profiles/macro_library.h"
#include "tests/devices/sim_page_fixture.h"
#include "tests/platform/test_wait.h"
#include "tests/support/test_paths.h"
#include "toolkit/controls/layouts.h"
#include "ui/device_key_button_ui.h"

namespace talmi::test {

inline constexpr int kKeyboardCable = KindCode(DeviceKind::KeyboardCable);

class KeyboardPageTest : public SimPageTest {
 protected:
  void SetUp() override {
    SimPageTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    home_ = std::filesystem::temp_directory_path() /
            ("talmi-kb-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_ / "data");
    SaveEnv("XDG_DATA_HOME", (home_ / "xdg").string());
    SaveEnv("TALMI_PROGRAM_DIR", TestSourceDir());
    folder_ = (home_ / "data").string() + "/";
  }
  void TearDown() override {
    kbPage_.reset();
    for (auto& [name, value, had] : env_) {
      if (had) setenv(name.c_str(), value.c_str(), 1); else unsetenv(name.c_str());
    }
    std::filesystem::remove_all(home_);
    SimPageTest::TearDown();
  }

  // A keyboard page with one key and one light button per real key inside
  // "keyboard_device_key_light", set up as the main window sets it up.
  COrvaneKeyboardDevice* MakeKeyboard(bool withButtons = true) {
    kbPage_ = std::make_unique<COrvaneKeyboardDevice>();
    if (withButtons) {
      auto* box = new CVerticalLayoutUI;
      box->SetName(kKeyLightContainerName);
      for (int i = 0; i < kKbRealKeys; ++i) {
        for (const char* prefix : {"key_", "light_"}) {
          auto* b = new CDeviceKeyButtonUI;
          b->SetName(prefix + std::to_string(i));
          box->Add(b);
        }
      }
      kbPage_->Add(box);
    }
    ConfigurePage(kbPage_.get(), KeyboardSetup());
    return kbPage_.get();
  }
  // The keyboard's whole table, the test's clock and data folder.
  TestSetup KeyboardSetup() {
    TestSetup s;
    s.keyCount = kKbKeyIndices;
    s.lightCount = kKbKeyIndices;
    s.clock = &clock_;
    s.dataFolder = folder_;
    return s;
  }
  // A keyboard session alone, without any page or window.
  std::unique_ptr<CKeyboardSession> MakeSession() {
    auto session = std::make_unique<CKeyboardSession>();
    session->Configure(TestSessionSetup(KeyboardSetup()));
    return session;
  }
  // Attached on the cable (or the receiver) and started without its light
  // thread: tests run the passes themselves.
  COrvaneKeyboardDevice* StartKeyboard(bool receiver = false) {
    COrvaneKeyboardDevice* page = MakeKeyboard();
    const int kind = KindCode(receiver ? DeviceKind::KeyboardReceiver : DeviceKind::KeyboardCable);
    EXPECT_TRUE(page->Session().AttachPrimary(receiver ? receiverPath_ : cablePath_, kind));
    page->StartDevice();
    page->Session().StopLightThread();
    return page;
  }

  // n macros, macro i with i + 1 key events.
  void MakeMacros(int n, int eventsOfLast = -1) {
    CMacroLibrary lib(folder_);
    lib.Load();
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(lib.AddMacro(), 1);
      Json::Value events(Json::arrayValue);
      const int count = (i == n - 1 && eventsOfLast >= 0) ? eventsOfLast : i + 1;
      for (int e = 0; e < count; ++e) {
        Json::Value ev;
        ev["Type"] = 10;
        ev["Button"] = 4 + (e % 20);
        ev["Action"] = e % 2 ? "up" : "down";
        ev["Delay"] = 10 + e;
        events.append(ev);
      }
      ASSERT_EQ(lib.SaveMacro(size_t(i), events), 1);
    }
  }

  std::vector<uint8_t> KeyTableSlot(int slot) const {
    const auto t = kb_.keyboard->KeyTable();
    return {t[size_t(slot) * 3], t[size_t(slot) * 3 + 1], t[size_t(slot) * 3 + 2]};
  }

  std::filesystem::path home_;
  std::string folder_;
  std::unique_ptr<COrvaneKeyboardDevice> kbPage_;

 private:
  void SaveEnv(const std::string& name, const std::string& value) {
    const char* old = getenv(name.c_str());
    env_.push_back({name, old ? old : "", old != nullptr});
    setenv(name.c_str(), value.c_str(), 1);
  }
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> env_;
};

}  // namespace talmi::test
