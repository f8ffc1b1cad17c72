// D3DX buffers and result codes.
#pragma once
#include <d3d9.h>

#define MAKE_D3DXHRESULT(code) MAKE_D3DHRESULT(code)
#define D3DXERR_INVALIDDATA MAKE_D3DXHRESULT(2905)

// {8BA5FB08-5195-40E2-AC58-0D989C3A0102}
inline constexpr IID IID_ID3DXBuffer = {0x8BA5FB08, 0x5195, 0x40E2, {0xAC, 0x58, 0x0D, 0x98, 0x9C, 0x3A, 0x01, 0x02}};

struct ID3DXBuffer : IUnknown {
  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;

// A buffer of numBytes zero bytes (at most 256 MiB).
HRESULT D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer);
