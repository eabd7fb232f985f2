// Which of the installations that live side by side on a machine this process belongs to.
#pragma once

#include "brimlet/string.h"

namespace tevrin {

// The product followed by the version names the installation. All are empty until the host says otherwise.
struct Installation {
  String product;
  String version;
  String folder;
};

namespace VEXOSxS {

Installation GetCurrentInstallation();
void SetCurrentInstallation(Installation installation);

}  // namespace VEXOSxS
}  // namespace tevrin
