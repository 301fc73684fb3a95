#pragma once
// The implementation base of every device object: the id, the object path and the handle
// derived from it, the parent link, the reference count and the refresh flags.
//
// A creator makes a new object in this order: the facade (which makes its implementation),
// SetParent with the parent's facade, the id setter (SetId, so the path and the handle include
// the parent chain), then refresh(kDvRefreshAll) where the class re-reads data. The handle is
// computed in SetId only; a later change of an ancestor's id does not change it.
//
// An implementation deletes the facades of its children inside its own destructor body, so the
// parent chain is intact when a child's base destructor traces its path.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "objects/base/dv_types.h"
#include "runtime/threads.h"

namespace skelder::objects {

class DvPlorObj;

class DvPlorObjImp {
 public:
  // Paths are hashed up to this many characters.
  static constexpr std::size_t kMaxPathLength = 4095;

  DvPlorObjImp(DvPlorObj* apiObject, std::uint32_t objectType);
  virtual ~DvPlorObjImp();
  DvPlorObjImp(const DvPlorObjImp&) = delete;
  DvPlorObjImp& operator=(const DvPlorObjImp&) = delete;

  // 1 (Failed); implementations that re-read data override it.
  virtual DvResult refresh(std::uint32_t flags);
  virtual void SetParent(DvPlorObj* parent);
  virtual void Dump(const char* prefix) const;
  virtual const char* GetId() const;
  virtual std::uint32_t GetObjectType() const;
  // Sets the entry of `bit`, creating it when absent.
  virtual void SetRefreshFlag(std::uint32_t bit, std::uint32_t value);
  virtual void SetObjHandle(std::uint32_t handle);
  // Stores the id, then computes the handle of the object path.
  virtual void SetId(const std::string& id);
  virtual std::uint32_t GetObjHandle() const;
  // Sets the 32 entries 1, 2, 4 ... 0x80000000 to 1.
  virtual void SetAllRefreshFlags();

  DvPlorObj* GetParent() const { return mpParent; }
  DvPlorObj* GetApiObject() const { return mpApiObj; }
  // The reference count; it counts holders and never deletes anything.
  PlorCounter& RefCount() const { return mRefCount; }
  // The entries by bit, in ascending order of their bits.
  using RefreshFlagEntries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  RefreshFlagEntries RefreshFlags() const;

  // The nearest ancestor of the type (never this object); null, 0, or this object's own id
  // when no ancestor has it.
  DvPlorObj* GetAncestorOfType(std::uint32_t objectType) const;
  std::uint32_t GetAncestorHandle(std::uint32_t objectType) const;
  std::string GetAncestorId(std::uint32_t objectType) const;
  // The ancestors' ids from the host down and this object's id, joined with "/".
  std::string GetObjectPath() const;
  // The entry of `bit`, created with 0 when absent.
  std::uint32_t GetRefreshFlag(std::uint32_t bit);

  // The handle of a path: crc32 with seed 0xFFFFFFFF over its bytes. Always 0.
  std::uint32_t associateHandle(std::uint32_t objectType, const char* path, DvPlorObj* apiObject,
                                std::uint32_t* handle);
  // Handles are not registered anywhere: 0, nothing done.
  std::uint32_t unassociateHandle(std::uint32_t handle);

 protected:
  std::uint32_t m_nObjHandle = 0;
  DvPlorObj* mpApiObj;
  DvPlorObj* mpParent = nullptr;
  mutable PlorCounter mRefCount{0};
  std::string mId;
  std::uint32_t mObjectType;
  // Every object of a tree sets the 32 entries of single bits, each to 1: those are kept in
  // place as two masks (which of them exist, and which of those hold 1; one that holds neither
  // 0 nor 1 has its value in the list); any other key, and such a value, in a sorted list.
  std::uint32_t mBitFlagsPresent = 0;
  std::uint32_t mBitFlagsOne = 0;
  RefreshFlagEntries mOtherRefreshFlags;

 private:
  // The list's entry of `key`, or the end.
  RefreshFlagEntries::iterator OtherRefreshFlag(std::uint32_t key);
};

}  // namespace skelder::objects
