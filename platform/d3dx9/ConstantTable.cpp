// ID3DXConstantTable over the constant table of a blob.
#include <cstring>
#include <new>

#include "platform/d3d9/ShaderBlob.h"
#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/ShaderCode.h"

namespace platform::d3dx9::detail {

namespace {

// Presents the constants of compiled shader code as D3DX descriptions, working from its own copy
// of the code and of the parsed blob. The constructor makes one description per constant, and
// these point into the blob's names and default values, so neither may change afterwards. A handle
// is the address of a description, and each lookup by handle or by name goes through Find.
// NewConstantTable hands out the object with one reference, and the last Release deletes it.
const char kTableCreator[] = "GE HLSL stand-in";

class ConstantTable final : public ID3DXConstantTable {
 public:
  // The code is kept in whole words beside its exact size: 10 bytes take (10 + 3) / 4 = 3 words,
  // with zeros after the copy, while GetBufferSize still answers 10.
  ConstantTable(const void* code, size_t size, d3d9::ShaderBlob blob)
      : code_((size + 3) / 4, 0), size_(size), blob_(std::move(blob)) {
    std::memcpy(code_.data(), code, size);
    descs_.reserve(blob_.constants.size());
    for (const d3d9::ShaderConstant& c : blob_.constants) {
      D3DXCONSTANT_DESC d{};
      d.Name = c.name.c_str();
      d.RegisterSet = static_cast<D3DXREGISTER_SET>(c.registerSet);
      d.RegisterIndex = c.registerIndex;
      d.RegisterCount = c.registerCount;
      d.Class = static_cast<D3DXPARAMETER_CLASS>(c.parameterClass);
      d.Type = static_cast<D3DXPARAMETER_TYPE>(c.parameterType);
      d.Rows = c.rows;
      d.Columns = c.columns;
      d.Elements = c.elements;
      d.StructMembers = 0;
      // Two elements of 4 rows by 4 columns take 4 * 4 * 2 * 4 = 128 bytes; a sampler is given 4
      // whatever its shape.
      d.Bytes = c.registerSet == D3DXRS_SAMPLER ? 4 : c.rows * c.columns * c.elements * 4;
      d.DefaultValue = c.defaultValue.empty() ? nullptr : c.defaultValue.data();
      descs_.push_back(d);
    }
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXBuffer || riid == IID_ID3DXConstantTable) {
      *object = static_cast<ID3DXConstantTable*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  LPVOID GetBufferPointer() override { return code_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(size_); }

  HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Creator = kTableCreator;
    desc->Version = blob_.version;
    desc->Constants = static_cast<UINT>(descs_.size());
    return D3D_OK;
  }

  HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) override {
    const D3DXCONSTANT_DESC* d = Find(constant);
    if (!d || !count) return D3DERR_INVALIDCALL;
    // Without desc the call only reports the count; with it, *count must come in as at least 1.
    if (desc) {
      if (*count < 1) return D3DERR_INVALIDCALL;
      *desc = *d;
    }
    *count = 1;
    return D3D_OK;
  }

  UINT GetSamplerIndex(D3DXHANDLE constant) override {
    const D3DXCONSTANT_DESC* d = Find(constant);
    return d && d->RegisterSet == D3DXRS_SAMPLER ? d->RegisterIndex : static_cast<UINT>(-1);
  }

  D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override {
    if (parent || index >= descs_.size()) return nullptr;
    return HandleOf(index);
  }

  D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name) override {
    if (parent || !name) return nullptr;
    const D3DXCONSTANT_DESC* d = Find(name);
    return d ? HandleOf(static_cast<size_t>(d - descs_.data())) : nullptr;
  }

 private:
  D3DXHANDLE HandleOf(size_t index) const { return reinterpret_cast<D3DXHANDLE>(&descs_[index]); }

  // A handle of this table, or else a constant's name.
  const D3DXCONSTANT_DESC* Find(D3DXHANDLE handle) const {
    if (!handle) return nullptr;
    auto p = reinterpret_cast<uintptr_t>(handle);
    auto first = reinterpret_cast<uintptr_t>(descs_.data());
    auto last = reinterpret_cast<uintptr_t>(descs_.data() + descs_.size());
    // Compared as integers, since the pointer may be a name stored anywhere. One that lies inside
    // the array but not at the start of a description is refused rather than read as text. An
    // empty table has an empty range, so the search by name simply finds nothing.
    if (p >= first && p < last) {
      if ((p - first) % sizeof(D3DXCONSTANT_DESC) != 0) return nullptr;
      return &descs_[(p - first) / sizeof(D3DXCONSTANT_DESC)];
    }
    for (const D3DXCONSTANT_DESC& d : descs_)
      if (std::strcmp(d.Name, handle) == 0) return &d;
    return nullptr;
  }

  std::atomic<ULONG> refs_{1};
  std::vector<uint32_t> code_;
  size_t size_;
  d3d9::ShaderBlob blob_;
  std::vector<D3DXCONSTANT_DESC> descs_;
};

}  // namespace

HRESULT NewConstantTable(const void* code, size_t size, const d3d9::ShaderBlob& blob, ID3DXConstantTable** table) {
  if (!table) return D3DERR_INVALIDCALL;
  *table = new (std::nothrow) ConstantTable(code, size, blob);
  return *table ? D3D_OK : E_OUTOFMEMORY;
}

}  // namespace platform::d3dx9::detail
