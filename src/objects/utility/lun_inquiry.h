#pragma once
// The SCSI inquiry of a LUN's generic device, as the iSCSI and FCoE LUN objects ask it.

#include <cstdint>
#include <string>

namespace skelder::objects {

struct LunInquiry {
  std::string vendor;
  std::string product;
  std::string revision;
  std::uint32_t deviceType = 0;
};

// Asks the device's vendor, product, revision and device type in that order. The first query
// that fails answers false, traced as "<query>() call in <where> Failed" (with the error text
// the query gave, if any).
bool InquireLun(const char* device, const char* where, LunInquiry& out);

}  // namespace skelder::objects
