// The shell runner and the SCSI inquiry helpers. Their commands would be built from device
// names and other outside text, so the runner runs nothing: every helper fails after tracing.

#include <cstdlib>
#include <sstream>
#include <string>

#include "objects/utility/dv_utility.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

std::string InquiryCommand(const char* device, const char* label) {
  return std::string("sg_inq ") + (device != nullptr ? device : "") + " | grep -i \"" + label + "\"";
}

// Runs the command; 1 (failure) with the result emptied, or 0 with the output.
int AskShell(const std::string& command, std::string& result) {
  char out[1024] = "";
  result.clear();
  if (DvUtility::ExecShellCmd(command.c_str(), out, sizeof out, true) == 0) return 1;
  result = out;
  return 0;
}

// One inquiry text: the value after the last ":" of a line beginning with the label.
int InquiryText(const char* device, const char* query, std::string& value) {
  std::string output;
  if (AskShell(InquiryCommand(device, query), output) != 0) return 1;
  DvUtility::ValueAfterLast(output, ':');
  value = output;
  return 0;
}

}  // namespace

int DvUtility::ExecShellCmd(const char* /*cmd*/, char* /*out*/, std::uint32_t /*size*/, bool /*wait*/) {
  TraceLevel(kTraceDebug, "ExecShellCmd: popen is not supported by ESXi provider");
  return 0;
}

int DvUtility::GetVendorID(const char* device, std::string& vendor) {
  vendor.clear();
  return InquiryText(device, "Vendor identification", vendor);
}

int DvUtility::GetProductID(const char* device, std::string& product) {
  product.clear();
  return InquiryText(device, "Product Identification", product);
}

int DvUtility::GetProductRevision(const char* device, std::string& revision) {
  revision.clear();
  return InquiryText(device, "Product revision level", revision);
}

int DvUtility::GetDeviceType(const char* device, std::uint32_t& type) {
  std::string output;
  if (AskShell(InquiryCommand(device, "Device_type") + " | cut -d ' ' -f 5", output) != 0) return 1;
  return ParseU32(output.c_str(), &type) == 1 ? 0 : 1;
}

int DvUtility::GetReadCapacity(const char* device, std::uint64_t& capacity) {
  std::string output;
  const std::string command = std::string("sg_readcap ") + (device != nullptr ? device : "") +
                              " | grep -i \"Device size\" | cut -d ' ' -f 4-8";
  if (AskShell(command, output) != 0) return 1;
  capacity = std::strtoull(output.c_str(), nullptr, 10);
  TraceLevel(kTraceDebug, "Capacity: %ld\n", static_cast<long>(capacity));
  return 0;
}

int DvUtility::GetLunList(const char* device, std::list<std::uint64_t>& luns) {
  luns.clear();
  const std::string command = std::string("sg_luns ") + (device != nullptr ? device : "") + " -q";
  std::string output;
  if (AskShell(command + " | wc -l", output) != 0) return 1;
  const unsigned long count = std::strtoul(output.c_str(), nullptr, 10);
  if (AskShell(command, output) != 0) return 1;
  std::istringstream lines(output);
  for (std::string line; luns.size() < count && std::getline(lines, line);) {
    luns.push_back(std::strtoull(line.c_str(), nullptr, 0));
  }
  return 0;
}

}  // namespace skelder::objects
