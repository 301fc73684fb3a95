// liborlan's requests on the storage drivers' character nodes: the request header, the request
// codes, the driver status winning over the ioctl's result, and every request's record against
// the simulated drivers.

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "hosts.h"
#include "platform/sys.h"
#include "storage/node_transport.h"
#include "storage_fixture.h"

namespace skelder::testing {
namespace {

// Steps without a node are skipped before the name is compared, as strcmp needs two strings. An
// unknown name adds a test failure and still returns a driver, that of step 1, because a reference
// has to come back; this relies on step 1 having a node.
const storage::NodeDriver& Driver(const char* name) {
  for (const storage::DiscoveryStep& step : storage::discovery_steps()) {
    if (step.node != nullptr && std::strcmp(step.node->name, name) == 0) return *step.node;
  }
  ADD_FAILURE() << "no driver " << name;
  return *storage::discovery_steps()[1].node;
}

class NodeTransportTest : public StorageTest {
 protected:
  // The caller closes the descriptor. EXPECT does not end the test, so after a failed open the
  // caller goes on with a negative one.
  int OpenNode(const char* name) {
    int fd = platform::Open((std::string("/dev/char/vmkdriver/") + name).c_str(), O_RDWR);
    EXPECT_GE(fd, 0) << name;
    return fd;
  }
};

TEST_F(NodeTransportTest, RequestHeaderAndCodes) {
  storage::priv_db pdb{};
  // A value wider than 16 bits, so that the 3 expected at offset 18 shows the upper half being
  // dropped.
  pdb.drvr_inst = 0x10003;
  storage::iscsi_port_info record{};
  storage::node_ioctl h{};
  // Overwrites the zeros of the initialiser, so every zero byte found below must have been written
  // by the setup call.
  std::memset(&h, 0xEE, sizeof h);
  ASSERT_EQ(storage::setup_ioctl_struct(Driver("pwf2i"), 0, &record, &pdb, &h), 0u);
  // Points into h, so the checks after the second setup call read the new header through it. The
  // 16-bit fields are put together from bytes, low byte first, which tests the layout without
  // relying on the struct's members.
  const auto* b = reinterpret_cast<const storage::u8*>(&h);
  EXPECT_EQ(std::memcmp(b, "PWF2I\0\0\0", 8), 0);
  EXPECT_EQ(b[8] | (b[9] << 8), 2) << "address mode";
  EXPECT_EQ(b[10] | (b[11] << 8), 1) << "version";
  EXPECT_EQ(b[12] | (b[13] << 8), 0) << "sub-code";
  EXPECT_EQ(std::memcmp(b + 14, "\0\0\0\0", 4), 0) << "status";
  EXPECT_EQ(b[18] | (b[19] << 8), 3) << "the low 16 bits of the driver index";
  std::uint64_t address = 0;
  std::memcpy(&address, b + 20, 8);
  EXPECT_EQ(address, reinterpret_cast<std::uintptr_t>(&record));
  for (int i = 28; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;

  // The header still holds the first request. The zeros after the shorter name and the 0 at offset
  // 18, where 3 stood, show that nothing of it survives a second use.
  ASSERT_EQ(storage::setup_ioctl_struct(Driver("tuo"), 0, &record, nullptr, &h), 0u);
  EXPECT_EQ(std::memcmp(b, "TUO\0\0\0\0\0", 8), 0);
  EXPECT_EQ(b[18] | (b[19] << 8), 0) << "no record: HBA select 0";
  EXPECT_EQ(storage::setup_ioctl_struct(Driver("tuo"), 0, &record, nullptr, nullptr), 1u);

  // The same request differs between the drivers in one byte, 0x62 against 0x71. Two requests of
  // one driver differ in the lowest byte, 4 against 8.
  EXPECT_EQ(storage::node_request_code(Driver("pwf2i"), storage::kNodePortInfo), 0xC0406204UL);
  EXPECT_EQ(storage::node_request_code(Driver("tuo"), storage::kNodePortInfo), 0xC0407104UL);
  EXPECT_EQ(storage::node_request_code(Driver("pwf2i"), storage::kNodeScsiCmd), 0xC0406208UL);
}

TEST_F(NodeTransportTest, TheDriverStatusWinsOverTheIoctl) {
  struct Case {
    // Both cases show a 5, from different sources: in the first the driver reports it in the
    // request block, in the second it is the errno of the failed ioctl (EIO) and the driver status
    // stays 0.
    const char* fault;
    storage::u32 stat;
    const char* line;
  } cases[] = {
      {R"({"on": "tuo", "request": "storage.4", "driver_status": 5})", 5, "orlan_get_port_info_jvd: Get port info ioctl failed, ioctl_status=5\n"},
      {R"({"on": "tuo", "request": "storage.4", "errno": "EIO"})", 0, "orlan_get_port_info_jvd: Get port info ioctl function failed, errno=5\n"},
  };
  for (const Case& c : cases) {
    NewRoot();
    UseHost(HostOf({StorageAdapter(0, "current", "0x8070", "0x0101", {{2, "0x8084", NodeIscsi(7), ""}})},
                   std::string(R"("faults": [)") + c.fault + "]"));
    ::setenv(storage::library().debug_env, "4", 1);
    // Comes after setenv, so that the level just put into the environment is there to be picked up
    // before the failing request.
    storage::set_debug_level();
    int fd = OpenNode("tuo");
    storage::iscsi_port_info port{};
    // Neither case expects 99, so the 0 of the second case proves that the status is written even
    // when the ioctl fails.
    storage::u32 stat = 99;
    StderrCapture err;
    EXPECT_EQ(storage::get_port_info(Driver("tuo"), fd, nullptr, &port, &stat), 1u) << c.fault;
    // The captured text is compared whole: a second message from the same request would fail the
    // test too.
    EXPECT_EQ(err.Take(), c.line);
    EXPECT_EQ(stat, c.stat) << c.fault;
    platform::Close(fd);
  }
}

TEST_F(NodeTransportTest, ADriverWithoutPortsCountsNone) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", "", ""}})}, R"("host": {"storage_drivers": ["pwf2i"]})"));
  int fd = OpenNode("pwf2i");
  // Starts at -1 so that the 0 below must come from the call.
  storage::i32 count = -1;
  EXPECT_EQ(storage::get_hba_count(Driver("pwf2i"), fd, &count), 0u);
  EXPECT_EQ(count, 0);
  platform::Close(fd);
  // Such a driver is found and reports nothing: no failure, nothing set up.
  EXPECT_EQ(storage::load_lib(), 0u);
  EXPECT_EQ(storage::priv_database, nullptr);
  EXPECT_FALSE(Exists(SharedFile()));
}

TEST_F(NodeTransportTest, QueryRequestsOfAnIscsiNode) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201",
                                 {{0, "0x168a",
                                   NodeIscsi(3) + R"(, "iqn": "iqn.2001-04.com.example:init", "targets": [
                                     {"iqn": "iqn.2001-04.com.example:disk1", "address": "10.0.1.20",
                                      "luns": [{"lun": 0, "blocks": 8388608}, {"lun": 3, "vendor": "ACME", "product": "BIGDISK", "blocks": 8589934592, "block_size": 4096},
                                               {"lun": 5, "sense": "70000500000000 0a00000000250000" }]},
                                     {"iqn": "iqn.2001-04.com.example:gone", "online": false}])",
                                   ""}})}));
  ASSERT_EQ(storage::load_lib(), 0u);
  storage::priv_db* pdb = storage::get_pdb_from_user_instance(0);
  EXPECT_EQ(pdb->session_cnt, 1u) << "online targets";
  storage::u32 handle = 0;
  storage::u32 err = 0;
  ASSERT_EQ(storage::open_adapter(pdb, &handle, &err), 0u);
  // The descriptor belongs to the open adapter. The direct requests below borrow it, so they have
  // to come before close_adapter, and the test does not close it itself.
  int fd = static_cast<int>(pdb->hw_info->oshandle);
  const storage::NodeDriver& pwf2i = Driver("pwf2i");
  storage::u32 stat = 0;

  storage::iscsi_session_info sess{};
  // The session number is input: it selects the session whose record the driver fills.
  sess.sess_num = 0;
  ASSERT_EQ(storage::get_sess_info(pwf2i, fd, pdb, &sess, &stat), 0u);
  EXPECT_EQ(Text(sess.tgt_iqn), "iqn.2001-04.com.example:disk1");
  EXPECT_EQ(Text(sess.init_iqn), "iqn.2001-04.com.example:init");
  EXPECT_EQ(std::memcmp(sess.tgt_ipv4addr, "\x0a\x00\x01\x14", 4), 0);
  // The host description names no port, so this is the iSCSI default.
  EXPECT_EQ(sess.tgt_ipv4_port, 3260);
  EXPECT_EQ(Text(sess.isid), "400001370000");
  storage::iscsi_session_info none{};
  none.sess_num = 1;
  EXPECT_EQ(storage::get_sess_info(pwf2i, fd, pdb, &none, &stat), 1u);
  EXPECT_EQ(stat, 13u) << "an offline target has no session";

  storage::iscsi_tgt_info tgt{};
  tgt.scsi_tgt_num = 0;
  ASSERT_EQ(storage::get_tgt_info(pwf2i, fd, pdb, &tgt, &stat), 0u);
  EXPECT_EQ(Text(tgt.iqn), "iqn.2001-04.com.example:disk1");
  EXPECT_EQ(tgt.lun_count, 3u);

  // SCSI commands: the data goes to the caller's buffer, the lengths come back.
  struct Command {
    // The expected bytes follow from the units above. Three units make a REPORT LUNS list of 3 * 8
    // = 24 bytes. The last block of unit 3 is 0x1FFFFFFFF, too large for the 10-byte form, which
    // answers 0xFFFFFFFF, while the 16-byte form gives it in full. Unit 0 ends at block 8388608 -
    // 1 = 0x7FFFFF.
    const char* what;
    storage::u32 lun;
    std::vector<storage::u8> cdb;
    storage::u32 stat;
    std::vector<storage::u8> data;  // its first bytes
    // The length that comes back: 0 on success, 15 for the sense bytes given to unit 5, and 18
    // where the simulated target makes up the sense itself.
    storage::u16 sense_len;
  } commands[] = {
      {"REPORT LUNS", 0, {0xA0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0}, 0, {0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 0},
      {"INQUIRY", 3, {0x12, 0, 0, 0, 255, 0}, 0, {0, 0, 5, 2, 31, 0, 0, 0, 'A', 'C', 'M', 'E', ' '}, 0},
      {"READ CAPACITY(10) of a large unit", 3, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x10, 0}, 0},
      {"READ CAPACITY(16)", 3, {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 0, {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x10, 0}, 0},
      {"READ CAPACITY(10)", 0, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {0, 0x7F, 0xFF, 0xFF, 0, 0, 2, 0}, 0},
      {"a unit with sense", 5, {0x12, 0, 0, 0, 255, 0}, 2, {}, 15},
      {"a unit the target lacks", 9, {0x12, 0, 0, 0, 255, 0}, 2, {}, 18},
      {"an unknown command", 0, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 2, {}, 18},
  };
  for (const Command& c : commands) {
    storage::u8 data[512];
    std::memset(data, 0xEE, sizeof data);
    storage::node_scsi_cmd cmd{};
    cmd.tgt = 0;
    cmd.lun = c.lun;
    cmd.direction = 1;
    cmd.cdb_len = static_cast<storage::u8>(c.cdb.size());
    std::memcpy(cmd.cdb, c.cdb.data(), c.cdb.size());
    // Both lengths go in as the room available and come back as what was used, so they are set
    // anew for each command.
    cmd.sense_len = 256;
    cmd.data_len = sizeof data;
    cmd.data_addr = storage::ptr_to_64bit(data);
    stat = 99;
    storage::u32 r = storage::send_scsi_cmd(pwf2i, fd, pdb, &cmd, &stat);
    EXPECT_EQ(stat, c.stat) << c.what;
    EXPECT_EQ(r, c.stat == 0 ? 0u : 1u) << c.what;
    EXPECT_EQ(std::vector<storage::u8>(data, data + c.data.size()), c.data) << c.what;
    EXPECT_EQ(cmd.sense_len, c.sense_len) << c.what;
    if (c.stat == 0) {
      // The table lists only the first bytes, so the driver may report more.
      EXPECT_GE(cmd.data_len, c.data.size()) << c.what;
    }
  }
  storage::close_adapter(pdb, nullptr);
}

}  // namespace
}  // namespace skelder::testing
