// The legacy driver's statistics file /proc/net/nicinfo/<service name>.info with any content,
// read into the basic statistics record: the record's version word is never written, and the
// answer is one of the reader's three.
//
// Input: one byte choosing the record version (odd: 1, even: 2), then the file's content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/base/adapter_record.h"
#include "vykmapi/entries/statistics_entries.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  skelder::fuzz::WriteHostFile("/proc/net/nicinfo/vmnic3.info",
                               std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  AdapterRecord rec{};
  std::strcpy(rec.service_name, "vmnic3");
  VYK_PLOR_STATISTICS st{};
  st.version = (data[0] & 1) != 0 ? 1 : 2;
  const std::uint64_t version = st.version;
  const std::uint32_t rc = ReadNicInfoStatistics(&rec, &st);
  Check(rc == VYKMAPI_OK || rc == VYKMAPI_NOT_SUPPORTED_NIC || rc == VYKMAPI_UNSUPPORTED_VERSION,
        "the reader answers 0, 36 or 54");
  Check(st.version == version, "the version word is not a counter");
  Check(rc != VYKMAPI_OK || version == 1, "only version 1 is read");
  return 0;
}
