/*
 * Connects sinks to the host's events and lists those that are connected. Each sink interface has
 * a static list of connectors, which Connect enters and which Disconnect or destruction leaves; a
 * connector serves one sink at a time.
 */
#include "host/diagram/events.h"

#include "component/creation.h"

namespace tevrin::host {
namespace {

class EventSource final : public Object<ITevrinEventSource> {};

template <class Sink>
class EventConnector final : public Object<IEventConnector> {
 public:
  // The list holds bare pointers, so a connector has to leave it before its memory goes.
  ~EventConnector() override { std::erase(connected_, this); }

  // Answers a copy, so a sink may disconnect during an event without disturbing the caller's loop.
  static std::vector<ComPtr<Sink>> Sinks() {
    std::vector<ComPtr<Sink>> sinks;
    for (const EventConnector* connector : connected_) sinks.emplace_back(connector->sink_);
    return sinks;
  }

  HRESULT Connect(IUnknown* sink, const GUID& sinkInterface, IUnknown* source) override {
    const auto wanted = Query<Sink>(sink);
    if (sink_ || !wanted || sinkInterface != Sink::kIid || !Query<ITevrinEventSource>(source)) return E_INVALIDARG;
    connected_.push_back(this);
    // No reference is kept, so the sink has to stay alive until it is disconnected.
    sink_ = wanted.Get();
    return S_OK;
  }

  HRESULT Disconnect(IUnknown* source) override {
    if (!Query<ITevrinEventSource>(source)) return E_INVALIDARG;
    std::erase(connected_, this);
    sink_ = nullptr;
    return S_OK;
  }

 private:
  static inline std::vector<EventConnector*> connected_;
  Sink* sink_ = nullptr;
};

}  // namespace

std::vector<ComPtr<ITevrinDatasetEvents>> DatasetSinks() { return EventConnector<ITevrinDatasetEvents>::Sinks(); }
std::vector<ComPtr<ITevrinAlgorithmEvents>> AlgorithmSinks() { return EventConnector<ITevrinAlgorithmEvents>::Sinks(); }

void RegisterEventClasses() {
  RegisterClass<EventSource>(TevrinEventSource);
  RegisterClass<EventConnector<ITevrinDatasetEvents>>(DatasetEventConnectorObject);
  RegisterClass<EventConnector<ITevrinAlgorithmEvents>>(AlgorithmEventConnectorObject);
}

}  // namespace tevrin::host
