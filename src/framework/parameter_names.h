// The parameter names that several classes share; a name of one class stands in that class's table. Hosts store these
// texts, so they never change, misspellings included.
#pragma once

#include <string_view>

namespace tevrin {

using ParameterName = std::u16string_view;

// In the property set.
constexpr ParameterName kPropNumberOfIterations = u"Number of iterations";
constexpr ParameterName kPropHeedContainers = u"Heed containers";
constexpr ParameterName kPropAbsoluteParameters = u"Absolute parameters";
constexpr ParameterName kPropDistanceAlongNodes = u"Distance along nodes";
constexpr ParameterName kPropDistancePerpendicularToNodes = u"Distance perpendicular to nodes";
constexpr ParameterName kPropNumberOfDirections = u"Number of directions";
constexpr ParameterName kPropBreakPoint = u"Break point";
constexpr ParameterName kPropDistanceBetweenLinks = u"Distance between links";
constexpr ParameterName kPropOrthogonalDisplay = u"Orthogonal display";
constexpr ParameterName kPropDirection = u"Direction";
constexpr ParameterName kPropHorizontalStep = u"Horizontal step";
constexpr ParameterName kPropVerticalStep = u"Vertical step";
constexpr ParameterName kPropAngle = u"Angle";
constexpr ParameterName kPropLockLinks = u"Lock links";
constexpr ParameterName kPropAttractionFactor = u"Attraction factor";

// In JSON.
constexpr ParameterName kJsonAngle = u"Angle";
constexpr ParameterName kJsonBreakPoint = u"BreakPoint";
constexpr ParameterName kJsonNumberOfIterations = u"NumberOfIterations";
constexpr ParameterName kJsonAbsoluteUnits = u"AbsoluteUnits";
constexpr ParameterName kJsonDirection = u"Direction";
constexpr ParameterName kJsonSpacingAlongDirection = u"SpacingAlongDirection";
constexpr ParameterName kJsonSpacingPerpendicularToDirection = u"SpacingPerpendicularToDirection";
constexpr ParameterName kJsonOrthogonalDisplay = u"OrthogonalDisplay";
constexpr ParameterName kJsonPreservePath = u"PreservePath";
constexpr ParameterName kJsonLockLinks = u"LockLinks";

// The line id of every link that has none.
constexpr std::u16string_view kAlgTevNullValue = u"AlgTevNULLValue";

}  // namespace tevrin
