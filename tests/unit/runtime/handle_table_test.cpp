/*
 * Checks the table that maps a handle, a CRC-32 of an object's path, to the object's address and
 * type number. The fixture sets the table up before each test and clears it afterwards, so a test
 * may also call cleanupHandleMgmt itself and bring the table back. Calls report through result
 * codes and fill output parameters. The later tests look at the mutex that guards the table and at
 * the text it writes to the trace log.
 */
#include "runtime/handle_table.h"

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

// Computes the expected handle independently with zlib. zlib inverts the seed on entry, so
// 0xFFFFFFFF starts the register at 0 and the result is not the usual CRC-32 of the path. The
// terminating null is not hashed.
uint32_t PathHandle(const char* path) {
  return static_cast<uint32_t>(::crc32(0xFFFFFFFFul, reinterpret_cast<const Bytef*>(path),
                                       static_cast<uInt>(std::strlen(path))));
}

class HandleTableTest : public HostRootTest {
 protected:
  // The base fixture goes up first and comes down last, so the table exists only while the host
  // root does.
  void SetUp() override {
    HostRootTest::SetUp();
    initHandleMgmt();
  }
  void TearDown() override {
    cleanupHandleMgmt();
    HostRootTest::TearDown();
  }
  // Only the addresses of these two are used; their values are never read.
  int adapter_ = 0;
  int port_ = 0;
};

TEST_F(HandleTableTest, AssociatesAndFindsObjectsByTheirPathHandle) {
  uint32_t handle = 0;
  ASSERT_EQ(associateHandle(2u, "Host/Adapter_1_0_0", &adapter_, &handle), kHandleOk);
  EXPECT_EQ(handle, PathHandle("Host/Adapter_1_0_0"));

  void* object = nullptr;
  EXPECT_EQ(lookupHandle(2, handle, &object), kHandleOk);
  EXPECT_EQ(object, &adapter_);
  // The type is part of the match: the handle is registered under 2, so asking for it as 3 finds
  // nothing.
  EXPECT_EQ(lookupHandle(3, handle, &object), kHandleNotFound);

  uint32_t type = 0;
  // Cleared so that the check below proves getHandleAndType wrote the pointer, not the earlier
  // lookup.
  object = nullptr;
  EXPECT_EQ(getHandleAndType(&type, handle, &object), kHandleOk);
  EXPECT_EQ(type, 2u);
  EXPECT_EQ(object, &adapter_);

  EXPECT_EQ(unassociateHandle(handle), kHandleOk);
  EXPECT_EQ(lookupHandle(2, handle, &object), kHandleNotFound);
  EXPECT_EQ(getHandleAndType(&type, handle, &object), kHandleNotFound);
  EXPECT_EQ(unassociateHandle(handle), kHandleNotFound);
}

TEST_F(HandleTableTest, SecondObjectWithTheSameHandleIsRefused) {
  // Two different paths of one length with one CRC-32.
  ASSERT_EQ(PathHandle("plumless"), PathHandle("buckeroo"));
  uint32_t first = 0;
  uint32_t second = 0;
  ASSERT_EQ(associateHandle(3, "plumless", &adapter_, &first), kHandleOk);
  EXPECT_EQ(associateHandle(3, "buckeroo", &port_, &second), kHandleDuplicate);
  // A refused association leaves the caller's handle as it was, and the first object stays
  // registered.
  EXPECT_EQ(second, 0u);
  void* object = nullptr;
  EXPECT_EQ(lookupHandle(3, first, &object), kHandleOk);
  EXPECT_EQ(object, &adapter_);
}

TEST_F(HandleTableTest, NullObjectAndMissingMutexAreRefused) {
  uint32_t handle = 0;
  EXPECT_EQ(associateHandle(2u, "Host", nullptr, &handle), kHandleNullObject);
  cleanupHandleMgmt();
  EXPECT_EQ(ghVykMutex, nullptr);
  EXPECT_EQ(associateHandle(2u, "Host", &adapter_, &handle), kHandleNoMutex);
  // Handle 1 was never registered, yet the answer is kHandleNoMutex: the missing mutex is reported
  // before any search.
  EXPECT_EQ(unassociateHandle(1), kHandleNoMutex);
  void* object = nullptr;
  uint32_t type = 0;
  EXPECT_EQ(lookupHandle(2, 1, &object), kHandleNoMutex);
  EXPECT_EQ(getHandleAndType(&type, 1, &object), kHandleNoMutex);
  // initMutex alone is enough to make the table usable again after a cleanup.
  EXPECT_EQ(initMutex(), 1);
  EXPECT_NE(ghVykMutex, nullptr);
  EXPECT_EQ(associateHandle(2u, "Host", &adapter_, &handle), kHandleOk);
}

// Runs through the failing returns on this thread, then registers from a second one. A mutex that
// its owner may take again would hide a lock left behind from the first thread.
TEST_F(HandleTableTest, EveryPathGivesTheMutexBack) {
  uint32_t handle = 0;
  void* object = nullptr;
  uint32_t type = 0;
  ASSERT_EQ(associateHandle(2u, "Host/A", &adapter_, &handle), kHandleOk);
  EXPECT_EQ(associateHandle(2u, "Host/A", &adapter_, &handle), kHandleDuplicate);
  EXPECT_EQ(unassociateHandle(12345), kHandleNotFound);
  EXPECT_EQ(lookupHandle(9, handle, &object), kHandleNotFound);
  EXPECT_EQ(lookupHandle(2, 12345, &object), kHandleNotFound);
  EXPECT_EQ(getHandleAndType(&type, 12345, &object), kHandleNotFound);
  // Another thread still gets through.
  EXPECT_EQ(InOtherThread([&] {
              uint32_t other = 0;
              return associateHandle(3, "Host/B", &port_, &other);
            }),
            kHandleOk);
  EXPECT_FALSE(ghVykMutex->IsLocked());
}

TEST_F(HandleTableTest, DumpsTheTableAndWarnsAboutLeftoversAtCleanup) {
  SetDebugLevel("-1");
  uint32_t handle = 0;
  ASSERT_EQ(associateHandle(5, "Host/Nic", &adapter_, &handle), kHandleOk);
  PrintHandleInformations();
  // The entry is still registered here, which is what makes the cleanup warn and dump the table
  // under its own prefix.
  cleanupHandleMgmt();
  const std::string log = ReadFile(TraceLogFile());
  const std::string h = std::to_string(handle);
  for (const std::string& line : std::vector<std::string>{
           "associateHandle(): Success - object address = ",
           "- Computed Hash: " + h + " objectType = 5 objectPath = Host/Nic\n\r\n",
           "*****Begin dump of HandlesMap*****\n\r\n",
           "PrintHandleInformations(): Total Handles Count = 1\n\r\n",
           "PrintHandleInformations(): Hash = " + h + ", \t Object Type = 5\n\r\n",
           "*****End dump of HandlesMap*****\n\r\n",
           "cleanupHandleMgmt(): HashMap is non-Empty\n\r\n",
           "AutoCompareHandles::PrintHandleInformations(): Total Handles Count = 1\n\r\n",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  initHandleMgmt();
  PrintHandleInformations();
  // Both earlier dumps counted 1, so a count of 0 can only come from the dump after the restart
  // and shows that the cleanup emptied the table.
  EXPECT_NE(ReadFile(TraceLogFile()).find("Total Handles Count = 0"), std::string::npos);
}

}  // namespace
}  // namespace skelder::runtime::testing
