// Cost of the device tree a command builds: the host object made and refreshed (the management
// library's start, every function record, both query libraries' ports, the adapters, ports,
// functions and devices below them) and deleted again, on a laid-out host.
//
//   host_tree_bench HOST             the timings on HOST (one host per process: the query
//                                    libraries read the host root once)
//   host_tree_bench HOST --once      one tree, its counts, for strace -c

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "objects/host/dv_host.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "platform/host_path.h"
#include "sim/layout/layout.h"
#include "sim/loader.h"

namespace {

using skelder::objects::DestroyDvHost;
using skelder::objects::DvHost;
using skelder::objects::DvObjPtr;
using skelder::objects::DvPhysicalAdapter;
using skelder::objects::GetDvHost;

bool LayOut(const std::string& root) {
  skelder::sim::LoadResult r = skelder::sim::LoadHost(root);
  std::string error;
  if (!r.host || !skelder::sim::LayOutHost(*r.host, &error)) {
    std::fprintf(stderr, "host_tree_bench: %s%s\n", r.error.c_str(), error.c_str());
    return false;
  }
  ::mkdir((root + "/tmp").c_str(), 01777);
  return true;
}

void BM_Tree(benchmark::State& state) {
  for (auto _ : state) {
    {
      const DvObjPtr host = GetDvHost();
      if (!host) state.SkipWithError("no host");
    }
    DestroyDvHost();
  }
}
BENCHMARK(BM_Tree)->Unit(benchmark::kMillisecond);

int Once() {
  std::uint32_t adapters = 0;
  std::uint32_t ports = 0;
  {
    const DvObjPtr holder = GetDvHost();
    DvHost* host = holder.As<DvHost>();
    adapters = host->GetPhyAdaptersCount();
    for (std::uint16_t a = 0; a < adapters; ++a) {
      DvObjPtr adapter;
      if (host->GetPhyAdapter(a, adapter) == 0) ports += adapter.As<DvPhysicalAdapter>()->GetPhyPortsCount();
    }
  }
  DestroyDvHost();
  std::printf("adapters: %u, ports: %u\n", adapters, ports);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: host_tree_bench HOST [--once | benchmark options]\n");
    return 2;
  }
  const std::string root = argv[1];
  if (!LayOut(root)) return 1;
  ::setenv("SKELDER_HOST_ROOT", root.c_str(), 1);
  skelder::platform::SetHostRoot(root);
  if (argc >= 3 && std::strcmp(argv[2], "--once") == 0) return Once();
  argv[1] = argv[0];
  --argc;
  ++argv;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
