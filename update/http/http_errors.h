/*
 * Maps libcurl result codes onto the client's last-error numbers. kCurlErrors pairs each handled
 * CURLcode with its number, and HttpErrorFor scans that table, so several codes can share one
 * number while any code that is not listed falls to kHttpErrorInternal. CURLE_OK alone gives 0,
 * the same value the last error holds after a reset.
 */
#pragma once
// The last-error numbers of the HTTP client. The update check and its logs
// have always spoken in these numbers, so libcurl's results are mapped onto
// them once, here.
#include <curl/curl.h>

#include <cstdint>

namespace talmi {

inline constexpr uint32_t kHttpErrorPathNotFound = 3;        // no address given
inline constexpr uint32_t kHttpErrorNotEnoughMemory = 8;
inline constexpr uint32_t kHttpErrorInvalidParameter = 87;   // a method other than GET or POST
inline constexpr uint32_t kHttpErrorInsufficientBuffer = 122;  // host or path too long
// The 12xxx numbers report transport failures and are reached only through kCurlErrors; the
// smaller ones report argument, buffer and memory failures.
inline constexpr uint32_t kHttpErrorTimeout = 12002;
inline constexpr uint32_t kHttpErrorInternal = 12004;
inline constexpr uint32_t kHttpErrorInvalidUrl = 12005;
inline constexpr uint32_t kHttpErrorUnrecognizedScheme = 12006;
inline constexpr uint32_t kHttpErrorNameNotResolved = 12007;
inline constexpr uint32_t kHttpErrorCancelled = 12017;
inline constexpr uint32_t kHttpErrorCannotConnect = 12029;
inline constexpr uint32_t kHttpErrorConnectionError = 12030;
inline constexpr uint32_t kHttpErrorInvalidServerResponse = 12152;
inline constexpr uint32_t kHttpErrorSecureFailure = 12175;

struct CurlErrorRow {
  CURLcode code;
  uint32_t error;
};

// Each code appears once, so row order does not change the result. Adding a row is all it takes
// for HttpErrorFor to report a new code.
inline constexpr CurlErrorRow kCurlErrors[] = {
    {CURLE_UNSUPPORTED_PROTOCOL, kHttpErrorUnrecognizedScheme},
    {CURLE_URL_MALFORMAT, kHttpErrorInvalidUrl},
    {CURLE_COULDNT_RESOLVE_PROXY, kHttpErrorNameNotResolved},
    {CURLE_COULDNT_RESOLVE_HOST, kHttpErrorNameNotResolved},
    {CURLE_COULDNT_CONNECT, kHttpErrorCannotConnect},
    {CURLE_OPERATION_TIMEDOUT, kHttpErrorTimeout},
    {CURLE_ABORTED_BY_CALLBACK, kHttpErrorCancelled},
    {CURLE_OUT_OF_MEMORY, kHttpErrorNotEnoughMemory},
    {CURLE_GOT_NOTHING, kHttpErrorInvalidServerResponse},
    {CURLE_WEIRD_SERVER_REPLY, kHttpErrorInvalidServerResponse},
    {CURLE_TOO_MANY_REDIRECTS, kHttpErrorInvalidServerResponse},
    {CURLE_SEND_ERROR, kHttpErrorConnectionError},
    {CURLE_RECV_ERROR, kHttpErrorConnectionError},
    {CURLE_PARTIAL_FILE, kHttpErrorConnectionError},
    {CURLE_SSL_CONNECT_ERROR, kHttpErrorSecureFailure},
    {CURLE_PEER_FAILED_VERIFICATION, kHttpErrorSecureFailure},
    {CURLE_SSL_CERTPROBLEM, kHttpErrorSecureFailure},
    {CURLE_SSL_CIPHER, kHttpErrorSecureFailure},
    {CURLE_SSL_CACERT_BADFILE, kHttpErrorSecureFailure},
    {CURLE_SSL_ISSUER_ERROR, kHttpErrorSecureFailure},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, kHttpErrorSecureFailure},
    {CURLE_SSL_INVALIDCERTSTATUS, kHttpErrorSecureFailure},
};

// A linear scan, usable at compile time. For example, CURLE_COULDNT_RESOLVE_PROXY finds its row
// and gives 12007, the same number as a host that cannot be resolved. A code with no row, such as
// CURLE_SSL_ENGINE_NOTFOUND, gives 12004.
constexpr uint32_t HttpErrorFor(CURLcode code) {
  if (code == CURLE_OK) return 0;
  for (const CurlErrorRow& row : kCurlErrors)
    if (row.code == code) return row.error;
  return kHttpErrorInternal;
}

}  // namespace talmi
