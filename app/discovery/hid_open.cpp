/*
 * Thin wrappers that give each use of a HID path its own open mode: the probe, the presence test
 * and the channel.
 */
#include "app/discovery/hid_open.h"

#include "transport/hid_device.h"

namespace talmi {

int OpenForProbe(CHidDevice& hid, const std::string& path) {
  return hid.Open(path, kHidOpenRead);
}

int OpenForPresence(CHidDevice& hid, const std::string& path) {
  return hid.Open(path, kHidOpenDescribe);
}

int OpenForChannel(CHidDevice& hid, const std::string& path) {
  return hid.Open(path, kHidOpenReadWrite);
}

}  // namespace talmi
