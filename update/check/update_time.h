#pragma once
// "updatetime.config" in the user folder: the date of the last update check
// that reached the server, {"updatelasttime": {"value": "2024-5-7"}}.
#include <ctime>
#include <string>

namespace talmi {

inline constexpr const char* kUpdateTimeFile = "updatetime.config";

// Local date "%d-%d-%d" (year, month, day; no leading zeros).
std::string FormatUpdateDate(const std::tm& local);
std::string TodayUpdateDate();

// The stored date; "" when the file, the key or the value is missing.
std::string ReadUpdateDate(const std::string& userFolder);
// Stores the date (other members of the file are kept); 1 written, 0 not.
[[nodiscard]] int WriteUpdateDate(const std::string& userFolder, const std::string& date);
// At window start: the stored date, after storing today's when none is.
std::string OpenUpdateDate(const std::string& userFolder);

}  // namespace talmi
