// The element class of crossing marks. A dataset has it once, under the name "CrossMark", and each diagram template
// that is to show marks has it attached.
#pragma once

#include "component/com_ptr.h"
#include "interfaces/schema.h"

namespace tevrin {

// No class is no failure. A class of that name whose elements do not sit on links is one.
HRESULT FindCrossMarkClass(ITevrinInMemoryDiagram& diagram, ComPtr<IElementClass>& markClass);
HRESULT AttachCrossMarkClass(ITevrinInMemoryDiagram& diagram, IElementClass& markClass);
// Defines and attaches it. Its shape field is that of the first class that has one, turned to points.
HRESULT CreateCrossMarkClass(ITevrinInMemoryDiagram& diagram, ComPtr<IElementClass>& markClass);

// Null when the diagram has none for the class.
ComPtr<IElementClassData> DataOfClass(ITevrinInMemoryDiagram& diagram, IElementClass* elementClass);

}  // namespace tevrin
