#pragma once
// A window on the message bus: it registers under a class name and a title,
// listens on its socket and hands every accepted message to its sink.
//
// Threading: arrivals are delivered by Dispatch(), on whichever thread calls
// it. A UI loop watches Fd() (readable when something waits) and calls
// Dispatch() on the UI thread; a program without such a loop calls
// StartThread(), and Deliver then runs on the window's receive thread.
// Dispatch never blocks: a peer that connects and says nothing is dropped
// after kIdleConnectionMs (Fd() turns readable when that is due).
//
// No message is ever thrown away unread: a connection the window has no
// room for (too many silent peers, or too many from one process) is shut
// for reading first, then whatever arrived before is handled, and only a
// sender whose message never arrived is told kBusy.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/winmsg_types.h"
#include "platform/worker_thread.h"

namespace talmi::winmsg {

// A sender connects and writes at once; a connection quiet for this long
// holds a slot for nothing.
inline constexpr int kIdleConnectionMs = 250;
inline constexpr std::size_t kMaxPendingConnections = 64;
// One process cannot hold more than this many silent connections.
inline constexpr std::size_t kMaxConnectionsPerPeer = 8;

struct WireMessage;
enum class WireKind : std::uint16_t;

class CBusWindow {
  using Clock = std::chrono::steady_clock;

 public:
  CBusWindow() = default;
  ~CBusWindow();
  CBusWindow(const CBusWindow&) = delete;
  CBusWindow& operator=(const CBusWindow&) = delete;

  // kBusOk, or negative when the bus folder or the socket cannot be made.
  [[nodiscard]] int Create(const std::string& className, const std::string& title,
                           IMessageSink* sink);
  // Unregisters; senders waiting for an answer return at once.
  void Destroy();
  [[nodiscard]] int SetTitle(const std::string& title);

  WindowHandle Handle() const { return handle_; }
  const std::string& ClassName() const { return className_; }
  const std::string& Title() const { return title_; }

  int Fd() const { return epollFd_; }
  // Handles what is waiting, without blocking; returns how many messages
  // were delivered.
  int Dispatch();

  [[nodiscard]] int StartThread();
  void StopThread();

  // Names this process never registered are dropped on arrival (nobody here
  // could handle them); a window that wants every message (a monitor) turns
  // this on and the names are registered as they arrive.
  void SetAcceptUnregisteredNames(bool on) { acceptUnregistered_ = on; }

  // For a synchronous send from the thread that dispatches the target
  // window: the sink is called directly instead of waiting on itself.
  // true when handle is such a window (result then holds the answer).
  static bool DeliverInThread(WindowHandle handle, std::uint32_t message, WPARAM wParam,
                              LPARAM lParam, const CopyData* copyData, LRESULT& result);

 private:
  struct Pending {
    Clock::time_point since;
    pid_t peer = 0;
  };
  // Returns how many messages were delivered.
  int AcceptPending();
  // true when a message was handed to the sink.
  bool HandleConnection(int fd);
  // For a connection that cannot keep a slot: reads what already arrived,
  // else tells the sender kBusy. true when a message was delivered.
  bool TurnAway(int fd);
  bool Deliver(int fd, const WireMessage& m);
  // -1 when nothing is waiting on fd; 0 when it held no valid message; 1 when m holds one.
  int ReadMessage(int fd, WireMessage& m);
  void Forget(int fd);
  void CloseConnection(int fd);
  int ExpireIdleConnections();
  void ArmIdleTimer();
  void Reply(int fd, WireKind kind, LRESULT result);
  std::size_t ConnectionsOf(pid_t peer) const;

  IMessageSink* sink_ = nullptr;
  std::string folder_;
  std::string className_;
  std::string title_;
  WindowHandle handle_ = 0;
  int listenFd_ = -1;
  int epollFd_ = -1;
  int timerFd_ = -1;
  bool acceptUnregistered_ = false;
  std::atomic<std::thread::id> dispatchThread_{};
  std::unordered_map<int, Pending> connections_;
  std::vector<std::uint8_t> buffer_;
  std::unique_ptr<CWorkerThread> receiver_;
};

}  // namespace talmi::winmsg
