// Storage driver nodes: the "is a character device" test, the 64-byte request header and the
// first requests of discovery.

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/sys.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

// Opens the character node of a 10G storage driver on a simulated host, sends it 64-byte request
// headers and checks which of three places reports a failure: the open, the ioctl's errno or the
// status inside the header. Host supplies the description, with one iSCSI port on the node and an
// FCoE port that names no transport. The faults text goes into the JSON as it stands, so it must
// be a complete array, "[]" for none.
std::string Host(const std::string& faults) {
  return R"({"adapters": [
    {"name": "hoxx", "family": "10g",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
     "location": {"bus": "0x3c"},
     "ports": [{"functions": [
       {"function": 0, "interface": "vmnic0", "mac": "00:0e:1e:c3:00:00",
        "iscsi": {"transport": "node", "host_no": 7}, "fcoe": {}}]}]}],
   "faults": )" + faults + "}";
}

// HBA number 0 is the default, which is the only port this host has on the node. The header stores
// the address of record, not its contents, so the buffer must live until the ioctl has returned.
struct Header {
  std::uint8_t bytes[64] = {};
  Header(const char* signature, void* record, std::uint16_t hbaselect = 0) {
    std::strncpy(reinterpret_cast<char*>(bytes), signature, 8);
    bytes[8] = 2;   // address mode
    bytes[10] = 1;  // version
    std::memcpy(bytes + 18, &hbaselect, 2);
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(record);
    std::memcpy(bytes + 20, &address, 8);
  }
  // Copied out bytewise because offset 14 is not aligned for a 32-bit read.
  std::uint32_t status() const {
    std::uint32_t s;
    std::memcpy(&s, bytes + 14, 4);
    return s;
  }
};

class StorageNodeTest : public SimHostTest {};

// A node exists when the driver has a port with the "node" transport. The file planted as tuo
// shows that a name in the right folder is not enough.
TEST_F(StorageNodeTest, OnlyDriversWithPortsOnTheirNodeHaveOne) {
  UseHost(Host("[]"));
  WriteFile(root_ + "/dev/char/vmkdriver/tuo", "not a device");
  EXPECT_TRUE(platform::IsCharDevice("/dev/char/vmkdriver/pwf2i"));
  EXPECT_FALSE(platform::IsCharDevice("/dev/char/vmkdriver/pwf2fc")) << "its FCoE port is on the connection";
  EXPECT_FALSE(platform::IsCharDevice("/dev/char/vmkdriver/tuo")) << "a regular file";
}

TEST_F(StorageNodeTest, DiscoveryRequests) {
  UseHost(Host("[]"));
  int fd = platform::Open("/dev/char/vmkdriver/pwf2i", O_RDWR);
  ASSERT_GE(fd, 0);
  // Starting at -1 makes the expected 1 an answer of the driver.
  std::int32_t count[2] = {-1, -1};
  Header h1("PWF2I", count);
  ASSERT_EQ(platform::Ioctl(fd, 0xC0406201, h1.bytes), 0);
  EXPECT_EQ(h1.status(), 0u);
  EXPECT_EQ(count[0], 1);

  std::uint32_t hostno[2] = {};
  Header h2("PWF2I", hostno, 0);
  ASSERT_EQ(platform::Ioctl(fd, 0xC0406202, h2.bytes), 0);
  EXPECT_EQ(hostno[0], 7u);
  Header beyond("PWF2I", hostno, 3);
  ASSERT_EQ(platform::Ioctl(fd, 0xC0406202, beyond.bytes), 0);
  EXPECT_NE(beyond.status(), 0u) << "the driver's status says it, the ioctl succeeds";

  // Three refusals, each with its own errno. In the request number the second byte from the right
  // is the type, 0x62 here and 0x71 for the other driver, and the last byte is the number, where 9
  // is unknown.
  struct Bad {
    const char* what;
    unsigned long request;
    Header header;
    int error;
  } bad[] = {{"signature", 0xC0406201, Header("TUO", count), EINVAL},
             {"request type of another driver", 0xC0407101, Header("PWF2I", count), ENOTTY},
             {"request the driver does not know", 0xC0406209, Header("PWF2I", count), EOPNOTSUPP}};
  for (Bad& b : bad) {
    errno = 0;
    EXPECT_EQ(platform::Ioctl(fd, b.request, b.header.bytes), -1) << b.what;
    EXPECT_EQ(errno, b.error) << b.what;
  }
  EXPECT_EQ(platform::Close(fd), 0);
}

// "storage.1" names the request with number 1, 0xC0406201. A driver_status fault lets the ioctl
// succeed and sets the header's status to 5; an errno fault makes the ioctl return -1 and leaves
// the status at 0.
TEST_F(StorageNodeTest, FaultsOnTheNode) {
  struct Case {
    const char* faults;
    int open_error;
    std::uint32_t status;
    int ioctl_error;
  } cases[] = {
      {R"([{"on": "pwf2i", "request": "open", "errno": "EACCES"}])", EACCES, 0, 0},
      {R"([{"on": "pwf2i", "request": "storage.1", "driver_status": 5}])", 0, 5, 0},
      {R"([{"on": "pwf2i", "request": "storage.1", "errno": "EIO"}])", 0, 0, EIO},
  };
  for (const Case& c : cases) {
    UseHost(Host(c.faults));
    errno = 0;
    int fd = platform::Open("/dev/char/vmkdriver/pwf2i", O_RDWR);
    // A failed open leaves no descriptor, so this case ends before the ioctl and the close.
    if (c.open_error != 0) {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.open_error);
      continue;
    }
    ASSERT_GE(fd, 0);
    std::int32_t count[2] = {};
    Header h("PWF2I", count);
    errno = 0;
    int rc = platform::Ioctl(fd, 0xC0406201, h.bytes);
    EXPECT_EQ(rc, c.ioctl_error == 0 ? 0 : -1) << c.faults;
    EXPECT_EQ(errno, c.ioctl_error) << c.faults;
    EXPECT_EQ(h.status(), c.status) << c.faults;
    platform::Close(fd);
  }
}

}  // namespace
}  // namespace skelder::testing
