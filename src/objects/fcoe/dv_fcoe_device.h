#pragma once
// The FCoE facades: the FCoE device of a PCI function, and the VN port, target and LUN classes
// read from the host's FC sysfs tree (which the device tree never makes: the device keeps VN
// ports, targets and LUNs as records of the FCoE query library).

#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj.h"
#include "objects/utility/dv_utility.h"
#include "storage/tamsin/tamsin.h"

namespace skelder::objects {

using TamsinTargetList = std::vector<TAMSIN_TGT_INFO>;
using TamsinLunList = std::vector<TAMSIN_LUN_INFO>;

class DvFCoEDevice : public DvPlorObj {
 public:
  DvFCoEDevice();
  explicit DvFCoEDevice(WithoutImplementation) : DvPlorObj(nullptr) {}

  // A function with a management-library FCoE child: the id, the child's and the function's
  // handles and the MAC text. No library query: 0.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t childHandle, std::uint32_t functionHandle,
                          const std::string& name);
  // A function that is an FCoE port of the query library: the id, the library's handle, the MAC
  // text and the port record; then the VN port lists are read while the handle is open.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, const std::string& name,
                          TAMSIN_FCOE_INFO info);

  // The port record (all zero without one).
  virtual DvResult GetFCoEInfo(TAMSIN_FCOE_INFO& info);  // virtual, so a stand-in device can answer it
  // The VN ports whose information could be read; entry i is not necessarily NPIV index i.
  std::uint32_t GetVNPortCount();
  // By entry: 0, or 22 (InvalidParameter) for an entry that does not exist (output untouched).
  DvResult GetVNPortInfo(std::uint32_t index, TAMSIN_VNPORT_INFO& info);
  DvResult GetVNPortStats(std::uint32_t index, TAMSIN_PORT_STATS& stats);
  DvResult GetVNPortTargets(std::uint32_t index, TamsinTargetList& targets);
  // The LUNs of the VN port's target of that number; the output is untouched when it has none.
  DvResult GetVNPortTargetLuns(std::uint32_t index, std::uint32_t scsiTgtNum, TamsinLunList& luns);
};

// A VN port as its FC host and remote ports show it.
struct DvVNPortRecord {
  std::uint8_t portName[8] = {};
  std::uint8_t nodeName[8] = {};
  std::uint8_t thirdName[8] = {};
  std::uint8_t npivTag[16] = {};
  std::uint8_t fpmaMac[6] = {};
  std::uint8_t fabricName[8] = {};
  std::uint8_t fcfMac[6] = {};
  std::uint8_t fcfNodeName[8] = {};
  std::uint8_t fcfPortName[8] = {};
  std::uint32_t portFcId = 0;
  std::uint32_t fcMap = 0;
  std::uint16_t fabricVlan = 0;
  std::uint8_t fabricPriority = 0;
  std::uint8_t portType = 0;
  std::uint32_t keepAliveTimeout = 0;
  std::uint64_t portSpeed = 0;
  std::uint32_t valid = 0;  // 1 in every record a VN port holds
};

// World-wide names are 64-bit words that hold the name's eight bytes in the name's order.
struct DvFCoETargetInfo {
  std::uint64_t portName = 0;
  std::uint64_t nodeName = 0;
  std::uint32_t portId = 0;
  std::uint32_t secondValue = 0;
  std::uint32_t targetNumber = 0;
  std::uint32_t firstValue = 0;
  std::uint32_t valid = 0;
};

struct DvFCoELunInfo {
  std::uint32_t lunNumber = 0;
  std::uint32_t deviceType = 10;  // SCSI peripheral device type; 10 until an inquiry answers
  std::uint64_t capacity = ~std::uint64_t{0};
  std::string vendor;
  std::string product;
  std::string revision;
  std::string blockDevice;
  std::uint32_t valid = 0;
  std::list<std::pair<std::string, std::string>> pairs;  // nothing fills them
};

class DvVNPort : public DvPlorObj {
 public:
  // The VN port of the FC host `hostName` ("host5") with the remote ports of its
  // /sys/class/fc_remote_ports entries; its targets are enumerated at once.
  DvVNPort(const std::string& hostName, std::uint32_t value, const DvVNPortRecord& record,
           const std::list<std::string>& remotePorts);
  explicit DvVNPort(WithoutImplementation) : DvPlorObj(nullptr) {}

  DvResult GetVNPortInfo(DvVNPortRecord& record);
  DvResult GetPortState(std::uint32_t* online);
  std::uint32_t GetFCoETargetsCount(bool enumerate);
  // 1 for an index at or beyond the targets, or an id no target or LUN has.
  DvResult GetFCoETarget(std::uint16_t index, DvObjPtr& target, bool enumerate);
  DvResult GetFCoETarget(const char* id, DvObjPtr& target, bool enumerate);
};

class DvFCoETarget : public DvPlorObj {
 public:
  // A target behind a remote port; one LUN object per SCSI address.
  DvFCoETarget(const std::string& hostName, std::uint64_t vnPortName, std::uint32_t portId, std::uint64_t portName,
               std::uint64_t nodeName, std::uint32_t firstValue, std::uint32_t secondValue, std::uint32_t targetNumber,
               const std::list<DvHctl>& addresses);
  explicit DvFCoETarget(WithoutImplementation) : DvPlorObj(nullptr) {}

  DvResult GetFCoETargetInfo(DvFCoETargetInfo& info);
  std::uint32_t GetFCoELunCount();
  // 1 for an index at or beyond the LUNs, or an id no LUN has.
  DvResult GetFCoELun(std::uint16_t index, DvObjPtr& lun);
  DvResult GetFCoELun(const char* id, DvObjPtr& lun);
};

class DvFCoELun : public DvPlorObj {
 public:
  // The unit at `address`; its inquiry and capacity are asked at once.
  DvFCoELun(const std::string& hostName, std::uint64_t vnPortName, std::uint64_t targetPortName,
            const DvHctl& address);
  explicit DvFCoELun(WithoutImplementation) : DvPlorObj(nullptr) {}

  DvResult GetFCoELunInfo(DvFCoELunInfo& info);
};

}  // namespace skelder::objects
