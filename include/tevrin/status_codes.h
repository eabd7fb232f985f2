// The library's own statuses. Each is raised through the host's error service, whose answer ends the run.
#pragma once

#include "component/status.h"

namespace tevrin {

// "Use origin links" needs exactly one selected link.
constexpr HRESULT kErrorOriginLinkSelection = MakeStatus(0x80040A25);
// A spacing is too small for the tolerance of the data. The text is the smallest value that would pass.
constexpr HRESULT kWarningSpacingTooSmall = MakeStatus(0x80040A26);
// A main line crosses or touches itself.
constexpr HRESULT kErrorMainLineGeometry = MakeStatus(0x80040A2A);
// "Lines attribute name" is empty.
constexpr HRESULT kErrorNoLinesAttribute = MakeStatus(0x80040A2C);
// Lengths are to come from an attribute, and "Length attribute name" is empty.
constexpr HRESULT kErrorNoLengthSource = MakeStatus(0x80040A2E);

}  // namespace tevrin
