#pragma once
// The host's adapter getters as the walks call them.

#include <cstdint>

#include "objects/host/dv_host.h"

namespace skelder::cli::kit {

std::uint32_t HostAdapterCount(objects::DvPlorObj& host);
objects::DvResult HostAdapter(objects::DvPlorObj& host, std::uint16_t index, objects::DvObjPtr& adapter);

}  // namespace skelder::cli::kit
