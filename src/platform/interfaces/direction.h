#pragma once

#include <cstdint>

namespace tevrin {

// The direction in which the levels of a tree advance from its root.
enum class vexoTevrinAlgoDirection : int32_t {
  TowardNegativeX = 0,
  TowardNegativeY = 1,
  TowardPositiveX = 2,
  TowardPositiveY = 3,
};

constexpr bool RunsAlongX(vexoTevrinAlgoDirection direction) {
  return direction == vexoTevrinAlgoDirection::TowardNegativeX || direction == vexoTevrinAlgoDirection::TowardPositiveX;
}

}  // namespace tevrin
