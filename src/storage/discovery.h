#pragma once
// How the library setup finds the storage ports: one scan per driver, in an order each library
// gives, over the driver's character node or over the platform's management channel. Both kinds
// fill the records of the instance database with its allocation functions; what a port reply
// carries into the records is each library's own (port_records.h).

#include <cstddef>
#include <span>

#include "platform/vmkmgmt.h"
#include "storage/types.h"

namespace skelder::storage {

enum class ChipFamily { kTenGig, kCurrent };

// The forms of the drivers' port-information record.
enum class PortForm {
  kIscsi,         // 768 bytes
  kFcoeTenGig,    // 512 bytes, host adapter name at 429
  kFcoeCurrent,   // 512 bytes, management firmware version at 429, host adapter name at 433
};

// A driver reached through its character node "/dev/char/vmkdriver/<name>".
struct NodeDriver {
  const char* name;       // "pwf2i"
  const char* signature;  // request header signature, "PWF2I"
  u8 type;                // request type letter of the ioctl codes
  const char* suffix;     // of its functions' names in the log: "" or "_jvd"
  ChipFamily family;
  bool pci_has_chip_rev;  // the PCI record carries the chip revision at 28
  PortForm port_form;
};

// A driver reached through the management channel, and the process's connection to it.
struct MgmtFamily {
  const char* prefix;     // of its functions' names in the log: "orlannt_"
  const char* signature;  // the signature name the driver publishes
  u64 cookie;
  std::span<const u32> block_sizes;  // parameter block sizes of callbacks 16, 17, ...
  ChipFamily family;
  PortForm port_form;
};
struct MgmtChannel {
  const MgmtFamily& family;
  vmk_MgmtApiSignature signature{};
  static constexpr std::size_t kMaxCallbacks = 10;
  vmk_MgmtCallbackInfo callbacks[kMaxCallbacks]{};
  vmk_MgmtUserHandle handle = 0;
  bool attached = false;
};

// One step of the setup's discovery: a scan, and whether it runs only when the step before it
// failed.
struct DiscoveryStep {
  ChipFamily family;
  const NodeDriver* node;  // either this,
  MgmtChannel* channel;    // or this
  bool only_if_previous_failed;
};

// The library's steps in order.
std::span<const DiscoveryStep> discovery_steps();

// Tests: forgets the management-channel connections, as a new process would not have them (a
// process keeps them to its end).
void reset_channels();

// The scans: 0 success, 1 failure; *start_inst (ports found so far in the scan's chip family) is
// raised by the number of records kept.
u32 find_all_instances(const NodeDriver& driver, u32* start_inst);
u32 mgmt_find_all_instances(MgmtChannel& channel, u32* start_inst);

// Accepted storage-function device ids: the node scans take the library's ten 10G ids and the
// current family's pair that differs in bit 8; the management channel also the current
// family's further id.
bool is_accepted_node_device(u16 device_id);
bool is_accepted_channel_device(u16 device_id);
bool is_current_family_device(u16 device_id);

// Quad-port board table (rows of four PCI ids, ended by a row whose device id is 0xFFFF).
struct device_info {
  u16 vendor_id;
  u16 device_id;
  u16 ssvendor_id;
  u16 ssdevice_id;
};
const device_info* quad_port_jvd_list();

// Maximum driver indices a scan tries, whatever the driver answers.
inline constexpr u32 kMaxHostIndices = 65536;

}  // namespace skelder::storage
