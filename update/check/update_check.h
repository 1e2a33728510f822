#pragma once
// The update check of one opening of the settings window, as it runs on the
// window's worker: one request per row, each answer read into the row's
// result, and the overall outcome. It touches no control: every step is an
// event for the window, which applies it on the UI thread.
#include <functional>
#include <string>
#include <vector>

#include "platform/worker_thread.h"
#include "update/check/update_info.h"

namespace talmi {

// The overall state shown by the window.
inline constexpr int kUpdateStateChecking = 0;
inline constexpr int kUpdateStateFound = 1;
inline constexpr int kUpdateStateUnreachable = 2;
inline constexpr int kUpdateStateCurrent = 4;

// The answer buffer of one request.
inline constexpr size_t kUpdateAnswerBytes = 100 * 1024;

struct UpdateCheckEvent {
  enum class Kind { kState, kAddEntry, kShowEntry, kDone };
  Kind kind = Kind::kState;
  int state = kUpdateStateChecking;  // kState, kDone
  size_t index = 0;                  // kShowEntry
  UpdateInfo info;                   // kAddEntry, kShowEntry
  std::string date;                  // kDone: the date of the last check that reached the server
};
using UpdateEventSink = std::function<void(UpdateCheckEvent)>;

struct UpdateCheckJob {
  std::vector<UpdateModel> rows;
  std::string baseUrl;     // "" asks no server: every row is unreachable
  std::string userFolder;  // holds updatetime.config
  std::string storedDate;  // the date read when the window opened
};

// How one row's exchange went.
enum class RowOutcome { kAnswered, kEmpty, kUnreachable, kCancelled };

// Asks the server about one row; info is the result to show.
RowOutcome CheckOneRow(const UpdateModel& row, const std::string& url, const WorkerParam& param,
                       UpdateInfo& info);

// The whole check. Ends early, without further events, when the worker is
// told to stop. Returns the final state, or -1 when stopped.
int RunUpdateCheck(const UpdateCheckJob& job, const WorkerParam& param, const UpdateEventSink& sink);

}  // namespace talmi
