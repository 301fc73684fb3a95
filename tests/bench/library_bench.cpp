// Start-up cost of the management library on the large hosts, with and without storage:
// initialisation (the interface walk, the PCI scan, the storage child search) and one refresh.
//
//   build/release/tests/bench/library_bench              the timings
//   library_bench --once HOST [refresh]                  one initialisation (and one refresh)
//                                                        of a laid-out host, for strace -c

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host_path.h"
#include "sim/layout/layout.h"
#include "sim/loader.h"
#include "vykmapi/vykmapi.h"

namespace {

// The host pointer is tested before it is dereferenced, so a description that fails to load never
// reaches the layout step.
bool LayOut(const std::string& root) {
  skelder::sim::LoadResult r = skelder::sim::LoadHost(root);
  std::string error;
  if (!r.host || !skelder::sim::LayOutHost(*r.host, &error)) {
    std::fprintf(stderr, "library_bench: %s%s\n", r.error.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Layout and root selection stay outside the timed loop. Each pass pairs initialisation with its
// teardown, so the next pass starts up afresh, and the reported time covers both calls.
void BM_Initialise(benchmark::State& state, const char* root) {
  if (!LayOut(root)) return state.SkipWithError("cannot lay out the host");
  skelder::platform::SetHostRoot(root);
  for (auto _ : state) {
    if (VykmapiInitializeEx(0) != VYKMAPI_OK) state.SkipWithError("initialisation failed");
    VykmapiUninitialize();
  }
  // The chosen root outlives this function, so it is replaced before another benchmark runs in the
  // same process.
  skelder::platform::SetHostRoot("");
}
BENCHMARK_CAPTURE(BM_Initialise, plain, SKELDER_LARGE_HOST)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Initialise, storage, SKELDER_LARGE_STORAGE_HOST)->Unit(benchmark::kMillisecond);

// Here the library is initialised once before the loop, so the time is that of the refresh alone,
// repeated on one running library.
void BM_Refresh(benchmark::State& state, const char* root) {
  if (!LayOut(root)) return state.SkipWithError("cannot lay out the host");
  skelder::platform::SetHostRoot(root);
  if (VykmapiInitializeEx(0) != VYKMAPI_OK) state.SkipWithError("initialisation failed");
  for (auto _ : state) {
    if (VykmapiRefreshData() != VYKMAPI_OK) state.SkipWithError("refresh failed");
  }
  VykmapiUninitialize();
  skelder::platform::SetHostRoot("");
}
BENCHMARK_CAPTURE(BM_Refresh, plain, SKELDER_LARGE_HOST)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Refresh, storage, SKELDER_LARGE_STORAGE_HOST)->Unit(benchmark::kMillisecond);

// Expects a host laid out beforehand and does not do it itself, which keeps the layout's system
// calls out of the strace counts. The printed counts are taken before the optional refresh, so
// they describe the state after initialisation.
int Once(const char* root, bool refresh) {
  skelder::platform::SetHostRoot(root);
  if (VykmapiInitializeEx(0) != VYKMAPI_OK) return 1;
  std::uint32_t listed = 0, all = 0;
  VykmapiGetNumPhyNic(&listed);
  VykmapiGetNumPhyNicEx(&all);
  std::printf("functions: %u listed, %u in all\n", listed, all);
  if (refresh && VykmapiRefreshData() != VYKMAPI_OK) return 1;
  VykmapiUninitialize();
  return 0;
}

}  // namespace

// The one-shot mode is picked before the benchmark library sees the arguments. With "--once HOST
// refresh" argc is 4 and argv[3] asks for the refresh; without a third word argc is 3 and argv[3]
// is not compared.
int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--once") == 0) {
    return Once(argv[2], argc >= 4 && std::strcmp(argv[3], "refresh") == 0);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
