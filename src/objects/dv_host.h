#pragma once
// The host object: the one root of the device object tree, created on first use and destroyed
// by the shell's uninit. Until the device object model is built, the host is a stand-in that
// holds no adapters; the shell's order of creating, using and destroying it is the real one.

#include <cstdint>

namespace skelder::objects {

// The reference-counted base of the facade objects.
class DvPlorObj {
 public:
  DvPlorObj() = default;
  virtual ~DvPlorObj() = default;
  DvPlorObj(const DvPlorObj&) = delete;
  DvPlorObj& operator=(const DvPlorObj&) = delete;

  // Adds one reference and answers the new count.
  virtual std::uint32_t AddRef();
  // Drops one reference the caller holds and answers the new count; never deletes the object.
  virtual std::uint32_t Release();
  std::uint32_t RefCount() const { return mRefs; }

 private:
  std::uint32_t mRefs = 0;
};

class DvHost : public DvPlorObj {};

using DvObjPtr = DvPlorObj*;

// Creates the host on first use and hands it out with one more reference; null in the holder
// when the host lock cannot be taken.
void GetDvHost(DvObjPtr& holder);
// Deletes the host (and with it the whole object tree) when there is one.
void DestroyDvHost();

}  // namespace skelder::objects
