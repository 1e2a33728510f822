// One UI application for the whole test binary, on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_paths.h"
#include "toolkit/window/toolkit_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TALMI_PROGRAM_DIR", TestSourceDir().c_str(), 1);
  static int qtArgc = 1;
  static char name[] = "test_app";
  static char* qtArgv[] = {name, nullptr};
  talmi::InitToolkit(qtArgc, qtArgv);
  // A first start remembers the user's language: the tests start in English.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  int rc = RUN_ALL_TESTS();
  talmi::ShutdownToolkit();
  return rc;
}
