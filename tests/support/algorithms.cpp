/*
 * Creates algorithms through the server's class objects and factories, and gives tests access to
 * their parameters and touched extents. Settings are checked against the parameters that the new
 * algorithm itself reports before they are handed over as one set. Errors are thrown as
 * exceptions, so these helpers also work outside a test body.
 */
#include "support/algorithms.h"

#include <pthread.h>

#include <stdexcept>

#include "server/object_map.h"
#include "tevrin/class_ids.h"
#include "tevrinlib/shapes.h"

namespace tevrin::test {
namespace {

constexpr std::string_view kClassPrefix = "TevrinAlgo";

}  // namespace

ComPtr<host::NamedValueSet> MakeSet(const Settings& settings) {
  auto set = MakeObject<host::NamedValueSet>();
  for (const Setting& setting : settings) set->values.Set(setting.name, setting.value);
  return set;
}

ComPtr<ITevrinAlgorithm> MakeAlgorithm(std::string_view name, const Settings& settings) {
  const std::string className = std::string(kClassPrefix).append(name);
  ComPtr<IClassFactory> factory;
  ComPtr<ITevrinAlgorithm> algorithm;
  // The factory is used only if the first call succeeded, as the second is skipped otherwise.
  if (Failed(GetServerClassObject(ClassIdOf(className), IClassFactory::kIid, factory.PutVoid())) ||
      Failed(factory->CreateInstance(nullptr, ITevrinAlgorithm::kIid, algorithm.PutVoid()))) {
    throw std::invalid_argument("cannot create " + className);
  }
  const host::NamedValues known = ParametersOf(algorithm);
  for (const Setting& setting : settings) {
    if (!known.Find(setting.name)) throw std::invalid_argument(className + " has no " + Narrow(setting.name));
  }
  if (Failed(algorithm->PutParameterSet(MakeSet(settings).Get()))) throw std::invalid_argument("a value is refused");
  return algorithm;
}

std::vector<std::string> AlgorithmNames() {
  std::vector<std::string> names;
  for (const ObjectMapEntry& entry : ObjectMap()) {
    // The prefix is cut off by length alone, so every class with a category needs a name that
    // starts with it.
    if (!entry.implementedCategories.empty()) names.push_back(Narrow(entry.className.substr(kClassPrefix.size())));
  }
  return names;
}

host::NamedValues ParametersOf(const ComPtr<ITevrinAlgorithm>& algorithm) {
  const auto set = Query<host::INamedValues>(Fetch(algorithm, &ITevrinAlgorithm::GetParameterSet));
  // Without a readable set the result is empty, and MakeAlgorithm then rejects any setting.
  return set ? set->Values() : host::NamedValues();
}

std::pair<WKSEnvelope, WKSEnvelope> TouchedExtents(const ComPtr<ITevrinAlgorithm>& algorithm) {
  ComPtr<IExtentRect> before;
  ComPtr<IExtentRect> after;
  // Any status but S_OK is an error here, even a success code such as S_FALSE.
  if (Query<ITevrinAlgorithmContextImpl>(algorithm)->GetTouchedExtents(before.Put(), after.Put()) != S_OK) {
    throw std::runtime_error("the touched extents cannot be read");
  }
  return {BoxIn(before.Get(), nullptr), BoxIn(after.Get(), nullptr)};
}

void OnSmallStack(std::function<void()> body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, size_t{1} << 20);
  // Captures nothing, so it converts to the plain function pointer that pthread_create takes. The
  // body travels by address, which stays valid because the caller joins the thread before
  // returning. An exception must not leave the body, as nothing on that thread catches it.
  const auto run = [](void* function) -> void* {
    (*static_cast<std::function<void()>*>(function))();
    return nullptr;
  };
  pthread_t thread{};
  const bool started = pthread_create(&thread, &attributes, run, &body) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) throw std::runtime_error("cannot start a thread");
  pthread_join(thread, nullptr);
}

}  // namespace tevrin::test
