// Makes algorithms as a host does, and the surroundings that tests run them in.
#pragma once

#include <functional>
#include <string>

#include "brimlet/envelope.h"
#include "component/creation.h"
#include "host/services/named_value_set.h"
#include "tevrin/algorithm.h"

namespace tevrin::test {

// A parameter under its property-set name: {"Angle", 90.0}.
struct Setting {
  template <class Value>
  Setting(std::string_view settingName, Value settingValue)
      : name(Widen(settingName)), value(std::move(settingValue)) {}

  String name;
  Variant value;
};

using Settings = std::vector<Setting>;

ComPtr<host::NamedValueSet> MakeSet(const Settings& settings);

// The name is that of the class without "TevrinAlgo". Throws for an unknown class or parameter.
ComPtr<ITevrinAlgorithm> MakeAlgorithm(std::string_view name, const Settings& settings = {});

// The names of all algorithms of the object table, in its order.
std::vector<std::string> AlgorithmNames();

// What the property set holds now.
host::NamedValues ParametersOf(const ComPtr<ITevrinAlgorithm>& algorithm);

// What the last run covered before and after. An extent that was not recorded is empty.
std::pair<WKSEnvelope, WKSEnvelope> TouchedExtents(const ComPtr<ITevrinAlgorithm>& algorithm);

inline uint32_t ReferenceCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// Lets so many polls pass and asks for a stop at the next.
class CancelAfter final : public Object<ICancelSignal> {
 public:
  explicit CancelAfter(int polls) : remaining_(polls) {}

  HRESULT QueryContinue(VARIANT_BOOL* proceed) override { return HandOut(remaining_-- > 0, proceed); }
  bool Fired() const { return remaining_ < 0; }

 private:
  int remaining_;
};

// Puts another creator, or none, in the place of a host class while it lives.
class ReplacedClass {
 public:
  ReplacedClass(const GUID& classId, ClassCreator creator)
      : classId_(classId), former_(RegisterClass(classId, std::move(creator))) {}
  ReplacedClass(const ReplacedClass&) = delete;
  ReplacedClass& operator=(const ReplacedClass&) = delete;
  ~ReplacedClass() { RegisterClass(classId_, std::move(former_)); }

 private:
  GUID classId_;
  ClassCreator former_;
};

// Runs the body on a thread with a stack of 1 MB, and waits for it.
void OnSmallStack(std::function<void()> body);

}  // namespace tevrin::test
