#pragma once
// The FCoE facades: the FCoE device of a PCI function, and the VN port, target and LUN
// classes below it.
//
// Until its implementation class exists, each facade here is backed by the implementation base
// with the facade's type code.

#include "objects/dv_plor_obj.h"

namespace skelder::objects {

class DvFCoEDevice : public DvPlorObj {
 public:
  DvFCoEDevice();
  explicit DvFCoEDevice(WithoutImplementation) : DvPlorObj(nullptr) {}
};

class DvVNPort : public DvPlorObj {
 public:
  DvVNPort();
  explicit DvVNPort(WithoutImplementation) : DvPlorObj(nullptr) {}
};

class DvFCoETarget : public DvPlorObj {
 public:
  DvFCoETarget();
  explicit DvFCoETarget(WithoutImplementation) : DvPlorObj(nullptr) {}
};

class DvFCoELun : public DvPlorObj {
 public:
  DvFCoELun();
  explicit DvFCoELun(WithoutImplementation) : DvPlorObj(nullptr) {}
};

}  // namespace skelder::objects
