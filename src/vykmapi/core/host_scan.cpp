// The host scan of the public face: the device snapshot, the log batch, the pass over the
// host's files and the kept driver nodes, opened and closed together.

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/device_words.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/request_kinds.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/host/scanned_files.h"
#include "vykmapi/vykmapi.h"

VykmapiHostScan::VykmapiHostScan(VykmapiDeviceBlocks blocks) {
  // Every request on a driver node or socket that may change a device forgets what the snapshot
  // keeps, from the first scan on.
  ObserveDeviceRequests();
  OpenDeviceSnapshot(blocks == VykmapiDeviceBlocks::kTakeUpTheLastScans);
  NoteHostScanOpened(blocks == VykmapiDeviceBlocks::kTakeUpTheLastScans);
  OpenMapiLogBatch();
  OpenHostScanPass();
  OpenKeptDriverNodes();
}

VykmapiHostScan::~VykmapiHostScan() {
  CloseKeptDriverNodes();
  CloseDeviceSnapshot();
  NoteHostScanClosed();
  CloseMapiLogBatch();
  CloseHostScanPass();
}
