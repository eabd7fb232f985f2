// The property set in which the host keeps an algorithm's parameters.
#pragma once

#include <vector>

#include "brimlet/variant.h"
#include "component/object.h"
#include "interfaces/services.h"

namespace tevrin::host {

struct NamedValue {
  String name;
  Variant value;
};

// Named values in the order in which they were first set.
class NamedValues {
 public:
  void Set(std::u16string_view name, Variant value);
  // Null for a name that is not there.
  const Variant* Find(std::u16string_view name) const;

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<NamedValue> entries_;
};

// Lets the host list what a property set or a JSON record holds.
struct INamedValues : Interface<"INamedValues"> {
  virtual const NamedValues& Values() const = 0;
};

class NamedValueSet : public Object<INamedValueSet, INamedValues> {
 public:
  HRESULT GetValue(BSTR name, VARIANT* value) override;
  HRESULT SetValue(BSTR name, const VARIANT& value) override;
  const NamedValues& Values() const override { return values; }

  NamedValues values;
};

class ObjectHolder final : public Object<IObjectHolder> {
 public:
  HRESULT PutHeldObject(IUnknown* object) override;
  HRESULT GetHeldObject(IUnknown** object) override { return held_.CopyTo(object); }

 private:
  ComPtr<IUnknown> held_;
};

}  // namespace tevrin::host
