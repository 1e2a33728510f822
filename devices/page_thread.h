#pragma once
// One worker thread of a device page on the platform's worker protocol:
// stop event, 1 ms wait between passes, the exit line when it ends, and a
// bounded stop (1000 ms for most threads, 500 ms for listener threads).
#include <functional>
#include <string>

#include "platform/worker_thread.h"

namespace talmi {

inline constexpr int kPageThreadStopMs = 1000;
inline constexpr int kListenerThreadStopMs = 500;

class CPageThread {
 public:
  using Pass = std::function<void(const WorkerParam&)>;

  CPageThread(std::string exitLine, int stopMs) : m_exitLine(std::move(exitLine)), m_stopMs(stopMs) {}
  ~CPageThread() { Stop(); }
  CPageThread(const CPageThread&) = delete;
  CPageThread& operator=(const CPageThread&) = delete;

  // 1 started, 0 already running, negative when it could not start.
  [[nodiscard]] int Start(void* owner, Pass pass);
  // Stops within the bound (forced end after it); kNotRunning when idle.
  WorkerStopResult Stop();
  bool Running() const { return m_thread.Running(); }
  // Runs when the thread must be forced to end (e.g. close the device it reads).
  void SetForceEndHook(std::function<void()> hook) { m_thread.SetForceEndHook(std::move(hook)); }

 private:
  std::string m_exitLine;
  int m_stopMs;
  CWorkerThread m_thread;
};

}  // namespace talmi
