// Fixture of the D3DX tests: the Direct3D 9 fixture (device, window, no object left alive, empty
// validation log) with the D3DX seams reset, and helpers for buffers and compiles.
#pragma once
#include <d3dx9.h>

#include <string>
#include <vector>

#include "platform/d3d9/ShaderBlob.h"
#include "platform/d3dx9/test/D3DXTest.h"
#include "tests/platform/d3d9/D3D9Fixture.h"

namespace d3dxtest {

using d3d9test::Com;
namespace pt = platform::test;

inline std::string TextOf(ID3DXBuffer* buffer) {
  if (!buffer) return std::string();
  const char* p = static_cast<const char*>(buffer->GetBufferPointer());
  return std::string(p, strnlen(p, buffer->GetBufferSize()));
}

inline std::vector<uint8_t> BytesOf(ID3DXBuffer* buffer) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer->GetBufferPointer());
  return std::vector<uint8_t>(p, p + buffer->GetBufferSize());
}

// A compile of source; on failure the error text.
struct Compiled {
  HRESULT hr = E_FAIL;
  Com<ID3DXBuffer> code;
  Com<ID3DXConstantTable> table;
  std::string errors;
};

inline void Compile(Compiled& out, const std::string& source, const char* entry, const char* profile,
                    const D3DXMACRO* macros = nullptr, ID3DXInclude* include = nullptr, DWORD flags = 0) {
  Com<ID3DXBuffer> errors;
  out.hr = D3DXCompileShader(source.data(), static_cast<UINT>(source.size()), macros, include, entry, profile, flags,
                             &out.code, &errors, &out.table);
  out.errors = TextOf(errors.get());
}

class D3DXTest : public d3d9test::D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    pt::ResetD3DX();
    buffersBefore_ = pt::D3DXLiveBuffers();
  }
  void TearDown() override {
    EXPECT_EQ(pt::D3DXLiveBuffers(), buffersBefore_) << "D3DX buffers alive after the test";
    pt::ResetD3DX();
    D3D9Test::TearDown();
  }

 private:
  size_t buffersBefore_ = 0;
};

}  // namespace d3dxtest
