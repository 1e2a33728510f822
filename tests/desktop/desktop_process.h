#pragma once
// A program the desktop tests start (Xvfb, openbox, talmi-kt380) with an
// environment of its own and its output in a log file; ended by its pid,
// and by the kernel when the test program itself ends (even by a crash).
#include <sys/types.h>

#include <string>
#include <vector>

namespace talmi::desktop {

class Process {
 public:
  Process() = default;
  ~Process() { Stop(); }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // argv[0] is a path; env replaces the whole environment; stdout and
  // stderr go to logPath (appended). stdoutFd >= 0: stdout goes there.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& logPath, int stdoutFd = -1);
  bool Running();
  // Waits up to boundMs for the end; the exit code, or -1 (still running,
  // killed by a signal, never started).
  int WaitExit(int boundMs);
  // SIGTERM, a moment's grace, then SIGKILL; always reaps it.
  void Stop();
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
  bool exited_ = false;
};

}  // namespace talmi::desktop
