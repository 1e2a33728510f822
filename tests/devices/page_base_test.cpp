// The page base built from a template: binding, light entries, function
// views, the notifier rule, the set-up values and the data folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/page_tree.h"
#include "platform/debug_output.h"
#include "tests/devices/fake_clock.h"
#include "tests/devices/page_fixture.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/control_factory.h"
#include "ui/device_power_ui.h"
#include "ui/register_widgets.h"

namespace talmi::test {
namespace {

// Adds nothing to DevicesTest, so these tests report under their own suite name.
class PageBaseTest : public DevicesTest {};

TEST_F(PageBaseTest, BindsKeyAndLightButtonsOfTheSelectPanelByNumber) {
  auto page = BuildPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetClass(), "OrvaneUSBDevice");
  ASSERT_NE(page->GetSelectPanel(), nullptr);
  // The default set-up has 15 light slots and 11 key slots. Each slot is bound to the select panel
  // button whose name ends in its number.
  for (int i = 0; i < 15; ++i) {
    ASSERT_NE(page->GetLightControl(i), nullptr) << i;
    EXPECT_EQ(page->GetLightControl(i)->GetName(), "light_" + std::to_string(i));
  }
  for (int i = 0; i < 11; ++i) {
    ASSERT_NE(page->GetKeyControl(i), nullptr) << i;
    EXPECT_EQ(page->GetKeyControl(i)->GetName(), "key_" + std::to_string(i));
  }
  // key_99 lies beyond the key count and is ignored.
  EXPECT_EQ(page->GetKeyControl(99), nullptr);
  // Light 15 is one past the light count, so it is not bound either.
  EXPECT_EQ(page->GetLightControl(15), nullptr);
}

// The template still has buttons key_4 and light_3 and up, but the counts decide: only buttons
// whose number is below the count get bound.
TEST_F(PageBaseTest, FewerSlotsThanButtonsKeepOnlyTheSlots) {
  TestSetup s;
  s.keyCount = 4;
  s.lightCount = 3;
  auto page = BuildPage(s);
  ASSERT_TRUE(page);
  EXPECT_NE(page->GetKeyControl(3), nullptr);
  EXPECT_EQ(page->GetKeyControl(4), nullptr);
  EXPECT_NE(page->GetLightControl(2), nullptr);
  EXPECT_EQ(page->GetLightControl(3), nullptr);
}

TEST_F(PageBaseTest, EmptySharedNameClearsCountsAndLists) {
  TestSetup s;
  s.sharedName.clear();
  auto page = BuildPage(s);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Session().GetKeyCount(), 0);
  EXPECT_EQ(page->Session().GetLightCount(), 0);
  EXPECT_EQ(page->GetLightControl(0), nullptr);
  // With no light table, a write is dropped and a read gives the zero pair rather than touching
  // memory.
  page->Session().SetLightEntry(0, 0xFFFFFFFF, 1);
  EXPECT_EQ(page->Session().GetLightEntry(0), (std::pair<uint32_t, uint32_t>{0, 0}));
}

TEST_F(PageBaseTest, LightEntriesOutsideTheTableAreIgnored) {
  auto page = BuildPage();
  ASSERT_TRUE(page);
  const int n = page->Session().GetLightCount();
  ASSERT_EQ(n, 15);
  // Writes at -1, at the count and far past it are all dropped, and reads there give the zero
  // pair.
  for (int index : {-1, n, n + 100}) {
    page->Session().SetLightEntry(index, 0x11223344, 0x55667788);
    EXPECT_EQ(page->Session().GetLightEntry(index), (std::pair<uint32_t, uint32_t>{0, 0})) << index;
  }
  // Checks that none of the dropped writes spilled into a real entry.
  for (int i = 0; i < n; ++i) EXPECT_EQ(page->Session().GetLightEntry(i).first, 0u) << i;
  page->Session().SetLightEntry(n - 1, 0x11223344, 0x55667788);
  EXPECT_EQ(page->Session().GetLightEntry(n - 1), (std::pair<uint32_t, uint32_t>{0x11223344, 0x55667788}));
  // A set-up again resets every entry; no page has more than 170 lights.
  page->Session().Configure(TestSessionSetup());
  EXPECT_EQ(page->Session().GetLightEntry(n - 1), (std::pair<uint32_t, uint32_t>{0, 0}));
  TestSetup many;
  many.lightCount = 500;
  page->Session().Configure(TestSessionSetup(many));
  // A light count of 500 is clamped to 170.
  EXPECT_EQ(page->Session().GetLightCount(), 170);
}

// Function view -> (function tab, key-function tab); kUnchanged: left as it was.
constexpr int kUnchanged = -1;
struct ViewCase {
  int view;
  int functionTab;
  int keyFunctionTab;
};

void CheckViews(COrvaneUSBDevice* page, const std::vector<ViewCase>& cases) {
  auto* fn = static_cast<CTabLayoutUI*>(FindControlByName(page, "device_function_switch"));
  auto* keyFn = static_cast<CTabLayoutUI*>(FindControlByName(page, "device_key_function_switch"));
  ASSERT_TRUE(fn && keyFn);
  for (const ViewCase& c : cases) {
    // Start every case from tabs no rule selects.
    fn->SelectItem(4);
    keyFn->SelectItem(3);
    page->SetFunctionView(c.view);
    EXPECT_EQ(page->GetFunctionView(), c.view);
    EXPECT_EQ(fn->GetCurSel(), c.functionTab) << "view " << c.view;
    EXPECT_EQ(keyFn->GetCurSel(), c.keyFunctionTab == kUnchanged ? 3 : c.keyFunctionTab) << "view " << c.view;
  }
}

TEST_F(PageBaseTest, FunctionViewSelectsTabsOnKeyboardMouseAndOtherKinds) {
  // Views 9 and -4 fall outside the known views and land on the same tabs as view 0. Views 3 and 8
  // change only the function tab.
  const std::vector<ViewCase> common = {
      {0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 1, kUnchanged}, {5, 2, kUnchanged},
      {6, 0, 1}, {7, 0, 2}, {8, 1, kUnchanged}, {9, 0, 0}, {-4, 0, 0},
  };
  struct KindCase {
    int identityRow;
    int kind;
    ViewCase view4;
  };
  // Only view 4 differs between kinds. The keyboard and mouse rows send it to function tab 3, and
  // the mouse pad row handles it as view 7.
  const KindCase kinds[] = {
      {0, 1, {4, 3, kUnchanged}},  // keyboard on its cable
      {4, 2, {4, 3, kUnchanged}},  // mouse on its cable
      {8, 3, {4, 0, 2}},           // mouse pad: view 4 is view 7
  };
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.kind);
    TestSetup s;
    s.identityRow = k.identityRow;
    auto page = BuildPage(s);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->Session().GetKind(), k.kind);
    // A freshly built page starts on view 1, whatever its kind.
    EXPECT_EQ(page->GetFunctionView(), 1);
    std::vector<ViewCase> cases = common;
    cases.push_back(k.view4);
    CheckViews(page.get(), cases);
  }
}

TEST_F(PageBaseTest, FunctionViewWithoutSwitchesOnlyStoresTheView) {
  // A page built without a template has no tab switches, so setting a view can only record it.
  COrvaneUSBDevice bare;
  bare.SetFunctionView(3);
  EXPECT_EQ(bare.GetFunctionView(), 3);
}

// Captures debug output for its lifetime. It turns output on, collects each line, and on
// destruction drops the sink before restoring the enabled state it found.
struct DebugLines {
  DebugLines() : wasOn(DebugOutputEnabled()) {
    SetDebugOutputEnabled(true);
    SetDebugOutputSink([this](std::string_view l) { lines.emplace_back(l); });
  }
  ~DebugLines() {
    SetDebugOutputSink({});
    SetDebugOutputEnabled(wasOn);
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
  bool wasOn;
  std::vector<std::string> lines;
};

TEST_F(PageBaseTest, NotifierTakesOnlyNotificationsOfItsOwnControls) {
  auto page = BuildPage();
  auto other = BuildPage();
  ASSERT_TRUE(page && other);
  std::vector<CControlUI*> handled;
  // The handler is registered by control name, but the page must also own the sender for a
  // notification to reach it.
  page->OnNotify(DUI_MSGTYPE_CLICK, [&](TNotifyUI& m) { handled.push_back(m.pSender); }, "key_1");
  DebugLines debug;

  TNotifyUI mine;
  mine.sType = DUI_MSGTYPE_CLICK;
  mine.pSender = page->GetKeyControl(1);
  page->Notify(mine);
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0], page->GetKeyControl(1));
  // The handled click also writes one debug line. The foreign notifications below must add neither
  // a handled call nor another such line.
  EXPECT_EQ(debug.Count("测试成功   、n"), 1);

  // The other page's key of the same name, and a control of no page.
  TNotifyUI foreign = mine;
  foreign.pSender = other->GetKeyControl(1);
  page->Notify(foreign);
  CControlUI loose;
  loose.SetName("key_1");
  foreign.pSender = &loose;
  page->Notify(foreign);
  foreign.pSender = nullptr;
  page->Notify(foreign);
  EXPECT_EQ(handled.size(), 1u);
  EXPECT_EQ(debug.Count("测试成功   、n"), 1);
}

TEST_F(PageBaseTest, SetUpValuesAndFlags) {
  TestSetup s;
  s.identityRow = 8;
  SessionSetup setup = TestSessionSetup(s);
  setup.viewParam = 2;
  setup.kindName = "MousePad";
  // The page is built with the default set-up and only then configured with the mouse pad row, so
  // the values below come from Configure.
  auto page = BuildPage();
  ASSERT_TRUE(page);
  page->Session().Configure(setup);
  CDeviceSession& session = page->Session();
  EXPECT_EQ(session.Kind(), &KeyboardKind());
  EXPECT_EQ(session.GetViewParam(), 2);
  EXPECT_EQ(session.GetKindName(), "MousePad");
  EXPECT_EQ(session.GetKind(), 3);
  EXPECT_EQ(session.GetRole(), 0);
  EXPECT_EQ(session.GetIdentity().collectionNumber, 4);
  EXPECT_EQ(session.GetExtraValue(), -1);
  EXPECT_EQ(session.Template().pageXml, kTestPageXml);
  EXPECT_EQ(session.GetLightSettingsName(), "kelma_light");
  EXPECT_EQ(page->GetSelectedKey(), -1);
  EXPECT_EQ(page->GetStatusIndex(), -1);
  page->SelectKey(7);
  EXPECT_EQ(page->GetSelectedKey(), 7);

  // Without modeFlag the hidden flag is not kept.
  session.SetWindowHidden(true);
  EXPECT_FALSE(session.IsWindowHidden());
  setup.page.modeFlag = 1;
  session.Configure(setup);
  session.SetWindowHidden(true);
  EXPECT_TRUE(session.IsWindowHidden());
  page->Session().SetWindowActive(true);
  EXPECT_TRUE(page->IsWindowActive());

  // Traced from the expectations: the first word's bytes, low to high, give mode 2, brightness 3,
  // speed 4 and direction 1. The second word's low byte gives colourful 1, and its next three
  // bytes give red 0xA0, green 0xB0 and blue 0xC0.
  page->Session().SetLightSettings(0x01040302u, 0xC0B0A001u, 5, 6);
  const LightParams p = page->Session().GetLightParams();
  EXPECT_EQ(p.mode, 2);
  EXPECT_EQ(p.brightness, 3);
  EXPECT_EQ(p.speed, 4);
  EXPECT_EQ(p.direction, 1);
  EXPECT_EQ(p.colourful, 1);
  EXPECT_EQ(p.red, 0xA0);
  EXPECT_EQ(p.green, 0xB0);
  EXPECT_EQ(p.blue, 0xC0);
}

TEST_F(PageBaseTest, PerKeyAndActiveLightTables) {
  auto page = BuildPage();
  ASSERT_TRUE(page);
  page->Session().SetPerKeyValue(3, 200);
  // From 200, a fade with 0 takes 40 off (160). For entry 4, a fade with 29 takes 45 off (155),
  // and a following fade with 7 takes 40 off (115).
  page->Session().FadeLightValue(3, 0);
  EXPECT_EQ(page->Session().GetPerKeyValues()[3], 160);
  page->Session().SetPerKeyValue(4, 200);
  page->Session().FadeLightValue(4, 29);
  EXPECT_EQ(page->Session().GetPerKeyValues()[4], 155);
  page->Session().FadeLightValue(4, 7);
  EXPECT_EQ(page->Session().GetPerKeyValues()[4], 115);
  // Indices -1 and 170 lie outside the 170-entry table and must be ignored.
  page->Session().FadeLightValue(-1, 0);
  page->Session().FadeLightValue(170, 0);

  for (int i : {0, 8, 9, 22}) page->Session().SetActiveLight(i, 1);
  // Only the first nine active-light entries are marked at 255 in the per-key table, so lights 0
  // and 8 are marked while 9 and 22 are not.
  page->Session().MarkActiveLights();
  std::vector<int> marked;
  for (int i = 0; i < 170; ++i)
    if (page->Session().GetPerKeyValues()[static_cast<size_t>(i)] == 255) marked.push_back(i);
  EXPECT_EQ(marked, (std::vector<int>{0, 8}));  // only the first nine entries count

  // The active-light table holds 23 entries and wraps: rotating once towards the end turns {0, 8,
  // 9, 22} into {1, 9, 10, 0}.
  page->Session().RotateActiveLights(1);  // towards the end
  EXPECT_EQ(page->Session().GetActiveLights()[0], 1);  // 22 came round to 0
  EXPECT_EQ(page->Session().GetActiveLights()[1], 1);
  EXPECT_EQ(page->Session().GetActiveLights()[9], 1);
  EXPECT_EQ(page->Session().GetActiveLights()[10], 1);
  EXPECT_EQ(page->Session().GetActiveLights()[22], 0);
  // Two rotations towards the start move each light back by two, wrapping below 0: {1, 9, 10, 0}
  // becomes {22, 7, 8, 21}.
  page->Session().RotateActiveLights(0);
  page->Session().RotateActiveLights(0);
  std::vector<int> active;
  for (int i = 0; i < 23; ++i)
    if (page->Session().GetActiveLights()[static_cast<size_t>(i)]) active.push_back(i);
  EXPECT_EQ(active, (std::vector<int>{7, 8, 21, 22}));

  page->Session().ClearLightTables();
  for (uint8_t v : page->Session().GetPerKeyValues()) ASSERT_EQ(v, 0);
  for (uint8_t v : page->Session().GetActiveLights()) ASSERT_EQ(v, 0);
}

TEST_F(PageBaseTest, LightingTickRunsTheStepAtTheThreshold) {
  auto page = BuildPage();
  ASSERT_TRUE(page);
  FakeClock clock;
  page->Session().SetClock(&clock);
  page->Session().SetLightSettings(0x00000400u, 0x30201000u, 0, 0);  // level 4, colour (16, 32, 48)
  std::vector<int> stepsAt;
  // Passes alternate 2 ms and 1 ms advances. Only the even passes count as ticks, and with a
  // threshold of 3 a step fires every six passes.
  for (int pass = 0; pass < 20; ++pass) {
    // 1 ms does not count as a tick; 2 ms does.
    clock.Advance(pass % 2 == 0 ? 2 : 1);
    if (page->Session().RunLightingTick(LightEffect::Static, 3)) stepsAt.push_back(pass);
  }
  EXPECT_EQ(stepsAt, (std::vector<int>{6, 12, 18}));
  // Entry 14 is the last light. The static step packs the colour with red in the low byte and 0xFF
  // on top, so (16, 32, 48) becomes 0xFF302010.
  EXPECT_EQ(page->Session().GetLightEntry(14).first, 0xFF302010u);

  // In synchronised lighting the page's own thread leaves the lights alone.
  page->Session().SetLightEntry(0, 0x01020304u, 0);
  // With the sync flag set, every tick reports no step and entry 0 keeps the value written just
  // before.
  page->Session().SetSyncFlag(1);
  for (int pass = 0; pass < 10; ++pass) {
    clock.Advance(2);
    EXPECT_FALSE(page->Session().RunLightingTick(LightEffect::AllOff, 1));
  }
  EXPECT_EQ(page->Session().GetLightEntry(0).first, 0x01020304u);
}

TEST_F(PageBaseTest, FoldersOfTheKind) {
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "talmi_devices_folders";
  std::filesystem::remove_all(home);
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  auto page = BuildPage();
  ASSERT_TRUE(page);
  const std::string folder = page->Session().DataFolder();
  // The kind's data folder sits under the data home, in the product folder and then the kind name,
  // ends with a slash, and is created on demand.
  EXPECT_EQ(folder, (home / "TALMI KT-380 Device" / "keyboard").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  const std::string def = page->Session().DefaultProfilePath();
  EXPECT_NE(def.find("DefaultData/keyboard.Json"), std::string::npos) << def;
  // A kind name that is no file name gives no folder.
  SessionSetup setup = TestSessionSetup();
  // A kind name that climbs out of the folder is refused: both the data folder and the default
  // profile path come back empty.
  setup.kindName = "../x";
  page->Session().Configure(setup);
  EXPECT_EQ(page->Session().DataFolder(), "");
  EXPECT_EQ(page->Session().DefaultProfilePath(), "");
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(home);
}

TEST_F(PageBaseTest, PageClassesByNameStandInWithTheBase) {
  // The control factory knows the base page by its class name and builds a device page from it.
  std::unique_ptr<CControlUI> fromFactory(CControlFactory::GetInstance()->CreateControl("COrvaneUSBDevice"));
  EXPECT_NE(AsDevicePage(fromFactory.get()), nullptr);
  // The derived page names, and the base name in lower case without its leading C, all give a
  // device page.
  for (const char* name : {"COrvaneMousePadDevice", "COrvaneHS6533Device", "orvaneusbdevice",
                           "COrvaneKeyboardDevice", "COrvaneMouseDevice"}) {
    std::unique_ptr<CControlUI> c(CreateDevicePage(name));
    EXPECT_NE(AsDevicePage(c.get()), nullptr) << name;
  }
  // Unknown names, the empty name, and bare prefixes of a page name give nothing.
  for (const char* name : {"Button", "", "C", "COrvane"}) {
    std::unique_ptr<CControlUI> c(CreateDevicePage(name));
    EXPECT_EQ(c, nullptr) << name;
  }
  CControlUI plain;
  EXPECT_EQ(AsDevicePage(&plain), nullptr);
  EXPECT_EQ(AsDevicePage(nullptr), nullptr);
}

TEST_F(PageBaseTest, ModeFlagShowsOrHidesTheIndicatorsPowerBlock) {
  RegisterCustomWidgets();
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> built(builder.Create(
        "<MpDevicePower><HorizontalLayout name=\"device_power_Layout\"/></MpDevicePower>"));
    auto* indicator = built ? static_cast<CMpDevicePowerUI*>(built->GetInterface(kMpDevicePowerClass)) : nullptr;
    ASSERT_TRUE(indicator);
    CControlUI* block = FindControlByName(indicator, kPowerLayoutName);
    ASSERT_TRUE(block);
    // The block starts in the opposite state, so the check below proves that ConfigurePage changed
    // it. Flag 1 shows it and flag 0 hides it, and configuring again with the other flag flips it
    // back.
    block->SetVisible(flag == 0);
    auto page = BuildPage();
    ASSERT_TRUE(page);
    TestSetup s;
    s.modeFlag = flag;
    ConfigurePage(page.get(), s, nullptr, nullptr, indicator);
    EXPECT_EQ(page->GetPowerIndicator(), indicator);
    EXPECT_EQ(block->IsVisible(), flag == 1);
    s.modeFlag = 1 - flag;
    ConfigurePage(page.get(), s, nullptr, nullptr, indicator);
    EXPECT_EQ(block->IsVisible(), flag == 0);
  }
}

// Keeps whatever it is given and hands the same values back, so the test can see whether the page
// went through it.
class RecordingEditor : public ILightColourEditor {
 public:
  void SetColourSettings(int a, int b, int c) override { values = {a, b, c}; }
  std::array<int, 3> GetColourSettings() const override { return values; }
  std::array<int, 3> values{};
};

TEST_F(PageBaseTest, ColourSettingsGoThroughTheLightEditor) {
  auto page = BuildPage();
  ASSERT_TRUE(page);
  // With no editor attached, the page keeps the three values itself.
  page->SetLightColourSettings(1, 2, 3);
  EXPECT_EQ(page->GetLightColourSettings(), (std::array<int, 3>{1, 2, 3}));
  RecordingEditor editor;
  // With an editor attached, both the set and the get go to the editor: changing editor.values
  // changes what the page reports.
  page->SetLightEditor(&editor);
  page->SetLightColourSettings(4, 5, 6);
  EXPECT_EQ(editor.values, (std::array<int, 3>{4, 5, 6}));
  editor.values = {7, 8, 9};
  EXPECT_EQ(page->GetLightColourSettings(), (std::array<int, 3>{7, 8, 9}));
  page->SetLightEditor(nullptr);
  // After the editor is detached, the page still answers with the editor's last values, 7, 8, 9,
  // and not the 4, 5, 6 it was given.
  EXPECT_EQ(page->GetLightColourSettings(), (std::array<int, 3>{7, 8, 9}));
}

}  // namespace
}  // namespace talmi::test
