// Backend selection and the real-host backend.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/backend.h"
#include "platform/host_path.h"
#include "platform/sys.h"
#include "platform/vmkmgmt.h"
#include "scratch.h"

namespace skelder::platform {
namespace {

using skelder::testing::MakeScratchDir;
using skelder::testing::WriteFile;

// The host root is state of the whole process, so it is cleared after each test; otherwise a later
// test would run against the scratch folder of an earlier one.
class BackendTest : public ::testing::Test {
 protected:
  void TearDown() override { SetHostRoot(""); }
};

TEST_F(BackendTest, TheSimulatedHostIsChosenByItsDescription) {
  SetHostRoot("");
  EXPECT_STREQ(CurrentBackend().Name(), "host");
  std::string plain = MakeScratchDir();
  SetHostRoot(plain);
  EXPECT_STREQ(CurrentBackend().Name(), "host") << "a host root without a description";
  std::string sim = MakeScratchDir();
  WriteFile(sim + "/sim/host.json", R"({"adapters": []})");
  SetHostRoot(sim);
  EXPECT_STREQ(CurrentBackend().Name(), "sim");
  // Going back to the first folder shows that the choice follows the current root and does not
  // stick once a simulated host has been used.
  SetHostRoot(plain);
  EXPECT_STREQ(CurrentBackend().Name(), "host");
}

TEST_F(BackendTest, ARefusedDescriptionGivesAHostWithoutDrivers) {
  std::string sim = MakeScratchDir();
  WriteFile(sim + "/sim/host.json", R"({"adapters": 3})");
  // The root is set before the capture starts, so the message found below was written by the
  // CurrentBackend call and not by SetHostRoot. The backend is still "sim": a refused description
  // does not fall back to the real host.
  SetHostRoot(sim);
  ::testing::internal::CaptureStderr();
  EXPECT_STREQ(CurrentBackend().Name(), "sim");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("adapters: expected an array, got an integer"), std::string::npos) << err;
  vmk_MgmtApiSignature sig{};
  std::strcpy(sig.name.string, "reviduv");
  vmk_MgmtUserHandle h = 1;
  EXPECT_EQ(vmk_MgmtUserInit(&sig, 401, &h), VMK_NOT_FOUND);
}

TEST_F(BackendTest, TheRealHostHasNoManagementDrivers) {
  SetHostRoot("");
  vmk_MgmtApiSignature sig{};
  std::strcpy(sig.name.string, "reviduv");
  // Starts at 77 so that the 0 expected below can only come from the failed init. The calls after
  // it then use that 0 as a handle that was never opened.
  vmk_MgmtUserHandle h = 77;
  EXPECT_EQ(vmk_MgmtUserInit(&sig, 401, &h), VMK_NOT_FOUND);
  EXPECT_EQ(h, 0u);
  vmk_MgmtInstances list{};
  EXPECT_NE(vmk_MgmtUserGetInstances(h, &list), VMK_OK);
  std::uint8_t block[96] = {};
  EXPECT_NE(vmk_MgmtUserCallbackInvokeInt(h, 0, 16, 1, block), VMK_OK);
  vmk_MgmtUserDestroy(h);  // a handle that never opened is tolerated
  EXPECT_EQ(vmk_MgmtUserInit(nullptr, 0, &h), VMK_BAD_PARAM);
}

// The first name fills all 32 characters and has no terminator of its own. Both results are held
// before either is checked, so the second call must not overwrite the text returned by the first.
TEST_F(BackendTest, NameToStringTerminatesFullNames) {
  vmk_Name full;
  std::memset(full.string, 'n', sizeof full.string);
  vmk_Name short_name{};
  std::strcpy(short_name.string, "vmnic3");
  const char* a = vmk_NameToString(&full);
  const char* b = vmk_NameToString(&short_name);
  EXPECT_EQ(std::strlen(a), 32u);
  EXPECT_STREQ(b, "vmnic3");
  EXPECT_STREQ(vmk_NameToString(nullptr), "");
}

TEST_F(BackendTest, ScanDirSortsTheMappedFolder) {
  std::string root = MakeScratchDir();
  for (const char* name : {"vmnic10", "vmnic2", "Vmnic1", "vmnic1"}) WriteFile(root + "/vmfs/d/" + name, "");
  SetHostRoot(root);
  std::vector<std::string> names;
  ASSERT_TRUE(ScanDir("/vmfs/d", &names));
  // Plain byte order: 'V' sorts before 'v', and "vmnic10" before "vmnic2" because '1' is less than
  // '2'. The "." and ".." entries are kept.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Vmnic1", "vmnic1", "vmnic10", "vmnic2"}));
  EXPECT_FALSE(ScanDir("/vmfs/missing", &names));
  // The vector still held the names of the first scan, so a failed scan has to empty it.
  EXPECT_TRUE(names.empty());
}

TEST_F(BackendTest, HostCallsReachTheMappedPaths) {
  std::string root = MakeScratchDir();
  WriteFile(root + "/etc/vmware/ft-vmk-version", "product-version = 7.0.3\n");
  SetHostRoot(root);
  int fd = Open("/etc/vmware/ft-vmk-version", O_RDONLY);
  ASSERT_GE(fd, 0);
  char text[16] = {};
  EXPECT_EQ(::read(fd, text, 7), 7);
  EXPECT_STREQ(text, "product");
  EXPECT_FALSE(IsCharDevice("/etc/vmware/ft-vmk-version")) << "a regular file";
  EXPECT_EQ(Close(fd), 0);
  EXPECT_FALSE(IsCharDevice("/dev/char/vmkdriver/pwf2i")) << "missing";
  // With the scratch root still set, /dev/null would be looked up below that folder, where no such
  // device exists.
  SetHostRoot("");
  EXPECT_TRUE(IsCharDevice("/dev/null"));
  int sock = Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  EXPECT_EQ(Close(sock), 0);
}

}  // namespace
}  // namespace skelder::platform
