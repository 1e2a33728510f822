/*
 * Sends one bus message per Unix seqpacket connection to the socket of the target window. Transfer
 * encodes the message, connects within a single deadline, writes the packet and, for synchronous
 * sends, waits for the window's one-packet answer. Connect retries in short slices while the
 * listener's queue is full, clears away a stale directory entry and checks that the listener runs
 * as our user. SendMessageTimeout and SendCopyData first try CBusWindow::DeliverInThread, so a
 * thread that dispatches the target window never waits on itself. Every wait can be cut short by
 * the caller's abort fd.
 */
#include "platform/winmsg_send.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/debug_output.h"
#include "platform/window_message.h"
#include "platform/winmsg_directory.h"
#include "platform/winmsg_window.h"
#include "platform/winmsg_wire.h"

namespace talmi::winmsg {
namespace {

using Clock = std::chrono::steady_clock;

// Owns one descriptor and closes it when destroyed or reset; release hands the descriptor out, so
// Connect keeps the socket only after every check has passed.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Time left until the deadline, never negative: with 30 ms to go it returns 30, and once the
// deadline has passed it returns 0, which poll treats as "don't wait".
int MillisLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// A window whose queue of waiting connections is full is waited for in
// slices this long, so that the abort fd is heard between them.
constexpr int kConnectSliceMs = 50;

// Polls the abort fd without waiting; a negative fd means the caller asked for no abort.
bool AbortFired(int abortFd) {
  if (abortFd < 0) return false;
  pollfd p{abortFd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

// Connects, waiting while the window's queue is full (kBusBusy when it
// stays full until the deadline); kBusIoError with error set otherwise.
int ConnectWithin(int fd, const sockaddr_un& addr, Clock::time_point deadline, int abortFd,
                  int& error) {
  for (;;) {
    // Each connect attempt blocks for one slice at most: with 120 ms left the slice is 50 ms, and
    // with 0 left it is 1 ms, because a zero SO_SNDTIMEO would block without limit.
    const int slice = std::clamp(MillisLeft(deadline), 1, kConnectSliceMs);
    // A 50 ms slice becomes {0 s, 50000 µs}.
    timeval tv{slice / 1000, (slice % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return kBusOk;
    if (errno == EINTR) continue;
    // EAGAIN is taken to mean that the backlog is still full, so the loop goes round again. Any
    // other errno ends the attempt, and the value goes back to Connect to be classified.
    if (errno != EAGAIN) {
      error = errno;
      return kBusIoError;
    }
    if (AbortFired(abortFd)) return kBusAborted;
    if (MillisLeft(deadline) == 0) return kBusBusy;
  }
}

// Connects to a window's socket and checks that the listener is our user.
int Connect(WindowHandle to, Fd& out, Clock::time_point deadline, int abortFd) {
  if (to == 0) return kBusNoWindow;
  const std::string folder = BusFolder();
  if (folder.empty()) return kBusIoError;
  const std::string path = SocketPathOf(folder, to);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return kBusIoError;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // Blocking while connecting (bounded by the send time-out), then not.
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return kBusIoError;
  Fd guard(fd);
  int error = 0;
  int rc = ConnectWithin(fd, addr, deadline, abortFd, error);
  // A window owned by this process is left in the directory, so that its own Destroy removes the
  // entry.
  if (rc == kBusIoError && error == ECONNREFUSED) {
    // Nobody listens any more: the owner died without cleaning up.
    if (WindowProcess(to) != ::getpid()) RemoveWindowEntry(folder, to);
    return kBusNoWindow;
  }
  // ENOENT: no socket file exists at that path, so no such window exists.
  if (rc == kBusIoError && error == ENOENT) return kBusNoWindow;
  if (rc != kBusOk) return rc;
  // From here on the socket does not block, so SendPacket and AwaitReply wait only through poll,
  // bounded by the same deadline.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) return kBusIoError;
  ucred cred{};
  socklen_t len = sizeof cred;
  // The peer credentials of a connected Unix socket are those of the listening process, so a
  // listener that runs as another user gets nothing.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::geteuid()) {
    DebugOutput("winmsg: the listener is not our user; nothing sent");
    return kBusRefused;
  }
  out.reset(guard.release());
  return kBusOk;
}

// Waits for events on fd or input on the abort fd and restarts after signals with the time that is
// left. poll ignores an abort fd of -1. The abort is checked before readiness, so it wins when
// both fire.
int WaitFor(int fd, short events, Clock::time_point deadline, int abortFd) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {abortFd, POLLIN, 0}};
    int rc = ::poll(fds, 2, MillisLeft(deadline));
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return kBusIoError;
    if (rc == 0) return kBusTimeout;
    if (fds[1].revents != 0) return kBusAborted;
    return kBusOk;  // ready, or hung up: the next call tells
  }
}

// What the window said when it stopped reading before our message: kBusBusy
// for its refusal, kBusNoWindow when it just went away.
int WhyTurnedAway(int fd, Clock::time_point deadline, int abortFd) {
  // A busy notice is exactly one header. The extra byte makes any longer packet fail the decoder's
  // exact-size check instead of passing after being cut short.
  std::uint8_t buf[sizeof(WireHeader) + 1];
  for (;;) {
    int rc = WaitFor(fd, POLLIN, deadline, abortFd);
    // When the deadline passes here, the window stopped reading without saying why, and the sender
    // treats it as gone.
    if (rc != kBusOk) return rc == kBusTimeout ? kBusNoWindow : rc;
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    WireMessage notice;
    if (n > 0 && DecodeWireMessage(buf, static_cast<size_t>(n), notice) == 1 &&
        notice.kind == WireKind::kBusy) {
      return kBusBusy;
    }
    return kBusNoWindow;
  }
}

int SendPacket(int fd, const std::vector<std::uint8_t>& bytes, Clock::time_point deadline,
               int abortFd) {
  for (;;) {
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A partial count, which can't be retried for a packet, falls through to kBusIoError.
    if (n == static_cast<ssize_t>(bytes.size())) return kBusOk;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int rc = WaitFor(fd, POLLOUT, deadline, abortFd);
      if (rc != kBusOk) return rc;
      continue;
    }
    // The window closed the connection, possibly through TurnAway, which shuts reading and then
    // sends a kBusy notice; WhyTurnedAway reads that notice.
    if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return WhyTurnedAway(fd, deadline, abortFd);
    return kBusIoError;
  }
}

int AwaitReply(int fd, Clock::time_point deadline, int abortFd, LRESULT* result) {
  // A reply carries only a header; the extra byte turns a larger packet into a decode failure,
  // reported as kBusIoError.
  std::uint8_t buf[sizeof(WireHeader) + 1];
  for (;;) {
    int rc = WaitFor(fd, POLLIN, deadline, abortFd);
    if (rc != kBusOk) return rc;
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // Closed without an answer: the window went away (or dropped it).
    if (n <= 0) return kBusNoWindow;
    WireMessage reply;
    if (DecodeWireMessage(buf, static_cast<size_t>(n), reply) != 1) return kBusIoError;
    // kBusy arrives when the window turned this connection away before reading the message.
    if (reply.kind == WireKind::kBusy) return kBusBusy;
    if (reply.kind != WireKind::kReply) return kBusIoError;
    if (result != nullptr) *result = reply.lParam;
    return kBusOk;
  }
}

// One message over one connection, answered when expectReply.
int Transfer(WindowHandle to, const WireMessage& m, int timeoutMs, bool expectReply,
             LRESULT* result, int abortFd) {
  std::vector<std::uint8_t> bytes;
  if (!EncodeWireMessage(m, bytes)) return kBusBadMessage;
  // One deadline covers connecting, sending and the reply together. A negative time-out gives a
  // deadline of now, yet the connect still gets its 1 ms slice.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  Fd fd;
  int rc = Connect(to, fd, deadline, abortFd);
  if (rc != kBusOk) return rc;
  rc = SendPacket(fd.get(), bytes, deadline, abortFd);
  // Posts end after the write; the Fd destructor closes the socket on every return path.
  if (rc != kBusOk || !expectReply) return rc;
  return AwaitReply(fd.get(), deadline, abortFd, result);
}

// A registered message's name; empty for anything the bus does not carry.
std::string BusName(std::uint32_t message) {
  // Only message numbers that map to a registered name can travel; the window maps the name back
  // to its own number on arrival.
  if (!IsRegisteredMessageId(message)) return {};
  return RegisteredMessageName(message);
}

}  // namespace

int PostMessage(WindowHandle to, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  WireMessage m;
  m.kind = WireKind::kPost;
  m.name = BusName(message);
  if (m.name.empty()) return kBusBadMessage;
  m.wParam = wParam;
  m.lParam = lParam;
  return Transfer(to, m, kPostTimeoutMs, false, nullptr, -1);
}

int BroadcastMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The name is checked once, up front, so a bad message yields kBusBadMessage rather than a count
  // of 0.
  if (BusName(message).empty()) return kBusBadMessage;
  int reached = 0;
  // Each post is independent, with its own kPostTimeoutMs wait; failed windows are only left out
  // of the count.
  for (const WindowInfo& w : ListWindows()) {
    if (PostMessage(w.handle, message, wParam, lParam) == kBusOk) ++reached;
  }
  return reached;
}

int SendMessageTimeout(WindowHandle to, std::uint32_t message, WPARAM wParam, LPARAM lParam,
                       int timeoutMs, LRESULT* result, int abortFd) {
  WireMessage m;
  m.kind = WireKind::kSend;
  m.name = BusName(message);
  if (m.name.empty()) return kBusBadMessage;
  m.wParam = wParam;
  m.lParam = lParam;
  LRESULT direct = 0;
  // When the calling thread dispatches the target window, a socket round trip would wait for an
  // answer that only this thread could give, so the sink is called directly. The name is still
  // checked first, so both paths refuse the same messages.
  if (CBusWindow::DeliverInThread(to, message, wParam, lParam, nullptr, direct)) {
    if (result != nullptr) *result = direct;
    return kBusOk;
  }
  return Transfer(to, m, timeoutMs, true, result, abortFd);
}

int SendCopyData(WindowHandle to, WPARAM wParam, std::uint64_t dwData,
                 std::span<const std::uint8_t> block, int timeoutMs, LRESULT* result,
                 int abortFd) {
  if (block.size() > kMaxCopyDataBytes) return kBusBadMessage;
  WireMessage m;
  m.kind = WireKind::kCopyData;
  m.wParam = wParam;
  m.dwData = dwData;
  m.data.assign(block.begin(), block.end());
  LRESULT direct = 0;
  // copy points into m.data, which lives until this function returns, beyond the direct call.
  CopyData copy{dwData, m.data.data(), m.data.size()};
  if (CBusWindow::DeliverInThread(to, WM_COPYDATA, wParam, 0, &copy, direct)) {
    if (result != nullptr) *result = direct;
    return kBusOk;
  }
  return Transfer(to, m, timeoutMs, true, result, abortFd);
}

}  // namespace talmi::winmsg
