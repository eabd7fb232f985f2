#!/usr/bin/env bash
# The built module, which is the argument, exports its six functions and needs only the runtime and system libraries.
set -euo pipefail

exports=$(nm --dynamic --defined-only --format=just-symbols "$1" | LC_ALL=C sort | xargs)
expected="DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer"
if [ "$exports" != "$expected vexoDllRegisterServer vexoDllUnregisterServer" ]; then
  echo "The module exports: $exports"
  exit 1
fi

libraries=$(ldd "$1")
if grep -vE 'libTevrinRuntime|lib(stdc\+\+|m|gcc_s|c|asan|ubsan)\.so|ld-linux|linux-vdso' <<<"$libraries"; then
  echo "The module needs the libraries above."
  exit 1
fi
