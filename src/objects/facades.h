#pragma once
// Every facade class of the device object model.

#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/function/dv_function.h"
#include "objects/host/dv_host.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/iscsi/dv_iscsi_target.h"
#include "objects/nic/dv_ndis_device.h"
#include "objects/base/dv_obj_ptr.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"
