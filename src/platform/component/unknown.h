// The root of every interface, and the interfaces of the object model itself.
#pragma once

#include <algorithm>

#include "component/bstr.h"
#include "component/guid.h"
#include "component/status.h"

namespace tevrin {

struct IUnknown {
  static constexpr GUID kIid = GuidFromName("IUnknown");

  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// A name as a template argument.
template <size_t N>
struct InterfaceName {
  constexpr InterfaceName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N]{};
};

// Declares an interface with its identifier: struct IShapePoint : Interface<"IShapePoint", IGeometry> { ... };
template <InterfaceName Name, class Base = IUnknown>
struct Interface : Base {
  using BaseInterface = Base;
  static constexpr GUID kIid = GuidFromName(Name.text);
};

struct IClassFactory : Interface<"IClassFactory"> {
  virtual HRESULT CreateInstance(IUnknown* outer, const GUID& iid, void** out) = 0;
  virtual HRESULT LockServer(bool lock) = 0;
};

struct IClassID : Interface<"IClassID"> {
  virtual HRESULT GetClassId(GUID* classId) = 0;
  virtual HRESULT GetProgId(BSTR* progId) = 0;
};

struct ISupportErrorInfo : Interface<"ISupportErrorInfo"> {
  virtual HRESULT InterfaceSupportsErrorInfo(const GUID& iid) = 0;
};

// Answered by an object that has to be started before use.
struct IRunnableObject : Interface<"IRunnableObject"> {
  virtual HRESULT Run() = 0;
};

}  // namespace tevrin
