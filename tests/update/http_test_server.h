#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the client and update-check
// tests, plain or TLS with a self-signed certificate made at start. The port
// is the kernel's choice, so parallel runs never collide. Each request is
// recorded; the test decides the answer (or that none comes).
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/stop_event.h"

namespace talmi::test {

struct HttpTestRequest {
  std::string method;
  std::string target;  // as sent: a path, or an absolute URL through a proxy
  std::map<std::string, std::string> headers;  // names lower-cased
  std::string body;
  bool HasHeader(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
  std::string Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpTestAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  bool never = false;  // read the request, then say nothing until the client leaves
};

using HttpTestHandler = std::function<HttpTestAnswer(const HttpTestRequest&)>;

inline HttpTestAnswer NeverAnswer() {
  HttpTestAnswer a;
  a.never = true;
  return a;
}
inline HttpTestAnswer NeverAnswering(const HttpTestRequest&) { return NeverAnswer(); }

class HttpTestServer {
 public:
  enum class Kind { kPlain, kTls };
  explicit HttpTestServer(Kind kind = Kind::kPlain, HttpTestHandler handler = {});
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool Started() const { return port_ > 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>/" or "https://…".
  std::string BaseUrl() const;
  void SetHandler(HttpTestHandler handler);

  std::vector<HttpTestRequest> Requests() const;
  int Connections() const { return connections_.load(); }
  // The PEM of the server's certificate.
  const std::string& CertificatePem() const { return certPem_; }

 private:
  struct Tls;
  void Serve();
  void ServeOne(int fd);

  Kind kind_;
  std::unique_ptr<Tls> tls_;
  std::string certPem_;
  int listenFd_ = -1;
  int stopFd_ = -1;
  int port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex lock_;
  HttpTestHandler handler_;
  std::vector<HttpTestRequest> requests_;
  std::thread thread_;
};

// An unused port on 127.0.0.1 that nothing listens on (bound, then closed).
int ClosedLocalPort();

// Sets stop once the server has read its first request (the client then
// only waits for the answer). Join the thread.
std::thread StopAtFirstRequest(const HttpTestServer& server, CStopEvent& stop);

}  // namespace talmi::test
