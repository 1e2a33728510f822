// One UI application for the whole test binary, on the offscreen platform
// unless the caller chose another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/device_kinds.h"
#include "editors/register_editors.h"
#include "toolkit/window/toolkit_app.h"
#include "ui/register_widgets.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int qtArgc = 1;
  static char name[] = "test_editors";
  static char* qtArgv[] = {name, nullptr};
  talmi::InitToolkit(qtArgc, qtArgv);
  talmi::RegisterCustomWidgets();
  talmi::RegisterEditors();
  talmi::RegisterDevicePages();
  int rc = RUN_ALL_TESTS();
  talmi::ShutdownToolkit();
  return rc;
}
