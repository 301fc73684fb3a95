// The storage drivers' answers with their records, byte for byte at the drivers' offsets: on the
// management connections (callbacks 18 and 19) and on the character nodes (requests 3 and 4);
// FCoE virtual N_Ports as HBAs of their own; the 10G FCoE driver's /proc files.

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys.h"
#include "platform/vmkmgmt.h"
#include "sim/bytes.h"
#include "sim_host_fixture.h"

namespace skelder::testing {
namespace {

using sim::GetU16;
using sim::GetU32;
using sim::GetU64;

// Builds simulated hosts from JSON, sends them the storage drivers' requests and checks single
// fields of the answers at their byte offsets. Requests take two paths: a management connection,
// where a callback fills one block of host number, status and record, and a character node, where
// an ioctl header carries the status and the address of a separate record buffer. In the host
// below lka answers on the connections and hoxx, whose link is down, on the nodes. A connection
// picks a port by host number, while a node counts its own HBAs from 0.
constexpr const char* kHost = R"({
  "adapters": [
    {"name": "lka", "family": "current",
     "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0410", "revision": "0x11"},
     "location": {"bus": "0x5e"},
     "ports": [{"link": {"speed": 25000}, "functions": [
       {"function": 4, "nic": false, "device_id": "0x8084", "mac": "00:0e:1e:a0:00:04",
        "driver": {"version": "3.50.11", "firmware": "mfw 8.30.2.1"},
        "iscsi": {"host_no": 11, "iqn": "iqn.1995-05.com.kolvan:lka"},
        "fcoe": {"host_no": 12, "wwnn": "0x2000000e1ea00004", "wwpn": "0x2001000e1ea00004", "npiv_vports": 1}}]}]},
    {"name": "hoxx", "family": "10g",
     "pci": {"vendor": "0x1d7a", "device": "0x168a", "subsystem_vendor": "0x1d7a", "subsystem": "0x0201"},
     "location": {"bus": "0x3c"},
     "ports": [{"link": {"up": false}, "functions": [
       {"function": 1, "interface": "vmnic1", "mac": "00:0e:1e:c0:00:01",
        "iscsi": {"transport": "node", "host_no": 21},
        "fcoe": {"transport": "node", "host_no": 22, "npiv_vports": 2}}]}]}
  ],
  "faults": [{"on": "pwf2fc", "request": "close", "errno": "EIO", "count": 1}]
})";

class StorageAnswersTest : public SimHostTest {
 protected:
  void SetUp() override { UseHost(kHost); }

  // Entry n of sizes is the parameter size of callback 16 + n: 8 for the count of 16, 16 for the
  // host number block of 17, 72 for the PCI block of 18. The caller owns the handle and destroys
  // it. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
  vmk_MgmtUserHandle Connect(const char* name, std::initializer_list<std::uint32_t> sizes, std::uint64_t cookie) {
    CallerSignature sig = StorageSignature(name, sizes);
    vmk_MgmtUserHandle h = 0;
    EXPECT_EQ(vmk_MgmtUserInit(&sig.sig, cookie, &h), VMK_OK) << name;
    return h;
  }
  // Runs a {host_no, status, record} callback; answers the block.
  static std::vector<std::uint8_t> Block(vmk_MgmtUserHandle h, std::uint64_t id, std::uint32_t host_no, std::size_t size) {
    // The 0xEE filling shows up a field that was not written: a status left alone would read
    // 0xEEEEEEEE and not 0. The host number in the first four bytes is the only input.
    std::vector<std::uint8_t> block(size, 0xEE);
    std::memcpy(block.data(), &host_no, 4);
    // The call answers VMK_OK even for a host number that no port has. That failure shows only in
    // the status word at 4, so callers look there.
    EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, id, 1, block.data()), VMK_OK);
    return block;
  }
};

// Reads a text field of fixed width. strnlen stops at the width, so a text that fills its field
// without a terminator does not run on into the next one; off + size must lie inside b.
std::string TextAt(const std::vector<std::uint8_t>& b, std::size_t off, std::size_t size) {
  const char* p = reinterpret_cast<const char*>(b.data() + off);
  return std::string(p, strnlen(p, size));
}

// Reads the iSCSI port by its known host number first. For FCoE it goes the way discovery does:
// callback 16 gives the count, 17 turns an index into a host number, and that number selects the
// records of 18 and 19.
TEST_F(StorageAnswersTest, ManagementConnectionRecords) {
  vmk_MgmtUserHandle zori = Connect("zori", {8, 16, 72, 776, 1032, 392, 262444}, 701);
  std::vector<std::uint8_t> pci = Block(zori, 18, 11, 72);
  EXPECT_EQ(GetU32(pci.data(), 4), 0u);
  // The record follows the host number and the status, 4 bytes each, so offsets from r are the
  // record's own.
  const std::uint8_t* r = pci.data() + 8;
  EXPECT_EQ(GetU16(r, 0), 0x1c5b);
  // This is the function's own device_id, not the 0x8070 of its adapter.
  EXPECT_EQ(GetU16(r, 2), 0x8084);
  EXPECT_EQ(GetU16(r, 6), 0x0410);
  EXPECT_EQ(GetU16(r, 10), 0x5e);
  EXPECT_EQ(GetU16(r, 14), 4);
  EXPECT_EQ(GetU16(r, 16), 0x11);
  // The device id fills the upper half and the revision the low bits: 0x80840000 + 0x11.
  EXPECT_EQ(GetU32(r, 28), 0x80840011u) << "chip revision";

  std::vector<std::uint8_t> port = Block(zori, 19, 11, 776);
  EXPECT_EQ(GetU32(port.data(), 4), 0u);
  EXPECT_EQ(TextAt(port, 8 + 0, 64), "Kolvan Corporation");
  EXPECT_EQ(TextAt(port, 8 + 320, 16), "zori");
  EXPECT_EQ(port[8 + 336], 1);
  // The field is 256 bytes wide from 369, so it ends right before the MAC address at 369 + 256 =
  // 625.
  EXPECT_EQ(TextAt(port, 8 + 369, 256), "iqn.1995-05.com.kolvan:lka");
  EXPECT_EQ(std::memcmp(port.data() + 8 + 625, "\x00\x0e\x1e\xa0\x00\x04", 6), 0);
  EXPECT_EQ(GetU16(port.data() + 8, 698), 1) << "link up";
  EXPECT_EQ(GetU16(port.data() + 8, 702), 25000);
  EXPECT_EQ(GetU32(port.data() + 8, 716), 0x081E0201u);
  EXPECT_EQ(TextAt(port, 8 + 720, 32), "vmhba11");
  EXPECT_EQ(GetU32(Block(zori, 19, 99, 776).data(), 4), 1u) << "an unknown host number";

  // The current family's FCoE record has the mfw version at 429 and the host name at 433; its
  // virtual N_Port follows it as an HBA of its own.
  vmk_MgmtUserHandle fc = Connect("zornativefc", {8, 16, 72, 520, 520, 72, 72, 262444, 24, 262172}, 501);
  std::int32_t count[2] = {};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(fc, 0, 16, 1, count), VMK_OK);
  // Host 12 and its virtual N_Port. Host 22 is an FCoE port too, but it is on the character node
  // and does not count here.
  EXPECT_EQ(count[0], 2);
  // The 16-byte block of callback 17. inst counts from 0, so 1 asks for the virtual N_Port behind
  // the physical port, and status starts at 9 so that a 0 must come from the callback.
  struct {
    std::uint64_t inst;
    std::uint32_t host_no;
    std::uint32_t status;
  } hostno{1, 0, 9};
  ASSERT_EQ(vmk_MgmtUserCallbackInvokeInt(fc, 0, 17, 1, &hostno), VMK_OK);
  EXPECT_EQ(hostno.status, 0u);
  EXPECT_GT(hostno.host_no, 22u) << "after every host number of the description";
  std::vector<std::uint8_t> phys = Block(fc, 19, 12, 520);
  const std::uint8_t* f = phys.data() + 8;
  EXPECT_EQ(GetU64(f, 369), 0x2000000e1ea00004u);
  EXPECT_EQ(GetU64(f, 377), 0x2001000e1ea00004u);
  EXPECT_EQ(GetU16(f, 389), 3) << "N_Port";
  EXPECT_EQ(GetU32(f, 391), 2u) << "online";
  EXPECT_EQ(GetU32(f, 421), 1u) << "NPIV count";
  EXPECT_EQ(GetU32(f, 425), 0u);
  EXPECT_EQ(GetU32(f, 429), 0x081E0201u);
  EXPECT_EQ(TextAt(phys, 8 + 433, 32), "vmhba12");
  std::vector<std::uint8_t> vn = Block(fc, 19, hostno.host_no, 520);
  EXPECT_EQ(GetU16(vn.data() + 8, 389), 7) << "virtual N_Port";
  EXPECT_EQ(GetU32(vn.data() + 8, 425), 1u);
  // The physical name 0x2001000e1ea00004 with its third byte changed from 00 to the index 01; the
  // rest stays the same.
  EXPECT_EQ(GetU64(vn.data() + 8, 377), 0x2001010e1ea00004u) << "its index in the port name";
  std::vector<std::uint8_t> vn_pci = Block(fc, 18, hostno.host_no, 72);
  EXPECT_EQ(GetU16(vn_pci.data() + 8, 14), 4) << "at its physical port's PCI location";
  vmk_MgmtUserDestroy(zori);
  vmk_MgmtUserDestroy(fc);
}

// The 64-byte request of a character node: signature at 0, address mode at 8, version at 10,
// status at 14, HBA number at 18 and the record's address at 20. strncpy fills a short signature
// up to 8 bytes with zeros. The header keeps only the address of the record, so the buffer must
// outlive the ioctl and be large enough for the request's record.
struct Header {
  std::uint8_t bytes[64] = {};
  Header(const char* signature, void* record, std::uint16_t hbaselect) {
    std::strncpy(reinterpret_cast<char*>(bytes), signature, 8);
    bytes[8] = 2;
    bytes[10] = 1;
    std::memcpy(bytes + 18, &hbaselect, 2);
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(record);
    std::memcpy(bytes + 20, &address, 8);
  }
  std::uint32_t status() const { return GetU32(bytes, 14); }
};

// One descriptor serves the whole FCoE part: count, PCI record, port record, then the failing
// close. The order matters at the end, as the descriptor is used once more after that close.
TEST_F(StorageAnswersTest, CharacterNodeRecords) {
  int fd = platform::Open("/dev/char/vmkdriver/pwf2fc", O_RDWR);
  ASSERT_GE(fd, 0);
  std::int32_t count[2] = {};
  Header h1("PWF2FC", count, 0);
  ASSERT_EQ(platform::Ioctl(fd, 0xC0406201, h1.bytes), 0);
  EXPECT_EQ(count[0], 3) << "the port and its two virtual N_Ports";

  std::vector<std::uint8_t> pci(64, 0xEE);
  // HBA 0 is the physical port, so 2 is its second virtual N_Port. The buffer is 64 bytes where
  // the connection's block has 72, because a node's record has no host number and status before
  // it.
  Header h3("PWF2FC", pci.data(), 2);
  ASSERT_EQ(platform::Ioctl(fd, 0xC0406203, h3.bytes), 0);
  EXPECT_EQ(h3.status(), 0u);
  EXPECT_EQ(GetU16(pci.data(), 14), 1);
  EXPECT_EQ(GetU32(pci.data(), 28), 0u) << "this driver's PCI record has no chip revision";

  std::vector<std::uint8_t> port(512, 0xEE);
  Header h4("PWF2FC", port.data(), 2);
  ASSERT_EQ(platform::Ioctl(fd, 0xC0406204, h4.bytes), 0);
  EXPECT_EQ(GetU16(port.data(), 389), 7);
  EXPECT_EQ(GetU32(port.data(), 391), 7u) << "link down";
  EXPECT_EQ(GetU32(port.data(), 425), 2u);
  EXPECT_EQ(TextAt(port, 320, 16), "pwf2fc");
  EXPECT_EQ(TextAt(port, 429, 32).rfind("vmhba", 0), 0u) << "the 10G form: the host name at 429";

  // Three HBAs end at number 2. For 3 the ioctl still returns 0 and the refusal is in the header's
  // status.
  Header beyond("PWF2FC", port.data(), 3);
  ASSERT_EQ(platform::Ioctl(fd, 0xC0406204, beyond.bytes), 0);
  EXPECT_EQ(beyond.status(), 1u);

  // errno is cleared so that the EIO surely comes from this close. The fault has a count of 1, so
  // it is used up here and the last close of fd succeeds.
  errno = 0;
  EXPECT_EQ(platform::Close(fd), -1) << "the close fault";
  EXPECT_EQ(errno, EIO);
  Header again("PWF2FC", count, 0);
  EXPECT_EQ(platform::Ioctl(fd, 0xC0406201, again.bytes), 0) << "a node whose close failed stays open";
  EXPECT_EQ(platform::Close(fd), 0);

  int iscsi = platform::Open("/dev/char/vmkdriver/pwf2i", O_RDWR);
  ASSERT_GE(iscsi, 0);
  // The 776-byte block of the connection less its 8 bytes of prefix. Offsets 369, 698 and 720 are
  // the ones read there as 8 + offset.
  std::vector<std::uint8_t> iport(768, 0xEE);
  Header hi("PWF2I", iport.data(), 0);
  ASSERT_EQ(platform::Ioctl(iscsi, 0xC0406204, hi.bytes), 0);
  EXPECT_EQ(GetU16(iport.data(), 698), 0) << "link down";
  EXPECT_EQ(TextAt(iport, 720, 32), "vmhba21");
  EXPECT_EQ(TextAt(iport, 369, 256), "iqn.1995-05.com.kolvan:000e1ec00001") << "made from the MAC address";
  platform::Close(iscsi);
}

TEST_F(StorageAnswersTest, ProcFilesOfTheFcoeNode) {
  std::string text = ReadFile(root_ + "/proc/scsi/pwf2fc/22");
  // The port's section and one per virtual N_Port, each with the port name and its state.
  std::size_t sections = 0;
  // Stepping one byte past each hit keeps the search from finding the same one again; npos ends
  // the loop before the increment.
  for (std::size_t at = 0; (at = text.find("SCSI Device Information", at)) != std::string::npos; ++at) ++sections;
  EXPECT_EQ(sections, 3u) << text;
  // No port name is described for this port, so it is 0x2001 followed by the MAC address
  // 00:0e:1e:c0:00:01. Its second virtual N_Port, checked next, has 02 as the third byte.
  EXPECT_NE(text.find("WWPN 0x2001000e1ec00001"), std::string::npos) << text;
  EXPECT_NE(text.find("WWPN 0x2001020e1ec00001"), std::string::npos) << text;
  EXPECT_EQ(text.find("LPORT_ST_READY"), std::string::npos) << "the link is down";
  EXPECT_FALSE(platform::IsCharDevice("/proc/scsi/pwf2fc/22"));
}

// What the description says of a port's sessions and counters: a session's state by target
// (today's 1 where it says nothing), the physical FCoE port's counters by name (the others, and
// every counter of its virtual N_Port, the place-and-host pattern); a target's portal MAC and
// the forwarder a port logged in through (the defaults where it says nothing).
class DescribedStorageTest : public SimHostTest {
 protected:
  // Described and default values stand side by side: target a has a state and a MAC address,
  // target b has neither, and function 6 names no forwarder. The highest host number is 12, so the
  // virtual N_Port gets 13.
  void SetUp() override {
    UseHost(R"({"adapters": [{"name": "lka", "family": "current",
      "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
      "location": {"bus": "0x5e"},
      "ports": [{"link": {"speed": 25000}, "functions": [
        {"function": 4, "nic": false, "device_id": "0x8084", "mac": "00:0e:1e:a0:00:04",
         "iscsi": {"host_no": 11, "targets": [{"iqn": "iqn.2001-04.com.example:a", "session_state": 2,
                                               "mac": "00:0e:1e:7a:30:01"},
                                              {"iqn": "iqn.2001-04.com.example:b"}]},
         "fcoe": {"host_no": 12, "npiv_vports": 1,
                  "stats": {"rx_fcoe_frames": 9182734, "fc_crc_error_frames": "0x3", "link_failures": 0},
                  "fcf": {"mac": "00:0e:1e:ff:0b:01", "switch_name": "0x2000000e1e0b00ff"}}},
        {"function": 6, "nic": false, "device_id": "0x8084", "mac": "00:0e:1e:a0:00:06",
         "fcoe": {"host_no": 10}}]}]}]})");
  }
  // Opens a connection, runs one callback and closes it again, so no call depends on an earlier
  // one. index_at is where the record expects its number: 0 for a session, 4 for a target. The
  // block needs at least 12 + index_at bytes.
  static std::vector<std::uint8_t> Call(const char* name, std::initializer_list<std::uint32_t> sizes,
                                        std::uint64_t cookie, std::uint64_t id, std::uint32_t host_no,
                                        std::size_t size, std::uint32_t index = 0, std::size_t index_at = 0) {
    CallerSignature sig = StorageSignature(name, sizes);
    vmk_MgmtUserHandle h = 0;
    EXPECT_EQ(vmk_MgmtUserInit(&sig.sig, cookie, &h), VMK_OK) << name;
    std::vector<std::uint8_t> block(size, 0xEE);
    std::memcpy(block.data(), &host_no, 4);
    std::memcpy(block.data() + 8 + index_at, &index, 4);
    EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(h, 0, id, 1, block.data()), VMK_OK);
    vmk_MgmtUserDestroy(h);
    return block;
  }
};

// Callback 20 differs by connection: on zori it answers a session chosen by index, on zornativefc
// the counters of a port.
TEST_F(DescribedStorageTest, SessionStatesAndPortCounters) {
  const std::initializer_list<std::uint32_t> zori = {8, 16, 72, 776, 1032, 392, 262444};
  for (std::uint32_t index : {0u, 1u}) {
    std::vector<std::uint8_t> session = Call("zori", zori, 701, 20, 11, 1032, index);
    EXPECT_EQ(GetU32(session.data(), 4), 0u);
    EXPECT_EQ(GetU32(session.data() + 8, 597), index == 0 ? 2u : 1u) << "session " << index;
  }

  const std::initializer_list<std::uint32_t> fc = {8, 16, 72, 520, 520, 72, 72, 262444, 24, 262172};
  std::vector<std::uint8_t> port = Call("zornativefc", fc, 501, 20, 12, 520);
  EXPECT_EQ(GetU32(port.data(), 4), 0u);
  const std::uint8_t* counters = port.data() + 8;
  EXPECT_EQ(GetU64(counters, 0), 9182734u);
  // The pattern is (place + 1) * 1000 + host number: place 1 on host 12 gives 2012.
  EXPECT_EQ(GetU64(counters, 8 * 1), 2012u) << "a counter not given";
  // Described as the text "0x3" and read as a number; the pattern would have given 9012.
  EXPECT_EQ(GetU64(counters, 8 * 8), 3u);
  // A described 0 counts as given and does not fall back to the pattern's 30012.
  EXPECT_EQ(GetU64(counters, 8 * 29), 0u);
  // The virtual N_Port's host number comes after the description's.
  std::vector<std::uint8_t> vport = Call("zornativefc", fc, 501, 20, 13, 520);
  EXPECT_EQ(GetU32(vport.data(), 4), 0u);
  // Place 0 on host 13 gives 1013, although the physical port describes 9182734 for this counter.
  EXPECT_EQ(GetU64(vport.data() + 8, 0), 1013u);
  EXPECT_EQ(GetU64(vport.data() + 8, 8 * 8), 9013u);
}

TEST_F(DescribedStorageTest, TargetMacAndForwarder) {
  const std::initializer_list<std::uint32_t> zori = {8, 16, 72, 776, 1032, 392, 262444};
  struct Case {
    std::uint32_t index;
    std::vector<std::uint8_t> mac;
  };
  for (const Case& c : {Case{0, {0x00, 0x0e, 0x1e, 0x7a, 0x30, 0x01}}, Case{1, {0, 0, 0, 0, 0, 0}}}) {
    // The target record asks for its target by the number at 4.
    std::vector<std::uint8_t> target = Call("zori", zori, 701, 21, 11, 392, c.index, 4);
    EXPECT_EQ(GetU32(target.data(), 4), 0u);
    EXPECT_EQ(std::vector<std::uint8_t>(target.begin() + 8 + 264, target.begin() + 8 + 270), c.mac) << "target " << c.index;
    // The eleven digits and the target's number make 12 characters in a field of 13 bytes.
    EXPECT_EQ(TextAt(target, 8 + 270, 13), "40000137000" + std::to_string(c.index)) << "the isid after the MAC";
  }

  const std::initializer_list<std::uint32_t> fc = {8, 16, 72, 520, 520, 72, 72, 262444, 24, 262172};
  // fabric_name is described nowhere, so all three cases expect the same default, while
  // switch_name and mac change with the description.
  struct Forwarder {
    std::uint32_t host_no;
    std::vector<std::uint8_t> mac;
    std::uint64_t switch_name, fabric_name;
  };
  // The described port, its virtual N_Port (the same forwarder) and a port that describes none.
  for (const Forwarder& f : {Forwarder{12, {0x00, 0x0e, 0x1e, 0xff, 0x0b, 0x01}, 0x2000000e1e0b00ffULL, 0x1000000e1e0000ffULL},
                             Forwarder{13, {0x00, 0x0e, 0x1e, 0xff, 0x0b, 0x01}, 0x2000000e1e0b00ffULL, 0x1000000e1e0000ffULL},
                             Forwarder{10, {0x00, 0x0e, 0x1e, 0xff, 0x00, 0x01}, 0x2000000e1e0000ffULL, 0x1000000e1e0000ffULL}}) {
    std::vector<std::uint8_t> fcf = Call("zornativefc", fc, 501, 22, f.host_no, 72);
    EXPECT_EQ(GetU32(fcf.data(), 4), 0u) << "host " << f.host_no;
    EXPECT_EQ(GetU64(fcf.data() + 8, 4), f.switch_name) << "host " << f.host_no;
    EXPECT_EQ(GetU64(fcf.data() + 8, 12), f.fabric_name) << "host " << f.host_no;
    EXPECT_EQ(std::vector<std::uint8_t>(fcf.begin() + 8 + 26, fcf.begin() + 8 + 32), f.mac) << "host " << f.host_no;
  }
}

// The name lacks the final s of rx_fcoe_frames. One such key refuses the whole description, and
// the error gives the path to it with the array indexes. LoadHost is called directly to get at
// that error.
TEST(DescribedStorageKeysTest, AnUnknownCounterNameIsRefused) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/sim/host.json", R"({"adapters": [{"family": "current",
    "pci": {"vendor": "0x1c5b", "device": "0x8070", "subsystem_vendor": "0x1c5b", "subsystem": "0x0101"},
    "location": {"bus": "0x5e"}, "ports": [{"functions": [{"function": 2, "nic": false, "mac": "00:0e:1e:a0:00:02",
      "fcoe": {"stats": {"rx_fcoe_frame": 1}}}]}]}]})");
  sim::LoadResult loaded = sim::LoadHost(dir);
  EXPECT_FALSE(loaded.host);
  EXPECT_NE(loaded.error.find("adapters[0].ports[0].functions[0].fcoe.stats"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace skelder::testing
