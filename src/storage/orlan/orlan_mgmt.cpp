// liborlan's exported functions.

#include "orlan.h"

#include "storage/library_frame.h"

extern "C" {

ORLAN_STATUS ORLAN_LoadLibrary(void) { return skelder::storage::library_load(); }

ORLAN_STATUS ORLAN_FreeLibrary(void) { return skelder::storage::library_free(); }

}  // extern "C"
