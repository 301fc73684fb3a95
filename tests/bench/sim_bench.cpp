// Start-up cost of the simulated host: loading the large host's description (every command
// pays it once), laying it out, and the driver conversation of interface discovery.
//
//   build/release/bin/sim_bench   (or the test build's)

#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host_path.h"
#include "platform/sys.h"
#include "platform/vmkmgmt.h"
#include "sim/layout/layout.h"
#include "sim/loader.h"

namespace {

const std::string kRoot = SKELDER_LARGE_HOST;

// A file that cannot be opened gives an empty text here, not an error; the caller learns of
// trouble only from the parse result.
std::string Description() {
  std::ifstream in(kRoot + "/sim/host.json");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text is read once before the loop, so file access is not timed. Set against the benchmark
// that loads from the file, the difference shows what reading adds.
void BM_ParseLargeHost(benchmark::State& state) {
  std::string text = Description();
  for (auto _ : state) {
    skelder::sim::LoadResult r = skelder::sim::ParseHost(text, "host.json", kRoot);
    if (!r.host) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.host);
  }
}
BENCHMARK(BM_ParseLargeHost)->Unit(benchmark::kMillisecond);

void BM_LoadLargeHostFromFile(benchmark::State& state) {
  for (auto _ : state) {
    skelder::sim::LoadResult r = skelder::sim::LoadHost(kRoot);
    if (!r.host) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.host);
  }
}
BENCHMARK(BM_LoadLargeHostFromFile)->Unit(benchmark::kMillisecond);

// One loaded description serves all passes. Every pass after the first works on a root that has
// been laid out already, so the figure is mostly that of a repeated layout.
void BM_LayOutLargeHost(benchmark::State& state) {
  skelder::sim::LoadResult r = skelder::sim::LoadHost(kRoot);
  if (!r.host) return state.SkipWithError(r.error.c_str());
  for (auto _ : state) {
    std::string error;
    if (!skelder::sim::LayOutHost(*r.host, &error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_LayOutLargeHost)->Unit(benchmark::kMillisecond);

// What discovery sends: the node walk (open, GDRVINFO, close per node) and private command 5.
void BM_NodeWalkOfLargeHost(benchmark::State& state) {
  skelder::sim::LoadResult r = skelder::sim::LoadHost(kRoot);
  std::string error;
  // The layout must come before the walk, which lists and opens nodes below this root.
  if (!r.host || !skelder::sim::LayOutHost(*r.host, &error)) return state.SkipWithError("cannot lay out");
  skelder::platform::SetHostRoot(kRoot);
  for (auto _ : state) {
    std::vector<std::string> names;
    skelder::platform::ScanDir("/vmfs/devices/char/vmkdriver", &names);
    for (const std::string& name : names) {
      // Only names that start with "vmnic" are asked: "vmnic12" passes, while a shorter name such
      // as "vmn" compares unequal and is skipped.
      if (name.compare(0, 5, "vmnic") != 0) continue;
      int fd = skelder::platform::Open(("/vmfs/devices/char/vmkdriver/" + name).c_str(), O_RDWR);
      ethtool_drvinfo info{};
      info.cmd = ETHTOOL_GDRVINFO;
      // A raw interface request: the name fills bytes 0 to 15 and the data pointer starts at byte
      // 16, as in the kernel's ifreq.
      std::uint8_t ifr[40] = {};
      std::strncpy(reinterpret_cast<char*>(ifr), name.c_str(), 16);
      void* p = &info;
      std::memcpy(ifr + 16, &p, sizeof p);
      skelder::platform::Ioctl(fd, SIOCETHTOOL, ifr);
      // The first two words are 5 and 1, the other 282 are zero. The request keeps its name, and
      // only the pointer at byte 16 is changed to this block.
      std::uint32_t block[284] = {5, 1};
      p = block;
      std::memcpy(ifr + 16, &p, sizeof p);
      skelder::platform::Ioctl(fd, SIOCDEVPRIVATE, ifr);
      skelder::platform::Close(fd);
    }
  }
  skelder::platform::SetHostRoot("");
}
BENCHMARK(BM_NodeWalkOfLargeHost)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
