// The descriptor builder: the parameter keys of a NIC, then each parameter's current value,
// information and enumeration, read from the management library and made into descriptors.

#include <memory>
#include <new>

#include "objects/base/plor_nic_param.h"
#include "objects/base/text_run.h"
#include "runtime/trace.h"
#include "objects/base/library_entries.h"

namespace skelder::objects {
namespace {

// A zeroed buffer of `size` bytes and one more, so every text in it ends; null when it cannot
// be had.
std::unique_ptr<char[]> ZeroedBuffer(std::uint32_t size) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[std::size_t{size} + 1]());
}

// One parameter's texts as the library gave them: each buffer as long as the library asked.
struct ParamBuffers {
  std::unique_ptr<char[]> current, information, enumeration;
  std::uint32_t currentLength = 0, informationLength = 0, enumerationLength = 0;

  PlorNicParamTexts Texts() const {
    auto view = [](const std::unique_ptr<char[]>& b, std::uint32_t n) {
      return b ? std::string_view(b.get(), n) : std::string_view();
    };
    return {view(current, currentLength), view(information, informationLength),
            view(enumeration, enumerationLength)};
  }
};

// Asks the three lengths, then the texts; false when a query fails, a length is beyond the
// bound or a buffer cannot be had.
bool ReadParamTexts(std::uint32_t handle, const std::string& key, ParamBuffers& b) {
  std::uint32_t status = Nic().GetPlorNicParamInfo(handle, key.c_str(), nullptr, &b.currentLength, nullptr,
                                                    &b.informationLength, nullptr, &b.enumerationLength);
  if (status != VYKMAPI_OK && status != VYKMAPI_BUFSHORT) return false;
  struct {
    std::unique_ptr<char[]>* buffer;
    std::uint32_t length;
  } const wanted[] = {{&b.current, b.currentLength},
                      {&b.information, b.informationLength},
                      {&b.enumeration, b.enumerationLength}};
  for (const auto& w : wanted) {
    if (w.length > kMaxPlorNicParamText) return false;
    if (w.length == 0) continue;
    *w.buffer = ZeroedBuffer(w.length);
    if (!*w.buffer) return false;
  }
  std::uint32_t current = b.currentLength, information = b.informationLength, enumeration = b.enumerationLength;
  status = Nic().GetPlorNicParamInfo(handle, key.c_str(), b.current.get(), &current, b.information.get(),
                                      &information, b.enumeration.get(), &enumeration);
  return status == VYKMAPI_OK;
}

}  // namespace

DvResult BuildPlorNicParams(std::uint32_t handle, PlorNicParamList& out) {
  std::uint32_t length = 0;
  std::uint32_t status = Nic().GetPlorNicParamList(handle, nullptr, &length);
  if (status != VYKMAPI_OK && status != VYKMAPI_BUFSHORT) {
    TraceLevel(kTraceDetail, "DvNdisDeviceImp::VykmapiGetPlorNicParamList() failed uRet = %d\r\n",
               static_cast<int>(status));
    return kDvInvalidBootSrcIP6AddFailed;
  }
  if (length < 2) {
    out.clear();
    return kDvOk;
  }
  if (length > kMaxPlorNicParamText) return kDvMemAllocFailed;
  std::unique_ptr<char[]> list = ZeroedBuffer(length);
  if (!list) return kDvMemAllocFailed;
  std::uint32_t given = length;
  status = Nic().GetPlorNicParamList(handle, list.get(), &given);
  if (status != VYKMAPI_OK) {
    TraceLevel(kTraceDetail, "DvNdisDeviceImp::VykmapiGetPlorNicParamList() failed uRet = %d\r\n",
               static_cast<int>(status));
    return kDvInvalidBootSrcIP6AddFailed;
  }
  if (list[0] == '\0') {
    out.clear();
    return kDvOk;
  }
  TextRun keys(std::string_view(list.get(), length));
  for (std::string key = keys.Next(); !key.empty(); key = keys.Next()) {
    ParamBuffers buffers;
    PlorNicParam d;
    if (!ReadParamTexts(handle, key, buffers) || !MakePlorNicParam(key, buffers.Texts(), d)) return kDvFailed;
    out.push_back(std::move(d));
  }
  return kDvOk;
}

}  // namespace skelder::objects
