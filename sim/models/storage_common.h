#pragma once
// What the storage drivers share, on their management connections and on their character
// nodes: their HBAs (the functions of their family that carry their protocol on that transport,
// in description order, each FCoE port followed by its virtual N_Ports) and the driver records
// they answer with.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/models/mgmt_model.h"

namespace skelder::sim::storage {

enum class Protocol { kIscsi, kFcoe };

// The driver's ports: functions of `family` carrying `protocol` on a management connection, or
// with `on_node` on the driver's character node.
std::vector<Function*> Ports(const Host& host, Family family, Protocol protocol, bool on_node = false);

// One HBA of a storage driver: a function's port (vport 0) or one of its FCoE virtual N_Ports
// (vport 1 to npiv_vports).
struct Hba {
  Function* fn;
  std::uint32_t vport;
  std::uint32_t host_no;
};
// Made once per loaded description (which requests do not change).
const std::vector<Hba>& Hbas(const Host& host, Family family, Protocol protocol, bool on_node);
const Hba* FindHostNo(const std::vector<Hba>& hbas, std::uint32_t host_no);

// The driver records (layouts as the drivers define them; all little-endian, packed).
inline constexpr std::size_t kPciRecordSize = 64;
inline constexpr std::size_t kIscsiPortRecordSize = 768;
inline constexpr std::size_t kFcoePortRecordSize = 512;
enum class FcoeForm { kTenGig, kCurrent };  // the current family's record has the mfw version

// PCI information; the 10G FCoE driver's node form leaves the chip revision out.
void WritePciRecord(std::uint8_t* record, const Hba& hba, bool with_chip_rev);
// Port information; `driver` is the driver's name, as its port record gives it.
void WriteIscsiPortRecord(std::uint8_t* record, const Hba& hba, const char* driver);
void WriteFcoePortRecord(std::uint8_t* record, const Hba& hba, FcoeForm form, const char* driver);

// The driver status of a session or target index the HBA does not have, or an offline target.
inline constexpr std::uint32_t kNoSuchIndex = 13;
inline constexpr std::size_t kIscsiSessionRecordSize = 1024;
inline constexpr std::size_t kIscsiTargetRecordSize = 384;
inline constexpr std::size_t kFcoeStatsRecordSize = 512;
inline constexpr std::size_t kFcoeTargetRecordSize = 64;
inline constexpr std::size_t kFcfRecordSize = 64;

// The targets an HBA reaches (a virtual N_Port reaches none); the online ones are counted in
// the port record.
const std::vector<StorageTarget>& TargetsOf(const Hba& hba, Protocol protocol);
std::uint32_t OnlineTargets(const Hba& hba, Protocol protocol);

// The records of the queries; each answers the driver status (kNoSuchIndex for an index the HBA
// does not have).
std::uint32_t WriteIscsiSessionRecord(std::uint8_t* record, const Hba& hba, std::uint32_t index);
std::uint32_t WriteIscsiTargetRecord(std::uint8_t* record, const Hba& hba, std::uint32_t index);
std::uint32_t WriteFcoeTargetRecord(std::uint8_t* record, const Hba& hba, std::uint32_t index);
void WriteFcoeStatsRecord(std::uint8_t* record, const Hba& hba);
std::uint32_t WriteFcfRecord(std::uint8_t* record, const Hba& hba);

// The iSCSI name of a port: the description's, or one made from the MAC address.
std::string IscsiName(const Function& fn);

// The world-wide names of an FCoE HBA: the description's, or made from the MAC address; a
// virtual N_Port's port name carries its index in its third byte.
std::uint64_t Wwnn(const Hba& hba);
std::uint64_t Wwpn(const Hba& hba);
// Whether an FCoE HBA's link is up.
bool FcoeOnline(const Hba& hba);

// Management callbacks 16 to 19 of a storage driver.
int HbaCount(MgmtCall& call, Family family, Protocol protocol);
// {u64 inst, u32 host_no, u32 status}; an index beyond the HBAs answers status 1.
int HostNumber(MgmtCall& call, Family family, Protocol protocol);
// {u32 host_no, u32 status, record}; an unknown host number answers status 1.
int PciInfo(MgmtCall& call, Family family, Protocol protocol);
int PortInfo(MgmtCall& call, Family family, Protocol protocol, FcoeForm form);

// Management callbacks 20 to 23 ({u32 host_no, u32 status, record}; an unknown host number
// answers status 1): the iSCSI drivers' session (20, the index at the record's offset 0), the
// target (21, the index at offset 4), the FCoE drivers' statistics (20) and forwarder (22), and
// a SCSI command with its data inline (iSCSI 22, FCoE 23).
int SessionInfo(MgmtCall& call, Family family, Protocol protocol);
int TargetInfo(MgmtCall& call, Family family, Protocol protocol);
int PortStats(MgmtCall& call, Family family, Protocol protocol);
int FcfInfo(MgmtCall& call, Family family, Protocol protocol);
int SendScsi(MgmtCall& call, Family family, Protocol protocol);
// Where a "driver_status" fault of a callback goes in its block.
std::size_t StatusFieldOf(std::uint64_t callback_id);

// A callback bound to one driver's family and protocol, for the drivers' tables.
template <int (*Handler)(MgmtCall&, Family, Protocol), Family F, Protocol P>
int Bound(MgmtCall& call) {
  return Handler(call, F, P);
}

// The same, bound to one driver's family and protocol, for the drivers' tables.
template <Family F, Protocol P>
int HbaCountOf(MgmtCall& call) {
  return HbaCount(call, F, P);
}
template <Family F, Protocol P>
int HostNumberOf(MgmtCall& call) {
  return HostNumber(call, F, P);
}
template <Family F, Protocol P>
int PciInfoOf(MgmtCall& call) {
  return PciInfo(call, F, P);
}
template <Family F, Protocol P, FcoeForm Form = FcoeForm::kTenGig>
int PortInfoOf(MgmtCall& call) {
  return PortInfo(call, F, P, Form);
}
// A storage driver is loaded when it has a port, or when the host facts name it.
bool DriverLoaded(const Host& host, const char* driver, Family family, Protocol protocol, bool on_node);
// The management-channel driver of a family and protocol ("zori", "dorvi", ...).
const char* ChannelDriver(Family family, Protocol protocol);
template <Family F, Protocol P>
bool IsLoaded(const Host& host) {
  return DriverLoaded(host, ChannelDriver(F, P), F, P, false);
}

}  // namespace skelder::sim::storage
