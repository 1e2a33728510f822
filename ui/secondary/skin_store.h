#pragma once
// The skin choice in "main.ini" (user folder), section SKINIMAGE: FLAGS "1"
// with IMAGE a picture, "0" after a reset; this program also keeps a colour
// (FLAGS "2", COLOR "#AARRGGBB") so that every choice outlives the program.
#include <optional>
#include <string>

#include "ui/secondary/skin_change.h"

namespace talmi {

inline constexpr const char* kSkinSection = "SKINIMAGE";
inline constexpr const char* kSkinFlagsKey = "FLAGS";
inline constexpr const char* kSkinImageKey = "IMAGE";
inline constexpr const char* kSkinColourKey = "COLOR";
inline constexpr int kSkinFlagReset = 0;
inline constexpr int kSkinFlagPicture = 1;
inline constexpr int kSkinFlagColour = 2;

// 1 written, -1 not.
int StoreSkinPicture(const std::string& userFolder, const std::string& image);
int StoreSkinReset(const std::string& userFolder);
int StoreSkinColour(const std::string& userFolder, uint32_t colour);

// The stored choice, ready to apply; nothing when no choice was stored. A
// picture that no longer exists comes back as the default background.
std::optional<SkinChangedParam> ReadStoredSkin(const std::string& userFolder);

// Whether the picture exists: a path relative to the skin folder or an
// absolute file.
bool SkinImageExists(const std::string& image);

}  // namespace talmi
