#include "tests/update/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>

namespace talmi::test {
namespace {

// A head that grows past kMaxHead without a blank line fails the request. A larger Content-Length
// is clamped to kMaxBody, so a declared 10 MB body yields only the first 4 MiB in req.body.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 4 * 1024 * 1024;
// Set as SO_RCVTIMEO on each accepted socket, so a client that sends half a request cannot hold
// the single serving thread forever. After 10 s its read fails and the connection is dropped.
constexpr int kClientReadTimeoutS = 10;

// Gives only the phrase for the status line; any status not listed, such as 302, gets the generic
// word "Status".
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The lambda takes unsigned char so bytes above 127 never reach std::tolower as negative values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Spaces and tabs go from both ends, and a trailing carriage return too. An all-blank value gives
// an empty string because a is npos.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One accepted connection, plain or TLS.
struct Conn {
  int fd = -1;
  SSL* ssl = nullptr;
  // Every SSL_read failure or close becomes -1, so callers can test n <= 0 for TLS and plain
  // sockets alike.
  ssize_t Read(char* buf, size_t n) {
    if (ssl) {
      const int r = SSL_read(ssl, buf, int(n));
      return r > 0 ? r : -1;
    }
    return ::read(fd, buf, n);
  }
  // Loops because send and SSL_write may take only part of the data. MSG_NOSIGNAL turns a write to
  // a closed peer into a false return instead of SIGPIPE.
  bool WriteAll(const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
      const ssize_t w = ssl ? SSL_write(ssl, data.data() + off, int(data.size() - off))
                            : ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
      if (w <= 0) return false;
      off += size_t(w);
    }
    return true;
  }
};

// The request line is split at its first and last space, so "GET /a b HTTP/1.1" gives target "/a
// b", and a line with fewer than two spaces fails. Header names are lower-cased, a repeated header
// keeps its last value, and lines without a colon are skipped. Bytes already read past the head
// count toward the body.
bool ReadRequest(Conn& c, HttpTestRequest& req) {
  std::string data;
  char buf[4096];
  size_t headEnd = std::string::npos;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    // Checked before each read, so the buffered head may pass kMaxHead by up to one 4096-byte read
    // before the request fails.
    if (data.size() > kMaxHead) return false;
    const ssize_t n = c.Read(buf, sizeof buf);
    if (n <= 0) return false;
    data.append(buf, size_t(n));
  }
  const std::string head = data.substr(0, headEnd);
  std::string rest = data.substr(headEnd + 4);
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' ');
  const size_t sp2 = requestLine.rfind(' ');
  if (sp1 == std::string::npos || sp2 <= sp1) return false;
  req.method = requestLine.substr(0, sp1);
  req.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  // The head was cut before "\r\n\r\n", so the last header has no CRLF; find then returns npos and
  // substr takes the rest of the head.
  while (lineEnd != std::string::npos) {
    const size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    req.headers[Lower(line.substr(0, colon))] = Trim(line.substr(colon + 1));
  }
  // Without Content-Length the body is empty. Each connection carries one request and is closed
  // after the answer.
  const size_t length = req.HasHeader("content-length")
                            ? std::min(kMaxBody, size_t(std::stoul(req.Header("content-length"))))
                            : 0;
  while (rest.size() < length) {
    const ssize_t n = c.Read(buf, sizeof buf);
    if (n <= 0) return false;
    rest.append(buf, size_t(n));
  }
  // Bytes beyond the declared length are dropped.
  req.body = rest.substr(0, length);
  return true;
}

// Waits until the client goes away or the server stops.
void WaitForLeave(int fd, int stopFd) {
  // Drains whatever the client still sends without blocking (MSG_DONTWAIT). It returns when recv
  // sees EOF or an error, when poll fails, or when the stop eventfd becomes readable.
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) return;
    if (fds[1].revents) return;
    char b[256];
    if (::recv(fd, b, sizeof b, MSG_DONTWAIT) <= 0) return;
  }
}

}  // namespace

// SSL_CTX_free does nothing on null, so a context that was never created is harmless here.
struct HttpTestServer::Tls {
  SSL_CTX* ctx = nullptr;
  ~Tls() { SSL_CTX_free(ctx); }
};

HttpTestServer::HttpTestServer(Kind kind, HttpTestHandler handler)
    : kind_(kind), handler_(std::move(handler)) {
  // Version value 2 means X.509 v3, which the subjectAltName extension needs. Validity runs from
  // an hour ago to a day ahead. Issuer equals subject, and the certificate is signed with its own
  // key.
  if (kind_ == Kind::kTls) {
    tls_ = std::make_unique<Tls>();
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    // The address is right: only the unknown issuer makes it untrusted.
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    tls_->ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(tls_->ctx, cert);
    SSL_CTX_use_PrivateKey(tls_->ctx, key);
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* pem = nullptr;
    const long n = BIO_get_mem_data(bio, &pem);
    certPem_.assign(pem, size_t(n));
    BIO_free(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  // Port 0 lets the kernel choose and getsockname reads the choice back. On any failure the
  // constructor returns with port_ 0, so Started() is false and no thread runs; the destructor
  // still closes whichever descriptors were opened.
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  stopFd_ = ::eventfd(0, EFD_CLOEXEC);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listenFd_ < 0 || stopFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return;
  port_ = ntohs(addr.sin_port);
  // Started last, so Serve sees every field already set.
  thread_ = std::thread([this] { Serve(); });
}

// Writing 1 makes the eventfd readable for both Serve's poll and WaitForLeave's, so the thread
// returns even mid-connection. The descriptors are closed only after the join because the thread
// still polls them.
HttpTestServer::~HttpTestServer() {
  if (stopFd_ >= 0) {
    const uint64_t one = 1;
    (void)!::write(stopFd_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (stopFd_ >= 0) ::close(stopFd_);
}

std::string HttpTestServer::BaseUrl() const {
  return std::string(kind_ == Kind::kTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

// ServeOne copies the handler under the same lock. A swap therefore affects only requests read
// afterwards and never destroys a handler that is running.
void HttpTestServer::SetHandler(HttpTestHandler handler) {
  std::lock_guard<std::mutex> g(lock_);
  handler_ = std::move(handler);
}

std::vector<HttpTestRequest> HttpTestServer::Requests() const {
  std::lock_guard<std::mutex> g(lock_);
  return requests_;
}

// Connections are served serially, so a never-answered request blocks further accepts until that
// client leaves or stop is signalled. connections_ counts a connection even when its handshake or
// parsing fails.
void HttpTestServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    timeval tv{kClientReadTimeoutS, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ServeOne(fd);
    ::close(fd);
  }
}

void HttpTestServer::ServeOne(int fd) {
  Conn c{fd, nullptr};
  if (tls_) {
    c.ssl = SSL_new(tls_->ctx);
    SSL_set_fd(c.ssl, fd);
    // The OpenSSL error queue is cleared so a failed handshake leaves nothing behind for later
    // calls on this thread. Nothing is recorded for it.
    if (SSL_accept(c.ssl) <= 0) {
      ERR_clear_error();
      SSL_free(c.ssl);
      return;
    }
  }
  HttpTestRequest req;
  // The request is recorded before the handler runs, so Requests() already shows it while the
  // handler works or never answers.
  if (ReadRequest(c, req)) {
    HttpTestHandler handler;
    {
      std::lock_guard<std::mutex> g(lock_);
      requests_.push_back(req);
      handler = handler_;
    }
    // With no handler the default answer is 200 with an empty application/json body.
    const HttpTestAnswer answer = handler ? handler(req) : HttpTestAnswer{};
    if (answer.never) {
      WaitForLeave(fd, stopFd_);
    } else {
      // The exact Content-Length and "Connection: close" mark where the body ends; Serve closes
      // the socket right after.
      std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                        "\r\nContent-Type: " + answer.contentType +
                        "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                        "\r\nConnection: close\r\n\r\n";
      out += answer.body;
      c.WriteAll(out);
    }
  }
  if (c.ssl) {
    SSL_shutdown(c.ssl);
    SSL_free(c.ssl);
  }
}

// Polls Requests() every 2 ms. The thread holds references, so the server and stop event must
// outlive the join.
std::thread StopAtFirstRequest(const HttpTestServer& server, CStopEvent& stop) {
  return std::thread([&server, &stop] {
    while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stop.Set();
  });
}

// Binds to port 0 for a kernel-chosen port and closes it without listening, so connections there
// are refused. Returns 0 if socket, bind or getsockname fails.
int ClosedLocalPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace talmi::test
