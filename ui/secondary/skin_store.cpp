/*
 * Saves and reads the skin choice kept in the main ini file of a user folder. The store functions
 * write a choice, and ReadStoredSkin turns the stored flags back into a SkinChangedParam, checking
 * a picture with SkinImageExists so that a picture that is gone falls back to the default
 * background.
 */
#include "ui/secondary/skin_store.h"

#include <sys/stat.h>

#include <cstdio>

#include "profiles/ini_file.h"
#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"

namespace talmi {
namespace {

std::string MainIniPath(const std::string& userFolder) {
  return JoinPath(userFolder, kMainIniName);
}

}  // namespace

int StoreSkinPicture(const std::string& userFolder, const std::string& image) {
  return WriteSkinImageChoice(userFolder, image);
}

int StoreSkinReset(const std::string& userFolder) { return WriteSkinImageReset(userFolder); }

int StoreSkinColour(const std::string& userFolder, uint32_t colour) {
  char text[16];
  // Eight upper-case hex digits, so 0xFF112233 is stored as "#FF112233".
  std::snprintf(text, sizeof text, "#%08X", unsigned(colour));
  const std::string path = MainIniPath(userFolder);
  // The colour is written first: if that fails, the flags keep the earlier choice and -1 is
  // returned.
  if (WriteIniValue(path, kSkinSection, kSkinColourKey, text) != 1) return -1;
  char flags[8];
  std::snprintf(flags, sizeof flags, "%d", kSkinFlagColour);
  return WriteIniValue(path, kSkinSection, kSkinFlagsKey, flags);
}

bool SkinImageExists(const std::string& image) {
  if (image.empty()) return false;
  const std::string path = JoinPath(CPaintManagerUI::GetResourcePath().view(), image);
  struct stat st {};
  // Only a regular file counts; a directory of that name does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<SkinChangedParam> ReadStoredSkin(const std::string& userFolder) {
  const std::string path = MainIniPath(userFolder);
  const std::string flags = ReadIniValue(path, kSkinSection, kSkinFlagsKey);
  int flag = -1;
  // Missing or non-numeric flags mean nothing was stored.
  if (!ParseInt(flags, flag)) return std::nullopt;
  SkinChangedParam p;
  if (flag == kSkinFlagColour) {
    DWORD colour = 0;
    if (!ParseColor(ReadIniValue(path, kSkinSection, kSkinColourKey), colour)) return std::nullopt;
    p.bColor = true;
    p.bkcolor = colour;
    return p;
  }
  // Any flag value other than picture, reset or colour also counts as nothing stored.
  if (flag != kSkinFlagPicture && flag != kSkinFlagReset) return std::nullopt;
  p.bgimage = ReadIniValue(path, kSkinSection, kSkinImageKey, kDefaultBackgroundImage);
  if (!SkinImageExists(p.bgimage)) p.bgimage = kDefaultBackgroundImage;
  return p;
}

}  // namespace talmi
