#include "objects/dv_iscsi_target.h"

namespace skelder::objects {

DvISCSITarget::DvISCSITarget() : DvPlorObj(kDvISCSITargetObject) {}

DvISCSILun::DvISCSILun() : DvPlorObj(kDvISCSILunObject) {}

DvPortal::DvPortal() : DvPlorObj(kDvPortalObject) {}

DvISCSISession::DvISCSISession() : DvPlorObj(kDvISCSISessionObject) {}

DvISCSIConnection::DvISCSIConnection() : DvPlorObj(kDvISCSIConnectionObject) {}

}  // namespace skelder::objects
