// Writing the compiled resources as a C++ source that defines
// ProgramResources(), the table the device's resource calls search.
#pragma once

#include <string>
#include <vector>

#include "compile_resources.h"

namespace rescomp {

std::string ResourceSource(const std::vector<CompiledResource>& resources);

}  // namespace rescomp
