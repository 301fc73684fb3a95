// The host scan of the public face: the device snapshot, the log batch, the pass over the
// host's files and the kept driver nodes, opened and closed together.

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/vykmapi.h"

VykmapiHostScan::VykmapiHostScan(VykmapiDeviceBlocks blocks) {
  OpenDeviceSnapshot(blocks == VykmapiDeviceBlocks::kTakeUpTheLastScans);
  OpenMapiLogBatch();
  OpenHostScanPass();
  OpenKeptDriverNodes();
}

VykmapiHostScan::~VykmapiHostScan() {
  CloseKeptDriverNodes();
  CloseDeviceSnapshot();
  CloseMapiLogBatch();
  CloseHostScanPass();
}
