/*
 * Runs the page's pass inside the platform worker loop, with the exit line copied at start. Stop
 * is bounded by the time given at construction.
 */
#include "devices/page_thread.h"

namespace talmi {

int CPageThread::Start(void* owner, Pass pass) {
  // An empty pass gives -1, and a running thread gives 0 and keeps its old pass.
  if (!pass) return -1;
  if (m_thread.Running()) return 0;
  const std::string exitLine = m_exitLine;
  return m_thread.Start(owner, [exitLine, pass = std::move(pass)](const WorkerParam& param) {
    RunWorkerLoop(param, exitLine, [&] { pass(param); });
  });
}

WorkerStopResult CPageThread::Stop() {
  if (!m_thread.Running()) return WorkerStopResult::kNotRunning;
  return m_thread.Stop(m_stopMs);
}

}  // namespace talmi
