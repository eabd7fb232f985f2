// The corridor engine: draws the links that share a stretch side by side. records.h explains its terms.
#pragma once

#include "overlapping/link_paths.h"

namespace tevrin::corridors {

// Works in the given spatial reference, and writes the new shapes into the nodes and links. Nothing is written before
// the whole layout is known, and nothing at all when the host failed on the way there. Past that, an element for which
// the host fails stays as it was. Answers the first status with which the host failed, and S_OK when it never did.
HRESULT RunCorridorLayout(const LinkFeatures& links, ISpatialReference* reference, const Settings& settings,
                          CancelPoller& cancel);

}  // namespace tevrin::corridors
