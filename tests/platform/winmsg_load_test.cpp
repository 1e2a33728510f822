// The bus under load and against peers that hold connections open: a post
// either reaches the window or its sender hears that it did not.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/utf8_repair.h"
#include "platform/winmsg.h"
#include "platform/winmsg_wire.h"
#include "tests/platform/raw_bus_peer.h"
#include "tests/platform/temp_env.h"
#include "tests/platform/test_wait.h"

namespace talmi::winmsg {
namespace {

using test::RawConnect;
using test::WaitUntil;

// Counts deliveries so the tests can compare what arrived with what senders were told. Returning 1
// is the result the synchronous-send test expects back.
class CountingSink : public IMessageSink {
 public:
  LRESULT Deliver(uint32_t, WPARAM, LPARAM, const CopyData*) override {
    count.fetch_add(1);
    return 1;
  }
  // Atomic because once StartThread runs, Deliver bumps it on the window's thread while the test
  // thread reads it.
  std::atomic<long> count{0};
};

// true when the window's kBusy notice waits on fd (within boundMs).
bool ToldBusy(int fd, int boundMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, boundMs) != 1) return false;
  // Room for one header and one byte more, so a frame longer than that arrives cut short and
  // cannot decode to 1.
  uint8_t buf[sizeof(WireHeader) + 1];
  ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
  // Polls for at most boundMs, so a bound of 0 only looks at what has already arrived. A timeout
  // or error from poll gives false. A peer that closed without a word gives recv 0, which is also
  // false. Only a buffer that decodes to exactly one message of kind kBusy counts.
  WireMessage m;
  return n > 0 && DecodeWireMessage(buf, static_cast<size_t>(n), m) == 1 && m.kind == WireKind::kBusy;
}

// A child process that runs body once the parent writes a byte to go, and
// reports a number back; forked before any thread starts.
class Child {
 public:
  // Sets up two pipes: one carries the parent's go byte to the child, the other carries the
  // child's long result back. The child closes the ends it does not use, runs body with the go
  // read end, writes its result and leaves with _exit, so no test-framework teardown runs in the
  // child. The parent keeps only the go write end and the result read end.
  template <typename Body>
  bool Fork(Body body) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      // body runs in the forked copy of memory, so values it captured by reference, such as the
      // window handle, are the child's own copies.
      long result = body(toChild[0]);
      [[maybe_unused]] ssize_t n = ::write(fromChild[1], &result, sizeof result);
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    go_ = toChild[1];
    result_ = fromChild[0];
    return true;
  }
  // Releases a child blocked in AwaitGo. Calling Go on every child before Finishing any lets them
  // all run at once.
  void Go() { [[maybe_unused]] ssize_t n = ::write(go_, "g", 1); }
  // The child's number; -1 when it died without one.
  long Finish() {
    long value = -1;
    // If the child exits without writing, read sees end of file and returns 0, so the value
    // becomes -1. The result is read before waitpid reaps the child.
    if (::read(result_, &value, sizeof value) != sizeof value) value = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(go_);
    ::close(result_);
    return value;
  }
  // Blocks until the parent's go byte arrives, or until the pipe's write end closes.
  static void AwaitGo(int fd) {
    char c;
    [[maybe_unused]] ssize_t n = ::read(fd, &c, 1);
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1, result_ = -1;
};

class WinmsgLoad : public test::TempUserFolders {};

// Four children post 2500 times each, at most 10000 posts. Only posts that returned kBusOk are
// counted as reported. A refused post is allowed, but a reported one must arrive, and nothing
// beyond them may arrive.
TEST_F(WinmsgLoad, AFloodOfPostsLosesNothingThatWasReportedDelivered) {
  constexpr int kClients = 4;
  constexpr int kPostsEach = 2500;
  const uint32_t flood = RegisterWindowMessage("flood");
  CountingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("Flooded", "flooded", &sink), kBusOk);
  const WindowHandle to = w.Handle();
  // The clients are forked before StartThread, as Child requires.
  Child clients[kClients];
  for (Child& c : clients) {
    ASSERT_TRUE(c.Fork([&](int go) {
      Child::AwaitGo(go);
      long ok = 0;
      for (int i = 0; i < kPostsEach; ++i) ok += PostMessage(to, flood, i, 0) == kBusOk ? 1 : 0;
      return ok;
    }));
  }
  ASSERT_EQ(w.StartThread(), kBusOk);
  for (Child& c : clients) c.Go();
  long reported = 0;
  for (Child& c : clients) {
    long ok = c.Finish();
    // A negative value means a child died without reporting, which would spoil the sum.
    ASSERT_GE(ok, 0);
    reported += ok;
  }
  EXPECT_GT(reported, 0);
  // Every post reported as delivered arrives; no more than that.
  EXPECT_TRUE(WaitUntil([&] { return sink.count.load() >= reported; }))
      << sink.count.load() << " of " << reported;
  w.StopThread();
  // Once the thread is stopped, Dispatch drains whatever is still queued. A surplus delivery would
  // then show up in the exact comparison below.
  w.Dispatch();
  EXPECT_EQ(sink.count.load(), reported);
}

// One child holds 64 connections open and never sends on them. Meanwhile the parent makes 20
// synchronous sends with a 5 s timeout each, and every one must be answered. Afterwards each
// silent connection must get a kBusy notice within 10 s.
TEST_F(WinmsgLoad, SilentConnectionsOfOnePeerDoNotMakeTheWindowDeaf) {
  constexpr int kSilent = 64;
  const uint32_t request = RegisterWindowMessage("request");
  CountingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("Besieged", "besieged", &sink), kBusOk);
  const WindowHandle to = w.Handle();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  Child squatter;
  ASSERT_TRUE(squatter.Fork([&](int go) {
    std::vector<int> fds;
    // A failed RawConnect yields a negative fd, which later counts as not told busy, so Finish
    // would fall below kSilent.
    for (int i = 0; i < kSilent; ++i) fds.push_back(RawConnect(to));
    [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
    Child::AwaitGo(go);
    // Every connection is let go with a word, none is just cut.
    long busy = 0;
    for (int fd : fds) busy += fd >= 0 && ToldBusy(fd, 10000) ? 1 : 0;
    return busy;
  }));
  ASSERT_EQ(w.StartThread(), kBusOk);
  char c;
  // Blocks until the child has opened every connection, so the sends really compete with them.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  for (int i = 0; i < 20; ++i) {
    LRESULT result = 0;
    EXPECT_EQ(SendMessageTimeout(to, request, i, 0, 5000, &result), kBusOk) << i;
    EXPECT_EQ(result, 1);
  }
  squatter.Go();
  // Finish returns the child's count of busy notices, or -1 if the child died.
  EXPECT_EQ(squatter.Finish(), kSilent);
  EXPECT_EQ(sink.count.load(), 20);
  ::close(ready[0]);
  ::close(ready[1]);
}

// All connections come from this one process, so they count as one peer. The loop opens
// kMaxConnectionsPerPeer + 1 of them; if the limit were 8, indices 0 to 8 give 9 connections and
// index 8 is the extra one. A single Dispatch with no thread running lets the window handle them.
TEST_F(WinmsgLoad, AConnectionBeyondThePeersShareIsToldBusy) {
  CountingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  std::vector<int> fds;
  for (size_t i = 0; i <= kMaxConnectionsPerPeer; ++i) fds.push_back(RawConnect(w.Handle()));
  w.Dispatch();
  const int last = fds.back();
  EXPECT_TRUE(ToldBusy(last, 0));
  for (size_t i = 0; i + 1 < fds.size(); ++i) EXPECT_FALSE(ToldBusy(fds[i], 0)) << i;
  // Its message can no longer be written: the sender hears it was not taken.
  WireMessage post;
  post.kind = WireKind::kPost;
  post.name = "request";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeWireMessage(post, bytes));
  // MSG_NOSIGNAL turns a write to the closed connection into an error return rather than a SIGPIPE
  // that would end the test process.
  EXPECT_LT(::send(last, bytes.data(), bytes.size(), MSG_NOSIGNAL), 0);
  for (int fd : fds) ::close(fd);
}

// The window is never dispatched, so its connections pile up until RawConnect fails. The size
// check demands that this happens before 1000 connections. Both kinds of sender must then get
// kBusBusy.
TEST_F(WinmsgLoad, ASenderFacingAFullQueueIsToldBusyNotNoSuchWindow) {
  const uint32_t request = RegisterWindowMessage("request");
  CountingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);  // never dispatched
  std::vector<int> fds;
  for (int i = 0; i < 1000; ++i) {
    int fd = RawConnect(w.Handle(), true);
    if (fd < 0) break;
    fds.push_back(fd);
  }
  ASSERT_LT(fds.size(), 1000u);
  LRESULT result = 0;
  EXPECT_EQ(PostMessage(w.Handle(), request, 0, 0), kBusBusy);
  EXPECT_EQ(SendMessageTimeout(w.Handle(), request, 0, 0, 100, &result), kBusBusy);
  for (int fd : fds) ::close(fd);
}

// The class name and the title are both byte strings that are not well-formed UTF-8. Title()
// reports a well-formed form, yet lookup must succeed with the original bytes and with that
// reported form. SetTitle repeats the check with an overlong encoding.
TEST_F(WinmsgLoad, ATitleThatIsNotUtf8IsFoundByTheSameBytes) {
  CountingSink sink;
  CBusWindow w;
  const char* latin1 = "Caf\xE9 \xFF";
  ASSERT_EQ(w.Create("Cl\xE0ss", latin1, &sink), kBusOk);
  EXPECT_TRUE(IsWellFormedUtf8(w.Title()));
  EXPECT_EQ(FindWindow(nullptr, latin1), w.Handle());
  EXPECT_EQ(FindWindow("Cl\xE0ss", latin1), w.Handle());
  EXPECT_EQ(FindWindow(nullptr, w.Title().c_str()), w.Handle());
  auto info = GetWindowInfo(w.Handle());
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->title, w.Title());
  ASSERT_EQ(w.SetTitle("\xC0\x80"), kBusOk);  // an overlong NUL
  EXPECT_EQ(FindWindow(nullptr, "\xC0\x80"), w.Handle());
}

// Here every byte of an ill-formed sequence becomes its own U+FFFD, so the 4-byte out-of-range
// case gives four. Each case also checks three things: the output is well-formed; repairing it
// again changes nothing; and the input counts as well-formed exactly when repair leaves it
// unchanged.
TEST(Utf8Repair, IllFormedSequencesBecomeReplacementCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"caf\xE9", "caf\xEF\xBF\xBD"},
      {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},              // cut short
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    const std::string repaired = RepairUtf8(c.in);
    EXPECT_EQ(repaired, c.out) << c.in;
    EXPECT_TRUE(IsWellFormedUtf8(repaired));
    EXPECT_EQ(RepairUtf8(repaired), repaired);
    EXPECT_EQ(IsWellFormedUtf8(c.in), std::string(c.in) == c.out);
  }
}

}  // namespace
}  // namespace talmi::winmsg
