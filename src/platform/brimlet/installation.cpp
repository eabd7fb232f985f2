/*
 * Keeps one process-wide Installation, which the setter replaces whole and the getter hands out as
 * a copy.
 */
#include "brimlet/installation.h"

namespace tevrin::VEXOSxS {
namespace {

Installation current;

}  // namespace

Installation GetCurrentInstallation() { return current; }

void SetCurrentInstallation(Installation installation) { current = std::move(installation); }

}  // namespace tevrin::VEXOSxS
