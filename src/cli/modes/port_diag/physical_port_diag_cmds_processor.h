#pragma once
// The port `diag` mode: runs one of the adapter's self tests a number of times in a row on a NIC
// function of the port (diagnostic mode taken, driver suspended, tests, driver resumed,
// diagnostic mode left) and writes one "DiagnosticTestResult" whatever the outcome.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/modes/kit/command_mode.h"
#include "objects/function/dv_function.h"

namespace skelder::cli {

class PhysicalPortDiagCmdsProcessor : public kit::CommandMode {
 public:
  PhysicalPortDiagCmdsProcessor(void* context, const std::string& name, const std::string& option,
                                const std::string& description, std::uint32_t commandId, std::uint32_t accessFlags);

  // test and testcli: words are the port identifier, the test name, the iteration count and
  // optionally "--led-interval" or "-l" with a value. The status of the one answer written.
  static std::uint32_t CmdTestCommon(kit::CommandMode& mode, std::vector<std::string>& args, std::uint32_t outputMode);
  // The answer: the test's name ("Unknown" for 0 and numbers above 7) and the status text.
  static void DisplayDiagInfo(Serializer& out, std::uint32_t diagType, std::uint32_t status, std::uint32_t outputMode);
};

// One self test: its number, the name typed and written back, and how it runs on a function.
struct DiagTest {
  std::uint32_t number;
  const char* name;
  objects::DvResult (*run)(objects::DvFunction& function, std::uint32_t ledInterval);
  bool refusedWhenPartitioned;  // not run on a partitioned 10G adapter
};
std::span<const DiagTest> DiagTests();

// The test number of a name in any case; 0 when it names none.
std::uint32_t DiagTypeOf(const std::string& name);
// The name written for a test number.
const char* DiagTestName(std::uint32_t diagType);
// A count or interval word: decimal digits only, from `low` to `high`; false otherwise (`value`
// then untouched).
bool ReadBoundedWord(const std::string& word, std::uint32_t low, std::uint32_t high, std::uint32_t& value);

}  // namespace skelder::cli
