/*
 * Tests the message bus between windows of this process and of child processes, which are started
 * from the talmi-winmsg tool or by fork. It covers finding windows by class and title, and posts,
 * sends, broadcasts and copy-data blocks reaching a sink, with results, timeouts and error codes
 * coming back to the sender. RecordingSink keeps each delivery under a mutex together with the
 * thread it ran on, and answers with a fixed value or an onDeliver callback. The fixture pumps a
 * window with Dispatch until a number of arrivals is reached or a child exits; a window without a
 * receive thread delivers only while it is pumped. Further tests check the bus folder's
 * permissions, and that bad packets, silent peers, other users and dead processes leave the bus
 * serving.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/winmsg.h"
#include "platform/winmsg_wire.h"
#include "tests/platform/child_process.h"
#include "tests/platform/raw_bus_peer.h"
#include "tests/platform/temp_env.h"
#include "tests/platform/test_wait.h"

namespace talmi::winmsg {
namespace {

using test::ChildProcess;
using test::RawConnect;
using test::WaitUntil;
using test::WinmsgTool;

constexpr const char* kActivateName = "TALMI KT-380 Device";
constexpr const char* kDeviceInfoName = "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";

// One recorded delivery; dwData and data are filled only when copy is true, that is, when a
// CopyData came with the message.
struct Arrival {
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  bool copy;
  uint64_t dwData;
  std::vector<uint8_t> data;
  std::thread::id thread;
};

// A sink that records what arrives and answers with a fixed result.
class RecordingSink : public IMessageSink {
 public:
  // Copies the CopyData bytes into the record instead of keeping the pointer, and appends under
  // the lock because a receive thread may deliver while the test reads. It then answers with
  // onDeliver if that is set, else with answer. onDeliver runs outside the lock, so a send nested
  // in it that delivers again on the same thread does not relock the mutex.
  LRESULT Deliver(uint32_t message, WPARAM w, LPARAM l, const CopyData* c) override {
    Arrival a{message, w, l, c != nullptr, 0, {}, std::this_thread::get_id()};
    if (c != nullptr) {
      a.dwData = c->dwData;
      a.data.assign(c->data, c->data + c->size);
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      arrivals_.push_back(std::move(a));
    }
    if (onDeliver) return onDeliver(message, w, l);
    return answer;
  }
  // Returns a copy, so callers can index it while deliveries go on.
  std::vector<Arrival> Arrivals() {
    std::lock_guard<std::mutex> guard(lock_);
    return arrivals_;
  }
  size_t Count() {
    std::lock_guard<std::mutex> guard(lock_);
    return arrivals_.size();
  }

  // answer and onDeliver are read without the lock, so the tests set them before any message can
  // be delivered.
  LRESULT answer = 0;
  std::function<LRESULT(uint32_t, WPARAM, LPARAM)> onDeliver;

 private:
  std::mutex lock_;
  std::vector<Arrival> arrivals_;
};

class WinmsgBus : public test::TempUserFolders {
 protected:
  // Dispatches window until the sink holds count arrivals (generous bound).
  bool PumpUntil(CBusWindow& window, RecordingSink& sink, size_t count) {
    // Each check dispatches once; it returns false if WaitUntil's bound passes before count
    // arrivals are recorded.
    return WaitUntil([&] {
      window.Dispatch();
      return sink.Count() >= count;
    });
  }
  // Dispatches for as long as a child runs, then once more.
  void PumpWhileRunning(CBusWindow& window, pid_t child, int& status) {
    // waitpid with WNOHANG reaps the child once it has exited and fills status; the extra Dispatch
    // afterwards handles anything queued after the last pump.
    ASSERT_TRUE(WaitUntil([&] {
      window.Dispatch();
      return ::waitpid(child, &status, WNOHANG) == child;
    }));
    window.Dispatch();
  }
};

TEST_F(WinmsgBus, WindowsAreFoundByClassAndTitle) {
  RecordingSink sink;
  CBusWindow main, recorder;
  ASSERT_EQ(main.Create("MainWnd", kActivateName, &sink), kBusOk);
  ASSERT_EQ(recorder.Create("TALMI KT-380 DeviceAudioRecord", "TALMI KT-380 DeviceAUDIORECORD",
                            &sink), kBusOk);
  struct Case {
    const char* className;
    const char* title;
    WindowHandle expected;
  };
  // Class and title match without regard to case, and null matches any value for either. A class
  // that matches one window and a title that matches another gives 0, and so does a prefix such as
  // MainWn. With both null, the lower of the two handles comes back.
  const Case cases[] = {
      {"MainWnd", nullptr, main.Handle()},
      {nullptr, kActivateName, main.Handle()},
      {"mainwnd", "talmi kt-380 device", main.Handle()},
      {"TALMI KT-380 DeviceAudioRecord", "TALMI KT-380 DeviceAUDIORECORD", recorder.Handle()},
      {"MainWnd", "TALMI KT-380 DeviceAUDIORECORD", 0},
      {"MainWn", nullptr, 0},
      {nullptr, "DovaVire", 0},
      {nullptr, nullptr, std::min(main.Handle(), recorder.Handle())},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindWindow(c.className, c.title), c.expected)
        << (c.className ? c.className : "*") << " / " << (c.title ? c.title : "*");
  }
  // The new title is found at once, and after Destroy only main is left in ListWindows.
  ASSERT_EQ(recorder.SetTitle("DovaVire"), kBusOk);
  EXPECT_EQ(FindWindow(nullptr, "DovaVire"), recorder.Handle());
  recorder.Destroy();
  EXPECT_EQ(FindWindow(nullptr, "DovaVire"), 0u);
  EXPECT_EQ(ListWindows().size(), 1u);
}

TEST_F(WinmsgBus, BusFolderIsPrivate) {
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  struct stat st {};
  ASSERT_EQ(::stat(BusFolder().c_str(), &st), 0);
  // The bus folder must be 0700 and owned by the effective user, and each window socket must grant
  // nothing to group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_EQ(::stat(SocketPathOf(BusFolder(), w.Handle()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(WinmsgBus, BroadcastOfTheActivationMessageReachesARegisteredWindow) {
  // Other names first, so that this process's number for the name differs
  // from the broadcaster's: only the name travels.
  RegisterWindowMessage("some other message");
  const uint32_t activate = RegisterWindowMessage(kActivateName);
  RecordingSink sink;
  CBusWindow main;
  ASSERT_EQ(main.Create("MainWnd", kActivateName, &sink), kBusOk);
  std::string line;
  // The tool broadcasts the name with wParam 0 and lParam 1 and prints how many windows it
  // reached; main is the only one.
  ASSERT_EQ(test::RunTool({WinmsgTool(), "broadcast", kActivateName, "0", "1"}, &line), 0);
  EXPECT_EQ(line, "reached 1");
  ASSERT_TRUE(PumpUntil(main, sink, 1));
  auto a = sink.Arrivals();
  // The arrival carries this process's id for the name, not the tool's.
  EXPECT_EQ(a[0].message, activate);
  EXPECT_EQ(a[0].wParam, 0u);
  EXPECT_EQ(a[0].lParam, 1);
  EXPECT_FALSE(a[0].copy);
}

TEST_F(WinmsgBus, BroadcastFromThisProcessReachesEveryWindow) {
  const uint32_t state = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF16}");
  RecordingSink a, b;
  CBusWindow wa, wb;
  ASSERT_EQ(wa.Create("A", "a", &a), kBusOk);
  ASSERT_EQ(wb.Create("B", "b", &b), kBusOk);
  // BroadcastMessage returns how many windows it reached, here both windows of this process; each
  // window must then be pumped before its sink sees the message.
  EXPECT_EQ(BroadcastMessage(state, 1, 1), 2);
  ASSERT_TRUE(PumpUntil(wa, a, 1));
  ASSERT_TRUE(PumpUntil(wb, b, 1));
  EXPECT_EQ(a.Arrivals()[0].message, state);
  EXPECT_EQ(b.Arrivals()[0].lParam, 1);
}

TEST_F(WinmsgBus, AWindowPosingAsDovaVireReceivesTheDeviceKindBlock) {
  ChildProcess dova;
  ASSERT_TRUE(dova.Start({WinmsgTool(), "listen", "--class", "DovaVireClass", "--title", "DovaVire",
                          "--count", "1", "--reply", "1"}));
  std::string line;
  // The child prints a line starting with "ready " once its window can be found, so FindWindow is
  // called only after that.
  ASSERT_TRUE(dova.ReadLine(line));
  ASSERT_EQ(line.rfind("ready ", 0), 0u) << line;
  WindowHandle to = FindWindow(nullptr, "DovaVire");
  ASSERT_NE(to, 0u);
  std::vector<uint8_t> block(1024);
  std::string hex;
  for (size_t i = 0; i < block.size(); ++i) {
    // Fills 1024 bytes with i*31+7 modulo 256 (7, 38, 69, ...), which varies every byte, and
    // builds the lowercase hex the listener should print.
    block[i] = static_cast<uint8_t>((i * 31 + 7) & 0xFF);
    char two[3];
    std::snprintf(two, sizeof two, "%02x", block[i]);
    hex += two;
  }
  LRESULT result = 0;
  // wParam is 0x1234 and dwData is 5; the listener was started with --reply 1, so result must be
  // 1.
  ASSERT_EQ(SendCopyData(to, 0x1234, 5, block, 5000, &result), kBusOk);
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(dova.ReadLine(line));
  // The listener prints dwData, the byte count and the bytes in hex.
  EXPECT_EQ(line, "copydata 5 1024 " + hex);
  EXPECT_EQ(dova.Wait(), 0);
}

TEST_F(WinmsgBus, CopyDataAndSendsAreAnsweredWithTheSinksResult) {
  const uint32_t request = RegisterWindowMessage(kDeviceInfoName);
  RecordingSink sink;
  sink.answer = 77;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  // StartThread moves delivery onto a receive thread, so the sends below finish without the test
  // pumping; the last check confirms the thread differs.
  ASSERT_EQ(w.StartThread(), kBusOk);
  LRESULT result = 0;
  EXPECT_EQ(SendMessageTimeout(w.Handle(), request, 3, -4, 5000, &result), kBusOk);
  EXPECT_EQ(result, 77);
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(SendCopyData(w.Handle(), 9, 2, bytes, 5000, &result), kBusOk);
  EXPECT_EQ(SendCopyData(w.Handle(), 9, 1, {}, 5000, &result), kBusOk);  // empty block
  auto a = sink.Arrivals();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].message, request);
  EXPECT_EQ(a[0].wParam, 3u);
  EXPECT_EQ(a[0].lParam, -4);
  EXPECT_EQ(a[1].message, WM_COPYDATA);
  EXPECT_EQ(a[1].wParam, 9u);
  EXPECT_EQ(a[1].dwData, 2u);
  EXPECT_EQ(a[1].data, std::vector<uint8_t>(bytes, bytes + 3));
  EXPECT_TRUE(a[2].copy);
  EXPECT_TRUE(a[2].data.empty());
  EXPECT_NE(a[0].thread, std::this_thread::get_id());  // the receive thread
}

TEST_F(WinmsgBus, SendToAWindowThatNeverAnswersReturnsAfterItsTimeout) {
  const uint32_t request = RegisterWindowMessage(kDeviceInfoName);
  ChildProcess hung;
  ASSERT_TRUE(hung.Start({WinmsgTool(), "listen", "--class", "Hung", "--title", "Hung",
                          "--no-answer"}));
  std::string line;
  ASSERT_TRUE(hung.ReadLine(line));
  WindowHandle to = FindWindow("Hung", nullptr);
  ASSERT_NE(to, 0u);
  LRESULT result = 99;
  // Both sends give kBusTimeout after their 200 and 100 timeouts and leave result as it was, so a
  // timeout cannot be mistaken for an answer.
  EXPECT_EQ(SendMessageTimeout(to, request, 0, 0, 200, &result), kBusTimeout);
  EXPECT_EQ(SendCopyData(to, 0, 10, std::vector<uint8_t>(40), 100, &result), kBusTimeout);
  EXPECT_EQ(result, 99);  // untouched
}

TEST_F(WinmsgBus, SenderWaitingOnADestroyedWindowReturnsAtOnce) {
  const uint32_t request = RegisterWindowMessage(kDeviceInfoName);
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);  // never dispatched
  // 1000 marks a sender that has not returned yet.
  std::atomic<int> rc{1000};
  std::thread sender([&] {
    LRESULT r = 0;
    rc = SendMessageTimeout(w.Handle(), request, 0, 0, 600000, &r);
  });
  // Destroy once the request waits in the window's queue.
  ASSERT_TRUE(WaitUntil([&] {
    // The window's fd becomes readable once the request is queued, so Destroy meets a waiting
    // sender, not one still connecting.
    pollfd p{w.Fd(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }));
  w.Destroy();
  // The 600000 timeout would keep the sender waiting, so returning kBusNoWindow here shows that
  // Destroy ended the wait; the sink must not see the request.
  ASSERT_TRUE(WaitUntil([&] { return rc.load() != 1000; }));
  sender.join();
  EXPECT_EQ(rc.load(), kBusNoWindow);
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(WinmsgBus, SendToOwnWindowFromItsDispatchThreadIsDirect) {
  const uint32_t outer = RegisterWindowMessage("outer message");
  const uint32_t inner = RegisterWindowMessage("inner message");
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  int innerRc = 0;
  LRESULT innerResult = 0;
  sink.onDeliver = [&](uint32_t message, WPARAM, LPARAM) -> LRESULT {
    // The nested send targets the window whose Deliver is running on this thread. It must call the
    // sink directly and get 5 back, because a queued request would need a dispatch that cannot
    // happen until the outer call returns.
    if (message == outer) innerRc = SendMessageTimeout(w.Handle(), inner, 0, 0, 600000, &innerResult);
    return message == inner ? 5 : 6;
  };
  ASSERT_EQ(PostMessage(w.Handle(), outer, 0, 0), kBusOk);
  ASSERT_TRUE(PumpUntil(w, sink, 2));
  EXPECT_EQ(innerRc, kBusOk);
  EXPECT_EQ(innerResult, 5);
}

TEST_F(WinmsgBus, OnlyRegisteredMessagesAndCopyDataTravel) {
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  LRESULT r = 0;
  // Every entry point must refuse each listed value with kBusBadMessage, including WM_COPYDATA
  // sent as a plain message.
  const uint32_t privateMessages[] = {0, 3090, 3091, WM_COPYDATA, WM_POWERBROADCAST, 0xBFFF, 0xFFFF};
  for (uint32_t m : privateMessages) {
    EXPECT_EQ(PostMessage(w.Handle(), m, 0, 0), kBusBadMessage) << m;
    EXPECT_EQ(SendMessageTimeout(w.Handle(), m, 0, 0, 100, &r), kBusBadMessage) << m;
    EXPECT_EQ(BroadcastMessage(m, 0, 0), kBusBadMessage) << m;
  }
  // One byte over kMaxCopyDataBytes is refused before anything is sent.
  EXPECT_EQ(SendCopyData(w.Handle(), 0, 1, std::vector<uint8_t>(kMaxCopyDataBytes + 1), 100, &r),
            kBusBadMessage);
  const uint32_t known = RegisterWindowMessage("known");
  // Handle 0, and a handle of this process with a serial that was never created, both give
  // kBusNoWindow.
  EXPECT_EQ(PostMessage(0, known, 0, 0), kBusNoWindow);
  EXPECT_EQ(PostMessage(MakeWindowHandle(::getpid(), 0x7FFFFFF0u), known, 0, 0), kBusNoWindow);
}

TEST_F(WinmsgBus, NamesThisProcessNeverRegisteredAreDropped) {
  const uint32_t known = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF17}");
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("MainWnd", "main", &sink), kBusOk);
  char handle[32];
  // The handle is written as 0x-prefixed hex for --handle.
  std::snprintf(handle, sizeof handle, "0x%" PRIx64, w.Handle());
  // The tool posts by name; this name was never registered here, so the window drops the post and
  // does not register the name (the lookup at the end stays 0).
  ASSERT_EQ(test::RunTool({WinmsgTool(), "post", "--handle", handle, "no such name here", "1", "2"}), 0);
  ASSERT_EQ(test::RunTool({WinmsgTool(), "post", "--handle", handle,
                           "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", "1", "0"}), 0);
  ASSERT_TRUE(PumpUntil(w, sink, 1));
  // The extra dispatches let a late first post show up, so a single arrival means it was dropped,
  // not delayed.
  for (int i = 0; i < 5; ++i) w.Dispatch();
  auto a = sink.Arrivals();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].message, known);
  EXPECT_EQ(a[0].wParam, 1u);
  EXPECT_EQ(a[0].lParam, 0);
  EXPECT_EQ(LookupWindowMessage("no such name here"), 0u);
}

TEST_F(WinmsgBus, MalformedAndOversizedPacketsAreDropped) {
  const uint32_t known = RegisterWindowMessage("known");
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  WireMessage post;
  post.kind = WireKind::kPost;
  post.name = "known";
  std::vector<uint8_t> good;
  ASSERT_TRUE(EncodeWireMessage(post, good));
  std::vector<uint8_t> badMagic = good;
  badMagic[0] ^= 0xFF;
  std::vector<uint8_t> oversized(kMaxWireBytes + 64, 0);
  std::memcpy(oversized.data(), good.data(), sizeof(WireHeader));
  WireMessage reply;
  reply.kind = WireKind::kReply;
  std::vector<uint8_t> replyBytes;
  ASSERT_TRUE(EncodeWireMessage(reply, replyBytes));
  // Five bad packets: the first 8 bytes of a good post, a post with its first byte flipped, a
  // buffer of kMaxWireBytes + 64 bytes that starts with a good header, a reply sent to a window,
  // and 3 bytes of 0xAB.
  const std::vector<uint8_t> packets[] = {
      std::vector<uint8_t>(good.begin(), good.begin() + 8), badMagic, oversized, replyBytes,
      std::vector<uint8_t>(3, 0xAB)};
  for (const auto& p : packets) {
    int fd = RawConnect(w.Handle());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, p.data(), p.size(), MSG_NOSIGNAL), static_cast<ssize_t>(p.size()));
    // The window hangs up without delivering or answering.
    ASSERT_TRUE(WaitUntil([&] {
      w.Dispatch();
      char c;
      // recv returning 0 means the window closed the connection.
      return ::recv(fd, &c, 1, MSG_DONTWAIT) == 0;
    }));
    ::close(fd);
  }
  EXPECT_EQ(sink.Count(), 0u);
  ASSERT_EQ(PostMessage(w.Handle(), known, 1, 1), kBusOk);  // still serving
  ASSERT_TRUE(PumpUntil(w, sink, 1));
}

TEST_F(WinmsgBus, APeerThatSaysNothingIsDroppedWithoutBlocking) {
  const uint32_t known = RegisterWindowMessage("known");
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  // This raw connection never sends, yet Dispatch must still serve the post, and the window must
  // hang up on the silent peer after that.
  int silent = RawConnect(w.Handle());
  ASSERT_GE(silent, 0);
  ASSERT_EQ(PostMessage(w.Handle(), known, 0, 0), kBusOk);
  ASSERT_TRUE(PumpUntil(w, sink, 1));  // the silent peer holds up nobody
  ASSERT_TRUE(WaitUntil([&] {
    w.Dispatch();
    char c;
    return ::recv(silent, &c, 1, MSG_DONTWAIT) == 0;
  }));
  ::close(silent);
}

TEST_F(WinmsgBus, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  const uint32_t known = RegisterWindowMessage("known");
  RecordingSink sink;
  CBusWindow w;
  ASSERT_EQ(w.Create("C", "T", &sink), kBusOk);
  // Open the path for the test only, so that the socket check is what refuses.
  const std::string socketPath = SocketPathOf(BusFolder(), w.Handle());
  // Makes each folder from the bus folder up to Root() traversable with 0711; for Root()/a/b it
  // sets Root()/a/b, Root()/a and Root(), then stops once the path is shorter than Root().
  for (std::string p = BusFolder(); p.size() >= Root().size(); p = p.substr(0, p.rfind('/'))) {
    ASSERT_EQ(::chmod(p.c_str(), 0711), 0) << p;
  }
  // With the socket at 0777 the other user can connect, so only the window's own check of the peer
  // can refuse.
  ASSERT_EQ(::chmod(socketPath.c_str(), 0777), 0);
  WireMessage post;
  post.kind = WireKind::kPost;
  post.name = "known";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeWireMessage(post, bytes));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Child exit codes: 10 means the uid or gid switch failed, 11 a failed connect, 12 an answer
    // came back; 0 means the send failed or the window hung up.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(11);
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0) ::_exit(0);  // already cut
    char c;
    ::_exit(::recv(fd, &c, 1, 0) <= 0 ? 0 : 12);  // hung up, nothing answered
  }
  int status = 0;
  // The window must be pumped while the child waits, or it would never read the packet and hang
  // up.
  PumpWhileRunning(w, child, status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(sink.Count(), 0u);
  (void)known;
}

TEST_F(WinmsgBus, EntriesOfADeadProcessAreCleanedUp) {
  const uint32_t known = RegisterWindowMessage("known");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RecordingSink sink;
    auto* w = new CBusWindow;  // never destroyed: the process just dies
    ::_exit(w->Create("Gone", "gone", &sink) == kBusOk ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // gone is built from the child's pid, and posting to it must fail.
  const WindowHandle gone = MakeWindowHandle(child, 1);
  // The child's serial continues the parent's counter; find its entry by pid.
  std::vector<std::string> leftovers;
  for (const auto& e : std::filesystem::directory_iterator(BusFolder())) {
    // Bus entries start with the pid and a '-', so for pid 4321 this picks names beginning 4321-.
    if (e.path().filename().string().rfind(std::to_string(child) + "-", 0) == 0) {
      leftovers.push_back(e.path().string());
    }
  }
  EXPECT_EQ(leftovers.size(), 2u);  // socket and description
  // The dead window must not be found, and once FindWindow has run its two files must be gone.
  EXPECT_EQ(FindWindow("Gone", nullptr), 0u);
  for (const std::string& p : leftovers) EXPECT_FALSE(std::filesystem::exists(p)) << p;
  EXPECT_EQ(PostMessage(gone, known, 0, 0), kBusNoWindow);
}

}  // namespace
}  // namespace talmi::winmsg

namespace talmi::winmsg {
namespace {

// A program that registered a different name never sees the message: the
// recorder that registers "...EBF19" does not get the "...EBE19" commands.
TEST_F(WinmsgBus, AWindowThatRegisteredAnotherNameDoesNotGetTheMessage) {
  ChildProcess recorder;
  ASSERT_TRUE(recorder.Start({WinmsgTool(), "listen", "--class", "Recorder", "--title", "recorder",
                              "--only", "{4695579F-999A-41d4-9FAF-EFFCE93EBF19}", "--only",
                              "test done", "--reply", "1", "--count", "1"}));
  std::string line;
  ASSERT_TRUE(recorder.ReadLine(line));
  const uint32_t command = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBE19}");
  const uint32_t done = RegisterWindowMessage("test done");
  WindowHandle to = FindWindow("Recorder", "recorder");
  ASSERT_NE(to, 0u);
  LRESULT result = -1;
  // The test registered this name, but the listener only accepts the names given with --only, so
  // it drops the message; the send still returns kBusOk, with result 0.
  ASSERT_EQ(SendMessageTimeout(to, command, 2, 0, 10000, &result), kBusOk);
  EXPECT_EQ(result, 0);  // dropped: nobody answered 1
  ASSERT_EQ(SendMessageTimeout(to, done, 0, 0, 10000, &result), kBusOk);
  EXPECT_EQ(result, 1);
  ASSERT_TRUE(recorder.ReadLine(line));
  EXPECT_EQ(line, "message test done 0 0");  // the first one never arrived
  EXPECT_EQ(recorder.Wait(), 0);
}

}  // namespace
}  // namespace talmi::winmsg
