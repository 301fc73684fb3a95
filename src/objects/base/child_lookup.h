#pragma once
// Handing out one of an object's children: by its place in the list, or by its id (or the id of
// one of the child's own children).

#include <cstddef>
#include <cstring>

#include "objects/base/dv_obj_ptr.h"
#include "objects/base/dv_types.h"

namespace skelder::objects {

// The child at `index` into `out`; kDvFailed past the end of the list.
template <class List>
DvResult ChildAt(const List& list, std::size_t index, DvObjPtr& out) {
  if (index >= list.size()) return kDvFailed;
  out = list[index];
  return kDvOk;
}

// The first child whose id is `id` or for which `holds(child)` is true (it holds a child of
// that id itself) into `out`; kDvFailed when none is or no id is given.
template <class List, class Holds>
DvResult FindChild(const List& list, const char* id, DvObjPtr& out, Holds holds) {
  if (id == nullptr) return kDvFailed;
  for (auto* child : list) {
    if (std::strcmp(child->GetId(), id) == 0 || holds(child)) {
      out = child;
      return kDvOk;
    }
  }
  return kDvFailed;
}

// The child whose id is `id`.
template <class List>
DvResult FindChild(const List& list, const char* id, DvObjPtr& out) {
  return FindChild(list, id, out, [](const auto*) { return false; });
}

}  // namespace skelder::objects
