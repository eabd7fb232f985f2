// Cancellation. A loop asks the host's tracker before each element; once it has said stop, the answer stays no for
// the rest of the run, so that later steps fall through:
//
//   for (AlgTevNode* node : WhileRunning(graph.nodes)) { ... }
//   if (Cancelled()) return S_OK;
#pragma once

#include <iterator>

#include "component/com_ptr.h"
#include "interfaces/services.h"

namespace tevrin {

template <class List>
class PolledRange;

class CancelPoller {
 public:
  // Asks the tracker, and answers whether the run goes on.
  bool Poll() {
    if (continueFlag != VARIANT_FALSE && cancelSignal) cancelSignal->QueryContinue(&continueFlag);
    return !Cancelled();
  }

  // What the last poll found.
  bool Cancelled() const { return continueFlag == VARIANT_FALSE; }

  // The entries of a list, with a poll before each. The walk goes by index, so the list may grow under it.
  template <class List>
  PolledRange<List> WhileRunning(List& list) {
    return {*this, list};
  }

  ComPtr<ICancelSignal> cancelSignal;
  VARIANT_BOOL continueFlag = VARIANT_TRUE;
};

template <class List>
class PolledRange {
 public:
  PolledRange(CancelPoller& poller, List& list) : poller_(poller), list_(list) {}

  PolledRange begin() const { return *this; }
  std::default_sentinel_t end() const { return {}; }

  decltype(auto) operator*() const { return list_[index_]; }
  void operator++() { ++index_; }
  bool operator!=(std::default_sentinel_t) const { return index_ < list_.size() && poller_.Poll(); }

 private:
  CancelPoller& poller_;
  List& list_;
  decltype(std::declval<List&>().size()) index_ = 0;
};

}  // namespace tevrin
