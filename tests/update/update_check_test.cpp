// The update check of one opening, run as the window's worker runs it,
// against a real server on 127.0.0.1 (or none at all).
#include <thread>

#include "platform/stop_event.h"
#include "profiles/json_file.h"
#include "tests/update/http_env.h"
#include "tests/update/http_test_server.h"
#include "tests/update/update_fixture.h"
#include "update/check/update_check.h"
#include "update/check/update_time.h"

namespace talmi::test {
namespace {

// Runs the check synchronously, as the window's worker would, and keeps what it reports so each
// test can inspect the order of events.
class UpdateCheckTest : public UpdateFixture {
 protected:
  // Holds the check's return value and every event the callback received, in order.
  struct Run {
    int result = 0;
    std::vector<UpdateCheckEvent> events;
    // Returns the first kDone event, or null when the check ended without one, as the stop test
    // expects.
    const UpdateCheckEvent* Done() const {
      for (const UpdateCheckEvent& e : events)
        if (e.kind == UpdateCheckEvent::Kind::kDone) return &e;
      return nullptr;
    }
    // Copies each kShowEntry's info in order, so Shown()[1] is the second row passed to Check.
    std::vector<UpdateInfo> Shown() const {
      std::vector<UpdateInfo> out;
      for (const UpdateCheckEvent& e : events)
        if (e.kind == UpdateCheckEvent::Kind::kShowEntry) out.push_back(e.info);
      return out;
    }
  };
  // The job's date starts at "2020-1-1" for every run. Without a caller's stop event a local one
  // that nobody sets is used, and the abort event is never set, so only the caller can interrupt.
  Run Check(std::vector<UpdateModel> rows, std::string base, CStopEvent* stop = nullptr) {
    CStopEvent ownStop, abort;
    WorkerParam param{nullptr, stop ? stop : &ownStop, &abort};
    UpdateCheckJob job{std::move(rows), std::move(base), UserFolder(), "2020-1-1"};
    Run run;
    run.result = RunUpdateCheck(job, param, [&](UpdateCheckEvent e) { run.events.push_back(std::move(e)); });
    return run;
  }
};

// A device row installed at 0x0102, with the server offering "0103", must report newer and send
// one POST of the row's app key.
TEST_F(UpdateCheckTest, ADeviceOfferedANewerVersion) {
  HttpTestServer server(HttpTestServer::Kind::kPlain,
                        AnswerFor({{"KELMA_1_QX52R10B_MS_1", R"({"version":"0103","name":"QX52 mouse"})"}}));
  ASSERT_TRUE(server.Started());
  const Run run = Check({Mouse(0x0102)}, server.BaseUrl());
  // Checking state, the row's add entry, its shown entry, then a fourth event this test does not
  // inspect.
  ASSERT_EQ(run.events.size(), 4u);
  EXPECT_EQ(run.events[0].kind, UpdateCheckEvent::Kind::kState);
  EXPECT_EQ(run.events[0].state, kUpdateStateChecking);
  EXPECT_EQ(run.events[1].kind, UpdateCheckEvent::Kind::kAddEntry);
  EXPECT_EQ(run.events[1].info.name, "MS");
  const UpdateInfo& shown = run.events[2].info;
  EXPECT_EQ(shown.status, kUpdateStatusNewer);
  EXPECT_EQ(shown.installedVersion, "V0102");
  EXPECT_EQ(shown.newVersion, "V0103");
  EXPECT_EQ(shown.name, "QX52 mouse");
  EXPECT_EQ(run.result, kUpdateStateFound);
  ASSERT_EQ(server.Requests().size(), 1u);
  const HttpTestRequest r = server.Requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/api/updates");
  // The installed 0x0102 is sent as hex without leading zeros, and the body carries a trailing
  // zero byte that content-length counts.
  EXPECT_EQ(r.body, std::string("app_key=KELMA_1_QX52R10B_MS_1&version=102") + '\0');
  EXPECT_EQ(r.Header("content-length"), std::to_string(r.body.size()));
}

// A program row whose installed number equals the offered "5" is current, and a reached server
// stamps today's date in the Done event and in the stored file.
TEST_F(UpdateCheckTest, TheProgramUpToDateEndsUpToDateWithTodaysDate) {
  HttpTestServer server(HttpTestServer::Kind::kPlain,
                        AnswerFor({{"KELMA_0_ALL_KB_1", R"({"version":"5","version_name":"V1.0.0.0"})"}}));
  ASSERT_TRUE(server.Started());
  const Run run = Check({Program(5)}, server.BaseUrl());
  ASSERT_EQ(run.Shown().size(), 1u);
  EXPECT_EQ(run.Shown()[0].status, kUpdateStatusCurrent);
  EXPECT_EQ(run.result, kUpdateStateCurrent);
  ASSERT_NE(run.Done(), nullptr);
  EXPECT_EQ(run.Done()->date, TodayUpdateDate());
  EXPECT_EQ(ReadUpdateDate(UserFolder()), TodayUpdateDate());
  EXPECT_EQ(server.Requests()[0].body, std::string("app_key=KELMA_0_ALL_KB_1&version=5") + '\0');
}

// With nothing on the port or no base address at all, each row still shows, as current, and the
// check ends unreachable without touching the stored date.
TEST_F(UpdateCheckTest, WithoutTheServerEveryRowIsUpToDateAndTheWindowSaysUnreachable) {
  const int port = ClosedLocalPort();
  const struct {
    const char* name;
    std::string base;
  } cases[] = {{"nothing listens", "http://127.0.0.1:" + std::to_string(port) + "/"},
               {"no server set", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The date is stored again for each case so the second case cannot inherit the first case's
    // outcome.
    ASSERT_EQ(WriteUpdateDate(UserFolder(), "2020-1-1"), 1);
    const Run run = Check({Mouse(0x0102), Program(5)}, c.base);
    EXPECT_EQ(run.result, kUpdateStateUnreachable);
    ASSERT_EQ(run.Shown().size(), 2u);
    for (const UpdateInfo& info : run.Shown()) EXPECT_EQ(info.status, kUpdateStatusCurrent);
    // The program row, which received no answer, keeps its placeholder name.
    EXPECT_EQ(run.Shown()[1].name, "AP");
    // No check reached the server: the stored date stays.
    EXPECT_EQ(ReadUpdateDate(UserFolder()), "2020-1-1");
    EXPECT_EQ(run.Done()->date, "2020-1-1");
  }
}

// A single answered row makes the whole check current and stamps today, even though the other row
// got a 500.
TEST_F(UpdateCheckTest, OneRowAnsweredIsEnoughForUpToDate) {
  // The device row gets an error page, the program row its answer.
  HttpTestServer server(HttpTestServer::Kind::kPlain, [](const HttpTestRequest& r) {
    // Only the program row's app key contains "ALL".
    if (r.body.find("ALL") != std::string::npos) return HttpTestAnswer{200, R"({"version":"5"})"};
    return HttpTestAnswer{500, "down"};
  });
  ASSERT_TRUE(server.Started());
  const Run run = Check({Mouse(0x0102), Program(5)}, server.BaseUrl());
  EXPECT_EQ(run.result, kUpdateStateCurrent);
  EXPECT_EQ(run.Done()->date, TodayUpdateDate());
  // The error on the first row does not stop the check from asking for the second.
  EXPECT_EQ(server.Requests().size(), 2u);
}

// A 404 carrying valid JSON and a TLS server the client rejects both count as no answer.
TEST_F(UpdateCheckTest, ServerErrorsAndUntrustedServersAreNotAnswers) {
  HttpTestServer failing(HttpTestServer::Kind::kPlain, [](const HttpTestRequest&) {
    return HttpTestAnswer{404, R"({"version":"0999"})"};
  });
  HttpTestServer selfSigned(HttpTestServer::Kind::kTls, AnswerFor({}));
  ASSERT_TRUE(failing.Started() && selfSigned.Started());
  for (const std::string& base : {failing.BaseUrl(), selfSigned.BaseUrl()}) {
    SCOPED_TRACE(base);
    const Run run = Check({Mouse(0x0102)}, base);
    EXPECT_EQ(run.result, kUpdateStateUnreachable);
    EXPECT_EQ(run.Shown()[0].status, kUpdateStatusCurrent);
  }
  // The client never completes a request to the TLS server.
  EXPECT_TRUE(selfSigned.Requests().empty());
}

// An empty 200 body keeps the receiver's placeholder but still counts as an answer, so the result
// is current.
TEST_F(UpdateCheckTest, AnEmptyAnswerKeepsThePlaceholder) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, [](const HttpTestRequest&) { return HttpTestAnswer{200, ""}; });
  ASSERT_TRUE(server.Started());
  const Run run = Check({Receiver(0x0200)}, server.BaseUrl());
  EXPECT_EQ(run.Shown()[0].name, "R37");
  EXPECT_EQ(run.Shown()[0].status, kUpdateStatusCurrent);
  EXPECT_EQ(run.result, kUpdateStateCurrent);
}

// A stop during the first request ends the check with -1, sends neither shown entries nor a Done
// event, and writes no date.
TEST_F(UpdateCheckTest, AStopEndsTheCheckWithoutFurtherEvents) {
  HttpTestServer server(HttpTestServer::Kind::kPlain, NeverAnswering);
  ASSERT_TRUE(server.Started());
  CStopEvent stop;
  std::thread stopper = StopAtFirstRequest(server, stop);
  const Run run = Check({Mouse(0x0102), Program(5)}, server.BaseUrl(), &stop);
  // The stopping thread is joined only after Check returns, so the stop happens while the request
  // is still open.
  stopper.join();
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.Done(), nullptr);
  EXPECT_TRUE(run.Shown().empty());
  EXPECT_EQ(server.Requests().size(), 1u) << "the second row is never asked";
  EXPECT_EQ(ReadUpdateDate(UserFolder()), "");
}

}  // namespace
}  // namespace talmi::test
