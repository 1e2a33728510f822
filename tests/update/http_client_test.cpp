// The HTTP client against real servers on 127.0.0.1: plain, TLS with a
// self-signed certificate, one that never answers, one that answers too
// much, and one that serves as a proxy.
#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/stop_event.h"
#include "tests/update/http_env.h"
#include "tests/update/http_test_server.h"
#include "update/http/http_errors.h"

namespace talmi::test {
namespace {

// The span the client may fill is 100 KiB; the 1 MiB answer below overflows it.
constexpr size_t kAnswerBytes = 100 * 1024;

// A receive buffer: kAnswerBytes the client may write, then kGuard more, all set to one fill byte,
// so any write past the span breaks GuardIntact.
struct Buffer {
  // A guard region behind the span the client may fill.
  static constexpr size_t kGuard = 64;
  std::vector<char> bytes = std::vector<char>(kAnswerBytes + kGuard, '\x5A');
  std::span<char> Span() { return std::span<char>(bytes.data(), kAnswerBytes); }
  // Returns the first n bytes; a negative n gives an empty string.
  std::string Text(int n) const { return std::string(bytes.data(), size_t(std::max(n, 0))); }
  bool GuardIntact() const {
    return std::all_of(bytes.end() - kGuard, bytes.end(), [](char c) { return c == '\x5A'; });
  }
  // True when the buffer starts with kNoLinkMarker, which the client leaves when a valid request
  // gets no exchange with the server.
  bool StartsWithMarker() const { return std::memcmp(bytes.data(), kNoLinkMarker.data(), kNoLinkMarker.size()) == 0; }
};

// A handler that gives every request the same status and body.
HttpTestHandler Answer(std::string body, int status = 200) {
  return [body, status](const HttpTestRequest&) { return HttpTestAnswer{status, body}; };
}

int Post(const std::string& url, std::string_view body, Buffer& buf, HttpOutcome* outcome = nullptr) {
  // -1 in both stop slots means no stop event. false leaves the configured named proxy unused.
  // outcome, when given, receives sent, status and truncated.
  return HttpRequest("POST", url, body.data(), body.size(), buf.Span(), false, HttpCall{-1, -1, outcome});
}

TEST(HttpConfigTest, ResetGivesTheDocumentedValuesAndClearsTheLastError) {
  HttpConfig changed;
  changed.userAgent = "x";
  changed.connectTimeoutMs = 1;
  changed.proxyName = "proxy:3128";
  changed.strictCertificates = false;
  ASSERT_TRUE(SetHttpConfig(changed));
  Buffer buf;
  // A lower-case "put" is refused, which sets a nonzero last error for the reset to clear.
  ASSERT_EQ(HttpRequest("put", "http://127.0.0.1/", nullptr, 0, buf.Span(), false), -1);
  ASSERT_NE(HttpLastError(), 0u);
  // The reset restores every field, not only the changed ones, and also clears the last error.
  ResetHttpConfig();
  const HttpConfig c = GetHttpConfig();
  EXPECT_EQ(c.userAgent, "WinHTTP Client/1.0");
  EXPECT_EQ(c.resolveTimeoutMs, 0);
  EXPECT_EQ(c.connectTimeoutMs, 60000);
  EXPECT_EQ(c.sendTimeoutMs, 30000);
  EXPECT_EQ(c.receiveTimeoutMs, 30000);
  EXPECT_EQ(c.proxyName, "");
  EXPECT_EQ(c.proxyUser, "");
  EXPECT_EQ(c.proxyPassword, "");
  EXPECT_TRUE(c.strictCertificates);
  EXPECT_EQ(HttpLastError(), 0u);
}

TEST(HttpConfigTest, AProxyNameLongerThan259CharactersIsRefused) {
  HttpConfig c;
  c.proxyName = std::string(259, 'p');
  // 259 characters is the longest name accepted. 260 is refused, and the earlier name stays in
  // place.
  EXPECT_TRUE(SetHttpConfig(c));
  c.proxyName = std::string(260, 'p');
  EXPECT_FALSE(SetHttpConfig(c));
  EXPECT_EQ(GetHttpConfig().proxyName.size(), 259u);
  ResetHttpConfig();
}

TEST_F(HttpTest, RequestsThatCannotBePreparedSendNothing) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, Answer("{}"));
  ASSERT_TRUE(server.Started());
  const struct {
    const char* name;
    const char* method;
    std::string url;
    uint32_t error;
  } cases[] = {
      {"put", "put", server.BaseUrl(), kHttpErrorInvalidParameter},
      {"PUT", "PUT", server.BaseUrl(), kHttpErrorInvalidParameter},
      {"empty method", "", server.BaseUrl(), kHttpErrorInvalidParameter},
      {"no address", "GET", "", kHttpErrorPathNotFound},
      {"another scheme", "GET", "ftp://127.0.0.1/", kHttpErrorUnrecognizedScheme},
      {"no scheme", "GET", "127.0.0.1/api", kHttpErrorUnrecognizedScheme},
      {"host too long", "GET", "http://" + std::string(260, 'h') + "/", kHttpErrorInsufficientBuffer},
      {"path too long", "GET", server.BaseUrl() + std::string(1300, 'p'), kHttpErrorInsufficientBuffer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buf;
    // -1 means the request was refused before anything was sent. The last error tells which check
    // failed: the method, a missing or unknown scheme, or an over-long host or path.
    EXPECT_EQ(HttpRequest(c.method, c.url, "a", 1, buf.Span(), false), -1);
    EXPECT_EQ(HttpLastError(), c.error);
    // A refused request leaves no marker, unlike one that fails to connect.
    EXPECT_FALSE(buf.StartsWithMarker());
  }
  // The server saw no connection in any of the cases.
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(HttpTest, AnUnreachableHostLeavesTheMarkerAndReturnsZero) {
  // A local port with nothing listening, so the connection is refused at once.
  const int port = ClosedLocalPort();
  ASSERT_GT(port, 0);
  Buffer buf;
  HttpOutcome outcome;
  // 0, not -1: the request was valid, but no connection was made, so the marker is written at the
  // start of the buffer.
  EXPECT_EQ(Post("http://127.0.0.1:" + std::to_string(port) + "/api/updates", "x", buf, &outcome), 0);
  EXPECT_TRUE(buf.StartsWithMarker());
  EXPECT_EQ(buf.bytes[kNoLinkMarker.size()], '\x5A');  // no terminator of its own
  EXPECT_EQ(HttpLastError(), kHttpErrorCannotConnect);
  EXPECT_FALSE(outcome.sent);
}

TEST_F(HttpTest, PostAndGetCarryTheHeaderBlockAndTheBody) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, Answer(R"({"version":"0103"})"));
  ASSERT_TRUE(server.Started());
  // Built with an explicit length so the trailing NUL byte is kept: all 20 bytes are sent, and
  // content-length says 20.
  const std::string body("app_key=K&version=5\0", 20);
  const struct {
    const char* name;
    const char* method;
    std::string body;
    const char* sentMethod;
  } cases[] = {
      {"POST with a body", "POST", body, "POST"},
      {"post in lower case", "post", body, "POST"},
      {"POST without a body", "POST", "", "POST"},
      {"GET", "GET", "", "GET"},
  };
  // A lower-case "post" goes out as POST, and an empty body is still sent as a POST.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer buf;
    HttpOutcome outcome;
    const int n = HttpRequest(c.method, server.BaseUrl() + "api/updates", c.body.data(), c.body.size(), buf.Span(),
                              false, HttpCall{-1, -1, &outcome});
    EXPECT_EQ(buf.Text(n), R"({"version":"0103"})");
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.status, 200);
    const HttpTestRequest r = server.Requests().back();
    EXPECT_EQ(r.method, c.sentMethod);
    EXPECT_EQ(r.target, "/api/updates");
    // content-length is sent even for an empty body, as "0".
    EXPECT_EQ(r.Header("content-length"), std::to_string(c.body.size()));
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.Header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.Header("accept"), "application/prs.Kelma.v1+json");
    EXPECT_EQ(r.Header("user-agent"), "WinHTTP Client/1.0");
    // No Expect header is sent, so the body follows the headers without waiting for a 100
    // Continue.
    EXPECT_FALSE(r.HasHeader("expect"));
  }
}

// A non-2xx status is not an error: the body is returned and the status reported as 404.
TEST_F(HttpTest, TheStatusIsReportedAndTheBodyKept) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, Answer("not here", 404));
  ASSERT_TRUE(server.Started());
  Buffer buf;
  HttpOutcome outcome;
  const int n = Post(server.BaseUrl() + "api/updates", "x", buf, &outcome);
  EXPECT_EQ(buf.Text(n), "not here");
  EXPECT_EQ(outcome.status, 404);
}

TEST_F(HttpTest, ASelfSignedServerIsRefusedWhileStrictAndAcceptedOnlyWithStrictOff) {
  HttpTestServer server(HttpTestServer::Kind::kTls, Answer(R"({"name":"tls"})"));
  ASSERT_TRUE(server.Started());
  const std::string url = server.BaseUrl() + "api/updates";
  {
    SCOPED_TRACE("strict (the reset value)");
    Buffer buf;
    HttpOutcome outcome;
    // With strict certificates the self-signed handshake fails: 0 is returned, the marker is left
    // and no request reaches the server.
    EXPECT_EQ(Post(url, "x", buf, &outcome), 0);
    EXPECT_TRUE(buf.StartsWithMarker());
    EXPECT_EQ(HttpLastError(), kHttpErrorSecureFailure);
    EXPECT_FALSE(outcome.sent);
    EXPECT_TRUE(server.Requests().empty());
  }
  {
    SCOPED_TRACE("strict off");
    HttpConfig c = GetHttpConfig();
    c.strictCertificates = false;
    ASSERT_TRUE(SetHttpConfig(c));
    Buffer buf;
    const int n = Post(url, "x", buf);
    EXPECT_EQ(buf.Text(n), R"({"name":"tls"})");
    EXPECT_EQ(server.Requests().size(), 1u);
  }
  {
    SCOPED_TRACE("strict again after a reset");
    // The reset brings strict checking back, so the count stays at the one request accepted while
    // strict was off.
    ResetHttpConfig();
    Buffer buf;
    EXPECT_EQ(Post(url, "x", buf), 0);
    EXPECT_TRUE(buf.StartsWithMarker());
    EXPECT_EQ(server.Requests().size(), 1u);
  }
}

TEST_F(HttpTest, AnAnswerLargerThanTheBufferIsStoredUpToItsSize) {
  // 1 MiB of a repeating a..z pattern, so a byte copied from the wrong place would show in the
  // comparison.
  std::string big(1024 * 1024, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
  HttpTestServer server(HttpTestServer::Kind::kPlain, Answer(big));
  ASSERT_TRUE(server.Started());
  Buffer buf;
  HttpOutcome outcome;
  const int n = Post(server.BaseUrl(), "x", buf, &outcome);
  // Exactly the span's size is returned and truncated is set. Nothing lands in the guard, and the
  // cut counts as no error.
  EXPECT_EQ(n, int(kAnswerBytes));
  EXPECT_EQ(buf.Text(n), big.substr(0, kAnswerBytes));
  EXPECT_TRUE(outcome.truncated);
  EXPECT_TRUE(buf.GuardIntact());
  EXPECT_EQ(HttpLastError(), 0u);
}

TEST_F(HttpTest, AServerThatNeverAnswersIsCancelledByTheStopEvent) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, NeverAnswering);
  ASSERT_TRUE(server.Started());
  CStopEvent stop;
  // The helper sets the stop event once the server has the request, so the wait for an answer ends
  // as cancelled, after the request counted as sent.
  std::thread stopper = StopAtFirstRequest(server, stop);
  Buffer buf;
  HttpOutcome outcome;
  const int n = HttpRequest("POST", server.BaseUrl(), "x", 1, buf.Span(), false,
                            HttpCall{stop.Fd(), -1, &outcome});
  stopper.join();
  EXPECT_EQ(n, 0);
  EXPECT_EQ(HttpLastError(), kHttpErrorCancelled);
  EXPECT_TRUE(outcome.sent);
  // A request cancelled after sending leaves no marker.
  EXPECT_FALSE(buf.StartsWithMarker());
}

TEST_F(HttpTest, AStopBeforeTheRequestSendsNothing) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, Answer("{}"));
  ASSERT_TRUE(server.Started());
  CStopEvent stop;
  stop.Set();
  Buffer buf;
  // The event in the second slot is already set, so the client returns 0 before connecting and
  // leaves the marker.
  EXPECT_EQ(HttpRequest("POST", server.BaseUrl(), "x", 1, buf.Span(), false, HttpCall{-1, stop.Fd(), nullptr}), 0);
  EXPECT_TRUE(buf.StartsWithMarker());
  EXPECT_EQ(HttpLastError(), kHttpErrorCancelled);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpTest, TheReceiveTimeOutEndsAWaitForAnAnswer) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, NeverAnswering);
  ASSERT_TRUE(server.Started());
  HttpConfig c = GetHttpConfig();
  // A 200 ms receive timeout ends the wait with a timeout error, after the request was sent.
  c.receiveTimeoutMs = 200;
  ASSERT_TRUE(SetHttpConfig(c));
  Buffer buf;
  HttpOutcome outcome;
  EXPECT_EQ(Post(server.BaseUrl(), "x", buf, &outcome), 0);
  EXPECT_EQ(HttpLastError(), kHttpErrorTimeout);
  EXPECT_TRUE(outcome.sent);
}

TEST_F(HttpTest, AProxyFromHttpProxyIsUsed) {
  HttpTestServer proxy(HttpTestServer::Kind::kPlain, Answer(R"({"via":"proxy"})"));
  ASSERT_TRUE(proxy.Started());
  // ScopedEnv sets http_proxy for this scope only.
  ScopedEnv env("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.Port()));
  // The update server's name is never looked up: the proxy is asked.
  const std::string url = "http://updates.talmi.invalid/api/updates";
  Buffer buf;
  const int n = Post(url, "app_key=NULL", buf);
  EXPECT_EQ(buf.Text(n), R"({"via":"proxy"})");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  // Through a proxy, the request target is the full URL rather than just the path.
  EXPECT_EQ(proxy.Requests()[0].target, url);
  EXPECT_EQ(proxy.Requests()[0].body, "app_key=NULL");
  {
    SCOPED_TRACE("no_proxy names the host");
    HttpTestServer direct(HttpTestServer::Kind::kPlain, Answer("direct"));
    ASSERT_TRUE(direct.Started());
    ScopedEnv bypass("no_proxy", "127.0.0.1");
    Buffer b2;
    const int m = Post(direct.BaseUrl(), "x", b2);
    EXPECT_EQ(b2.Text(m), "direct");
    EXPECT_EQ(proxy.Requests().size(), 1u);
  }
}

TEST_F(HttpTest, TheNamedProxyWithItsCredentialsOnlyWhenAskedFor) {
  HttpTestServer proxy(HttpTestServer::Kind::kPlain, Answer("proxied"));
  HttpTestServer direct(HttpTestServer::Kind::kPlain, Answer("direct"));
  ASSERT_TRUE(proxy.Started() && direct.Started());
  HttpConfig c = GetHttpConfig();
  c.proxyName = "127.0.0.1:" + std::to_string(proxy.Port());
  c.proxyUser = "user";
  c.proxyPassword = "secret";
  ASSERT_TRUE(SetHttpConfig(c));
  Buffer buf;
  // With the last argument false, the named proxy is skipped even though proxyName is set.
  int n = HttpRequest("POST", direct.BaseUrl(), "x", 1, buf.Span(), false);
  EXPECT_EQ(buf.Text(n), "direct");
  EXPECT_TRUE(proxy.Requests().empty());
  // With true, the request goes to the named proxy, and its target is the direct server's full
  // URL.
  n = HttpRequest("POST", direct.BaseUrl(), "x", 1, buf.Span(), true);
  EXPECT_EQ(buf.Text(n), "proxied");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_EQ(proxy.Requests()[0].target, direct.BaseUrl());
  // The user and password reach the proxy in a proxy-authorization header of the Basic scheme.
  EXPECT_EQ(proxy.Requests()[0].Header("proxy-authorization"), "Basic dXNlcjpzZWNyZXQ=");
}

}  // namespace
}  // namespace talmi::test
