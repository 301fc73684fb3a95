#pragma once
// The SCSI targets behind a storage port and their logical units: the "targets" array of a
// function's "iscsi" or "fcoe" object. A target's index in the array is its driver index.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace skelder::sim {

class ObjectReader;

struct StorageLun {
  std::uint16_t lun = 0;
  std::uint8_t type = 0;  // INQUIRY byte 0: peripheral qualifier and device type (0 disk)
  std::string vendor = "KOLVAN";
  std::string product = "VDISK";
  std::string revision = "1.0";
  std::uint64_t blocks = 2097152;
  std::uint32_t block_size = 512;
  // Non-empty: every command to the unit fails with a check condition and these sense bytes.
  std::vector<std::uint8_t> sense;
  // The first this many REPORT LUNS to the target leave the unit out: a unit that appears later.
  std::uint32_t hidden_reports = 0;
};

struct StorageTarget {
  bool online = true;
  // iSCSI: the target's name, address, port and the MAC address of its portal (0 when not
  // given).
  std::string iqn;
  std::array<std::uint8_t, 4> address{};
  std::uint16_t port = 3260;
  std::array<std::uint8_t, 6> mac{};
  // The session's state (1 initial, 2 logged in and connected, 4 recovering, ...).
  std::uint32_t session_state = 1;
  // FCoE: its world-wide names and FC port id.
  std::uint64_t wwnn = 0;
  std::uint64_t wwpn = 0;
  std::uint32_t port_id = 0;
  std::vector<StorageLun> luns;
  // REPORT LUNS answered so far by this process's drivers.
  mutable std::uint32_t reports = 0;
};

// "targets": [{"iqn": "...", "address": "10.0.0.9", "port": 3260, "mac": "00:0e:1e:7a:00:01", "session_state": 2,
// "luns": [...]}] (iSCSI) or
// [{"wwnn": ..., "wwpn": ..., "port_id": ..., "online": true, "luns": [...]}] (FCoE); a LUN is
// {"lun": 0, "type": 0, "vendor": ... (or "vendor_bytes": "hex bytes"), "product": ..., "revision": ..., "blocks": ...,
// "block_size": 512, "sense": "hex bytes", "hidden_reports": 1}.
std::vector<StorageTarget> ParseIscsiTargets(ObjectReader& parent);
std::vector<StorageTarget> ParseFcoeTargets(ObjectReader& parent);

}  // namespace skelder::sim
