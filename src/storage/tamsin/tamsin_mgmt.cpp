// libtamsin's exported functions.

#include "tamsin.h"

#include "storage/library_frame.h"

extern "C" {

TAMSIN_STATUS TAMSIN_LoadLibrary(void) { return skelder::storage::library_load(); }

TAMSIN_STATUS TAMSIN_FreeLibrary(void) { return skelder::storage::library_free(); }

}  // extern "C"
