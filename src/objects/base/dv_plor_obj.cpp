#include "objects/base/dv_plor_obj.h"

#include "objects/base/dv_plor_obj_imp.h"
#include "runtime/dump.h"

namespace skelder::objects {

DvPlorObj::DvPlorObj(DvPlorObjImp* implementation) : mpObjImp(implementation) {}

DvPlorObj::DvPlorObj(DvObjectType objectType) : mpObjImp(new DvPlorObjImp(this, objectType)) {}

// The implementation stays reachable while it is deleted: its children trace their paths
// through this facade's id.
DvPlorObj::~DvPlorObj() {
  delete mpObjImp;
  mpObjImp = nullptr;
}

const char* DvPlorObj::GetId() const { return mpObjImp != nullptr ? mpObjImp->GetId() : ""; }

void DvPlorObj::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvPlorObj");
  runtime::DumpHeaderOf(name, *this);
  runtime::DumpMember(name, "mpObjImp", mpObjImp, static_cast<const void*>(mpObjImp));
  if (mpObjImp != nullptr) mpObjImp->Dump(name.c_str());
}

std::uint32_t DvPlorObj::GetObjectType() const { return mpObjImp != nullptr ? mpObjImp->GetObjectType() : 0; }

DvResult DvPlorObj::refresh(std::uint32_t flags) {
  return mpObjImp != nullptr ? mpObjImp->refresh(flags) : kDvObjectNotThere;
}

void DvPlorObj::SetRefreshFlag(std::uint32_t bit, std::uint32_t value) {
  if (mpObjImp != nullptr) mpObjImp->SetRefreshFlag(bit, value);
}

void DvPlorObj::SetAllRefreshFlags() {
  if (mpObjImp != nullptr) mpObjImp->SetAllRefreshFlags();
}

void DvPlorObj::SetObjHandle(std::uint32_t handle) {
  if (mpObjImp != nullptr) mpObjImp->SetObjHandle(handle);
}

void DvPlorObj::SetId(const std::string& id) {
  if (mpObjImp != nullptr) mpObjImp->SetId(std::string(id));
}

DvPlorObj* DvPlorObj::GetParent() const { return mpObjImp != nullptr ? mpObjImp->GetParent() : nullptr; }

void DvPlorObj::SetParent(DvPlorObj* parent) {
  if (mpObjImp != nullptr) mpObjImp->SetParent(parent);
}

void DvPlorObj::AddRef() {
  if (mpObjImp != nullptr) mpObjImp->RefCount().Increment();
}

void DvPlorObj::Release() {
  if (mpObjImp != nullptr) mpObjImp->RefCount().Decrement();
}

std::uint32_t DvPlorObj::GetRefCount() const { return mpObjImp != nullptr ? mpObjImp->RefCount().GetCount() : 0; }

std::uint32_t DvPlorObj::GetRefreshFlag(std::uint32_t bit) {
  return mpObjImp != nullptr ? mpObjImp->GetRefreshFlag(bit) : 0;
}

std::uint32_t DvPlorObj::GetObjHandle() const { return mpObjImp != nullptr ? mpObjImp->GetObjHandle() : 0; }

std::uint32_t DvPlorObj::GetAncestorHandle(std::uint32_t objectType) const {
  return mpObjImp != nullptr ? mpObjImp->GetAncestorHandle(objectType) : 0;
}

std::string DvPlorObj::GetObjectPath() const { return mpObjImp != nullptr ? mpObjImp->GetObjectPath() : ""; }

std::string DvPlorObj::GetAncestorId(std::uint32_t objectType) const {
  return mpObjImp != nullptr ? mpObjImp->GetAncestorId(objectType) : "";
}

}  // namespace skelder::objects
