#pragma once
// The link state of a port found through the 10G FCoE driver's node, read from the driver's
// files under /proc/scsi/pwf2fc/: a section headed "SCSI Device Information", later a line with
// the port's WWPN, later still "LPORT_ST_READY" marks the port up.

#include "library_records.h"

namespace skelder::storage {

inline constexpr u32 kPortDown = 4;
inline constexpr u32 kPortUp = 8;
inline constexpr const char* kPwf2fcProcDir = "/proc/scsi/pwf2fc/";
inline constexpr int kMaxProcFiles = 128;

// port_state := 8 when a file of the driver shows the port ready, else 4.
void tamsin_get_pwf2fc_link_state(tamsin_priv_db* pdb);
// Lists the names in a folder ("." and ".." left out), at most kMaxProcFiles, each cut to 31
// characters; 0, or 1 when the folder does not open.
u32 tamsin_read_directory(const char* pth, char file_names[][32], int* count);
// 0 when the file shows the port ready (port_state := 8), else 1 (also when it does not open).
u32 tamsin_read_file_for_link(const char* filename, tamsin_priv_db* pdb);

}  // namespace skelder::storage
