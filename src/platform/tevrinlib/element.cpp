/*
 * Defines the shared counter that numbers elements, starting at zero.
 */
#include "tevrinlib/element.h"

namespace tevrin {

std::atomic<uint64_t> AlgTevElement::nextSerial_ = 0;

}  // namespace tevrin
