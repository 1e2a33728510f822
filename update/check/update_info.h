#pragma once
// One product row as the update server knows it, the request that asks
// about it, and the answer's reading (UpdateInfo).
#include <cstdint>
#include <string>
#include <string_view>

#include "transport/supported_devices.h"

namespace talmi {

// Status of a row and of a list entry.
inline constexpr int32_t kUpdateStatusNone = 0;
inline constexpr int32_t kUpdateStatusNewer = 1;     // a newer version is offered
inline constexpr int32_t kUpdateStatusUnticked = 2;  // offered, not chosen
inline constexpr int32_t kUpdateStatusWaiting = 3;   // chosen, waits for download
inline constexpr int32_t kUpdateStatusCurrent = 7;   // up to date

// The update server's path below its base address.
inline constexpr std::string_view kUpdateApiPath = "api/updates";
inline constexpr std::string_view kProgramModel = "ALL";
inline constexpr std::string_view kProgramEntryName = "AP";
inline constexpr std::string_view kNullAppKey = "NULL";

struct UpdateInfo {
  int32_t status = kUpdateStatusCurrent;
  int32_t deviceId = 0;
  std::string name;
  std::string newVersion;        // "V" + the offered version (devices), the version name (program)
  std::string installedVersion;  // "V%04x" (devices), the row's version text (program)
  std::string versionName;
  std::string downloadPath;
  std::string reserved;
};

bool IsProgramRow(const UpdateModel& row);

// "brand_type_model_code_flag", or "NULL" for a row without a version.
std::string BuildAppKey(const UpdateModel& row);
// "app_key=…&version=…" with both values URL-encoded and the version in
// lower-case hexadecimal (devices) or decimal (program), followed by the
// one zero byte the server has always received.
std::string BuildUpdateBody(const UpdateModel& row);
// The request address below a base address ("https://host/" or without the
// closing slash); empty when there is no base.
std::string UpdateRequestUrl(std::string_view base);

std::string InstalledVersionText(const UpdateModel& row);
// The entry shown while the server has not answered (or cannot be reached).
UpdateInfo PlaceholderInfo(const UpdateModel& row);
// The answer read into the row's result: missing or mistyped keys read as
// empty or 0, and a missing version leaves the row up to date.
UpdateInfo ReadUpdateAnswer(const UpdateModel& row, std::string_view answer);

// The leading hexadecimal or decimal digits of text as a number, saturated
// at the largest 32-bit value; 0 without digits.
uint32_t ParseVersionNumber(std::string_view text, int base);

// "1.2.3" -> 10203: the program's installed version as one number (each
// part below 100); 0 for text that is no such version.
int32_t ProgramVersionNumber(std::string_view version);

// Form encoding of one value (RFC 3986 unreserved characters kept).
std::string UrlEncode(std::string_view text);

}  // namespace talmi
