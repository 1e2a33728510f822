// Names of the capture sources.
#include "platform/input_hook/capture_source.h"

namespace talmi {

std::string_view CaptureSourceName(CaptureSourceKind kind) {
  switch (kind) {
    case CaptureSourceKind::kEvdev: return "evdev";
    case CaptureSourceKind::kXInput2: return "xinput2";
    case CaptureSourceKind::kOwnWindow: return "own window";
    case CaptureSourceKind::kInjected: return "injected";
    case CaptureSourceKind::kNone: break;
  }
  return "none";
}

}  // namespace talmi
