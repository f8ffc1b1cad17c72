// D3D9.DLL: exports Direct3DCreate9 over the device library.
#include <d3d9.h>

#include "platform/d3d9/device/D3D9Device.h"

extern "C" __attribute__((visibility("default"))) IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  return platform::d3d9::CreateDirect3D9(sdkVersion);
}
