/*
 * Waits in one poll on two abort fds, an inotify watch on the device folder and the simulated
 * bus's change fd, and keeps a sticky change mark that the scan loop reads and clears with
 * TakeChanged.
 */
#include "app/discovery/hid_change_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>

namespace talmi {

CHidChangeWatch::CHidChangeWatch(const char* devFolder, int simChangeFd) : simFd_(simChangeFd) {
  inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // When inotify cannot be set up, inotifyFd_ stays -1, and TakeChanged then reports a change on
  // every call.
  if (inotifyFd_ < 0) return;
  if (::inotify_add_watch(inotifyFd_, devFolder, IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
    ::close(inotifyFd_);
    inotifyFd_ = -1;
  }
}

CHidChangeWatch::~CHidChangeWatch() {
  if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

void CHidChangeWatch::Drain(int fd) {
  std::array<uint8_t, 4096> buf;
  // Reads until read returns 0 or fails, so one wakeup swallows every queued event.
  while (::read(fd, buf.data(), buf.size()) > 0) {
  }
}

int CHidChangeWatch::Wait(int timeoutMs, int abortFd1, int abortFd2) {
  std::array<pollfd, 4> fds{};
  nfds_t n = 0;
  for (int fd : {abortFd1, abortFd2, inotifyFd_, simFd_})
    if (fd >= 0) fds[n++] = pollfd{fd, POLLIN, 0};
  const int rc = ::poll(fds.data(), n, timeoutMs);
  // A time-out and a poll error both report 0, leaving the change mark as it was.
  if (rc <= 0) return 0;
  bool change = false;
  for (nfds_t i = 0; i < n; ++i) {
    if (!(fds[i].revents & POLLIN)) continue;
    // The abort fds sit first in the array, so an abort returns -1 before any later fd is drained.
    if (fds[i].fd == abortFd1 || fds[i].fd == abortFd2) return -1;
    Drain(fds[i].fd);
    change = true;
  }
  if (change) changed_ = true;
  return change ? 1 : 0;
}

bool CHidChangeWatch::TakeChanged() {
  const bool was = changed_ || inotifyFd_ < 0;
  changed_ = false;
  return was;
}

}  // namespace talmi
