// libtamsin's own parts: virtual N_Ports sharing their physical port's hardware record, the FC
// fields of its records, the link state from the 10G driver's /proc files, and its own files and
// keys.

#include <cstring>
#include <string>
#include <vector>

#include "hostile_objects.h"
#include "hosts.h"
#include "storage_fixture.h"
#include "tamsin.h"
#include "platform/sys.h"
#include "storage/node_transport.h"
#include "tamsin_link_state.h"

namespace skelder::testing {
namespace {

using storage::priv_db;

// Keeps the order of the list, so a test can check where each record was inserted. Virtual N_Ports
// are included.
std::vector<storage::u32> HostNumbers() {
  std::vector<storage::u32> out;
  for (priv_db* p : Records()) out.push_back(p->host_no);
  return out;
}

// These tests mostly call the library's inner functions and read its records directly, without the
// exported interface. Pointers to records are good only until the next ResetLibrary or NewRoot.
class TamsinTest : public StorageTest {};

// Returns members without braces, so a caller can append more, such as names or targets. The
// online member is written only when it is false.
std::string Fcoe(const char* transport, int host_no, int vports, bool online = true) {
  return std::string(R"("transport": ")") + transport + R"(", "host_no": )" + std::to_string(host_no) + R"(, "npiv_vports": )" +
         std::to_string(vports) + (online ? "" : R"(, "online": false)");
}

// A physical port P with virtual N_Ports V1 and V2, then a physical port Q: each record after a
// virtual N_Port goes in after that port's parent.
TEST_F(TamsinTest, VirtualPortsShareTheirPhysicalPort) {
  for (const char* transport : {"node", "native"}) {
    // Each round starts on a fresh root with a reset library, so no record of the previous
    // transport can satisfy the checks.
    NewRoot();
    UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201",
                                   {{0, "0x168a", "", Fcoe(transport, 3, 2)}, {1, "0x168b", "", Fcoe(transport, 4, 0)}})}));
    ASSERT_EQ(storage::load_lib(), 0u) << transport;
    // Host numbers: P 3, Q 4, V1 5, V2 6.
    EXPECT_EQ(HostNumbers(), (std::vector<storage::u32>{3, 4, 6, 5})) << transport;
    // The order above follows from the insertions. P gives 3; V1 follows it, 3 5; V2 comes after a
    // virtual N_Port and so goes in behind P, 3 6 5; Q also comes after one and goes in behind P,
    // 3 4 6 5.
    std::vector<priv_db*> r = Records();
    priv_db* p = r[0];
    priv_db* q = r[1];
    for (priv_db* v : {r[2], r[3]}) {
      EXPECT_EQ(v->port_type, storage::FC_PORTTYPE_NPIV);
      // The pointers themselves are compared: there is one hardware record, not equal copies, so a
      // change made through one port is seen by the others.
      EXPECT_EQ(v->hw_info, p->hw_info) << transport;
      EXPECT_EQ(v->parent, p) << transport;
    }
    // The later virtual N_Port stands first in the list, so npiv_index and list position run in
    // opposite directions, and a lookup by index must go by the field.
    EXPECT_EQ(r[2]->npiv_index, 2u);
    EXPECT_EQ(r[3]->npiv_index, 1u);
    EXPECT_EQ(p->parent, nullptr);
    EXPECT_EQ(p->hw_info->npiv_count, 2u);
    // Four port records but two hardware records, one each for P and Q.
    EXPECT_EQ(storage::phy_info->count, 2u);
    EXPECT_EQ(storage::get_pdb_from_user_instance(0), p);
    EXPECT_EQ(storage::get_pdb_from_user_instance(1), q);
    EXPECT_EQ(storage::get_pdb_from_user_instance(2), nullptr) << "virtual N_Ports are no instances";
    // Starts at a value that is not the answer, so the check below fails if the call does not
    // store one.
    storage::u32 instance = 9;
    ASSERT_EQ(storage::get_instance_from_pdb(q, &instance), 0u);
    EXPECT_EQ(instance, 1u);
    if (std::string(transport) == "native") {
      // Frees this round's records; p, q and r must not be used after it.
      ResetLibrary();
      continue;  // the channel's open comes with the exported queries
    }

    storage::u32 handle = 0;
    storage::u32 err = 0;
    ASSERT_EQ(storage::open_adapter(p, &handle, &err), 0u);
    EXPECT_EQ(handle, 1u);
    EXPECT_EQ(storage::get_pdb_from_user_handle(handle), p);
    // Index 0 names the physical port itself, and higher indices are matched with npiv_index: 2
    // finds r[2], and 3 finds nothing because P has only two virtual N_Ports.
    EXPECT_EQ(storage::get_vn_pdb_from_user_handle(handle, 0), p);
    EXPECT_EQ(storage::get_vn_pdb_from_user_handle(handle, 2), r[2]);
    EXPECT_EQ(storage::get_vn_pdb_from_user_handle(handle, 3), nullptr);
    // A virtual N_Port shares the descriptor and the open count of its physical port.
    ASSERT_EQ(storage::open_adapter(r[3], &handle, &err), 0u);
    EXPECT_EQ(p->hw_info->open_cnt, 2u);
    ResetLibrary();
  }
}

TEST_F(TamsinTest, VirtualPortsWithoutTheirPhysicalPortAreDropped) {
  for (const char* transport : {"node", "native"}) {
    NewRoot();
    // The first port's device is not one libtamsin takes, so its virtual N_Ports have no
    // physical port to share.
    UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201",
                                   {{0, "0x168f", "", Fcoe(transport, 3, 2)}, {1, "0x168b", "", Fcoe(transport, 4, 0)}})}));
    // Dropping ports is not an error: the load succeeds and only host 4 is left, with a single
    // hardware record.
    ASSERT_EQ(storage::load_lib(), 0u) << transport;
    EXPECT_EQ(HostNumbers(), (std::vector<storage::u32>{4})) << transport;
    EXPECT_EQ(storage::phy_info->count, 1u);
    ResetLibrary();
  }
}

TEST_F(TamsinTest, FcFieldsOfTheRecords) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201",
                                 {{0, "0x168a", "", Fcoe("node", 3, 0) + R"(, "wwnn": "0x2000000e1e500000", "wwpn": "0x2001000e1e500000")"}}),
                  StorageAdapter(1, "current", "0x8070", "0x0101", {{6, "0x8084", "", Fcoe("native", 7, 0)}})}));
  // One load covers both paths: host 3 is found through the device node and host 7 through the
  // native channel. The checks below show which fields each path fills.
  ASSERT_EQ(storage::load_lib(), 0u);
  std::vector<priv_db*> r = Records();
  ASSERT_EQ(r.size(), 2u);
  const priv_db& node = *r[0];
  EXPECT_EQ(node.wwnn, 0x2000000e1e500000u);
  EXPECT_EQ(node.wwpn, 0x2001000e1e500000u);
  EXPECT_EQ(node.port_type, storage::FC_PORTTYPE_NPORT);
  EXPECT_EQ(node.port_state, storage::kPortUp) << "from the driver's /proc file";
  EXPECT_EQ(node.drvr_inst, 0u);
  // The adapter name is vmhba followed by the host number, here 3 and below 7.
  EXPECT_EQ(Text(node.hba_name), "vmhba3");
  EXPECT_EQ(Text(node.hw_info->model_desc), "Kolvan 10G FCoE Adapter");
  EXPECT_EQ(node.hw_info->chip_rev_id, 0u) << "the node's PCI record has none";
  EXPECT_EQ(node.hw_info->mfw_version, 0u);
  EXPECT_EQ(Text(node.hw_info->phys_path), "/dev/char/vmkdriver/pwf2fc");

  const priv_db& channel = *r[1];
  EXPECT_EQ(channel.port_state, 2u) << "the driver's FC port state: online";
  EXPECT_EQ(Text(channel.hba_name), "vmhba7") << "behind the management firmware version";
  EXPECT_EQ(channel.hw_info->mfw_version, 0x081E0200u);
  EXPECT_EQ(Text(channel.hw_info->model_desc), "Kolvan Wayfarer LK2 Dual-Port 25GbE Adapter");
  EXPECT_EQ(channel.hw_info->native_driver, 1);
  EXPECT_EQ(channel.hw_info->phy_port_number, 1);
}

TEST_F(TamsinTest, LinkStateOfNodePorts) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201",
                                 {{0, "0x168a", "", Fcoe("node", 3, 1, true)}, {1, "0x168b", "", Fcoe("node", 4, 0, false)}})}));
  ASSERT_EQ(storage::load_lib(), 0u);
  // The records are hosts 3 and 4 and the virtual N_Port of host 3. Only host 4 is described as
  // offline, so the virtual N_Port must come out up like its parent.
  for (priv_db* p : Records()) {
    EXPECT_EQ(p->port_state, p->host_no == 4 ? storage::kPortDown : storage::kPortUp) << p->host_no;
  }
}

// Tests the reader of the /proc files with a record made by hand; no library is loaded. The port
// name is what ties the record to the text of a file.
class ProcFileTest : public TamsinTest {
 protected:
  void SetUp() override {
    // The base class makes the root that Dir builds on. NewRoot runs this override again, which
    // sets the name anew but leaves port_state, so tests clear that themselves.
    TamsinTest::SetUp();
    // The files hold this name as 16 hex digits without a prefix, 2001000e1e0a0b0c.
    pdb_.wwpn = 0x2001000e1e0a0b0cULL;
  }
  // Worked out on each call, so it follows root_ when NewRoot changes it. File names are appended
  // directly, without a slash.
  std::string Dir() const { return root_ + storage::kPwf2fcProcDir; }
  storage::tamsin_priv_db pdb_{};
};

TEST_F(ProcFileTest, MarkersOfAReadyPort) {
  // The order of the lines decides: a section heading, then the port's name, then the ready
  // marker. The marker may stand in a later section: in the second case the port's own section
  // says LPORT_ST_DISC, yet the result is up. A name before the first heading, or a marker before
  // the name, gives down.
  struct Case {
    const char* what;
    const char* text;
    storage::u32 state;
  } cases[] = {
      {"ready in its own section", "SCSI Device Information\n WWPN 2001000e1e0a0b0c\n LPORT_ST_READY\n", storage::kPortUp},
      {"ready in a later section", "SCSI Device Information\n WWPN 2001000e1e0a0b0c\n LPORT_ST_DISC\n"
                                   "SCSI Device Information\n WWPN 2001000e1e0a0b0d\n LPORT_ST_READY\n", storage::kPortUp},
      {"key before any section", "WWPN 2001000e1e0a0b0c\nLPORT_ST_READY\nSCSI Device Information\n", storage::kPortDown},
      {"ready before the key", "SCSI Device Information\nLPORT_ST_READY\n WWPN 2001000e1e0a0b0c\n", storage::kPortDown},
      {"no section", "LPORT_ST_READY 2001000e1e0a0b0c\n", storage::kPortDown},
      {"empty", "", storage::kPortDown},
  };
  for (const Case& c : cases) {
    NewRoot();
    WriteFile(Dir() + "3", c.text);
    // Cleared so that the state from the previous case cannot pass for this one's.
    pdb_.port_state = 0;
    storage::tamsin_get_pwf2fc_link_state(&pdb_);
    EXPECT_EQ(pdb_.port_state, c.state) << c.what;
  }
}

TEST_F(ProcFileTest, MissingFolderAndFilesMeanDown) {
  pdb_.port_state = 0;
  // The fixture makes no driver folder, so the search has nothing to open and must still set a
  // state.
  storage::tamsin_get_pwf2fc_link_state(&pdb_);
  EXPECT_EQ(pdb_.port_state, storage::kPortDown);
  // The path is given without root_, since the library puts the host root in front itself. A file
  // that is missing gives 1.
  EXPECT_EQ(storage::tamsin_read_file_for_link((std::string(storage::kPwf2fcProcDir) + "none").c_str(), &pdb_), 1u);
}

// What is not a regular file in the driver's folder is passed over without waiting (a FIFO, a
// folder); a regular file after them is still read.
TEST_F(ProcFileTest, OnlyRegularFilesAreReadAndNothingHangs) {
  // The ready file is named 4, so that it sorts behind the FIFO 1 and the folder 2 and is found
  // only if the search goes on past both.
  WriteFile(Dir() + "4", "SCSI Device Information\n WWPN 2001000e1e0a0b0c\n LPORT_ST_READY\n");
  ASSERT_EQ(::mkfifo((Dir() + "1").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((Dir() + "2").c_str(), 0700), 0);
  pdb_.port_state = 0;
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so the calls
  // run under a time bound.
  platform::testing::WithinFifoBound(Dir() + "1", [&] {
    storage::tamsin_get_pwf2fc_link_state(&pdb_);
    EXPECT_EQ(pdb_.port_state, storage::kPortUp);
    EXPECT_EQ(storage::tamsin_read_file_for_link((std::string(storage::kPwf2fcProcDir) + "1").c_str(), &pdb_), 1u);
  });
}

TEST_F(ProcFileTest, OnlyTheFirst128NamesAreTried) {
  const char* ready = "SCSI Device Information\n WWPN 2001000e1e0a0b0c\n LPORT_ST_READY\n";
  // The two sides of the limit: with 127 fillers the ready file is the 128th name and is read;
  // with 128 fillers it is the 129th and is not.
  for (int n : {128, 129}) {
    NewRoot();
    // Names sort in the order they are made; the ready port's file comes last.
    for (int i = 0; i < n - 1; ++i) {
      char name[16];
      // Three padded digits keep the names in number order, f000 up to f127, and z sorts behind
      // them all.
      std::snprintf(name, sizeof name, "f%03d", i);
      // A heading alone names no port, so a filler can never make the port ready.
      WriteFile(Dir() + name, "SCSI Device Information\n");
    }
    WriteFile(Dir() + "z", ready);
    pdb_.port_state = 0;
    storage::tamsin_get_pwf2fc_link_state(&pdb_);
    EXPECT_EQ(pdb_.port_state, n == 128 ? storage::kPortUp : storage::kPortDown) << n << " files";
  }
}

TEST_F(TamsinTest, QueryRequestsOfTheFcoeNode) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201",
                                 {{0, "0x168a", "", Fcoe("node", 3, 1) + R"(, "targets": [
                                    {"wwnn": "0x2000001b32aa0001", "wwpn": "0x2100001b32aa0001", "port_id": "0x010e00", "luns": [{"lun": 0}]},
                                    {"online": false}])"}})}));
  ASSERT_EQ(storage::load_lib(), 0u);
  priv_db* p = storage::get_pdb_from_user_instance(0);
  // Two targets are described but one is offline, and only the online one is counted.
  EXPECT_EQ(p->tgt_cnt, 1u) << "online targets";
  storage::u32 handle = 0;
  storage::u32 err = 0;
  ASSERT_EQ(storage::open_adapter(p, &handle, &err), 0u);
  priv_db* vn = storage::get_vn_pdb_from_user_handle(handle, 1);
  ASSERT_NE(vn, nullptr);
  // Picks the driver by its position in the discovery steps, so a change in their order must be
  // followed here.
  const storage::NodeDriver& pwf2fc = *storage::discovery_steps()[1].node;
  // The hardware record holds the descriptor that open_adapter obtained, so it may be read only
  // after the open.
  int fd = static_cast<int>(p->hw_info->oshandle);
  storage::u32 stat = 0;

  storage::fcoe_tgt_info tgt{};
  tgt.scsi_tgt_num = 0;
  ASSERT_EQ(storage::get_tgt_info(pwf2fc, fd, p, &tgt, &stat), 0u);
  EXPECT_EQ(tgt.wwpn, 0x2100001b32aa0001u);
  EXPECT_EQ(tgt.portid, 0x010e00u);
  tgt.scsi_tgt_num = 1;
  EXPECT_EQ(storage::get_tgt_info(pwf2fc, fd, p, &tgt, &stat), 1u);
  // The failed request returns 1 and puts its reason in stat. This status is the one the exported
  // target query passes over instead of reporting.
  EXPECT_EQ(stat, 13u) << "offline";

  // Statistics of the port and of its virtual N_Port, on the one descriptor.
  storage::fcoe_port_stats stats{};
  ASSERT_EQ(storage::get_port_stats(pwf2fc, fd, p, &stats, &stat), 0u);
  // Saved because the next call writes into the same record. If that call wrote nothing, the two
  // values would be equal and the check would fail.
  storage::u64 own = stats.counters[0];
  // The descriptor is the same as before; the record passed along selects whose counters are
  // returned.
  ASSERT_EQ(storage::get_port_stats(pwf2fc, fd, vn, &stats, &stat), 0u);
  EXPECT_NE(stats.counters[0], own);

  storage::fcoe_fcf_info fcf{};
  ASSERT_EQ(storage::get_fcf_info(pwf2fc, fd, p, &fcf, &stat), 0u);
  EXPECT_EQ(fcf.fc_map, 0x0EFC00u);
  EXPECT_EQ(fcf.fcf_selected, 1);
}

TEST_F(TamsinTest, ItsOwnFileKeyAndStatus) {
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", "", Fcoe("node", 3, 0)}})}));
  EXPECT_EQ(std::string(storage::library().shared_file), "/tmp/tamsin_shared.dat");
  ASSERT_EQ(TAMSIN_LoadLibrary(), 0u);
  // shared_file is a path as the host sees it; on disk it lies below root_.
  EXPECT_EQ(FileSize(root_ + "/tmp/tamsin_shared.dat"), static_cast<off_t>(storage::kSharedDataSize));
  // SetOf looks up a set without creating one, so a result of 0 or more means that loading the
  // library made it.
  EXPECT_GE(SetOf(storage::db_semkey()), 0);
  EXPECT_NE(storage::db_semkey(), 812) << "moved by the host root";
  ASSERT_EQ(TAMSIN_FreeLibrary(), 0u);
  // Freeing the last use removes both the shared file and the semaphore set, so nothing is left
  // for a later process.
  EXPECT_FALSE(Exists(root_ + "/tmp/tamsin_shared.dat"));
  EXPECT_EQ(SetOf(storage::db_semkey()), -1);

  NewRoot();
  UseHost(HostOf({StorageAdapter(0, "10g", "0x168a", "0x0201", {{0, "0x168a", "", Fcoe("node", 3, 0)}})}, R"("host": {"euid": 500})"));
  // With an effective user ID of 500 instead of 0 the load is refused, although the adapter is the
  // same as above.
  EXPECT_EQ(TAMSIN_LoadLibrary(), 0x60000001u);
}

}  // namespace
}  // namespace skelder::testing
