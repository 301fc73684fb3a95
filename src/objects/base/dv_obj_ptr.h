#pragma once
// DvObjPtr: the holder of one facade, the out-parameter of every operation that hands out an
// object (GetDvHost, DvHost::GetPhyAdapter, DvPhysicalAdapter::GetPhyPort, ...).
//
// Handing an object out into a holder (assignment): nothing changes when the holder already
// holds that object; otherwise the new object (when not null) gets AddRef, then the object held
// before (when not null) gets Release. A holder that goes away releases what it holds. The count
// never creates or deletes anything: objects are deleted only by their owner, so holders follow
// the lifetime rule of dv_plor_obj.h.

#include <cstddef>

#include "objects/base/dv_plor_obj.h"

namespace skelder::objects {

class DvObjPtr {
 public:
  DvObjPtr() = default;
  DvObjPtr(std::nullptr_t) {}
  explicit DvObjPtr(DvPlorObj* object) { *this = object; }
  DvObjPtr(const DvObjPtr& other) { *this = other.mObject; }
  DvObjPtr(DvObjPtr&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
  ~DvObjPtr() {
    if (mObject != nullptr) mObject->Release();
  }

  DvObjPtr& operator=(DvPlorObj* object) {
    if (object == mObject) return *this;
    if (object != nullptr) object->AddRef();
    DvPlorObj* previous = mObject;
    mObject = object;
    if (previous != nullptr) previous->Release();
    return *this;
  }
  DvObjPtr& operator=(std::nullptr_t) { return *this = static_cast<DvPlorObj*>(nullptr); }
  DvObjPtr& operator=(const DvObjPtr& other) { return *this = other.mObject; }
  DvObjPtr& operator=(DvObjPtr&& other) noexcept {
    if (this == &other) return *this;
    DvPlorObj* previous = mObject;
    mObject = other.mObject;
    other.mObject = nullptr;
    if (previous != nullptr) previous->Release();
    return *this;
  }

  DvPlorObj* get() const { return mObject; }
  DvPlorObj* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }

  // The held object as the facade class its getter names; null when empty or of another class.
  template <class Facade>
  Facade* As() const {
    return FacadeAs<Facade>(mObject);
  }

 private:
  DvPlorObj* mObject = nullptr;
};

}  // namespace skelder::objects
