/*
 * Keeps the last raised error of each thread and puts status codes into words. Raise replaces the
 * record and Clear empties it, while DescribeStatus joins a fixed description with the text of the
 * record. An error raised on one thread is therefore not seen from another.
 */
#include "host/services/error_service.h"

#include "tevrin/status_codes.h"

namespace tevrin::host {
namespace {

thread_local std::optional<RaisedError> lastError;

// The text of the raised error is put after these words, which is why the spacing entry ends in
// "is": with the text "0.5" it reads "the smallest that passes is 0.5".
constexpr std::pair<HRESULT, std::string_view> kDescriptions[] = {
    {E_FAIL, "the operation failed"},
    {E_INVALIDARG, "a value is not valid"},
    {E_OUTOFMEMORY, "there is not enough memory"},
    {E_POINTER, "an argument is missing"},
    {DISP_E_TYPEMISMATCH, "a value has the wrong type"},
    {kErrorOriginLinkSelection, "exactly one link must be selected as the origin link"},
    {kWarningSpacingTooSmall, "the spacing is too small for the tolerance of the data; the smallest that passes is"},
    {kErrorMainLineGeometry, "a main line crosses itself"},
    {kErrorNoLinesAttribute, "no attribute is named that holds the line ids"},
    {kErrorNoLengthSource, "no attribute is named that holds the link lengths"},
};

}  // namespace

const std::optional<RaisedError>& LastRaisedError() { return lastError; }

std::string DescribeStatus(HRESULT status) {
  std::string words = "an unknown error";
  for (const auto& [code, description] : kDescriptions) {
    if (code == status) words = description;
  }
  // The record outlives the call that raised it, so its text is added only when its code equals
  // the status asked about.
  if (lastError && lastError->code == status && !lastError->text.empty()) words += ' ' + Narrow(lastError->text);
  return words;
}

HRESULT ErrorRaiser::Raise(HRESULT code, const GUID& sourceInterface, BSTR text) {
  lastError = RaisedError{code, sourceInterface, TextOf(text)};
  return code;
}

HRESULT ErrorRaiser::Clear() {
  lastError.reset();
  return S_OK;
}

}  // namespace tevrin::host
