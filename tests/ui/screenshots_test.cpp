// The strip, the power indicator and the widgets drawn at 96 and 144 DPI
// into <build>/screenshots/ui/ for inspection.
#include <gtest/gtest.h>

#include "tests/ui/fake_page.h"
#include "tests/ui/ui_fixture.h"
#include "ui/chart_view_ui.h"
#include "ui/circle_progress_ui.h"
#include "ui/device_key_button_ui.h"
#include "ui/device_option_ui.h"
#include "ui/device_power_ui.h"
#include "ui/hand_img_button_ui.h"

namespace talmi::test {
namespace {

// Fixture that opens one window per test from a skin body and collects controls by class for setup
// before the picture is saved.
class Screenshots : public UiTest {
 protected:
  void Open(int cx, int cy, const std::string& body) {
    w = std::make_unique<InputWindow>(WindowSkin(cx, cy, body));
    ASSERT_TRUE(w->Open());
  }
  void TearDown() override {
    w.reset();
    UiTest::TearDown();
  }
  // Returns every control of the class under the root, cast unchecked to T; the tests pair them
  // with their table rows by position.
  template <class T>
  std::vector<T*> All(const char* cls) {
    std::vector<T*> out;
    for (CControlUI* c : w->wnd.GetPaintManager().FindSubControlsByClass(nullptr, cls)) out.push_back(static_cast<T*>(c));
    return out;
  }
  std::unique_ptr<InputWindow> w;
};

// A kind and role pair for SetKind and the name shown on the entry.
struct StripKind {
  int kind;
  int role;
  const char* name;
};
// Seven entries, with kind 3 appearing twice (roles 1 and 0), so both pad looks are drawn.
constexpr StripKind kStripKinds[] = {{1, 0, "Keyboard"}, {2, 0, "Mouse"},  {3, 1, "Soft pad"}, {3, 0, "Charging pad"},
                                     {7, 0, "Headset"},  {5, 0, "USB hub"}, {0, 0, "Unknown"}};

// Builds one 64-pixel row: a 96-wide label, one DeviceOption entry per kind, a stretching spacer
// and a power indicator. A 1-pixel divider follows, so each row takes 65 pixels.
std::string StripRow(const char* label) {
  std::string row = R"(<HorizontalLayout height="64" bkcolor="#FF1F2229"><Label width="96" textpadding="12,0,0,0" font="8" textcolor="#FF9AA3B2" text=")";
  row += label;
  row += "\"/>";
  for (size_t i = 0; i < std::size(kStripKinds); ++i) row += R"(<Include source="XML\CustomControlXML\DeviceOption.xml"/>)";
  row += R"(<Control/><Include source="XML\CustomControlXML\MpDevicePower.xml"/></HorizontalLayout>)";
  row += R"(<Control height="1" bkcolor="#FF343946"/>)";
  return row;
}

TEST_F(Screenshots, StripWithEveryKindInEachState) {
  const char* states[] = {"Normal", "Selected", "Synced", "Synced, sel."};
  std::string body = R"(<VerticalLayout name="root" bkcolor="#FF16181D">)";
  for (const char* s : states) body += StripRow(s);
  body += "<Control/></VerticalLayout>";
  // Height is four rows of 65 plus 8; the width's 96 and 7 match the label width and the number of
  // kinds.
  Open(96 + 7 * 96 + 24 + 168, 4 * 65 + 8, body);
  auto entries = All<CDeviceOptionUI>("DeviceOptionUI");
  auto powers = All<CMpDevicePowerUI>("MpDevicePowerUI");
  // Entries come row by row, 4 × 7 = 28 of them, with one power indicator per row.
  ASSERT_EQ(entries.size(), 4 * std::size(kStripKinds));
  ASSERT_EQ(powers.size(), 4u);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Row and column come from the flat index: entry 9 is in row 1, Selected, with kind index 2,
    // the soft pad.
    const size_t state = i / std::size(kStripKinds);
    const StripKind& k = kStripKinds[i % std::size(kStripKinds)];
    CDeviceOptionUI* e = entries[i];
    e->SetGroup(CDuiString("strip_") + std::to_string(i));  // each its own group: several selected at once
    e->SetKind(k.kind, k.role);
    e->SetName(k.name);
    // Rows 2 and 3 get the sync mark and rows 1 and 3 the selection, so the last row combines
    // both.
    if (state >= 2) {
      e->ShowSyncMark(true);
      e->SetSync(true);
    }
    if (state == 1 || state == 3) e->Select(true);
  }
  // One block per row, all shown as kind 2: level 75 on battery, 12 through the receiver, 60
  // charging on the cable and 90 charging through the receiver. These match the labelled blocks of
  // the power screenshot.
  const uint8_t blocks[4][6] = {{75, 2, 0, 0, 0, 0}, {12, 2, 0, 1, 0, 0}, {60, 1, 0, 0, 0, 0}, {90, 1, 0, 1, 0, 0}};
  for (size_t i = 0; i < powers.size(); ++i) {
    powers[i]->SetKind(2, 0);
    powers[i]->ShowStatus(blocks[i], 6);
  }
  SaveAtBothDpi(*w, "strip");
}

TEST_F(Screenshots, PowerIndicatorInEachState) {
  struct State {
    const char* label;
    int kind;
    uint8_t block[6];
  };
  // Nine states, one per row, in the status-test layout: byte 0 level, byte 1 power state, byte 3
  // receiver, byte 5 phone type.
  const State states[] = {
      {"Mouse, cable, on battery 75%", 2, {75, 2, 0, 0, 0, 0}},
      {"Mouse, receiver, low 12%", 2, {12, 2, 0, 1, 0, 0}},
      {"Mouse, cable, charging", 2, {60, 1, 0, 0, 0, 0}},
      {"Mouse, receiver, wireless charging", 2, {90, 1, 0, 1, 0, 0}},
      {"Keyboard, external power", 1, {100, 0, 0, 0, 0, 0}},
      {"Pad, iPhone", 3, {100, 0, 0, 0, 0, 1}},
      {"Pad, Samsung", 3, {100, 0, 0, 0, 0, 2}},
      {"Pad, other phone", 3, {100, 0, 0, 0, 0, 3}},
      {"Pad, no phone", 3, {100, 0, 0, 0, 0, 7}},
  };
  std::string body = R"(<VerticalLayout name="root" bkcolor="#FF16181D">)";
  for (const State& s : states)
    body += std::string(R"(<HorizontalLayout height="64" bkcolor="#FF1F2229"><Label width="260" textpadding="12,0,0,0" text=")") +
            s.label + R"("/><Include source="XML\CustomControlXML\MpDevicePower.xml"/><Control/></HorizontalLayout><Control height="1" bkcolor="#FF343946"/>)";
  body += "<Control/></VerticalLayout>";
  // Nine rows of 65 pixels plus 8.
  Open(460, 9 * 65 + 8, body);
  auto powers = All<CMpDevicePowerUI>("MpDevicePowerUI");
  ASSERT_EQ(powers.size(), std::size(states));
  for (size_t i = 0; i < powers.size(); ++i) {
    powers[i]->SetKind(states[i].kind, 0);
    powers[i]->ShowStatus(states[i].block, 6);
  }
  SaveAtBothDpi(*w, "power");
}

TEST_F(Screenshots, KeyButtonsLightTintsAndAssignmentLooks) {
  struct Key {
    const char* text;
    DWORD color;
    int alpha;
    bool isDefault;
    bool selected;
  };
  // Q, W and E share one orange at alpha 64, 160 and 255, so the alpha steps sit side by side.
  const Key keys[] = {{"Esc", 0, 0, true, false},          {"F1", 0xFF0000, 255, true, false},
                      {"F2", 0x00FF00, 255, true, false},  {"F3", 0x2060FF, 255, true, false},
                      {"F4", 0xFFFFFF, 255, true, false},  {"Q", 0xFF8000, 64, true, false},
                      {"W", 0xFF8000, 160, true, false},   {"E", 0xFF8000, 255, true, false},
                      {"A", 0, 0, false, false},           {"S", 0x00C0FF, 200, false, false},
                      {"D", 0xFF00FF, 200, false, true},   {"Fn", 0, 0, true, true}};
  // The raw string uses the skin delimiter because the label contains (outline) followed by a
  // quote, which would end a plain raw string.
  std::string body = R"skin(<VerticalLayout name="root" bkcolor="#FF16181D" inset="16,16,16,16" childpadding="12">
      <Label height="20" text="Light tints, alpha, assignment changed (dot), selected (outline)" textcolor="#FF9AA3B2"/>
      <SelectPanel name="SelectPanel" height="100" bkcolor="#FF1F2229">)skin";
  for (size_t i = 0; i < std::size(keys); ++i) {
    // Six keys per row on a 44-pixel pitch with 40-pixel keys; key 7 sits at left 56, top 52.
    const int left = 12 + static_cast<int>(i % 6) * 44, top = 8 + static_cast<int>(i / 6) * 44;
    body += "<DeviceKeyButton name=\"key_" + std::to_string(i) + "\" float=\"true\" pos=\"" + std::to_string(left) + "," +
            std::to_string(top) + "," + std::to_string(left + 40) + "," + std::to_string(top + 40) + "\" text=\"" +
            keys[i].text + "\" align=\"center\"/>";
  }
  // The wider Space key sits right of the grid at 280 to 420, past the last column's right edge of
  // 272.
  body += R"(<DeviceKeyButton name="space" float="true" pos="280,8,420,48" text="Space" align="center"/>
      </SelectPanel><Control/></VerticalLayout>)";
  Open(480, 160, body);
  for (size_t i = 0; i < std::size(keys); ++i) {
    // Names key_0 to key_11 are rebuilt exactly as the skin loop wrote them.
    auto* k = w->Find<CDeviceKeyButtonUI>(("key_" + std::to_string(i)).c_str());
    ASSERT_NE(k, nullptr);
    k->SetLightColor(keys[i].color);
    k->SetLightAlpha(keys[i].alpha);
    k->SetKeyDefault(keys[i].isDefault);
    k->SetSelected(keys[i].selected);
  }
  auto* space = w->Find<CDeviceKeyButtonUI>("space");
  space->SetLightColor(0x30A46C);
  space->SetLightAlpha(220);
  space->SetKeyDefault(false);
  SaveAtBothDpi(*w, "keys");
}

// Circles at 0, 35 and 100 percent with text, plus a smaller 48-wide one at 70 without. A pie and
// a bar chart follow, then plain and selectable hand buttons with one selected.
TEST_F(Screenshots, CircleProgressChartsAndHandButtons) {
  Open(640, 420, R"(<VerticalLayout name="root" bkcolor="#FF16181D" inset="16,16,16,16" childpadding="12">
      <HorizontalLayout height="80" childpadding="24">
        <CircleProgress name="c0" width="80" value="0" text="0%" align="center"/>
        <CircleProgress name="c1" width="80" value="35" text="35%" align="center"/>
        <CircleProgress name="c2" width="80" value="100" text="100%" align="center" forecolor="#FF30A46C"/>
        <CircleProgress name="c3" width="48" value="70"/>
      </HorizontalLayout>
      <HorizontalLayout height="160" childpadding="16">
        <ChartView name="pie" width="290" view="pie" showtext="true" bkcolor="#FF1F2229" inset="12,12,12,12"/>
        <ChartView name="bar" width="290" view="histpgram" showtext="true" pillarimagewidth="28" bkcolor="#FF1F2229" inset="12,8,12,4"/>
      </HorizontalLayout>
      <HorizontalLayout height="72" childpadding="16">
        <HandImgButton name="h0" width="72" handimage="common/device_ico/ms_device_normal.png" dest="20,16,52,48"/>
        <HandImgButton name="h1" width="72" handimage="common/device_ico/kb_device_normal.png" dest="20,16,52,48"/>
        <HandImgSelectButton name="s0" width="72" group="g" handimage="common/device_ico/hd_device_normal.png"/>
        <HandImgSelectButton name="s1" width="72" group="g" selected="true" selectedbkcolor="#332F9BFF" borderround="6,6" handimage="common/device_ico/hd_device_selected.png"/>
        <Control/>
      </HorizontalLayout>
      <Control/></VerticalLayout>)");
  auto* pie = w->Find<CChartViewUI>("pie");
  auto* bar = w->Find<CChartViewUI>("bar");
  // The five values add up to 100, and both charts receive them in the same order.
  const std::pair<const char*, double> items[] = {{"Left", 42}, {"Right", 18}, {"Wheel", 9}, {"Side", 25}, {"DPI", 6}};
  for (const auto& [n, v] : items) {
    pie->AddItem(n, v);
    bar->AddItem(n, v);
  }
  // Hover the second hand button so its delete glyph shows.
  w->Move(InputWindow::Center(w->Find("h1")));
  SaveAtBothDpi(*w, "widgets");
}

}  // namespace
}  // namespace talmi::test
