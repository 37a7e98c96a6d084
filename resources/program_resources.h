// The resources compiled into the program, as a table for the device's
// resource calls: the host hands it to platform::SetResourceTable.
#pragma once

#include "platform/resource_table.h"

platform::ResourceTable ProgramResources();
