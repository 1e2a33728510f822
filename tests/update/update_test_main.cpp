// One UI application for the whole test binary, on the offscreen platform
// unless the caller chose another. The test servers write to clients that
// may have gone: a broken pipe is an error code, not a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "toolkit/window/toolkit_app.h"
#include "ui/register_widgets.h"
#include "update/register_update.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::signal(SIGPIPE, SIG_IGN);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int qtArgc = 1;
  static char name[] = "test_update";
  static char* qtArgv[] = {name, nullptr};
  talmi::InitToolkit(qtArgc, qtArgv);
  talmi::RegisterCustomWidgets();
  talmi::RegisterUpdateControls();
  int rc = RUN_ALL_TESTS();
  talmi::ShutdownToolkit();
  return rc;
}
