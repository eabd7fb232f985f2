#include "host/diagram/dataset.h"

namespace tevrin::host {

HRESULT Dataset::NotifyExecuting(ILayer* /*layer*/, ITevrinAlgorithm* algorithm, VARIANT_BOOL* proceed) {
  if (!proceed) return E_POINTER;
  if (onExecuting && !onExecuting(algorithm)) *proceed = VARIANT_FALSE;
  return S_OK;
}

HRESULT Dataset::NotifyExecuted(ILayer* /*layer*/, ITevrinAlgorithm* algorithm) {
  if (onExecuted) onExecuted(algorithm);
  return S_OK;
}

}  // namespace tevrin::host
