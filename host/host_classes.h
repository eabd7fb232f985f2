#pragma once

namespace tevrin::host {

// Enters every class that the stand-in host provides into the class table. A host does so before it runs anything.
void RegisterHostClasses();

}  // namespace tevrin::host
