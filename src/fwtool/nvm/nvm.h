#pragma once
// The NVRAM tool library's face: what the firmware tool front end and the tool's command
// handlers include.

#include "fwtool/nvm/hw_set.h"
#include "fwtool/nvm/module_list.h"
#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/nvm/vpd.h"
#include "fwtool/nvm/vpd_text_file.h"
#include "runtime/formats/nvm_data_crc.h"
