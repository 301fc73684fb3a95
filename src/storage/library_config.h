#pragma once
// What tells the two query libraries apart: their names, files, keys, variables and status base.
// The shared sources are built once into each library; each library defines library() in its own
// folder (orlan/, tamsin/).

#include "storage/types.h"

namespace skelder::storage {

struct LibraryConfig {
  const char* lib_name;     // "liborlan": messages and warnings
  const char* prefix;       // "orlan_": the names the debug log gives the library's functions
  const char* api_prefix;   // "ORLAN_": the names of its exported functions
  u32 status_base;          // ORed into every failure status of the exported functions
  const char* shared_file;  // host path of the shared data file
  int db_semkey;            // System V key of the database semaphore (moved by the host root)
  int dbg_semkey;           // System V key of the log semaphore
  const char* debug_env;    // environment variable holding the debug level
  const char* log_file;     // host path of the debug log file
  const u32* ten_gig_device_ids;  // storage-function device ids of the 10G family it accepts
  unsigned ten_gig_device_id_count;
  unsigned quad_port_rows;  // rows of the quad-port board table it uses
};

const LibraryConfig& library();

// The interface version, the same in both libraries.
inline constexpr u32 kApiVersionNumber = 0x05000200;
inline constexpr const char* kApiVersionText = "v5.00 build2";

}  // namespace skelder::storage
