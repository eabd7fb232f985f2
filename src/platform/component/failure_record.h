// Notes the statuses with which calls to the host fail. A long computation that goes on past a failed step, with what
// it has, can so still tell its caller that the host failed, and with which status.
//
// Records are open for the lifetime of the object, on one thread, and nest: a failure is noted in every record that is
// open on the thread. A missing interface is an answer, not a failure.
#pragma once

#include <cstddef>

#include "component/status.h"

namespace tevrin {

class FailureRecord {
 public:
  FailureRecord();
  FailureRecord(const FailureRecord&) = delete;
  FailureRecord& operator=(const FailureRecord&) = delete;
  ~FailureRecord();

  // S_OK while nothing failed.
  HRESULT FirstFailure() const { return first_; }
  bool IsClean() const { return count_ == 0; }

  // Answers the status, so that a call reads Noted(host->Operation()).
  static HRESULT Note(HRESULT status);

 private:
  FailureRecord* outer_;
  HRESULT first_ = S_OK;
  size_t count_ = 0;
};

// A missing interface is told apart here already, since it is the answer that the calls meet most.
inline HRESULT Noted(HRESULT status) {
  return Failed(status) && status != E_NOINTERFACE ? FailureRecord::Note(status) : status;
}

}  // namespace tevrin
