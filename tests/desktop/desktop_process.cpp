/*
 * Runs one child program with a replaced environment and its output in a log, and tracks it
 * through non-blocking waitpid. Running caches the exit once it is seen, WaitExit polls Running,
 * and Stop ends and reaps the child.
 */
#include "tests/desktop/desktop_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace talmi::desktop {

bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    const std::string& logPath, int stdoutFd) {
  // O_CLOEXEC keeps this descriptor from reaching the program, while the dup2 copies on
  // descriptors 1 and 2 survive execve.
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) return false;
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    // The child ends with the test program, even when that one crashes:
    // no X server or program outlives its scenario.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the test program died before prctl took effect, the child already has another parent, so
    // it exits instead of running on.
    if (::getppid() != parent) ::_exit(127);
    ::dup2(stdoutFd >= 0 ? stdoutFd : log, 1);
    ::dup2(log, 2);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(log);
  exited_ = false;
  return pid_ > 0;
}

bool Process::Running() {
  if (pid_ <= 0 || exited_) return false;
  int status = 0;
  const pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  // Any result other than 0, including an error, counts as exited. A death by signal leaves the
  // exit code at -1.
  exited_ = true;
  exitCode_ = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

int Process::WaitExit(int boundMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (Running()) {
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return exited_ ? exitCode_ : -1;
}

void Process::Stop() {
  if (pid_ <= 0) return;
  if (Running()) {
    ::kill(pid_, SIGTERM);
    // Running is asked again because WaitExit also returns -1 for an exit by signal, and that
    // child is already reaped.
    if (WaitExit(3000) < 0 && Running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_ = -1;
}

}  // namespace talmi::desktop
