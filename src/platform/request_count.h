#pragma once
// The driver requests a process's module made: every request on a driver node or socket and
// every management callback, and among them the EEPROM and NVM reads with the bytes the driver
// read for them (none for a read it refused). On a real host each request costs a round trip to
// the driver (some microseconds) and each 512 bytes read from an EEPROM or NVM some milliseconds,
// so the counts tell what a command would cost there whatever the simulated host's own speed.
//
// With the environment variable SKELDER_DRIVER_REQUESTS set (to anything), each module that
// made a request writes one line to standard error when the process ends:
//   "driver requests (MODULE): N, EEPROM and NVM reads R of B bytes"   (B: the bytes read)

#include <cstdint>

namespace skelder::platform {

struct DriverRequestCounts {
  std::uint64_t requests = 0;      // all requests, the reads below included
  std::uint64_t memory_reads = 0;  // EEPROM and NVM reads
  std::uint64_t memory_bytes = 0;  // the bytes the driver read for them
};

// What this module has sent so far.
DriverRequestCounts DriverRequests();

// A module's look at each request on a driver node or socket before it is sent (null: none);
// the management library forgets what it keeps of the devices when a request may change one.
using NodeRequestObserver = void (*)(unsigned long request, const void* arg);
void ObserveNodeRequests(NodeRequestObserver observer);

// Counted by the layer's own calls (sys.cpp, vmkmgmt.cpp).
void CountDriverRequest();
void CountMemoryRead(std::uint64_t bytes);
void SeeNodeRequest(unsigned long request, const void* arg);

}  // namespace skelder::platform
