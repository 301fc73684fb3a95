#pragma once
// The facade base of every device object. A device object is a pair: the facade that the
// command modes hold and call, and the implementation object (DvPlorObjImp, dv_plor_obj_imp.h)
// that holds the data and does the work. The facade owns its implementation and deletes it with
// itself; each implementation owns the facades of its children.
//
// Lifetime rule for holders: objects are handed out through DvObjPtr holders (dv_obj_ptr.h),
// whose reference count never keeps an object alive. The owner deletes its children, a host
// refresh deletes the whole adapter list, and DestroyDvHost deletes the host with everything
// below it whatever the counts say. So whoever holds a holder (the main processor, a command
// mode, a test) drops it, or lets it go out of scope, before the tree it points into is
// deleted: before DestroyDvHost for any object, before a rebuilding host refresh for an object
// below the host.
//
// Facade methods (each concrete facade in its own header) pass their arguments unchanged to
// the implementation operation of the same purpose through Forward. Without implementation
// object the method's row of the missing-implementation table (missing_implementation.h) gives
// the trace and the answer. Every facade constructor creates its implementation, so that path
// is only taken by a facade made WithoutImplementation.

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "objects/base/dv_types.h"
#include "objects/base/missing_implementation.h"

namespace skelder::objects {

class DvPlorObjImp;

// Tag of the facade constructors that make a facade without implementation object.
struct WithoutImplementation {};

class DvPlorObj {
 public:
  // Takes ownership of the implementation (null: a facade without implementation).
  explicit DvPlorObj(DvPlorObjImp* implementation);
  // Deletes the implementation, whose destructor deletes the children.
  virtual ~DvPlorObj();
  DvPlorObj(const DvPlorObj&) = delete;
  DvPlorObj& operator=(const DvPlorObj&) = delete;

  // The implementation's id; "" without implementation.
  virtual const char* GetId() const;
  // Debug trace of this facade, then of its implementation.
  virtual void Dump(const char* prefix) const;
  // The implementation's object type; 0 without implementation.
  virtual std::uint32_t GetObjectType() const;
  // The implementation's refresh; 6 (ObjectNotThere) without implementation.
  virtual DvResult refresh(std::uint32_t flags);
  virtual void SetRefreshFlag(std::uint32_t bit, std::uint32_t value);
  virtual void SetAllRefreshFlags();
  virtual void SetObjHandle(std::uint32_t handle);
  virtual void SetId(const std::string& id);

  // Without implementation these answer null, nothing, 0 or "" and do not trace.
  DvPlorObj* GetParent() const;
  void SetParent(DvPlorObj* parent);
  void AddRef();
  void Release();
  std::uint32_t GetRefCount() const;
  std::uint32_t GetRefreshFlag(std::uint32_t bit);
  std::uint32_t GetObjHandle() const;
  std::uint32_t GetAncestorHandle(std::uint32_t objectType) const;
  std::string GetObjectPath() const;
  std::string GetAncestorId(std::uint32_t objectType) const;

 protected:
  // A facade whose implementation is the base with this type code, until the facade's own
  // implementation class exists.
  explicit DvPlorObj(DvObjectType objectType);

  // The implementation as its own class (the facade's constructor made it).
  template <class Imp>
  Imp* ImpAs() const {
    return static_cast<Imp*>(mpObjImp);
  }

  // Calls the implementation operation `op` with the arguments and answers its result; without
  // implementation object answers what the row of `method` ("Facade::Method") gives.
  template <class Imp, class R, class... Params, class... Args>
  R Forward(const char* method, R (Imp::*op)(Params...), Args&&... args) const {
    Imp* imp = ImpAs<Imp>();
    if (imp == nullptr) return MissingImplementation<R>(method);
    return (imp->*op)(std::forward<Args>(args)...);
  }
  template <class Imp, class R, class... Params, class... Args>
  R Forward(const char* method, R (Imp::*op)(Params...) const, Args&&... args) const {
    const Imp* imp = ImpAs<Imp>();
    if (imp == nullptr) return MissingImplementation<R>(method);
    return (imp->*op)(std::forward<Args>(args)...);
  }

 private:
  DvPlorObjImp* mpObjImp;
};

// `object` as the facade class `Facade`; null when it is null or of another class. An object of
// that very class (what the walks over a host's tree meet) is taken without the search of a
// dynamic_cast.
template <class Facade>
Facade* FacadeAs(DvPlorObj* object) {
  static_assert(std::is_base_of_v<DvPlorObj, Facade>);
  if (object == nullptr) return nullptr;
  if (typeid(*object) == typeid(Facade)) return static_cast<Facade*>(object);
  return dynamic_cast<Facade*>(object);
}

}  // namespace skelder::objects
