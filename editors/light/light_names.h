/*
 * Skin names the editor passes to FindChildByName, one per control, shared by the handlers and the
 * Set and Get methods. A control renamed in the skin must be renamed here too, or its lookups
 * return null and its handlers stay silent. The prefixes ending in "_option_" are followed by a
 * decimal number that NumberAfter parses, for example "color_option_" plus "3".
 */
#pragma once
// Skin names of the lighting editor's controls.

namespace talmi {

inline constexpr const char* kModeCombo = "light_combo_modeSelect";
inline constexpr const char* kCustomCombo = "light_combo_custommodeSelect";
inline constexpr const char* kZzccCombo = "light_combo_ZZCCmodeSelect";
inline constexpr const char* kAudioModeCombo = "light_combo_audiomodeSelect";
inline constexpr const char* kBrightnessSlider = "deng_light_slider";
inline constexpr const char* kSpeedSlider = "deng_speed_slider";
inline constexpr const char* kBrightnessValue = "deng_light_value";
inline constexpr const char* kSpeedValue = "deng_speed_value";
inline constexpr const char* kEditR = "deng_edit_R";
inline constexpr const char* kEditG = "deng_edit_G";
inline constexpr const char* kEditB = "deng_edit_B";
inline constexpr const char* kPalette = "deng_Color_Pallet";
inline constexpr const char* kDisplay = "deng_colordp_btn";
// The same text appears literally in kPanelGroupNames, so the panel rule also shows, hides or
// enables this box.
inline constexpr const char* kSevenColourBox = "deng_7color_check";
inline constexpr const char* kFirstDirectionBox = "deng_FXL_check";
inline constexpr const char* kSecondDirectionBox = "deng_FXR_check";
inline constexpr const char* kPresetPrefix = "color_option_";

inline constexpr const char* kAudioEditR = "deng_audioedit_R";
inline constexpr const char* kAudioEditG = "deng_audioedit_G";
inline constexpr const char* kAudioEditB = "deng_audioedit_B";
inline constexpr const char* kAudioPalette = "deng_audioColor_Pallet";
inline constexpr const char* kAudioDisplay = "deng_audiocolordp_btn";
inline constexpr const char* kAudioSevenColourBox = "deng_7audiocolor_check";
inline constexpr const char* kAudioBkBox = "audio_BkColor_check";
inline constexpr const char* kAudioFgBox = "audio_FgColor_check";
// "color_option_" is not a prefix of this name even case-folded, so the lighting preset handler
// ignores the audio presets.
inline constexpr const char* kAudioPresetPrefix = "audiocolor_option_";
inline constexpr const char* kAudioColourLayout = "light_audiocolor_layout";
inline constexpr const char* kAudioPaletteLayout = "audiocolorpallet_layout";

inline constexpr const char* kCustomOnColourButton = "custom_bright_color_btn";
inline constexpr const char* kCustomOffColourButton = "custom_off_color_btn";
inline constexpr const char* kMusicSettingsButton = "music_setting_btn";
// Case-folded, this starts "dpi_" rather than "color_option_", so a DPI swatch never counts as a
// lighting preset.
inline constexpr const char* kDpiColourPrefix = "DPI_color_option_";

}  // namespace talmi
