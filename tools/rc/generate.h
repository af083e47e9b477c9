// The C++ source the resource compiler writes for a module.
#pragma once

#include "platform/resource.h"

#include <ostream>
#include <string>

namespace rc {

// The symbol that keeps the generated object in a static library's link.
std::string AnchorName(const std::string& module);

// Writes the source that builds and registers the module's resources.
void Generate(std::ostream& out, const platform::ModuleResources& resources,
              const std::string& script);

} // namespace rc
