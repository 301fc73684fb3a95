#pragma once
// The driver requests a process's module made: every request on a driver node or socket and
// every management callback, and among them the EEPROM and NVM reads with their bytes. On a
// real host each costs a round trip to the driver (a register request some microseconds, a
// 512-byte EEPROM read some milliseconds), so the counts tell what a command would cost there
// whatever the simulated host's own speed.
//
// With the environment variable SKELDER_DRIVER_REQUESTS set (to anything), each module that
// made a request writes one line to standard error when the process ends:
//   "driver requests (MODULE): N, EEPROM and NVM reads R of B bytes"

#include <cstdint>

namespace skelder::platform {

struct DriverRequestCounts {
  std::uint64_t requests = 0;      // all requests, the reads below included
  std::uint64_t memory_reads = 0;  // EEPROM and NVM reads
  std::uint64_t memory_bytes = 0;  // the bytes they asked for
};

// What this module has sent so far.
DriverRequestCounts DriverRequests();

// Counted by the layer's own calls (sys.cpp, vmkmgmt.cpp).
void CountDriverRequest();
void CountMemoryRead(std::uint64_t bytes);

}  // namespace skelder::platform
