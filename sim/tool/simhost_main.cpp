// skelder-simhost: checks a simulated host's description and lays out its host files.
//
//   skelder-simhost check DIR   checks DIR/sim/host.json
//   skelder-simhost build DIR   checks it and lays out the host files below DIR
//
// Exit status: 0 done, 1 a file could not be written, 2 the description was refused or the
// command line is wrong.

#include <cstdio>
#include <cstring>
#include <string>

#include "sim/layout/layout.h"
#include "sim/loader.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: skelder-simhost check|build DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string command = argv[1];
  std::string dir = argv[2];
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (command != "check" && command != "build") return Usage();
  skelder::sim::LoadResult loaded = skelder::sim::LoadHost(dir);
  if (!loaded.host) {
    std::fprintf(stderr, "skelder-simhost: %s\n", loaded.error.c_str());
    return 2;
  }
  if (command == "check") return 0;
  std::string error;
  if (!skelder::sim::LayOutHost(*loaded.host, &error)) {
    std::fprintf(stderr, "skelder-simhost: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
