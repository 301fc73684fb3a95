#pragma once
// The simulated host in memory, as loaded from sim/host.json: host facts, adapters with their
// ports and PCI functions, and the faults to inject. Family and storage details live in their
// own records (family_*.h, storage_*.h), each filled by its own parser.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/description/bios_area.h"
#include "sim/description/family_current.h"
#include "sim/description/family_gigabit.h"
#include "sim/description/family_ten_gig.h"
#include "sim/description/storage_fcoe.h"
#include "sim/description/storage_iscsi.h"
#include "sim/cut_short.h"
#include "sim/faults.h"

namespace skelder::sim {

using MacAddress = std::array<std::uint8_t, 6>;

// Chip families of the adapter line, and one for adapters of other makers' drivers.
enum class Family {
  kCurrent,  // native driver, management signature "reviduv"
  kTenGig,   // node driver "pwf2x", or the native driver of signature "DORV"
  kGigabit,  // node driver "pwf2"
  kOther,    // node driver "ruvd" (listed, not supported)
};

const char* FamilyName(Family family);

struct HostFacts {
  std::string hostname = "simhost";
  std::string sysname = "VMkernel";
  std::string kernel_release = "7.0.3";
  std::string machine = "x86_64";  // uname machine
  std::string esxi_version = "7.0.3";  // /etc/vmware/ft-vmk-version; empty: no such file
  std::uint32_t euid = 0;
  std::int64_t time = 0;  // seconds since the epoch; 0: the real clock
  // When the host booted ("btime" of /proc/stat), seconds since the epoch: long before any test.
  std::int64_t boot_time = 1000000000;
  // Storage drivers loaded even without a port (their node exists, their signature is published).
  std::vector<std::string> storage_drivers;
  std::string nqn;  // /etc/nvme/hostnqn; empty: no such file
};

struct Link {
  bool up = true;
  std::uint32_t speed_mbps = 10000;
  bool full_duplex = true;
  // false: the driver reports the duplex as unknown (a port without link since the driver
  // started).
  bool duplex_known = true;
  bool autoneg = true;
  std::uint8_t port = 3;           // ethtool port type (0 twisted pair, 3 direct attach, ...)
  std::uint32_t port_type_bits = 8; // native port type bits (1, 2, 8, 16, 32)
  std::uint8_t port_attribute = 0;  // the native drivers' port attribute byte
  // ETHTOOL_GSET's `supported` mask (1000baseT/Full, 10000baseT/Full, Autoneg, FIBRE).
  std::uint32_t supported = 0x1460;
};

// A node function's ring sizes: the maxima and the sizes it starts with (ETHTOOL_GRINGPARAM).
struct RingSizes {
  std::uint32_t rx_max = 4078;
  std::uint32_t tx_max = 4078;
  std::uint32_t rx = 1019;
  std::uint32_t tx = 4078;
};

// Counts of statistics a faulty node driver reports apart from its name list: GDRVINFO's
// n_stats, GSTATS' n_stats and GSTRINGS' len (unset: the number of names). GSTATS and GSTRINGS
// never deliver more entries than the driver has names.
struct StatCounts {
  std::optional<std::uint32_t> drvinfo;
  std::optional<std::uint32_t> stats;
  std::optional<std::uint32_t> strings;
};

struct DriverInfo {
  std::string name;
  std::string version;
  std::string firmware;
  bool operator==(const DriverInfo&) const = default;
  // Texts for a function no description made (all empty).
  static const std::shared_ptr<const DriverInfo>& None();
};

struct Ipv4 {
  std::array<std::uint8_t, 4> address{};
  std::array<std::uint8_t, 4> netmask{};
  bool present = false;
};

// An IPv6 address of an interface (/proc/net/if_inet6), with its DHCPv6 lease when it has one.
struct Ipv6Address {
  std::array<std::uint8_t, 16> address{};
  std::uint8_t prefix = 64;
  std::uint8_t scope = 0;  // 0 global, 0x10 host, 0x20 link, 0x40 site
  std::uint8_t flags = 0x80;
  bool leased = false;
  std::int64_t lease_start = 0;
  std::uint32_t valid_lifetime = 0;
  std::uint32_t preferred_lifetime = 0;
  std::uint32_t rebind_time = 0;
};

// A route of an interface (/proc/net/ipv6_route).
struct Ipv6Route {
  std::array<std::uint8_t, 16> destination{};
  std::uint8_t prefix = 0;
  std::array<std::uint8_t, 16> next_hop{};
  std::uint32_t metric = 1024;
  std::uint32_t flags = 3;  // up, gateway
};

// The IPv4 lease of a DHCP client: dhclient's expiry, or dhcpcd's lease start and length.
struct DhcpLease {
  bool present = false;
  bool dhcpcd = false;
  std::int64_t expire = 0;
  std::uint64_t leased_from = 0;
  std::uint64_t lease_time = 0;
};

struct Adapter;
struct Port;

// A record of a function that few functions have (a storage port's): held only once a description
// gives it, read as its defaults (not enabled) until then.
template <class Record>
class Sparse {
 public:
  Sparse() = default;
  Sparse(const Sparse& other) : part_(other.part_ ? std::make_unique<Record>(*other.part_) : nullptr) {}
  Sparse& operator=(const Sparse& other) {
    if (this != &other) part_ = other.part_ ? std::make_unique<Record>(*other.part_) : nullptr;
    return *this;
  }
  Sparse(Sparse&&) noexcept = default;
  Sparse& operator=(Sparse&&) noexcept = default;

  const Record& operator*() const { return part_ ? *part_ : Defaults(); }
  const Record* operator->() const { return &**this; }
  // The part to fill in, made on the first call.
  Record& Make() {
    if (!part_) part_ = std::make_unique<Record>();
    return *part_;
  }
  bool Held() const { return part_ != nullptr; }

 private:
  static const Record& Defaults() {
    static const Record defaults{};
    return defaults;
  }
  std::unique_ptr<Record> part_;
};

// The PCIe link speed code and lane count a function reports unless described.
inline constexpr std::uint32_t kPcieSpeedCode = 3;
inline constexpr std::uint32_t kPcieWidth = 8;

// What few functions' descriptions give (routes, a DHCP lease, self-test results, counters'
// counts and values): held apart, so that every other function's record stays small.
struct FunctionExtras {
  std::vector<Ipv6Route> ipv6_routes;
  DhcpLease dhcp;
  // The driver's self-test results by index (ETHTOOL_TEST); missing results are 0 (passed).
  std::vector<std::uint64_t> self_test;
  StatCounts stat_counts;
  // Counters GSTATS answers with these values instead of their own, by the driver's names.
  std::unordered_map<std::string, std::uint64_t> stat_values;
};

struct Function {
  Adapter* adapter = nullptr;
  Port* port = nullptr;
  std::uint32_t number = 0;  // PCI function number within the adapter (0 to 255)
  std::string interface;     // "vmnic0"; empty for a storage-only function
  std::uint32_t device_id = 0;  // PCI device id (the adapter's unless the function names one)
  MacAddress mac{};
  MacAddress permanent_mac{};
  std::uint32_t mtu = 1500;
  // Its driver's texts, shared by the functions that have the same (most of an adapter's).
  std::shared_ptr<const DriverInfo> driver = DriverInfo::None();
  bool native = false;  // reached through a management connection, has no driver node
  bool nic = true;
  Ipv4 ipv4;
  bool wake_on_lan = true;  // magic-packet wake supported (ETHTOOL_GWOL)
  std::vector<Ipv6Address> ipv6;
  std::uint32_t phy_address = 1;
  std::uint32_t irq = 0;
  // The PCI Express link its configuration space reports ("pcie_link"): lanes and speed code.
  std::uint32_t pcie_width = kPcieWidth;
  std::uint32_t pcie_speed_code = kPcieSpeedCode;
  RingSizes rings;
  Sparse<FunctionExtras> extras;  // read as empty until a description gives one of its fields
  Sparse<IscsiFunction> iscsi;  // present when iscsi->enabled
  Sparse<FcoeFunction> fcoe;    // present when fcoe->enabled

  std::uint32_t PciDevice() const;    // device number on the bus
  std::uint32_t PciFunction() const;  // function number within the device
};

struct Port {
  Adapter* adapter = nullptr;
  std::uint32_t index = 0;
  Link link;
  std::vector<Function> functions;
};

struct PciIds {
  std::uint32_t vendor = 0;
  std::uint32_t device = 0;
  std::uint32_t subsystem_vendor = 0;
  std::uint32_t subsystem = 0;
  std::uint32_t revision = 0;
};

struct Adapter {
  std::string name;  // names the adapter's state folder and fault targets
  // No other adapter of the process has it (given by Host::Index): what a model keeps about an
  // adapter is found by it without comparing names.
  std::uint64_t serial = 0;
  // A build carries the adapter's state folder over from the old layout instead of starting
  // it afresh.
  bool keep_state = false;
  Family family = Family::kCurrent;
  PciIds ids;
  std::uint32_t domain = 0;
  std::uint32_t bus = 0;
  std::uint32_t device = 0;
  std::uint64_t bar0 = 0;  // memory window of function 0; others follow at 16 MiB steps
  std::vector<Port> ports;
  // The family's own record, held for the adapter's family alone (the others read as their
  // defaults).
  Sparse<CurrentFamilyAdapter> current;  // family "current"
  Sparse<TenGigAdapter> ten_gig;         // family "10g"
  Sparse<GigabitAdapter> gigabit;        // family "gigabit"
  // The ten-gig family's behavioural PHYs (models/ext_phy.cpp), made at the first access.
  std::shared_ptr<ExtPhyBench> ext_phy_bench;

  std::uint64_t Bar0Of(const Function& fn) const;
};

// A file the description places at a host path: a text, an image (a file of the host folder, or
// bytes of a fill, with patches), or an empty folder.
struct HostFile {
  enum class Kind { kText, kImage, kFolder };
  std::string path;  // absolute host path
  Kind kind = Kind::kText;
  std::string text;
  ImageDescription image;
  std::uint32_t mode = 0644;
};

// A System V semaphore set a build makes at one of the system's fixed keys, as another user of
// the host could leave it: a set of the builder with a mode open to others, initialised. The key
// is moved by the host folder as the system moves its own.
struct SemSetDescription {
  std::uint32_t key = 0;  // the system's key, before the host folder moves it
  std::uint32_t semaphores = 1;
  std::uint32_t mode = 0666;
};

struct Host {
  std::string root;  // the host folder
  HostFacts facts;
  BiosArea bios;  // "/dev/mem"
  std::vector<std::unique_ptr<Adapter>> adapters;
  std::vector<Fault> faults;
  CutShortDescription cut_short;  // "cut_short"
  std::vector<HostFile> files;  // "host_files"
  std::vector<SemSetDescription> sem_sets;  // "sem_sets"
  std::vector<NamedFile> named_files;       // every image "file", for the check before a build

  // Every function, in description order.
  std::vector<Function*> functions;

  // The function of an interface name (the library asks for the same one many times in a row:
  // the last one found is compared first).
  Function* FindInterface(std::string_view name) const;
  Adapter* FindAdapter(const std::string& name) const;
  // Rebuilds `functions`, the interface index and the back links after loading.
  void Index();

  // Lists that requests look up again and again (the storage drivers' HBAs), made from the
  // loaded description on first use and dropped by Index().
  struct DerivedLists;
  mutable std::shared_ptr<DerivedLists> derived;

 private:
  // The interface index: open addressing over small slots that hold a name's hash and where its
  // function stands in `functions`, so that a look-up (one per driver node opened) reads one slot
  // and the one function whose hash matches, not a chain of nodes.
  struct InterfaceSlot {
    std::uint32_t hash = 0;
    std::uint32_t place = 0;  // 1 + the function's index in `functions`; 0: the slot is free
  };
  static std::uint32_t NameHash(std::string_view name);
  void AddInterface(std::uint32_t index);
  std::vector<InterfaceSlot> interface_slots_;  // a power of two, at most half of it in use
  // What FindInterface found last; dropped by Index().
  mutable std::atomic<Function*> last_interface_{nullptr};
};

}  // namespace skelder::sim
