#!/usr/bin/env bash
# The built module, which is the argument, exports its six functions and needs only the runtime and system libraries.
set -euo pipefail

nm --dynamic --defined-only --format=just-symbols "$1" | LC_ALL=C sort | diff - <(printf '%s\n' \
  DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer vexoDllRegisterServer vexoDllUnregisterServer)

libraries=$(ldd "$1")
if grep -vE 'libTevrinRuntime|lib(stdc\+\+|m|gcc_s|c|asan|ubsan)\.so|ld-linux|linux-vdso' <<<"$libraries"; then
  echo "The module needs the libraries above."
  exit 1
fi
