// skelder-simhost: checks a simulated host's description and lays out its host files.
//
//   skelder-simhost check DIR   checks DIR/sim/host.json
//   skelder-simhost build DIR   checks it and lays out the host files below DIR
//   skelder-simhost reboot DIR [ADAPTER]
//                               reboots the current-family adapters (or the one named): their
//                               chips take the NVM configuration their flash holds now
//   skelder-simhost clean DIR   removes the semaphore sets a build planted ("sem_sets")
//
// Exit status: 0 done, 1 a file could not be written, 2 the description was refused or the
// command line is wrong.

#include <cstdio>
#include <cstring>
#include <string>

#include "sim/context.h"
#include "sim/layout/layout.h"
#include "sim/loader.h"
#include "sim/models/reviduv_chip.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: skelder-simhost check|build|clean DIR\n       skelder-simhost reboot DIR [ADAPTER]\n");
  return 2;
}

int Reboot(skelder::sim::Host& host, const std::string& only) {
  skelder::sim::StateStore state(host.root);
  skelder::sim::FaultSet faults;
  skelder::sim::SimContext ctx{host, state, faults};
  bool found = false;
  for (const auto& a : host.adapters) {
    if (a->family != skelder::sim::Family::kCurrent || (!only.empty() && a->name != only)) continue;
    found = true;
    if (!skelder::sim::reviduv::RebootAdapter(ctx, *a)) {
      std::fprintf(stderr, "skelder-simhost: adapter %s: its state cannot be changed\n", a->name.c_str());
      return 1;
    }
  }
  if (!found) {
    std::fprintf(stderr, "skelder-simhost: no current-family adapter %s\n", only.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  std::string dir = argv[2];
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const bool reboot = command == "reboot";
  if ((command != "check" && command != "build" && command != "clean" && !reboot) || argc > (reboot ? 4 : 3)) {
    return Usage();
  }
  skelder::sim::LoadResult loaded = skelder::sim::LoadHost(dir);
  if (!loaded.host) {
    std::fprintf(stderr, "skelder-simhost: %s\n", loaded.error.c_str());
    return 2;
  }
  if (command == "check" || command == "build") {
    const std::string refused = skelder::sim::CheckNamedFiles(*loaded.host);
    if (!refused.empty()) {
      std::fprintf(stderr, "skelder-simhost: %s\n", refused.c_str());
      return 2;
    }
  }
  if (command == "check") return 0;
  if (command == "clean") {
    skelder::sim::RemoveSemSets(*loaded.host);
    return 0;
  }
  if (reboot) return Reboot(*loaded.host, argc == 4 ? argv[3] : "");
  std::string error;
  if (!skelder::sim::LayOutHost(*loaded.host, &error) || !skelder::sim::PlantSemSets(*loaded.host, &error) ||
      !skelder::sim::WriteParsedForm(loaded, &error)) {
    std::fprintf(stderr, "skelder-simhost: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
