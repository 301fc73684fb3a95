#include "objects/base/dv_plor_obj_imp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "objects/base/dv_plor_obj.h"
#include "platform/number_text.h"
#include "runtime/dump.h"
#include "runtime/helpers.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint32_t kHandleSeed = 0xFFFFFFFF;
constexpr std::size_t kApiLogLine = 512;

}  // namespace

DvPlorObjImp::DvPlorObjImp(DvPlorObj* apiObject, std::uint32_t objectType)
    : mpApiObj(apiObject), mObjectType(objectType) {}

DvPlorObjImp::~DvPlorObjImp() {
  const std::string path = GetObjectPath();
  const std::uint32_t handle = GetObjHandle();
  const std::uint32_t type = GetObjectType();
  TraceLevel(kTraceInformation, "ObjectDestructor -  m_nObjHandle: %u  objectType = %d ObjectPath = %s \n ", handle,
             static_cast<int>(type), path.c_str());
  mpParent = nullptr;
  unassociateHandle(handle);
  // "Calling unassociateHandle -  m_nObjHandle: %u  objectType = %d ObjectPath = %s \n ", cut
  // to the record's line of kApiLogLine bytes.
  // Its room taken at once: the numbers and the words around the path take under 112 bytes.
  std::string line;
  line.reserve(std::min<std::size_t>(path.size() + 112, kApiLogLine));
  line = "Calling unassociateHandle -  m_nObjHandle: ";
  platform::AppendDecimal(line, handle);
  line += "  objectType = ";
  platform::AppendSignedDecimal(line, static_cast<int>(type));
  line.append(" ObjectPath = ").append(path.c_str()).append(" \n ");
  if (line.size() > kApiLogLine - 1) line.resize(kApiLogLine - 1);
  APILog(line.c_str());
}

DvResult DvPlorObjImp::refresh(std::uint32_t /*flags*/) { return kDvFailed; }

void DvPlorObjImp::SetParent(DvPlorObj* parent) { mpParent = parent; }

void DvPlorObjImp::Dump(const char* prefix) const {
  const std::string name = runtime::DumpName(prefix, "DvPlorObjImp");
  runtime::DumpHeaderOf(name, *this);
  runtime::DumpMember(name, "mpApiObj", mpApiObj, static_cast<const void*>(mpApiObj));
  runtime::DumpMember(name, "mpParent", mpParent, static_cast<const void*>(mpParent));
  runtime::DumpMember(name, "mRefCount", mRefCount);
  mRefCount.Dump(name.c_str());
}

const char* DvPlorObjImp::GetId() const { return mId.c_str(); }

std::uint32_t DvPlorObjImp::GetObjectType() const { return mObjectType; }

DvPlorObjImp::RefreshFlagEntries::iterator DvPlorObjImp::OtherRefreshFlag(std::uint32_t key) {
  RefreshFlagEntries& others = mOtherRefreshFlags;
  auto it = std::lower_bound(others.begin(), others.end(), key,
                             [](const auto& entry, std::uint32_t k) { return entry.first < k; });
  return it != others.end() && it->first == key ? it : others.end();
}

DvPlorObjImp::RefreshFlagEntries DvPlorObjImp::RefreshFlags() const {
  RefreshFlagEntries entries;
  entries.reserve(static_cast<std::size_t>(std::popcount(mBitFlagsPresent)) + mOtherRefreshFlags.size());
  auto other = mOtherRefreshFlags.begin();
  for (std::uint32_t i = 0; i < 32; ++i) {
    const std::uint32_t bit = 1u << i;
    if ((mBitFlagsPresent & bit) == 0) continue;
    for (; other != mOtherRefreshFlags.end() && other->first < bit; ++other) entries.push_back(*other);
    // A single bit whose value the list holds comes from the list.
    if (other != mOtherRefreshFlags.end() && other->first == bit) continue;
    entries.emplace_back(bit, (mBitFlagsOne & bit) != 0 ? 1u : 0u);
  }
  entries.insert(entries.end(), other, mOtherRefreshFlags.end());
  return entries;
}

void DvPlorObjImp::SetRefreshFlag(std::uint32_t bit, std::uint32_t value) {
  auto it = OtherRefreshFlag(bit);
  if (std::has_single_bit(bit)) {
    mBitFlagsPresent |= bit;
    if (value <= 1) {
      if (it != mOtherRefreshFlags.end()) mOtherRefreshFlags.erase(it);
      mBitFlagsOne = value == 1 ? mBitFlagsOne | bit : mBitFlagsOne & ~bit;
      return;
    }
    mBitFlagsOne &= ~bit;
  }
  if (it != mOtherRefreshFlags.end()) {
    it->second = value;
    return;
  }
  RefreshFlagEntries& others = mOtherRefreshFlags;
  others.emplace(std::lower_bound(others.begin(), others.end(), bit,
                                  [](const auto& entry, std::uint32_t key) { return entry.first < key; }),
                 bit, value);
}

void DvPlorObjImp::SetObjHandle(std::uint32_t handle) { m_nObjHandle = handle; }

void DvPlorObjImp::SetId(const std::string& id) {
  mId = id;
  std::string path = GetObjectPath();
  if (path.size() > kMaxPathLength) path.resize(kMaxPathLength);
  const std::uint32_t type = GetObjectType();
  std::uint32_t hash = 0;
  const std::uint32_t result = associateHandle(type, path.c_str(), mpApiObj, &hash);
  if (result != 0) {
    TraceLevel(kTraceDetail, "DvPlorObjImp:SetId: associateHandle Failed! Result: %d mpApiObj %p\n",
               static_cast<int>(result), static_cast<void*>(mpApiObj));
    return;
  }
  TraceLevel(kTraceDetail, "Handle Associated Successfully - Hash: %u ObjectPath = %s ObjType = %d \n", hash,
             path.c_str(), static_cast<int>(type));
  if (hash == 0) TraceLevel(kTraceDetail, "Hash value of zero was ssigned to ObjectPath = %s\n", path.c_str());
  SetObjHandle(hash);
}

std::uint32_t DvPlorObjImp::GetObjHandle() const { return m_nObjHandle; }

void DvPlorObjImp::SetAllRefreshFlags() {
  mBitFlagsPresent = ~0u;
  mBitFlagsOne = ~0u;
  std::erase_if(mOtherRefreshFlags, [](const auto& entry) { return std::has_single_bit(entry.first); });
}

DvPlorObj* DvPlorObjImp::GetAncestorOfType(std::uint32_t objectType) const {
  for (DvPlorObj* ancestor = mpParent; ancestor != nullptr; ancestor = ancestor->GetParent()) {
    if (ancestor->GetObjectType() == objectType) return ancestor;
  }
  return nullptr;
}

std::uint32_t DvPlorObjImp::GetAncestorHandle(std::uint32_t objectType) const {
  const DvPlorObj* ancestor = GetAncestorOfType(objectType);
  return ancestor != nullptr ? ancestor->GetObjHandle() : 0;
}

std::string DvPlorObjImp::GetAncestorId(std::uint32_t objectType) const {
  const DvPlorObj* ancestor = GetAncestorOfType(objectType);
  return ancestor != nullptr ? ancestor->GetId() : GetId();
}

std::string DvPlorObjImp::GetObjectPath() const {
  // The ids from this object up, written from the end of a string sized by a first walk.
  std::size_t length = std::strlen(GetId());
  for (const DvPlorObj* ancestor = mpParent; ancestor != nullptr; ancestor = ancestor->GetParent()) {
    length += std::strlen(ancestor->GetId()) + 1;
  }
  std::string path(length, '/');
  std::size_t end = length;
  const auto put = [&path, &end](const char* id) {
    const std::size_t size = std::strlen(id);
    end -= size;
    std::memcpy(path.data() + end, id, size);
    if (end != 0) --end;  // the '/' before it stays
  };
  put(GetId());
  for (const DvPlorObj* ancestor = mpParent; ancestor != nullptr; ancestor = ancestor->GetParent()) {
    put(ancestor->GetId());
  }
  return path;
}

std::uint32_t DvPlorObjImp::GetRefreshFlag(std::uint32_t bit) {
  const bool single = std::has_single_bit(bit);
  if (single && (mBitFlagsPresent & bit) != 0 && (mBitFlagsOne & bit) != 0) return 1;
  if (auto it = OtherRefreshFlag(bit); it != mOtherRefreshFlags.end()) return it->second;
  if (single && (mBitFlagsPresent & bit) != 0) return 0;
  SetRefreshFlag(bit, 0);  // created with 0 when absent
  return 0;
}

std::uint32_t DvPlorObjImp::associateHandle(std::uint32_t /*objectType*/, const char* path, DvPlorObj* /*apiObject*/,
                                            std::uint32_t* handle) {
  const char* text = path != nullptr ? path : "";
  *handle = crc32(kHandleSeed, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
  return 0;
}

std::uint32_t DvPlorObjImp::unassociateHandle(std::uint32_t /*handle*/) { return 0; }

}  // namespace skelder::objects
