#pragma once
// The management library's public face: its status codes, the records that cross its boundary and
// its entries, grouped by area. Callers outside the library include this header only; they know an
// adapter function by its handle.
//
// Every entry answers a VykmapiStatus; an entry that works on one adapter takes the handle that
// the adapter queries give, runs under the library's lock and is refused with 39 until the
// library is initialised.

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Status codes: one u32 numbering for every entry and the routines behind them. 0 is success;
// 201 is a success that needs a reboot.

enum VykmapiStatus : std::uint32_t {
  VYKMAPI_OK = 0,
  VYKMAPI_MEMALLOC = 1,
  VYKMAPI_READCONFIG = 2,
  VYKMAPI_BUFSHORT = 3,
  VYKMAPI_INVALID_HANDLE = 4,
  VYKMAPI_INVALID_PARAMETER = 5,
  VYKMAPI_INVALID_DATA_FROM_DRIVER = 7,
  VYKMAPI_INTERNAL_DATA_ERROR = 8,
  VYKMAPI_DRIVER_NOT_INSTALLED = 15,
  VYKMAPI_WRITE_CONFIG_FAILED = 16,
  VYKMAPI_DRIVER_NOT_LOADED = 20,
  VYKMAPI_MGMT_SHMEM_READ_FAILED = 21,
  VYKMAPI_DRIVER_COMMUNICATE_ERROR = 28,
  VYKMAPI_UPGRADE_REFUSED = 29,
  VYKMAPI_NOT_SUPPORTED_NIC = 36,
  VYKMAPI_VYKMAPI_NOT_INITIALIZED = 39,
  VYKMAPI_NIC_NOT_FOUND = 51,
  VYKMAPI_UNSUPPORTED_VERSION = 54,
  VYKMAPI_ASF_NOT_CAPABLE = 56,
  VYKMAPI_ASF_NOT_CONFIGURED = 57,
  VYKMAPI_EEPROM_CORRUPTED = 58,
  VYKMAPI_READ_EEPROM_FAILED = 59,
  VYKMAPI_ASF_TABLE_CORRUPTED = 60,
  VYKMAPI_SUSPEND_DRIVER_FAILED = 61,
  VYKMAPI_LOCK_NIC_FAILED = 63,
  VYKMAPI_DRIVER_NOT_SUSPENDED = 64,
  VYKMAPI_REGISTER_TEST_FAILED = 65,
  VYKMAPI_MII_REGISTER_TEST_FAILED = 66,
  VYKMAPI_MEMORY_TEST_FAILED = 67,
  VYKMAPI_TEST_INTERRUPT_FAILED = 68,
  VYKMAPI_CPU_TEST_FAILED = 69,
  VYKMAPI_UNABLE_TO_RESET_RX_CPU = 70,
  VYKMAPI_UNABLE_TO_RESET_TX_CPU = 71,
  VYKMAPI_RX_CPU_TEST_FAILED = 72,
  VYKMAPI_TX_CPU_TEST_FAILED = 73,
  VYKMAPI_RESUME_DRIVER_FAILED = 74,
  VYKMAPI_LOOPBACK_TEST_FAILED = 78,
  VYKMAPI_NO_DIAG_ACCESS_RIGHT = 79,
  VYKMAPI_WRITE_EEPROM_FAILED = 80,
  // 81 to 90: ASF test results.
  VYKMAPI_ASF_RESET_FAILED = 81,
  VYKMAPI_ASF_RX_CPU_EVENT_FAILED = 82,
  VYKMAPI_ASF_TX_CPU_EVENT_FAILED = 83,
  VYKMAPI_ASF_ATTN_LOC_FAILED = 84,
  VYKMAPI_ASF_ATTN_LOC_CLEAR_FAILED = 85,
  VYKMAPI_ASF_HEARTBEAT_TIMER_FAILED = 86,
  VYKMAPI_ASF_LEGACY_POLL_TIMER_FAILED = 87,
  VYKMAPI_ASF_RETRANSMIT_TIMER_FAILED = 88,
  VYKMAPI_ASF_WATCHDOG_TIMER_FAILED = 89,
  VYKMAPI_ASF_TIMESTAMP_COUNTER_FAILED = 90,
  VYKMAPI_NO_WRITE_EEPROM_RIGHT = 91,
  VYKMAPI_FIRMWARE_NOT_LOADED = 92,
  VYKMAPI_NO_READ_EEPROM_RIGHT = 93,
  VYKMAPI_NO_SYSTEM_UUID = 94,
  VYKMAPI_NO_ASF_TABLES = 95,
  VYKMAPI_UNSUPPORTED_FW_VERSION = 96,
  VYKMAPI_NOT_ALIGNED = 97,
  VYKMAPI_READ_REGISTER_FAILED = 98,
  VYKMAPI_WRITE_REGISTER_FAILED = 99,
  VYKMAPI_NO_READ_NIC_MEM_RIGHT = 100,
  VYKMAPI_READ_NIC_MEM_FAILED = 101,
  VYKMAPI_NO_WRITE_NIC_MEM_RIGHT = 102,
  VYKMAPI_WRITE_NIC_MEM_FAILED = 103,
  VYKMAPI_CREATE_LOCK_FAILED = 104,
  VYKMAPI_FILE_OPEN_FAILED = 106,
  VYKMAPI_MAP_MEMORY_FAILED = 107,
  VYKMAPI_PHY_OFF = 125,
  VYKMAPI_NO_LINK_FOR_LOOPBACK = 126,
  VYKMAPI_DEPENDENT_FILE_NOT_FOUND = 128,
  VYKMAPI_NOT_SUPPORTED_DRV = 131,
  VYKMAPI_FEATURE_NOT_AVAILABLE = 200,
  VYKMAPI_REBOOT_REQUIRED = 201,
  VYKMAPI_LED_TEST_FAILED = 205,
  VYKMAPI_NIC_USES_OTP = 227,
  VYKMAPI_PHY_FW_DOWNLOAD_FAILED = 228,
  VYKMAPI_INVALID_PHY_FW_FILE = 229,
  VYKMAPI_PHY_ACCESS_FAILED = 230,
  VYKMAPI_MGMT_CPU_TIMEOUT = 232,
  VYKMAPI_MGMT_EVENT_TOO_LONG = 233,
  VYKMAPI_MGMT_DATA_SHORT = 234,
  VYKMAPI_NOT_FOUND = 235,
  VYKMAPI_MGMT_FW_NOT_RUNNING = 236,
  VYKMAPI_DIR_ENTRY_EXISTS = 238,
  VYKMAPI_DIR_FULL = 239,
  VYKMAPI_INVALID_NVRAM_SIZE = 240,
  VYKMAPI_NVRAM_FULL = 241,
  VYKMAPI_DIR_ENTRY_NOT_FOUND = 247,
  VYKMAPI_BOOT_DEVICE = 251,
  VYKMAPI_STORAGE_BOOT_DEVICE = 254,
  VYKMAPI_DEVICE_NOT_UP = 255,
};

// ---------------------------------------------------------------------------------------------
// Records

// Chip families (`nic_type`).
enum NicType : std::uint32_t {
  kNicUnsupported = 0,
  kNicLegacyGigabit = 2,
  kNicUnclassified = 3,
  kNicGigabit = 4,  // driver "pwf2"
  kNicTenGig = 5,   // driver "pwf2x", or the 10G family's native driver
  kNicCurrent = 6,  // the current family's native driver
  kNicIscsiChild = 103,
  kNicFcoeChild = 105,
};

// Native driver kinds.
inline constexpr std::uint32_t kNativeNone = 0;
inline constexpr std::uint32_t kNativeTenGig = 3;
inline constexpr std::uint32_t kNativeCurrent = 4;

// Record flags.
inline constexpr std::uint32_t kFlagDriverNotInstalled = 0x1;
inline constexpr std::uint32_t kFlagAsfPossible = 0x2;
inline constexpr std::uint32_t kFlagLka = 16;
inline constexpr std::uint32_t kFlagWkb = 32;
inline constexpr std::uint32_t kFlagLkp = 64;

// Link state words.
inline constexpr std::uint32_t kLinkUp = 4;
inline constexpr std::uint32_t kLinkDown = 5;

inline constexpr std::size_t kAddressTextSize = 20;
inline constexpr std::size_t kMacTextSize = 20;

struct IPV6_ADDR_INFO {
  std::uint8_t block[8][16];
};
struct IPV6_GATEWAY_INFO {
  std::uint8_t bytes[32];
};

// The adapter-information block: bytes 8 to 539 of VYK_ADAPTER_INFO, copied whole.
struct AdapterInfoBlock {
  std::uint32_t nic_type;
  std::uint32_t handle;
  char title[120];
  char product_name[80];
  std::uint32_t chip_word;
  char pci_product[120];
  std::uint32_t dhcp;
  char ip_addr[kAddressTextSize];
  char subnet_mask[kAddressTextSize];
  char default_gateway[kAddressTextSize];
  std::uint32_t driver_loaded;
  char current_mac_addr[kMacTextSize];
  char permanent_mac_addr[kMacTextSize];
  char driver_version[40];
  std::uint32_t chip_words[13];
};
static_assert(sizeof(AdapterInfoBlock) == 532);
static_assert(offsetof(AdapterInfoBlock, pci_product) == 212);
static_assert(offsetof(AdapterInfoBlock, driver_loaded) == 396);
static_assert(offsetof(AdapterInfoBlock, driver_version) == 440);

// The two versioned adapter-information records the queries fill. Callers read them at the
// offsets checked below; the caller sets the version and the query fills what that version (and
// every lower one) defines.
inline constexpr std::uint32_t kAdapterInfoVersion = 16;  // the highest VYK_ADAPTER_INFO version
inline constexpr std::uint32_t kPlorInfoVersion = 13;     // the highest VYK_PLOR_ADAPTER_INFO_EX version

struct VYK_ADAPTER_INFO {
  std::uint32_t version;
  std::uint32_t flags;
  AdapterInfoBlock block;
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  std::uint32_t subsys_vendor_id;
  std::uint32_t subsys_id;
  char pci_vendor[80];
  // revision, PCI bus, PCI device, function, fifth word, memory base low and high, interrupt
  // line, PHY id, PHY address.
  std::uint32_t location[10];
  std::uint32_t chip_rev;  // GetChipRevId, all ones when it gives 0
  std::uint32_t media_type;
  std::uint32_t line_speed;
  std::uint32_t link_state;
  std::uint32_t duplex_mode;
  std::uint32_t chip_rev_id;  // version 3
  char driver_name[32];       // version 4
  std::uint32_t chip_word_after_driver;
  char chip_text[16];
  std::uint32_t chip_words[4];
  std::uint32_t word_after_mtu;  // version 6
  std::uint32_t reserved772;
  std::uint64_t max_speed;  // version 5
  std::uint32_t mtu;
  std::uint32_t diag_held_elsewhere;  // version 5: another process holds the diagnostic lock
  std::uint32_t word_before_pause;    // version 7
  std::uint32_t chip_words_after_function_id[3];
  IPV6_ADDR_INFO ipv6;  // version 8
  IPV6_GATEWAY_INFO ipv6_gateway;
  std::uint32_t word_after_ipv6_gateway;
  std::uint32_t iscsi_handle;  // version 9
  std::uint32_t fcoe_handle;
  std::uint8_t reserved980[44];
  std::uint32_t link_speed;  // kb/s
  std::uint32_t reserved1028;
  std::uint32_t drv_build;  // version 9
  std::uint32_t speed_cap_mask;
  std::uint8_t reserved1040[336];
  std::uint64_t chip_u64[4];  // version 9
  std::uint8_t reserved1408[12];
  std::uint32_t drv_major;  // version 10
  std::uint32_t drv_minor;
  std::uint32_t pci_domain;  // version 11
  std::uint32_t vantix_capability;  // version 12, current family
  std::uint32_t vantix_enabled;
  std::uint32_t driver_speed;
  std::uint32_t mfw_speed;
  std::uint32_t fec_autoneg[2];
  std::uint32_t fec_forced[2];
  std::uint32_t reserved1464;
  std::uint32_t oem_mode;     // version 13
  std::uint32_t native_kind;  // version 14
  std::uint32_t port_shutdown;  // version 15
  std::uint64_t speed_caps;     // version 16
};
static_assert(sizeof(VYK_ADAPTER_INFO) == 1488);
static_assert(offsetof(VYK_ADAPTER_INFO, block) == 8);
static_assert(offsetof(VYK_ADAPTER_INFO, vendor_id) == 540);
static_assert(offsetof(VYK_ADAPTER_INFO, pci_vendor) == 556);
static_assert(offsetof(VYK_ADAPTER_INFO, location) == 636);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_rev) == 676);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_rev_id) == 696);
static_assert(offsetof(VYK_ADAPTER_INFO, driver_name) == 700);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_words) == 752);
static_assert(offsetof(VYK_ADAPTER_INFO, word_after_mtu) == 768);
static_assert(offsetof(VYK_ADAPTER_INFO, max_speed) == 776);
static_assert(offsetof(VYK_ADAPTER_INFO, mtu) == 784);
static_assert(offsetof(VYK_ADAPTER_INFO, diag_held_elsewhere) == 788);
static_assert(offsetof(VYK_ADAPTER_INFO, ipv6) == 808);
static_assert(offsetof(VYK_ADAPTER_INFO, ipv6_gateway) == 936);
static_assert(offsetof(VYK_ADAPTER_INFO, iscsi_handle) == 972);
static_assert(offsetof(VYK_ADAPTER_INFO, link_speed) == 1024);
static_assert(offsetof(VYK_ADAPTER_INFO, drv_build) == 1032);
static_assert(offsetof(VYK_ADAPTER_INFO, speed_cap_mask) == 1036);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_u64) == 1376);
static_assert(offsetof(VYK_ADAPTER_INFO, drv_major) == 1420);
static_assert(offsetof(VYK_ADAPTER_INFO, pci_domain) == 1428);
static_assert(offsetof(VYK_ADAPTER_INFO, vantix_capability) == 1432);
static_assert(offsetof(VYK_ADAPTER_INFO, fec_forced) == 1456);
static_assert(offsetof(VYK_ADAPTER_INFO, oem_mode) == 1468);
static_assert(offsetof(VYK_ADAPTER_INFO, native_kind) == 1472);
static_assert(offsetof(VYK_ADAPTER_INFO, speed_caps) == 1480);

struct VYK_PLOR_ADAPTER_INFO_EX {
  std::uint32_t version;
  std::uint32_t pci_bus;  // version 4
  std::uint32_t pci_device;
  std::uint32_t function_no;
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  std::uint32_t subsys_vendor_id;
  std::uint32_t subsys_id;
  std::uint32_t mem_base_low;
  std::uint32_t mem_base_high;
  std::uint32_t bus_type;  // version 1: 3 PCI Express
  std::uint32_t bus_speed;  // the legacy driver's bus speed word
  std::uint32_t pcie_link;  // version 8, PCI Express only
  std::uint32_t phy_id;
  std::uint32_t phy_addr;
  std::uint32_t irq_line;
  std::uint32_t chip_rev;
  std::uint8_t permanent_mac[8];
  std::uint32_t reserved76;
  std::uint32_t media_type;
  std::uint32_t line_speed;
  std::uint32_t duplex_mode;
  std::uint32_t link_state;
  std::uint8_t current_mac[8];
  std::uint32_t drv_major;
  std::uint32_t drv_minor;
  std::uint32_t driver_not_loaded;  // 0 when the driver is loaded
  std::uint32_t supported_flag;
  std::uint32_t adv_speed;
  std::uint32_t autoneg_off;
  std::uint32_t legacy_word;  // version 2, legacy family only
  std::uint32_t max_speed_code;
  std::uint32_t link_speed;  // kb/s
  std::uint32_t drv_build;   // version 3
  std::uint32_t vlan;        // version 4
  std::uint32_t wol_enabled;
  std::uint32_t word_after_pause;  // version 5
  std::uint32_t nvram_size;        // version 6
  std::uint32_t function_id;       // version 7
  std::uint32_t mf_mode;
  std::uint32_t highest_vnic_in_port;
  std::uint32_t pause_flags;  // version 8
  std::uint32_t pcie_words[2];
  std::uint32_t ext_info;
  std::uint16_t ext_detail;
  std::uint8_t reserved190[10];
  std::uint64_t ext_value;
  std::uint8_t chip_address_bytes[6];
  std::uint8_t reserved214[66];
  std::uint32_t chip_words[2];  // version 9
  std::uint8_t fcoe_mac[6];     // version 11
  std::uint8_t reserved294[2];
  std::uint8_t fcoe_port_name[8];
  std::uint8_t fcoe_node_name[8];
  std::uint32_t current_word;  // version 12
  std::uint32_t uMaxPhyPorts;  // version 11
  std::uint32_t chip_word;     // version 12
  std::uint32_t current_words[2];  // version 13
  std::uint32_t reserved332;
};
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, bus_type) == 40);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, pcie_link) == 48);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, permanent_mac) == 68);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, media_type) == 80);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, current_mac) == 96);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, driver_not_loaded) == 112);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, legacy_word) == 128);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, drv_build) == 140);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, wol_enabled) == 148);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, function_id) == 160);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, pause_flags) == 172);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, pcie_words) == 176);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_info) == 184);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_detail) == 188);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_value) == 200);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, chip_address_bytes) == 208);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, chip_words) == 280);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, fcoe_mac) == 288);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, fcoe_port_name) == 296);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, fcoe_node_name) == 304);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, current_word) == 312);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, uMaxPhyPorts) == 316);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, current_words) == 324);
static_assert(sizeof(VYK_PLOR_ADAPTER_INFO_EX) == 336);

// ---------------------------------------------------------------------------------------------
// The library: version, initialisation, refresh.

inline constexpr std::uint32_t kVykmapiMajor = 6;
inline constexpr std::uint32_t kVykmapiMinor = 50;
inline constexpr std::uint32_t kVykmapiBuild = 8;

void VykmapiGetVersion(std::uint32_t* major, std::uint32_t* minor, std::uint32_t* build);
std::uint32_t VykmapiInitializeEx(std::uint64_t reserved);
std::uint32_t VykmapiInitialize();
std::uint32_t VykmapiUninitialize();
std::uint32_t VykmapiRefreshData();
// A new command of a process that runs several (the interactive shell): what the library keeps
// for one command only is forgotten, so the command meets the host as it is now. The refused
// diagnostic-lock sets are tried again (a set its maker removed in between is joined), each
// once more per command. A process of one command needs no call: its start counts.
void VykmapiBeginCommand();
// The end of a command of such a process: the adapter chips the command held while it read or
// changed them are given back, so that the process holds nothing while it waits for the next
// command. The library's end gives them back too: a process of one command needs no call.
void VykmapiEndCommand();

// While a caller holds one (a refresh and the queries that build on it), each host folder and
// file the library reads is read once and answered from memory after, as the host was when the
// scan began; and the devices' unchanging blocks (configuration copies, the firmware's shared
// tables, the NVRAM's head) are read once per chip until the library sends a request that may
// change a device; the library log file is opened once. Scans nest; the outermost one counts.
//
// A command that only reads and runs right after the host's start in the same process (a
// one-shot list) may take up the devices' blocks the start's scan read, as one scan over the
// whole command: kept unless a request since may have changed a device or another scan was
// opened between. The host files are read again.
enum class VykmapiDeviceBlocks { kReadAgain, kTakeUpTheLastScans };
class VykmapiHostScan {
 public:
  explicit VykmapiHostScan(VykmapiDeviceBlocks blocks = VykmapiDeviceBlocks::kReadAgain);
  ~VykmapiHostScan();
  VykmapiHostScan(const VykmapiHostScan&) = delete;
  VykmapiHostScan& operator=(const VykmapiHostScan&) = delete;
};

// While a caller holds one (a changing command, around every library call of its change), the
// stores the library makes to the adapters (NVRAM ranges, NVM images, option lists) are one change
// per adapter chip that a process cut short never leaves half made: before each store the chip's
// change record in the library folder takes it, with what its target held before, and the store
// then goes to the device as ever (a store that would leave its target as it is is left out). The
// record goes when the change ends; one that a process cut short left is undone by the next
// process that starts the library, which puts the chip back as it was before the change. A
// store the device refuses ends the chip's change with the status it always gave; what was stored
// before it stays. Run-time requests (a live bandwidth, a link reset) are no stores and go out at
// once. Changes nest; the outermost one counts.
class VykmapiDeviceChange {
 public:
  VykmapiDeviceChange();
  ~VykmapiDeviceChange();
  VykmapiDeviceChange(const VykmapiDeviceChange&) = delete;
  VykmapiDeviceChange& operator=(const VykmapiDeviceChange&) = delete;

  // The change's stores are all made and the command is about to answer: each chip's record goes,
  // but the one of the adapter at the PCI domain, bus and device given stays as a mark while
  // `reboot` says that its change waits for a reboot, until the scope ends, so that a command cut
  // short before its answer leaves the mark to the next one. True when the adapter's change waits
  // for a reboot: `reboot`, or a mark an earlier command left (that one also goes when the scope
  // ends: this command answers for it). Without Commit the scope's end takes every record away.
  bool Commit(std::uint32_t domain, std::uint32_t bus, std::uint32_t device, bool reboot);
};

// One image a change will store on a current-family adapter: its type and its bytes as the
// upgrade's data gives them (whole words).
struct VykmapiPlannedImage {
  std::uint32_t type;
  const std::uint8_t* data;
  std::uint32_t length;
};
// The images the open change will store on the adapter's chip, in their order, declared before
// the first of them. The flash cannot take an image away again, so a change cut short after one
// of them is finished by the next process instead of undone: every planned image not yet stored
// is stored. 0 (also outside a change); VYKMAPI_LOCK_NIC_FAILED when another process changes the
// chip; VYKMAPI_WRITE_CONFIG_FAILED when the plan cannot be recorded; VYKMAPI_INVALID_PARAMETER
// for no images, a plan after a store, or a handle of another family.
std::uint32_t VykmapiPlanDeviceImages(std::uint32_t handle, const VykmapiPlannedImage* images, std::uint32_t count);

// ---------------------------------------------------------------------------------------------
// Adapter queries: the NIC functions found, their handles and their information records.

std::uint32_t VykmapiGetNumPhyNic(std::uint32_t* count);
std::uint32_t VykmapiGetAllPhyNic(AdapterInfoBlock* entries, std::uint32_t capacity);
std::uint32_t VykmapiGetNumPhyNicEx(std::uint32_t* count);
std::uint32_t VykmapiGetAllPhyNicHandles(std::uint32_t* handles, std::uint32_t capacity);
std::uint32_t VykmapiGetPhyNic(std::uint32_t handle, VYK_ADAPTER_INFO* info);
std::uint32_t VykmapiGetPLORNicInfoEx(std::uint32_t handle, VYK_PLOR_ADAPTER_INFO_EX* info);

// ---------------------------------------------------------------------------------------------
// Diagnostic mode: one process at a time holds an adapter function; driver suspend and the self
// tests run only while the caller holds it.

std::uint32_t VykmapiInitDiag(std::uint32_t handle);
std::uint32_t VykmapiUnInitDiag(std::uint32_t handle);
std::uint32_t VykmapiSuspendDriverEx(std::uint32_t handle);
std::uint32_t VykmapiResumeDriverEx(std::uint32_t handle);

// Self tests; 0 passed, the test's failure code when it ran and failed.
std::uint32_t VykmapiTestControlRegistersEx(std::uint32_t handle);
std::uint32_t VykmapiTestMIIRegistersEx(std::uint32_t handle);
std::uint32_t VykmapiTestInternalMemoryEx(std::uint32_t handle);
std::uint32_t VykmapiTestExternalMemoryEx(std::uint32_t handle, std::uint32_t size);
std::uint32_t VykmapiTestInterruptEx(std::uint32_t handle);
std::uint32_t VykmapiTestLoopBackEx(std::uint32_t handle, std::uint32_t kind);
std::uint32_t VykmapiTestCPUEx(std::uint32_t handle);
std::uint32_t VykmapiTestLEDsEx(std::uint32_t handle, std::uint32_t seconds);
std::uint32_t VykmapiTestEEPROMEx(std::uint32_t handle);
std::uint32_t VykmapiTestASF(std::uint32_t handle);

// ---------------------------------------------------------------------------------------------
// Raw access for a trusted caller holding diagnostic mode: NVRAM words, external PHY firmware,
// single register, memory and PCI configuration words. Each entry takes the access key as its
// last argument; a refused key never reaches the device.

// The access key in force, terminated, for the firmware tool to present (never to be logged);
// false when `out` is shorter than 39 bytes.
bool CurrentAccessKey(char* out, std::size_t size);

// NIC-memory access types.
enum NicMemType : std::uint32_t {
  kNicMemIndirectRegister = 0,
  kNicMemIndirectMemory = 1,
  kNicMemPhyRegister = 2,
  kNicMemMacRegister = 3,
  kNicMemWord = 4,
  kNicMemPciConfig = 5,
};

// NVRAM bytes offset .. offset + 4 x dwords.
std::uint32_t VykmapiReadFirmware(std::uint32_t handle, std::uint32_t offset, std::uint32_t* buffer,
                                  std::uint32_t dwords, const char* key);
std::uint32_t VykmapiWriteFirmware(std::uint32_t handle, std::uint32_t offset, std::uint32_t* buffer,
                                   std::uint32_t dwords, const char* key);
std::uint32_t VykmapiWritePhyFirmware(std::uint32_t handle, std::uint8_t* image, std::uint32_t length, const char* key);
std::uint32_t VykmapiReadNicMem(std::uint32_t handle, std::uint32_t type, std::uint32_t offset, std::uint32_t* value,
                                const char* key);
std::uint32_t VykmapiWriteNicMem(std::uint32_t handle, std::uint32_t type, std::uint32_t offset, std::uint32_t value,
                                 const char* key);
// Placeholders of this group: 200.
std::uint32_t VykmapiReadFirmwareEx(std::uint32_t handle);
std::uint32_t VykmapiWriteFirmwareEx(std::uint32_t handle);

// ---------------------------------------------------------------------------------------------
// Current-family NVM configuration: options of the NVM_CFG1 image by option id, and the NIC
// partition record. The caller holds diagnostic mode for the option entries. Records are
// little-endian and begin with their version (1 for the option records).

// One option of a get or set list (208 bytes). `size` is filled by a get and given for a set; 0
// marks an option the adapter's configuration method does not know. `entity` is the port for
// port options, the function for function options, 0 for global options. `default_cfg` 1 in the
// only entry of a set list asks for the default configuration instead.
struct NvmCfgOption {
  std::uint32_t version;
  std::uint32_t option_id;
  std::uint32_t size;
  std::uint32_t entity;
  std::uint8_t data[128];  // least significant byte first
  std::uint8_t default_cfg;
  std::uint8_t reserved[63];
};
static_assert(sizeof(NvmCfgOption) == 208 && offsetof(NvmCfgOption, default_cfg) == 144);

// One option of a length list (72 bytes).
struct NvmCfgOptionLength {
  std::uint32_t version;
  std::uint32_t option_id;
  std::uint32_t size;
  std::uint8_t reserved[60];
};
static_assert(sizeof(NvmCfgOptionLength) == 72);

std::uint32_t VykmapiGetNvmCFGOptionsLength(std::uint32_t handle, std::uint32_t count, NvmCfgOptionLength* list);
std::uint32_t VykmapiGetNvmCFGOptions(std::uint32_t handle, std::uint32_t count, NvmCfgOption* list);
// Writes the options (or restores the default configuration: 200 on a driver that cannot).
std::uint32_t VykmapiSetNvmCFGOptions(std::uint32_t handle, std::uint32_t count, NvmCfgOption* list);

// A port of the NIC partition record (72 bytes).
struct NUXX_PORT_PART_CFG {
  std::uint8_t flow_control;  // 0 auto-negotiated, 1 transmit pause, 2 receive pause, 3 both, 4 none
  std::uint8_t pad[3];
  std::uint32_t port_flags;   // bit 3 RoCE, bit 4 iWARP on the port; bits 0 to 2 kept from the NVM
  std::uint64_t mac;          // bytes in memory order, low 48 bits
  std::uint8_t reserved[56];
};
static_assert(sizeof(NUXX_PORT_PART_CFG) == 72);

// A function of the NIC partition record (72 bytes); flags 0 is a hidden function.
struct NUXX_FUNC_PART_CFG {
  std::uint8_t flags;  // bit 0 enabled, 1 Ethernet, 2 iSCSI, 3 FCoE, 4 RoCE, 5 iWARP, 7 storage modifier
  std::uint8_t min_bw;  // percent of the port
  std::uint16_t max_bw;
  std::uint32_t pad;
  std::uint64_t mac;       // versions 5 and up on read, 2 and up on write
  std::uint64_t node_wwn;
  std::uint64_t port_wwn;
  std::uint32_t pf_allocation;  // VFs of the function (versions 5 and up)
  std::uint32_t capabilities;   // read only: 2 Ethernet, 4 iSCSI, 8 FCoE, 16 RoCE, 32 iWARP
  std::uint8_t reserved[32];
};
static_assert(sizeof(NUXX_FUNC_PART_CFG) == 72 && offsetof(NUXX_FUNC_PART_CFG, pf_allocation) == 32);

// The NIC partition record (1,456 bytes, versions 1 to 8).
struct NUXX_NIC_PART_CFG {
  std::uint32_t version;
  std::uint32_t mode_flags;  // bit 0 partitioning, bit 1 (write) RDMA per function off, bit 2 Tkmo
  NUXX_PORT_PART_CFG port[4];
  NUXX_FUNC_PART_CFG func[16];
  std::uint32_t sriov_enabled;  // versions 5 to 8
  std::uint32_t device_caps;    // version 8, read only
};
static_assert(sizeof(NUXX_NIC_PART_CFG) == 1456 && offsetof(NUXX_NIC_PART_CFG, func) == 296 &&
              offsetof(NUXX_NIC_PART_CFG, sriov_enabled) == 1448);

// ---------------------------------------------------------------------------------------------
// The host's firmware memory: bytes of the BIOS area, and the ASF and SMBIOS information found
// in it (the system UUID, and the Alert Standard Format table that the ACPI tables name).

// The caller's record, little-endian, 208 bytes; its byte offsets are part of the library's
// interface. Bytes not named stay as the caller set them.
struct __attribute__((packed)) VYK_ASF_TABLES {
  std::uint8_t version;  // set by the caller: 4 to 8
  std::uint8_t reserved1[3];
  // ASF_INFO
  std::uint8_t watchdog_reset_value;
  std::uint8_t inter_poll_wait_time;
  std::uint16_t system_id;  // record byte 6 x 256 + byte 7
  std::uint32_t manufacturer_id;
  std::uint8_t reserved2[6];
  // ASF_ALRT
  std::uint8_t alert_count;  // at most 8
  std::uint8_t alert_element_length;
  // device address, command, data mask, compare value, event sensor type, event type, event
  // offset, event source type, event severity, sensor number, entity, entity instance
  std::uint8_t alerts[8][12];
  // ASF_RCTL
  std::uint8_t control_count;  // at most 8
  std::uint8_t control_element_length;
  std::uint8_t reserved3[2];
  std::uint8_t controls[8][4];  // function, device address, command, data value
  // ASF_RMCP
  std::uint8_t rmcp_capabilities[7];
  std::uint8_t boot_options_completion_code;
  std::uint8_t iana_enterprise_id[4];
  std::uint8_t special_command;
  std::uint8_t special_command_parameter[2];
  std::uint8_t boot_options[2];
  std::uint8_t oem_parameters[2];
  std::uint8_t reserved4;
  // ASF_ADDR
  std::uint8_t seeprom_address;
  std::uint8_t fixed_smbus_address_count;  // at most 14
  std::uint8_t fixed_smbus_addresses[14];
  std::uint8_t reserved5[4];
  // SMBIOS type 1
  std::uint8_t system_uuid[16];
};
static_assert(sizeof(VYK_ASF_TABLES) == 208);
static_assert(offsetof(VYK_ASF_TABLES, watchdog_reset_value) == 4);
static_assert(offsetof(VYK_ASF_TABLES, system_id) == 6);
static_assert(offsetof(VYK_ASF_TABLES, manufacturer_id) == 8);
static_assert(offsetof(VYK_ASF_TABLES, alert_count) == 18);
static_assert(offsetof(VYK_ASF_TABLES, alerts) == 20);
static_assert(offsetof(VYK_ASF_TABLES, control_count) == 116);
static_assert(offsetof(VYK_ASF_TABLES, controls) == 120);
static_assert(offsetof(VYK_ASF_TABLES, rmcp_capabilities) == 152);
static_assert(offsetof(VYK_ASF_TABLES, boot_options_completion_code) == 159);
static_assert(offsetof(VYK_ASF_TABLES, iana_enterprise_id) == 160);
static_assert(offsetof(VYK_ASF_TABLES, special_command) == 164);
static_assert(offsetof(VYK_ASF_TABLES, special_command_parameter) == 165);
static_assert(offsetof(VYK_ASF_TABLES, boot_options) == 167);
static_assert(offsetof(VYK_ASF_TABLES, oem_parameters) == 169);
static_assert(offsetof(VYK_ASF_TABLES, seeprom_address) == 172);
static_assert(offsetof(VYK_ASF_TABLES, fixed_smbus_addresses) == 174);
static_assert(offsetof(VYK_ASF_TABLES, system_uuid) == 192);

// Copies `length` bytes of physical memory from `physical_address` ("/dev/mem", mapped read-only)
// into `buffer`. Needs no initialisation. 0; 5 for a null buffer with a non-zero length; 106
// when the memory cannot be opened; 107 when it cannot be mapped.
std::uint32_t VykmapiGetBIOS(std::uint64_t physical_address, void* buffer, std::uint32_t length);

// Fills the record (version 4 to 8, else 54) from the SMBIOS and ACPI tables of the BIOS area:
// 0; 94 no usable SMBIOS table; 95 no ACPI or no ASF table; 39 not initialised.
std::uint32_t VykmapiGetSystemASFTables(VYK_ASF_TABLES* tables);

// ---------------------------------------------------------------------------------------------
// LLDP and DCBX: the port's LLDP information and DCBX state from the driver, and the DCBX
// administrative settings, stored in the adapter's persistent file and then committed to the
// driver. Records begin with a u32 version: LLDP parameters (648 bytes, version 2), DCBX
// parameters (2,288 bytes, versions 1 to 4), DCBX configuration (the version, 1 to 4, followed
// by the 388-byte administrative settings).

// One application-priority entry of the DCBX administrative configuration; the 32 bytes after
// the four settings are not persisted.
struct DcbxAppPriorityEntry {
  std::uint32_t valid;
  std::uint32_t priority;
  std::uint32_t traffic_type;
  std::uint32_t app_id;
  std::uint8_t reserved[32];
};
static_assert(sizeof(DcbxAppPriorityEntry) == 48);

// The DCBX administrative settings: what follows the version word of the DCBX configuration
// record (388 bytes).
struct DCBX_CFG_PARAMS {
  std::uint32_t dcb_enable;
  std::uint32_t admin_dcbx_enable;
  std::uint32_t overwrite_settings;
  std::uint32_t admin_dcbx_version;
  std::uint32_t admin_ets_enable;
  std::uint32_t admin_pfc_enable;
  std::uint32_t admin_tc_supported_tx_enable;
  std::uint32_t admin_ets_configuration_tx_enable;
  std::uint32_t admin_ets_recommendation_tx_enable;
  std::uint32_t admin_pfc_tx_enable;
  std::uint32_t admin_application_priority_tx_enable;
  std::uint32_t admin_ets_willing;
  std::uint32_t admin_ets_reco_valid;
  std::uint32_t admin_pfc_willing;
  std::uint32_t app_priority_willing;
  std::uint32_t admin_configuration_bw_percentage[8];
  std::uint32_t admin_configuration_ets_pg[8];
  std::uint32_t admin_recommendation_bw_percentage[8];
  std::uint32_t admin_recommendation_ets_pg[8];
  std::uint32_t admin_pfc_bitmap;
  DcbxAppPriorityEntry admin_priority_app_table[4];
  std::uint32_t admin_default_priority;
};
static_assert(sizeof(DCBX_CFG_PARAMS) == 388);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_configuration_bw_percentage) == 60);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_pfc_bitmap) == 188);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_priority_app_table) == 192);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_default_priority) == 384);

// The LLDP parameters of a port (version 2): the driver's six LLDP words, its state word, the
// peer's chassis and port ids (16 bytes each from the driver, the rest of the field zero) and
// four words that follow them.
struct LLDP_PARAMS {
  std::uint32_t version;
  std::uint32_t lldp_word[6];
  std::uint8_t reserved[80];
  std::uint32_t lldp_state;
  std::uint8_t remote_chassis_id[260];
  std::uint8_t remote_port_id[260];
  std::uint32_t lldp_tail[4];
};
static_assert(sizeof(LLDP_PARAMS) == 648);

// The DCBX parameters of a port (versions 1 to 4): the administrative settings, the local
// (operational) and remote (peer) settings with their application-priority tables, and from
// version 2 the counters and the operational word; version 4 adds where the values came from.
// A record is as long as its version: 2,256 bytes (version 1), 2,284 (2 and 3), 2,288 (4).
struct DCBX_PARAMS {
  std::uint32_t version;
  DCBX_CFG_PARAMS admin;
  std::uint8_t reserved[80];
  std::uint32_t local_flags[8];
  std::uint32_t local_bw_percentage[8];
  std::uint32_t local_ets_pg[8];
  std::uint32_t local_reco_bw_percentage[8];
  std::uint32_t local_reco_ets_pg[8];
  std::uint32_t local_pfc_bitmap;
  DcbxAppPriorityEntry local_app[16];
  std::uint32_t remote_flags[2];
  std::uint32_t remote_bw_percentage[8];
  std::uint32_t remote_ets_pg[8];
  std::uint32_t remote_pfc_bitmap;
  DcbxAppPriorityEntry remote_app[16];
  std::uint32_t peer_flags[2];
  std::uint64_t dcbx_counter[3];  // version 2 on
  std::uint32_t oper_word;        // version 2 on
  std::uint32_t dcbx_source;      // version 4: 2, the driver
};
static_assert(offsetof(DCBX_PARAMS, admin) == 4 && offsetof(DCBX_PARAMS, local_flags) == 472 &&
              offsetof(DCBX_PARAMS, local_app) == 636 && offsetof(DCBX_PARAMS, remote_flags) == 1404 &&
              offsetof(DCBX_PARAMS, remote_app) == 1480 && offsetof(DCBX_PARAMS, peer_flags) == 2248 &&
              offsetof(DCBX_PARAMS, dcbx_counter) == 2256 && offsetof(DCBX_PARAMS, dcbx_source) == 2284 &&
              sizeof(DCBX_PARAMS) == 2288);

std::uint32_t VykmapiGetLldpParams(std::uint32_t handle, std::uint8_t* params);
std::uint32_t VykmapiGetDcbxParams(std::uint32_t handle, std::uint8_t* params);
std::uint32_t VykmapiGetDcbxCfgParams(std::uint32_t handle, std::uint8_t* params);
std::uint32_t VykmapiSetDcbxCfgParams(std::uint32_t handle, std::uint32_t* cfg);
// 255 when the device is neither up nor in power state D0.
std::uint32_t VykmapiCommitDcbxCfgParams(std::uint32_t handle, std::uint32_t* cfg);
// Placeholders of this group: 200.
std::uint32_t VykmapiSetLldpParams(std::uint32_t handle);
std::uint32_t VykmapiGetDcbxStats(std::uint32_t handle);
std::uint32_t VykmapiResetDcbxStats(std::uint32_t handle);
std::uint32_t VykmapiGetDcbxFeatureState(std::uint32_t handle);

// ---------------------------------------------------------------------------------------------
// Functions by name and handle, PCI identity, enabling and disabling the NIC, the interface's
// IPv4 settings; firmware information of the two earlier families and the pre-boot
// configuration kept in NVRAM (iSCSI and FCoE boot blocks, boot-agent settings). The NVRAM
// entries take diagnostic mode for the call unless the caller holds it.

// PCI identity (`VykmapiGetNicPciInfo`): version 1 or 2; version 2 adds the location words.
struct VYK_NIC_PCI_INFO {
  std::uint16_t version;
  std::uint16_t vendor_id;
  std::uint16_t device_id;
  std::uint16_t subsys_vendor_id;
  std::uint16_t subsys_id;
  char vendor_name[80];
  std::uint16_t reserved;
  // The word before the PCI bus, the bus, the device, the function number and the four words
  // that follow it, as the adapter record keeps them.
  std::uint32_t location[8];
};
static_assert(offsetof(VYK_NIC_PCI_INFO, vendor_name) == 10);
static_assert(offsetof(VYK_NIC_PCI_INFO, location) == 92);
static_assert(sizeof(VYK_NIC_PCI_INFO) == 124);

// The boot agent's settings (version 3; 52 bytes for a read, 56 for a write).
struct ZOT_PARAMS {
  std::uint32_t version;
  std::uint32_t option_rom_enabled;
  std::uint32_t boot_protocol;  // 0 none, 1 network boot, 4 iSCSI, 5 FCoE
  std::uint32_t boot_strap_type;
  std::uint32_t banner_enabled;
  std::uint32_t banner_timeout;
  std::uint32_t hot_key;
  std::uint32_t link_speed;
  std::uint32_t preboot_wol;
  std::uint32_t vlan_enabled;
  std::uint32_t vlan_id;
  std::uint32_t boot_retry_count;
  std::uint32_t prevent_fcoe;
  std::uint32_t prevent_iscsi;  // write record only
};
static_assert(sizeof(ZOT_PARAMS) == 56);
inline constexpr std::uint32_t kBootProtocolFcoe = 5;

// Firmware-information records of the gigabit family (632 bytes, version 9) and of the 10G
// family (808 bytes, version 11), filled by the family's chip layer.
inline constexpr std::size_t kFwVersionTextSize = 16;  // always ended by a zero in its last byte
struct KWAD_FW_INFO {
  std::uint32_t version;  // 1 to 9; a field of a higher version is left as the caller gave it
  char bc_ver[kFwVersionTextSize];
  char bc2_ver[kFwVersionTextSize];
  char zot_ver[kFwVersionTextSize];
  char l2_rxp_ver[kFwVersionTextSize];
  char tvw_ver[kFwVersionTextSize];  // version 2
  char ipmi_cfg_ver[kFwVersionTextSize];
  char ipmi_init_ver[kFwVersionTextSize];
  char ipmi_serv_ver[kFwVersionTextSize];
  char iscsi_b_ver[kFwVersionTextSize];
  char isb_cprg_ver[kFwVersionTextSize];
  char ncsi_cmn_ver[kFwVersionTextSize];  // version 3
  char ncsi_xlib_ver[kFwVersionTextSize];
  std::uint8_t vpd[256];  // version 4: NVRAM 0x300-0x3FF, each 32-bit word byte-reversed
  char isb_cfg_ver[kFwVersionTextSize];
  char isb_cfg2_ver[kFwVersionTextSize];
  std::uint32_t ext_vpd_present;  // version 5: always 0
  std::uint8_t reserved488[112];
  std::uint32_t cleared_v8;  // version 8: 0
  std::uint32_t cleared_v7;  // version 7: 0
  char wyc_ver[kFwVersionTextSize];  // version 8
  std::uint8_t backup_mac[8];        // version 9: NVRAM 0x164-0x16B
};
static_assert(offsetof(KWAD_FW_INFO, vpd) == 196);
static_assert(offsetof(KWAD_FW_INFO, ext_vpd_present) == 484);
static_assert(offsetof(KWAD_FW_INFO, cleared_v8) == 600);
static_assert(offsetof(KWAD_FW_INFO, wyc_ver) == 608);
static_assert(sizeof(KWAD_FW_INFO) == 632);

// The 10G family's firmware versions. Texts are terminated, cut to 15 characters (zot_desc 31);
// a field of a higher version than the record's, or of an image the NVRAM lacks, keeps what
// the caller put there. The column on the right is the version that brings the field.
struct TZRA_FW_INFO {
  std::uint32_t version;  // 1 to 11
  char bc_ver[kFwVersionTextSize];  // 1  the first-stage boot code
  char bc2_ver[kFwVersionTextSize];  // 1  the second boot code, or the management firmware's text
  char zot_ver[kFwVersionTextSize];  // 1  the boot agent
  char modules_pn_ver[kFwVersionTextSize];  // 1  always all zero bytes
  char ipmi_ver[kFwVersionTextSize];  // 1
  char iscsi_b_ver[kFwVersionTextSize];  // 1
  char i_b_cprg_ver[kFwVersionTextSize];  // 1
  char i_b_cfg_ver[kFwVersionTextSize];  // 1
  char i_b_cfg2_ver[kFwVersionTextSize];  // 1
  char ncsi_elib_ver[kFwVersionTextSize];  // 2  or the management firmware's text
  char l2t_ver[kFwVersionTextSize];  // 2
  char l2c_ver[kFwVersionTextSize];  // 2
  char l2x_ver[kFwVersionTextSize];  // 2
  char l2u_ver[kFwVersionTextSize];  // 2
  std::uint8_t vpd[256];  // 4  the PCI VPD block as a byte stream (tag 0x82 first)
  char ext_phy_fw_ver[kFwVersionTextSize];  // 2  the external PHY's firmware
  char ncsi_cmn_ver[kFwVersionTextSize];  // 2
  char fcoe_b_ver[kFwVersionTextSize];  // 3
  char feb_cprg_ver[kFwVersionTextSize];  // 3
  char feb_cfg_ver[kFwVersionTextSize];  // 3
  char feb_cfg2_ver[kFwVersionTextSize];  // 3
  std::uint32_t ext_vpd_present;  // 3  the extended directory holds a VPD image
  char zot_desc[32];  // 4  "legacy ZOT v%d.%d.%d", "PCI30 ZOT ...", "PCI30_CLP ZOT ..."
  char fcode_ver[kFwVersionTextSize];  // 4  the option ROM of PCI code type 1
  char efi_ia32_ver[kFwVersionTextSize];  // 4  the EFI option ROMs by machine type
  char efi_ia64_ver[kFwVersionTextSize];  // 4
  char efi_ebc_ver[kFwVersionTextSize];  // 4
  char efi_x64_ver[kFwVersionTextSize];  // 4
  std::uint32_t zot_rom_id;  // 8
  char i_b_cfg3_ver[kFwVersionTextSize];  // 8
  char i_b_cfg4_ver[kFwVersionTextSize];  // 8
  char feb_cfg3_ver[kFwVersionTextSize];  // 8
  char feb_cfg4_ver[kFwVersionTextSize];  // 8
  char wyc_ver[kFwVersionTextSize];  // 8  the pre-boot configuration utility
  std::uint32_t iscsi_boot_ip_mode;  // 7  1 IPv4, 2 IPv6, 3 both
  std::uint8_t backup_mac[8];  // 9
  std::uint32_t shared_cfg_60;  // 10  words of the shared configuration image
  std::uint32_t shared_cfg_64;  // 10
  std::uint32_t yzb_ver;  // 10  the multi-image bundle's version
  std::uint32_t shared_cfg_76;  // 10
};
static_assert(sizeof(TZRA_FW_INFO) == 808 && offsetof(TZRA_FW_INFO, vpd) == 228 &&
              offsetof(TZRA_FW_INFO, ext_vpd_present) == 580 && offsetof(TZRA_FW_INFO, zot_rom_id) == 696 &&
              offsetof(TZRA_FW_INFO, backup_mac) == 784);
inline constexpr std::uint32_t kTzraFwInfoVersion = 11;

std::uint32_t VykmapiDoNicIOCTL(std::uint32_t handle, std::uint32_t request, void* ifr, std::uint32_t unused1,
                                std::uint32_t unused2, std::uint32_t unused3, std::uint32_t* error);
std::uint32_t VykmapiGetServiceName(std::uint32_t handle, char* name, std::uint32_t size);
// 51 when no function has that name (compared ignoring case).
std::uint32_t VykmapiGetHandleByServiceName(const char* name, std::uint32_t* handle);
std::uint32_t VykmapiGetNicPciInfo(std::uint32_t handle, VYK_NIC_PCI_INFO* info);
// Action 0 disable, 1 enable, 2 disable then enable. Boot devices are refused (251, 254); a
// storage child that is not a boot device answers 200.
std::uint32_t VykmapiEnableDevice(std::uint32_t handle, std::uint32_t action);
std::uint32_t VykmapiGetKwadFwInfo(std::uint32_t handle, KWAD_FW_INFO* info);
std::uint32_t VykmapiGetTzraFwInfo(std::uint32_t handle, TZRA_FW_INFO* info);
// Boot blocks in two calls: a null buffer asks the block's size into *length.
std::uint32_t VykmapiGetIscsiCfg(std::uint32_t handle, std::uint16_t* buffer, std::uint32_t* length);
std::uint32_t VykmapiSetIscsiCfg(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t length);
std::uint32_t VykmapiGetFcoeCfg(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t* length);
std::uint32_t VykmapiSetFcoeCfg(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t length);
std::uint32_t VykmapiGetZOTParams(std::uint32_t handle, ZOT_PARAMS* params);
std::uint32_t VykmapiSetZOTParams(std::uint32_t handle, ZOT_PARAMS* params);
// Type 0 IPv4 address, 1 subnet mask, 2 gateway, as text; *length is the buffer's size and
// becomes the text's length. A null buffer asks the size (256); 3 when the buffer is too short.
std::uint32_t VykmapiGetIpAddrInfo(std::uint32_t handle, std::int32_t type, char* buffer, std::uint32_t* length);

// ---------------------------------------------------------------------------------------------
// The legacy gigabit family's management firmware in NVRAM (an ASF agent or the ZKE management
// processor): ASF tables, firmware versions, the enable state, events, one-time keys, the data,
// web-data and configuration areas, the processor's shared memory. Every other family: 36.
// The ASF table and firmware-information records (a version word first) are laid out by that
// family's chip layer.

std::uint32_t VykmapiGetASFTable(std::uint32_t handle, void* table);
std::uint32_t VykmapiSetASFTable(std::uint32_t handle, void* table);
std::uint32_t VykmapiGetFirmwareInfo(std::uint32_t handle, void* info);
std::uint32_t VykmapiWriteFirmwareInfo(std::uint32_t handle, void* info, std::uint32_t options);
std::uint32_t VykmapiGetMgmtProcessors(std::uint32_t handle, std::uint32_t* mask);
std::uint32_t VykmapiGetMgmtEnableState(std::uint32_t handle, std::uint32_t* enable);
std::uint32_t VykmapiSetMgmtEnableState(std::uint32_t handle, std::uint32_t enable);
std::uint32_t VykmapiAssertMgmtEvent(std::uint32_t handle, std::uint32_t event, std::uint32_t state, std::int32_t data,
                                     std::uint8_t* message, std::uint32_t length);
std::uint32_t VykmapiGetMgmtOTPKeys(std::uint32_t handle, std::uint32_t* first, std::uint32_t* second);
std::uint32_t VykmapiGetMgmtDataLength(std::uint32_t handle, std::uint32_t* length);
std::uint32_t VykmapiGetMgmtWebDataLength(std::uint32_t handle, std::uint32_t* length);
std::uint32_t VykmapiGetMgmtData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer, std::uint32_t length);
std::uint32_t VykmapiGetMgmtWebData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer,
                                    std::uint32_t length);
std::uint32_t VykmapiSetMgmtData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer, std::uint32_t length);
std::uint32_t VykmapiSetMgmtWebData(std::uint32_t handle, std::uint32_t offset, std::int32_t* buffer,
                                    std::uint32_t length);
std::uint32_t VykmapiCreateMgmtData(std::uint32_t handle, std::uint32_t length);
std::uint32_t VykmapiCreateMgmtWebData(std::uint32_t handle, std::uint32_t length);
std::uint32_t VykmapiGetMgmtConfigLength(std::uint32_t handle, std::uint32_t* length);
std::uint32_t VykmapiGetMgmtConfig(std::uint32_t handle, std::int32_t* buffer, std::uint32_t length);
std::uint32_t VykmapiSetMgmtConfig(std::uint32_t handle, std::int32_t* buffer, std::uint32_t length);
std::uint32_t VykmapiGetMgmtSharedMem(std::uint32_t handle, std::uint32_t offset, std::uint8_t* buffer,
                                      std::uint32_t length);

// ---------------------------------------------------------------------------------------------
// Configuration held in NVM or in the driver: resources, NIC partitions, extended VPD, the DCBX
// NVM mode, VN-tag configuration, function-level reset, SR-IOV, the secure NVM upgrade start,
// current-family firmware information, decoded transceiver data, the VLAN table and the OEM
// information report. The records are laid out by the family routines that fill them; each
// begins with its version word where it has one.

struct NUXX_NIC_PART_CFG;   // current-family NIC partitions

// The resource configuration of a 10G port (132 bytes, version 3).
struct RES_CFG {
  std::uint32_t version;
  std::uint32_t flags;  // 0x20 FCoE, 0x08 iSCSI; 0 as read
  std::uint32_t reserved[28];
  std::uint32_t prevent_fcoe;  // non-zero: the port's NVRAM bars the protocol
  std::uint32_t prevent_iscsi;
  std::uint32_t enabled_protocols;  // bit 0 FCoE, bit 1 iSCSI offload on by default
};
static_assert(sizeof(RES_CFG) == 132 && offsetof(RES_CFG, prevent_fcoe) == 120);
inline constexpr std::uint32_t kResCfgFcoe = 0x1;   // enabled_protocols
inline constexpr std::uint32_t kResCfgIscsi = 0x2;

// The NIC partitions of a 10G adapter (1,064 bytes, versions 1 to 5).
struct NIC_PART_PORT_CFG {
  std::uint8_t flow_control;  // 0 automatic, 1 to 4 the explicit settings
  std::uint8_t reserved[67];
};
struct NIC_PART_FUNC_CFG {
  std::uint8_t flags;  // bit 0 enabled, 1 Ethernet, 2 iSCSI, 3 FCoE; bits 4 to 7 the caller's
  std::uint8_t min_bw;
  std::uint16_t max_bw;
  std::uint32_t reserved4;
  std::uint64_t net_mac_addr;  // the six address bytes in order, then two zero bytes
  std::uint64_t iscsi_mac_addr;
  std::uint64_t fcoe_mac_addr;
  std::uint64_t fcoe_wwn_port_name;  // the eight name bytes in order
  std::uint64_t fcoe_wwn_node_name;
  std::uint32_t pf_allocation;  // versions 4 and 5
  std::uint8_t reserved52[44];
};
struct NIC_PART_CFG {
  std::uint32_t version;
  std::uint32_t flags;  // bit 0 NPAR 1.0, bit 1 NPAR 1.5, bit 2 Tkmo
  NIC_PART_PORT_CFG port_cfg[2];  // the first port of path 0 and of path 1
  NIC_PART_FUNC_CFG func_cfg[8];
  NIC_PART_PORT_CFG port_cfg_ext[2];  // the second port of each path (versions 3 to 5)
  std::uint32_t prevent_fcoe;         // versions 3 to 5
  std::uint32_t sriov_enabled;        // versions 4 and 5
  std::uint32_t sriov_supported;
  std::uint32_t prevent_iscsi;  // version 5
};
static_assert(sizeof(NIC_PART_FUNC_CFG) == 96 && sizeof(NIC_PART_CFG) == 1064 && offsetof(NIC_PART_CFG, func_cfg) == 144);
inline constexpr std::uint8_t kPartIscsi = 0x4;  // flags of a function entry
inline constexpr std::uint8_t kPartFcoe = 0x8;

// VN-tag configuration of a 10G adapter (1,616 bytes, versions 1 to 3).
struct NIV_PORT_CFG {
  std::uint8_t flow_control;
  std::uint8_t reserved[43];
};
struct NIV_FUNC_CFG {
  std::uint32_t bw_weight;
  std::uint32_t bw_max;
  std::uint8_t func_flags;  // bit 1 as stored, bit 2 iSCSI, bit 3 FCoE
  std::uint8_t func_flag8;
  std::uint8_t func_flag16;
  std::uint8_t reserved11[5];
  std::uint64_t l2_mac;
  std::uint64_t iscsi_mac;
  std::uint64_t fcoe_mac;
  std::uint64_t wwpn;
  std::uint64_t wwnn;
  char profile_name[80];
  std::uint8_t reserved136[40];
};
struct NIV_CFG {
  std::uint32_t version;
  std::uint32_t niv_flags;  // bit 0 VN-tag mode
  std::uint8_t reserved[16];
  NIV_PORT_CFG port[4];
  NIV_FUNC_CFG func[8];
  std::uint32_t prevent_fcoe;   // version 2
  std::uint32_t prevent_iscsi;  // version 3
};
static_assert(sizeof(NIV_FUNC_CFG) == 176 && sizeof(NIV_CFG) == 1616);

// The VN-tag port profile (5,136 bytes, version 1).
struct NIV_PORT_PROFILE {
  std::uint32_t version;
  std::uint32_t reserved;
  std::uint32_t mfw_niv_word[2];
  std::uint8_t profiles[5120];
};
static_assert(sizeof(NIV_PORT_PROFILE) == 5136);

// The VLAN table of a 10G adapter (5,640 bytes, version 1).
struct VLAN_TABLE_PORT {
  std::uint8_t vlan_mode;
  std::uint8_t reserved[127];
};
struct VLAN_TABLE_FUNC {
  std::uint16_t pvid;
  std::uint8_t pcp;
  std::uint8_t nvram_top;  // written to bits 24 to 31 of the NVRAM word
  std::uint8_t reserved4[60];
  std::uint32_t vlan_bitmap[128];
  std::uint8_t reserved576[64];
};
struct VLAN_TABLE {
  std::uint32_t version;
  std::uint32_t reserved;
  VLAN_TABLE_PORT port[4];
  VLAN_TABLE_FUNC func[8];
};
static_assert(sizeof(VLAN_TABLE_FUNC) == 640 && sizeof(VLAN_TABLE) == 5640);

// SR-IOV switch and virtual-function records (version 1 each).
struct SRIOV_SWITCH_INFO {
  std::uint32_t version;
  std::uint8_t vf_count;
  std::uint8_t reserved[59];
};
struct SRIOV_SWITCH_STATS {
  std::uint32_t version;
  std::uint8_t active_vfs;
  std::uint8_t reserved[59];
};
struct VF_INFO {
  std::uint32_t version;
  std::uint32_t vf_index;
  std::uint8_t mac[6];
  std::uint16_t vlan;
  std::uint8_t reserved[48];
};
struct VF_STATS {
  std::uint32_t version;
  std::uint32_t vf_index;
  std::uint64_t counters[8];
};
static_assert(sizeof(SRIOV_SWITCH_INFO) == 64 && sizeof(VF_INFO) == 64 && sizeof(VF_STATS) == 72);

// The VPD of a current-family adapter's NVM (5,190 bytes): the identifier string and the tags of
// the read-only section, the last one "P#" holding the identifier string again.
struct __attribute__((packed)) NUXX_VPD_TAG {
  char tag_name[3];  // two characters and a zero
  std::uint8_t tag_len;
  std::uint8_t tag_data[251];  // a zero-terminated text; the "YB" keyword's raw bytes
};
static_assert(sizeof(NUXX_VPD_TAG) == 255);
inline constexpr std::size_t kNuxxVpdTags = 20;
struct __attribute__((packed)) NUXX_VPD_INFO {
  char product_name[82];  // at most 80 characters, ended by a zero
  std::uint16_t product_name_len;  // the identifier string's own length
  std::uint32_t no_tags;
  std::uint16_t vpd_len;  // not written
  NUXX_VPD_TAG vpd_tags[kNuxxVpdTags];
};
static_assert(sizeof(NUXX_VPD_INFO) == 5190 && offsetof(NUXX_VPD_INFO, vpd_tags) == 90);

// Current-family firmware information, the firmware tool's form (5,259 bytes); texts of 16
// bytes, each ended by a zero.
struct __attribute__((packed)) NUXX_FW_INFO {
  std::uint32_t unused;  // not written
  char mfw_ver[16];      // running management firmware
  char zot_ver[16];      // option ROM images
  NUXX_VPD_INFO vpd;
  std::uint8_t pad[2];
  char wyc_ver[16];      // configuration utility
  char yzb_ver[15];      // multi-image bundle "%d.%d.%d"
};
static_assert(offsetof(NUXX_FW_INFO, vpd) == 36 && offsetof(NUXX_FW_INFO, wyc_ver) == 5228 &&
              sizeof(NUXX_FW_INFO) == 5259);

// Current-family firmware information (6,104 bytes, versions 2 to 5); texts of 128 bytes, each
// ended by a zero. Fields of a higher version than the record's are not written.
inline constexpr std::size_t kNuxxFwTextSize = 128;
// The highest version of NUXX_FW_INFO_EX the library fills.
inline constexpr std::uint32_t kFwInfoExVersion = 5;

struct NUXX_FW_INFO_EX {
  std::uint32_t version;
  char mfw_ver[kNuxxFwTextSize];
  char zot_ver[kNuxxFwTextSize];
  NUXX_VPD_INFO vpd;
  std::uint8_t pad[2];
  char wyc_ver[kNuxxFwTextSize];
  char yzb_ver[kNuxxFwTextSize];
  char ext_phy_fw_ver[kNuxxFwTextSize];  // "%d.%d.%d\n", versions 2 to 5
  std::uint32_t active_bundle;           // versions 3 to 5
  char init_hw[kNuxxFwTextSize];         // versions 4 and 5
  std::uint32_t mfg_kit_version;         // version 5
  std::uint32_t mfg_time;
  char pldm_version[16];
  std::uint8_t reserved[112];
};
static_assert(offsetof(NUXX_FW_INFO_EX, vpd) == 260 && offsetof(NUXX_FW_INFO_EX, wyc_ver) == 5452 &&
              offsetof(NUXX_FW_INFO_EX, active_bundle) == 5836 && offsetof(NUXX_FW_INFO_EX, mfg_kit_version) == 5968 &&
              offsetof(NUXX_FW_INFO_EX, pldm_version) == 5976 && sizeof(NUXX_FW_INFO_EX) == 6104);

// A current-family port's transceiver module (versions 1 and 2; 544 bytes, 520 filled): the
// pages at two-wire addresses A0h and A2h (A2h only when A0h byte 92 bit 6 announces digital
// diagnostics) and, with version 2, the module status: byte 0 inserted, 1 transmitter disabled,
// 2 transmitter reset, 3 receive loss (0xFF for a query that failed; all ones when the pages
// could not be read).
struct DECODED_SFP_DATA {
  std::uint32_t version;
  std::uint8_t a0[256];
  std::uint8_t a2[256];
  std::uint32_t module_status;
  std::uint8_t reserved520[24];
};
static_assert(offsetof(DECODED_SFP_DATA, a2) == 260 && offsetof(DECODED_SFP_DATA, module_status) == 516 &&
              sizeof(DECODED_SFP_DATA) == 544);

// The upgrade request of the extended start (72 bytes, passed by value).
struct SecureUpgradeRequest {
  std::uint32_t version;  // 1
  std::uint32_t kind;     // 1 management firmware, 2 image, 3 multi-image bundle
  std::uint32_t size;     // bundle size in bytes
  std::uint32_t rest[15];
};
static_assert(sizeof(SecureUpgradeRequest) == 72);

std::uint32_t VykmapiGetResourceConfig(std::uint32_t handle, RES_CFG* cfg);
// 201: stored, takes effect after a reboot.
std::uint32_t VykmapiSetResourceConfig(std::uint32_t handle, RES_CFG* cfg);
std::uint32_t VykmapiConfigNicPartMAC(std::uint32_t handle);
std::uint32_t VykmapiGetNicPartCfg(std::uint32_t handle, NIC_PART_CFG* cfg);
std::uint32_t VykmapiSetNicPartCfg(std::uint32_t handle, NIC_PART_CFG* cfg);
std::uint32_t VykmapiGetExtVPD(std::uint32_t handle, std::uint32_t* buffer, std::uint32_t* length);
// `length` a non-zero multiple of 4.
std::uint32_t VykmapiSetExtVPD(std::uint32_t handle, const void* buffer, std::uint32_t length);
// {version, mode}; the setter answers 201 when the change takes effect after a reboot.
std::uint32_t VykmapiGetDcbNvramCfg(std::uint32_t handle, std::uint32_t* record);
std::uint32_t VykmapiSetDcbNvramCfg(std::uint32_t handle, std::uint32_t* record);
std::uint32_t VykmapiGetNivCfg(std::uint32_t handle, NIV_CFG* cfg);
std::uint32_t VykmapiSetNivCfg(std::uint32_t handle, NIV_CFG* cfg);
std::uint32_t VykmapiGetNivPortProfile(std::uint32_t handle, NIV_PORT_PROFILE* profile);
std::uint32_t VykmapiGetFLRCfg(std::uint32_t handle, std::uint32_t* setting);
std::uint32_t VykmapiSetFLRCfg(std::uint32_t handle, std::uint32_t setting);
std::uint32_t VykmapiGetSRIOVforSF(std::uint32_t handle, std::uint32_t* enabled, std::uint32_t* vf_count);
std::uint32_t VykmapiSetSRIOVforSF(std::uint32_t handle, std::uint32_t enable, std::uint32_t vf_count);
std::uint32_t VykmapiGetSRIOVSwitchInfo(std::uint32_t handle, SRIOV_SWITCH_INFO* info);
std::uint32_t VykmapiGetSRIOVSwitchStats(std::uint32_t handle, SRIOV_SWITCH_STATS* stats);
// The VF records of the adapter. For the information `vf` carries the address of the caller's
// u32 count (in: records given, out: records filled); for the statistics it carries the address
// of a switch statistics record and the u32 after it is the number of records given.
std::uint32_t VykmapiGetSRIOVVFInfo(std::uint32_t handle, std::uint64_t vf, VF_INFO* info);
std::uint32_t VykmapiGetSRIOVVFStats(std::uint32_t handle, std::uint64_t vf, std::uint32_t unused, VF_STATS* stats);
// The multi-function mode of the function; `record` is the caller's record whose version
// (first word) above 8 lets the storage children be found too.
std::uint32_t VykmapiGetSRIOVVFVC(std::uint32_t handle, std::uint32_t* record, std::uint32_t* mode);
// The caller holds diagnostic mode and gives the access key.
std::uint32_t VykmapiSecureNvmUpgradeStart(std::uint32_t handle, std::uint32_t kind, const char* key);
std::uint32_t VykmapiSecureNvmUpgradeStartEx(std::uint32_t handle, const char* key, SecureUpgradeRequest request);
std::uint32_t VykmapiGetNUXXFwInfo(std::uint32_t handle, NUXX_FW_INFO* info);
std::uint32_t VykmapiGetNUXXFwInfoEx(std::uint32_t handle, NUXX_FW_INFO_EX* info);
std::uint32_t VykmapiGetNUXXNicPartCfg(std::uint32_t handle, NUXX_NIC_PART_CFG* cfg);
std::uint32_t VykmapiSetNUXXNicPartCfg(std::uint32_t handle, NUXX_NIC_PART_CFG* cfg);
// 0 for any known handle.
std::uint32_t VykmapiGetConfigMethod(std::uint32_t handle);
std::uint32_t VykmapiGetDecodedSFPData(std::uint32_t handle, DECODED_SFP_DATA* data);
std::uint32_t VykmapiGetVLANTableCfg(std::uint32_t handle, VLAN_TABLE* table);
std::uint32_t VykmapiSetVLANTableCfg(std::uint32_t handle, VLAN_TABLE* table);
// Writes the OEM information report to the file at `path` (made 0600, or emptied; never through
// a link); 106 when it cannot be opened.
std::uint32_t VykmapiGetOEMRequestedInfo(std::uint32_t handle, const char* path);
// Statistics and link status: traffic counters of a NIC function by family and driver, with the
// fields no source filled marked all-ones (kStatUnavailable), and the link state.

// Basic statistics: version (slot 0), then the counters; the 15 named fields first.
struct VYK_PLOR_STATISTICS {
  std::uint64_t version;
  std::uint64_t Tx_Bytes;
  std::uint64_t Rx_Bytes;
  std::uint64_t Tx_Packets;
  std::uint64_t Rx_Packets;
  std::uint64_t Rx_Align_Errors;
  std::uint64_t Rx_CRC_Errors;
  std::uint64_t Tx_Single_Coll_Ok;
  std::uint64_t Tx_Multi_Coll_Ok;
  std::uint64_t Tx_Deferred_Ok;
  std::uint64_t Tx_Abort_Late_Coll;
  std::uint64_t Tx_Abort_Excess_Coll;
  std::uint64_t Tx_MAC_Errors;
  std::uint64_t Rx_MAC_Errors;
  std::uint64_t Tx_Carrier_Errors;
  std::uint64_t Rx_Long_Length_Errors;
  std::uint64_t more[92];  // slots 16 to 107, filled by the ethtool reader
};
static_assert(sizeof(VYK_PLOR_STATISTICS) == 864);
static_assert(offsetof(VYK_PLOR_STATISTICS, Rx_Long_Length_Errors) == 120);

// Extended statistics (1,600 bytes), byte offsets:
// - 0: version 1 to 7 (else 54).
// - 8 to 871: the basic record (its version set to 2) and 872 all ones after it was read:
//   node families (nic_type 2, 4, and 5 on its node driver), every version.
// - 16-56, 88-128, 904, 912, 968, 976: the native statistics block: versions 3 to 7 of the current
//   family and of the 10G family's native driver (versions 1 and 2 leave the record as it is).
// - Current family only: 1192, 1200, 1208 FEC mode and corrected and uncorrected counts
//   (versions 4 to 7); 1416-1567 19 link-data words, all ones where unread (5 to 7); 1224-1415,
//   1568-1584 RDMA counters (6 and 7); 1592 lane bits of Lkp adapters (7).
struct VYK_PLOR_STATISTICS_EX {
  std::uint64_t version;
  VYK_PLOR_STATISTICS basic;
  std::uint64_t words[91];  // bytes 872 to 1,599
};
static_assert(sizeof(VYK_PLOR_STATISTICS_EX) == 1600);
static_assert(offsetof(VYK_PLOR_STATISTICS_EX, words) == 872);

// Version-3 records (version 1): version, field mask, counters.
struct VYK_GEN_STATISTICS {
  std::uint64_t version;
  std::uint64_t mask;
  std::uint64_t counters[22];  // bytes 16 to 191
};
static_assert(sizeof(VYK_GEN_STATISTICS) == 192);
struct VYK_ETH_STATISTICS {
  std::uint64_t version;
  std::uint64_t mask;
  std::uint64_t counters[10];  // bytes 16 to 95
};
static_assert(sizeof(VYK_ETH_STATISTICS) == 96);

// 64-bit records (no version): 152 and 80 bytes of counters.
struct VYK_GEN_STATISTICS_64 {
  std::uint64_t counters[19];
};
static_assert(sizeof(VYK_GEN_STATISTICS_64) == 152);
struct VYK_ETH_STATISTICS_64 {
  std::uint64_t counters[10];
};
static_assert(sizeof(VYK_ETH_STATISTICS_64) == 80);

// Link status (664 bytes at version 4).
struct VYK_LINK_STATUS {
  std::uint32_t version;  // 1 to 4
  std::uint32_t link_up;
  std::uint32_t local_Rx_status;
  std::uint32_t remote_Rx_status;
  std::uint32_t autoneg;
  std::uint32_t advertised_speed;
  std::uint32_t full_duplex;
  std::uint32_t line_speed;
  std::uint32_t link_speed_kbps;
  std::uint32_t driver_loaded;
  std::uint32_t drv_ver_major;
  std::uint32_t drv_ver_minor;
  std::uint32_t dhcp_enabled;
  char ip_addr[20];
  char subnet_mask[20];
  char default_gateway[20];
  char current_mac_addr[20];
  char permanent_mac_addr[20];
  std::uint8_t ipv6_addrs[128];
  std::uint8_t unused[320];
  std::uint32_t handle;
  std::uint8_t ipv6_gateway[36];
  std::uint32_t status;
  std::uint32_t supported_flag;
  std::uint32_t mtu;
  std::uint32_t port_speed;   // version 2 and up
  std::uint32_t pause_flags;  // version 3 and up
  std::uint32_t temperature;  // version 4
};
static_assert(sizeof(VYK_LINK_STATUS) == 664);
static_assert(offsetof(VYK_LINK_STATUS, ip_addr) == 52);
static_assert(offsetof(VYK_LINK_STATUS, ipv6_addrs) == 152);
static_assert(offsetof(VYK_LINK_STATUS, handle) == 600);
static_assert(offsetof(VYK_LINK_STATUS, status) == 640);

// iSCSI session statistics.
struct ISCSI_SESSION_STATS {
  std::uint32_t version;  // 1
  std::uint32_t reserved1[3];
  std::uint32_t flags;  // 0x2, 0x4, 0x8
  std::uint32_t reserved2;
  std::uint64_t session_id;
  void* buffer;
  std::uint32_t buffer_length;
  std::uint32_t reserved3;
  std::uint64_t txdata_octets;
  std::uint64_t rxdata_octets;
  std::uint64_t scsicmd_pdus;
  std::uint64_t scsirsp_pdus;
  std::uint64_t digest_err;
  std::uint64_t timeout_err;
  std::uint64_t counters_read;  // all ones once the six counters were read
  std::uint32_t status;
  std::uint32_t reserved4;
};
static_assert(offsetof(ISCSI_SESSION_STATS, flags) == 16);
static_assert(offsetof(ISCSI_SESSION_STATS, session_id) == 24);
static_assert(offsetof(ISCSI_SESSION_STATS, buffer) == 32);
static_assert(offsetof(ISCSI_SESSION_STATS, buffer_length) == 40);
static_assert(offsetof(ISCSI_SESSION_STATS, txdata_octets) == 48);
static_assert(offsetof(ISCSI_SESSION_STATS, counters_read) == 96);
static_assert(offsetof(ISCSI_SESSION_STATS, status) == 104);

// The not-available mark of the counter records.
inline constexpr std::uint64_t kStatUnavailable = ~0ULL;

// The basic record; 54 when the driver's statistics file is read and the version is not 1.
std::uint32_t VykmapiGetPLORNicStatistics(std::uint32_t handle, VYK_PLOR_STATISTICS* st);
// Versions 1 to 7; what each version and family fills is in the record's comment.
std::uint32_t VykmapiGetPLORNicStatisticsEx(std::uint32_t handle, VYK_PLOR_STATISTICS_EX* st);
// 0 even when the counters cannot be read (every field then carries the mark).
std::uint32_t VykmapiGetNicStatistics64Ex(std::uint32_t handle, VYK_GEN_STATISTICS_64* gen, VYK_ETH_STATISTICS_64* eth);
std::uint32_t VykmapiGetNicStatisticsV3(std::uint32_t handle, VYK_GEN_STATISTICS* gen, VYK_ETH_STATISTICS* eth);
// The record's version 1 to 4; its status word is 0 after success and untouched after a failure.
std::uint32_t VykmapiRetrieveLinkStatusEx(std::uint32_t handle, VYK_LINK_STATUS* st);
// Each record names its adapter by the handle at byte 600 and gets its own status.
std::uint32_t VykmapiRetrieveMultiLinkStatus(VYK_LINK_STATUS** records, std::uint32_t count);
std::uint32_t VykmapiGetISCSISessionStatistics(ISCSI_SESSION_STATS** stats, std::uint32_t count);

// ---------------------------------------------------------------------------------------------
// Advanced NIC parameters: the keys of an adapter's parameter set, one parameter's current value,
// description and value list, and setting one. Texts are runs of terminated strings closed by
// one more zero: the key list; "ParamDesc", "Type", "Default", "Min", "Max", "Step", "Base"
// each followed by its value; value and display text pairs. A caller asks the lengths first
// (null buffers), then passes buffers of those sizes; a buffer too short answers 3 with the
// length needed and nothing written past it. A set value is recorded before it is applied: 201
// says the device did not take it yet (it is applied again when the library next initialises).

std::uint32_t VykmapiGetPlorNicParamList(std::uint32_t handle, char* buffer, std::uint32_t* pLen);
std::uint32_t VykmapiGetPlorNicParamInfo(std::uint32_t handle, const char* pParam, char* pCurVal,
                                         std::uint32_t* pCurValLen, char* pParamInfo, std::uint32_t* pParamInfoLen,
                                         char* pParamEnum, std::uint32_t* pParamEnumLen);
std::uint32_t VykmapiSetPlorNicParam2(std::uint32_t handle, const char* pParam, const char* pNewVal);
