#pragma once
// The requests on driver nodes and sockets, seen before each is sent (through the platform
// layer): one that may change a device makes the library forget what it keeps of the devices
// (vykmapi/base/device_snapshot.h). The host scan starts the watch before it opens the snapshot;
// asking again changes nothing.

void ObserveDeviceRequests();
