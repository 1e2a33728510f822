// What a frameless window does for the desktop: its caption and edges
// (hit test, size limits), tooltips, the focus ring, the combo's scrolling
// drop-down, the file dialog's filter and the layout report.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QToolTip>

#include <filesystem>

#include "tests/toolkit/input_helpers.h"
#include "toolkit/controls/combo.h"
#include "toolkit/draw/palette.h"
#include "toolkit/window/file_dialog.h"
#include "toolkit/window/layout_report.h"
#include "toolkit/window/tooltip_watch.h"

namespace talmi::test {
namespace {

// The windows in these tests are built from inline skin strings, on the shared skin-folder setup.
class WindowFrameTest : public ToolkitTest {};

// A 400 by 300 skin with a 40-pixel caption band, 4-pixel resize edges and a minimum size of 300
// by 200. Its bar holds a title that ignores the mouse, a spacer, and a 40-wide close button with
// a tooltip.
constexpr const char* kFrame = R"(<Window size="400,300" caption="0,0,0,40" sizebox="4,4,4,4" mininfo="300,200">
  <VerticalLayout name="root"><HorizontalLayout name="bar" height="40">
    <Label name="title" text="Title" width="100" mouse="false"/><Control/>
    <Button name="close" text="x" width="40" tooltip="Close it"/></HorizontalLayout>
  <Control/></VerticalLayout></Window>)";

TEST_F(WindowFrameTest, CaptionAndEdgesAnswerTheHitTest) {
  InputWindow w(kFrame);
  ASSERT_TRUE(w.Open());
  const struct {
    POINT p;
    LRESULT hit;
  } cases[] = {
      {{50, 20}, HTCAPTION},   // the title label takes no clicks
      {{200, 20}, HTCAPTION},  // the empty part of the bar
      {{380, 20}, HTCLIENT},   // the button takes clicks
      {{200, 150}, HTCLIENT},  {{1, 150}, HTLEFT},        {{398, 150}, HTRIGHT},
      {{200, 1}, HTTOP},       {{200, 298}, HTBOTTOM},    {{1, 1}, HTTOPLEFT},
      {{398, 298}, HTBOTTOMRIGHT},
  };
  // Each client point must give the expected code: the caption band counts as caption except over
  // controls that take the mouse, and points within 4 pixels of a side, such as x 1 or x 398, give
  // that edge or corner.
  for (const auto& c : cases)
    EXPECT_EQ(w.wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.p.x, c.p.y)), c.hit) << c.p.x << "," << c.p.y;
  // Maximised, the edges are no edges.
  ShowWindow(w.wnd.GetHWND(), SW_SHOWMAXIMIZED);
  ProcessUiEvents();
  // At x 1, which was a left edge before, the maximised window reports client area.
  EXPECT_EQ(w.wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(1, 150)), HTCLIENT);
}

TEST_F(WindowFrameTest, TheSkinsMinimumHoldsAtEveryDpi) {
  InputWindow w(kFrame);
  ASSERT_TRUE(w.Open());
  // mininfo becomes the host's minimum size, so resizing the window to 100 by 100 still leaves a
  // client 300 wide.
  EXPECT_EQ(w.host->minimumSize(), QSize(300, 200));
  MoveWindow(w.wnd.GetHWND(), 0, 0, 100, 100);
  EXPECT_EQ(ClientSize(w.wnd.GetHWND()).cx, 300);
  // At 144 DPI the minimum scales by 144/96, from 300 by 200 to 450 by 300.
  ASSERT_TRUE(w.wnd.GetPaintManager().SetDPI(144));
  EXPECT_EQ(w.host->minimumSize(), QSize(450, 300));
  // Back to 96: the window may shrink again with its new minimum.
  ASSERT_TRUE(w.wnd.GetPaintManager().SetDPI(96));
  EXPECT_EQ(w.host->minimumSize(), QSize(300, 200));
  EXPECT_EQ(ClientSize(w.wnd.GetHWND()).cy, 200);
}

TEST_F(WindowFrameTest, ATooltipShowsAfterTheDelayAndGoesWithAPress) {
  InputWindow w(kFrame);
  ASSERT_TRUE(w.Open());
  const POINT c = InputWindow::Center(w.Find("close"));
  // Two moves make the pointer actually arrive on the button. Half the delay then passes to check
  // that no tip appears early.
  w.Move(POINT{c.x - 1, c.y});
  w.Move(c);
  ProcessUiEvents(CToolTipWatch::kDelayMs / 2);
  EXPECT_TRUE(CToolTipWatch::ShownText().isEmpty()) << "not before the delay";
  ASSERT_TRUE(WaitFor([] { return CToolTipWatch::ShownText() == "Close it"; }, 3000));
  // A press hides the shown tip, and the release follows so the press is not left pending.
  w.Press(c);
  EXPECT_TRUE(WaitFor([] { return CToolTipWatch::ShownText().isEmpty(); }, 2000));
  w.Release(c);
}

// Two 80 by 32 buttons behind a 20-pixel inset, which leaves room above each button for the band
// where the ring is sampled.
constexpr const char* kFocus = R"(<Window size="300,120"><HorizontalLayout name="root" inset="20,20,20,20" childpadding="20">
  <Button name="a" text="A" width="80" height="32"/><Button name="b" text="B" width="80" height="32"/>
  <Control/></HorizontalLayout></Window>)";

// Counts the pixels in r, edges included, whose RGB equals the accent colour; alpha is masked off
// on both sides.
int AccentPixels(const QImage& img, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (kColorAccent & 0xFFFFFF)) ++n;
  return n;
}

// The ring shows once the keyboard moved the focus and goes with a click.
TEST_F(WindowFrameTest, TheFocusRingFollowsTheKeyboard) {
  InputWindow w(kFocus);
  ASSERT_TRUE(w.Open());
  CPaintManagerUI& pm = w.wnd.GetPaintManager();
  // The window is painted to a PNG in the temp folder and read back, so the checks see real
  // pixels.
  const std::string png = (std::filesystem::temp_directory_path() / "talmi_focus_ring.png").string();
  auto ringAround = [&](const char* name) {
    EXPECT_TRUE(pm.SaveToPng(png.c_str()));
    const QImage img(QString::fromStdString(png));
    const RECT r = w.Find(name)->GetPos();
    // The band just above the control.
    return AccentPixels(img, QRect(r.left, r.top - 3, RectWidth(r), 2));
  };
  // The first Tab focuses a and makes the focus visible, and the second moves both the focus and
  // the ring to b.
  w.Key(Qt::Key_Tab);
  EXPECT_EQ(pm.GetFocus(), w.Find("a"));
  EXPECT_TRUE(pm.IsFocusVisible());
  EXPECT_GT(ringAround("a"), 60);
  EXPECT_EQ(ringAround("b"), 0);
  w.Key(Qt::Key_Tab);
  EXPECT_GT(ringAround("b"), 60);
  EXPECT_EQ(ringAround("a"), 0);
  // A mouse click moves the focus to a but turns the focus indication off.
  w.Click(InputWindow::Center(w.Find("a")));
  EXPECT_FALSE(pm.IsFocusVisible());
  EXPECT_EQ(ringAround("a"), 0) << "a click focuses without the ring";
  std::filesystem::remove(png);
}

constexpr const char* kLongCombo = R"(<Window size="300,400"><VerticalLayout name="root" inset="10,10,10,10">
  <Combo name="modes" height="30" itemheight="30" dropboxsize="0,152"/>
  <Control/></VerticalLayout></Window>)";

// A drop-down with more rows than it shows scrolls: wheel, bar and thumb;
// its rows leave room for the bar and a press on a row is the drop-down's.
TEST_F(WindowFrameTest, ALongDropDownScrollsAndAClickChooses) {
  InputWindow w(kLongCombo);
  ASSERT_TRUE(w.Open());
  // Twenty rows of 30 pixels make 600 pixels of content in a 152-pixel box, so the list has to
  // scroll.
  auto* combo = w.Find<CComboUI>("modes");
  for (int i = 0; i < 20; ++i) {
    auto* row = new CListLabelElementUI;
    CDuiString text;
    text.Format("mode %d", i);
    row->SetText(text);
    ASSERT_TRUE(combo->Add(row));
  }
  w.Click(InputWindow::Center(combo));
  ASSERT_TRUE(combo->IsDropped());
  const RECT bar = combo->GetDropScrollBarRect();
  ASSERT_FALSE(IsRectEmpty(bar));
  // The range here is 600 + 2 - 152 = 450.
  EXPECT_EQ(combo->GetDropScrollRange(), 20 * 30 + 2 - 152);
  EXPECT_LE(combo->GetItemAt(0)->GetPos().right, bar.left) << "rows leave room for the bar";
  // The drop-down is taken to be the host's first child widget.
  QWidget* popup = w.host->findChildren<QWidget*>().value(0);
  ASSERT_NE(popup, nullptr);
  const RECT box = combo->GetDropBoxRect();
  // The wheel scrolls by rows.
  QWheelEvent wheel(QPointF(20, 20), popup->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // One wheel notch down, a delta of -120, scrolls by exactly one 30-pixel row.
  QApplication::sendEvent(popup, &wheel);
  EXPECT_EQ(combo->GetDropScroll(), 30);
  // A press on the track below the thumb pages down.
  const RECT thumb = combo->GetDropThumbRect();
  // A point 3 pixels above the bar's bottom must lie below the thumb, so that the press hits the
  // track.
  const POINT track{(bar.left + bar.right) / 2, bar.bottom - 3};
  ASSERT_GT(track.y, thumb.bottom);
  w.Mouse(QEvent::MouseButtonPress, track, Qt::LeftButton, Qt::LeftButton, popup);
  w.Mouse(QEvent::MouseButtonRelease, track, Qt::LeftButton, Qt::NoButton, popup);
  // Only movement past the single row scrolled by the wheel is checked; no page size is asserted.
  EXPECT_GT(combo->GetDropScroll(), 30);
  EXPECT_TRUE(combo->IsDropped()) << "the bar chooses nothing";
  // The thumb dragged to the end shows the last row.
  const RECT t = combo->GetDropThumbRect();
  const POINT grab{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  w.Mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton, popup);
  // Dragging far below the box must clamp the scroll at its range, which is 450 here.
  w.Mouse(QEvent::MouseMove, POINT{grab.x, box.bottom + 50}, Qt::NoButton, Qt::LeftButton, popup);
  w.Mouse(QEvent::MouseButtonRelease, POINT{grab.x, box.bottom + 50}, Qt::LeftButton, Qt::NoButton, popup);
  EXPECT_EQ(combo->GetDropScroll(), combo->GetDropScrollRange());
  // A press on a row is taken by the drop-down: the window's rule that
  // closes it on a press elsewhere does not see it, and the release chooses.
  CControlUI* last = combo->GetItemAt(19);
  const POINT c = InputWindow::Center(last);
  // The press is built by hand so its acceptance can be checked afterwards. The row's centre is
  // mapped from host coordinates into the popup's.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(popup->mapFrom(w.host, QPoint(c.x, c.y))),
                    popup->mapToGlobal(QPointF(popup->mapFrom(w.host, QPoint(c.x, c.y)))), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(popup, &press);
  EXPECT_TRUE(press.isAccepted());
  EXPECT_TRUE(combo->IsDropped()) << "the press closed the drop-down";
  w.Mouse(QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton, popup);
  // The release on the same row selects index 19 and closes the drop-down.
  EXPECT_FALSE(combo->IsDropped());
  EXPECT_EQ(combo->GetCurSel(), 19);
}

// Semicolon-separated patterns are joined with spaces in parentheses after the name. A name that
// already carries a parenthesised part is kept as it is, and empty input gives (*).
TEST(FileDialogFilter, TheFilterIsWrittenOnce) {
  const struct {
    const char* name;
    const char* patterns;
    const char* filter;
  } cases[] = {
      {"Macro Files(*.mac)", "*.mac;", "Macro Files(*.mac)"},
      {"Profile Files", "*.json;", "Profile Files (*.json)"},
      {"(*.png)", "*.png;", "(*.png)"},
      {"Pictures", "*.png;*.jpg;", "Pictures (*.png *.jpg)"},
      {"", "", "(*)"},
  };
  for (const auto& c : cases) {
    FileDialogRequest r;
    r.filterName = c.name;
    r.patterns = c.patterns;
    EXPECT_EQ(FileDialogFilter(r), c.filter) << c.name;
  }
}

// The remembered folder is kept between calls, so the order matters here: a file in a missing
// folder leaves home, an existing folder becomes the start, and an empty path changes nothing.
TEST(FileDialogFolder, StartsAtHomeThenWhereTheLastOneEnded) {
  const std::string home = QDir::homePath().toStdString();
  const std::filesystem::path tmp = std::filesystem::temp_directory_path();
  // No folder yet, or one that went away: home.
  RememberFileDialogFolder((tmp / "talmi-gone-folder" / "x.json").string());
  EXPECT_EQ(FileDialogStartFolder(), home);
  RememberFileDialogFolder((tmp / "chosen.json").string());
  EXPECT_EQ(FileDialogStartFolder(), tmp.string());
  RememberFileDialogFolder("");  // a cancelled dialog moves nothing
  EXPECT_EQ(FileDialogStartFolder(), tmp.string());
}

TEST_F(WindowFrameTest, TheLayoutReportNamesWhatIsShown) {
  const std::string path = (std::filesystem::temp_directory_path() / "talmi_layout_report.json").string();
  // Enabling the report makes WriteLayoutReport write JSON to this path. The window lives in an
  // inner scope, so it is gone before the report is switched off and the file removed.
  EnableLayoutReport(path);
  {
    InputWindow w(kFrame);
    ASSERT_TRUE(w.Open());
    // One Tab moves the focus to close, and the report must name it and flag the focus as visible.
    w.Key(Qt::Key_Tab);
    WriteLayoutReport();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject window;
    // Several windows may be listed, so the test window is picked out by its class name.
    for (const QJsonValue& v : report["windows"].toArray())
      if (v.toObject()["class"].toString() == "TestWnd") window = v.toObject();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(window["focus"].toObject()["name"].toString(), "close");
    EXPECT_TRUE(window["focusVisible"].toBool());
    const QPoint origin = w.host->mapToGlobal(QPoint(0, 0));
    bool found = false;
    for (const QJsonValue& v : window["controls"].toArray()) {
      const QJsonObject c = v.toObject();
      if (c["name"].toString() != "close") continue;
      found = true;
      const RECT r = w.Find("close")->GetPos();
      // The expected left edge is the control's client left plus the host's global origin.
      EXPECT_EQ(c["rect"].toArray()[0].toInt(), r.left + origin.x()) << "screen pixels";
      EXPECT_EQ(c["text"].toString(), "x");
    }
    EXPECT_TRUE(found);
  }
  EnableLayoutReport("");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace talmi::test
