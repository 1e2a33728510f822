// The custom widgets driven as a user drives them: attributes from a skin,
// clicks, double clicks, drags and hover, and the notifications they send.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/label.h"
#include "toolkit/core/control_factory.h"
#include "ui/audio_record_ui.h"
#include "ui/chart_view_ui.h"
#include "ui/circle_progress_ui.h"
#include "ui/cloud_share_list_item_ui.h"
#include "ui/combo_edit_element_ui.h"
#include "ui/device_key_button_ui.h"
#include "ui/hand_img_button_ui.h"
#include "ui/redio_macro_button_ui.h"
#include "ui/register_widgets.h"
#include "ui/select_panel_ui.h"
#include "ui/wnd_ui.h"

namespace talmi::test {
namespace {

// Opens one InputWindow per test over an inline skin. TearDown destroys it before UiTest's
// teardown processes events and releases resources.
class Widgets : public UiTest {
 protected:
  // The body is wrapped in a cx-by-cy window with the test fonts. An ASSERT failure here returns
  // only from Open, but it is still recorded against the test.
  void Open(const std::string& body, int cx = 400, int cy = 300) {
    w = std::make_unique<InputWindow>(WindowSkin(cx, cy, body));
    ASSERT_TRUE(w->Open());
  }
  // The window goes first, so its controls are gone before the shared resources are released.
  void TearDown() override {
    w.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<InputWindow> w;
};

TEST_F(Widgets, EveryRegisteredNameBuildsItsWidget) {
  // Each registered name is built twice, once through the factory and once through the class's own
  // create function, and both controls must report the same class.
  for (const WidgetClass& c : CustomWidgetClasses()) {
    std::unique_ptr<CControlUI> control(CControlFactory::GetInstance()->CreateControl(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    std::unique_ptr<CControlUI> direct(c.create());
    EXPECT_EQ(control->GetClass(), direct->GetClass()) << c.name;
  }
  // Both spellings of a class build the same widget, without regard to case.
  std::unique_ptr<CControlUI> a(CControlFactory::GetInstance()->CreateControl("CDeviceKeyButtonUI"));
  std::unique_ptr<CControlUI> b(CControlFactory::GetInstance()->CreateControl("devicekeybutton"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetClass(), b->GetClass());
}

TEST_F(Widgets, KeyButtonParsesItsAttributesAndDoubleClickSendsDbclick) {
  Open(R"(<VerticalLayout name="root"><DeviceKeyButton name="key_5" width="40" height="40" text="A"
          lightimage="common/device_ico/sync_mark_normal.png" keysetimage="keyset.png" keyunsetimage="keyunset.png"
          gmnametextcolor="#FF102030"/><Control/></VerticalLayout>)");
  auto* key = w->Find<CDeviceKeyButtonUI>("key_5");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetLightImage(), "common/device_ico/sync_mark_normal.png");
  EXPECT_EQ(key->GetKeySetImage(), "keyset.png");
  EXPECT_EQ(key->GetKeyUnsetImage(), "keyunset.png");
  // gmnametextcolor is parsed as hexadecimal ARGB, giving 0xFF102030.
  EXPECT_EQ(key->GetNameTextColor(), 0xFF102030u);
  // Nothing in the skin assigns the key, so the button reports its default state.
  EXPECT_TRUE(key->IsKeyDefault());
  key->SetLightColor(0xAB123456);
  // Only the low 24 bits are kept: 0xAB123456 reads back as 0x123456, without the top byte.
  EXPECT_EQ(key->GetLightColor(), 0x123456u);
  key->SetLightAlpha(300);
  // The light alpha is clamped to 0..255, so 300 reads back as 255.
  EXPECT_EQ(key->GetLightAlpha(), 255);

  w->DoubleClick(InputWindow::Center(key));
  // Seen filters the collected notifications by type and sender name. One double click gives
  // exactly one dbclick.
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_DBCLICK, "key_5").size(), 1u);
}

TEST_F(Widgets, KeyButtonGlowsInItsLightColour) {
  // A dark background, so the red glow stands out in the sampled pixels.
  Open(R"(<VerticalLayout name="root" bkcolor="#FF16181D" inset="10,10,10,10"><DeviceKeyButton name="k" width="40" height="40"/>
          <Control/></VerticalLayout>)");
  auto* key = w->Find<CDeviceKeyButtonUI>("k");
  key->SetLightColor(0xFF0000);
  key->SetLightAlpha(255);
  // The window is painted to a PNG file and read back with QImage so single pixels can be sampled.
  const std::string path = ScreenshotPath("key_glow_check.png");
  ASSERT_TRUE(w->wnd.GetPaintManager().SaveToPng(path));
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull());
  // The ring around the cap is the light, the cap face a mix of light and cap.
  const QColor ring = img.pixelColor(key->GetPos().left + 20, key->GetPos().top + 1);
  EXPECT_GT(ring.red(), 200);
  EXPECT_LT(ring.green(), 40);
  const QColor face = img.pixelColor(key->GetPos().left + 20, key->GetPos().top + 20);
  // The face is tinted toward the light: its red must exceed its green by more than 40.
  EXPECT_GT(face.red(), face.green() + 40);
  key->SetLightAlpha(0);
  ASSERT_TRUE(w->wnd.GetPaintManager().SaveToPng(path));
  img.load(QString::fromStdString(path));
  // With alpha 0 the ring gets no light, so its red falls below 60.
  EXPECT_LT(img.pixelColor(key->GetPos().left + 20, key->GetPos().top + 1).red(), 60);
}

TEST_F(Widgets, RubberBandOverKeysSelectsThemAndSendsSelectEnd) {
  // Three keys float at fixed positions, with a label between them that is not a key.
  Open(R"(<VerticalLayout name="root"><SelectPanel name="SelectPanel" height="120">
            <DeviceKeyButton name="key_1" float="true" pos="20,20,60,60"/>
            <DeviceKeyButton name="key_2" float="true" pos="64,20,104,60"/>
            <DeviceKeyButton name="key_3" float="true" pos="200,20,240,60"/>
            <Label name="note" float="true" pos="120,70,180,90" text="x"/>
          </SelectPanel><Control/></VerticalLayout>)");
  auto* panel = w->Find<CSelectPanelUI>("SelectPanel");
  ASSERT_NE(panel, nullptr);
  // Only the DeviceKeyButton children are counted as keys; the label is left out.
  EXPECT_EQ(panel->KeyButtons().size(), 3u);
  // A press on the empty area, a drag across the first two keys.
  const POINT from{panel->GetPos().left + 10, panel->GetPos().top + 100};
  // Relative to the panel, the band runs from (10,100) to (80,30), so it covers x 10..80 and y
  // 30..100. It overlaps key_1 (20..60) and key_2 (64..104) but not key_3 at 200..240.
  const POINT to{panel->GetPos().left + 80, panel->GetPos().top + 30};
  // A move before the press gives the window a pointer position, as a real mouse would.
  w->Move(from);
  w->Press(from);
  // Both moves carry the held left button, so they count as drag moves, not as hover.
  w->Move(POINT{from.x + 20, from.y - 20}, Qt::LeftButton);
  w->Move(to, Qt::LeftButton);
  EXPECT_TRUE(w->Seen(DUI_MSGTYPE_CLICK_SELECT_END).empty());  // not before the release
  w->Release(to);
  EXPECT_TRUE(w->Find<CDeviceKeyButtonUI>("key_1")->IsSelected());
  EXPECT_TRUE(w->Find<CDeviceKeyButtonUI>("key_2")->IsSelected());
  EXPECT_FALSE(w->Find<CDeviceKeyButtonUI>("key_3")->IsSelected());
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_CLICK_SELECT_END, "SelectPanel").size(), 1u);

  // A plain click on the empty area is no selection.
  w->Click(from);
  // Still one: the count includes the earlier select end, and the plain click added none.
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_CLICK_SELECT_END).size(), 1u);
  // A click on a key is the key's own click.
  w->Click(InputWindow::Center(w->Find("key_3")));
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_CLICK, "key_3").size(), 1u);
  // The key's click goes to the key alone; the panel sends no further select end.
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_CLICK_SELECT_END).size(), 1u);
}

TEST_F(Widgets, HandButtonHoverDeleteGlyphAndClick) {
  Open(R"(<VerticalLayout name="root" inset="20,20,20,20"><HandImgButton name="hand" width="80" height="60"
          handimage="common/device_ico/ms_device_normal.png" dest="20,10,60,50" fade="200"
          deletenormalimage="del.png" deletehotimage="del_hot.png"/><Control/></VerticalLayout>)");
  auto* hand = w->Find<CHandImgButtonUI>("hand");
  ASSERT_NE(hand, nullptr);
  // The hand image attributes are gathered into one image description, in the order file, dest,
  // fade.
  EXPECT_EQ(hand->GetHandImageDescription(),
            "file='common/device_ico/ms_device_normal.png' dest='20,10,60,50' fade='200'");
  EXPECT_EQ(hand->GetDeleteNormalImage(), "del.png");
  EXPECT_EQ(hand->GetDeleteHotImage(), "del_hot.png");

  const POINT middle = InputWindow::Center(hand);
  w->Move(middle);
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_MOUSEENTER, "hand").size(), 1u);
  // DeleteRect is the delete glyph's area; its midpoint is both hovered and clicked.
  const RECT del = hand->DeleteRect();
  const POINT glyph{(del.left + del.right) / 2, (del.top + del.bottom) / 2};
  w->Move(glyph);
  // Hovering over the glyph sets the delete-hot state.
  EXPECT_TRUE(hand->IsDeleteHot());
  w->Press(glyph);
  w->Release(glyph);
  // A press and release on the glyph send handdelete instead of the button's own click.
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_CLICK_HANDDELETE, "hand").size(), 1u);
  EXPECT_TRUE(w->Seen(DUI_MSGTYPE_CLICK, "hand").empty());

  // A click in the middle, away from the glyph, is a normal click, and the handdelete count stays
  // at one.
  w->Click(middle);
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_CLICK, "hand").size(), 1u);
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_CLICK_HANDDELETE).size(), 1u);

  // (5,250) lies outside the 80x60 button placed at the 20,20 inset, so the pointer leaves and the
  // delete-hot state clears.
  w->Move(POINT{5, 250});
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_MOUSELEAVE, "hand").size(), 1u);
  EXPECT_FALSE(hand->IsDeleteHot());
}

TEST_F(Widgets, HandSelectButtonSelectsAndHovers) {
  Open(R"(<VerticalLayout name="root" inset="20,20,20,20"><HandImgSelectButton name="pick" width="60" height="60"
          group="guns" handimage="common/device_ico/kb_device_normal.png" cursor="SizeWE"/>
          <HandImgSelectButton name="other" width="60" height="60" group="guns" cursor="bogus"/><Control/></VerticalLayout>)");
  auto* pick = w->Find<CHandImgSelectButtonUI>("pick");
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->GetCursor(), HandCursor::SizeWE);
  EXPECT_EQ(w->Find<CHandImgSelectButtonUI>("other")->GetCursor(), HandCursor::Hand);
  // Without a dest attribute, the description carries a source of 0,0,64,64.
  EXPECT_EQ(pick->GetHandImageDescription(), "file='common/device_ico/kb_device_normal.png' source='0,0,64,64'");
  w->Move(InputWindow::Center(pick));
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_MOUSEENTER, "pick").size(), 1u);
  // A click selects the button within its group and sends one selectchanged.
  w->Click(InputWindow::Center(pick));
  EXPECT_TRUE(pick->IsSelected());
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_SELECTCHANGED, "pick").size(), 1u);
  // Moving onto the sibling button makes the pointer leave pick.
  w->Move(InputWindow::Center(w->Find("other")));
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_MOUSELEAVE, "pick").size(), 1u);
}

TEST_F(Widgets, RecordButtonPulsesItsImageWhileRecording) {
  Open(R"(<VerticalLayout name="root"><RedioMacroButton name="rec" width="40" height="40"
          redioimage="common/device_ico/sync_mark_selected.png"/><Control/></VerticalLayout>)");
  auto* rec = w->Find<CRedioMacroButtonUI>("rec");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->GetRedioImage(), "common/device_ico/sync_mark_selected.png");
  // Recording starts at full opacity, fade 255.
  rec->SetRecording(true);
  EXPECT_EQ(rec->GetRecordImageDescription(), "res='common/device_ico/sync_mark_selected.png' fade='255'");
  std::vector<int> fades;
  // StepPulse is called directly, outside the event loop, so the timer adds no steps and the
  // sequence is fixed.
  for (int i = 0; i < 12; ++i) {
    rec->StepPulse();
    fades.push_back(rec->GetFade());
  }
  // Steps of 25: the first gives 230, seven steps reach 255 - 7*25 = 80, and five back up give 80
  // + 5*25 = 205.
  EXPECT_EQ(fades.front(), 230);
  EXPECT_EQ(*std::min_element(fades.begin(), fades.end()), 80);
  EXPECT_EQ(fades.back(), 205);  // down to 80 in seven steps, five back up
  // The toolkit's timer keeps it going.
  const int before = rec->GetFade();
  // WaitFor keeps the event loop running until the fade changes, which shows the toolkit timer is
  // stepping the pulse. It returns false if the fade never changes.
  ASSERT_TRUE(WaitFor([&] { return rec->GetFade() != before; }));
  rec->SetRecording(false);
  // Stopping the recording restores full opacity.
  EXPECT_EQ(rec->GetFade(), 255);
}

TEST_F(Widgets, CircleProgressFraction) {
  CCircleProgressUI p;
  p.SetAttribute("min", "0");
  p.SetAttribute("max", "200");
  p.SetAttribute("value", "50");
  // A value of 50 in the range 0..200 is a quarter of the way, 0.25.
  EXPECT_DOUBLE_EQ(p.Fraction(), 0.25);
  p.SetMaxValue(0);
  // With max equal to min the range is empty, and the fraction is 0.
  EXPECT_DOUBLE_EQ(p.Fraction(), 0.0);
}

TEST_F(Widgets, ChartAttributesAndItems) {
  CChartViewUI c;
  c.SetAttribute("view", "histpgram");
  c.SetAttribute("shadowimage", "shadow.png");
  c.SetAttribute("shadowimageheight", "6");
  c.SetAttribute("pillarimage", "pillar.png");
  c.SetAttribute("pillarimagewidth", "18");
  c.SetAttribute("pillarimagewidth", "-3");  // refused
  c.SetAttribute("showtext", "true");
  c.SetAttribute("showhtml", "true");
  c.SetAttribute("font", "8");
  // "histpgram" is read as the bar view.
  EXPECT_EQ(c.GetView(), CChartViewUI::View::Bar);
  EXPECT_EQ(c.GetShadowImage(), "shadow.png");
  EXPECT_EQ(c.GetShadowImageHeight(), 6);
  EXPECT_EQ(c.GetPillarImage(), "pillar.png");
  // The 18 survives the -3 set after it.
  EXPECT_EQ(c.GetPillarImageWidth(), 18);
  EXPECT_TRUE(c.IsShowText());
  EXPECT_TRUE(c.IsShowHtml());
  EXPECT_EQ(c.GetFont(), 8);
  c.SetAttribute("view", "pie");
  EXPECT_EQ(c.GetView(), CChartViewUI::View::Pie);
  c.AddItem("a", 3);
  // A negative value is stored as 0.
  c.AddItem("b", -2);
  ASSERT_EQ(c.Items().size(), 2u);
  EXPECT_EQ(c.Items()[1].value, 0);
  // Item colours depend on the index, so neighbouring items are told apart.
  EXPECT_NE(CChartViewUI::ItemColor(0), CChartViewUI::ItemColor(1));
}

TEST_F(Widgets, AudioLevelsAreBounded) {
  CAudioRecordUI a;
  // Most levels are 50; the first two fall outside 0..100 on either side.
  std::vector<int> levels(100, 50);
  levels[0] = -5;
  levels[1] = 400;
  a.SetLevels(levels.data(), static_cast<int>(levels.size()));
  // Only up to kAudioBarsMax levels are kept, and out-of-range values are clamped: -5 becomes 0
  // and 400 becomes 100.
  ASSERT_EQ(a.GetLevels().size(), kAudioBarsMax);
  EXPECT_EQ(a.GetLevels()[0], 0);
  EXPECT_EQ(a.GetLevels()[1], 100);
  // A null array clears the levels, whatever count is passed.
  a.SetLevels(nullptr, 5);
  EXPECT_TRUE(a.GetLevels().empty());
}

TEST_F(Widgets, ComboEditRowIsBuiltFromItsSkinAndForwardsItsChildren) {
  Open(R"(<VerticalLayout name="root"><List name="events" height="200">
          <ComboEditContainerElement name="row0" normalimage="n.png" hotimage="h.png" selectedimage="s.png"/>
          <ComboEditContainerElement name="row1"/></List><Control/></VerticalLayout>)",
       420, 260);
  auto* row = w->Find<CComboEditContainerElementUI>("row0");
  ASSERT_NE(row, nullptr);
  // The row builds its labels and edit from its own skin file, which SetUp makes reachable through
  // the shipped folder.
  ASSERT_TRUE(row->IsBuilt());
  EXPECT_EQ(row->GetNormalImage(), "n.png");
  EXPECT_EQ(row->GetHotImage(), "h.png");
  EXPECT_EQ(row->GetSelectedImage(), "s.png");
  ASSERT_NE(row->Text1(), nullptr);
  ASSERT_NE(row->Text2(), nullptr);
  ASSERT_NE(row->DelayEdit(), nullptr);
  row->Text1()->SetText("Key A down");

  // A click on a child label is reported as an item click sent by the row.
  w->Click(InputWindow::Center(row->Text2()));
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_ITEMCLICK, "row0").size(), 1u);

  // Return in this row's delay edit comes from the row as well.
  w->Click(InputWindow::Center(row->DelayEdit()));
  // The delay edit opens a native field after the click, and key presses reach it only once
  // Field() exists.
  ASSERT_TRUE(WaitFor([&] { return w->Field() != nullptr; }));
  w->Key(Qt::Key_Return);
  // Return is sent once by the edit and forwarded once by the row holding it; the other row sends
  // nothing.
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_RETURN, "delay_edit").size(), 1u);
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_RETURN, "row0").size(), 1u);
  EXPECT_TRUE(w->Seen(DUI_MSGTYPE_RETURN, "row1").empty());
}

TEST_F(Widgets, ComboEditRowWithoutItsSkinIsEmptyNotBroken) {
  // With the resource path pointing at a folder that does not exist, the row's skin load fails.
  // The next test's SetUp points the path back at the skin folder.
  CPaintManagerUI::SetResourcePath("/nonexistent-talmi-skin/");
  CComboEditContainerElementUI row;
  // The row stays unbuilt, and its child accessors return null.
  EXPECT_FALSE(row.IsBuilt());
  EXPECT_EQ(row.DelayEdit(), nullptr);
}

TEST_F(Widgets, CloudShareRowActivatesAndOffersItsMenu) {
  Open(R"(<VerticalLayout name="root"><List name="shared" height="120"><CloudShareListItemUI name="share0" height="30">
          <Label text="Profile"/></CloudShareListItemUI></List><Control/></VerticalLayout>)");
  auto* row = w->Find<CCloudShareListItemUI>("share0");
  ASSERT_NE(row, nullptr);
  // A double click activates the row, and a right click asks for its menu.
  w->DoubleClick(InputWindow::Center(row));
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_ITEMACTIVATE, "share0").size(), 1u);
  w->Click(InputWindow::Center(row), Qt::RightButton);
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_MENU, "share0").size(), 1u);
}

TEST_F(Widgets, WndKeepsItsWindowOnTheControl) {
  Open(R"(<VerticalLayout name="root" inset="30,40,0,0"><Wnd name="host" width="120" height="80"/><Control/></VerticalLayout>)");
  auto* host = w->Find<CWndUI>("host");
  ASSERT_NE(host, nullptr);
  // A separate window is created as a child of the test window, to be hosted by the control.
  TestWnd child(WindowSkin(10, 10, R"(<Control bkcolor="#FF2F9BFF"/>)"));
  ASSERT_TRUE(child.Create(w->wnd.GetHWND(), "hosted", UI_WNDSTYLE_DIALOG, 0));
  // Attaching sizes the native window to the control's 120x80 rect.
  host->Attach(child.GetHWND());
  RECT inWindow{};
  ASSERT_TRUE(GetWindowRect(child.GetHWND(), &inWindow));
  EXPECT_EQ(RectWidth(inWindow), 120);
  EXPECT_EQ(RectHeight(inWindow), 80);
  // Hiding the control also hides the attached window.
  host->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(child.GetHWND()));
  // Detach hands back the handle, and the test then destroys the window itself.
  EXPECT_EQ(host->Detach(), child.GetHWND());
  DestroyWindow(child.GetHWND());
}

}  // namespace
}  // namespace talmi::test
