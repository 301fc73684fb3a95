// libtamsin's frame exports: version, load, free, port count, open and close.

#include "tamsin.h"

#include "storage/library_frame.h"

using namespace skelder::storage;

extern "C" {

uint32_t TAMSIN_GetVersion(uint8_t* pVersion, uint32_t VersionSize) { return library_get_version(pVersion, VersionSize); }

TAMSIN_STATUS TAMSIN_LoadLibrary(void) { return library_load(); }

TAMSIN_STATUS TAMSIN_FreeLibrary(void) { return library_free(); }

TAMSIN_STATUS TAMSIN_GetPortCount(uint32_t* pPortCount) { return library_get_port_count(pPortCount); }

TAMSIN_STATUS TAMSIN_OpenAdapter(uint32_t Instance, uint32_t* Handle) { return library_open_adapter(Instance, Handle); }

TAMSIN_STATUS TAMSIN_CloseAdapter(uint32_t Handle) { return library_close_adapter(Handle); }

}  // extern "C"
