/*
 * Builds the update request for one product row and reads the server's answer into an UpdateInfo.
 * Program rows (type 0) use decimal versions and their version text; device rows use hexadecimal.
 * PlaceholderInfo gives the starting result that ReadUpdateAnswer then overlays, and
 * ParseVersionNumber turns the offered version into a number that is compared with the row's.
 */
#include "update/check/update_info.h"

#include <algorithm>
#include <cstdio>

#include "profiles/json_file.h"

namespace talmi {
namespace {

constexpr uint32_t kVersionMax = 0xFFFFFFFFu;
constexpr int kVersionPartLimit = 100;

// Non-digits give 99, which is above any base, so the caller's d >= base test stops on them.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

std::string Decimal(int64_t v) { return std::to_string(v); }

std::string LowerHex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return buf;
}

}  // namespace

bool IsProgramRow(const UpdateModel& row) { return row.type == 0; }

std::string BuildAppKey(const UpdateModel& row) {
  // A row with version 0 asks with key "NULL"; otherwise brand "B", type 3, model "M", code "C"
  // and flag 1 give "B_3_M_C_1".
  if (row.version == 0) return std::string(kNullAppKey);
  std::string key(row.brand);
  key += "_" + Decimal(row.type);
  key += "_" + std::string(row.model);
  key += "_" + std::string(row.deviceCode);
  key += "_" + Decimal(row.flag);
  return key;
}

std::string BuildUpdateBody(const UpdateModel& row) {
  const std::string version =
      IsProgramRow(row) ? Decimal(row.version) : LowerHex(static_cast<uint32_t>(row.version));
  std::string body = "app_key=" + UrlEncode(BuildAppKey(row)) + "&version=" + UrlEncode(version);
  // The zero byte is part of the string's size, so it is sent with the body.
  body.push_back('\0');
  return body;
}

std::string UpdateRequestUrl(std::string_view base) {
  if (base.empty()) return {};
  std::string url(base);
  if (url.back() != '/') url.push_back('/');
  return url + std::string(kUpdateApiPath);
}

std::string InstalledVersionText(const UpdateModel& row) {
  if (IsProgramRow(row)) return std::string(row.versionText);
  char buf[24];
  std::snprintf(buf, sizeof buf, "V%04x", static_cast<uint32_t>(row.version));
  return buf;
}

UpdateInfo PlaceholderInfo(const UpdateModel& row) {
  UpdateInfo info;
  // The name is chosen by the model, while IsProgramRow tests the type.
  info.name = row.model == kProgramModel ? std::string(kProgramEntryName) : std::string(row.deviceCode2);
  info.installedVersion = InstalledVersionText(row);
  info.status = kUpdateStatusCurrent;
  return info;
}

UpdateInfo ReadUpdateAnswer(const UpdateModel& row, std::string_view answer) {
  const Json::Value doc = ParseJsonText(answer);
  UpdateInfo info = PlaceholderInfo(row);
  // An answer without a name keeps the placeholder's, so the entry still
  // says what it is about.
  const std::string name = JsonString(doc, "name");
  if (!name.empty()) info.name = name;
  info.downloadPath = JsonString(doc, "path");
  info.versionName = JsonString(doc, "version_name");
  info.deviceId = JsonInt(doc, "device_id");
  const std::string offeredText = JsonString(doc, "version");
  const bool program = IsProgramRow(row);
  const uint32_t offered = ParseVersionNumber(offeredText, program ? 10 : 16);
  info.newVersion = program ? info.versionName : "V" + offeredText;
  // A missing or unparsable version parses as 0 and never counts as newer. A device row with
  // version 0x10 and an offer of "1A" parses to 26, which is greater than 16, so the row is newer.
  info.status = offered > static_cast<uint32_t>(row.version) ? kUpdateStatusNewer : kUpdateStatusCurrent;
  return info;
}

uint32_t ParseVersionNumber(std::string_view text, int base) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // A 0x or 0X prefix is skipped only in base 16.
  if (base == 16 && text.size() >= i + 2 && text[i] == '0' && (text[i + 1] | 0x20) == 'x') i += 2;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = DigitValue(text[i]);
    if (d >= base) break;
    value = value * uint64_t(base) + uint64_t(d);
    // The check runs after each digit, so the 64-bit value cannot overflow before it saturates.
    if (value > kVersionMax) return kVersionMax;
  }
  return static_cast<uint32_t>(value);
}

int32_t ProgramVersionNumber(std::string_view version) {
  int32_t number = 0;
  int parts = 0;
  for (;;) {
    const size_t end = std::min(version.find('.'), version.size());
    const std::string_view part = version.substr(0, end);
    // An empty part or a part of three or more digits rejects the text: "1..2", "1.2." and "100.1"
    // all give 0.
    if (part.empty() || part.size() > 2) return 0;
    int v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return 0;
      v = v * 10 + (c - '0');
    }
    number = number * kVersionPartLimit + v;
    ++parts;
    if (end == version.size()) break;
    if (parts == 3) return 0;  // more than three parts
    version.remove_prefix(end + 1);
  }
  // Missing parts count as 0: "1.2" gives 10200 and "1" gives 10000.
  for (; parts < 3; ++parts) number *= kVersionPartLimit;
  return number;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.' || c == '~';
    if (keep) {
      out.push_back(char(c));
      continue;
    }
    // Every other byte, including each byte of a UTF-8 sequence, becomes %XX in upper case; a
    // space becomes "%20".
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

}  // namespace talmi
