#pragma once
// Connecting to a bus window's socket directly, as a hostile or broken peer
// would: no hand-shake, nothing written yet.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/winmsg.h"
#include "platform/winmsg_directory.h"

namespace talmi::test {

// The connected fd, or -1.
inline int RawConnect(winmsg::WindowHandle h, bool nonBlocking = false) {
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
  if (fd < 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = winmsg::SocketPathOf(winmsg::BusFolder(), h);
  if (path.size() >= sizeof addr.sun_path) {
    ::close(fd);
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace talmi::test
