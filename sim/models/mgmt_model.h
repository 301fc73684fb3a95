#pragma once
// Management drivers: each publishes a signature (name, version, vendor, cookie and its own
// callback table) and answers callbacks from a table of handlers. `vmk_MgmtUserInit` checks the
// caller's whole signature record against the driver's table, so a layout mistake on the
// system's side fails at once. A declared callback without a handler fails with
// VMK_NOT_IMPLEMENTED.

#include <cstdint>
#include <span>
#include <string>

#include "platform/vmkmgmt.h"
#include "sim/context.h"

namespace skelder::sim {

// One row of a driver's own callback table, in the order the driver declares them.
struct CallbackShape {
  std::uint64_t id;
  std::uint8_t param_count;
  std::uint32_t sizes[VMK_MGMT_MAX_CALLBACK_PARMS];
  std::uint32_t kinds[VMK_MGMT_MAX_CALLBACK_PARMS];
};

struct MgmtDriverModel;

struct MgmtCall {
  SimContext& ctx;
  const MgmtDriverModel& model;
  Function* fn;  // the instance's function; null for drivers with the single instance 0
  std::uint64_t instance_id;
  std::uint32_t param_count;
  void* const* params;

  std::uint8_t* Param(std::uint32_t i) const { return static_cast<std::uint8_t*>(params[i]); }
};

// Answers one callback: VMK_OK, or a VMK_ failure for a call that fails as a whole.
using CallbackHandler = int (*)(MgmtCall& call);

// Answers one driver command of callback 16 (the native NIC drivers): the driver status (0
// success) to put in the block, or a negative value for a call that fails as a whole.
using CommandHandler = int (*)(MgmtCall& call, std::uint8_t* block);

struct CommandRow {
  std::uint32_t command;
  const char* name;  // faults name it "command.<number>"
  CommandHandler handler;
  // The place the command reaches (a register), for aimed faults; null: none.
  const RequestAim* aim = nullptr;
};

struct CallbackRow {
  std::uint64_t id;
  const char* name;
  CallbackHandler handler;
};

struct MgmtDriverModel {
  const char* signature;  // the signature name
  std::uint32_t version;
  const char* vendor;
  std::uint64_t cookie;
  std::span<const CallbackShape> table;
  std::span<const CallbackRow> callbacks;
  // NIC drivers: which functions are the driver's instances. Null: one instance, id 0, named
  // after the signature (the storage drivers address their ports inside the blocks).
  bool (*is_instance)(const Function& fn);
  // Whether the driver is loaded on a host (publishes its signature). Null: when it has an
  // instance.
  bool (*is_loaded)(const Host& host) = nullptr;
  // The name an instance is published under. Null: the function's interface name.
  std::string (*instance_name)(const Function& fn) = nullptr;
  // Where a "driver_status" fault of a callback goes in its one block (the storage drivers' own
  // status field). Null: such a fault fails the call.
  std::size_t (*status_field)(std::uint64_t callback_id) = nullptr;
  // The driver commands of callback 16 (native NIC drivers).
  std::span<const CommandRow> commands = {};
  // Request names the handlers give faults beyond "callback.<id>" and "command.<n>"
  // ("nvm.read", ...), with their aims.
  std::span<const FaultName> fault_names = {};
};

// The models, one file each.
const MgmtDriverModel& ReviduvModel();      // current family NIC driver
const MgmtDriverModel& DorvModel();         // 10G family native NIC driver
const MgmtDriverModel& ZoriModel();         // current family iSCSI driver
const MgmtDriverModel& DorviModel();        // 10G family iSCSI driver
const MgmtDriverModel& ZornativefcModel();  // current family FCoE driver
const MgmtDriverModel& VykFcoeModel();      // 10G family FCoE driver

// Every management driver; null-free.
std::span<const MgmtDriverModel* const> MgmtModels();
const MgmtDriverModel* FindMgmtModel(const char* signature_name);
// Whether the driver is loaded on the host (publishes its signature).
bool ModelLoaded(const Host& host, const MgmtDriverModel& model);

}  // namespace skelder::sim
