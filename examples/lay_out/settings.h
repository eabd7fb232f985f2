#pragma once

#include <span>
#include <string_view>

#include "tevrin/algorithm.h"

namespace tevrin::example {

// Puts each "Name=value" under its property-set name, in the type of its default. Throws BadInput.
void ApplySettings(ITevrinAlgorithm& algorithm, std::span<const std::string_view> settings);

}  // namespace tevrin::example
