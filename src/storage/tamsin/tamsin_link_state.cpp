#include "tamsin_link_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"

namespace skelder::storage {

u32 tamsin_read_directory(const char* pth, char file_names[][32], int* count) {
  *count = 0;
  std::vector<std::string> names;
  if (!platform::ScanDir(pth, &names)) return kFailed;
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    if (*count >= kMaxProcFiles) break;
    std::snprintf(file_names[*count], 32, "%s", name.c_str());
    ++*count;
  }
  return kOk;
}

u32 tamsin_read_file_for_link(const char* filename, tamsin_priv_db* pdb) {
  // A regular file only (a FIFO planted in the folder would hang the read), read up to a bound.
  std::FILE* f = platform::OpenHostFileStream(platform::HostPath(filename), platform::kHostFileLimit);
  if (f == nullptr) return kFailed;
  char key[24];
  std::snprintf(key, sizeof key, "%02llx", static_cast<unsigned long long>(pdb->wwpn));
  enum { kSection, kKey, kReady } want = kSection;
  u32 result = kFailed;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    switch (want) {
      case kSection:
        if (std::strstr(line, "SCSI Device Information") != nullptr) want = kKey;
        break;
      case kKey:
        if (std::strstr(line, key) != nullptr) want = kReady;
        break;
      case kReady:
        if (std::strstr(line, "LPORT_ST_READY") != nullptr) {
          pdb->port_state = kPortUp;
          result = kOk;
          want = kSection;
        }
        break;
    }
  }
  std::fclose(f);
  return result;
}

void tamsin_get_pwf2fc_link_state(tamsin_priv_db* pdb) {
  pdb->port_state = kPortDown;
  char names[kMaxProcFiles][32];
  int count = 0;
  if (tamsin_read_directory(kPwf2fcProcDir, names, &count) != 0) return;
  for (int i = 0; i < count; ++i) {
    std::string path = std::string(kPwf2fcProcDir) + names[i];
    if (tamsin_read_file_for_link(path.c_str(), pdb) == 0) return;
  }
}

}  // namespace skelder::storage
