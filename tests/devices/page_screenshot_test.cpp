// The shipped base page template of a kind without its own page class,
// attached and lit through PushLightFrame, with its strip entry: saved at
// 96 and 144 DPI under the build folder.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "devices/light_tables.h"
#include "devices/keyboard/orvane_keyboard_device.h"
#include "tests/devices/sim_page_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/test_window.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/window/toolkit_app.h"
#include "ui/device_key_button_ui.h"
#include "ui/device_option_ui.h"
#include "ui/register_widgets.h"

namespace talmi::test {
namespace {

// A 1000 by 260 host whose strip and tab layout names match the FindControl calls below; the 1000
// width is checked against the saved image.
constexpr const char* kHostSkin = R"(<Window size="1000,260" defaultfontcolor="#FFE6E8EE">
  <Font id="0" name="DejaVu Sans" size="14" default="true"/>
  <Font id="4" name="DejaVu Sans" size="16"/>
  <Font id="5" name="DejaVu Sans" size="20" bold="true"/>
  <Font id="8" name="DejaVu Sans" size="12"/>
  <Default name="Button" value="height=&quot;32&quot; borderround=&quot;6,6&quot;"/>
  <VerticalLayout name="root" bkcolor="#FF16181D">
    <HorizontalLayout name="device_select_layout" height="64" bkcolor="#FF1F2229" inset="12,0,12,0"/>
    <TabLayout name="device_switch"/>
  </VerticalLayout>
</Window>)";

constexpr const char* kPadTemplate = "XML\\DeviceXml\\mousepaddevice.xml";

class PageScreenshotTest : public SimPageTest {
 protected:
  // Reloads resources from the program's skin folder rather than the test data folder, and also
  // loads the language table.
  void SetUp() override {
    SimPageTest::SetUp();
    RegisterCustomWidgets();
    RegisterDevicePages();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(std::string(TestSourceDir()).append("/skin/"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_cn.xml"));
  }
  void TearDown() override {
    if (wnd_ && wnd_->GetHWND() && IsWindow(wnd_->GetHWND())) DestroyWindow(wnd_->GetHWND());
    ProcessUiEvents();
    wnd_.reset();
    SimPageTest::TearDown();
  }
  std::unique_ptr<TestWnd> wnd_;
};

TEST_F(PageScreenshotTest, LitBasePageWithItsStripEntryAt96And144Dpi) {
  wnd_ = std::make_unique<TestWnd>(kHostSkin);
  ASSERT_TRUE(wnd_->Create(nullptr, "devices", UI_WNDSTYLE_DIALOG, 0));
  wnd_->ShowWindow(true, false);
  // Lets the window lay out and paint before pages are added.
  ProcessUiEvents(50);
  CPaintManagerUI& pm = wnd_->GetPaintManager();

  PageSkinCallback callback;
  CDialogBuilder builder;
  COrvaneUSBDevice* page = AsDevicePage(builder.Create(kPadTemplate, "", &callback, &pm));
  ASSERT_TRUE(page);
  PageSetup setup;
  // Mouse pad kind, with the interface row kMousePadVendor as its identity.
  setup.session = SetupForKind(MousePadKind(), DeviceIdentity(kSupportedInterfaces[kRowMousePadVendor]), "MousePad");
  setup.manager = &pm;
  setup.mainWindow = wnd_->GetHWND();
  page->Configure(setup);
  ASSERT_TRUE(static_cast<CTabLayoutUI*>(pm.FindControl("device_switch"))->Add(page));
  // The entry is built from its own XML; GetInterface returns the entry only if the root control
  // is a CDeviceOptionUI, otherwise the assert fails.
  CControlUI* entryCtl = builder.Create("XML\\CustomControlXML\\DeviceOption.xml", "", nullptr, &pm);
  auto* entry = static_cast<CDeviceOptionUI*>(entryCtl ? entryCtl->GetInterface(kDeviceOptionClass) : nullptr);
  ASSERT_TRUE(entry);
  ASSERT_TRUE(static_cast<CContainerUI*>(pm.FindControl("device_select_layout"))->Add(entry));
  entry->SetKind(3, 0);
  entry->SetName("%[hard_mp_device_name_text]");
  entry->SetPage(page);
  entry->Select(true);

  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::MousePad)));
  // A rainbow across the pad, dimmer towards the ends.
  for (int i = 0; i < 15; ++i) {
    // Steps through the colour wheel 12 entries at a time, so lights 0 to 14 take entries 0 to
    // 168.
    const LightColour c = kColourWheel[static_cast<size_t>(i * 12)];
    // The index is 4 - |i - 7| / 2 in integer division: light 7 gets level 4, lights 5 and 9 get
    // 3, and lights 0 and 14 get 1.
    const uint32_t level = kBrightnessLevels[static_cast<size_t>(4 - std::abs(i - 7) / 2)];
    // Red goes in bits 0-7, green in 8-15, blue in 16-23 and the level in the top byte.
    page->Session().SetLightEntry(i, c.red | c.green << 8 | c.blue << 16 | level << 24, 0);
  }
  page->PushLightFrame();
  auto* key = static_cast<CDeviceKeyButtonUI*>(page->GetLightControl(7)->GetInterface(kDeviceKeyButtonClass));
  ASSERT_TRUE(key);
  // The centre light, at the top level, is expected to be fully opaque on its key.
  EXPECT_EQ(key->GetLightAlpha(), 255);

  const std::filesystem::path dir = std::filesystem::path(TestBinaryDir()) / "screenshots" / "devices";
  // Creating directories that already exist is not an error.
  std::filesystem::create_directories(dir);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    ASSERT_TRUE(pm.SetDPI(dpi));
    // Gives the window time to repaint at the new DPI before the capture.
    ProcessUiEvents(50);
    const std::string path = (dir / ("base_page_lit_" + std::to_string(dpi) + ".png")).string();
    ASSERT_TRUE(wnd_->SaveAsPng(path.c_str()));
    QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    // Width scales with DPI: 1000 px at 96 and 1500 px at 144.
    EXPECT_EQ(img.width(), 1000 * dpi / 96);
    // The brightest light shows its colour over the key's own skin colour.
    const RECT& r = page->GetLightControl(7)->GetPos();
    // Samples the centre of light 7's key in the saved image.
    const QRgb centre = img.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_GT(qGreen(centre), 200) << std::hex << centre;
    EXPECT_LT(qRed(centre), 80) << std::hex << centre;
  }
}

// Every shipped page template builds a page (the base stands in for the
// kinds' own classes), binds its lights, streams, detaches and goes cleanly.
TEST_F(PageScreenshotTest, EveryShippedTemplateBuildsAttachesAndDetaches) {
  for (const DeviceKindDescriptor* kind : DeviceKinds()) {
    const DevicePageTemplate& t = kind->page;
    SCOPED_TRACE(std::string(t.pageXml));
    PageSkinCallback callback;
    CDialogBuilder builder;
    std::unique_ptr<COrvaneUSBDevice> page(AsDevicePage(builder.Create(std::string(t.pageXml), "", &callback)));
    ASSERT_TRUE(page);
    // Looks up an interface row for the kind and falls back to row 0 when none matches.
    int identityRow = FindInterfaceRow(0, 0, static_cast<uint16_t>(kind->view.kind), 0);
    if (identityRow < 0) identityRow = 0;
    PageSetup setup;
    setup.session = SetupForKind(*kind, DeviceIdentity(kSupportedInterfaces[size_t(identityRow)]),
                                 std::string(kind->view.kindName));
    // The fixture clock records any pauses, which the final check of each pass reads.
    setup.session.clock = &clock_;
    page->Configure(setup);
    // Keyboard pages take their own checks and skip the generic light and byte checks through the
    // continue.
    if (auto* kb = static_cast<COrvaneKeyboardDevice*>(page->GetInterface(kOrvaneKeyboardDeviceClass))) {
      // The keyboard page binds one light per real key of its drawn board and
      // streams only in its host-driven modes.
      int lit = 0;
      for (int i = 0; i < kKbKeyIndices; ++i) lit += kb->LightButton(i) != nullptr;
      EXPECT_GT(lit, 100);
      ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
      kb_.cable->ClearReceived();
      page->PushLightFrame();
      // Outside its host-driven modes the keyboard page sends no frame on a push.
      EXPECT_TRUE(FramesOf(*kb_.cable, Command::StreamLightFrame).empty());
      page->Session().DetachPrimary();
      continue;
    }
    int bound = 0;
    for (int i = 0; i < t.lightCount; ++i) bound += page->GetLightControl(i) != nullptr;
    EXPECT_EQ(bound, t.lightCount);
    ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
    // Steps the spectrum once before the frame is captured.
    page->Session().StepSpectrum();
    kb_.cable->ClearReceived();
    page->PushLightFrame();
    size_t bytes = 0;
    for (const SeenFrame& f : FramesOf(*kb_.cable, Command::StreamLightFrame)) bytes += static_cast<size_t>(f.length);
    // Every light adds three bytes across the frames; for 15 lights that is 45.
    EXPECT_EQ(bytes, 3u * static_cast<size_t>(t.lightCount));
    page->Session().DetachPrimary();
    EXPECT_FALSE(page->IsPrimaryChannelOpen());
    // A push after detaching must not cost a pause.
    page->PushLightFrame();
    EXPECT_TRUE(clock_.Pauses().empty());
  }
}

}  // namespace
}  // namespace talmi::test
