// Answered by the algorithms that apply themselves again after an edit, and after another algorithm's run.
#pragma once

#include "component/unknown.h"

namespace tevrin {

// Triggers name the diagrams that are watched. Names are compared exactly, and only -1 switches a trigger on.
struct ITevrinAlgorithmInteractiveUpdate : Interface<"ITevrinAlgorithmInteractiveUpdate"> {
  // Every diagram of a class. The empty name stands for all classes, and clears every other trigger.
  virtual HRESULT PutClassTrigger(BSTR className, VARIANT_BOOL on) = 0;
  // One diagram. It has no effect while all classes are watched.
  virtual HRESULT PutAttributeTrigger(BSTR className, BSTR diagramName, VARIANT_BOOL on) = 0;
  virtual HRESULT GetClassTrigger(BSTR className, VARIANT_BOOL* on) = 0;
  // Without a diagram name, the trigger of the class.
  virtual HRESULT GetAttributeTrigger(BSTR className, BSTR diagramName, VARIANT_BOOL* on) = 0;
  // Each run switches the trigger of its diagram on or off by this flag.
  virtual HRESULT PutUpdateFlag(VARIANT_BOOL flag) = 0;
  virtual HRESULT GetUpdateFlag(VARIANT_BOOL* flag) = 0;
};

}  // namespace tevrin
