// The settings store's file: whatever lies in settings.json, every call
// gives a result code, and a value that was set reads back.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/folders.h"
#include "platform/settings_store.h"

using namespace talmi;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("XDG_CONFIG_HOME", (fuzz::ScratchFolder() + "/config").c_str(), 1);
  MakeFolders(UserConfigFolder(true));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file, then (after a NUL) a value name to look up and set.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view file = fuzz::TakePart(rest, std::string_view("\0", 1));
  const std::string name(fuzz::TakePart(rest, std::string_view("\0", 1)));
  const std::string value(rest);
  fuzz::WriteRaw(SettingsFilePath(), file);

  CSettingsKey key;
  (void)key.Open(ProductKeyPath());
  std::uint32_t dword = 0;
  std::string text;
  (void)key.QueryDword(name, dword);
  (void)key.QueryString(name, text);
  (void)ReadRememberedLanguageId(dword);

  if (key.Create(ProductKeyPath()) != kSettingOk) return 0;
  if (key.SetString(name, value) == kSettingOk) {
    fuzz::Check(key.QueryString(name, text) == kSettingOk && text == value);
    fuzz::Check(key.QueryDword(name, dword) == kSettingWrongType);
  }
  if (key.SetDword(name, static_cast<std::uint32_t>(size)) == kSettingOk) {
    fuzz::Check(key.QueryDword(name, dword) == kSettingOk && dword == size);
  }
  if (key.DeleteValue(name) == kSettingOk) {
    fuzz::Check(key.QueryDword(name, dword) == kSettingMissing);
  }
  return 0;
}
