/*
 * Checks how environment variables pick the data, config, temp, program and runtime folders. It
 * also checks that a runtime folder made without XDG_RUNTIME_DIR is a private directory owned by
 * the user and is never a symbolic link. Further tests cover that user folders and MakeFolders
 * create directories only when asked, and how a "program-dir" file beside a build folder names the
 * folder to use. Variables are set through ScopedEnv objects that live for a test or for one loop
 * pass. The creation tests run on TempUserFolders, whose Root() holds the data, config and tmp
 * folders the functions resolve to.
 */
#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/platform/temp_env.h"

namespace talmi {
namespace {

using test::ScopedEnv;

// One row of the environment table: the variable to set (nullopt leaves it unset), the folder
// function to call, and the exact path it must return.
struct EnvCase {
  const char* name;
  std::optional<std::string> value;
  // A plain function pointer, so the one-argument folder functions enter the table through the
  // adapters below.
  std::string (*folder)();
  std::string expected;  // "" = HOME-relative default checked via suffix
  const char* defaultSuffix;
};

// Adapters that pass false for the create flag, so the table only computes paths and never makes
// directories.
std::string ConfigFolder() { return UserConfigFolder(false); }
std::string DataFolder() { return UserDataFolder(false); }

// HOME is fixed first, so every HOME-relative default can be written out as an absolute path under
// /home/tester.
TEST(Folders, EnvironmentChoosesTheFolderAndRelativeValuesAreIgnored) {
  ScopedEnv home("HOME", std::string("/home/tester"));
  // The rows show several rules. A run of trailing slashes is trimmed ("/x/data///" gives
  // "/x/data"). A relative XDG_DATA_HOME falls back to HOME/.local/share. An empty TMPDIR counts
  // as unset and gives /tmp. ResourceRoot is the program folder plus "/skin".
  const EnvCase cases[] = {
      {"XDG_DATA_HOME", "/x/data", LocalAppDataFolder, "/x/data", nullptr},
      {"XDG_DATA_HOME", "/x/data///", LocalAppDataFolder, "/x/data", nullptr},
      {"XDG_DATA_HOME", "relative/data", LocalAppDataFolder, "/home/tester/.local/share", nullptr},
      {"XDG_DATA_HOME", std::nullopt, LocalAppDataFolder, "/home/tester/.local/share", nullptr},
      {"XDG_DATA_HOME", "/x/data", DataFolder, "/x/data/TALMI KT-380 Device", nullptr},
      {"XDG_CONFIG_HOME", "/x/cfg", ConfigFolder, "/x/cfg/TALMI KT-380 Device", nullptr},
      {"XDG_CONFIG_HOME", std::nullopt, ConfigFolder, "/home/tester/.config/TALMI KT-380 Device",
       nullptr},
      {"TMPDIR", "/x/tmp", TempFolder, "/x/tmp", nullptr},
      {"TMPDIR", std::nullopt, TempFolder, "/tmp", nullptr},
      {"TMPDIR", "", TempFolder, "/tmp", nullptr},
      {"TALMI_PROGRAM_DIR", "/opt/talmi", ProgramFolder, "/opt/talmi", nullptr},
      {"TALMI_PROGRAM_DIR", "/opt/talmi", ResourceRoot, "/opt/talmi/skin", nullptr},
      {"XDG_RUNTIME_DIR", "/run/user/42", RuntimeFolder, "/run/user/42", nullptr},
  };
  for (const EnvCase& c : cases) {
    // This ScopedEnv lives for one loop pass, so each row sees only its own variable on top of
    // HOME.
    ScopedEnv env(c.name, c.value);
    // The message names the variable and its value, or "<unset>", so a failing row can be
    // identified.
    EXPECT_EQ(c.folder(), c.expected) << c.name << "=" << c.value.value_or("<unset>");
  }
}

TEST(Folders, RuntimeFolderWithoutEnvironmentIsPrivateAndOurs) {
  // mkdtemp rewrites the XXXXXX in place through home.data(), so home then holds the path of the
  // folder it made.
  std::string home = (std::filesystem::temp_directory_path() / "talmi-home-XXXXXX").string();
  ASSERT_NE(::mkdtemp(home.data()), nullptr);
  ScopedEnv homeEnv("HOME", home);
  ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
  std::string folder = RuntimeFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::getuid());
  // No group or other permission bits may be set: a mode of 0700 gives 0 here and passes, while
  // 0755 gives 055 and fails.
  EXPECT_EQ(st.st_mode & 077, 0u);
  std::filesystem::remove_all(home);
}

TEST(Folders, RuntimeFolderThatIsALinkIsNotUsed) {
  std::string home = (std::filesystem::temp_directory_path() / "talmi-home-XXXXXX").string();
  ASSERT_NE(::mkdtemp(home.data()), nullptr);
  ScopedEnv homeEnv("HOME", home);
  ScopedEnv env("XDG_RUNTIME_DIR", std::nullopt);
  // The fallback location RuntimeFolder tries for this user; the test places a symbolic link
  // there.
  const std::string usual = "/tmp/runtime-" + std::to_string(::getuid());
  struct stat st {};
  ::rmdir(usual.c_str());  // only when empty; it is made again on demand
  // If something is still at the path after rmdir, it is in use, so the test skips rather than
  // replace it.
  if (::lstat(usual.c_str(), &st) == 0) GTEST_SKIP() << usual << " is in use";
  std::string target = "/tmp/talmi-link-target-XXXXXX";
  ASSERT_NE(::mkdtemp(target.data()), nullptr);
  // The usual path becomes a link to a folder of the test's own, which RuntimeFolder must not hand
  // out.
  ASSERT_EQ(::symlink(target.c_str(), usual.c_str()), 0);
  std::string folder = RuntimeFolder();
  ::unlink(usual.c_str());
  std::filesystem::remove_all(target);
  EXPECT_NE(folder, usual);
  EXPECT_NE(folder, target);
  // An empty result is accepted; any other folder returned must still be a private directory.
  if (!folder.empty()) {
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
  }
  std::filesystem::remove_all(home);
}

// An empty subclass, so the TEST_F tests below run on the fixture's temporary user folders.
class FolderCreation : public test::TempUserFolders {};

TEST_F(FolderCreation, UserFoldersAreCreatedOnlyWhenAsked) {
  const std::string data = Root() + "/data/TALMI KT-380 Device";
  // With false, only the path is worked out; the next check shows nothing was made on disk.
  EXPECT_EQ(UserDataFolder(false), data);
  EXPECT_FALSE(std::filesystem::exists(data));
  EXPECT_EQ(UserDataFolder(true), data);
  EXPECT_TRUE(std::filesystem::is_directory(data));
  EXPECT_EQ(UserConfigFolder(true), Root() + "/config/TALMI KT-380 Device");
  EXPECT_TRUE(std::filesystem::is_directory(Root() + "/config/TALMI KT-380 Device"));
}

TEST_F(FolderCreation, MakeFoldersCreatesParentsAndRefusesAFileInTheWay) {
  EXPECT_TRUE(MakeFolders(Root() + "/tmp/a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(Root() + "/tmp/a/b/c"));
  EXPECT_TRUE(MakeFolders(Root() + "/tmp/a/b/c"));  // already there
  { std::FILE* f = std::fopen((Root() + "/tmp/file").c_str(), "w"); std::fclose(f); }
  EXPECT_FALSE(MakeFolders(Root() + "/tmp/file/sub"));
  EXPECT_FALSE(MakeFolders(""));
}

// A program started from its build folder finds the checkout named by the
// "program-dir" file beside it; data beside the program comes first, and a
// file that names no usable folder is passed over.
TEST_F(FolderCreation, TheProgramDirFileNamesTheDataFolder) {
  const std::string bin = Root() + "/build/app", checkout = Root() + "/checkout";
  ASSERT_TRUE(MakeFolders(bin));
  ASSERT_TRUE(MakeFolders(checkout + "/skin"));
  // Writes the program-dir file beside bin with the given text, replacing whatever the previous
  // case wrote.
  auto name = [&](const std::string& text) {
    std::FILE* f = std::fopen((bin + "/" + kProgramDirFileName).c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  // The folder returned whenever the file is missing or names no usable folder.
  const std::string fallback = "/usr/share/talmi-kt380";
  EXPECT_EQ(ProgramFolderFor(bin), fallback);  // no file yet
  // A trailing slash, "\n" and "\r\n" are stripped. A relative path, a missing folder, a folder
  // without skin/ and an empty file each give the fallback.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {checkout + "\n", checkout},
      {checkout + "/\r\n", checkout},
      {"checkout\n", fallback},            // relative
      {Root() + "/nowhere\n", fallback},   // no such folder
      {Root() + "/build\n", fallback},     // a folder without skin/
      {"", fallback},
  };
  for (const auto& c : cases) {
    name(c.text);
    EXPECT_EQ(ProgramFolderFor(bin), c.expected) << c.text;
  }
  // The file names a valid checkout again, yet once bin has its own skin/ folder, bin wins.
  name(checkout + "\n");
  ASSERT_TRUE(MakeFolders(bin + "/skin"));
  EXPECT_EQ(ProgramFolderFor(bin), bin);
}

}  // namespace
}  // namespace talmi
