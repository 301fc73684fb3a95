// The host scan of the public face: the device snapshot, the log batch and the pass over the
// host's files, opened and closed together.

#include "vykmapi/core/device_snapshot.h"
#include "vykmapi/core/mapi_log.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/vykmapi.h"

VykmapiHostScan::VykmapiHostScan(VykmapiDeviceBlocks blocks) {
  OpenDeviceSnapshot(blocks == VykmapiDeviceBlocks::kTakeUpTheLastScans);
  OpenMapiLogBatch();
  OpenHostScanPass();
}

VykmapiHostScan::~VykmapiHostScan() {
  CloseDeviceSnapshot();
  CloseMapiLogBatch();
  CloseHostScanPass();
}
