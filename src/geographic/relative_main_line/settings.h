// The parameters of the relative main line layout. A stored set may hold any value for the numbers.
#pragma once

#include "brimlet/string.h"
#include "interfaces/direction.h"

namespace tevrin::relative_main_line {

struct Settings {
  bool HasLengthSource() const { return LengthFromGeometry || !LengthAttributeName.IsEmpty(); }
  bool AreComplete() const { return !LinesAttributeName.IsEmpty() && HasLengthSource(); }

  // This one or TowardNegativeY.
  vexoTevrinAlgoDirection Direction = vexoTevrinAlgoDirection::TowardPositiveX;
  bool CompressAlongDirection = false;
  bool UseTypeAttribute = false;
  bool UsePriorityAttribute = false;
  bool LengthFromGeometry = true;
  double SpacingPerpendicularToDirection = 2.0;
  double MinimalDistanceAlongDirection = 0.0;
  double Compression = 0.0;
  double BreakPointAngle = 45.0;
  BString LinesAttributeName{u""};
  BString TypeAttributeName{u""};
  BString PriorityAttributeName{u""};
  BString MainLinesTypeValue{u""};
  BString ExcludedTypeValues{u""};
  BString PriorityValue{u""};
  BString LengthAttributeName{u""};
};

}  // namespace tevrin::relative_main_line
