// The readers of host files and texts: /proc/mounts for the sysfs root, one sysfs attribute
// read as text, numbers, WWN and speed, and the same text taken as command output (values after
// labels, portal texts, SCSI addresses, lines).
//
// Input: /proc/mounts NUL attribute content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "objects/utility/dv_utility.h"

using skelder::fuzz::Check;
using skelder::objects::DvUtility;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skelder::fuzz::PrivateHostRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string mounts = pieces.Next();
  const std::string attribute = pieces.Rest();
  skelder::fuzz::WriteHostFile("/proc/mounts", mounts);
  skelder::fuzz::WriteHostFile("/sys/fuzz/attr", attribute);

  std::string root;
  if (DvUtility::GetSysfsRoot(root) == 1) Check(root.size() <= 256, "the sysfs root fits its field");

  char small[16];
  if (DvUtility::ReadAttr("/sys/fuzz", "attr", small, sizeof small) == 1) {
    Check(strnlen(small, sizeof small) < sizeof small, "an attribute is terminated within its buffer");
    Check(std::strchr(small, '\n') == nullptr, "an attribute is one line");
  }
  std::uint64_t u64 = 0;
  std::uint32_t u32 = 0;
  std::uint8_t wwn[8];
  DvUtility::ReadAttrU64("/sys/fuzz", "attr", &u64);
  DvUtility::ReadAttrU32("/sys/fuzz", "attr", &u32);
  DvUtility::ReadAttrWwn("/sys/fuzz", "attr", wwn);
  DvUtility::ReadAttrSpeed("/sys/fuzz", "attr", &u64);

  const std::string text(attribute.c_str());  // as a C text, up to its first NUL
  for (char sep : {':', '='}) {
    std::string first = text;
    std::string last = text;
    DvUtility::ValueAfterFirst(first, sep);
    DvUtility::ValueAfterLast(last, sep);
  }
  std::string after = text;
  DvUtility::ValueAfterText(after, "size:");
  std::string address;
  std::uint16_t port = 0;
  DvUtility::GetPortalIPAndPort(text, address, port);
  skelder::objects::DvHctl hctl;
  DvUtility::ParseHctl(text.c_str(), hctl);
  std::uint8_t mac[6];
  DvUtility::ParseMac(text.c_str(), mac);
  DvUtility::ParseU32(text.c_str(), &u32);

  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  char* cursor = buffer.data();
  char line[8];
  std::size_t lines = 0;
  while (DvUtility::NextLineKeepEnd(&cursor, line, sizeof line) != nullptr) {
    Check(strnlen(line, sizeof line) < sizeof line, "a line is terminated within its buffer");
    Check(++lines <= buffer.size(), "every line moves the cursor on");
  }
  return 0;
}
