// "Brisan\SSOPlatform.dll": the sign-on component's class factory.
#include "platform/brisan/FakeBrisan.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  return brisan_fake::SsoDllGetClassObject(clsid, riid, object);
}
