#pragma once
// The partition record of an adapter as the partitioning modes read it: from the first function
// of the matched port that has a NIC device, by the adapter's family (the 10G family's
// NIC_PART_CFG, version 5; the current family's NUXX_NIC_PART_CFG, version 8). Functions whose
// record does not read are passed over.

#include <cstdint>
#include <functional>
#include <optional>

#include "objects/function/dv_function.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/port/dv_physical_port.h"
#include "vykmapi/vykmapi.h"

namespace skelder::cli {

// The most ports a partition record describes.
inline constexpr std::uint32_t kNParMaxPorts = 4;

// The partition record of an adapter: the 10G family's (kNicTenGig) or the current family's
// (kNicCurrent); the other one stays zero.
struct NParRecord {
  NIC_PART_CFG hoxx{};
  NUXX_NIC_PART_CFG nuxx{};
};

// How a mode walks: its trace prefix and body, whether a function must also give its
// information, and what it checks at a function before the record is read (a status ends the
// walk with it).
struct PartitionWalk {
  const char* owner;
  const char* body;
  bool needFunctionInfo = false;
  // A failed 10G read is traced as "Get GetNicPartCfg failed" (else "GetNicPartCfg failed").
  bool tenGigFailureSaysGet = true;
  std::function<std::optional<std::uint32_t>(objects::DvFunction&)> beforeRead = {};
};

struct PartitionRead {
  bool read = false;     // a record was read
  bool stopped = false;  // the mode's check ended the walk with `status`
  // The check's status, or the last failed read's; 0 when no function got to a read.
  std::uint32_t status = 0;
  objects::DvObjPtr functionObject;  // the function whose record was read, at `index`
  objects::DvFunction* function = nullptr;
  std::uint32_t index = 0;
  objects::DvFunctionInfo functionInfo;  // read when the walk asks for it
  NParRecord record;
};

// The walk over the port's functions for an adapter of `nicType` (other kinds read nothing).
PartitionRead ReadPartitionRecord(objects::DvPhysicalPort& port, std::uint32_t nicType, const PartitionWalk& walk);

}  // namespace skelder::cli
