// The runtime's files in shared folders (trace log, debug files, semaphore file) against what
// another user of the host could plant at their paths.

#include <gtest/gtest.h>

#include <string>

#include "hostile_objects.h"
#include "runtime/file_semaphore.h"
#include "runtime/helpers.h"
#include "runtime/trace.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

using platform::testing::ForEachPlantedAt;
using platform::testing::PlantedAt;

class PlantedFilesTest : public HostRootTest {};

constexpr const char* kPlanted = "planted bytes\n";

// Each entry pairs a path with the call that opens it. The semaphore entry also expects null from
// both create and open, as those can report a refusal to the caller.
TEST_F(PlantedFilesTest, EveryRuntimeFileRefusesWhatWasPlantedAtItsPath) {
  SetDebugLevel("-1");
  // The helper takes the root and the path below it separately, so the root is cut off the full
  // path.
  const std::string traceLog = TraceLogFile().substr(root_.size());
  struct File {
    const char* name;
    std::string path;
    void (*use)();
  } files[] = {
      {"trace log", traceLog, [] { Trace("a line"); }},
      {"APILog", "/tmp/APILog.txt", [] { APILog("a record"); }},
      {"HashLog", "/tmp/HashLog.txt", [] { HashLog("a record"); }},
      {"semaphore file", "/tmp/sem", [] { EXPECT_EQ(semaphore_create("/tmp/sem"), nullptr); EXPECT_EQ(semaphore_open("/tmp/sem"), nullptr); }},
  };
  for (const File& file : files) {
    SCOPED_TRACE(file.name);
    ForEachPlantedAt(root_, file.path, kPlanted, [&](const PlantedAt& at) {
      {
        // The captures swallow the messages that refusals print. They end with this block, before
        // the check, so that a failed expectation is still visible.
        CapturedStream out(1);
        CapturedStream err(2);
        file.use();
      }
      platform::testing::ExpectUntouched(at, kPlanted);
    });
  }
}

}  // namespace
}  // namespace skelder::runtime::testing
