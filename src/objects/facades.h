#pragma once
// Every facade class of the device object model.

#include "objects/dv_fcoe_device.h"
#include "objects/dv_function.h"
#include "objects/dv_host.h"
#include "objects/dv_iscsi_device.h"
#include "objects/dv_iscsi_target.h"
#include "objects/dv_ndis_device.h"
#include "objects/dv_obj_ptr.h"
#include "objects/dv_physical_adapter.h"
#include "objects/dv_physical_port.h"
