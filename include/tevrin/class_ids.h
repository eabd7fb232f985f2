// The identifiers by which a host creates the library's classes.
#pragma once

#include "component/guid.h"

namespace tevrin {

// The identifier of a class follows from its name: ClassIdOf("TevrinAlgoSmartTree").
constexpr GUID ClassIdOf(std::string_view className) { return GuidFromName(className); }

// The category that every algorithm class implements.
inline constexpr GUID LayoutAlgorithmCategory = GuidFromName("LayoutAlgorithmCategory");

}  // namespace tevrin
