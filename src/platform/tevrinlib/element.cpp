#include "tevrinlib/element.h"

#include <atomic>

namespace tevrin {
namespace {

std::atomic<uint64_t> nextSerial = 0;

}  // namespace

AlgTevElement::AlgTevElement() : serial(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

}  // namespace tevrin
