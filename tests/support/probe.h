// An algorithm whose layout body is a test's own, for looking at the frame and its services from inside a run.
#pragma once

#include "framework/algorithm.h"
#include "support/test_diagram.h"

namespace tevrin::test {

class Probe final : public TevrinAlgorithm {
 public:
  using Body = std::function<HRESULT(Probe&, const GatheredFeatures&)>;

  static constexpr AlgorithmInfo kInfo = {.className = u"Probe",
                                          .classId = GuidFromName("Probe"),
                                          .displayName = {},
                                          .classFlag1 = true,
                                          .classFlag2 = true};

  explicit Probe(Body body) : TevrinAlgorithm(nullptr, kInfo), body_(std::move(body)) {}

 private:
  HRESULT Layout(const GatheredFeatures& features) override { return body_(*this, features); }

  Body body_;
};

// Runs the body once on the diagram. A body without a result succeeds.
template <class Body>
HRESULT InsideRun(const TestDiagram& diagram, Body body, ICancelSignal* cancel = nullptr) {
  return diagram.Run(MakeObject<Probe>([&](Probe& probe, const GatheredFeatures& features) {
                       if constexpr (std::is_void_v<decltype(body(probe, features))>) {
                         body(probe, features);
                         return S_OK;
                       } else {
                         return body(probe, features);
                       }
                     }),
                     cancel);
}

inline std::u16string_view LayoutName(const AlgTevNode* node) { return node->name.View(); }
inline std::u16string_view LayoutName(const AlgTevLink* link) { return link->Name().View(); }

// The names of layout elements, as "a b c".
template <class List>
std::string NamesOf(const List& elements) {
  std::string names;
  for (const auto* element : elements) names.append(names.empty() ? "" : " ").append(Narrow(LayoutName(element)));
  return names;
}

}  // namespace tevrin::test
