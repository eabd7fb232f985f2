// The six functions that libTevrinAlgorithms.so exports.
#pragma once

#include "component/unknown.h"

extern "C" {

// The IClassFactory of a class.
tevrin::HRESULT DllGetClassObject(const tevrin::GUID& classId, const tevrin::GUID& iid, void** out);

// S_OK while no object of the library lives and no server lock is held.
tevrin::HRESULT DllCanUnloadNow();

// These two do nothing. The two after them enter every class into the registry and take it out again.
tevrin::HRESULT DllRegisterServer();
tevrin::HRESULT DllUnregisterServer();
tevrin::HRESULT vexoDllRegisterServer();
tevrin::HRESULT vexoDllUnregisterServer();
}
