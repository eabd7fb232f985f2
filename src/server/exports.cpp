/*
 * Forwards class requests to the object table and reports whether objects still live. Only the
 * vexo pair touches the registry; the plain registration pair just answers S_OK.
 */
#include "tevrin/exports.h"

#include "framework/unknown.h"
#include "server/object_map.h"
#include "server/registration.h"

using namespace tevrin;

HRESULT DllGetClassObject(const GUID& classId, const GUID& iid, void** out) {
  return GetServerClassObject(classId, iid, out);
}

HRESULT DllCanUnloadNow() { return ModuleObjectCount() > 0 ? S_FALSE : S_OK; }

HRESULT DllRegisterServer() { return S_OK; }

HRESULT DllUnregisterServer() { return S_OK; }

HRESULT vexoDllRegisterServer() { return Guarded(RegisterServerClasses); }

HRESULT vexoDllUnregisterServer() { return Guarded(UnregisterServerClasses); }
