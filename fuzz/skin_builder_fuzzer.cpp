// The skin builder: any XML text builds a bounded tree of controls or none,
// with the window's attributes, fonts and default lists applied to a real
// paint manager, and the tree is freed again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "toolkit/core/control.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/toolkit_app.h"

using namespace talmi;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "skin_builder_fuzzer";
  static char* argv[] = {name, nullptr};
  if (!InitToolkit(argc, argv)) std::abort();
  // Relative file names stay inside the scratch folder.
  CPaintManagerUI::SetResourcePath(fuzz::ScratchFolder().c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inline XML only (file names are the attribute fuzzer's and the tests'
  // business); the text also lies in the scratch folder for includes.
  std::string xml = "<";
  xml.append(reinterpret_cast<const char*>(data), size);
  if (xml.find('\0') != std::string::npos) return 0;
  fuzz::WriteRaw(fuzz::ScratchFolder() + "/s.xml", xml);
  CPaintManagerUI pm;
  CDialogBuilder builder;
  std::unique_ptr<CControlUI> root(builder.Create(xml.c_str(), "", nullptr, &pm));
  if (root) fuzz::Check(pm.AttachDialog(root.release()));
  return 0;
}
