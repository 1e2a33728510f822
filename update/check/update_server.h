#pragma once
// Where the update server is: TALMI_UPDATE_URL in the environment (tests,
// packagers), else the string value "UPDATE_SERVER" of the product's
// settings key. With neither, the program asks no server at all.
#include <string>

namespace talmi {

inline constexpr const char* kUpdateUrlEnv = "TALMI_UPDATE_URL";
inline constexpr const char* kUpdateServerValueName = "UPDATE_SERVER";

// The base address ("https://host/"), or "" when none is set. Only http and
// https addresses count.
std::string UpdateServerBase();

}  // namespace talmi
