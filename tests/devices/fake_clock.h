#pragma once
// A page clock the test drives: time moves only when the test (or a pause)
// moves it, and every pause is recorded.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "devices/page_clock.h"

namespace talmi::test {

class FakeClock : public IPageClock {
 public:
  explicit FakeClock(uint64_t startMs = 100000) : m_now(startMs) {}
  uint64_t NowMs() override { return m_now.load(); }
  void PauseMs(uint32_t ms) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_pauses.push_back(ms);
    m_now += ms;
  }
  void Advance(uint64_t ms) { m_now += ms; }
  std::vector<uint32_t> Pauses() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_pauses;
  }

 private:
  std::atomic<uint64_t> m_now;
  mutable std::mutex m_lock;
  std::vector<uint32_t> m_pauses;
};

}  // namespace talmi::test
