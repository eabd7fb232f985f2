// The one event source of the stand-in host. Every connected sink hears of every diagram.
#pragma once

#include <vector>

#include "component/com_ptr.h"
#include "interfaces/events.h"

namespace tevrin::host {

// The sinks that are connected now, in the order in which they came. The list keeps them alive during an event.
std::vector<ComPtr<ITevrinDatasetEvents>> DatasetSinks();
std::vector<ComPtr<ITevrinAlgorithmEvents>> AlgorithmSinks();

// Enters the event source and its two connectors into the class table.
void RegisterEventClasses();

}  // namespace tevrin::host
