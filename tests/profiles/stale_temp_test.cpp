// Temporary files that interrupted writes leave beside their targets are
// removed when a data folder is opened; nothing else is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "platform/atomic_file.h"
#include "profile_test_support.h"
#include "profiles/json_file.h"
#include "profiles/profile_folders.h"

namespace talmi {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::TempDataFolder;
using test::WriteText;

constexpr int kMinute = 60;

// A file last changed secondsAgo ago.
void Plant(const std::string& path, int secondsAgo, const std::string& text = "partial") {
  // Writing first and backdating after matters, since the write itself would set the modification
  // time to now.
  WriteText(path, text);
  const timespec then{std::time(nullptr) - secondsAgo, 0};
  // Access and modification times both go back to the same moment.
  const timespec times[2] = {then, then};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(TempFileName, OnlyTheAtomicWritersOwnNaming) {
  struct Case {
    const char* name;
    bool ours;
  };
  // The accepted form is a non-empty target name, then the lowercase ".tmp-", then exactly six
  // characters, as mkstemp fills in for a "XXXXXX" template; each rejected case breaks one of
  // those parts.
  const Case cases[] = {
      {"2026_01_02.Json.tmp-Ab3xZ9", true},
      {"ProfileList.ini.tmp-000000", true},
      {"settings.json.tmp-zzzzzz", true},
      {"x.tmp-Ab3xZ", false},    // five characters
      {"x.tmp-Ab3xZ9a", false},  // seven
      {"x.tmp-Ab3-Z9", false},
      {"x.tmp-Ab3.Z9", false},
      {".tmp-Ab3xZ9", false},  // no target name
      {"x.Json", false},
      {"x.tmp", false},
      {"x.TMP-Ab3xZ9", false},
      {"settings.json.lock", false},
      {"settings.json.broken", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTempFileName(c.name), c.ours) << c.name;
}

TEST(SweepStaleTempFiles, RemovesOnlyOldTemporariesOfOurNaming) {
  TempDataFolder dir;
  const std::string folder = dir.Root() + "/f/";
  fs::create_directories(folder + "sub");
  Plant(folder + "a.Json.tmp-AAAAAA", 2 * kMinute);
  Plant(folder + "b.ini.tmp-b1b2b3", kMinute);
  Plant(folder + "fresh.Json.tmp-CCCCCC", 5);  // a write in progress elsewhere
  Plant(folder + "a.Json", 10 * kMinute, "{}");
  // Old, but with only five characters after ".tmp-", so not of the writers' naming.
  Plant(folder + "notes.tmp-DDDDD", 10 * kMinute);
  Plant(folder + "sub/deep.Json.tmp-EEEEEE", 10 * kMinute);
  fs::create_directories(folder + "dir.Json.tmp-FFFFFF");
  Plant(dir.Outside() + "kept", 10 * kMinute, "outside");
  // The link carries the naming but is created just now; the file it points to is old and must
  // survive.
  fs::create_symlink(dir.Outside() + "kept", folder + "link.Json.tmp-GGGGGG");

  // Only the a and b temporaries count: they are old enough, of the naming, and plain files in the
  // folder itself.
  EXPECT_EQ(SweepStaleTempFiles(folder), 2);
  EXPECT_FALSE(fs::exists(folder + "a.Json.tmp-AAAAAA"));
  EXPECT_FALSE(fs::exists(folder + "b.ini.tmp-b1b2b3"));
  EXPECT_TRUE(fs::exists(folder + "fresh.Json.tmp-CCCCCC"));
  EXPECT_EQ(ReadText(folder + "a.Json"), "{}");
  EXPECT_TRUE(fs::exists(folder + "notes.tmp-DDDDD"));
  EXPECT_TRUE(fs::exists(folder + "sub/deep.Json.tmp-EEEEEE")) << "not below the folder";
  EXPECT_TRUE(fs::is_directory(folder + "dir.Json.tmp-FFFFFF"));
  EXPECT_TRUE(fs::is_symlink(folder + "link.Json.tmp-GGGGGG"));
  EXPECT_EQ(ReadText(dir.Outside() + "kept"), "outside");

  EXPECT_EQ(SweepStaleTempFiles(folder), 0) << "nothing left to sweep";
  // With age zero just the fresh temporary is removed, so the directory and the symlink stay
  // whatever their age.
  EXPECT_EQ(SweepStaleTempFiles(folder, 0), 1) << "with no age limit the fresh one goes";
  // A folder that does not exist gives -1 rather than 0.
  EXPECT_EQ(SweepStaleTempFiles(dir.Root() + "/missing/"), -1);
}

TEST(SweepStaleTempFiles, OpeningAProfileFolderClearsWhatAnInterruptedWriteLeft) {
  TempDataFolder dir;
  // The first call makes the folder; the second, made after the leftover is planted, is the one
  // that sweeps it.
  const std::string folder = DataFolderPath(kKindNameMouse);
  const std::string target = folder + "p.Json";
  ASSERT_EQ(WriteJsonFile(target, Json::Value(1)), 1);
  std::string left = target + ".tmp-XXXXXX";
  // mkstemp writes the unique suffix into the string's own buffer and creates the file, so left
  // then names that file and the descriptor is closed.
  const int fd = ::mkstemp(left.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  // A truncated body, two minutes old, as an interrupted write would leave.
  Plant(left, 2 * kMinute, "{");
  // Equally old but not a temporary, so it must be left as it is.
  Plant(folder + "ProfileList.ini", 2 * kMinute, "{}");

  EXPECT_EQ(DataFolderPath(kKindNameMouse), folder);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(ReadJsonFile(target).asInt(), 1);
  EXPECT_EQ(ReadText(folder + "ProfileList.ini"), "{}");
}

TEST(SweepStaleTempFiles, OpeningTheUserFolderSweepsTheSmallStores) {
  TempDataFolder dir;
  const std::string user = dir.UserFolder();
  fs::create_directories(user);
  Plant(user + "AudioFile.json.tmp-QwErTy", 3 * kMinute);
  Plant(user + "main.ini.tmp-123456", 3 * kMinute);
  // The target beside them is as old and must be kept.
  Plant(user + "AudioFile.json", 3 * kMinute, "{}");
  EXPECT_EQ(UserFolderPath(), user);
  EXPECT_FALSE(fs::exists(user + "AudioFile.json.tmp-QwErTy"));
  EXPECT_FALSE(fs::exists(user + "main.ini.tmp-123456"));
  EXPECT_EQ(ReadText(user + "AudioFile.json"), "{}");
}

}  // namespace
}  // namespace talmi
