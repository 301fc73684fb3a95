#pragma once
// The FCoE device of a PCI function: its FCoE port record and, read from the FCoE query library
// while the host refresh holds the library's handle open, four parallel lists, one entry per VN
// port whose information could be read (NPIV index 0 is the physical port): the VN port record,
// its statistics, the targets it sees and the LUNs of each target. Where StorageLunsOnDemand
// allows, a VN port's targets are read when they (or its LUNs) are first asked for and its LUNs
// when they are first asked for, the port opened again after the host refresh; else both are read
// in the refresh.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/base/dv_plor_obj_imp.h"

namespace skelder::objects {

class DvFCoEDeviceImp : public DvPlorObjImp {
 public:
  // "No handle" for m_uFCoEHdl.
  static constexpr std::uint32_t kNoHandle = 0xFFFFFFFF;
  // The most VN ports a refresh asks for: NPIV indices 0 to 65535.
  static constexpr std::uint32_t kMaxVNPortPasses = 65536;

  explicit DvFCoEDeviceImp(DvFCoEDevice* facade);
  ~DvFCoEDeviceImp() override;

  // Stores the handles and the name; sets the id. No refresh: 0.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t childHandle, std::uint32_t functionHandle,
                          const std::string& name);
  // Stores the query handle, the name and the port record, sets the id and refreshes.
  DvResult SetIdAndHandle(const std::string& id, std::uint32_t fcoeHandle, const std::string& name,
                          TAMSIN_FCOE_INFO info);
  // Rebuilds the four lists from the library (nothing without a handle); 0.
  DvResult refresh(std::uint32_t flags) override;

  // The port record the FCoE library reported; 1 (nothing written) for a device that a child
  // function named alone, which has no record of the library.
  DvResult GetFCoEInfo(TAMSIN_FCOE_INFO& info);
  std::uint32_t GetVNPortCount();
  // 22 (InvalidParameter) for an index at or beyond the list; the output is then untouched.
  DvResult GetVNPortInfo(std::uint32_t index, TAMSIN_VNPORT_INFO& info);
  DvResult GetVNPortStats(std::uint32_t index, TAMSIN_PORT_STATS& stats);
  DvResult GetVNPortTargets(std::uint32_t index, TamsinTargetList& targets);
  // 0 with the LUNs of that target, or the output untouched when the VN port has no such target.
  DvResult GetVNPortTargetLuns(std::uint32_t index, std::uint32_t scsiTgtNum, TamsinLunList& luns);

  // The library's targets of a VN port, appended (through `handle`, or the device's own); always 0.
  DvResult GetTargets(std::uint32_t vnPortIndex, TamsinTargetList& out, std::uint32_t handle = kNoHandle);
  // The library's LUNs of a target, `lunCount` asked for, appended (through `handle`, or the
  // device's own); always 0.
  DvResult GetLuns(std::uint32_t vnPortIndex, std::uint32_t scsiTgtNum, std::uint32_t lunCount, TamsinLunList& out,
                   std::uint32_t handle = kNoHandle);

 private:
  using LunMap = std::map<std::uint32_t, TamsinLunList>;

  std::uint32_t mChildHandle = 0;
  std::uint32_t mFunctionHandle = 0;
  std::string mName;
  std::vector<TAMSIN_VNPORT_INFO> mVNPorts;
  std::vector<TAMSIN_PORT_STATS> mVNPortStats;
  std::vector<TamsinTargetList> mVNPortTargets;
  std::vector<LunMap> mVNPortLuns;
  // Each entry's NPIV index, and whether its targets and its LUNs are still to be read.
  std::vector<std::uint32_t> mVNPortIndex;
  std::vector<bool> mTargetsToRead;
  std::vector<bool> mLunsToRead;
  // The targets of entry `position` when they are still to be read.
  void ReadTargets(std::size_t position);
  // The LUNs of every target of entry `position` (its targets read first), read as the refresh
  // reads them.
  void ReadLuns(std::size_t position);
  std::uint32_t m_uFCoEHdl = kNoHandle;
  TAMSIN_FCOE_INFO mFCoEInfo{};
};

}  // namespace skelder::objects
