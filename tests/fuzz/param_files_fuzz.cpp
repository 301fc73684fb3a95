// The advParam and dcbxParam files with any content: a stored value read back fits the reader's
// buffer and holds no line end; a value recorded is then the one read back, also once saved as
// a command saves at its end, and the DCBX settings written are the ones read back.
//
// Input: key NUL value NUL file content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "vykmapi/core/persistent_files.h"

using skelder::fuzz::Check;

namespace {

AdapterRecord& Record() {
  static AdapterRecord rec = [] {
    AdapterRecord r{};
    std::snprintf(r.service_name, sizeof r.service_name, "vmnic0");
    std::snprintf(r.info.current_mac_addr, sizeof r.info.current_mac_addr, "000E1EA00004");
    return r;
  }();
  return rec;
}

const std::string kFolder = std::string(kLibraryFolder) + "/000E1EA00004";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string key = pieces.Next();
  const std::string value = pieces.Next();
  const std::string content = pieces.Rest();
  const AdapterRecord* rec = &Record();

  skelder::fuzz::WriteHostFile(kFolder + "/advParam", content);
  char out[kAdvValueSize + 1];
  std::memset(out, '\x7f', sizeof out);
  if (ReadAdvKeyInPersistentFile(rec, key.c_str(), out, kAdvValueSize) == 0) {
    Check(std::memchr(out, '\0', kAdvValueSize) != nullptr, "the value ends inside the buffer");
    Check(std::strchr(out, '\n') == nullptr, "a value holds no line end");
    Check(out[kAdvValueSize] == '\x7f', "nothing is written past the buffer");
  }
  const bool recorded = SetAdvKeyInPersistentFile(rec, key.c_str(), value.c_str()) == 0 && !value.empty() &&
                        value.size() < kAdvValueSize;
  if (recorded) {
    Check(ReadAdvKeyInPersistentFile(rec, key.c_str(), out, kAdvValueSize) == 0, "the recorded key is found");
    Check(value == out, "the recorded value is read back");
  }
  // A command ends by saving what it recorded (else the records of every run would pile up).
  Check(SaveAdvParamFile(rec) == 0, "what was recorded is saved");
  if (recorded) {
    Check(ReadAdvKeyInPersistentFile(rec, key.c_str(), out, kAdvValueSize) == 0, "the saved key is found");
    Check(value == out, "the saved value is read back");
  }

  skelder::fuzz::WriteHostFile(kFolder + "/dcbxParam", content);
  DCBX_CFG_PARAMS cfg{};
  if (GetDcbxCfgInfoFromPersistentFile(rec, &cfg) == 0) {
    Check(SetDcbxCfgInfoToPersistentFile(rec, &cfg) == 0, "the settings are written");
    DCBX_CFG_PARAMS back{};
    Check(GetDcbxCfgInfoFromPersistentFile(rec, &back) == 0, "the written file is read");
    for (std::size_t i = 0; i < kDcbxKeyCount; ++i) {
      const std::size_t off = DcbxKeyTable[i].offset;
      Check(std::memcmp(reinterpret_cast<const char*>(&cfg) + off, reinterpret_cast<const char*>(&back) + off, 4) == 0,
            "each setting is read back");
    }
  }
  return 0;
}
