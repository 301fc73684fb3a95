// The host's NVMe qualified name (/etc/nvme/hostnqn) with any content, read for the OEM report
// and written as the report writes it: the name ends within its field without a line end, and
// its report line is one JSON member within the line limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_input.h"
#include "vykmapi/current/json_lines.h"
#include "vykmapi/current/oem_report.h"
#include "vykmapi/vykmapi.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::WriteHostFile("/etc/nvme/hostnqn", skelder::fuzz::Text(data, size));
  char nqn[kNqnSize];
  std::memset(nqn, 'x', sizeof nqn);
  Check(get_host_nqn(nqn) == VYKMAPI_OK, "a readable file gives a name");
  const std::size_t length = strnlen(nqn, sizeof nqn);
  Check(length < sizeof nqn, "the name ends within its field");
  Check(std::strpbrk(nqn, "\r\n") == nullptr, "the name holds no line end");

  char* text = nullptr;
  std::size_t text_size = 0;
  std::FILE* out = open_memstream(&text, &text_size);
  Check(out != nullptr, "open_memstream");
  JsonLines(out).String(12, "nqn", std::string(nqn, length), false);
  std::fclose(out);
  const std::string line(text, text_size);
  std::free(text);
  Check(!line.empty() && line.back() == '\n', "one line");
  Check(line.size() - 1 <= kJsonLineLimit, "within the line limit");
  Check(nlohmann::json::accept("{" + line + "}"), "the line is one JSON member");
  return 0;
}
