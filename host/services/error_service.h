// The error service. It keeps the last error that was raised on each thread.
#pragma once

#include <optional>

#include "brimlet/string.h"
#include "component/object.h"
#include "interfaces/services.h"

namespace tevrin::host {

struct RaisedError {
  HRESULT code;
  GUID sourceInterface;
  String text;
};

const std::optional<RaisedError>& LastRaisedError();

// A status in words, with the argument of the last raised error when that is the one.
std::string DescribeStatus(HRESULT status);

class ErrorRaiser final : public Object<IErrorRaiser> {
 public:
  // Answers the code: every raised error ends its run.
  HRESULT Raise(HRESULT code, const GUID& sourceInterface, BSTR text) override;
  HRESULT Clear() override;
};

}  // namespace tevrin::host
