#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/shell_flags.h"
#include "objects/host/dv_host.h"
#include "shell_run.h"
#include "test_host.h"

namespace skelder::cli {
namespace {

using runtime::testing::ReadFile;

class WholeRunTest : public runtime::testing::HostRootTest {
 protected:
  void TearDown() override {
    ClearShellFlags(~0u);
    HostRootTest::TearDown();
  }
  void Run(std::vector<std::string> words) { testing::RunShell(std::move(words)); }
};

// Whole runs in this process (under AddressSanitizer in the test build): the host is built at
// init and deleted at uninit after every holder of the run, the modes' included, is gone.
TEST_F(WholeRunTest, EveryRunDeletesItsHostLast) {
  setenv("DEBUG_LEVEL", "1", 1);
  const std::vector<std::vector<std::string>> runs = {
      {"help"}, {"adapter"}, {"nosuch", "words"}, {"version"}, {"-debug", "port", "-t", "list"}};
  for (const auto& words : runs) Run(words);
  const std::string trace = ReadFile(TraceLogFile());
  std::size_t runsTraced = 0;
  for (std::size_t at = trace.find("STARTING DestroyDvHost()"); at != std::string::npos;
       at = trace.find("STARTING DestroyDvHost()", at + 1)) {
    ++runsTraced;
    // The host object's own destructor runs inside DestroyDvHost.
    const std::size_t destructor = trace.find("STARTING DvHostImp::~DvHostImp", at);
    const std::size_t returning = trace.find("RETURNING DestroyDvHost()", at);
    ASSERT_NE(destructor, std::string::npos);
    EXPECT_LT(destructor, returning);
  }
  EXPECT_EQ(runsTraced, runs.size());
  // Nothing of the last run is left: a new host starts with the new holder's reference only.
  {
    const objects::DvObjPtr host = objects::GetDvHost();
    EXPECT_EQ(host->GetRefCount(), 1u);
  }  // dropped before the host goes
  objects::DestroyDvHost();
}

}  // namespace
}  // namespace skelder::cli
