#pragma once
// The program's one HTTP client: a synchronous request over libcurl with a
// small process-wide configuration and a process-wide last-error value in
// the numbering the update check has always used (87 bad argument, 3 no
// address, 12xxx transport failures: http_errors.h).
//
// Proxies: the named proxy of the configuration when the caller asks for it;
// otherwise libcurl's own reading of http_proxy, https_proxy and no_proxy.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace talmi {

inline constexpr const char* kHttpUserAgent = "WinHTTP Client/1.0";
inline constexpr int kHttpConnectTimeoutMs = 60000;
inline constexpr int kHttpSendTimeoutMs = 30000;
inline constexpr int kHttpReceiveTimeoutMs = 30000;
inline constexpr size_t kMaxProxyNameChars = 259;
inline constexpr size_t kMaxUrlHostChars = 259;
inline constexpr size_t kMaxUrlPathChars = 1299;

// Written at the start of the caller's buffer when no request could be sent.
inline constexpr std::string_view kNoLinkMarker = "NO_LINK_SERVER";

struct HttpConfig {
  std::string userAgent = kHttpUserAgent;
  int resolveTimeoutMs = 0;  // 0: no bound of its own (counted with the connect)
  int connectTimeoutMs = kHttpConnectTimeoutMs;
  int sendTimeoutMs = kHttpSendTimeoutMs;
  int receiveTimeoutMs = kHttpReceiveTimeoutMs;
  std::string proxyName;  // "host:port" or a proxy URL; at most 259 characters
  std::string proxyUser;
  std::string proxyPassword;
  // Certificates and host names of HTTPS servers are verified unless this
  // is switched off.
  bool strictCertificates = true;
};

// Every configuration item back to its reset value, and the last error to 0.
void ResetHttpConfig();
HttpConfig GetHttpConfig();
// Replaces the configuration as a whole; false (nothing changed) when the
// proxy name is too long.
[[nodiscard]] bool SetHttpConfig(const HttpConfig& config);
uint32_t HttpLastError();

// What a call may add to the plain request: fds that cancel it when they
// become readable (a worker's stop and abort events), and what happened.
struct HttpOutcome {
  bool sent = false;       // the request reached the server
  long status = 0;         // the answer's status code (0: none)
  bool truncated = false;  // the answer was longer than the buffer
};
struct HttpCall {
  int cancelFd1 = -1;
  int cancelFd2 = -1;
  HttpOutcome* outcome = nullptr;
};

// Sends one request and stores the answer's body in response, never more
// than its size. method is "GET" or "POST" (any case). Returns the number of
// bytes stored (0 when nothing was received; "NO_LINK_SERVER" then stands at
// the start of response when no request could be sent), or -1 when the
// request could not even be prepared (the last error says why).
int HttpRequest(std::string_view method, std::string_view url, const void* body, size_t bodyLength,
                std::span<char> response, bool useNamedProxy, const HttpCall& call = {});

}  // namespace talmi
