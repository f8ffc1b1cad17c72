// The Direct3D 9 device library's entry: what "D3D9.DLL" exports as Direct3DCreate9. Tests call
// it in-process (platform::test::UseInProcessD3D9 routes LoadLibraryA("D3D9.DLL") here).
#pragma once
#include <d3d9.h>

namespace platform::d3d9 {

// A new Direct3D object over the current adapter profile; null for an SDK version other than
// D3D_SDK_VERSION (or when a test switch makes the creation fail).
IDirect3D9* CreateDirect3D9(UINT sdkVersion);

}  // namespace platform::d3d9
