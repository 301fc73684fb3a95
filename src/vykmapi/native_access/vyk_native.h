#pragma once
// Native driver access: the management library reaches the adapters whose drivers are native
// vmkernel drivers through two management connections, one on the current-family driver's
// signature ("reviduv") and one on the native 10G driver's signature ("DORV"). An instance is
// addressed by its name, the adapter's vmnic service name. Every entry below looks the name up in
// both instance tables and forwards the call to the driver family that knows it
// (native_family.h); an entry a family does not offer answers its "not offered" status without
// calling the driver.
//
// All entries return a NativeStatus. Outputs are written only on success unless an entry says
// otherwise. Text outputs are always terminated within the caller's size.

#include <cstddef>
#include <cstdint>

// Results of the native layer; the numbers are passed up unchanged as library statuses.
enum NativeStatus : std::uint32_t {
  kNativeOk = 0,
  kNativeInvalid = 1,            // unknown instance, null output, wrong width, self-test call failed
  kNativeNullOutput = 2,         // null output (several 10G operations, transceiver calls)
  kNativeNotOffered = 3,         // the instance's driver family does not offer the operation
  kNativeBadKind = 4,            // a connection kind other than 3 or 4
  kNativeRefused = 5,            // instance not in the connection, or the driver refused
  kNativeNoMemory = 12,
  kNativeCallFailed = 13,        // the callback call itself failed (also driver status 3 of a read)
  kNativeOpenFailed = 14,        // opening a connection failed
  kNativeListFailed = 15,        // reading a connection's instance list failed
  kNativeDriverStatus1 = 16,     // current-family register and configuration reads: driver status 1
  kNativeDriverStatus2 = 17,     // ... driver status 2
  kNativeDriverStatus4 = 18,     // ... driver status 4
  kNativeSelfTestFailed = 19,
  kNativeStatsFailed = 20,
  kNativeDcbxSizeFailed = 21,
  kNativeDriverError = 22,       // the driver reported an error (DCBX data, transceiver access)
  kNativeNvmReadFailed = 59,
  kNativeUpgradeFailed = 80,     // an NVM write or upgrade command failed
  kNativeUpgradeBusy = 257,      // an upgrade command answered 0x200000
};

// Connection kinds (the instance type of an instance name).
enum NativeKind : std::uint32_t {
  kNativeKindTenGig = 3,   // the native 10G driver ("DORV")
  kNativeKindCurrent = 4,  // the current-family driver ("reviduv")
};

// Instance names are kept in 64-byte slots.
inline constexpr std::size_t kNativeNameSize = 64;
// A driver's device-information text fields are 32 bytes.
inline constexpr std::size_t kNativeTextSize = 32;
// The DCBX buffer of both families.
inline constexpr std::uint32_t kNativeDcbxBufferSize = 1128;
// Counters delivered by vyk_native_get_stats.
inline constexpr std::size_t kNativeStatsCount = 26;
// Counters the current-family extended statistics block holds (280 bytes).
inline constexpr std::size_t kNativeExtStatsCapacity = 35;

// The function information of one native instance (vyk_native_get_function_info). The caller
// clears it; fields not filled stay as the caller left them.
struct NativeFunctionInfo {
  std::uint8_t leading[128];               // not filled here
  char driver_name[kNativeNameSize];
  char driver_version[kNativeNameSize];
  char firmware_version[kNativeNameSize];
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  std::uint32_t subsystem_vendor_id;
  std::uint32_t subsystem_id;
  std::uint32_t port_attribute;
  std::uint32_t chip_revision;             // configuration dword 8 (revision id and class code)
  std::uint32_t link_speed;                // Mb/s
  std::uint32_t link_status;
  std::uint32_t duplex;
  std::uint32_t reserved;                  // not filled here
  std::uint32_t pci_bus;
  std::uint32_t pci_device;
  std::uint32_t pci_function;
  std::uint32_t pcie_link_width;           // negotiated lanes
  std::uint32_t pcie_link_speed;           // speed code: 1 2.5 GT/s, 2 5 GT/s, 3 8 GT/s
  std::uint32_t port_type;                 // port type bits
  std::uint32_t connection_kind;           // NativeKind
  std::uint32_t pci_segment;
};
static_assert(offsetof(NativeFunctionInfo, driver_name) == 128);
static_assert(offsetof(NativeFunctionInfo, vendor_id) == 320);
static_assert(offsetof(NativeFunctionInfo, reserved) == 356);
static_assert(offsetof(NativeFunctionInfo, connection_kind) == 384);
static_assert(sizeof(NativeFunctionInfo) == 392);

// Partition bandwidth (16 bytes). The current family uses the minimum and maximum words; the 10G
// family carries its one bandwidth value in `maximum` (word 2).
struct NativeBandwidth {
  std::uint32_t word0;
  std::uint32_t minimum;
  std::uint32_t maximum;
  std::uint32_t word3;
};
static_assert(sizeof(NativeBandwidth) == 16);

// RDMA information (vyk_native_rdma_info): `valid` is 1 when the driver answered.
struct NativeRdmaInfo {
  std::uint32_t version;
  std::uint32_t valid;
  std::uint32_t value;      // the RoCE MTU
  char text[32];            // terminated when shorter than 32 characters
};
static_assert(offsetof(NativeRdmaInfo, valid) == 4);
static_assert(offsetof(NativeRdmaInfo, value) == 8);
static_assert(offsetof(NativeRdmaInfo, text) == 12);

// Transceiver module status (vyk_native_get_sfp_status, 20 bytes): per query (module inserted,
// transmitter disabled, transmitter reset, receive loss) its flag byte (0xFF where the query
// failed) and its result.
enum NativeModuleQuery : std::size_t {
  kNativeModuleInserted = 0,
  kNativeModuleTxDisabled = 1,
  kNativeModuleTxReset = 2,
  kNativeModuleRxLoss = 3,
};
struct NativeModuleStatus {
  std::uint8_t value[4];
  std::uint32_t status[4];
};
static_assert(sizeof(NativeModuleStatus) == 20);
static_assert(offsetof(NativeModuleStatus, status) == 4);

// Connections -------------------------------------------------------------------------------

// Opens both connections (current family first) and loads their instance tables. A family whose
// driver is absent, whose connection fails to open or whose instance list cannot be read simply
// has no instances. Always 0.
std::uint32_t vyk_native_init_handle();
// Closes the connections that are open and clears both tables. Always 0.
std::uint32_t vyk_native_uninit_handle();
// Copies the instance names into consecutive 64-byte slots, current-family instances first, at
// most `capacity` of them; *count = the number of names written. Always 0 (1 for null outputs).
std::uint32_t vyk_native_get_adapter_ports(char (*names)[kNativeNameSize], std::uint32_t capacity,
                                           std::uint32_t* count);
// The number of instances of both connections.
std::uint32_t vyk_native_get_instance_count();
// The instance id of `name` in the connection of `kind`: 5 when that connection does not list it.
std::uint32_t vyk_native_find_instance(std::uint32_t kind, const char* name, std::uint64_t* id);
// The kind of the connection that lists `name`, the 10G table first: 1 when neither does.
std::uint32_t vyk_native_get_instance_type(const char* name, std::uint32_t* kind);

// Family-neutral entries ----------------------------------------------------------------------

std::uint32_t vyk_native_read_pci_cfg(const char* name, std::uint32_t offset, std::uint32_t width, std::uint32_t* value);
std::uint32_t vyk_native_read_device_regs(const char* name, std::uint32_t selector, std::uint32_t offset,
                                          std::uint32_t width, std::uint32_t* value);
std::uint32_t vyk_native_write_device_regs(const char* name, std::uint32_t selector, std::uint32_t offset,
                                           std::uint32_t width, std::uint32_t value);
std::uint32_t vyk_native_get_pci_location(const char* name, std::uint32_t* bus, std::uint32_t* device,
                                          std::uint32_t* function, std::uint32_t* segment);
std::uint32_t vyk_native_get_vendor_id(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_device_id(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_subsys_vendor_id(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_subsys_id(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_chip_revision(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_port_attribute(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_mtu(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_link_status(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_link_speed(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_duplex_mode(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_port_type(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_autoneg_support(const char* name, std::uint32_t* value);
// The MAC address: 6 bytes (the current family also has two further bytes, written when `size`
// has room for them). A `size` below 6 gives 1.
std::uint32_t vyk_native_get_mac_address(const char* name, std::uint8_t* mac, std::uint32_t size);
std::uint32_t vyk_native_get_driver_name(const char* name, char* text, std::uint32_t size);
std::uint32_t vyk_native_get_nvm_size(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_driver_version(const char* name, char* text, std::uint32_t size);
std::uint32_t vyk_native_get_fw_version(const char* name, char* text, std::uint32_t size);
std::uint32_t vyk_native_get_pcie_link_width(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_pcie_link_speed(const char* name, std::uint32_t* value);
std::uint32_t vyk_native_get_function_info(const char* name, NativeFunctionInfo* info);
std::uint32_t vyk_native_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer);
std::uint32_t vyk_native_nvm_write(const char* name, std::uint32_t offset, std::uint32_t length, const std::uint8_t* data);
// The first 26 counters of the driver's statistics block.
std::uint32_t vyk_native_get_stats(const char* name, std::uint64_t counters[kNativeStatsCount]);
// The first `count` counters of the current family's extended statistics (at most 35).
std::uint32_t vyk_native_get_ext_stats(const char* name, std::uint64_t* counters, std::uint32_t count);
std::uint32_t vyk_native_get_npar_bw(const char* name, NativeBandwidth* bandwidth);
std::uint32_t vyk_native_set_npar_bw(const char* name, const NativeBandwidth* bandwidth);
std::uint32_t vyk_native_get_dcbx_buffer_size(const char* name, std::uint32_t* size);
// Reads at most min(length, 1,128) DCBX bytes from `offset` into `buffer`; *read = the bytes
// delivered.
std::uint32_t vyk_native_get_dcbx_buffer_data(const char* name, std::uint32_t offset, std::uint32_t length,
                                              std::uint8_t* buffer, std::uint32_t* read);
// External PHY registers (10G family); `address` is the clause-45 device address word.
std::uint32_t vyk_native_phy_read(const char* name, std::uint32_t address, std::uint16_t reg, std::uint32_t* value);
std::uint32_t vyk_native_phy_write(const char* name, std::uint32_t address, std::uint16_t reg, std::uint16_t value,
                                   std::uint32_t extra);
std::uint32_t vyk_native_led_test(const char* name, std::uint32_t duration, std::uint64_t unused);
std::uint32_t vyk_native_rdma_info(const char* name, NativeRdmaInfo* info);
// One transceiver page as text (three characters per byte) into the caller's 1,024-byte buffer.
// `address_and_port`: two-wire address in the high 32 bits, port in the low; `offset_and_length`:
// offset in the low 32 bits, length in the high.
std::uint32_t vyk_native_get_sfp_data(const char* name, std::uint64_t address_and_port,
                                      std::uint64_t offset_and_length, std::uint8_t* buffer);
std::uint32_t vyk_native_get_sfp_status(const char* name, std::uint32_t port, NativeModuleStatus* status);
std::uint32_t vyk_native_get_vantix_info(const char* name, std::uint8_t* answer);
std::uint32_t vyk_native_get_tso(const char* name, std::uint32_t flags[3]);
// The eight ring sizes in the order of the ethtool ring record.
std::uint32_t vyk_native_get_ring_param(const char* name, std::uint32_t rings[8]);
std::uint32_t vyk_native_set_ring_param(const char* name, const std::uint32_t rings[8]);
// Auto-negotiation, receive pause, transmit pause.
std::uint32_t vyk_native_get_pause_param(const char* name, std::uint32_t pause[3]);
std::uint32_t vyk_native_set_pause_param(const char* name, const std::uint32_t pause[3]);
std::uint32_t vyk_native_get_wol_settings(const char* name, std::uint64_t* settings);
std::uint32_t vyk_native_get_wol(const char* name, std::uint32_t* enabled);
std::uint32_t vyk_native_set_wol(const char* name, std::uint32_t enable);
std::uint32_t vyk_native_get_fec_mode(const char* name, std::uint32_t* mode);
std::uint32_t vyk_native_set_fec_mode(const char* name, std::uint32_t mode);
std::uint32_t vyk_native_get_nvm_cfg_length(const char* name, std::uint16_t option, std::uint32_t* length);
std::uint32_t vyk_native_get_nvm_cfg_option(const char* name, std::uint16_t option, std::uint16_t flags,
                                            std::uint8_t entity, std::uint32_t offset, std::uint32_t* value);
