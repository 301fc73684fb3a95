#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "runtime/helpers.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

class DebugRecordBatchTest : public HostRootTest {
 protected:
  std::string ApiLog() const { return ReadFile(Host("/tmp/APILog.txt")); }
};

std::string Record(const std::string& text) { return "Debug:\"" + text + "\" \n"; }

// Records of both files, many more than one write takes, one larger than all of them, through
// nested batches: each file holds its records whole and in the order they were made.
TEST_F(DebugRecordBatchTest, RecordsOfABatchReachTheirFilesWholeAndInOrder) {
  std::string api;
  std::string hash;
  {
    DebugRecordBatch outer;
    for (int i = 0; i < 3000; ++i) {
      const std::string text = "record " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
      if (i % 7 == 3) {
        HashLog(text.c_str());
        hash += Record(text);
      } else {
        DebugRecordBatch inner;
        APILog(text.c_str());
        api += Record(text);
      }
      if (i == 1500) {
        const std::string large(70000, 'L');
        APILog(large.c_str());
        api += Record(large);
      }
    }
  }
  EXPECT_EQ(ApiLog(), api);
  EXPECT_EQ(ReadFile(Host("/tmp/HashLog.txt")), hash);
  APILog("after the batch");
  EXPECT_EQ(ApiLog(), api + Record("after the batch"));
}

// The process ends inside a batch: by exit, or by a handler that writes the waiting records
// before it ends the process with the signal.
void EndingHandler(int signal) {
  WriteDebugRecordsBeforeTheEnd();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

TEST_F(DebugRecordBatchTest, WaitingRecordsAreWrittenWhenTheProcessEndsInsideABatch) {
  EXPECT_EXIT(
      {
        DebugRecordBatch records;
        APILog("one");
        APILog("two");
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(ApiLog(), Record("one") + Record("two"));
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, &EndingHandler);
        DebugRecordBatch records;
        APILog("three");
        std::raise(SIGTERM);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(ApiLog(), Record("one") + Record("two") + Record("three"));
}

// A child made by fork inside a batch writes its own records only, once.
TEST_F(DebugRecordBatchTest, AChildMadeByForkWritesOnlyItsOwnRecords) {
  {
    DebugRecordBatch records;
    APILog("parent before");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      APILog("child");
      std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    APILog("parent after");
  }
  EXPECT_EQ(ApiLog(), Record("child") + Record("parent before") + Record("parent after"));
}

}  // namespace
}  // namespace skelder::runtime::testing
