#include "editors/macro/macro_capture.h"

namespace talmi {

namespace {
IMacroCapture* g_capture = nullptr;  // UI thread only
}  // namespace

void SetMacroCapture(IMacroCapture* capture) { g_capture = capture; }
IMacroCapture* GetMacroCapture() { return g_capture; }

}  // namespace talmi
