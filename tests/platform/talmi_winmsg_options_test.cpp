// talmi-winmsg's command-line conventions: help on stdout with success, an
// unknown word named on stderr with the usage and status 2, and the usage
// under the name the program was started by.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/temp_env.h"
#include "tests/support/test_paths.h"

namespace talmi::test {
namespace {

// Built with append: GCC 12 warns falsely on the concatenated temporary.
std::string ToolPath() {
  // Builds the tool's path from the test binary folder; every run in this file uses this file
  // directly, or a symlink to it in UsageShowsTheNameNotThePath.
  std::string path(TestBinaryDir());
  path.append("/tools/talmi-winmsg/talmi-winmsg");
  return path;
}

// What one run gave: status stays -1 unless the shell exited normally, and out and err hold the
// whole captured streams.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps s in single quotes for /bin/sh and turns each quote inside it into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s' and reaches the tool as one word with nothing
// expanded.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Reads a whole file into a string; a file that cannot be opened gives an empty string, not an
// error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class WinmsgOptions : public TempUserFolders {
 protected:
  // Runs the command through the shell with stdin from /dev/null, so the tool cannot wait for
  // input, and stdout and stderr sent to two files under Root(). Each run truncates the same two
  // files through > and 2>, so output from an earlier run never mixes into this Outcome.
  Outcome Run(const std::string& program, const std::vector<std::string>& args) {
    std::string command = Quoted(program);
    for (const auto& a : args) command += " " + Quoted(a);
    const std::string out = Root() + "/out";
    const std::string err = Root() + "/err";
    command += " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
    Outcome o;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, so exit(2) gives 2, and any end that is not a normal exit
    // gives -1.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = Slurp(out);
    o.err = Slurp(err);
    return o;
  }
};

struct OptionCase {
  std::vector<std::string> args;
  int status;
  const char* stdoutStart;  // "" : stdout must be empty
  const char* stderrStart;  // "" : stderr must be empty
};

// Each case checks only how a stream starts, so text after the usage line may change freely; an
// empty expected prefix instead requires that stream to be empty.
TEST_F(WinmsgOptions, HelpUnknownWordsAndStatus) {
  const OptionCase cases[] = {
      {{"--help"}, 0, "usage: talmi-winmsg COMMAND", ""},
      {{"-h"}, 0, "usage: talmi-winmsg COMMAND", ""},
      {{"send", "--title", "T", "-h"}, 0, "usage: talmi-winmsg COMMAND", ""},
      {{"find", "--bogus"}, 2, "", "talmi-winmsg: unknown option: --bogus\nusage: talmi-winmsg"},
      {{"--bogus"}, 2, "", "talmi-winmsg: unknown option: --bogus\nusage: talmi-winmsg"},
      {{"list", "-x"}, 2, "", "talmi-winmsg: unknown option: -x\nusage: talmi-winmsg"},
      {{"frobnicate"}, 2, "", "talmi-winmsg: unknown command: frobnicate\nusage: talmi-winmsg"},
      {{}, 2, "", "talmi-winmsg: missing command\nusage: talmi-winmsg"},
      {{"send", "--timeout"}, 2, "", "talmi-winmsg: missing value for --timeout\nusage:"},
      {{"send", "--timeout", "-5"}, 2, "", "talmi-winmsg: bad value for --timeout: -5\nusage:"},
  };
  for (const OptionCase& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    // Tags every failure with the argument words, e.g. "send --timeout -5 ", because all cases
    // share one test.
    SCOPED_TRACE(joined);
    const Outcome o = Run(ToolPath(), c.args);
    EXPECT_EQ(o.status, c.status);
    if (*c.stdoutStart == '\0') {
      EXPECT_EQ(o.out, "");
    } else {
      // rfind(prefix, 0) only tries a match at position 0, so it returns 0 exactly when the output
      // begins with the prefix and npos otherwise.
      EXPECT_EQ(o.out.rfind(c.stdoutStart, 0), 0u) << o.out;
    }
    if (*c.stderrStart == '\0') {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_EQ(o.err.rfind(c.stderrStart, 0), 0u) << o.err;
    }
  }
}

// Starts the tool through a symlink named bus-peer and expects help and errors to use that base
// name, never the full path.
TEST_F(WinmsgOptions, UsageShowsTheNameNotThePath) {
  const std::string renamed = Root() + "/tmp/bus-peer";
  const std::string tool = ToolPath();
  ASSERT_EQ(::symlink(tool.c_str(), renamed.c_str()), 0);
  const Outcome help = Run(renamed, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: bus-peer COMMAND", 0), 0u) << help.out;
  // No part of the path under Root() may appear anywhere in the help.
  EXPECT_EQ(help.out.find(Root()), std::string::npos);
  const Outcome bad = Run(renamed, {"--bogus"});
  EXPECT_EQ(bad.err.rfind("bus-peer: unknown option: --bogus\nusage: bus-peer COMMAND", 0), 0u)
      << bad.err;
}

}  // namespace
}  // namespace talmi::test
