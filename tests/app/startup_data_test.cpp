// The program's options, the device file and the udev rule made from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/discovery/device_file.h"
#include "app/discovery/device_table.h"
#include "app/options/app_options.h"
#include "app/startup/simulated_devices.h"
#include "tests/platform/child_process.h"
#include "tests/app/app_fixture.h"
#include "tests/platform/temp_env.h"
#include "tests/support/test_paths.h"

namespace talmi::test {
namespace {

// Reads the whole file into one string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Puts a fixed program name in argv[0]; the other pointers point into args, which lives until the
// parser returns, whose result is passed back: 1 on success, below zero with a message in error.
int Parse(std::vector<std::string> args, AppOptions& out, std::string& error) {
  static char program[] = "/usr/bin/talmi-kt380";
  std::vector<char*> argv{program};
  for (auto& a : args) argv.push_back(a.data());
  return ParseAppOptions(int(argv.size()), argv.data(), out, error);
}

TEST(AppOptions, EveryOptionParsesAndBadOnesAreNamed) {
  AppOptions o;
  std::string error;
  // All six simulated kinds, both flags and the three valued options in one call.
  ASSERT_EQ(Parse({"--simulate=keyboard,keyboard-receiver,mouse,mouse-receiver,pad,headset",
                   "--debug", "--hidden",
                   "--screenshot=/tmp/x.png", "--exit-after=250", "--layout-report=/tmp/l.json"},
                  o, error),
            1);
  EXPECT_EQ(o.simulate, (std::vector<std::string>{"keyboard", "keyboard-receiver", "mouse",
                                                  "mouse-receiver", "pad", "headset"}));
  EXPECT_TRUE(o.debug);
  EXPECT_TRUE(o.hidden);
  EXPECT_EQ(o.screenshot, "/tmp/x.png");
  EXPECT_EQ(o.exitAfterMs, 250);
  EXPECT_EQ(o.layoutReport, "/tmp/l.json");
  const struct {
    const char* arg;
    const char* error;
  } bad[] = {{"--x", "unknown option: --x"},
             {"--simulate=keyboard,toaster", "unknown simulated device: toaster"},
             {"--exit-after=soon", "bad value for --exit-after: soon"},
             {"--exit-after=-1", "bad value for --exit-after: -1"},
             {"--screenshot=", "unknown option: --screenshot="},
             {"--layout-report=", "unknown option: --layout-report="}};
  // Each bad argument is refused alone with a message naming it; an empty value after = counts as
  // an unknown option, and a negative or non-numeric --exit-after as a bad value.
  for (const auto& b : bad) {
    AppOptions x;
    EXPECT_LT(Parse({b.arg}, x, error), 0) << b.arg;
    EXPECT_EQ(error, b.error);
  }
  // Usage starts with the base name, not the full path given.
  EXPECT_EQ(AppUsage("/usr/local/bin/talmi-kt380").rfind("usage: talmi-kt380 ", 0), 0u);
}

TEST(AppOptions, TheProgramAnswersHelpAndRefusesUnknownOptions) {
  const std::string program = BinaryPath("/app/talmi-kt380");
  ChildProcess help;
  ASSERT_TRUE(help.Start({program, "--help"}));
  std::string line;
  ASSERT_TRUE(help.ReadLine(line));
  EXPECT_EQ(line.rfind("usage: talmi-kt380 ", 0), 0u) << line;
  EXPECT_EQ(help.Wait(), 0);
  ChildProcess bad;
  ASSERT_TRUE(bad.Start({program, "--bogus"}));
  // A refused option prints nothing on stdout within 2 seconds and ends with 2, while --help
  // prints usage and ends with 0.
  EXPECT_FALSE(bad.ReadLine(line, 2000));  // nothing on stdout
  EXPECT_EQ(bad.Wait(), 2);
}

// A start that cannot show its window is a failure, not a quiet success.
TEST(AppOptions, AMissingSkinEndsTheProgramWithFailure) {
  // An empty program folder, and a runtime folder of its own so that no
  // other instance of these tests counts as the first one.
  char empty[] = "/tmp/talmi-noskin-XXXXXX";
  // mkdtemp fills in the X's in place, so the arrays then hold the names of the made folders.
  char runtime[] = "/tmp/talmi-noskin-rt-XXXXXX";
  ASSERT_NE(::mkdtemp(empty), nullptr);
  ASSERT_NE(::mkdtemp(runtime), nullptr);
  bool started = false;
  ChildProcess run;
  {
    // Both variables are set only while the child starts; it starts with them, and the scopes end
    // right after.
    ScopedEnv program("TALMI_PROGRAM_DIR", empty);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime);
    // --exit-after bounds the run should the window come up after all.
    started = run.Start({BinaryPath("/app/talmi-kt380"), "--exit-after=2000"});
  }
  ASSERT_TRUE(started);
  // Without a skin the program must end with 1.
  EXPECT_EQ(run.Wait(), 1);
  std::filesystem::remove_all(runtime);
  ::rmdir(empty);
}

class DeviceFile : public TempUserFolders {
 protected:
  std::string Write(const char* name, const std::string& text) {
    const std::string path = Root() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(DeviceFile, PlaceholderRowsTakeTheFileIdsAndOthersKeepTheirs) {
  // Ids may be hex strings or plain numbers: 4660 and 22136 are 0x1234 and 0x5678.
  const std::string path = Write("devices.json", R"({"devices": [
      {"kind": 2, "vendorId": "0x1234", "productId": "0xABCD"},
      {"kind": 3, "vendorId": 4660, "productId": 22136}]})");
  std::vector<DeviceIds> ids;
  std::string error;
  ASSERT_EQ(ReadDeviceFile(path, ids, error), 1) << error;
  const DeviceTable t = BuildDeviceTable(ids);
  // Rows 4 and 5: mouse on its cable; 8 and 9: the mouse pad.
  for (int row : {4, 5}) {
    // Kind 2's ids fill rows 4 and 5, kind 3's rows 8 and 9.
    EXPECT_EQ(t.interfaces[size_t(row)].vendorId, 0x1234);
    EXPECT_EQ(t.interfaces[size_t(row)].productId, 0xABCD);
  }
  EXPECT_EQ(t.interfaces[8].vendorId, 0x1234);
  EXPECT_EQ(t.interfaces[9].productId, 0x5678);
  EXPECT_EQ(t.interfaces[0].vendorId, 0x320F);  // real rows stay
  EXPECT_EQ(t.interfaces[2].vendorId, 0);       // receiver not named: placeholder
  // The file's ids, looked up with kinds 2 and 3, find the mouse and mouse pad rows.
  EXPECT_EQ(FindKindKey(t, 0x1234, 0xABCD, 2, 0), KindRow(FindKindByName(Kinds::kMouse)));
  EXPECT_EQ(FindKindKey(t, 0x1234, 0x5678, 3, 0), KindRow(FindKindByName(Kinds::kMousePad)));
}

TEST_F(DeviceFile, ABrokenFileIsNamedOnceAndTheShippedRowsStay) {
  const std::string shipped = Write("shipped.json", R"({"devices": [
      {"kind": 9, "vendorId": "0x320F", "productId": "0x5088"}]})");
  const struct {
    const char* text;
    const char* why;
  } broken[] = {{"{ not json", "not a readable JSON document"},
                {R"({"list": []})", "no \"devices\" list"},
                {R"({"devices": [{"kind": 1, "vendorId": "0x1", "productId": "0x2"}]})",
                 "has no placeholder device kind"},
                {R"({"devices": [{"kind": 9, "vendorId": "0x1FFFFF", "productId": "0x2"}]})",
                 "bad vendorId or productId"},
                {R"({"devices": [{"kind": 9, "vendorId": "zz", "productId": "0x2"}]})",
                 "bad vendorId or productId"}};
  // Each broken file gives a negative result and a one-line reason; loading with it prints exactly
  // one stderr line and keeps only the shipped rows.
  for (const auto& b : broken) {
    const std::string user = Write("user.json", b.text);
    std::vector<DeviceIds> ids;
    std::string error;
    EXPECT_LT(ReadDeviceFile(user, ids, error), 0) << b.text;
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    testing::internal::CaptureStderr();
    const auto loaded = LoadDeviceIds(shipped, user);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].productId, 0x5088);
  }
  std::vector<DeviceIds> ids;
  std::string error;
  // A missing file is neither success nor failure: the reader returns 0.
  EXPECT_EQ(ReadDeviceFile(Root() + "/missing.json", ids, error), 0);
}

TEST(UdevRule, TheShippedRuleIsTheProgramsOutputForTheShippedDeviceFile) {
  const std::string source = TestSourceDir();
  // A user path that does not exist leaves only the shipped rows, so the rule built from them must
  // match the packaged file exactly.
  const auto ids = LoadDeviceIds(source + "/DefaultData/devices.json", "/nonexistent/devices.json");
  EXPECT_EQ(ReadFile(source + "/packaging/70-talmi-kt380.rules"), BuildUdevRule(BuildDeviceTable(ids)));
}

TEST(UdevRule, EveryKnownIdOnceIncludingTheSimulatedDevices) {
  // The rule built from the simulated devices' extra ids must still list each id pair.
  const std::string rule = BuildUdevRule(BuildDeviceTable(SimulatedDevices::ExtraIds()));
  for (const char* line : {"ATTRS{idVendor}==\"320f\", ATTRS{idProduct}==\"5055\"",
                           "ATTRS{idVendor}==\"0c76\", ATTRS{idProduct}==\"1630\"",
                           "ATTRS{idVendor}==\"320f\", ATTRS{idProduct}==\"5088\"",
                           "ATTRS{idVendor}==\"320f\", ATTRS{idProduct}==\"5060\"",
                           "ATTRS{idVendor}==\"320f\", ATTRS{idProduct}==\"5061\"",
                           "ATTRS{idVendor}==\"320f\", ATTRS{idProduct}==\"5070\""}) {
    // Each pair must be found once and not again after its first place.
    const size_t at = rule.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_EQ(rule.find(line, at + 1), std::string::npos) << line;
  }
  // No quoted 0000 id may appear, so rows left at zero ids are not written.
  EXPECT_EQ(rule.find("\"0000\""), std::string::npos);
}

}  // namespace
}  // namespace talmi::test
