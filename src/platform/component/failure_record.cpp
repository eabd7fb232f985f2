/*
 * Links a thread's open records through outer_, starting at innermost, so they must be destroyed
 * in reverse order of construction or the chain would lead to a dead record.
 */
#include "component/failure_record.h"

namespace tevrin {
namespace {

thread_local FailureRecord* innermost = nullptr;

}  // namespace

FailureRecord::FailureRecord() : outer_(innermost) { innermost = this; }

FailureRecord::~FailureRecord() { innermost = outer_; }

HRESULT FailureRecord::Note(HRESULT status) {
  if (!Failed(status) || status == E_NOINTERFACE) return status;
  for (FailureRecord* record = innermost; record; record = record->outer_) {
    if (record->count_++ == 0) record->first_ = status;
  }
  return status;
}

}  // namespace tevrin
