#include "sim/description/native_answers.h"

#include <limits>

#include "sim/description/reader.h"

namespace skelder::sim {
namespace {

constexpr std::uint32_t kDcbxSize = 1128;
constexpr std::uint32_t kMaxDcbxSize = 65536;

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

}  // namespace

void ParsePortBuffers(ObjectReader& parent, const char* key, std::uint32_t default_size, std::vector<DcbxBuffer>* out) {
  const Document* list = parent.Array(key);
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader r((*list)[i], Index(parent.PathOf(key), i));
    DcbxBuffer d;
    d.port = r.U8("port");
    std::uint32_t size = r.U32("size", default_size);
    if (size > kMaxDcbxSize) r.Fail("size", "is larger than " + std::to_string(kMaxDcbxSize));
    d.bytes.assign(size, 0);
    if (const Document* patches = r.Array("patches")) {
      for (std::size_t k = 0; k < patches->size(); ++k) {
        ObjectReader p((*patches)[k], Index(r.PathOf("patches"), k));
        std::uint32_t offset = p.U32("offset");
        const Document* bytes = p.Value("bytes");
        if (bytes == nullptr) p.Fail("bytes", "is required");
        std::vector<std::uint8_t> data = ReadHexBytes(*bytes, p.PathOf("bytes"));
        if (offset > size || data.size() > size - offset) p.Fail("offset", "lies beyond the buffer");
        std::copy(data.begin(), data.end(), d.bytes.begin() + offset);
        p.Finish();
      }
    }
    if (r.Has("answer_length")) d.answer_length = r.U32("answer_length");
    for (const DcbxBuffer& other : *out) {
      if (other.port == d.port) r.Fail("port", std::string("has a ") + key + " buffer already");
    }
    r.Finish();
    out->push_back(std::move(d));
  }
}

const DcbxBuffer* PortBufferOf(const std::vector<DcbxBuffer>& buffers, std::uint32_t port) {
  for (const DcbxBuffer& d : buffers) {
    if (d.port == port) return &d;
  }
  return nullptr;
}

const DcbxBuffer* NativeAnswers::DcbxOf(std::uint32_t port) const { return PortBufferOf(dcbx, port); }

void ParseNativeAnswers(ObjectReader& r, NativeAnswers* out) {
  ParsePortBuffers(r, "dcbx", kDcbxSize, &out->dcbx);
  if (const Document* tests = r.Array("self_test_failures")) {
    for (std::size_t i = 0; i < tests->size(); ++i) {
      out->self_test_failures.push_back(static_cast<std::uint32_t>(
          ReadUnsigned((*tests)[i], Index(r.PathOf("self_test_failures"), i), std::numeric_limits<std::uint32_t>::max())));
    }
  }
  if (std::optional<ObjectReader> names = r.Object("instance_names")) {
    const Document* raw = r.Value("instance_names");
    for (auto it = raw->begin(); it != raw->end(); ++it) {
      std::string name = names->String(it.key());
      if (name.size() > 32) names->Fail(it.key(), "is longer than 32 characters");
      out->instance_names[it.key()] = name;
    }
    names->Finish();
  }
}

}  // namespace skelder::sim
