// Without XDG_RUNTIME_DIR every process of the user must still agree on one
// private folder, whoever got to /tmp first: otherwise each instance thinks
// it is the only one and the windows cannot find each other.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/folders.h"
#include "platform/named_mutex.h"
#include "platform/private_folder.h"
#include "tests/platform/temp_env.h"

namespace talmi {
namespace {

using test::ScopedEnv;

class RuntimeFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = (std::filesystem::temp_directory_path() / "talmi-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(home_.data()), nullptr);
    homeEnv_ = std::make_unique<ScopedEnv>("HOME", home_);
    runtimeEnv_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", std::nullopt);
    // Squat the usual /tmp name as another user would (a link to elsewhere).
    usual_ = "/tmp/runtime-" + std::to_string(::getuid());
    ::rmdir(usual_.c_str());
    struct stat st {};
    if (::lstat(usual_.c_str(), &st) != 0) {
      target_ = "/tmp/talmi-squat-XXXXXX";
      ASSERT_NE(::mkdtemp(target_.data()), nullptr);
      squatted_ = ::symlink(target_.c_str(), usual_.c_str()) == 0;
    }
  }
  void TearDown() override {
    if (squatted_) ::unlink(usual_.c_str());
    std::error_code ec;
    if (!target_.empty()) std::filesystem::remove_all(target_, ec);
    runtimeEnv_.reset();
    homeEnv_.reset();
    std::filesystem::remove_all(home_, ec);
  }

  std::string home_, usual_, target_;
  bool squatted_ = false;
  std::unique_ptr<ScopedEnv> homeEnv_, runtimeEnv_;
};

TEST_F(RuntimeFallback, TheFolderIsAPrivateOneInsideTheHome) {
  const std::string folder = RuntimeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.rfind(home_ + "/", 0), 0u) << folder;
  struct stat st {};
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(RuntimeFolder(), folder);  // the same on every call
}

// Run in a fresh process (exec, so nothing is inherited but the
// environment) by the test below: exits 0 when the lock is already held.
TEST(RuntimeFallbackChild, DISABLED_TriesTheLock) {
  CNamedMutex second;
  const int rc = second.Create("TALMI KT-380 Device");
  std::fflush(stdout);
  ::_exit(rc == 0 ? 0 : 10 + rc);
}

TEST_F(RuntimeFallback, TheSingleInstanceLockHoldsAcrossProcesses) {
  CNamedMutex first;
  ASSERT_EQ(first.Create("TALMI KT-380 Device"), 1);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl("/proc/self/exe", "test_platform", "--gtest_also_run_disabled_tests",
            "--gtest_filter=RuntimeFallbackChild.DISABLED_TriesTheLock", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process did not see the first instance";
}

TEST_F(RuntimeFallback, AFallbackFolderThatIsALinkIsRefused) {
  const std::string folder = home_ + "/.cache/talmi-kt380-runtime";
  std::filesystem::create_directories(home_ + "/.cache");
  const std::string elsewhere = home_ + "/elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::permissions(elsewhere, std::filesystem::perms::owner_all);
  ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
  EXPECT_EQ(RuntimeFolder(), "");
  EXPECT_EQ(PrivateRuntimeFolder(), "");
  CNamedMutex lock;
  EXPECT_LT(lock.Create("TALMI KT-380 Device"), 0);  // refused, not a lock of its own
}

}  // namespace
}  // namespace talmi
