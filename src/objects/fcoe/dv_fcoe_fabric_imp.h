#pragma once
// VN ports, FCoE targets and FCoE LUNs as objects of their own, read from the host's FC sysfs
// tree (/sys/class/fc_host, /sys/class/fc_remote_ports). The device object tree never makes
// them: the FCoE device keeps VN ports, targets and LUNs as records. A VN port makes its targets
// from its remote ports; a target makes one LUN per SCSI address.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_plor_obj_imp.h"
#include "objects/utility/dv_utility.h"

namespace skelder::objects {

// The children of a VN port or target, deleted from the back.
class DvChildList {
 public:
  DvChildList() = default;
  DvChildList(const DvChildList&) = delete;
  DvChildList& operator=(const DvChildList&) = delete;
  ~DvChildList() { Clear(); }
  void Clear() {
    while (!mChildren.empty()) {
      delete mChildren.back();
      mChildren.pop_back();
    }
  }
  void Add(DvPlorObj* child) { mChildren.push_back(child); }
  std::size_t size() const { return mChildren.size(); }
  bool empty() const { return mChildren.empty(); }
  DvPlorObj* operator[](std::size_t i) const { return mChildren[i]; }
  // The first child whose id is `id`; null when none.
  DvPlorObj* Find(const char* id) const;

 private:
  std::vector<DvPlorObj*> mChildren;
};

class DvVNPortImp : public DvPlorObjImp {
 public:
  // Sets the id; the facade refreshes once it is whole, since the targets link to it.
  DvVNPortImp(DvVNPort* facade, std::string hostName, std::uint32_t value, const DvVNPortRecord& record,
              std::list<std::string> remotePorts);
  ~DvVNPortImp() override;

  // Enumerates the targets again; 0, or 1 when the enumeration failed (no targets kept then).
  DvResult refresh(std::uint32_t flags) override;
  void Dump(const char* prefix) const override;

  // online = 1 when the FC host's "port_state" reads "Online" (any case), else 0; 1 when the
  // state cannot be read (online untouched).
  DvResult GetPortState(std::uint32_t& online);
  DvResult GetVNPortInfo(DvVNPortRecord& record);
  std::uint32_t GetFCoETargetsCount(bool enumerate);
  DvResult GetFCoETarget(std::uint16_t index, DvObjPtr& target, bool enumerate);
  // The first target of that id, else the first with a LUN of that id.
  DvResult GetFCoETarget(const char* id, DvObjPtr& target, bool enumerate);

 private:
  DvResult EnumerateTargets();

  std::string mHostName;
  [[maybe_unused]] std::uint32_t mValue;  // kept as given; nothing reads it
  DvChildList m_TargetList;
  bool mEnumerated = false;
  DvVNPortRecord mRecord;
  std::list<std::string> mRemotePorts;
};

class DvFCoETargetImp : public DvPlorObjImp {
 public:
  DvFCoETargetImp(DvFCoETarget* facade, std::string hostName, std::uint64_t vnPortName, std::uint32_t portId,
                  std::uint64_t portName, std::uint64_t nodeName, std::uint32_t firstValue, std::uint32_t secondValue,
                  std::uint32_t targetNumber, std::list<DvHctl> addresses);
  ~DvFCoETargetImp() override;
  void Dump(const char* prefix) const override;

  DvResult GetFCoETargetInfo(DvFCoETargetInfo& info);
  std::uint32_t GetFCoELunCount();
  DvResult GetFCoELun(std::uint16_t index, DvObjPtr& lun);
  DvResult GetFCoELun(const char* id, DvObjPtr& lun);

 private:
  DvChildList m_LunList;
  std::string mHostName;
  std::uint64_t mVNPortName;
  std::uint64_t mPortName;
  std::uint64_t mNodeName;
  std::uint32_t mPortId;
  std::uint32_t mSecondValue;
  std::uint32_t mTargetNumber;
  std::uint32_t mFirstValue;
  std::uint32_t mValid = 1;
  std::list<DvHctl> mAddresses;
};

class DvFCoELunImp : public DvPlorObjImp {
 public:
  DvFCoELunImp(DvFCoELun* facade, std::string hostName, std::uint64_t vnPortName, std::uint64_t targetPortName,
               DvHctl address);
  ~DvFCoELunImp() override;
  void Dump(const char* prefix) const override;

  // Vendor, product, revision and type of the unit; 1 when any of them cannot be had.
  DvResult PerformInquiry();
  // The capacity of a disk (0 for other types); 1 when it cannot be had.
  DvResult PerformReadCapacity();
  DvResult GetFCoELunInfo(DvFCoELunInfo& info);

 private:
  DvFCoELunInfo mInfo;
  std::uint64_t mLun;
  std::string mHostName;
  [[maybe_unused]] std::uint64_t mVNPortName;  // kept as given; nothing reads it
  std::uint64_t mTargetPortName;
  std::string mGenericName;
  DvHctl mAddress;
};

}  // namespace skelder::objects
