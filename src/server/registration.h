// Enters the classes of the object table into the registry, and takes them out again. Both stop at the first class
// that fails and leave the ones before it as they are.
#pragma once

#include "component/status.h"

namespace tevrin {

// SELFREG_E_CLASS when a class's keys cannot be changed, E_FAIL when its categories cannot.
HRESULT RegisterServerClasses();
HRESULT UnregisterServerClasses();

}  // namespace tevrin
