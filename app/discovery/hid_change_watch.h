#pragma once
// Tells the scan thread when the set of HID nodes may have changed: an
// inotify watch on /dev (hidraw nodes come and go there, and udev changes
// their permissions there) and the simulated bus's change signal. The
// scan thread sleeps in Wait and enumerates only after a change, or when
// the safety interval has passed.
#include <chrono>

namespace talmi {

class CHidChangeWatch {
 public:
  // devFolder: the folder to watch ("/dev"); simChangeFd: the simulated
  // bus's change eventfd, or -1.
  CHidChangeWatch(const char* devFolder, int simChangeFd);
  ~CHidChangeWatch();
  CHidChangeWatch(const CHidChangeWatch&) = delete;
  CHidChangeWatch& operator=(const CHidChangeWatch&) = delete;

  // Waits up to timeoutMs for a change or for one of the abort fds.
  // 1 a change was seen (and drained), 0 time-out, -1 aborted.
  int Wait(int timeoutMs, int abortFd1, int abortFd2);
  // Whether the node set may have changed since the last TakeChanged
  // (a change seen, or nothing watched at all); clears the mark.
  bool TakeChanged();

 private:
  void Drain(int fd);
  int inotifyFd_ = -1;
  int simFd_ = -1;
  bool changed_ = true;  // the first pass always enumerates
};

}  // namespace talmi
