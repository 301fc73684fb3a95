/*
 * Simulates a gigabit network chip, its driver and its packet sockets in memory, so that the
 * legacy code can run without hardware. ChipModel answers opens, closes and ioctls for one
 * interface and passes the others to the next backend. A request is sorted by descriptor and
 * command, checked against the injected faults, logged, and applied to the register, memory, PHY
 * or NVRAM state. ModelPackets asks the chip whether a loopback is on to decide if a sent frame
 * comes back, and moves the shared clock on when a receive has to wait.
 */
#include "ruvo_chip_model.h"

#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/driver_paths.h"
#include "platform/product_data.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace skelder::testing::ruvo {

namespace {

// The same bit is the halt request in a CPU's mode register and the halted flag in its state
// register.
constexpr std::uint32_t kCpuHalt = 0x400;
constexpr std::uint32_t kSmbusControl = 0x6C00;
constexpr std::uint32_t kSmbusFirst = 0x6C04;
constexpr std::uint32_t kSmbusTimestamp = 0x6C20;
constexpr std::uint32_t kRxEvent = 0x6810;
constexpr std::uint32_t kTxEvent = 0x6820;
// The SMBus timers (register, control bit while running).
constexpr std::pair<std::uint32_t, std::uint32_t> kTimers[] = {
    {0x6C0C, 1u << 2}, {0x6C10, 1u << 3}, {0x6C14, 1u << 4}, {0x6C18, 1u << 5}, {0x6C1C, 1u << 6}};
// Indexed by the event selector, whose bit 3 picks the register: entries 1 to 7 are bits of
// kTxEvent, 8 to 15 bits of kRxEvent. Selector 4 gives bit 5 of the first, selector 10 bit 3 of
// the second.
constexpr std::uint32_t kEventBit[16] = {0, 1, 2, 3, 5, 7, 12, 14, 0, 1, 3, 5, 7, 12, 14, 16};

constexpr std::uint32_t kZkeMode = 0x0000;
constexpr std::uint32_t kZkeStatus = 0x400C;
constexpr std::uint32_t kZkeReady = 0x100;
constexpr std::uint32_t kZkeHalted = 0x10000000;

// Copied with memcpy because the caller's bytes need not be aligned for a 32-bit read.
std::uint32_t Word(const std::uint8_t* p, std::size_t at) {
  std::uint32_t v = 0;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}
// The caller's data pointer is stored directly after the interface name, and is copied out for the
// same alignment reason.
std::uint8_t* DataPointer(std::uint8_t* ifreq) {
  void* data = nullptr;
  std::memcpy(&data, ifreq + kIfNameSize, sizeof data);
  return static_cast<std::uint8_t*>(data);
}

// Only the read_write bits take the new value. With old 0xF0, value 0x0F and a mask of 0x03 the
// result is 0xF3.
std::uint32_t Masked(std::uint32_t old, std::uint32_t value, const Bits& bits) {
  return (old & ~bits.read_write) | (value & bits.read_write);
}

}  // namespace

ChipModel::ChipModel(platform::Backend& next, std::string host_root, std::string interface)
    : ForwardingBackend(next), root_(std::move(host_root)), interface_(std::move(interface)) {
  phy[2] = 0x0020;
  phy[3] = 0x60B1;
  zke[kZkeMode] = 1;
  zke[0x4000] = 0x5A4B4521;
  zke[kZkeStatus] = kZkeReady;
  // Written with the fields' starting values. A test that changes one of them directly sees it in
  // the file only after the next WriteInfoFile.
  WriteInfoFile();
}

ChipModel::~ChipModel() {
  std::error_code ignored;
  // The error_code overload does not throw on a file that is already gone, which matters in a
  // destructor.
  std::filesystem::remove(root_ + std::string(kLegacyInfoDir) + "/" + interface_ + ".info", ignored);
}

AdapterRecord ChipModel::Record(std::uint32_t chip_rev_id, const char* driver, const char* version) const {
  AdapterRecord rec{};
  // The record starts zeroed, and 0 is a valid descriptor, so these three must be set to -1 to
  // mean not open and not held.
  rec.fd = -1;
  rec.hMutex = -1;
  rec.diag_fd = -1;
  rec.info.nic_type = kNicLegacyGigabit;
  std::snprintf(rec.service_name, sizeof rec.service_name, "%s", interface_.c_str());
  std::snprintf(rec.driver_name, sizeof rec.driver_name, "%s", driver);
  std::snprintf(rec.info.driver_version, sizeof rec.info.driver_version, "%s", version);
  unsigned major = 0, minor = 0, build = 0;
  // A version of "3.137.1" gives 3, 137 and 1. Parts that are missing stay 0, because the
  // variables are set before the scan.
  std::sscanf(version, "%u.%u.%u", &major, &minor, &build);
  rec.drv_major = major;
  rec.drv_minor = minor;
  rec.drv_build = build;
  rec.vendor_id = product::kPelorinVendorId;
  rec.device_id = 0x1659;
  rec.chip_rev_id = chip_rev_id;
  rec.media_type = 1;
  rec.pci_bus = 7;
  return rec;
}

void ChipModel::WriteInfoFile() const {
  const std::string folder = root_ + kLegacyInfoDir;
  const std::string path = folder + "/" + interface_ + ".info";
  std::error_code ignored;
  // With info_file off, a file written earlier is removed, so the library finds none for this
  // interface.
  if (!info_file) {
    std::filesystem::remove(path, ignored);
    return;
  }
  std::filesystem::create_directories(folder, ignored);
  std::ofstream out(path, std::ios::trunc);
  char mac[24];
  std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", permanent_mac[0], permanent_mac[1], permanent_mac[2],
                permanent_mac[3], permanent_mac[4], permanent_mac[5]);
  out << "Description\tlegacy gigabit\n"
      << "Driver_Version\t" << info_version << "\n"
      << "Permanent_HWaddr\t" << mac << "\n"
      << "Current_HWaddr\t" << mac << "\n"
      << "Link\t" << (link_up ? "up" : "down") << "\n"
      << "State\t" << (suspended ? "suspended" : "up") << "\n";
}

std::vector<Access> ChipModel::Accesses(Op op) const {
  std::vector<Access> out;
  for (const Access& a : log) {
    if (a.op == op) out.push_back(a);
  }
  return out;
}

bool ChipModel::LoopsBack() const {
  if (loopback_command == 0) return false;
  // An external loopback needs a link at the speed that was asked for, so it returns frames only
  // when that speed is not listed as having none. The MAC and PHY loopbacks do not depend on the
  // speed.
  if (loopback_command == kLegacyExtLoopbackOn) return speeds_without_link.count(loopback_speed) == 0;
  return true;
}

// Returns the errno to fail with, or 0. A fault without an address matches any address. An nth of
// 0 fails every match, and an nth of 2 only the second. The first fault that fires ends the
// search, so later ones do not count that access. Callers ask before they log, so a failed access
// is not in the log under that operation.
int ChipModel::Fail(Op op, std::uint32_t address) {
  for (Fault& f : faults) {
    if (f.op != op || (f.address && *f.address != address)) continue;
    ++f.seen;
    if (f.nth == 0 || f.nth == f.seen) return f.error;
  }
  return 0;
}

int ChipModel::Open(const char* host_path, int flags, mode_t mode) {
  const std::string node = std::string(platform::kNicNodeDir) + "/" + interface_;
  if (host_path == nullptr || node != host_path) return next_.Open(host_path, flags, mode);
  if (int e = Fail(Op::kNodeOpen, 0)) {
    errno = e;
    return -1;
  }
  // A real descriptor on /dev/null gives a number that the process uses for nothing else, so Ioctl
  // can recognise the node by its number alone.
  const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (fd >= 0) nodes_.insert(fd);
  return fd;
}

int ChipModel::Close(int fd) {
  // The number is forgotten before it is closed, since the system may hand it out again for
  // something unrelated.
  if (nodes_.erase(fd) != 0) return ::close(fd);
  return next_.Close(fd);
}

// The handlers below return 0 or an errno value; only here is that turned into the -1 and errno of
// a system call. A node is known by its descriptor, a socket request by its command and the
// interface name in its argument.
int ChipModel::Ioctl(int fd, unsigned long request, void* arg) {
  auto* ifreq = static_cast<std::uint8_t*>(arg);
  int rc = 0;
  if (nodes_.count(fd) != 0) {
    rc = NodeRequest(request, ifreq);
  } else {
    const bool ours = request == kIoctlLegacyPrivate || request == SIOCETHTOOL || request == SIOCGMIIPHY ||
                      request == SIOCGMIIREG || request == SIOCSMIIREG;
    if (!ours || ifreq == nullptr || ::strncmp(reinterpret_cast<const char*>(ifreq), interface_.c_str(), 16) != 0) {
      return next_.Ioctl(fd, request, arg);
    }
    rc = SocketRequest(request, ifreq);
  }
  if (rc != 0) {
    errno = rc;
    return -1;
  }
  return 0;
}

int ChipModel::NodeRequest(unsigned long request, std::uint8_t* ifreq) {
  switch (request) {
    case SIOCDEVPRIVATE: return Private(DataPointer(ifreq));
    case SIOCETHTOOL: {
      std::uint8_t* record = DataPointer(ifreq);
      if (Word(record, 0) == ETHTOOL_GPERMADDR) return PermAddr(record);
      if (Word(record, 0) == ETHTOOL_GSET) return Settings(record);
      return Eeprom(record);
    }
    case SIOCGMIIPHY:
    case SIOCGMIIREG:
    case SIOCSMIIREG: return Mii(request, ifreq + kIfNameSize);
    default: return ENOTTY;
  }
}

int ChipModel::SocketRequest(unsigned long request, std::uint8_t* ifreq) {
  switch (request) {
    case kIoctlLegacyPrivate: return Legacy(ifreq);
    // On a socket only the EEPROM commands are served. The permanent address and settings commands
    // get EOPNOTSUPP here, though the node answers them.
    case SIOCETHTOOL: return Eeprom(DataPointer(ifreq));
    // Ioctl lets only the three MII requests through besides the two above, so nothing else can
    // arrive here.
    default: return Mii(request, ifreq + kIfNameSize);
  }
}

int ChipModel::Private(std::uint8_t* block) {
  const std::uint32_t command = BlockWord(block, kPrivCommand);
  const std::uint32_t offset = BlockWord(block, kPrivArg);
  const std::uint32_t selector = BlockWord(block, kPrivSelector);
  std::uint32_t value = BlockWord(block, kPrivValue);
  switch (command) {
    case PLOR_VMWARE_CIM_CMD_REG_READ:
      if (selector == PLOR_VMWARE_REG_ACCESS_ZKE_REG) {
        if (int e = Fail(Op::kZkeRead, offset)) return e;
        value = ZkeRead(offset);
        log.push_back({Op::kZkeRead, offset, value});
      } else if (selector == PLOR_VMWARE_REG_ACCESS_DEVICE_REG) {
        // A failed device register access is always EIO, whatever errno the fault names, because
        // ReadRegister reports only success or failure. The ZKE path above returns the fault's own
        // errno.
        if (!ReadRegister(offset, &value)) return EIO;
      } else {
        value = 0;
      }
      SetBlockWord(block, kPrivValue, value);
      return 0;
    case PLOR_VMWARE_CIM_CMD_REG_WRITE:
      if (selector == PLOR_VMWARE_REG_ACCESS_ZKE_REG) {
        if (int e = Fail(Op::kZkeWrite, offset)) return e;
        log.push_back({Op::kZkeWrite, offset, value});
        ZkeWrite(offset, value);
        return 0;
      }
      return WriteRegister(offset, value) ? 0 : EIO;
    case PLOR_VMWARE_CIM_CMD_ENABLE_NIC:
    case PLOR_VMWARE_CIM_CMD_DISABLE_NIC:
    case PLOR_VMWARE_CIM_CMD_DRIVER_INFO:
    case PLOR_VMWARE_CIM_CMD_NIC_STATUS: return 0;
    default: return EOPNOTSUPP;
  }
}

// Works on a copy of the request and stores it back only on success, so a failed command leaves
// the caller's block as it was. A register or memory command that succeeds is logged twice, once
// as the command and once as the access.
int ChipModel::Legacy(std::uint8_t* block) {
  LegacyRequest req;
  std::memcpy(&req, block, sizeof req);
  if (int e = Fail(Op::kLegacy, req.command)) return e;
  log.push_back({Op::kLegacy, req.command, req.arg});
  switch (req.command) {
    case kLegacySuspend:
      suspended = true;
      WriteInfoFile();
      break;
    case kLegacyResume:
      suspended = false;
      WriteInfoFile();
      break;
    case kLegacyRegRead:
      if (!ReadRegister(req.arg, &req.value)) return EIO;
      break;
    case kLegacyRegWrite:
      if (!WriteRegister(req.arg, req.value)) return EIO;
      break;
    case kLegacyMemRead:
      if (int e = Fail(Op::kMemRead, req.arg)) return e;
      req.value = memory[req.arg];
      log.push_back({Op::kMemRead, req.arg, req.value});
      break;
    case kLegacyMemWrite:
      if (int e = Fail(Op::kMemWrite, req.arg)) return e;
      log.push_back({Op::kMemWrite, req.arg, req.value});
      // A stuck address accepts the write and reports success, but keeps its old value, as a bad
      // memory cell would. Only reading it back shows the failure.
      if (stuck_memory.count(req.arg) == 0) memory[req.arg] = req.value;
      break;
    case kLegacyMacLoopbackOn:
    case kLegacyPhyLoopbackOn:
      loopback_command = req.command;
      break;
    case kLegacyExtLoopbackOn:
      loopback_command = req.command;
      loopback_speed = req.arg;
      // The link follows the requested speed, and the info file is rewritten so that its Link line
      // agrees.
      link_up = speeds_without_link.count(req.arg) == 0;
      WriteInfoFile();
      break;
    case kLegacyMacLoopbackOff:
    case kLegacyPhyLoopbackOff:
    case kLegacyExtLoopbackOff:
      loopback_command = 0;
      break;
    // The result goes back in arg, not in value.
    case kLegacyInterruptTest: req.arg = interrupt_passes ? 1 : 0; break;
    case kLegacyDriverLoopback: break;
    default: return EOPNOTSUPP;
  }
  std::memcpy(block, &req, sizeof req);
  return 0;
}

int ChipModel::Eeprom(std::uint8_t* record) {
  EepromRequest head;
  std::memcpy(&head, record, sizeof head);
  std::uint8_t* data = record + sizeof head;
  const bool read = head.command == ETHTOOL_GEEPROM;
  if (!read && head.command != ETHTOOL_SEEPROM) return EOPNOTSUPP;
  // Faults are checked byte by byte, so one set at 0x105 also fails a 16-byte request that starts
  // at 0x100. A fault without an address counts bytes here, not requests.
  for (std::uint32_t i = 0; i < head.length; ++i) {
    if (int e = Fail(read ? Op::kEepromRead : Op::kEepromWrite, head.offset + i)) return e;
  }
  // The sum is made in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits
  // and pass the check.
  if (std::uint64_t{head.offset} + head.length > nvram.size()) return EINVAL;
  log.push_back({read ? Op::kEepromRead : Op::kEepromWrite, head.offset, head.length});
  if (read) {
    std::memcpy(data, nvram.data() + head.offset, head.length);
  } else {
    std::memcpy(nvram.data() + head.offset, data, head.length);
  }
  return 0;
}

int ChipModel::PermAddr(std::uint8_t* record) {
  if (int e = Fail(Op::kPermAddr, 0)) return e;
  ethtool_perm_addr head;
  std::memcpy(&head, record, sizeof head);
  // A buffer too small for the address is refused before anything is written to it. Otherwise the
  // size field is set to the address's real length.
  if (head.size < permanent_mac.size()) return EINVAL;
  head.size = static_cast<std::uint32_t>(permanent_mac.size());
  std::memcpy(record, &head, sizeof head);
  std::memcpy(record + sizeof head, permanent_mac.data(), permanent_mac.size());
  return 0;
}

int ChipModel::Settings(std::uint8_t* record) {
  ethtool_cmd cmd;
  std::memcpy(&cmd, record, sizeof cmd);
  cmd.port = ethtool_port;
  ethtool_cmd_speed_set(&cmd, link_up ? 1000 : 0);
  cmd.duplex = DUPLEX_FULL;
  std::memcpy(record, &cmd, sizeof cmd);
  return 0;
}

int ChipModel::Mii(unsigned long request, std::uint8_t* data) {
  mii_ioctl_data mii;
  std::memcpy(&mii, data, sizeof mii);
  switch (request) {
    case SIOCGMIIPHY: mii.phy_id = phy_address; break;
    case SIOCGMIIREG: {
      if (int e = Fail(Op::kPhyRead, mii.reg_num)) return e;
      mii.val_out = static_cast<std::uint16_t>(phy[mii.reg_num]);
      log.push_back({Op::kPhyRead, mii.reg_num, mii.val_out});
      break;
    }
    case SIOCSMIIREG: {
      if (int e = Fail(Op::kPhyWrite, mii.reg_num)) return e;
      log.push_back({Op::kPhyWrite, mii.reg_num, mii.val_in});
      auto bits = phy_bits.find(mii.reg_num);
      // A register listed in phy_bits changes only in its writable bits. The log above holds the
      // value as it was sent, which can differ from what is stored.
      phy[mii.reg_num] = bits != phy_bits.end() ? Masked(phy[mii.reg_num], mii.val_in, bits->second) : mii.val_in;
      break;
    }
    default: return ENOTTY;
  }
  std::memcpy(data, &mii, sizeof mii);
  return 0;
}

// Each CPU owns the 0x100 addresses from its base, the end not included. An address outside both
// gives null.
ChipModel::Cpu* ChipModel::CpuOf(std::uint32_t reg) {
  if (reg >= rx_.base && reg < rx_.base + 0x100) return &rx_;
  if (reg >= tx_.base && reg < tx_.base + 0x100) return &tx_;
  return nullptr;
}

// A register that was never written reads 0, and looking it up does not create it. The SMBus
// control register is put together on each read, because some of its bits show which timers are
// running.
std::uint32_t ChipModel::Register(std::uint32_t reg) const {
  if (reg == kSmbusControl) return SmbusControl();
  auto it = registers.find(reg);
  return it != registers.end() ? it->second : 0;
}

std::uint32_t ChipModel::SmbusControl() const {
  auto it = registers.find(kSmbusControl);
  std::uint32_t control = it != registers.end() ? it->second : 0;
  for (const auto& [reg, bit] : kTimers) {
    if (running_timers_.count(reg) != 0) control |= bit;
  }
  return control;
}

bool ChipModel::ReadRegister(std::uint32_t reg, std::uint32_t* value) {
  if (Fail(Op::kRegRead, reg) != 0) return false;
  std::uint32_t v = Register(reg);
  // Added to the answer only, not to the stored value, so clearing the register does not remove
  // these bits.
  if (reg == kRxEvent) v |= stuck_rx_events;
  // Each read moves the running timestamp on by 7, so two reads in a row differ without any real
  // time passing.
  if (reg == kSmbusTimestamp && timestamp_enabled_) v = timestamp_ += 7;
  if (Cpu* cpu = CpuOf(reg); cpu != nullptr && reg == cpu->base + 0x34 && cpu->running && cpu->report->has_value()) {
    // Polls are counted from the CPU's last start. With report_after at 2, the first two reads
    // give the stored value and the third gives the report with 0xAA0000 set in it.
    if (++cpu->breakpoint_reads > report_after) v = 0xAA0000 | **cpu->report;
  }
  log.push_back({Op::kRegRead, reg, v});
  *value = v;
  return true;
}

bool ChipModel::WriteRegister(std::uint32_t reg, std::uint32_t value) {
  if (Fail(Op::kRegWrite, reg) != 0) return false;
  log.push_back({Op::kRegWrite, reg, value});
  if (reg >= kSmbusControl && reg <= kSmbusTimestamp) {
    SmbusWrite(reg, value);
    return true;
  }
  if (Cpu* cpu = CpuOf(reg); cpu != nullptr) {
    const std::uint32_t mode = cpu->base;
    const std::uint32_t state = cpu->base + 4;
    if (reg == mode) {
      registers[mode] = value;
      if ((value & kCpuHalt) != 0) {
        cpu->running = false;
        // With cpus_halt off the CPU stops, but its state register never gains the halted flag, so
        // code that waits for the flag finds a CPU that does not answer.
        if (cpus_halt) registers[state] |= kCpuHalt;
      } else if (value == 0) {
        // A mode of 0 runs the CPU only if the register at base + 0x1C was given a nonzero value
        // beforehand, so that write has to come first.
        cpu->running = registers[cpu->base + 0x1C] != 0;
        cpu->breakpoint_reads = 0;
        registers[state] &= ~kCpuHalt;
      }
      return true;
    }
    if (reg == state) {
      // Writing the state register clears it, whatever the value. The halted flag comes straight
      // back while the mode register still asks for a halt.
      registers[state] = (registers[mode] & kCpuHalt) != 0 && cpus_halt ? kCpuHalt : 0;
      return true;
    }
  }
  // Other registers in a CPU's window also end up here and are stored like any other.
  auto bits = register_bits.find(reg);
  registers[reg] = bits != register_bits.end() ? Masked(Register(reg), value, bits->second) : value;
  return true;
}

void ChipModel::SmbusWrite(std::uint32_t reg, std::uint32_t value) {
  if (reg != kSmbusControl) {
    registers[reg] = value;
    for (const auto& [timer, bit] : kTimers) {
      // A nonzero value starts a timer. A dead timer stores the value but never counts as running,
      // so its control bit never shows.
      if (timer == reg && value != 0 && dead_timers.count(reg) == 0) running_timers_.insert(reg);
    }
    return;
  }
  if ((value & 1) != 0) {
    // Reset: every SMBus register and timer, and the event bits.
    for (std::uint32_t r = kSmbusFirst; r <= kSmbusTimestamp; r += 4) registers[r] = 0;
    running_timers_.clear();
    timestamp_enabled_ = false;
    registers[kRxEvent] = 0;
    registers[kTxEvent] = 0;
    // With asf_reset_clears off, the reset bit stays set, and code that waits for it to clear sees
    // a reset that never finishes. The other bits of the written value are ignored during a reset.
    registers[kSmbusControl] = asf_reset_clears ? 0 : 1;
    return;
  }
  const std::uint32_t selector = (value >> 8) & 0xFF;
  if (selector >= 1 && selector <= 15) {
    // A write of 0x0A00 carries selector 10 and sets bit 3 of kRxEvent. A dead event leaves the
    // event register alone, while the control value is stored all the same.
    if (dead_events.count(selector) == 0) registers[(selector & 8) != 0 ? kRxEvent : kTxEvent] |= 1u << kEventBit[selector];
    registers[kSmbusControl] = value;
    return;
  }
  if ((value & 0x10) != 0) running_timers_.erase(0x6C14);  // clears the poll time-out
  if ((value & 2) != 0) timestamp_enabled_ = true;
  if (value == 0 && !timestamp_runs) running_timers_.clear();
  // Bit 4 is an order to clear and is not stored. On a read the same bit means that the 0x6C14
  // timer is running, so a stored copy would show a timer that has just been stopped.
  registers[kSmbusControl] = value & ~0x10u;
}

std::uint32_t ChipModel::ZkeRead(std::uint32_t reg) {
  if (reg == kZkeStatus && zke_reads_since_start_ >= 0) {
    // A count of -1 means that no start is pending. With zke_start_reads at 3, the status reads 0
    // three times after a start and ready on the fourth. With zke_starts off it never becomes
    // ready.
    if (zke_starts && ++zke_reads_since_start_ > zke_start_reads) {
      zke[kZkeStatus] = kZkeReady;
      zke_reads_since_start_ = -1;
    }
  }
  return zke[reg];
}

void ChipModel::ZkeWrite(std::uint32_t reg, std::uint32_t value) {
  if (reg != kZkeMode) {
    zke[reg] = value;
    return;
  }
  zke[kZkeMode] = value;
  // A halt takes effect at once, and wins if both bits are written together. Bit 0 starts the
  // processor only from the halted state, so a restart takes two writes, 2 and then 1; writing 1
  // to a running processor changes no status.
  if ((value & 2) != 0) {
    zke[kZkeStatus] = kZkeHalted;
    zke_reads_since_start_ = -1;
  } else if ((value & 1) != 0 && zke[kZkeStatus] == kZkeHalted) {
    zke[kZkeStatus] = 0;
    zke_reads_since_start_ = 0;
  }
}

int ModelPackets::Open(std::uint16_t) {
  if (open_fails) {
    errno = EPERM;
    return -1;
  }
  ++open_sockets;
  // The numbers are made up and not reused, and no system descriptor stands behind them.
  return next_fd_++;
}

int ModelPackets::InterfaceIndex(int, const char* name, int* index) {
  if (chip_.interface() != name) {
    errno = ENODEV;
    return -1;
  }
  *index = 9;
  return 0;
}

int ModelPackets::Bind(int, int, std::uint16_t) {
  if (bind_fails) {
    errno = EADDRNOTAVAIL;
    return -1;
  }
  return 0;
}

int ModelPackets::SetTimeout(int, bool, int) { return 0; }

long ModelPackets::Send(int, const std::uint8_t* frame, std::size_t length) {
  ++sent;
  // In this mode an unrelated 64-byte frame arrives in place of the one sent, even with a loopback
  // on. With neither, the frame is lost, but the send still counts and reports its full length.
  if (foreign) {
    std::vector<std::uint8_t> other(64, 0x11);
    queue_.push_back(other);
  } else if (chip_.LoopsBack()) {
    queue_.emplace_back(frame, frame + length);
  }
  return static_cast<long>(length);
}

long ModelPackets::Receive(int, std::uint8_t* frame, std::size_t length) {
  if (queue_.empty()) {
    // Stands for a receive that timed out: the fake clock jumps five seconds and the caller gets
    // EAGAIN, without any real waiting.
    clock_.Advance(5 * 1000000);
    errno = EAGAIN;
    return -1;
  }
  std::vector<std::uint8_t> next = queue_.front();
  queue_.pop_front();
  // The foreign frame goes back into the queue, so the supply never runs dry. Each receive costs a
  // second of fake time, which lets a caller's time limit end its loop.
  if (foreign) {
    clock_.Advance(1000000);
    queue_.push_back(next);
  }
  // A frame longer than the buffer is cut to fit, and the count returned is what was copied.
  const std::size_t n = std::min(length, next.size());
  std::memcpy(frame, next.data(), n);
  return static_cast<long>(n);
}

std::time_t ModelPackets::Now() { return static_cast<std::time_t>(clock_.NowMicroseconds() / 1000000); }

int ModelPackets::Close(int) {
  --open_sockets;
  // All sockets share one queue. Emptying it with the last close keeps an unread frame from
  // reaching a socket opened later.
  if (open_sockets == 0) queue_.clear();
  return 0;
}

}  // namespace skelder::testing::ruvo
