// A fourth kind added from outside app/, editors/ and ui/: a lamp with its
// own simulated device, registered the way devices/ registers a kind. The
// real main window finds it, makes its page and strip entry, routes its
// controls to it (and nothing of it to another kind's page), applies its
// lighting-editor rules, and hands its secondary interface to its session.
#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "tests/app/dummy_kind.h"
#include "ui/device_option_ui.h"

namespace talmi::test {
namespace {

class DummyKind : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    RegisterDevicePage(kLampKindDescriptor);
    lamp_ = MakeSimLamp();
  }
  void TearDown() override {
    AppTest::TearDown();
    UnregisterDeviceKind(kLampKindDescriptor);
  }
  CLampPage* LampPage() const {
    const auto pages = wnd->Pages("lamp");
    return pages.empty() ? nullptr : dynamic_cast<CLampPage*>(pages.front());
  }
  RouteOutcome Send(const char* type, CControlUI* sender) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    wnd->Notify(msg);
    return wnd->LastRoute();
  }

  SimLampSet lamp_;
};

TEST_F(DummyKind, ItsDeviceGetsAPageAStripEntryRoutingAndLightingRules) {
  Open();
  ASSERT_TRUE(bus.Plug(lamp_.node));
  ASSERT_TRUE(WaitFor([&] { return LampPage() && LampPage()->IsPrimaryChannelOpen(); }));
  CLampPage* page = LampPage();
  auto& session = static_cast<CLampSession&>(page->Session());
  EXPECT_EQ(session.Kind(), &kLampKindDescriptor);
  EXPECT_EQ(session.GetKindName(), "lamp");
  EXPECT_EQ(session.GetLightCount(), 2);
  EXPECT_NE(page->GetLightControl(1), nullptr);

  // Its strip entry is shown, with the kind's icon; the entry's timer
  // starts the device, which reads the lamp's info record.
  CDeviceOptionUI* entry = page->GetOptionEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->IsVisible());
  EXPECT_EQ(entry->GetNormalImage(), "common/device_ico/hub_device_normal.png");
  ASSERT_TRUE(WaitFor([&] { return session.infoRead; }));
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == page; }));

  // Its own control reaches its page, which writes the lamp.
  auto* option = static_cast<COptionUI*>(wnd->GetPaintManager().FindSubControlByName(page, "lamp_level_option_3"));
  ASSERT_NE(option, nullptr);
  EXPECT_EQ(Send(DUI_MSGTYPE_SELECTCHANGED, option), RouteOutcome::kHandled);
  EXPECT_EQ(page->lastWrite, PageDone());
  EXPECT_EQ(lamp_.lamp->Settings()[0], 3);
  // Another kind's control does nothing on the lamp's page.
  CControlUI repeat;
  repeat.SetName("repeat_rate_slider");
  EXPECT_EQ(Send(DUI_MSGTYPE_VALUECHANGED, &repeat), RouteOutcome::kWrongKind);

  // The lighting editor inside its page follows the lamp's rules.
  auto* editor = static_cast<CLightControlUI*>(wnd->GetPaintManager().FindSubControlByName(page, "LightControlItem"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetDeviceKind(), kLampKind);
  auto shown = [&](const char* name) {
    CControlUI* c = wnd->GetPaintManager().FindSubControlByName(editor, name);
    return c && c->IsVisible();
  };
  editor->ApplyPanelRule(1);
  EXPECT_TRUE(shown("deng_speed_layout"));
  EXPECT_FALSE(shown("deng_color_layout"));
  editor->ApplyPanelRule(0);
  EXPECT_FALSE(shown("deng_speed_layout"));
  EXPECT_TRUE(shown("deng_color_layout"));
  EXPECT_FALSE(shown("deng_same_mode"));

  // Its consumer-control interface went to its session's listener.
  ASSERT_TRUE(WaitFor([&] { return session.ListenerRunning(kLampKind); }));
  ASSERT_TRUE(lamp_.lamp->SendUsage(kLampReportResync));
  EXPECT_TRUE(WaitFor([&] { return session.LastReportCode() == kLampReportResync; }));

  // Unplugged: detached and gone from the strip.
  ASSERT_TRUE(bus.Unplug("lamp"));
  EXPECT_TRUE(WaitFor([&] { return !page->IsPrimaryChannelOpen() && !entry->IsVisible(); }));
}

}  // namespace
}  // namespace talmi::test
