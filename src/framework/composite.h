// Composite: runs its members in order on the same layer, each with a whole run of its own.
//
// A composite that holds itself, directly or through another, fails with E_FAIL where it would recurse.
#pragma once

#include "component/object.h"
#include "framework/algorithm_component.h"
#include "framework/enumerator.h"
#include "tevrin/algorithms/composite.h"

namespace tevrin {

class TevrinAlgoComposite final : public AlgorithmComponent<ITevrinAlgoComposite> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoComposite", CLSID_TevrinAlgoComposite, DisplayName::Composite};

  explicit TevrinAlgoComposite(IUnknown* outer) : AlgorithmComponent(outer, kInfo) {}

  HRESULT PutAlgorithms(IEnumTevrinAlgorithm* source) override;
  HRESULT GetAlgorithms(IEnumTevrinAlgorithm** list) override { return members_.CopyTo(list); }

  // True when it is for some member.
  HRESULT GetClassFlag1(VARIANT_BOOL* flag) override { return AskMembers(&ITevrinAlgorithm::GetClassFlag1, flag); }
  HRESULT GetClassFlag2(VARIANT_BOOL* flag) override { return AskMembers(&ITevrinAlgorithm::GetClassFlag2, flag); }

  // The members themselves, not their parameters, under the names ALGO_1, ALGO_2 and so on.
  HRESULT GetParameterSet(INamedValueSet** out) override;
  HRESULT PutParameterSet(INamedValueSet* set) override;

 private:
  using Algorithms = std::vector<ComPtr<ITevrinAlgorithm>>;

  HRESULT Execute() override;
  HRESULT AskMembers(HRESULT (ITevrinAlgorithm::*getFlag)(VARIANT_BOOL*), VARIANT_BOOL* flag);
  HRESULT ReplaceMembers(const Algorithms& algorithms);

  // Walked by index, since its cursor belongs to the host as well.
  const ComPtr<EnumTevrinAlgorithm> members_ = MakeObject<EnumTevrinAlgorithm>(nullptr);
  bool isAskingMembers_ = false;
};

}  // namespace tevrin
