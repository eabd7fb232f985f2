// The base of the algorithms that apply themselves again while the user works. It keeps the triggers, listens to the
// host's events, and for a watched diagram calls one of two hooks.
//
// A hook runs inside a RunScope without a cancel tracker, and without BeginExecute and EndExecute. It therefore raises
// no event, and two such algorithms cannot set each other off.
#pragma once

#include "containers/hash.h"
#include "framework/algorithm.h"
#include "interfaces/events.h"
#include "tevrin/interactive_update.h"

namespace tevrin {

class TevrinAlgorithmInteractiveUpdate : public Implements<TevrinAlgorithm, ITevrinAlgorithmInteractiveUpdate,
                                                           ITevrinDatasetEvents, ITevrinAlgorithmEvents> {
 public:
  TevrinAlgorithmInteractiveUpdate(IUnknown* outer, const AlgorithmInfo& info);
  ~TevrinAlgorithmInteractiveUpdate() override;

  HRESULT PutClassTrigger(BSTR className, VARIANT_BOOL on) override;
  HRESULT PutAttributeTrigger(BSTR className, BSTR diagramName, VARIANT_BOOL on) override;
  HRESULT GetClassTrigger(BSTR className, VARIANT_BOOL* on) override;
  HRESULT GetAttributeTrigger(BSTR className, BSTR diagramName, VARIANT_BOOL* on) override;
  HRESULT PutUpdateFlag(VARIANT_BOOL flag) override { return Store(updateFlag, flag); }
  HRESULT GetUpdateFlag(VARIANT_BOOL* flag) override { return HandOut(updateFlag, flag); }

  HRESULT OnDatasetChangeA(IUnknown* sender, ITevrinLayer* edited, ITevrinFeatureCursor* changed) override;
  HRESULT OnDatasetChangeB(IUnknown* sender, ITevrinLayer* edited, ITevrinFeatureCursor* changed,
                           IUnknown* extra) override;
  HRESULT OnDatasetChangeC(IUnknown* sender, ITevrinLayer* edited, IUnknown* feature, IUnknown* extra,
                           IUnknown* secondFeature) override;
  HRESULT OnAlgorithmExecuted(ILayer* laidOut, ITevrinAlgorithm* algorithm) override;
  HRESULT OnAlgorithmExecuting(ILayer* /*layer*/, ITevrinAlgorithm* /*algorithm*/, VARIANT_BOOL* /*proceed*/) override {
    return S_OK;
  }

 protected:
  virtual HRESULT ReapplyForDatasetChange(ITevrinFeatureCursor& changed, IUnknown* extra) = 0;
  virtual HRESULT ReapplyAfterAlgorithm(ITevrinAlgorithm* algorithm) = 0;

  // Switches the trigger of the run's diagram by updateFlag. A diagram that cannot tell who it is ends the run at once.
  HRESULT EnrolDiagram();

  VARIANT_BOOL updateFlag = VARIANT_FALSE;

 private:
  using Triggers = Hash<String, bool>;

  bool IsTriggeredBy(ITevrinLayer* target) const;
  HRESULT Reapply(ITevrinLayer* target, const std::function<HRESULT()>& hook);
  HRESULT ConnectEventSinks();
  HRESULT DisconnectEventSinks();

  Triggers classTriggers_;
  Triggers attributeTriggers_;
  // The puts heed any value but 0, everything else only -1.
  VARIANT_BOOL allClassesTrigger_ = VARIANT_FALSE;
  ComPtr<IEventConnector> datasetEventConnector_;
  ComPtr<IEventConnector> algorithmEventConnector_;
};

}  // namespace tevrin
