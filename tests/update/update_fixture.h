#pragma once
// The update tests' own user folders, no proxies from the environment, the
// client's reset configuration, and rows and answers by name.
#include <map>
#include <string>

#include "platform/folders.h"
#include "tests/platform/temp_env.h"
#include "tests/update/http_env.h"
#include "tests/update/http_test_server.h"
#include "update/check/update_info.h"

namespace talmi::test {

class UpdateFixture : public TempUserFolders {
 protected:
  void SetUp() override {
    TempUserFolders::SetUp();
    ResetHttpConfig();
  }
  void TearDown() override {
    ResetHttpConfig();
    TempUserFolders::TearDown();
  }
  static std::string UserFolder() { return UserDataFolder(true); }

  static UpdateModel RowOf(size_t table, int32_t version) {
    UpdateModel r = kUpdateModels[table];
    r.version = version;
    return r;
  }
  static UpdateModel Mouse(int32_t v) { return RowOf(0, v); }
  static UpdateModel Keyboard(int32_t v) { return RowOf(1, v); }
  static UpdateModel Receiver(int32_t v) { return RowOf(2, v); }
  static UpdateModel Program(int32_t v) { return RowOf(3, v); }

  // Answers by the request's app key; other keys get an empty object.
  static HttpTestHandler AnswerFor(std::map<std::string, std::string> answers) {
    return [answers](const HttpTestRequest& r) {
      const size_t from = r.body.find("app_key=");
      const size_t to = r.body.find('&');
      if (from == std::string::npos || to == std::string::npos) return HttpTestAnswer{400, ""};
      auto it = answers.find(r.body.substr(from + 8, to - from - 8));
      return HttpTestAnswer{200, it == answers.end() ? "{}" : it->second};
    };
  }

 private:
  NoProxyEnv noProxy_;
};

}  // namespace talmi::test
