// The interfaces that every algorithm object answers. Each class adds one of its own, in algorithms/, with a get and a
// put operation for each parameter.
//
// No operation throws. A null out-argument gives E_POINTER, and booleans are -1 or 0.
#pragma once

#include "interfaces/diagram.h"
#include "interfaces/services.h"

namespace tevrin {

struct ITevrinAlgorithm : Interface<"ITevrinAlgorithm"> {
  // Whether running on the layer makes sense as it is selected now. A null layer answers false.
  virtual HRESULT IsEnabledFor(ITevrinLayer* layer, VARIANT_BOOL* enabled) = 0;

  // Two flags and an object that the library only keeps for the host.
  virtual HRESULT GetHostFlag1(VARIANT_BOOL* flag) = 0;
  virtual HRESULT PutHostFlag1(VARIANT_BOOL flag) = 0;
  virtual HRESULT GetHostFlag2(VARIANT_BOOL* flag) = 0;
  virtual HRESULT PutHostFlag2(VARIANT_BOOL flag) = 0;
  virtual HRESULT GetHostObject(IUnknown** object) = 0;
  virtual HRESULT PutHostObject(IUnknown* object) = 0;

  virtual HRESULT GetDisplayName(BSTR* name) = 0;
  virtual HRESULT PutDisplayName(BSTR name) = 0;

  // Whether the algorithm heeds the diagram's roots, and whether it heeds the ends of its main lines.
  virtual HRESULT GetClassFlag1(VARIANT_BOOL* flag) = 0;
  virtual HRESULT GetClassFlag2(VARIANT_BOOL* flag) = 0;

  // All parameters at once. A class without any hands out null. The put leaves a parameter that the set does not name;
  // for a value that cannot be converted it does the same, reads the rest and answers DISP_E_TYPEMISMATCH.
  virtual HRESULT GetParameterSet(INamedValueSet** set) = 0;
  virtual HRESULT PutParameterSet(INamedValueSet* set) = 0;

  virtual HRESULT GetClassIdText(BSTR* text) = 0;

  // Lays out the selection, or the whole diagram when nothing is selected. The cancel signal may be null. S_FALSE
  // tells of a veto by a listener; neither a cancel nor having nothing to lay out is a failure.
  virtual HRESULT RunLayout(ITevrinLayer* layer, ICancelSignal* cancel) = 0;
};

struct ITevrinAlgorithmContextImpl : Interface<"ITevrinAlgorithmContextImpl"> {
  // What the last run's elements covered before and after it; null where nothing was recorded.
  virtual HRESULT GetTouchedExtents(IExtentRect** before, IExtentRect** after) = 0;
};

struct ITevrinJSONParameters : Interface<"ITevrinJSONParameters"> {
  // Unlike elsewhere, a null out-argument gives E_INVALIDARG.
  virtual HRESULT WriteJSONParameters(IJsonRecordList** list) = 0;
  // Stops at the first parameter that the list cannot give.
  virtual HRESULT ReadJSONParameters(IJsonRecordList* list) = 0;
};

}  // namespace tevrin
