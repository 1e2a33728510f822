/*
 * Hosts the lighting editor in a fake device page inside a real window, and adds a Driver that
 * feeds real Qt mouse and key events into any toolkit window. The page hands out FakeLightHost
 * through GetInterface; the host records every light, audio and DPI colour change the editor
 * applies and returns fixed answers. SetUp opens the window, gives the host the keyboard's mode
 * list and only then calls InitFromHost, so the editor starts from those modes. Tests act through
 * Click, Choose and Retype and read state with Enabled, Visible and Shown. TearDown clears the
 * colour window hook and the audio style runner before the window goes.
 */
#pragma once
// The lighting editor inside a stand-in page that answers as its host, in a
// real window built from the shipped skin; notifications reach the editor
// the way the main window routes them. Also a driver for the editor's own
// windows (colour window, style window) with real input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editors/light/colour_window.h"
#include "editors/light/light_control_ui.h"
#include "editors/light/music_wnd.h"
#include "editors/register_editors.h"
#include "tests/support/test_paths.h"
#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/color_palette.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/controls/progress.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/window/window_core.h"
#include "ui/find_child.h"

namespace talmi::test {

// What the page side was handed.
struct FakeLightHost : ILightHost {
  // One ApplyLightInfo call: the info passed and which part of it changed.
  struct Applied {
    LightInfo info;
    LightChange what;
  };
  int kind = KindCode(DeviceKind::KeyboardCable);
  std::vector<LightModeEntry> modes;
  int brightnessMax = 4;
  int speedMax = 4;
  std::vector<Applied> applied;
  std::vector<AudioLightInfo> audio;
  std::vector<std::pair<int, uint32_t>> dpiColours;
  // GetDpiStageColour returns dpiStart for every stage. SetDpiStageColour only records the pair
  // and reports 1, so a colour that was set is never read back.
  uint32_t dpiStart = 0x102030;

  int LightDeviceKind() const override { return kind; }
  std::vector<LightModeEntry> LightModes() const override { return modes; }
  int LightBrightnessMax() const override { return brightnessMax; }
  int LightSpeedMax() const override { return speedMax; }
  PageResult ApplyLightInfo(const LightInfo& info, LightChange what) override {
    applied.push_back({info, what});
    return PageDone();
  }
  PageResult ApplyAudioLightInfo(const AudioLightInfo& info) override {
    audio.push_back(info);
    return PageDone();
  }
  int SetDpiStageColour(int stage, uint32_t rgb) override {
    dpiColours.emplace_back(stage, rgb);
    return 1;
  }
  uint32_t GetDpiStageColour(int) const override { return dpiStart; }
};

class CFakeLightPageUI : public CVerticalLayoutUI {
 public:
  void* GetInterface(const char* name) override {
    if (name && std::string_view(name) == kLightHostInterface) return static_cast<ILightHost*>(&host);
    return CVerticalLayoutUI::GetInterface(name);
  }
  FakeLightHost host;
};

inline std::string LightScreenshotPath(const std::string& name) {
  const std::string folder = TestBinaryDir() + "/screenshots/editors";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// The keyboard's mode list as the page loads it from the shipped file:
// index = mode index; hidden entries keep their place.
inline std::vector<LightModeEntry> KeyboardModes() {
  std::vector<LightModeEntry> modes;
  // Builds 46 entries for modes 0 to 45, each named after its index except the four renamed below.
  // Modes 0, 25 and 31 to 39 are hidden but stay in the list, so position i is still mode i.
  for (int i = 0; i <= 45; ++i) {
    const bool hidden = i == 0 || i == 25 || (i >= 31 && i <= 39);
    modes.push_back({"light_mode_" + std::to_string(i), !hidden, i});
  }
  modes[1].name = "light_mode_wave_horizontal";
  modes[5].name = "light_mode_static";
  modes[21].name = "light_mode_custom";
  modes[29].name = "light_mode_music";
  return modes;
}

// Real mouse and key input into any toolkit window.
class Driver {
 public:
  explicit Driver(WindowImplBase& w) : wnd(w) {}
  bool Attach() {
    // host stays null until Attach finds the window's core. Every input method sends its events to
    // host, so Attach must succeed first.
    std::shared_ptr<WindowCore> core = FindCore(wnd.GetHWND());
    host = core ? core->host : nullptr;
    return host != nullptr;
  }
  CControlUI* Find(const char* name) { return wnd.GetPaintManager().FindControl(name); }
  void Layout() { wnd.GetPaintManager().DoLayout(true); }
  static POINT Center(CControlUI* c) {
    const RECT& r = c->GetPos();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Mouse(QEvent::Type type, POINT p, Qt::MouseButtons held, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF local(p.x, p.y);
    // The point is given in window coordinates and mapped to screen coordinates through the host
    // widget.
    QMouseEvent e(type, local, host->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(host, &e);
  }
  void ClickAt(POINT p) {
    // A move before the press places the pointer over the target, as a real click does.
    Mouse(QEvent::MouseMove, p, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
    ProcessUiEvents();
  }
  void Click(const char* name) {
    Layout();
    CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->IsVisible() && c->IsEnabled()) << name;
    ClickAt(Center(c));
  }
  void RightClick(const char* name) {
    Layout();
    CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr) << name;
    const POINT p = Center(c);
    Mouse(QEvent::MouseMove, p, Qt::NoButton);
    // The press holds the right button, and the release reports no button held, with the right
    // button as the one released.
    Mouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::RightButton);
    ProcessUiEvents();
  }
  QLineEdit* Field() const {
    // Returns the first visible line edit under host, which is the field opened by clicking an
    // edit, or nullptr when none is open.
    for (QLineEdit* e : host->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  void Key(int key, const QString& text = {}) {
    QWidget* target = Field();
    // Keys go to the open field when there is one, otherwise to the host widget.
    if (!target) target = host;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
    ProcessUiEvents();
  }
  // Clears the focused edit's field and types the text.
  void Retype(const char* edit, const std::string& text) {
    Click(edit);
    QLineEdit* f = Field();
    ASSERT_NE(f, nullptr) << edit;
    f->selectAll();
    // Selecting all and one Backspace empty the field. Each character is then sent as a press and
    // release pair, with the character as both the key code and the text.
    Key(Qt::Key_Backspace);
    for (char c : text) Key(c, QString(QChar(c)));
  }
  // Both DPI pictures of the window.
  void Save(const std::string& stem) {
    CPaintManagerUI& pm = wnd.GetPaintManager();
    for (int dpi : {96, 144}) {
      ASSERT_TRUE(pm.SetDPI(dpi));
      pm.DoLayout(true);
      EXPECT_TRUE(pm.SaveToPng(LightScreenshotPath(stem + "_" + std::to_string(dpi) + ".png")));
    }
    // The DPI returns to 96, so later layouts and clicks use the default scale.
    ASSERT_TRUE(pm.SetDPI(96));
    pm.DoLayout(true);
  }

  WindowImplBase& wnd;
  QWidget* host = nullptr;
};

class LightTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterEditors();
    CControlFactory::GetInstance()->RegistControl("FakeLightPage", [] {
      return static_cast<CControlUI*>(new CFakeLightPageUI);
    });
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(SkinDir() + "lan_en.xml"));
    w = std::make_unique<InputWindow>(WindowSkin(
        1000, 240,
        R"(<VerticalLayout bkcolor="#FF16181D" inset="10,10,10,10"><FakeLightPage name="page">)"
        R"(<LightControl name="LightControlItem"/></FakeLightPage></VerticalLayout>)"));
    w->wnd.onNotify = [this](TNotifyUI& msg) {
      // A notification is forwarded only when the editor holds a child of that name and that child
      // is the sender. Controls elsewhere in the window never reach NotifyPump, nor do ones whose
      // name matches a different editor child.
      if (editor && msg.pSender && FindChildByName(editor, msg.pSender->GetName().c_str()) == msg.pSender)
        editor->NotifyPump(msg);
    };
    ASSERT_TRUE(w->Open());
    page = static_cast<CFakeLightPageUI*>(w->Find("page"));
    editor = static_cast<CLightControlUI*>(w->Find("LightControlItem"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsBuilt());
    // The modes must be on the host before InitFromHost, which must report 1 here.
    host().modes = KeyboardModes();
    ASSERT_EQ(editor->InitFromHost(), 1);
    Layout();
  }
  void TearDown() override {
    // Hooks a test may have set are cleared before the window is destroyed.
    SetColourWindowHook(nullptr);
    SetAudioStyleRunner(nullptr);
    editor = nullptr;
    w.reset();
    UiTest::TearDown();
  }

  FakeLightHost& host() { return page->host; }
  template <class T = CControlUI>
  T* Find(const char* name) {
    return w->Find<T>(name);
  }
  void Layout() { w->wnd.GetPaintManager().DoLayout(true); }
  void Click(const char* name) {
    Layout();
    CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->IsVisible() && c->IsEnabled()) << name;
    w->Click(InputWindow::Center(c));
    ProcessUiEvents();
  }
  // The user picks a row of a combo (the drop-down sends the same).
  void Choose(const char* combo, int index) {
    auto* c = Find<CComboUI>(combo);
    ASSERT_NE(c, nullptr) << combo;
    ASSERT_TRUE(c->SelectItem(index, true, true)) << combo << " " << index;
    ProcessUiEvents();
    Layout();
  }
  // Types into an edit and leaves it with a click elsewhere.
  void Retype(const char* edit, const std::string& text, const char* leaveTo = "light_combo_modeSelect") {
    Click(edit);
    QLineEdit* f = w->Field();
    ASSERT_NE(f, nullptr) << edit;
    f->selectAll();
    w->Key(Qt::Key_Backspace);
    w->Type(text);
    // Clicking leaveTo, by default the mode combo, takes focus away from the edit after the text
    // is typed.
    Click(leaveTo);
    ProcessUiEvents();
  }
  bool Enabled(const char* name) {
    CControlUI* c = Find(name);
    // A missing control fails the check and counts as not enabled; Visible below treats it the
    // same way.
    EXPECT_NE(c, nullptr) << name;
    return c && c->IsEnabled();
  }
  bool Visible(const char* name) {
    CControlUI* c = Find(name);
    EXPECT_NE(c, nullptr) << name;
    return c && c->IsVisible();
  }
  // Visible with every parent (a tab page not chosen hides its controls).
  bool Shown(const char* name) {
    for (CControlUI* c = Find(name); c; c = c->GetParent())
      if (!c->IsVisible()) return false;
    // The loop is skipped when Find returns null, so this last check is what makes a missing
    // control count as not shown.
    return Find(name) != nullptr;
  }
  // Loads a fixed LightInfo for the given mode, with brightness 4, speed 2, fx 1 and colour 0x20,
  // 0xA0, 0xFF. It then lays the window out so the shown controls have their positions.
  void ShowMode(int mode) {
    LightInfo info{};
    info.selectItem = uint8_t(mode);
    info.light = 4;
    info.speed = 2;
    info.fx = 1;
    info.red = 0x20, info.green = 0xA0, info.blue = 0xFF;
    editor->SetLightInfo(info);
    Layout();
  }

  std::unique_ptr<InputWindow> w;
  CFakeLightPageUI* page = nullptr;
  CLightControlUI* editor = nullptr;
};

}  // namespace talmi::test
