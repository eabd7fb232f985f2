// The host's events, through which an algorithm learns of edits and of other algorithms' runs.
#pragma once

#include "interfaces/diagram.h"

namespace tevrin {

inline constexpr GUID TevrinEventSource = GuidFromName("TevrinEventSource");
inline constexpr GUID DatasetEventConnectorObject = GuidFromName("DatasetEventConnectorObject");
inline constexpr GUID AlgorithmEventConnectorObject = GuidFromName("AlgorithmEventConnectorObject");
inline constexpr GUID FeatureSetObject = GuidFromName("FeatureSetObject");

// Three of the seventeen events tell of edited features. The others concern the dataset itself; they only keep their
// places in the table here, and a sink ignores them.
struct ITevrinDatasetEvents : Interface<"ITevrinDatasetEvents"> {
  virtual HRESULT OnDatasetEvent1() { return S_OK; }
  virtual HRESULT OnDatasetEvent2() { return S_OK; }
  virtual HRESULT OnDatasetEvent3() { return S_OK; }
  virtual HRESULT OnDatasetEvent4() { return S_OK; }
  virtual HRESULT OnDatasetEvent5() { return S_OK; }
  virtual HRESULT OnDatasetEvent6() { return S_OK; }
  virtual HRESULT OnDatasetEvent7() { return S_OK; }
  virtual HRESULT OnDatasetEvent8() { return S_OK; }
  virtual HRESULT OnDatasetEvent9() { return S_OK; }
  virtual HRESULT OnDatasetEvent10() { return S_OK; }
  virtual HRESULT OnDatasetChangeA(IUnknown* sender, ITevrinLayer* layer, ITevrinFeatureCursor* changed) = 0;
  virtual HRESULT OnDatasetChangeB(IUnknown* sender, ITevrinLayer* layer, ITevrinFeatureCursor* changed,
                                   IUnknown* extra) = 0;
  virtual HRESULT OnDatasetChangeC(IUnknown* sender, ITevrinLayer* layer, IUnknown* feature, IUnknown* extra,
                                   IUnknown* secondFeature) = 0;
  virtual HRESULT OnDatasetEvent14() { return S_OK; }
  virtual HRESULT OnDatasetEvent15() { return S_OK; }
  virtual HRESULT OnDatasetEvent16() { return S_OK; }
  virtual HRESULT OnDatasetEvent17() { return S_OK; }
};

struct ITevrinAlgorithmEvents : Interface<"ITevrinAlgorithmEvents"> {
  virtual HRESULT OnAlgorithmExecuted(ILayer* layer, ITevrinAlgorithm* algorithm) = 0;
  virtual HRESULT OnAlgorithmExecuting(ILayer* layer, ITevrinAlgorithm* algorithm, VARIANT_BOOL* proceed) = 0;
};

// A handle on the source of all events.
struct ITevrinEventSource : Interface<"ITevrinEventSource"> {};

// Connects one sink. It does not keep the sink alive, so the sink disconnects before it dies.
struct IEventConnector : Interface<"IEventConnector"> {
  virtual HRESULT Connect(IUnknown* sink, const GUID& sinkInterface, IUnknown* source) = 0;
  virtual HRESULT Disconnect(IUnknown* source) = 0;
};

// Fills a feature set, which is read through ITevrinFeatureCursor. Null is passed over.
struct IFeatureSetBuild : Interface<"IFeatureSetBuild"> {
  virtual HRESULT AddFeature(ITevrinInMemoryFeature* feature) = 0;
};

}  // namespace tevrin
