/*
 * Simulates a HID bus in memory. CSimBus holds the plugged CSimNodes, and Open gives each caller a
 * CSimConnection with its own input queue and eventfd. A write goes to CSimNode::Write, which
 * checks it against the node's output reports, records it, and can pace it to USB frame slots. It
 * then hands it to OnOutputReport, whose replies are pushed into every attached connection's queue
 * with a ready time. Locks nest bus → node → connection: Push runs under the node lock and takes
 * the connection lock.
 */
#include "sim/sim_bus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>

namespace talmi {

namespace {

using Clock = std::chrono::steady_clock;

// Waits on up to two fds until one is readable or the time is up. Returns
// the index of the readable fd, -1 on time-out. An fd of -1 is skipped; an
// fd that poll reports invalid is dropped (set to -1) so that it cannot turn
// the wait into a spin.
int WaitReadable(int& fd0, int& fd1, std::optional<Clock::duration> wait) {
  // The loop repeats only when poll returned with nothing readable, such as a POLLNVAL, after that
  // fd has been dropped; poll ignores a negative fd.
  for (;;) {
    pollfd fds[2] = {{fd0, POLLIN, 0}, {fd1, POLLIN, 0}};
    timespec ts{};
    timespec* tsp = nullptr;
    // With no wait the timespec stays null and ppoll blocks indefinitely. A negative wait is
    // clamped to zero, which makes a plain check. For example, 1.5 s gives tv_sec 1 and tv_nsec
    // 500000000.
    if (wait) {
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::max(*wait, Clock::duration::zero()))
                          .count();
      ts.tv_sec = static_cast<time_t>(ns / 1000000000);
      ts.tv_nsec = static_cast<long>(ns % 1000000000);
      tsp = &ts;
    }
    const int rc = ppoll(fds, 2, tsp, nullptr);
    if (rc < 0) {
      if (errno == EINTR) return -2;  // caller re-evaluates its deadline
      return -1;
    }
    if (rc == 0) return -1;
    if (fds[0].revents & POLLNVAL) fd0 = -1;
    if (fds[1].revents & POLLNVAL) fd1 = -1;
    // fd1 is checked first, so when both are ready the caller sees the abort.
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) return 1;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) return 0;
  }
}

void Signal(int fd) {
  const uint64_t one = 1;
  ssize_t rc;
  do {
    rc = ::write(fd, &one, sizeof one);
  } while (rc < 0 && errno == EINTR);
}

// A single read of an eventfd returns its counter and resets it to zero, so one Drain absorbs any
// number of Signal calls.
void Drain(int fd) {
  uint64_t value;
  ssize_t rc;
  do {
    rc = ::read(fd, &value, sizeof value);
  } while (rc < 0 && errno == EINTR);
}

// A negative timeout means wait with no deadline.
std::optional<Clock::time_point> DeadlineOf(int timeoutMs) {
  if (timeoutMs < 0) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

// One open handle on a node: its own input queue (every reader gets every
// input report, as on hidraw) and an eventfd that wakes a waiting read.
class CSimConnection : public IHidConnection {
 public:
  CSimConnection(std::shared_ptr<CSimNode> node, bool readAccess, bool writeAccess, int eventFd)
      : node_(std::move(node)), read_(readAccess), write_(writeAccess), eventFd_(eventFd) {}

  // Detach takes the node lock that Push runs under, so once it returns no Push can touch this
  // object. Only then is the eventfd closed.
  ~CSimConnection() override {
    node_->Detach(this);
    ::close(eventFd_);
  }

  // Returns the bytes copied, truncated to cap with the rest dropped; 0 on time-out or abort; -1
  // without read access or once gone. Only the front entry is considered. When it is not ready
  // yet, the wait is the shorter of the deadline and its readyAt: a deadline 50 ms off with the
  // front ready in 8 ms waits 8 ms.
  int ReadReport(uint8_t* buf, size_t cap, int timeoutMs, int abortFd) override {
    if (!read_ || buf == nullptr) return -1;
    const auto deadline = DeadlineOf(timeoutMs);
    int abort = abortFd;
    for (;;) {
      std::optional<Clock::duration> wait;
      {
        std::lock_guard lk(mutex_);
        if (gone_) return -1;
        const auto now = Clock::now();
        if (!queue_.empty() && queue_.front().readyAt <= now) {
          const auto& bytes = queue_.front().bytes;
          const size_t n = std::min(cap, bytes.size());
          std::memcpy(buf, bytes.data(), n);
          queue_.pop_front();
          return static_cast<int>(n);
        }
        // With timeoutMs 0 the deadline is now, so nothing ready returns 0 at once.
        if (deadline && now >= *deadline) return 0;
        if (deadline) wait = *deadline - now;
        if (!queue_.empty()) {
          const auto untilReady = queue_.front().readyAt - now;
          wait = wait ? std::min(*wait, untilReady) : untilReady;
        }
      }
      // A copy, because WaitReadable may set its argument to -1 and eventFd_ is const.
      int self = eventFd_;
      const int which = WaitReadable(self, abort, wait);
      if (which == 1) return 0;  // aborted
      // Draining keeps the eventfd from staying readable. Time-outs and interruptions fall through
      // and the loop re-evaluates the queue and deadline.
      if (which == 0) Drain(eventFd_);
    }
  }

  int WriteReport(const uint8_t* buf, size_t len, int timeoutMs, int abortFd) override {
    if (!write_ || buf == nullptr || len == 0) return -1;
    {
      std::lock_guard lk(mutex_);
      if (gone_) return -1;
    }
    return node_->Write(*this, buf, len, timeoutMs, abortFd);
  }

  // Called with the node's lock held.
  void Push(const std::vector<uint8_t>& bytes, Clock::time_point readyAt) {
    // A connection without read access never queues input. A full queue drops the report for this
    // connection only.
    if (!read_) return;
    {
      std::lock_guard lk(mutex_);
      if (gone_ || queue_.size() >= kSimInputQueueLimit) return;
      queue_.push_back({bytes, readyAt});
    }
    Signal(eventFd_);
  }

  // Wakes a blocked ReadReport, which then sees gone_ and returns -1.
  void MarkGone() {
    {
      std::lock_guard lk(mutex_);
      gone_ = true;
      queue_.clear();
    }
    Signal(eventFd_);
  }

  bool Gone() {
    std::lock_guard lk(mutex_);
    return gone_;
  }

 private:
  struct Pending {
    std::vector<uint8_t> bytes;
    Clock::time_point readyAt;
  };

  const std::shared_ptr<CSimNode> node_;
  const bool read_;
  const bool write_;
  const int eventFd_;
  std::mutex mutex_;
  std::deque<Pending> queue_;
  bool gone_ = false;
};

// ---- CSimNode ---------------------------------------------------------------

CSimNode::CSimNode(SimNodeIdentity identity, std::vector<SimOutputReport> outputReports)
    : outputReports_(std::move(outputReports)), identity_(std::move(identity)) {}

CSimNode::~CSimNode() = default;

std::string CSimNode::Node() const {
  std::lock_guard lk(mutex_);
  return CSimBus::kPrefix + identity_.name;
}

HidNodeInfo CSimNode::Info() const {
  std::lock_guard lk(mutex_);
  HidNodeInfo info;
  info.node = CSimBus::kPrefix + identity_.name;
  info.vendorId = identity_.vendorId;
  info.productId = identity_.productId;
  info.versionNumber = identity_.versionNumber;
  info.interfaceNumber = identity_.interfaceNumber;
  info.reportDescriptor = identity_.reportDescriptor;
  return info;
}

// Changes what Info reports; the node name, and so Find, is unaffected.
void CSimNode::SetIds(uint16_t vendorId, uint16_t productId) {
  std::lock_guard lk(mutex_);
  identity_.vendorId = vendorId;
  identity_.productId = productId;
}

bool CSimNode::IsPresent() const {
  std::lock_guard lk(mutex_);
  return present_;
}

void CSimNode::Unplug() {
  std::lock_guard lk(mutex_);
  UnplugLocked();
}

// Clearing the list stops further Push calls. The notify lets WaitForReceived waiters re-check
// their count.
void CSimNode::UnplugLocked() {
  present_ = false;
  for (CSimConnection* conn : connections_) conn->MarkGone();
  connections_.clear();
  received_cv_.notify_all();
}

void CSimNode::MarkPlugged() {
  std::lock_guard lk(mutex_);
  present_ = true;
  // Clears a request left over, so it cannot unplug the node again after a re-plug.
  unplugRequested_ = false;
}

void CSimNode::SetPacing(bool on) {
  std::lock_guard lk(mutex_);
  pacing_ = on;
}

bool CSimNode::Pacing() const {
  std::lock_guard lk(mutex_);
  return pacing_;
}

void CSimNode::SendInput(std::span<const uint8_t> report, int delayMs) {
  std::lock_guard lk(mutex_);
  if (!present_) return;
  DeliverLocked({std::vector<uint8_t>(report.begin(), report.end()), delayMs});
}

// A negative delay counts as 0. When paced, readyAt is at least one kSimUsbFrame after the
// previous input, so two inputs sent together become ready a frame apart. Queues are FIFO, so an
// entry ready earlier still waits behind the front.
void CSimNode::DeliverLocked(SimInput input) {
  const auto now = Clock::now();
  auto readyAt = now + std::chrono::milliseconds(std::max(input.delayMs, 0));
  if (pacing_) {
    // The next free interrupt-IN slot after the request went out.
    readyAt = std::max(readyAt + kSimUsbFrame, lastInput_ + kSimUsbFrame);
  }
  lastInput_ = std::max(lastInput_, readyAt);
  for (CSimConnection* conn : connections_) conn->Push(input.bytes, readyAt);
}

// Keeps only the last kSimReceivedLimit frames, but receivedTotal_ counts all of them, so
// ReceivedCount can exceed ReceivedFrames().size().
Clock::time_point CSimNode::RecordLocked(const uint8_t* buf, size_t len) {
  const auto at = Clock::now();
  if (received_.size() >= kSimReceivedLimit) received_.pop_front();
  received_.push_back({std::vector<uint8_t>(buf, buf + len), at});
  ++receivedTotal_;
  received_cv_.notify_all();
  return at;
}

std::vector<SimFrame> CSimNode::ReceivedFrames() const {
  std::lock_guard lk(mutex_);
  return {received_.begin(), received_.end()};
}

size_t CSimNode::ReceivedCount() const {
  std::lock_guard lk(mutex_);
  return static_cast<size_t>(receivedTotal_);
}

void CSimNode::ClearReceived() {
  std::lock_guard lk(mutex_);
  received_.clear();
  receivedTotal_ = 0;
}

// count is compared with the total since the last ClearReceived; false on time-out.
bool CSimNode::WaitForReceived(size_t count, int timeoutMs) const {
  std::unique_lock lk(mutex_);
  return received_cv_.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                               [&] { return receivedTotal_ >= count; });
}

uint64_t CSimNode::RejectedWrites() const {
  std::lock_guard lk(mutex_);
  return rejected_;
}

size_t CSimNode::OpenConnections() const {
  std::lock_guard lk(mutex_);
  return connections_.size();
}

// Fails once the node is unplugged, which makes Open return null.
bool CSimNode::Attach(CSimConnection* conn) {
  std::lock_guard lk(mutex_);
  if (!present_) return false;
  connections_.push_back(conn);
  return true;
}

void CSimNode::Detach(CSimConnection* conn) {
  std::lock_guard lk(mutex_);
  std::erase(connections_, conn);
}

// The report ID is buf[0], and len must equal that report's listed length. A mismatch is counted
// in rejected_ and still recorded, so ReceivedFrames shows it. Under pacing nextOutput_ advances
// before any waiting, so concurrent writers get consecutive slots.
int CSimNode::Write(CSimConnection& conn, const uint8_t* buf, size_t len, int timeoutMs,
                    int abortFd) {
  Clock::time_point slot;
  {
    std::lock_guard lk(mutex_);
    if (!present_ || conn.Gone()) return -1;
    const auto it = std::find_if(outputReports_.begin(), outputReports_.end(),
                                 [&](const SimOutputReport& r) { return r.reportId == buf[0]; });
    if (it == outputReports_.end() || it->length != len) {
      ++rejected_;
      (void)RecordLocked(buf, len);
      return -1;
    }
    const auto now = Clock::now();
    slot = now;
    if (pacing_) {
      slot = std::max(now, nextOutput_);
      nextOutput_ = slot + kSimUsbFrame;
    }
  }
  // Paced: wait for our interrupt-OUT slot (abortable).
  const auto now = Clock::now();
  if (slot > now) {
    // A slot farther off than the timeout returns 0 without waiting.
    if (timeoutMs >= 0 && slot - now > std::chrono::milliseconds(timeoutMs)) return 0;
    // With only the abort fd polled, WaitReadable acts as an abortable sleep; an interruption
    // loops and recomputes what is left.
    int none = -1;
    int abort = abortFd;
    for (;;) {
      const auto left = slot - Clock::now();
      if (left <= Clock::duration::zero()) break;
      const int which = WaitReadable(none, abort, left);
      if (which == 1) return 0;
      if (which == -1) break;
    }
  }
  std::lock_guard lk(mutex_);
  // Checked again because the node may have been unplugged while this writer waited.
  if (!present_ || conn.Gone()) return -1;
  const auto at = RecordLocked(buf, len);
  // The next slot counts from when this report really went out.
  if (pacing_) nextOutput_ = std::max(nextOutput_, at + kSimUsbFrame);
  std::vector<SimInput> replies;
  OnOutputReport(std::span<const uint8_t>(buf, len), replies);
  // If unplugRequested_ is set once OnOutputReport returns, the replies it produced are never
  // delivered.
  if (unplugRequested_) {
    unplugRequested_ = false;
    UnplugLocked();
    return static_cast<int>(len);  // the report went out before the cable did
  }
  for (auto& reply : replies) DeliverLocked(std::move(reply));
  return static_cast<int>(len);
}

// ---- CSimBus ----------------------------------------------------------------

std::string SimNodeName(const std::string& node) {
  // Strips a "?" suffix and the bus prefix, so prefixed, bare and suffixed forms reduce to the
  // same name.
  std::string name = node;
  const auto q = name.find('?');
  if (q != std::string::npos) name.resize(q);
  const std::string prefix = CSimBus::kPrefix;
  if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
  return name;
}

CSimBus::~CSimBus() {
  UnplugAll();
  if (changeFd_ >= 0) ::close(changeFd_);
}

// Created on first call and reused; Plug and Unplug signal only once it exists. A failed eventfd
// leaves -1 and is retried on the next call.
int CSimBus::ChangeFd() const {
  std::lock_guard lk(mutex_);
  if (changeFd_ < 0) changeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return changeFd_;
}

void CSimBus::SignalChange() const {
  int fd = -1;
  {
    std::lock_guard lk(mutex_);
    fd = changeFd_;
  }
  if (fd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

// Drops nodes that unplugged themselves, then refuses the same node twice or a second node with
// the same name. changeFd_ is written directly because SignalChange would take mutex_ again. Bus
// pacing only turns a node's pacing on.
bool CSimBus::Plug(std::shared_ptr<CSimNode> node) {
  if (!node) return false;
  std::lock_guard lk(mutex_);
  std::erase_if(nodes_, [](const auto& n) { return !n->IsPresent(); });
  const std::string name = node->Node();
  for (const auto& n : nodes_) {
    if (n == node || n->Node() == name) return false;
  }
  if (pacing_) node->SetPacing(true);
  node->MarkPlugged();
  nodes_.push_back(std::move(node));
  if (changeFd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(changeFd_, &one, sizeof one);
  }
  return true;
}

bool CSimBus::Unplug(const std::string& node) {
  std::shared_ptr<CSimNode> found = Find(node);
  if (!found) return false;
  // The node is unplugged outside the bus lock and removed afterwards.
  found->Unplug();
  {
    std::lock_guard lk(mutex_);
    std::erase(nodes_, found);
  }
  SignalChange();
  return true;
}

void CSimBus::UnplugAll() {
  std::vector<std::shared_ptr<CSimNode>> nodes;
  {
    std::lock_guard lk(mutex_);
    // Swapping the list out lets the nodes be unplugged without holding the bus lock.
    nodes.swap(nodes_);
  }
  for (auto& n : nodes) n->Unplug();
  if (!nodes.empty()) SignalChange();
}

std::shared_ptr<CSimNode> CSimBus::Find(const std::string& node) const {
  const std::string wanted = CSimBus::kPrefix + SimNodeName(node);
  std::lock_guard lk(mutex_);
  for (const auto& n : nodes_) {
    if (n->IsPresent() && n->Node() == wanted) return n;
  }
  return nullptr;
}

// Applies to the plugged nodes now and, through Plug, to nodes plugged later.
void CSimBus::SetPacing(bool on) {
  std::lock_guard lk(mutex_);
  pacing_ = on;
  for (auto& n : nodes_) n->SetPacing(on);
}

bool CSimBus::Enumerate(std::vector<HidNodeInfo>& out) {
  out.clear();
  {
    std::lock_guard lk(mutex_);
    std::erase_if(nodes_, [](const auto& n) { return !n->IsPresent(); });
    for (const auto& n : nodes_) out.push_back(n->Info());
  }
  // Sorted by node name; the function always returns true.
  std::sort(out.begin(), out.end(),
            [](const HidNodeInfo& a, const HidNodeInfo& b) { return a.node < b.node; });
  return true;
}

bool CSimBus::Describe(const std::string& node, HidNodeInfo& out) {
  const auto found = Find(node);
  if (!found) return false;
  out = found->Info();
  return true;
}

std::unique_ptr<IHidConnection> CSimBus::Open(const std::string& node, bool readAccess,
                                              bool writeAccess, bool /*shareReadOnly*/) {
  auto found = Find(node);
  if (!found) return nullptr;
  const int efd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (efd < 0) return nullptr;
  // The connection holds a shared_ptr, so the node outlives it even after the bus drops the node.
  // If Attach fails, the destructor closes efd.
  auto conn = std::make_unique<CSimConnection>(found, readAccess, writeAccess, efd);
  if (!found->Attach(conn.get())) return nullptr;
  return conn;
}

CSimBus& DefaultSimBus() {
  // Built on first use and destroyed at exit, which unplugs every node still on it.
  static CSimBus bus;
  return bus;
}

}  // namespace talmi
