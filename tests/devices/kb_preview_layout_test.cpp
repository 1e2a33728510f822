// The on-screen keyboard: the drawn board agrees with the layout matrix, the
// skin block is the one generated from the board, and it builds and lights
// up through the toolkit (screenshots at 96 and 144 DPI).
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "devices/kb_preview/kb_layout.h"
#include "devices/kb_preview/kb_preview.h"
#include "tests/support/test_paths.h"
#include "tests/toolkit/test_window.h"
#include "toolkit/window/toolkit_app.h"
#include "ui/device_key_button_ui.h"
#include "ui/register_widgets.h"
#include "ui/select_panel_ui.h"

namespace talmi::kb {
namespace {

// Points at the checked-in skin block under the source tree; the screenshot skin includes this
// same file by its relative path.
const std::filesystem::path kBlockPath =
    std::filesystem::path(TestSourceDir()) / "skin" / "XML" / "DeviceXml" / "keyboard_keys.xml";

// Indexes places by key number. A repeated key would keep only its last place, so the map's size
// shows duplicates.
std::map<uint8_t, KeyPlace> PlacesByKey() {
  std::map<uint8_t, KeyPlace> m;
  for (const KeyPlace& p : kKeyPlaces) m[p.key] = p;
  return m;
}

// The drawn row (0-5) a quarter-unit y falls in.
int RowOfY(int y) {
  // Quarter-unit rows: the top row covers y 0–4, then each row is 4 quarters. Example: y=4 gives
  // 0, y=5 gives 1, y=12 gives 1+7/4 = 2.
  if (y < 5) return 0;
  return 1 + (y - 5) / 4;
}

TEST(KeyboardLayout, EveryBoardKeyOnceAndNoOverlap) {
  const auto places = PlacesByKey();
  EXPECT_EQ(places.size(), kKeyPlaces.size()) << "no key drawn twice";
  for (const KeyPlace& a : kKeyPlaces) {
    EXPECT_LT(a.key, kRealKeys);
    EXPECT_GT(a.w, 0);
    for (const KeyPlace& b : kKeyPlaces) {
      if (a.key == b.key) continue;
      // Two rectangles are apart when one ends at or before the other starts on either axis, so
      // keys that only share an edge pass.
      const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << int(a.key) << " overlaps " << int(b.key);
    }
  }
}

// Keys that have no key on this board: no code, or other countries' keys.
TEST(KeyboardLayout, KeysWithoutACapAreLeftOut) {
  const auto places = PlacesByKey();
  for (uint8_t k : {17, 18, 19, 20, 79, 80, 81, 82, 83, 101, 103, 104, 125}) EXPECT_FALSE(places.count(k)) << int(k);
  for (uint8_t k : {14, 15, 16, 36, 57, 100, 111, 120, 121, 122, 123, 124}) EXPECT_TRUE(places.count(k)) << int(k);
}

TEST(KeyboardLayout, MatrixKeysKeepTheirRowsAndOrder) {
  const auto places = PlacesByKey();
  // A full-size board keeps these in its navigation block instead of the
  // top row the matrix gives them.
  const std::set<uint8_t> navigation = {35, 56, 37, 58};
  for (size_t r = 0; r < kMatrixRows; ++r) {
    int lastX = -1;
    for (size_t c = 0; c < kMatrixColumns; ++c) {
      // The matrix is indexed [column][row], so the inner loop walks one matrix row from left to
      // right.
      const uint8_t k = kKeyLayoutMatrix[c][r];
      if (k == kNoKey) continue;
      ASSERT_TRUE(places.count(k)) << "matrix key " << int(k) << " is drawn";
      if (navigation.count(k)) continue;
      const KeyPlace& p = places.at(k);
      // A key taller than one row is checked against every row it spans. Example: y=13, h=8 gives
      // top RowOfY(13)=3 and bottom RowOfY(20)=4.
      const int top = RowOfY(p.y), bottom = RowOfY(p.y + p.h - 1);
      EXPECT_TRUE(top <= static_cast<int>(r) && static_cast<int>(r) <= bottom) << "key " << int(k) << " row " << r;
      // x must strictly increase along a matrix row. Navigation keys are skipped before this
      // point, so they do not move lastX.
      EXPECT_GT(p.x, lastX) << "key " << int(k) << " after the key left of it in the matrix";
      lastX = p.x;
    }
  }
  // Navigation keys only need to sit in rows 0–2, which means y below 13, since RowOfY(13) is 3.
  for (uint8_t k : navigation) EXPECT_EQ(RowOfY(places.at(k).y) <= 2, true) << int(k);
}

TEST(KeyboardLayout, RippleKeysAreAllDrawn) {
  const auto places = PlacesByKey();
  // Every key the ripple order names must have a drawn place.
  for (size_t n = 0; n < kRippleKeys; ++n) EXPECT_TRUE(places.count(kRippleOrder[n])) << int(kRippleOrder[n]);
}

// A golden-file check: the block generated from the board must match the file byte for byte.
TEST(KeyboardLayout, SkinBlockIsGeneratedFromTheBoard) {
  const std::string generated = KeyBlockXml();
  // With TALMI_WRITE_KEY_BLOCK set, the file is rewritten before it is read, so the comparison
  // then passes. Binary mode keeps line endings exact on both sides.
  if (std::getenv("TALMI_WRITE_KEY_BLOCK")) std::ofstream(kBlockPath, std::ios::binary) << generated;
  std::ifstream in(kBlockPath, std::ios::binary);
  ASSERT_TRUE(in) << kBlockPath;
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(file.str(), generated) << "run TALMI_WRITE_KEY_BLOCK=1 test_devices to regenerate";

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(generated.c_str()));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.attribute("name").as_string(), "keyboard_key_block");
  std::set<std::string> names;
  for (const pugi::xml_node& n : root.children("DeviceKeyButton")) names.insert(n.attribute("name").as_string());
  // Each key needs two uniquely named buttons, key_N and light_N. A repeated name would shrink the
  // set below twice the key count.
  EXPECT_EQ(names.size(), 2 * kKeyPlaces.size());
  for (const KeyPlace& p : kKeyPlaces) {
    EXPECT_TRUE(names.count("key_" + std::to_string(p.key))) << int(p.key);
    EXPECT_TRUE(names.count("light_" + std::to_string(p.key))) << int(p.key);
  }
}

// Short caps for the screenshot; the page sets the translated names.
const std::map<uint8_t, const char*> kCaps = {
    {0, "Esc"},   {13, "PrtSc"}, {14, "ScrLk"}, {15, "Pause"}, {16, "GM"},  {34, "Bksp"},  {35, "Ins"},
    {36, "Home"}, {37, "PgUp"},  {42, "Tab"},   {56, "Del"},   {57, "End"}, {58, "PgDn"},  {63, "Caps"},
    {75, "Enter"}, {84, "Shift"}, {95, "Shift"}, {105, "Ctrl"}, {106, "Win"}, {107, "Alt"}, {109, "Alt"},
    {110, "FN"},  {111, "App"},  {112, "Ctrl"}, {38, "Num"},   {118, "Ent"}, {96, "\xE2\x86\x91"},
    {113, "\xE2\x86\x90"}, {114, "\xE2\x86\x93"}, {115, "\xE2\x86\x92"},
};
// Looks up the fixed caps first, then F1–F12 for keys 1–12, then M1–M5 for keys 120–124 (120 gives
// M1). Next come the one-character caps; any other key gets an empty cap.
std::string CapOf(uint8_t k) {
  if (auto it = kCaps.find(k); it != kCaps.end()) return it->second;
  if (k >= 1 && k <= 12) return "F" + std::to_string(k);
  if (k >= 120 && k <= 124) return "M" + std::to_string(k - 119);
  // Built once on first use and then shared by every call.
  static const std::map<uint8_t, char> letters = {
      {21, '`'}, {22, '1'}, {23, '2'}, {24, '3'}, {25, '4'}, {26, '5'}, {27, '6'}, {28, '7'}, {29, '8'}, {30, '9'},
      {31, '0'}, {32, '-'}, {33, '='}, {43, 'Q'}, {44, 'W'}, {45, 'E'}, {46, 'R'}, {47, 'T'}, {48, 'Y'}, {49, 'U'},
      {50, 'I'}, {51, 'O'}, {52, 'P'}, {53, '['}, {54, ']'}, {55, '\\'}, {64, 'A'}, {65, 'S'}, {66, 'D'}, {67, 'F'},
      {68, 'G'}, {69, 'H'}, {70, 'J'}, {71, 'K'}, {72, 'L'}, {73, ';'}, {74, '\''}, {62, '#'}, {102, '\\'},
      {85, 'Z'}, {86, 'X'}, {87, 'C'}, {88, 'V'}, {89, 'B'}, {90, 'N'}, {91, 'M'}, {92, ','}, {93, '.'}, {94, '/'},
      {100, '_'}, {39, '/'}, {40, '*'}, {41, '-'}, {119, '+'}, {117, '.'}, {116, '0'}, {97, '1'}, {98, '2'},
      {99, '3'}, {76, '4'}, {77, '5'}, {78, '6'}, {59, '7'}, {60, '8'}, {61, '9'}};
  if (auto it = letters.find(k); it != letters.end()) return std::string(1, it->second);
  return {};
}

class KeyBlockScreenshot : public ::testing::Test {
 protected:
  // Custom widgets are registered before any skin is parsed. The resource manager is released and
  // reloaded from the source tree's skin folder, so each test starts with fresh resources and the
  // English strings.
  void SetUp() override {
    RegisterCustomWidgets();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourcePath(std::string(TestSourceDir()).append("/skin/"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
  }
  void TearDown() override {
    // The native window is destroyed only if it still exists. Events are then pumped so its
    // destroy messages are handled before the wrapper is freed.
    if (wnd_ && wnd_->GetHWND() && IsWindow(wnd_->GetHWND())) DestroyWindow(wnd_->GetHWND());
    ProcessUiEvents();
    wnd_.reset();
  }
  std::unique_ptr<test::TestWnd> wnd_;
};

TEST_F(KeyBlockScreenshot, WaveOnTheDrawnBoardAt96And144Dpi) {
  // The board plus 48 px leaves room for the 16 px layout inset and the 4 px panel inset on each
  // side (40 px in all).
  const int w = BoardPixelWidth() + 48, h = BoardPixelHeight() + 48;
  const std::string skin = "<Window size=\"" + std::to_string(w) + "," + std::to_string(h) +
                           "\" defaultfontcolor=\"#FFE6E8EE\">"
                           "<Font id=\"0\" name=\"DejaVu Sans\" size=\"14\" default=\"true\"/>"
                           "<Font id=\"8\" name=\"DejaVu Sans\" size=\"12\"/>"
                           "<VerticalLayout bkcolor=\"#FF16181D\" inset=\"16,16,16,16\">"
                           "<SelectPanel name=\"SelectPanel\" bkcolor=\"#FF1F2229\" borderround=\"8,8\" inset=\"4,4,4,4\">"
                           "<Include source=\"XML\\DeviceXml\\keyboard_keys.xml\"/>"
                           "</SelectPanel></VerticalLayout></Window>";
  wnd_ = std::make_unique<test::TestWnd>(skin);
  ASSERT_TRUE(wnd_->Create(nullptr, "keys", UI_WNDSTYLE_DIALOG, 0));
  wnd_->ShowWindow(true, false);
  ProcessUiEvents(50);
  CPaintManagerUI& pm = wnd_->GetPaintManager();
  // GetInterface with the panel's class name returns the control as a select panel, or null, which
  // the next line asserts against.
  auto* panel = static_cast<CSelectPanelUI*>(pm.FindControl("SelectPanel")->GetInterface(kSelectPanelClass));
  ASSERT_TRUE(panel);
  // The panel gathers the buttons from the included block, two per key, so all of them were
  // created.
  EXPECT_EQ(panel->KeyButtons().size(), 2 * kKeyPlaces.size());

  // Twelve steps into the colour wave, as the page shows it: the colour
  // glowing under each cap at the key's brightness.
  PreviewState state;
  PreviewFrame frame{};
  PreviewInput in;
  in.mode = 1;
  in.multiColour = true;
  // Each StepPreview call advances the state by one step. After twelve calls, frame holds the
  // colours of the twelfth step, indexed by key number.
  for (int i = 0; i < 12; ++i) StepPreview(state, in, frame);
  auto button = [&](const std::string& name) {
    CControlUI* c = pm.FindControl(name.c_str());
    return c ? static_cast<CDeviceKeyButtonUI*>(c->GetInterface(kDeviceKeyButtonClass)) : nullptr;
  };
  for (const KeyPlace& p : kKeyPlaces) {
    CDeviceKeyButtonUI* light = button("light_" + std::to_string(p.key));
    CDeviceKeyButtonUI* key = button("key_" + std::to_string(p.key));
    ASSERT_TRUE(light && key) << int(p.key);
    const PreviewEntry& e = frame[p.key];
    // Packs the key's colour as 0x00RRGGBB. Example: 255, 128, 0 gives 0xFF8000.
    light->SetLightColor(static_cast<DWORD>(e.red) << 16 | static_cast<DWORD>(e.green) << 8 | e.blue);
    // The key's brightness becomes the glow's alpha, so a dark key shows no glow.
    light->SetLightAlpha(e.brightness);
    key->SetText(CapOf(p.key).c_str());
  }
  // One cap is drawn in its non-default look and another as selected, so the screenshot also
  // covers those two states.
  button("key_44")->SetKeyDefault(false);
  button("key_108")->SetSelected(true);

  const std::filesystem::path dir = std::filesystem::path(TestBinaryDir()) / "screenshots" / "devices";
  std::filesystem::create_directories(dir);
  // For each DPI, events are pumped after the change so the layout is redone before the window is
  // saved and read back as an image.
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    ASSERT_TRUE(pm.SetDPI(dpi));
    ProcessUiEvents(50);
    const std::string path = (dir / ("kb_keys_wave_" + std::to_string(dpi) + ".png")).string();
    ASSERT_TRUE(wnd_->SaveAsPng(path.c_str()));
    QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    // Esc glows in the wave's colour at its edge, outside the cap.
    const RECT r = button("light_0")->GetPos();
    // The position is read after the DPI change and sampled one pixel inside the light's left
    // edge, halfway down.
    const QRgb edge = img.pixel(r.left + 1, (r.top + r.bottom) / 2);
    // The panel background #1F2229 sums to 106 over its channels, so a sum above 200 means the
    // glow is actually visible there.
    EXPECT_GT(qRed(edge) + qGreen(edge) + qBlue(edge), 200) << std::hex << edge;
  }
}

}  // namespace
}  // namespace talmi::kb
