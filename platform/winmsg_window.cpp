/*
 * Runs the receiving side of a bus window: Create binds a seqpacket socket at a path derived from
 * the handle, registers it in the directory, and watches the listener and an idle timer through
 * one epoll fd. Dispatch, called from a UI loop or the receive thread, accepts connections, reads
 * each one's single message, hands it to the sink and answers synchronous sends. A silent
 * connection is kept pending with its arrival time and peer pid until it speaks or the timer
 * expires it through TurnAway. A process-wide table maps handles to windows so DeliverInThread can
 * call a sink directly. Create must precede Dispatch or StartThread.
 */
#include "platform/winmsg_window.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/debug_output.h"
#include "platform/utf8_repair.h"
#include "platform/window_message.h"
#include "platform/winmsg_directory.h"
#include "platform/winmsg_wire.h"

namespace talmi::winmsg {
namespace {

// Connections beyond this backlog make senders wait in their connect slices.
constexpr int kListenBacklog = 64;
// Events beyond this many in one call are left for the next Dispatch.
constexpr int kEventsPerDispatch = 32;
// The receive thread waits no longer than this before calling Dispatch again.
constexpr int kReceiveWaitMs = 500;

// Gives each window a new serial, starting at 1. The counter is atomic because windows may be
// created on several threads.
std::atomic<std::uint32_t> g_nextSerial{1};

// Function-local statics exist before first use from any thread; this lock guards the handle table
// only, never a sink call.
std::mutex& LocalLock() {
  static std::mutex lock;
  return lock;
}

std::map<WindowHandle, CBusWindow*>& LocalWindows() {
  static std::map<WindowHandle, CBusWindow*> windows;
  return windows;
}

// The peer's process when it is of our user; 0 otherwise.
pid_t PeerOfOurUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // Returns 0 when the credentials can't be read, belong to another user, or carry no positive
  // pid.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return 0;
  if (cred.uid != ::geteuid()) {
    DebugOutputF("winmsg: refused a peer of uid %u (pid %d)", static_cast<unsigned>(cred.uid),
                 static_cast<int>(cred.pid));
    return 0;
  }
  return cred.pid > 0 ? cred.pid : 0;
}

// The key stored with each fd is the fd number itself; Dispatch compares it against listenFd_,
// timerFd_ and the connection table.
bool WatchReadable(int epollFd, int fd, std::uint32_t events) {
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = fd;
  return ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) == 0;
}

}  // namespace

CBusWindow::~CBusWindow() { Destroy(); }

int CBusWindow::Create(const std::string& className, const std::string& title,
                       IMessageSink* sink) {
  // Destroying first means a second Create releases the earlier socket, registration and table
  // entry.
  Destroy();
  // Names are kept as the directory stores them, so that Title() and a
  // lookup by the same bytes agree with what other programs see.
  const std::string cls = RepairUtf8(className);
  const std::string name = RepairUtf8(title);
  if (sink == nullptr || cls.size() > kMaxClassOrTitleBytes || name.size() > kMaxClassOrTitleBytes) {
    return kBusBadMessage;
  }
  folder_ = BusFolder();
  if (folder_.empty()) return kBusIoError;
  // The pid in the high bits keeps the handle non-zero and apart from other processes' windows.
  handle_ = MakeWindowHandle(::getpid(), g_nextSerial.fetch_add(1));
  const std::string path = SocketPathOf(folder_, handle_);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    DebugOutputF("winmsg: socket path too long: %s", path.c_str());
    handle_ = 0;
    return kBusIoError;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  timerFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  ::unlink(path.c_str());  // a leftover of a dead process with our pid
  // bind fails on a path that already exists, hence the unlink above. chmod 0600 keeps other users
  // from connecting. Any failure goes through Destroy, which closes whatever was opened.
  if (listenFd_ < 0 || epollFd_ < 0 || timerFd_ < 0 ||
      ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(path.c_str(), 0600) != 0 || ::listen(listenFd_, kListenBacklog) != 0 ||
      !WatchReadable(epollFd_, listenFd_, EPOLLIN) || !WatchReadable(epollFd_, timerFd_, EPOLLIN)) {
    Destroy();
    return kBusIoError;
  }
  sink_ = sink;
  className_ = cls;
  title_ = name;
  if (!WriteWindowInfo(folder_, WindowInfo{handle_, className_, title_})) {
    Destroy();
    return kBusIoError;
  }
  // The buffer is one byte larger than the largest wire message; a longer packet sets MSG_TRUNC
  // and is dropped by ReadMessage.
  buffer_.resize(kMaxWireBytes + 1);
  // The window enters the local table last, only once it is fully usable, so DeliverInThread never
  // finds it half built.
  std::lock_guard<std::mutex> guard(LocalLock());
  LocalWindows()[handle_] = this;
  return kBusOk;
}

void CBusWindow::Destroy() {
  // The thread is stopped first so it isn't inside Dispatch while the descriptors below are
  // closed.
  StopThread();
  if (handle_ != 0) {
    {
      std::lock_guard<std::mutex> guard(LocalLock());
      LocalWindows().erase(handle_);
    }
    if (!folder_.empty()) RemoveWindowEntry(folder_, handle_);
  }
  // Closing pending connections lets their senders see the hang-up and return instead of waiting
  // out their time-out.
  for (auto& [fd, pending] : connections_) ::close(fd);
  connections_.clear();
  for (int* fd : {&listenFd_, &epollFd_, &timerFd_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  handle_ = 0;
  sink_ = nullptr;
}

int CBusWindow::SetTitle(const std::string& title) {
  if (handle_ == 0) return kBusNoWindow;
  const std::string name = RepairUtf8(title);
  if (name.size() > kMaxClassOrTitleBytes) return kBusBadMessage;
  // The directory is written before title_, so a failed write leaves the old title in both places.
  if (!WriteWindowInfo(folder_, WindowInfo{handle_, className_, name})) return kBusIoError;
  title_ = name;
  return kBusOk;
}

int CBusWindow::Dispatch() {
  if (epollFd_ < 0) return 0;
  // Records the dispatching thread; DeliverInThread calls the sink directly only from this thread.
  dispatchThread_.store(std::this_thread::get_id());
  epoll_event events[kEventsPerDispatch];
  // A zero time-out makes Dispatch return at once when nothing is ready.
  int n = ::epoll_wait(epollFd_, events, kEventsPerDispatch, 0);
  int delivered = 0;
  // A sink may Destroy the window during Deliver, which sets epollFd_ to -1 and ends the loop.
  for (int i = 0; i < n && epollFd_ >= 0; ++i) {
    int fd = events[i].data.fd;
    if (fd == listenFd_) {
      delivered += AcceptPending();
    } else if (fd == timerFd_) {
      std::uint64_t expirations = 0;
      // Reading the expiry count clears the timer's readiness; the expiry itself is handled after
      // the loop.
      [[maybe_unused]] ssize_t r = ::read(timerFd_, &expirations, sizeof expirations);
    } else if (connections_.count(fd) != 0) {
      if (HandleConnection(fd)) ++delivered;
    }
  }
  if (epollFd_ < 0) return delivered;  // destroyed by a sink
  delivered += ExpireIdleConnections();
  ArmIdleTimer();
  return delivered;
}

std::size_t CBusWindow::ConnectionsOf(pid_t peer) const {
  std::size_t n = 0;
  for (const auto& [fd, pending] : connections_) n += pending.peer == peer ? 1 : 0;
  return n;
}

int CBusWindow::AcceptPending() {
  int delivered = 0;
  while (listenFd_ >= 0) {
    // Drains the backlog; EAGAIN or any other failure ends the loop.
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return delivered;  // EAGAIN: nothing more waiting
    }
    const pid_t peer = PeerOfOurUser(fd);
    if (peer == 0) {
      ::close(fd);
      continue;
    }
    // Most senders have written by now: serve them without taking a slot.
    WireMessage m;
    // Most connections are served here and never enter the table; -1 means no data has arrived
    // yet.
    int rc = ReadMessage(fd, m);
    if (rc == 1) {
      if (Deliver(fd, m)) ++delivered;
      continue;
    }
    if (rc == 0) {
      ::close(fd);
      continue;
    }
    // The per-peer limit is checked first, so one process flooding with silent connections loses
    // its own, not others'.
    if (ConnectionsOf(peer) >= kMaxConnectionsPerPeer) {
      if (TurnAway(fd)) ++delivered;
      continue;
    }
    if (connections_.size() >= kMaxPendingConnections) {
      // Full of silent peers: the one quiet longest makes room.
      auto oldest = connections_.begin();
      for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->second.since < oldest->second.since) oldest = it;
      }
      const int victim = oldest->first;
      Forget(victim);
      if (TurnAway(victim)) ++delivered;
      // TurnAway may run the sink, which may Destroy the window; the new fd is then closed here.
      if (listenFd_ < 0) {
        ::close(fd);
        return delivered;
      }
    }
    // EPOLLRDHUP wakes the window when a silent sender hangs up, so its slot is freed at once.
    if (!WatchReadable(epollFd_, fd, EPOLLIN | EPOLLRDHUP)) {
      if (TurnAway(fd)) ++delivered;
      continue;
    }
    connections_[fd] = Pending{Clock::now(), peer};
  }
  return delivered;
}

void CBusWindow::Forget(int fd) {
  // Only tracked fds are removed from epoll; the fd stays open for the caller to close or pass to
  // TurnAway.
  if (connections_.erase(fd) == 0) return;
  ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
}

void CBusWindow::CloseConnection(int fd) {
  if (connections_.count(fd) == 0) return;
  Forget(fd);
  ::close(fd);
}

void CBusWindow::Reply(int fd, WireKind kind, LRESULT result) {
  WireMessage reply;
  reply.kind = kind;
  reply.lParam = result;
  std::vector<std::uint8_t> bytes;
  if (EncodeWireMessage(reply, bytes)) {
    // MSG_DONTWAIT keeps a sender that isn't reading from blocking Dispatch, and MSG_NOSIGNAL
    // avoids SIGPIPE when the sender is gone. A failed reply is ignored.
    [[maybe_unused]] ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
}

int CBusWindow::ReadMessage(int fd, WireMessage& m) {
  iovec iov{buffer_.data(), buffer_.size()};
  msghdr msg{};
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  ssize_t n;
  do {
    n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  // -1 means nothing to read yet; EOF and any other error fall to 0.
  if (n < 0 && errno == EAGAIN) return -1;
  if (n <= 0) return 0;  // hung up without a word
  // Reply and kBusy packets only travel from window to sender, so a window receiving one drops it
  // as malformed.
  if ((msg.msg_flags & MSG_TRUNC) != 0 ||
      DecodeWireMessage(buffer_.data(), static_cast<size_t>(n), m) != 1 ||
      m.kind == WireKind::kReply || m.kind == WireKind::kBusy) {
    DebugOutputF("winmsg: dropped a malformed message of %zd bytes", n);
    return 0;
  }
  return 1;
}

bool CBusWindow::TurnAway(int fd) {
  // After the shutdown a sender's write fails, so what is read below is
  // everything that will ever arrive: nothing is lost unseen.
  ::shutdown(fd, SHUT_RD);
  // The caller has already removed fd from the table; every path here ends with fd closed, either
  // in Deliver or below.
  WireMessage m;
  if (ReadMessage(fd, m) == 1) return Deliver(fd, m);
  Reply(fd, WireKind::kBusy, 0);
  ::close(fd);
  return false;
}

bool CBusWindow::HandleConnection(int fd) {
  WireMessage m;
  int rc = ReadMessage(fd, m);
  // Nothing to read yet: the connection stays pending until it speaks or expires.
  if (rc < 0) return false;
  // One message per connection: whatever happens next, it is finished.
  Forget(fd);
  if (rc == 0) {
    ::close(fd);
    return false;
  }
  return Deliver(fd, m);
}

bool CBusWindow::Deliver(int fd, const WireMessage& m) {
  // The connection is out of the table before the sink runs, so a nested
  // Dispatch inside Deliver cannot handle it twice; fd is closed here.
  std::uint32_t id = 0;
  CopyData copy;
  const CopyData* copyPtr = nullptr;
  if (m.kind == WireKind::kCopyData) {
    id = WM_COPYDATA;
    copy = CopyData{m.dwData, m.data.data(), m.data.size()};
    copyPtr = &copy;
  } else {
    // A zero id (an unknown name) leaves the sink uncalled.
    id = acceptUnregistered_ ? RegisterWindowMessage(m.name) : LookupWindowMessage(m.name);
  }
  LRESULT result = 0;
  const bool deliver = id != 0 && sink_ != nullptr;
  if (deliver) result = sink_->Deliver(id, m.wParam, m.lParam, copyPtr);
  // Sends and copies are always answered, with 0 when undelivered, so the sender stops waiting at
  // once; posts get no reply.
  if (m.kind != WireKind::kPost) Reply(fd, WireKind::kReply, result);
  ::close(fd);
  return deliver;
}

int CBusWindow::ExpireIdleConnections() {
  if (connections_.empty()) return 0;
  const auto limit = Clock::now() - std::chrono::milliseconds(kIdleConnectionMs);
  // Idle fds are collected first because TurnAway can run the sink, which may change connections_
  // or Destroy the window.
  std::vector<int> idle;
  for (const auto& [fd, pending] : connections_) {
    // With kIdleConnectionMs 250, a connection that arrived 260 ms ago is expired; one that
    // arrived 200 ms ago stays.
    if (pending.since <= limit) idle.push_back(fd);
  }
  int delivered = 0;
  for (int fd : idle) {
    if (epollFd_ < 0) break;  // destroyed by a sink
    if (connections_.count(fd) == 0) continue;
    Forget(fd);
    if (TurnAway(fd)) ++delivered;
  }
  return delivered;
}

void CBusWindow::ArmIdleTimer() {
  if (timerFd_ < 0) return;
  itimerspec timer{};
  // An empty table leaves timer zeroed, which disarms the timer.
  if (!connections_.empty()) {
    auto oldest = Clock::time_point::max();
    for (const auto& [fd, pending] : connections_) oldest = std::min(oldest, pending.since);
    // If the oldest connection arrived 100 ms ago, it is due in 150 ms, giving it_value {0 s,
    // 150000000 ns}. The timer is one-shot and is re-armed after each Dispatch.
    auto due = oldest + std::chrono::milliseconds(kIdleConnectionMs) - Clock::now();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due).count();
    if (ns < 1000000) ns = 1000000;  // a zero value would disarm it
    timer.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    timer.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
  }
  ::timerfd_settime(timerFd_, 0, &timer, nullptr);
}

int CBusWindow::StartThread() {
  if (handle_ == 0) return kBusNoWindow;
  // Returns 0, not kBusOk, when the thread is already running.
  if (receiver_) return 0;
  receiver_ = std::make_unique<CWorkerThread>();
  int rc = receiver_->Start(this, [](const WorkerParam& p) {
    auto* self = static_cast<CBusWindow*>(p.owner);
    while (!p.StopRequested()) {
      // Dispatch runs after every wait, ready or not, because it never blocks; an abort or wait
      // error ends the thread.
      int w = WaitReadable(self->Fd(), kReceiveWaitMs, p.stopEvent->Fd(), p.AbortFd());
      if (w == kWaitAborted || w == kWaitError) return;
      self->Dispatch();
    }
  });
  // Only a return of 1 from Start counts as started; any other value drops the worker.
  if (rc != 1) {
    receiver_.reset();
    return kBusIoError;
  }
  return kBusOk;
}

void CBusWindow::StopThread() {
  if (!receiver_) return;
  receiver_->Stop();
  receiver_.reset();
  // Clearing the id stops DeliverInThread from matching until some thread calls Dispatch again.
  dispatchThread_.store(std::thread::id());
}

bool CBusWindow::DeliverInThread(WindowHandle handle, std::uint32_t message, WPARAM wParam,
                                 LPARAM lParam, const CopyData* copyData, LRESULT& result) {
  // A forked child inherits the table but not the windows.
  if (WindowProcess(handle) != ::getpid()) return false;
  CBusWindow* window = nullptr;
  {
    // The lock covers only the lookup; the sink runs unlocked, so it can itself send messages that
    // come back here.
    std::lock_guard<std::mutex> guard(LocalLock());
    auto it = LocalWindows().find(handle);
    if (it == LocalWindows().end()) return false;
    window = it->second;
  }
  // Only the thread that dispatches the window qualifies, so the sink still runs on its usual
  // thread.
  if (window->dispatchThread_.load() != std::this_thread::get_id() || window->sink_ == nullptr) {
    return false;
  }
  result = window->sink_->Deliver(message, wParam, lParam, copyData);
  return true;
}

}  // namespace talmi::winmsg
