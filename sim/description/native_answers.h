#pragma once
// What the two native NIC drivers ("reviduv", "DORV") answer from the description beyond the
// adapter's registers and images: keys of the adapter's "current" or "10g" object.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/description/common.h"

namespace skelder::sim {

class ObjectReader;

// "dcbx": [{"port": 0, "size": 1128, "patches": [{"offset": 4, "bytes": "01"}],
//           "answer_length": 2000}]
// The DCBX buffer of one port (zero-filled, then patched). `answer_length`: the length the
// driver reports having delivered, whatever it delivered (a faulty driver).
struct DcbxBuffer {
  std::uint32_t port = 0;
  std::vector<std::uint8_t> bytes;
  std::optional<std::uint32_t> answer_length;
};

struct NativeAnswers {
  std::vector<DcbxBuffer> dcbx;  // a port without one has a zeroed buffer of 1,128 bytes
  // "self_test_failures": [2, 5]: self tests that answer driver status 1.
  std::vector<std::uint32_t> self_test_failures;
  // "instance_names": {"vmnic6": "vmnic4"}: the name a function's instance is published under
  // (up to 32 characters) instead of its interface name.
  std::unordered_map<std::string, std::string> instance_names;

  const DcbxBuffer* DcbxOf(std::uint32_t port) const;
};

// Reads the keys above from a family object.
void ParseNativeAnswers(ObjectReader& r, NativeAnswers* out);
// A list of per-port buffers under `key`, in the form of "dcbx" (`size` defaults to
// `default_size`); and the buffer of a port (null when none is described).
void ParsePortBuffers(ObjectReader& r, const char* key, std::uint32_t default_size, std::vector<DcbxBuffer>* out);
const DcbxBuffer* PortBufferOf(const std::vector<DcbxBuffer>& buffers, std::uint32_t port);

}  // namespace skelder::sim
