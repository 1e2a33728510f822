/*
 * Reads the JSON device files that give real vendor and product IDs to the placeholder device
 * kinds. ReadDeviceFile checks one file entry by entry with FileKind and ReadId and keeps all of
 * its rows or none. LoadDeviceIds reads the shipped path, then the user path, and appends their
 * rows in that order, so a user entry of a kind comes after the shipped one.
 */
#include "app/discovery/device_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/folders.h"
#include "profiles/json_file.h"

namespace talmi {
namespace {

// The kinds whose rows are placeholders; only they take IDs from the file.
constexpr uint16_t kFileKinds[] = {KindCode(DeviceKind::KeyboardReceiver),
                                   KindCode(DeviceKind::MouseCable),
                                   KindCode(DeviceKind::MouseReceiver),
                                   KindCode(DeviceKind::MousePad)};

// Takes an int so that a kind read from JSON that is out of uint16_t range simply fails the
// comparison.
bool FileKind(int kind) {
  for (uint16_t k : kFileKinds)
    if (k == kind) return true;
  return false;
}

// An ID written as a hex string ("0x320F", "320f") or a number; false when
// it is neither or out of 16 bits.
bool ReadId(const Json::Value& entry, const char* key, uint16_t& out) {
  const Json::Value* v = JsonMember(entry, key);
  if (!v) return false;
  long value = -1;
  if (v->isString()) {
    const std::string s = v->asString();
    // The longest accepted form, "0x320F", has exactly six characters; a longer string is refused
    // before parsing.
    if (s.empty() || s.size() > 6) return false;
    char* end = nullptr;
    // Base 16 accepts an optional 0x prefix, so "0x320F" and "320f" both give 0x320F.
    value = std::strtol(s.c_str(), &end, 16);
    // The whole string must be consumed: "32zz" stops at 'z' and is refused.
    if (end == s.c_str() || *end != '\0') return false;
  } else if (v->isIntegral()) {
    value = v->asInt64();
  } else {
    return false;
  }
  // Both forms meet this bound: the number 65536 is refused here, and "0x10000" is already refused
  // by its length.
  if (value < 0 || value > 0xFFFF) return false;
  out = uint16_t(value);
  return true;
}

int Fail(const std::string& path, const std::string& why, std::string& error) {
  error = path + ": " + why;
  return -1;
}

}  // namespace

int ReadDeviceFile(const std::string& path, std::vector<DeviceIds>& out, std::string& error) {
  out.clear();
  struct stat st {};
  // A missing file is not an error: the result is 0 and out stays empty from the clear above.
  if (::stat(path.c_str(), &st) != 0) return 0;
  const Json::Value doc = ReadJsonFile(path);
  if (doc.isNull()) return Fail(path, "not a readable JSON document", error);
  const Json::Value* list = JsonArrayMember(doc, "devices");
  if (!list) return Fail(path, "no \"devices\" list", error);
  // Rows are gathered locally and moved into out only after every entry passes, so a broken entry
  // leaves out empty.
  std::vector<DeviceIds> rows;
  for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
    const Json::Value& e = (*list)[i];
    DeviceIds d;
    int32_t kind = 0;
    if (!e.isObject() || !JsonAsInt(JsonMember(e, "kind"), kind) || !FileKind(kind))
      return Fail(path, "entry " + std::to_string(i) + " has no placeholder device kind", error);
    d.kind = uint16_t(kind);
    if (!ReadId(e, "vendorId", d.vendorId) || !ReadId(e, "productId", d.productId))
      return Fail(path, "entry " + std::to_string(i) + " has a bad vendorId or productId", error);
    rows.push_back(d);
  }
  out = std::move(rows);
  return 1;
}

std::vector<DeviceIds> LoadDeviceIds(const std::string& shippedPath, const std::string& userPath) {
  std::vector<DeviceIds> all;
  for (const std::string& path : {shippedPath, userPath}) {
    std::vector<DeviceIds> rows;
    std::string error;
    // A missing file (0) adds nothing, and a broken one is reported and skipped; only a successful
    // read adds rows.
    if (ReadDeviceFile(path, rows, error) < 0) {
      std::fprintf(stderr, "device file ignored: %s\n", error.c_str());
      continue;
    }
    all.insert(all.end(), rows.begin(), rows.end());
  }
  return all;
}

std::string ShippedDeviceFilePath() { return ProgramFolder() + "/DefaultData/" + kDeviceFileName; }

std::string UserDeviceFilePath() { return UserConfigFolder(false) + "/" + kDeviceFileName; }

}  // namespace talmi
