// The shipped strip skins load, hold the children their widgets look for,
// and every image they or the widgets name exists and decodes at a size
// that stays sharp at 1x and 1.5x.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tests/ui/ui_fixture.h"
#include "toolkit/core/dialog_builder.h"
#include "ui/combo_edit_element_ui.h"
#include "ui/device_icons.h"
#include "ui/device_option_ui.h"
#include "ui/device_power_ui.h"
#include "ui/find_child.h"

namespace talmi::test {
namespace {

// Fixture with only UiTest's setup: resources released and the resource path pointed at the
// shipped skin folder before each test.
class SkinFiles : public UiTest {};

// Reads the whole file as text. A file that cannot be opened gives an empty string, so
// ImagesNamedIn finds no image in it.
std::string FileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Skin names use backslashes; each becomes a forward slash before the name is joined to SkinDir(),
// so "a\\b.xml" gives SkinDir() + "a/b.xml".
std::string SkinPath(const char* backslashed) {
  std::string p = backslashed;
  for (char& c : p)
    if (c == '\\') c = '/';
  return SkinDir() + p;
}

// Every "x.png" a skin names, with or without file='...'.
std::set<std::string> ImagesNamedIn(const std::string& text) {
  std::set<std::string> out;
  // Matches a run of letters, digits, underscore, slash, backslash, dot or hyphen ending in .png,
  // so a quote or the file='...' wrapper ends the name; the set keeps each name once.
  static const std::regex png(R"(([A-Za-z0-9_/\\.-]+\.png))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), png); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1].str());
  return out;
}

// ASSERT in a void helper returns only from this helper, so a missing image is reported and the
// caller's loop goes on to the next one.
void ExpectImage(const std::string& relative) {
  const std::string path = SkinDir() + relative;
  QImage img(QString::fromStdString(path));
  ASSERT_FALSE(img.isNull()) << relative;
  // Drawn at twice the 96-DPI size: 16 or 32 units.
  EXPECT_EQ(img.width(), img.height()) << relative;
  // At 144 DPI a 16-unit icon needs 24 pixels, so a 32-pixel source is scaled down, never up.
  EXPECT_TRUE(img.width() == 32 || img.width() == 64) << relative << " is " << img.width();
  EXPECT_TRUE(img.hasAlphaChannel()) << relative;
}

TEST_F(SkinFiles, StripEntrySkinBuildsAnEntryWithItsChildren) {
  CDialogBuilder builder;
  // The caller owns the returned root; when building fails, the builder's last error says why.
  std::unique_ptr<CControlUI> root(builder.Create(kDeviceOptionXml));
  ASSERT_NE(root, nullptr) << builder.GetLastError().str();
  // GetInterface looks the entry up by its class name, so the static_cast is to the type that name
  // belongs to.
  auto* entry = static_cast<CDeviceOptionUI*>(root->GetInterface(kDeviceOptionClass));
  ASSERT_NE(entry, nullptr);
  for (const char* name : {kEntrySelectName, kEntrySyncName, kEntryLabelName})
    EXPECT_NE(FindChildByName(entry, name), nullptr) << name;
}

TEST_F(SkinFiles, PowerSkinBuildsAnIndicatorWithItsChildren) {
  CDialogBuilder builder;
  std::unique_ptr<CControlUI> root(builder.Create(kMpDevicePowerXml));
  ASSERT_NE(root, nullptr) << builder.GetLastError().str();
  auto* power = static_cast<CMpDevicePowerUI*>(root->GetInterface(kMpDevicePowerClass));
  ASSERT_NE(power, nullptr);
  for (const char* name : {kPowerValueName, kPowerWirelessLogoName, kPowerProgressName, kPowerStatusName,
                           kPowerPhoneName, kPowerLayoutName})
    EXPECT_NE(FindChildByName(power, name), nullptr) << name;
}

TEST_F(SkinFiles, ComboEditRowSkinHasItsLabelsAndEdit) {
  CComboEditContainerElementUI row;
  // The row loads its children from its own skin when it is constructed; IsBuilt reports whether
  // that load succeeded.
  ASSERT_TRUE(row.IsBuilt());
  EXPECT_NE(row.Text1(), nullptr);
  EXPECT_NE(row.Text2(), nullptr);
  EXPECT_NE(row.DelayEdit(), nullptr);
}

TEST_F(SkinFiles, EveryImageTheSkinsNameExists) {
  // Each skin is scanned as raw text rather than parsed, so an image named in any attribute
  // counts.
  for (const char* xml : {kDeviceOptionXml, kMpDevicePowerXml, kComboEditElementXml})
    for (const std::string& image : ImagesNamedIn(FileText(SkinPath(xml)))) ExpectImage(image);
}

TEST_F(SkinFiles, EveryImageTheWidgetsNameExists) {
  // Each icon stem exists in four states: normal and selected, each with and without the sync
  // mark.
  const char* suffixes[] = {"_normal.png", "_selected.png", "_synchro_normal.png", "_synchro_selected.png"};
  // The kinds' own icons are checked with their descriptors (devices).
  std::vector<const char*> stems{kUnknownDeviceIcon.stem};
  // Entries with a null stem name no image and are skipped.
  for (const DeviceIconEntry& e : kIconsWithoutPage)
    if (e.stem) stems.push_back(e.stem);
  for (const char* stem : stems)
    for (const char* suffix : suffixes) ExpectImage(std::string(kDeviceIconFolder) + stem + suffix);
  // The power-state constants are image descriptions, so the same scan pulls the file names out of
  // them.
  for (const char* state : {kImagePowered, kImageCharging, kImageWirelessCharging, kImageOnBattery})
    for (const std::string& image : ImagesNamedIn(state)) ExpectImage(image);
  // One phone-type image for each phone the power indicator can show, plus the one for no device.
  for (const char* phone : {"iphone", "samsung", "other", "no_device"})
    ExpectImage(std::string("power/Phone_type_") + phone + ".png");
}

}  // namespace
}  // namespace talmi::test
