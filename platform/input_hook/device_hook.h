#pragma once
// CDeviceHook: the keyboard and mouse capture of the main window. Start
// picks the best capture source that can serve the request (the order the
// sources were given in) and posts each record to the window as the
// registered hook message of the current mode: first parameter the message
// code, second a ticket for the record. The window's thread turns the ticket
// back into the record with TakeRecord. Records live in a bounded mailbox,
// so a message that never reaches the window loses nothing but itself.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/input_hook/capture_source.h"
#include "platform/input_hook/hook_records.h"

namespace talmi {

// The window the records go to (the app implements it over its own
// window's message queue).
class IHookWindow {
 public:
  virtual ~IHookWindow() = default;
  // Queues the message for the window's thread. Any thread; must not block.
  virtual bool PostHookMessage(uint32_t message, uint64_t wParam, int64_t lParam) = 0;
  // The cursor's screen position, asked on the window's thread for records
  // whose source could not see it. False when unknown.
  virtual bool CursorPos(int32_t* x, int32_t* y) = 0;
};

// The most records waiting for the window; older ones are dropped first.
inline constexpr size_t kHookMailboxSize = 1024;

class CDeviceHook {
 public:
  // Evdev first, then XInput2 when built with it. The own-window source
  // lives above this layer and is added with AddSource.
  CDeviceHook();
  explicit CDeviceHook(std::vector<std::unique_ptr<ICaptureSource>> sources);
  ~CDeviceHook();
  CDeviceHook(const CDeviceHook&) = delete;
  CDeviceHook& operator=(const CDeviceHook&) = delete;

  // Appends a source after those already known (lowest priority).
  void AddSource(std::unique_ptr<ICaptureSource> source);

  // Stops a running capture, then captures keys (ownHook) and mouse buttons
  // (libraryHook) for the window in the mode. value is kept for callers
  // that pass one and means nothing. 1 started; 0 when keys were asked for
  // and no source can deliver them (nothing runs then). Mouse buttons alone
  // never fail: without a source, none arrive.
  int Start(int value, int mode, IHookWindow* window, bool ownHook, bool libraryHook);
  // Ends the capture; keyboards are released before it returns. No message
  // is posted after it returns.
  void Stop();

  bool Running() const;
  int Mode() const;
  CaptureSourceKind ActiveSource() const;
  // Keys are kept from other programs while capturing.
  bool Exclusive() const;
  // The best source that could run now, without starting it (the editor
  // shows it before recording): the kind of the first source whose probe
  // finds keys to capture.
  CaptureSourceKind BestAvailableSource() const;

  // On the window's thread: the record a hook message refers to. Fills the
  // event (mode, kind, code, record) and returns 1; 0 when the ticket is
  // unknown (dropped, or from a capture that was stopped).
  int TakeRecord(uint32_t message, uint64_t wParam, int64_t lParam, HookEvent* out);
  // Records posted and not taken yet.
  size_t PendingRecords() const;

 private:
  class Sink;
  struct Pending {
    int64_t ticket;
    HookEvent event;
    bool hasPosition;
  };
  void Deliver(const HookEvent& event, bool hasPosition);
  void SetGuards(bool on);

  std::vector<std::unique_ptr<ICaptureSource>> m_sources;
  std::unique_ptr<Sink> m_sink;
  ICaptureSource* m_active = nullptr;
  bool m_guarded = false;
  IHookWindow* m_window = nullptr;
  int m_mode = 0;
  uint32_t m_keyMessage = 0;
  uint32_t m_mouseMessage = 0;

  mutable std::mutex m_lock;  // the mailbox and the posting state
  std::deque<Pending> m_mailbox;
  int64_t m_nextTicket = 1;
  bool m_posting = false;
};

}  // namespace talmi
