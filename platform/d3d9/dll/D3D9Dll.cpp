// D3D9.DLL: exports Direct3DCreate9 over the device library, whose devices draw through the
// OpenGL backend.
#include <d3d9.h>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/device/D3D9Internal.h"

extern "C" __attribute__((visibility("default"))) IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  platform::d3d9::detail::SetDrawBackendFactory(&platform::d3d9::detail::CreateGlBackend);
  return platform::d3d9::CreateDirect3D9(sdkVersion);
}
