/*
 * Dumps synchronisation objects into the trace log and checks the text they leave there. A test
 * sets the debug level, calls Dump with a prefix, then reads the log back through Messages, which
 * splits it into one string per trace line. Addresses differ from run to run, so whole lines are
 * compared as patterns, in the order they were written.
 */
#include <regex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "runtime/sync.h"
#include "runtime/threads.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

class DumpTest : public HostRootTest {
 protected:
  // The messages of the trace lines, each still ending in the dump's own "\r\n".
  std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    const std::string log = ReadFile(TraceLogFile());
    // The group stops at the first "\r", and two line endings must follow it for the line to
    // count.
    const std::regex line(R"(CIM Provider \d+: ([^\r]*)\r\n\r\n)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
      messages.push_back((*it)[1]);
    }
    return messages;
  }

  // This is regex text, not a literal address, so what it is joined to must be escaped as a
  // pattern too.
  static std::string Address() { return R"( at address\[0x[0-9a-f]+ - 0x[0-9a-f]+\])"; }
};

TEST_F(DumpTest, ClassesDumpThemselvesThenTheirBasesThenTheirMembers) {
  SetDebugLevel("1");
  CCriticalSection section;
  section.Lock(INFINITE);
  CEvent event(true, true);
  CSingleLock lock(&event, false);
  section.Dump("Host");
  lock.Dump("Job");
  section.Unlock();
  const std::string a = Address();
  // A base's name is appended to the name of the class that dumped it. The object behind m_pObject
  // is dumped in full under the lock's name before m_bLockedObj follows.
  const std::vector<std::string> expected = {
      "Host::CCriticalSection" + a,
      "Host::CCriticalSection::CMutex" + a,
      "Host::CCriticalSection::CMutex::CSyncObject" + a,
      R"(Host::CCriticalSection::CMutex\.m_uLockCount\(1\))" + a + R"(\.)",
      R"(Host::CCriticalSection::CMutex\.m_trylockQueue)" + a + R"(\.)",
      R"(Host::CCriticalSection::CMutex\.m_accessMutex)" + a + R"(\.)",
      R"(Host::CCriticalSection::CMutex\.m_mutex)" + a + R"(\.)",
      "Job::CSingleLock" + a,
      R"(Job::CSingleLock\.m_pObject\(0x[0-9a-f]+\))" + a + R"(\.)",
      "Job::CSingleLock::CEvent" + a,
      "Job::CSingleLock::CEvent::CSyncObject" + a,
      R"(Job::CSingleLock::CEvent\.m_bManualReset\(1\))" + a + R"(\.)",
      R"(Job::CSingleLock::CEvent\.m_mutex)" + a + R"(\.)",
      R"(Job::CSingleLock::CEvent\.m_cond)" + a + R"(\.)",
      R"(Job::CSingleLock::CEvent\.m_ownerThread)" + a + R"(\.)",
      R"(Job::CSingleLock::CEvent\.m_bSignalled\(1\))" + a + R"(\.)",
      R"(Job::CSingleLock\.m_bLockedObj\(0\))" + a + R"(\.)",
  };
  const std::vector<std::string> messages = Messages();
  // Stops here on a mismatch, since the loop indexes messages by the size of expected.
  ASSERT_EQ(messages.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(std::regex_match(messages[i], std::regex(expected[i])))
        << messages[i] << "\n  !~ " << expected[i];
  }
}

TEST_F(DumpTest, NullPrefixAndLongNames) {
  SetDebugLevel("1");
  CMutex mutex;
  mutex.Dump(nullptr);
  const std::string prefix(600, 'p');
  mutex.Dump(prefix.c_str());
  // One CMutex dump gives six messages: two class lines and four members. Indices 0 to 5 thus
  // belong to the null prefix, and 6 is the first line with the long one.
  const std::vector<std::string> messages = Messages();
  ASSERT_GE(messages.size(), 7u);
  EXPECT_EQ(messages[0].rfind("::CMutex at address[", 0), 0u);
  // The name is cut at 511 characters.
  EXPECT_EQ(messages[6].substr(0, 512), prefix.substr(0, 511) + " ");
}

}  // namespace
}  // namespace skelder::runtime::testing
