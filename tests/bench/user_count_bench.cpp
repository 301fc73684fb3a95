// The count of the processes that map a file, on the system's process table, as the storage
// libraries make it when they unload: each process's file mappings asked of the kernel one by
// one (its list read where the kernel does not answer), with or without this process's own entry
// first asked what lies at the address where it maps the file.
//
//   build/rel/bin/user_count_bench

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "storage/user_count.h"

namespace {

// A file of one page, mapped shared by this process for the length of the run.
struct MappedFile {
  MappedFile() {
    char name[] = "/tmp/user_count_bench.XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return;
    ::unlink(name);
    if (::ftruncate(fd, 4096) == 0 && ::fstat(fd, &st) == 0) {
      map = ::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (map != MAP_FAILED) ::munmap(map, 4096);
  }
  struct stat st {};
  void* map = MAP_FAILED;
};

void BM_Count(benchmark::State& state, bool own) {
  MappedFile file;
  if (file.map == MAP_FAILED) return state.SkipWithError("cannot map a file");
  const skelder::storage::MappingCount known{0, own ? file.map : nullptr};
  for (auto _ : state) {
    const int n = skelder::storage::count_processes_mapping(file.st.st_dev, file.st.st_ino, known);
    if (n != 1) state.SkipWithError("another count than this process");
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK_CAPTURE(BM_Count, own_address_unknown, false)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Count, own_address_known, true)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
