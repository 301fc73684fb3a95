#pragma once
// The vmnic-name resolver by which the nic mode's info, stats and advParams sub-modes find the
// NIC function a command names.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/modes/kit/answer_writer.h"
#include "cli/modes/kit/command_mode.h"
#include "cli/modes/kit/device_walk.h"
#include "objects/function/dv_function.h"
#include "objects/nic/dv_ndis_device.h"

namespace skelder::cli {

// The NIC function a command names, with the objects and records of its walk.
struct NicFunction {
  kit::WalkStep step;
  objects::DvFunctionInfo functionInfo;
  objects::DvObjPtr nicObject;
  objects::DvNdisDevice* nic = nullptr;
};

// Finds the function whose vmnic name equals the first word, ignoring case: 0; 5 a help word;
// 14 no host; 21 no such function (also without words). The first match in walk order wins.
std::uint32_t GetNdisDeviceFromVmnicName(const std::vector<std::string>& args, NicFunction& found);

// The first step of the sub-modes' bodies: the resolver; when it fails, the body's failure
// answer (with the extra fields) is written and the resolver's status returned.
std::uint32_t FindNicOrAnswer(kit::CommandMode& mode, const std::vector<std::string>& args, std::uint32_t outputMode,
                              const kit::GetAnswer& answer, NicFunction& found, const kit::FieldList& extra = {});

}  // namespace skelder::cli
