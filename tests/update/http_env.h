#pragma once
// Every HTTP test starts without proxies from the environment and with the
// client's reset configuration.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/platform/temp_env.h"
#include "update/http/http_client.h"

namespace talmi::test {

inline constexpr const char* kProxyVariables[] = {"http_proxy",  "https_proxy", "HTTPS_PROXY", "all_proxy",
                                                  "ALL_PROXY",   "no_proxy",    "NO_PROXY"};

class NoProxyEnv {
 public:
  NoProxyEnv() {
    for (const char* v : kProxyVariables) env_.push_back(std::make_unique<ScopedEnv>(v, std::nullopt));
  }

 private:
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetHttpConfig(); }
  void TearDown() override { ResetHttpConfig(); }
  NoProxyEnv noProxy_;
};

}  // namespace talmi::test
