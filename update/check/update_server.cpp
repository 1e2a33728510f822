/*
 * Finds the update server's base address. A set environment variable decides on its own: if it is
 * not an http or https address the result is "", and the settings key is not consulted.
 */
#include "update/check/update_server.h"

#include <cstdlib>
#include <string_view>

#include "platform/settings_store.h"

namespace talmi {
namespace {

bool IsWebAddress(std::string_view s) {
  return s.starts_with("http://") || s.starts_with("https://");
}

}  // namespace

std::string UpdateServerBase() {
  if (const char* env = std::getenv(kUpdateUrlEnv)) return IsWebAddress(env) ? env : "";
  CSettingsKey key;
  std::string value;
  if (key.Open(ProductKeyPath()) != kSettingOk || key.QueryString(kUpdateServerValueName, value) != kSettingOk)
    return {};
  return IsWebAddress(value) ? value : "";
}

}  // namespace talmi
