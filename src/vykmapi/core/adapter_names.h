#pragma once
// A record's service name and chip revision as callers see them, and the command runner that
// runs nothing.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"

std::uint32_t GetNicServiceName(AdapterRecord* rec, char* buffer, std::uint32_t size);
std::uint32_t GetChipRevId(const AdapterRecord* rec);
// Runs nothing: 235.
std::uint32_t RunSystemCommand(const char* command, char* output, std::uint32_t size);
