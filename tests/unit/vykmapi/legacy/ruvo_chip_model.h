#pragma once
// A legacy gigabit chip (Ruvo, nic_type 2) and its driver, for the chip layer's tests: device
// registers, on-chip memory, PHY registers, the NVRAM, the ZKE management processor's window,
// the on-chip CPUs, the SMBus block the ASF test drives, and the driver's loopback modes.
//
// The model is a platform backend over the simulated host's: it answers the requests that name
// its interface (by default "vmnic9", which the simulated host does not have) and passes every
// other call on. It answers
//   - on a datagram socket: the legacy driver's private request (SIOCDEVPRIVATE+7: suspend and
//     resume, register and memory access, loopback modes, interrupt test, the driver's own
//     loopback test), ETHTOOL_GEEPROM/SEEPROM (the legacy NVRAM loop) and the MII requests;
//   - on the driver node: the private register commands (selector 0 device registers, 2 the ZKE
//     window), ETHTOOL_GEEPROM/SEEPROM, ETHTOOL_GPERMADDR, ETHTOOL_GSET and the MII requests;
// and keeps the driver's information file (/proc/net/nicinfo/<interface>.info) in the host
// folder. ModelPackets answers the packet-loopback test's raw sockets from the loopback mode.
// Time is the platform clock: tests install a FakeClock, so no wait is real.

#include <array>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/gigabit/packet_sockets.h"

namespace skelder::testing::ruvo {

enum class Op {
  kRegRead,
  kRegWrite,
  kMemRead,
  kMemWrite,
  kPhyRead,
  kPhyWrite,
  kEepromRead,   // address: any NVRAM byte of the piece
  kEepromWrite,
  kZkeRead,
  kZkeWrite,
  kLegacy,       // address: the legacy command
  kPermAddr,
  kNodeOpen,
};

// A request that fails with `error`: every matching one (nth 0) or only the nth (from 1).
struct Fault {
  Op op;
  std::optional<std::uint32_t> address;
  int nth = 0;
  int error = EIO;
  int seen = 0;
};

// One request the chip answered.
struct Access {
  Op op;
  std::uint32_t address;
  std::uint32_t value;
};

// The bits of a register under test: read-only bits keep their value, read-write bits take the
// written one (the others keep theirs).
struct Bits {
  std::uint32_t read_only;
  std::uint32_t read_write;
};

class ChipModel final : public platform::ForwardingBackend {
 public:
  ChipModel(platform::Backend& next, std::string host_root, std::string interface = "vmnic9");
  ~ChipModel() override;

  const std::string& interface() const { return interface_; }
  // A record of this chip: nic_type 2, the earlier maker's vendor id, the given chip id, the
  // driver ("gallnic" 7.2.1 unless given), twisted-pair media.
  AdapterRecord Record(std::uint32_t chip_rev_id, const char* driver = "gallnic", const char* version = "7.2.1") const;

  // Chip state.
  std::map<std::uint32_t, std::uint32_t> registers;
  std::map<std::uint32_t, Bits> register_bits;
  std::map<std::uint32_t, std::uint32_t> memory;
  std::set<std::uint32_t> stuck_memory;  // words whose writes do not take
  std::map<std::uint32_t, std::uint32_t> phy;
  std::map<std::uint32_t, Bits> phy_bits;
  std::uint16_t phy_address = 1;
  std::vector<std::uint8_t> nvram;
  std::map<std::uint32_t, std::uint32_t> zke;
  int zke_start_reads = 2;  // status reads after a start until the firmware reports ready
  bool zke_starts = true;

  // On-chip CPUs: whether a halt request halts them, and the test program's report (an error
  // code; none: it never reports) after `report_after` breakpoint reads.
  bool cpus_halt = true;
  std::optional<std::uint16_t> rx_report = 0;
  std::optional<std::uint16_t> tx_report = 0;
  int report_after = 3;

  // SMBus block: whether a reset clears its bit, timers (by register) that never run, event
  // selectors that never set their bit, event bits that never clear, the timestamp counter.
  bool asf_reset_clears = true;
  std::set<std::uint32_t> dead_timers;
  std::set<std::uint32_t> dead_events;
  std::uint32_t stuck_rx_events = 0;
  bool timestamp_runs = true;

  // Driver.
  std::array<std::uint8_t, 6> permanent_mac{0x00, 0x0a, 0xf7, 0x11, 0x22, 0x33};
  bool suspended = false;
  bool link_up = true;
  std::set<std::uint32_t> speeds_without_link;  // external loopback speeds
  bool interrupt_passes = true;
  bool info_file = true;
  std::uint8_t ethtool_port = 0;  // ETHTOOL_GSET's port: 0 twisted pair, 3 fibre
  std::string info_version = "7.2.1";
  std::uint32_t loopback_command = 0;  // the last "on" command (12, 14, 20), 0 when off
  std::uint32_t loopback_speed = 0;

  std::vector<Fault> faults;
  std::vector<Access> log;

  // Rewrites the driver's information file from the state above (or removes it).
  void WriteInfoFile() const;
  // The accesses of one kind, in order.
  std::vector<Access> Accesses(Op op) const;
  // Value of a register as the chip reads it.
  std::uint32_t Register(std::uint32_t reg) const;
  // Whether the loopback mode returns frames now.
  bool LoopsBack() const;

  int Open(const char* host_path, int flags, mode_t mode) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;

 private:
  struct Cpu {
    std::uint32_t base;
    bool running = false;
    int breakpoint_reads = 0;
    const std::optional<std::uint16_t>* report;
  };

  int Fail(Op op, std::uint32_t address);  // the errno of a matching fault, else 0
  int NodeRequest(unsigned long request, std::uint8_t* ifreq);
  int SocketRequest(unsigned long request, std::uint8_t* ifreq);
  int Legacy(std::uint8_t* block);
  int Eeprom(std::uint8_t* record);
  int Mii(unsigned long request, std::uint8_t* data);
  int PermAddr(std::uint8_t* record);
  int Settings(std::uint8_t* record);  // ETHTOOL_GSET
  int Private(std::uint8_t* block);

  bool ReadRegister(std::uint32_t reg, std::uint32_t* value);
  bool WriteRegister(std::uint32_t reg, std::uint32_t value);
  void SmbusWrite(std::uint32_t reg, std::uint32_t value);
  std::uint32_t SmbusControl() const;
  Cpu* CpuOf(std::uint32_t reg);
  std::uint32_t ZkeRead(std::uint32_t reg);
  void ZkeWrite(std::uint32_t reg, std::uint32_t value);

  std::string root_;
  std::string interface_;
  std::set<int> nodes_;
  Cpu rx_{0x5000, false, 0, &rx_report};
  Cpu tx_{0x5400, false, 0, &tx_report};
  std::set<std::uint32_t> running_timers_;
  bool timestamp_enabled_ = false;
  std::uint32_t timestamp_ = 0;
  int zke_reads_since_start_ = -1;
};

// The raw packet sockets of the loopback test, answered from the model's loopback mode: a
// frame sent while the mode loops back comes back (or `foreign` frames come instead); with
// nothing to receive the receive time-out passes on the clock.
class ModelPackets final : public PacketSockets {
 public:
  ModelPackets(ChipModel& chip, platform::FakeClock& clock) : chip_(chip), clock_(clock) {}

  bool foreign = false;
  bool open_fails = false;
  bool bind_fails = false;
  int sent = 0;
  int open_sockets = 0;

  int Open(std::uint16_t ethertype) override;
  int InterfaceIndex(int fd, const char* name, int* index) override;
  int Bind(int fd, int index, std::uint16_t ethertype) override;
  int SetTimeout(int fd, bool receive, int seconds) override;
  long Send(int fd, const std::uint8_t* frame, std::size_t length) override;
  long Receive(int fd, std::uint8_t* frame, std::size_t length) override;
  std::time_t Now() override;
  int Close(int fd) override;

 private:
  ChipModel& chip_;
  platform::FakeClock& clock_;
  std::deque<std::vector<std::uint8_t>> queue_;
  int next_fd_ = 9000;
};

}  // namespace skelder::testing::ruvo
