#include "vykmapi/core/library_state.h"

#include "vykmapi/vykmapi.h"

PelmapiState pelmapi;

std::uint32_t CheckLibraryInitialized() {
  return pelmapi.ref_count != 0 ? VYKMAPI_OK : VYKMAPI_VYKMAPI_NOT_INITIALIZED;
}
