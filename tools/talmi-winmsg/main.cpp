// talmi-winmsg: a peer on the message bus for people and tests. It sends,
// posts or broadcasts registered messages, sends WM_COPYDATA blocks, lists
// and finds windows, and can pose as a window of a given class and title,
// printing what arrives (WM_COPYDATA blocks in hex).
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/winmsg.h"

namespace {

using namespace talmi;
using namespace talmi::winmsg;

// Exit codes are 0 for success, 1 for a failed operation and 2 for bad usage. main prints the
// usage whenever 2 comes back, from parsing or from a command.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Used by send and copydata. --timeout accepts 0 to 3600000.
constexpr int kDefaultTimeoutMs = 1000;
constexpr const char* kDefaultName = "talmi-winmsg";

// Follows "usage: " and the program's name.
const char kUsage[] =
    " COMMAND [options] ...\n"
    "  list                                   windows: handle, class, title\n"
    "  find [--class C] [--title T]           print the first matching handle\n"
    "  post TARGET NAME [WPARAM [LPARAM]]     post a registered message\n"
    "  send TARGET NAME [WPARAM [LPARAM]]     send it and print the answer\n"
    "  broadcast NAME [WPARAM [LPARAM]]       post it to every window\n"
    "  copydata TARGET DWDATA [HEX | --file F | --size N]\n"
    "                                         send WM_COPYDATA, print the answer\n"
    "  listen --class C --title T [--count N] [--reply N] [--no-answer] [--only NAME]...\n"
    "                                         pose as a window, print arrivals;\n"
    "                                         with --only, other names are dropped\n"
    "TARGET is --class C and/or --title T, or --handle H; --timeout MS for sends.\n"
    "  -h, --help                             this text\n";

// Everything parsed from the command line. A zero handle, a null class or title, and -1 for count
// or size all mean unset. A count of -1 makes listen run until a signal arrives.
struct Options {
  std::string program = kDefaultName;
  std::string command;
  const char* className = nullptr;
  const char* title = nullptr;
  WindowHandle handle = 0;
  int timeoutMs = kDefaultTimeoutMs;
  long count = -1;
  LRESULT reply = 0;
  bool noAnswer = false;
  const char* file = nullptr;
  long size = -1;
  std::vector<std::string> only;
  std::vector<std::string> args;
};

// strtoull with base 0 accepts decimal, 0x hex and leading-0 octal. A leading '-' is refused
// because strtoull would wrap it to a huge value. The whole string must be consumed and in range,
// so "12abc" and overflow both fail.
bool ParseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty() || s[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 0);
  return errno == 0 && end != nullptr && *end == '\0';
}

// The same rules with strtoll, negatives allowed. Out-of-range input sets ERANGE and fails.
bool ParseSigned(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 0);
  return errno == 0 && end != nullptr && *end == '\0';
}

// The name the program was started by, without its folder.
std::string ProgramName(int argc, char** argv) {
  // Falls back to the default name when argv[0] is missing or empty, or when it ends in a slash
  // and leaves no name.
  if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return kDefaultName;
  const std::string path = argv[0];
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? kDefaultName : name;
}

void PrintUsage(std::FILE* to, const std::string& name) {
  std::fprintf(to, "usage: %s%s", name.c_str(), kUsage);
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }
// "-1" is a number, not an option.
bool LooksLikeOption(const std::string& a) {
  // A lone "-" also counts as an argument, since the size test rejects it.
  return a.size() > 1 && a[0] == '-' && !std::isdigit(static_cast<unsigned char>(a[1]));
}

enum class Parsed { Ok, Help, Bad };

// Bad comes with the reason in error (empty when the usage says it all).
Parsed ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  // Help anywhere wins over every other problem, even a missing or unknown command.
  for (int i = 1; i < argc; ++i) {
    if (IsHelp(argv[i])) return Parsed::Help;
  }
  if (argc < 2) {
    error = "missing command";
    return Parsed::Bad;
  }
  // argv[1] is always taken as the command, so options can only come after it.
  o.command = argv[1];
  if (LooksLikeOption(o.command)) {
    error = "unknown option: " + o.command;
    return Parsed::Bad;
  }
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as this option's value by advancing i, so the loop does not see it
    // again.
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        error = "missing value for " + a;
        return false;
      }
      out = argv[++i];
      return true;
    };
    // Keeps an error already set, such as a missing value, and otherwise reports the offending
    // value. v is still null when value() failed.
    auto bad = [&](const char* v) {
      if (error.empty()) error = "bad value for " + a + ": " + (v != nullptr ? v : "");
      return Parsed::Bad;
    };
    const char* v = nullptr;
    uint64_t u = 0;
    int64_t n = 0;
    if (a == "--class") {
      if (!value(o.className)) return Parsed::Bad;
    } else if (a == "--title") {
      if (!value(o.title)) return Parsed::Bad;
    } else if (a == "--file") {
      if (!value(o.file)) return Parsed::Bad;
    } else if (a == "--handle") {
      if (!value(v) || !ParseUnsigned(v, u)) return bad(v);
      o.handle = u;
    } else if (a == "--timeout") {
      // Capped at one hour so that the value fits the int field.
      if (!value(v) || !ParseSigned(v, n) || n < 0 || n > 3600000) return bad(v);
      o.timeoutMs = static_cast<int>(n);
    } else if (a == "--count") {
      if (!value(v) || !ParseSigned(v, n) || n < 1) return bad(v);
      o.count = static_cast<long>(n);
    } else if (a == "--size") {
      // Zero is allowed here and gives an empty block; --count must be at least 1.
      if (!value(v) || !ParseSigned(v, n) || n < 0) return bad(v);
      o.size = static_cast<long>(n);
    } else if (a == "--reply") {
      if (!value(v) || !ParseSigned(v, n)) return bad(v);
      o.reply = static_cast<LRESULT>(n);
    } else if (a == "--only") {
      if (!value(v)) return Parsed::Bad;
      // --only may repeat. Listen registers and checks the names later.
      o.only.push_back(v);
    } else if (a == "--no-answer") {
      o.noAnswer = true;
    } else if (LooksLikeOption(a)) {
      error = "unknown option: " + a;
      return Parsed::Bad;
    } else {
      // Anything that is not an option becomes a positional argument, kept in order.
      o.args.push_back(a);
    }
  }
  return Parsed::Ok;
}

// --handle wins over class and title. With neither given this returns 0, which callers treat as no
// such window.
WindowHandle ResolveTarget(const Options& o) {
  if (o.handle != 0) return o.handle;
  if (o.className == nullptr && o.title == nullptr) return 0;
  return FindWindow(o.className, o.title);
}

// NAME [WPARAM [LPARAM]] from args starting at first.
bool MessageArgs(const Options& o, size_t first, uint32_t& id, WPARAM& w, LPARAM& l) {
  // Needs one to three args from first on. NAME is registered to get its id, and an id of 0 fails.
  // WPARAM is parsed unsigned and LPARAM signed, both defaulting to 0. Example: {"PING", "0x10",
  // "-1"} gives w 16 and l -1.
  if (o.args.size() <= first || o.args.size() > first + 3) return false;
  id = RegisterWindowMessage(o.args[first]);
  if (id == 0) return false;
  uint64_t u = 0;
  int64_t s = 0;
  w = 0;
  l = 0;
  if (o.args.size() > first + 1) {
    if (!ParseUnsigned(o.args[first + 1], u)) return false;
    w = static_cast<WPARAM>(u);
  }
  if (o.args.size() > first + 2) {
    if (!ParseSigned(o.args[first + 2], s)) return false;
    l = static_cast<LPARAM>(s);
  }
  return true;
}

// Only even lengths are accepted. Each pair is first checked to be two hex digits, so signs or a
// "0x" inside the input cannot reach ParseUnsigned. "0aff" yields 0x0a, 0xff, and an empty string
// yields an empty block. After a failure, out may already hold the earlier bytes.
bool ParseHex(const std::string& hex, std::vector<uint8_t>& out) {
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    uint64_t b = 0;
    if (!std::isxdigit(static_cast<unsigned char>(hex[i])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[i + 1])) ||
        !ParseUnsigned("0x" + hex.substr(i, 2), b)) {
      return false;
    }
    out.push_back(static_cast<uint8_t>(b));
  }
  return true;
}

// Two lowercase digits per byte, with no separators.
std::string ToHex(const uint8_t* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Prints "result N" on stdout only when the bus call succeeded; otherwise the error code goes to
// stderr.
int ReportSend(int rc, LRESULT result) {
  if (rc != kBusOk) {
    std::fprintf(stderr, "talmi-winmsg: send failed (%d)\n", rc);
    return kExitFailed;
  }
  std::printf("result %" PRIdPTR "\n", result);
  return kExitOk;
}

// Gets each message delivered to the posing window. It prints one line per arrival, counts it, and
// answers with the fixed --reply value.
class PrintingSink : public IMessageSink {
 public:
  explicit PrintingSink(LRESULT reply) : reply_(reply) {}
  LRESULT Deliver(uint32_t message, WPARAM w, LPARAM l, const CopyData* copy) override {
    if (copy != nullptr) {
      std::printf("copydata %" PRIu64 " %zu %s\n", copy->dwData, copy->size,
                  ToHex(copy->data, copy->size).c_str());
    } else {
      std::printf("message %s %" PRIuPTR " %" PRIdPTR "\n", RegisteredMessageName(message).c_str(),
                  w, l);
    }
    // Flushes after each line so that a reader on a pipe sees arrivals as they happen.
    std::fflush(stdout);
    ++received_;
    return reply_;
  }
  long received() const { return received_; }

 private:
  LRESULT reply_;
  long received_ = 0;
};

// SIGTERM and SIGINT are read from a signalfd instead of killing the process, so a signal just
// ends the poll loop and the window is destroyed on the way out.
int Listen(const Options& o) {
  if (o.className == nullptr || o.title == nullptr) return kExitUsage;
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTERM);
  sigaddset(&mask, SIGINT);
  // The signals must be blocked before signalfd is created, or their default action would still
  // end the process.
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  int sigFd = signalfd(-1, &mask, SFD_CLOEXEC);
  PrintingSink sink(o.reply);
  CBusWindow window;
  if (window.Create(o.className, o.title, &sink) != kBusOk) {
    std::fprintf(stderr, "talmi-winmsg: cannot register the window\n");
    return kExitFailed;
  }
  for (const std::string& name : o.only) {
    // Any --only name that cannot be registered counts as a usage error.
    if (RegisterWindowMessage(name) == 0) return kExitUsage;
  }
  // Any --only turns off acceptance of names this process has not registered; with none, every
  // name is accepted.
  window.SetAcceptUnregisteredNames(o.only.empty());
  // "ready" with the handle tells a waiting test that the window can now receive.
  std::printf("ready 0x%" PRIx64 "\n", window.Handle());
  std::fflush(stdout);
  // Runs until --count arrivals, or with no end when count is -1. The 500 ms poll timeout wakes
  // the loop regularly even when nothing happens.
  while (o.count < 0 || sink.received() < o.count) {
    // poll ignores a negative fd, so with --no-answer Dispatch never runs. Nothing reaches the
    // sink, the count never grows, and only a signal ends the loop.
    pollfd fds[2] = {{sigFd, POLLIN, 0}, {o.noAnswer ? -1 : window.Fd(), POLLIN, 0}};
    int rc = ::poll(fds, 2, 500);
    // EINTR just loops again; any other poll error ends the loop.
    if (rc < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) break;
    if (fds[1].revents != 0) window.Dispatch();
  }
  window.Destroy();
  return kExitOk;
}

// The block comes from --file first, then --size, then the HEX argument; with none of them it is
// empty. --size N fills the bytes 0, 1, ..., 255, 0, ..., so 300 gives 0..255 and then 0..43. A
// file larger than kMaxCopyDataBytes is not read.
int CopyDataCommand(const Options& o) {
  if (o.args.empty() || o.args.size() > 2) return kExitUsage;
  uint64_t dwData = 0;
  if (!ParseUnsigned(o.args[0], dwData)) return kExitUsage;
  std::vector<uint8_t> block;
  if (o.file != nullptr) {
    std::string content;
    if (!ReadWholeFile(o.file, content, kMaxCopyDataBytes)) {
      std::fprintf(stderr, "talmi-winmsg: cannot read %s\n", o.file);
      return kExitFailed;
    }
    block.assign(content.begin(), content.end());
  } else if (o.size >= 0) {
    for (long i = 0; i < o.size; ++i) block.push_back(static_cast<uint8_t>(i & 0xFF));
  } else if (o.args.size() == 2 && !ParseHex(o.args[1], block)) {
    return kExitUsage;
  }
  WindowHandle to = ResolveTarget(o);
  if (to == 0) {
    std::fprintf(stderr, "talmi-winmsg: no such window\n");
    return kExitFailed;
  }
  LRESULT result = 0;
  int rc = SendCopyData(to, 0, dwData, block, o.timeoutMs, &result);
  return ReportSend(rc, result);
}

// Dispatches on the command name. Each branch checks only its own arguments, so options meant for
// other commands are ignored.
int Run(const Options& o) {
  uint32_t id = 0;
  WPARAM w = 0;
  LPARAM l = 0;
  if (o.command == "list") {
    for (const WindowInfo& info : ListWindows()) {
      std::printf("0x%" PRIx64 "\t%s\t%s\n", info.handle, info.className.c_str(),
                  info.title.c_str());
    }
    return kExitOk;
  }
  if (o.command == "find") {
    // find passes class and title straight to FindWindow; --handle is not used here.
    WindowHandle h = FindWindow(o.className, o.title);
    if (h == 0) return kExitFailed;
    std::printf("0x%" PRIx64 "\n", h);
    return kExitOk;
  }
  if (o.command == "listen") return Listen(o);
  if (o.command == "copydata") return CopyDataCommand(o);
  if (o.command == "broadcast") {
    if (!MessageArgs(o, 0, id, w, l)) return kExitUsage;
    int reached = BroadcastMessage(id, w, l);
    std::printf("reached %d\n", reached);
    // Only a negative count is a failure; reaching zero windows still counts as success.
    return reached >= 0 ? kExitOk : kExitFailed;
  }
  if (o.command == "post" || o.command == "send") {
    if (!MessageArgs(o, 0, id, w, l)) return kExitUsage;
    WindowHandle to = ResolveTarget(o);
    if (to == 0) {
      std::fprintf(stderr, "talmi-winmsg: no such window\n");
      return kExitFailed;
    }
    // post reports only whether the message was queued. send waits up to the timeout and prints
    // the answer.
    if (o.command == "post") return PostMessage(to, id, w, l) == kBusOk ? kExitOk : kExitFailed;
    LRESULT result = 0;
    int rc = SendMessageTimeout(to, id, w, l, o.timeoutMs, &result);
    return ReportSend(rc, result);
  }
  std::fprintf(stderr, "%s: unknown command: %s\n", o.program.c_str(), o.command.c_str());
  return kExitUsage;
}

}  // namespace

// Usage goes to stderr after any result of 2, whether from a parse error or from a command's usage
// check.
int main(int argc, char** argv) {
  const std::string name = ProgramName(argc, argv);
  Options o;
  o.program = name;
  std::string error;
  int rc = kExitUsage;
  switch (ParseOptions(argc, argv, o, error)) {
    case Parsed::Help:
      PrintUsage(stdout, name);
      return kExitOk;
    case Parsed::Bad:
      // An empty error means the usage text alone explains the problem.
      if (!error.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      break;
    case Parsed::Ok:
      rc = Run(o);
      break;
  }
  if (rc == kExitUsage) PrintUsage(stderr, name);
  return rc;
}
