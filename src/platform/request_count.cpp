/*
 * Tallies requests and memory reads in relaxed atomics, which a static object's destructor prints
 * at exit. A separate hook, touching no tally, passes node requests to an observer.
 */
#include "platform/request_count.h"

#include <dlfcn.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skelder::platform {
namespace {

// Constant-initialised, so counts made by another file's static constructors are not reset later.
constinit std::atomic<std::uint64_t> g_requests{0};
constinit std::atomic<std::uint64_t> g_memory_reads{0};
constinit std::atomic<std::uint64_t> g_memory_bytes{0};
constinit std::atomic<NodeRequestObserver> g_observer{nullptr};

// The module's file name ("skelder", "liborlan.so").
const char* ModuleName() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&ModuleName), &info) == 0 || info.dli_fname == nullptr) return "?";
  const char* slash = std::strrchr(info.dli_fname, '/');
  return slash != nullptr ? slash + 1 : info.dli_fname;
}

// Writes the line when the process ends, when asked for and when there is something to tell.
struct ReportAtExit {
  ~ReportAtExit() {
    if (std::getenv("SKELDER_DRIVER_REQUESTS") == nullptr) return;
    const DriverRequestCounts c = DriverRequests();
    if (c.requests == 0) return;
    std::fprintf(stderr, "driver requests (%s): %" PRIu64 ", EEPROM and NVM reads %" PRIu64 " of %" PRIu64 " bytes\n",
                 ModuleName(), c.requests, c.memory_reads, c.memory_bytes);
  }
};

// Destroyed on normal exit; after _exit or a fatal signal no line appears.
ReportAtExit g_report;

}  // namespace

DriverRequestCounts DriverRequests() {
  // Three separate loads: while other threads count, the values may not belong together.
  return {g_requests.load(std::memory_order_relaxed), g_memory_reads.load(std::memory_order_relaxed),
          g_memory_bytes.load(std::memory_order_relaxed)};
}

void CountDriverRequest() { g_requests.fetch_add(1, std::memory_order_relaxed); }

void ObserveNodeRequests(NodeRequestObserver observer) { g_observer.store(observer, std::memory_order_release); }

void SeeNodeRequest(unsigned long request, const void* arg) {
  // Loaded once, so the pointer tested is the one called; acquire makes the setter's earlier
  // writes visible.
  if (NodeRequestObserver observer = g_observer.load(std::memory_order_acquire)) observer(request, arg);
}

// Leaves g_requests alone, so a read needs CountDriverRequest too. Reads of 512 and 0 bytes add 2
// reads, 512 bytes.
void CountMemoryRead(std::uint64_t bytes) {
  g_memory_reads.fetch_add(1, std::memory_order_relaxed);
  g_memory_bytes.fetch_add(bytes, std::memory_order_relaxed);
}

}  // namespace skelder::platform
