// liborlan's frame exports: version, load, free, port count, open and close.

#include "orlan.h"

#include "storage/library_frame.h"

using namespace skelder::storage;

extern "C" {

uint32_t ORLAN_GetVersion(uint8_t* pVersion, uint32_t VersionSize) { return library_get_version(pVersion, VersionSize); }

ORLAN_STATUS ORLAN_LoadLibrary(void) { return library_load(); }

ORLAN_STATUS ORLAN_FreeLibrary(void) { return library_free(); }

ORLAN_STATUS ORLAN_GetPortCount(uint32_t* pPortCount) { return library_get_port_count(pPortCount); }

ORLAN_STATUS ORLAN_OpenAdapter(uint32_t Instance, uint32_t* Handle) { return library_open_adapter(Instance, Handle); }

ORLAN_STATUS ORLAN_CloseAdapter(uint32_t Handle) { return library_close_adapter(Handle); }

}  // extern "C"
