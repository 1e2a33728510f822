/*
 * Performs one blocking HTTP GET or POST with libcurl into a fixed buffer supplied by the caller.
 * HttpRequest checks the arguments and the address, copies the process-wide HttpConfig under its
 * lock, lets Prepare set up the easy handle, then has Perform drive it on a private multi handle.
 * The callbacks OnBody and OnProgress share one Transfer: OnBody fills the buffer and ends the
 * transfer when it is full, and OnProgress ends it on a cancel fd or a stall. Failures are
 * recorded in a process-wide last error that only ResetHttpConfig clears.
 */
#include "update/http/http_client.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/debug_output.h"
#include "update/http/http_errors.h"

namespace talmi {
namespace {

using Clock = std::chrono::steady_clock;

// Every request carries the first three headers, GET included. The empty Expect header stops
// libcurl from adding Expect: 100-continue before sending the body.
constexpr const char* kContentTypeHeader = "Content-Type: application/x-www-form-urlencoded";
constexpr const char* kAcceptHeader = "Accept: application/prs.Kelma.v1+json";
constexpr const char* kNoContinueHeader = "Expect:";
constexpr const char* kEmptyLengthHeader = "Content-Length: 0";
constexpr const char* kProtocols = "http,https";
constexpr long kMaxRedirects = 5;
// How long one wait inside a transfer lasts at most: the granularity of the
// send and receive time-outs. A cancel fd wakes the wait at once.
constexpr int kPollSliceMs = 50;

// g_config is only touched under g_configLock. Each request works on a copy taken at its start, so
// a SetHttpConfig during a transfer affects only later requests.
std::mutex g_configLock;
HttpConfig g_config;
std::atomic<uint32_t> g_lastError{0};

void SetLastError(uint32_t error) { g_lastError.store(error, std::memory_order_relaxed); }

// curl_global_init must run before any handle is created; call_once makes the first request on any
// thread do it exactly once.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Equal only when both have the same length and every pair matches as letters regardless of case;
// a non-letter on the left never matches.
bool SameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20) && std::isalpha(static_cast<unsigned char>(x));
         });
}

// The address split as WinHTTP-style clients split it: a scheme of http or
// https, a host and a path (with its query) within their limits. 0 when the
// address is usable, else the last error.
uint32_t CheckUrl(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (!u) return kHttpErrorNotEnoughMemory;
  const CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0);
  if (rc == CURLUE_UNSUPPORTED_SCHEME || rc == CURLUE_BAD_SCHEME) return kHttpErrorUnrecognizedScheme;
  if (rc != CURLUE_OK) return kHttpErrorInvalidUrl;
  auto part = [&](CURLUPart which) {
    char* text = nullptr;
    std::string out;
    if (curl_url_get(u.get(), which, &text, 0) == CURLUE_OK && text) out = text;
    curl_free(text);
    return out;
  };
  const std::string scheme = part(CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return kHttpErrorUnrecognizedScheme;
  if (part(CURLUPART_HOST).size() > kMaxUrlHostChars) return kHttpErrorInsufficientBuffer;
  const std::string query = part(CURLUPART_QUERY);
  // The path limit also counts the query and its '?': path "/api/updates" (12 chars) with query
  // "a=1" gives 12 + 3 + 1 = 16.
  const size_t pathChars = part(CURLUPART_PATH).size() + (query.empty() ? 0 : query.size() + 1);
  if (pathChars > kMaxUrlPathChars) return kHttpErrorInsufficientBuffer;
  return 0;
}

// The state the callbacks of one transfer share.
struct Transfer {
  CURL* easy = nullptr;
  std::span<char> response;
  size_t stored = 0;
  bool truncated = false;
  // Up to two fds, with -1 marking an unused slot. They are only polled, never read, so a readable
  // fd remains a cancel at every later check.
  int cancelFds[2] = {-1, -1};
  bool cancelled = false;
  // stalled tells a stall apart from a cancel after the callback aborts, so HttpRequest can report
  // a time-out instead.
  bool stalled = false;
  int sendTimeoutMs = 0;
  int receiveTimeoutMs = 0;
  bool moving = false;  // the request is on its way (connected)
  curl_off_t lastUp = -1, lastDown = -1;
  Clock::time_point lastMove{};

  // Polls with zero wait: true when any valid fd is readable, false when there are no fds.
  bool CancelRequested() const {
    pollfd fds[2];
    nfds_t n = 0;
    for (int fd : cancelFds)
      if (fd >= 0) fds[n++] = pollfd{fd, POLLIN, 0};
    return n > 0 && ::poll(fds, n, 0) > 0;
  }
};

// libcurl treats a return smaller than the offered length as a write error, which HttpRequest
// turns back into success because truncated is set. With 100 bytes offered and 30 bytes of room
// left, 30 bytes are copied and 30 is returned.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  const size_t take = std::min(length, t->response.size() - t->stored);
  if (take > 0) std::memcpy(t->response.data() + t->stored, data, take);
  t->stored += take;
  if (take == length) return length;
  // The buffer is full: keep what fits and end the transfer.
  t->truncated = true;
  return take;
}

// Cancels the transfer when a cancel fd fires, and ends one that has not
// moved a byte for the send (while the body goes out) or receive time-out.
int OnProgress(void* user, curl_off_t, curl_off_t down, curl_off_t upTotal, curl_off_t up) {
  auto* t = static_cast<Transfer*>(user);
  if (t->CancelRequested()) {
    t->cancelled = true;
    return 1;
  }
  const Clock::time_point now = Clock::now();
  // The stall clock starts only once libcurl reports a nonzero pretransfer time, which leaves
  // lookup and connecting to the connect time-out.
  if (!t->moving) {
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(t->easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer <= 0) return 0;  // still connecting: the connect time-out governs
    t->moving = true;
    t->lastMove = now;
  }
  if (down != t->lastDown || up != t->lastUp) {
    t->lastDown = down;
    t->lastUp = up;
    t->lastMove = now;
    return 0;
  }
  // While fewer bytes have been sent than the upload total, the send time-out applies; otherwise
  // the receive time-out applies, and a bound of 0 or less disables the check. With a receive
  // time-out of 5000 and no byte for 5001 ms, the transfer aborts as a stall.
  const int bound = up < upTotal ? t->sendTimeoutMs : t->receiveTimeoutMs;
  if (bound > 0 && now - t->lastMove > std::chrono::milliseconds(bound)) {
    t->stalled = true;
    return 1;
  }
  return 0;
}

using CurlHeaders = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// Everything but the transfer itself: method, body, headers, proxy,
// certificates and time-outs. Returns the header list the handle uses.
CurlHeaders Prepare(CURL* easy, Transfer& t, bool post, const std::string& url, const void* body,
                    size_t bodyLength, const HttpConfig& cfg, bool useNamedProxy) {
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, cfg.userAgent.c_str());
  // Resolving and connecting share one bound, the sum of both configured times with negatives
  // counted as 0: 3000 and 2000 give 5000 ms.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   long(std::max(0, cfg.connectTimeoutMs) + std::max(0, cfg.resolveTimeoutMs)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, cfg.strictCertificates ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, cfg.strictCertificates ? 2L : 0L);

  CurlHeaders headers(nullptr, curl_slist_free_all);
  auto add = [&](const char* line) { headers.reset(curl_slist_append(headers.release(), line)); };
  add(kContentTypeHeader);
  add(kAcceptHeader);
  add(kNoContinueHeader);
  static const char kNoBody[] = "";
  // A body makes even a GET a POST-style upload whose method is rewritten to GET. A POST without a
  // body sends the empty kNoBody with length 0.
  if (post || bodyLength > 0) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bodyLength > 0 ? body : kNoBody);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodyLength));
    if (!post) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    add(kEmptyLengthHeader);
  }
  // libcurl uses the list during the transfer, so it is returned for the caller to keep alive
  // until then.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());

  // The proxy applies only when the caller asks for the named proxy and one is configured; a
  // password is set only together with a user.
  if (useNamedProxy && !cfg.proxyName.empty()) {
    curl_easy_setopt(easy, CURLOPT_PROXY, cfg.proxyName.c_str());
    if (!cfg.proxyUser.empty()) {
      curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, cfg.proxyUser.c_str());
      if (!cfg.proxyPassword.empty())
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, cfg.proxyPassword.c_str());
    }
  }

  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
  // Progress callbacks are off by default; this setting makes OnProgress run.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  return headers;
}

// Runs the transfer on a multi handle, so that a wait can include the
// cancel fds: a cancel reaches the progress callback within one wake-up.
CURLcode Perform(CURL* easy, Transfer& t) {
  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), easy) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi.get(), &left))
        if (m->msg == CURLMSG_DONE) result = m->data.result;
      break;
    }
    // A cancel while libcurl is in a state that does not report progress
    // (resolving, connecting) ends the transfer here.
    if (t.CancelRequested()) {
      t.cancelled = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    curl_waitfd extra[2];
    unsigned n = 0;
    for (int fd : t.cancelFds)
      if (fd >= 0) extra[n++] = curl_waitfd{fd, CURL_WAIT_POLLIN, 0};
    // Waits for socket activity, a readable cancel fd, or at most one slice; the loop then
    // performs again, and OnProgress sees the elapsed time.
    curl_multi_poll(multi.get(), extra, n, kPollSliceMs, nullptr);
  }
  // The easy handle leaves the multi handle before it is cleaned up, so HttpRequest can still
  // query it afterwards.
  curl_multi_remove_handle(multi.get(), easy);
  return result;
}

void WriteNoLinkMarker(std::span<char> response) {
  const size_t n = std::min(response.size(), kNoLinkMarker.size());
  std::memcpy(response.data(), kNoLinkMarker.data(), n);
}

}  // namespace

// Discards any configuration set earlier and clears the last error, so a failure read afterwards
// belongs to a later request.
void ResetHttpConfig() {
  std::lock_guard<std::mutex> g(g_configLock);
  g_config = HttpConfig{};
  SetLastError(0);
}

HttpConfig GetHttpConfig() {
  std::lock_guard<std::mutex> g(g_configLock);
  return g_config;
}

bool SetHttpConfig(const HttpConfig& config) {
  if (config.proxyName.size() > kMaxProxyNameChars) return false;
  std::lock_guard<std::mutex> g(g_configLock);
  g_config = config;
  return true;
}

uint32_t HttpLastError() { return g_lastError.load(std::memory_order_relaxed); }

int HttpRequest(std::string_view method, std::string_view url, const void* body, size_t bodyLength,
                std::span<char> response, bool useNamedProxy, const HttpCall& call) {
  HttpOutcome ignored;
  // outcome always refers to an object, so later lines write to it without checks, and it is
  // cleared before any early return.
  HttpOutcome& outcome = call.outcome ? *call.outcome : ignored;
  outcome = HttpOutcome{};
  const bool post = SameNoCase(method, "POST");
  if (!post && !SameNoCase(method, "GET")) {
    SetLastError(kHttpErrorInvalidParameter);
    return -1;
  }
  if (url.empty()) {
    SetLastError(kHttpErrorPathNotFound);
    return -1;
  }
  if (bodyLength > 0 && !body) {
    SetLastError(kHttpErrorInvalidParameter);
    return -1;
  }
  InitCurlOnce();
  const std::string address(url);
  if (const uint32_t bad = CheckUrl(address)) {
    SetLastError(bad);
    return -1;
  }
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
  if (!easy) {
    SetLastError(kHttpErrorNotEnoughMemory);
    return -1;
  }
  const HttpConfig cfg = GetHttpConfig();
  Transfer t;
  t.easy = easy.get();
  t.response = response;
  t.cancelFds[0] = call.cancelFd1;
  t.cancelFds[1] = call.cancelFd2;
  t.sendTimeoutMs = cfg.sendTimeoutMs;
  t.receiveTimeoutMs = cfg.receiveTimeoutMs;
  CurlHeaders headers = Prepare(easy.get(), t, post, address, body, bodyLength, cfg, useNamedProxy);

  CURLcode result = Perform(easy.get(), t);
  // A write error caused by a full buffer is no failure: the stored prefix is the answer.
  if (result == CURLE_WRITE_ERROR && t.truncated) result = CURLE_OK;
  if (result == CURLE_ABORTED_BY_CALLBACK && t.stalled) result = CURLE_OPERATION_TIMEDOUT;
  if (result != CURLE_OK) {
    SetLastError(HttpErrorFor(result));
    DebugOutputF("HTTP %s: %s", address.c_str(), curl_easy_strerror(result));
  }
  // These values are read after a failure too. Request bytes mean a server was reached even if the
  // transfer failed later, and the status stays 0 when there was no response.
  long requestBytes = 0;
  curl_easy_getinfo(easy.get(), CURLINFO_REQUEST_SIZE, &requestBytes);
  curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
  outcome.sent = requestBytes > 0;
  outcome.truncated = t.truncated;
  // Nothing sent means no connection. The buffer gets the no-link marker and the result is 0, the
  // same as an empty answer, so callers tell the two apart by outcome.sent.
  if (!outcome.sent) {
    WriteNoLinkMarker(response);
    return 0;
  }
  return int(t.stored);
}

}  // namespace talmi
