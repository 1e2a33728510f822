#pragma once
// The ways the main window opens HID paths, in one place: the scan probe,
// the presence test and a page's channel objects.
#include <string>

namespace talmi {

class CHidDevice;

// Read access only (the scan thread's second test). 1 opened.
[[nodiscard]] int OpenForProbe(CHidDevice& hid, const std::string& path);
// Neither read nor write access: is the node still there? 1 present.
[[nodiscard]] int OpenForPresence(CHidDevice& hid, const std::string& path);
// Read and write access, for a page's channel. 1 opened.
[[nodiscard]] int OpenForChannel(CHidDevice& hid, const std::string& path);

}  // namespace talmi
