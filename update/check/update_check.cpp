/*
 * Runs the update check for a list of rows on a worker thread. RunUpdateCheck first announces the
 * checking state and a placeholder entry for each row. It then calls CheckOneRow for each row in
 * order and reports every result as an event carrying the row's index. It ends with a kDone event
 * that holds the overall state and date. Stopping is checked before each row and after each
 * request.
 */
#include "update/check/update_check.h"

#include <cstring>

#include "update/check/update_time.h"
#include "update/http/http_client.h"

namespace talmi {
namespace {

constexpr int kHttpFirstError = 400;

UpdateCheckEvent StateEvent(int state) {
  UpdateCheckEvent e;
  e.kind = UpdateCheckEvent::Kind::kState;
  e.state = state;
  return e;
}

}  // namespace

RowOutcome CheckOneRow(const UpdateModel& row, const std::string& url, const WorkerParam& param,
                       UpdateInfo& info) {
  info = PlaceholderInfo(row);
  if (url.empty()) return RowOutcome::kUnreachable;
  // Each request starts from the default HTTP configuration with the last error cleared.
  ResetHttpConfig();
  const std::string body = BuildUpdateBody(row);
  std::vector<char> answer(kUpdateAnswerBytes, '\0');
  HttpOutcome outcome;
  const HttpCall call{param.stopEvent->Fd(), param.AbortFd(), &outcome};
  const int n = HttpRequest("POST", url, body.data(), body.size(), answer, false, call);
  // A stop takes precedence over whatever the request returned.
  if (param.StopRequested()) return RowOutcome::kCancelled;
  // Neither a request that could not be made nor an error page of the
  // server is an answer: the row was not checked.
  if (n < 0 || !outcome.sent || outcome.status == 0 || outcome.status >= kHttpFirstError)
    return RowOutcome::kUnreachable;
  // A server that was reached but sent an empty body leaves the placeholder as the result.
  if (n == 0) return RowOutcome::kEmpty;
  info = ReadUpdateAnswer(row, std::string_view(answer.data(), size_t(n)));
  return RowOutcome::kAnswered;
}

int RunUpdateCheck(const UpdateCheckJob& job, const WorkerParam& param, const UpdateEventSink& sink) {
  sink(StateEvent(kUpdateStateChecking));
  for (const UpdateModel& row : job.rows) {
    UpdateCheckEvent e;
    e.kind = UpdateCheckEvent::Kind::kAddEntry;
    e.info = PlaceholderInfo(row);
    sink(std::move(e));
  }
  const std::string url = UpdateRequestUrl(job.baseUrl);
  std::string date = job.storedDate;
  size_t unreachable = 0;
  bool newer = false;
  for (size_t i = 0; i < job.rows.size(); ++i) {
    if (param.StopRequested()) return -1;
    UpdateCheckEvent e;
    e.kind = UpdateCheckEvent::Kind::kShowEntry;
    e.index = i;
    const RowOutcome outcome = CheckOneRow(job.rows[i], url, param, e.info);
    if (outcome == RowOutcome::kCancelled) return -1;
    if (outcome == RowOutcome::kUnreachable) {
      ++unreachable;
    } else {
      // Only a check that reached the server moves the date on.
      date = TodayUpdateDate();
      (void)WriteUpdateDate(job.userFolder, date);
    }
    // One newer row is enough for the found state.
    newer = newer || (e.info.status != kUpdateStatusCurrent && e.info.status != kUpdateStatusNone);
    sink(std::move(e));
  }
  UpdateCheckEvent done;
  done.kind = UpdateCheckEvent::Kind::kDone;
  // Found takes precedence over unreachable, and unreachable needs every row to be unreachable.
  // With 3 rows, 1 unreachable and none newer, the state is current; an empty job counts as
  // unreachable, since 0 == 0.
  done.state = newer ? kUpdateStateFound
               : unreachable == job.rows.size() ? kUpdateStateUnreachable
                                                : kUpdateStateCurrent;
  done.date = date;
  const int state = done.state;
  sink(std::move(done));
  return state;
}

}  // namespace talmi
