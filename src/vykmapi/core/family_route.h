#pragma once
// How an entry hands its work to the family routine of the adapter: a table of routes by
// nic_type (and, for the current family, by edition), and one dispatcher that logs the outcome
// with the entry's and the routine's names.

#include <array>
#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// What an entry hands the routine; each routine reads the fields its entry fills.
struct EntryArgs {
  void* record = nullptr;
  void* second = nullptr;
  std::uint32_t* length = nullptr;
  std::uint32_t word = 0;
  std::uint32_t word2 = 0;
  std::uint64_t wide = 0;
};

using FamilyRoutine = std::uint32_t (*)(AdapterRecord* rec, const EntryArgs& args);

// The current family's Lkp edition (record flag 64) and the others.
enum class Edition { kAny, kLkp, kOther };

struct FamilyRoute {
  std::uint32_t nic_type;
  Edition edition;
  const char* name;
  FamilyRoutine routine;
};

// Ends at the first route without a routine.
using FamilyRoutes = std::array<FamilyRoute, 5>;

// The route for the record, or null.
const FamilyRoute* FindRoute(const FamilyRoutes& routes, const AdapterRecord& rec);

// Runs the record's route: its status, a failure logged "<entry>() <routine>() failed <status>",
// success "<entry>() return VYKMAPI_OK" (201, stored for the next reboot: "<entry>() return 201");
// 36 ("<entry>() not supported NIC card") without one.
std::uint32_t Dispatch(const char* entry, const FamilyRoutes& routes, AdapterRecord* rec, const EntryArgs& args);
