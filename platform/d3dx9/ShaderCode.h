// Compiled code handed to and read back from D3DX callers.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/ShaderBlob.h"
#include "platform/d3dx9/D3DXInternal.h"

namespace platform::d3dx9::detail {

HRESULT NewConstantTable(const void* code, size_t size, const d3d9::ShaderBlob& blob, ID3DXConstantTable** table);

// Reads the blob at function: within the D3DX buffer it lies in, else within the size its header
// declares. size receives the blob's byte size.
d3d9::ShaderBlobStatus ReadCode(const DWORD* function, d3d9::ShaderBlob& blob, size_t* size);

// Best profiles of a device's capabilities; null when it has no such stage.
const char* VertexProfileOfCaps(const D3DCAPS9& caps);
const char* PixelProfileOfCaps(const D3DCAPS9& caps);

// Directory part of a name, its last '\' or '/' included (GBK-aware); empty when it has none.
std::string DirectoryOf(const std::string& name);
// True for "X:..." and names that start with a separator.
bool IsAbsoluteName(const std::string& name);

// Includes read from files next to the including file (the default of the FromFile calls).
class FileInclude final : public ID3DXInclude {
 public:
  explicit FileInclude(std::string rootDirectory) : root_(std::move(rootDirectory)) {}
  HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) override;
  HRESULT Close(LPCVOID data) override;

 private:
  struct OpenFile {
    std::vector<uint8_t> bytes;
    std::string directory;
  };
  std::string root_;
  std::vector<std::unique_ptr<OpenFile>> open_;
};

}  // namespace platform::d3dx9::detail
