#pragma once
// The iSCSI target-side facades: targets of the host, their LUNs and portals, sessions and
// their connections.
//
// Until its implementation class exists, each facade here is backed by the implementation base
// with the facade's type code.

#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvISCSITarget : public DvPlorObj {
 public:
  DvISCSITarget();
  explicit DvISCSITarget(WithoutImplementation) : DvPlorObj(nullptr) {}
};

class DvISCSILun : public DvPlorObj {
 public:
  DvISCSILun();
  explicit DvISCSILun(WithoutImplementation) : DvPlorObj(nullptr) {}
};

class DvPortal : public DvPlorObj {
 public:
  DvPortal();
  explicit DvPortal(WithoutImplementation) : DvPlorObj(nullptr) {}
};

class DvISCSISession : public DvPlorObj {
 public:
  DvISCSISession();
  explicit DvISCSISession(WithoutImplementation) : DvPlorObj(nullptr) {}
};

class DvISCSIConnection : public DvPlorObj {
 public:
  DvISCSIConnection();
  explicit DvISCSIConnection(WithoutImplementation) : DvPlorObj(nullptr) {}
};

}  // namespace skelder::objects
