// Vertex declarations, vertex and pixel shaders and event queries.
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

// ---- VertexDeclaration

VertexDeclaration::VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements)
    : Object(ObjectKind::VertexDeclaration, device, nullptr),
      elements_(std::move(elements)),
      layout_(LayoutOfElements(elements_)) {
  // Elements arrive by value and are moved into elements_. layout_ is then built from the member,
  // not from the emptied parameter, so elements_ must stay declared ahead of layout_ in the class.
  // With no container to lean on, the declaration takes its own hold on the device.
  device->HoldByResource();
}

ULONG VertexDeclaration::AddRef() {
  device_->Note(Method::AddRef);
  return AddRefObject();
}

// The call is noted first because device_ is read from this object, which must not be touched once
// its reference has been given up.
ULONG VertexDeclaration::Release() {
  device_->Note(Method::Release);
  return ReleaseObject();
}

HRESULT VertexDeclaration::QueryInterface(REFIID riid, void** object) {
  Device::Call call(*device_, Method::QueryInterface);
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DVertexDeclaration9) {
    *object = static_cast<IDirect3DVertexDeclaration9*>(this);
    // Uses AddRefObject instead of AddRef, so the reference is counted without a second entry
    // being noted for an AddRef the application did not make.
    AddRefObject();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device) {
  Device::Call call(*device_, Method::DeclarationGetDevice);
  if (!device) return InvalidCall("GetDevice without output");
  // The caller receives a counted device reference and has to release it. The count is raised
  // before the pointer is handed out.
  device_->AddRefObject();
  *device = device_;
  return D3D_OK;
}

// Supports the usual two-step query: a first call with null elements yields the count, a second
// one fills the array. The incoming value of count is not read as a capacity, so the array must
// have room for the whole declaration. Four elements of 8 bytes each copy 32 bytes.
HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
  Device::Call call(*device_, Method::GetDeclaration);
  if (!count) return InvalidCall("GetDeclaration without a count");
  if (elements) std::memcpy(elements, elements_.data(), elements_.size() * sizeof(D3DVERTEXELEMENT9));
  *count = static_cast<UINT>(elements_.size());
  return D3D_OK;
}

// ---- shaders

ShaderBase::ShaderBase(ObjectKind kind, Device* device, std::vector<uint8_t> code, ShaderBlob blob)
    : Object(kind, device, nullptr), code_(std::move(code)), blob_(std::move(blob)) {
  device->HoldByResource();
}

// Shared by both shader kinds, whose GetFunction opens the Device::Call before coming here. For
// 200 bytes of code, null data stores 200 in size, a 100-byte buffer fails with size left at 100,
// and a 256-byte buffer receives the code and has size lowered to 200.
HRESULT ShaderBase::CopyFunction(void* data, UINT* size) const {
  if (!size) return InvalidCall("GetFunction without a size");
  UINT bytes = static_cast<UINT>(code_.size());
  if (!data) {
    *size = bytes;
    return D3D_OK;
  }
  if (*size < bytes) return InvalidCall(FormatText("GetFunction into %u bytes; the code has %u", *size, bytes));
  std::memcpy(data, code_.data(), bytes);
  *size = bytes;
  return D3D_OK;
}

std::string ShaderBase::Describe() const {
  return FormatText("%s #%u (%s %s), %u references", ObjectKindName(kind_), id_, blob_.profile.c_str(),
                    blob_.entry.c_str(), static_cast<unsigned>(RefCount()));
}

// Class is also pasted into ObjectKind::Class, so the class name must match an ObjectKind
// enumerator. The last two parameters name Method entries, which lets vertex and pixel shader
// calls be told apart although the bodies are identical.
#define GE_D3D9_SHADER_COMMON(Class, Interface, IidSelf, GetDeviceMethod, GetFunctionMethod) \
  Class::Class(Device* device, std::vector<uint8_t> code, ShaderBlob blob)                   \
      : ShaderBase(ObjectKind::Class, device, std::move(code), std::move(blob)) {}           \
  ULONG Class::AddRef() {                                                                    \
    device_->Note(Method::AddRef);                                                           \
    return AddRefObject();                                                                   \
  }                                                                                          \
  ULONG Class::Release() {                                                                   \
    device_->Note(Method::Release);                                                          \
    return ReleaseObject();                                                                  \
  }                                                                                          \
  HRESULT Class::QueryInterface(REFIID riid, void** object) {                               \
    Device::Call call(*device_, Method::QueryInterface);                                     \
    if (!object) return E_POINTER;                                                           \
    if (riid == IID_IUnknown || riid == IidSelf) {                                           \
      *object = static_cast<Interface*>(this);                                               \
      AddRefObject();                                                                        \
      return S_OK;                                                                           \
    }                                                                                        \
    *object = nullptr;                                                                       \
    return E_NOINTERFACE;                                                                    \
  }                                                                                          \
  HRESULT Class::GetDevice(IDirect3DDevice9** device) {                                      \
    Device::Call call(*device_, Method::GetDeviceMethod);                                    \
    if (!device) return InvalidCall("GetDevice without output");                             \
    device_->AddRefObject();                                                                 \
    *device = device_;                                                                       \
    return D3D_OK;                                                                           \
  }                                                                                          \
  HRESULT Class::GetFunction(void* data, UINT* size) {                                       \
    Device::Call call(*device_, Method::GetFunctionMethod);                                  \
    return CopyFunction(data, size);                                                         \
  }

GE_D3D9_SHADER_COMMON(VertexShader, IDirect3DVertexShader9, IID_IDirect3DVertexShader9, ShaderGetDevice,
                      ShaderGetFunction)
GE_D3D9_SHADER_COMMON(PixelShader, IDirect3DPixelShader9, IID_IDirect3DPixelShader9, PixelShaderGetDevice,
                      PixelShaderGetFunction)
#undef GE_D3D9_SHADER_COMMON

// ---- Query

Query::Query(Device* device, D3DQUERYTYPE type) : Object(ObjectKind::Query, device, nullptr), type_(type) {
  device->HoldByResource();
}

ULONG Query::AddRef() {
  device_->Note(Method::AddRef);
  return AddRefObject();
}

ULONG Query::Release() {
  device_->Note(Method::Release);
  return ReleaseObject();
}

HRESULT Query::QueryInterface(REFIID riid, void** object) {
  Device::Call call(*device_, Method::QueryInterface);
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DQuery9) {
    *object = static_cast<IDirect3DQuery9*>(this);
    AddRefObject();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT Query::GetDevice(IDirect3DDevice9** device) {
  Device::Call call(*device_, Method::QueryGetDevice);
  if (!device) return InvalidCall("GetDevice without output");
  device_->AddRefObject();
  *device = device_;
  return D3D_OK;
}

D3DQUERYTYPE Query::GetType() {
  Device::Call call(*device_, Method::QueryGetType);
  return type_;
}

// Must agree with GetData, which demands at least this many bytes for a non-null buffer and writes
// exactly this many.
DWORD Query::GetDataSize() {
  Device::Call call(*device_, Method::QueryGetDataSize);
  return sizeof(BOOL);
}

HRESULT Query::Issue(DWORD flags) {
  Device::Call call(*device_, Method::QueryIssue, flags);
  if (flags != D3DISSUE_END) return InvalidCall(FormatText("Issue(0x%x): event queries are issued with D3DISSUE_END", flags));
  // Loads the number of polls that are to report "not ready" yet. Issuing again restarts the
  // countdown, even when earlier polls were still outstanding. Relaxed order is enough, as the
  // setting is read as a lone number.
  busyPolls_ = Ctl().queryBusyPolls.load(std::memory_order_relaxed);
  return D3D_OK;
}

// Polls the query without waiting. If Issue loaded 2 into busyPolls_, the next two valid calls
// return S_FALSE and the third returns S_OK. Calls rejected by the checks above the countdown do
// not use up a poll.
HRESULT Query::GetData(void* data, DWORD size, DWORD flags) {
  Device::Call call(*device_, Method::QueryGetData, size, flags);
  if (!device_->IsUsable()) return D3DERR_DEVICELOST;
  // Null data with size 0 is a valid way to ask for the status alone. Null data with a size, or a
  // buffer smaller than a BOOL, is refused.
  if ((data && size < sizeof(BOOL)) || (!data && size != 0))
    return InvalidCall(FormatText("GetData into %u bytes; an event query answers %zu", size, sizeof(BOOL)));
  if (busyPolls_ > 0) {
    --busyPolls_;
    return S_FALSE;
  }
  if (data) {
    BOOL signalled = TRUE;
    // Copied bytewise because the caller's pointer carries no promise of BOOL alignment. Bytes of
    // a larger buffer beyond the BOOL stay untouched.
    std::memcpy(data, &signalled, sizeof signalled);
  }
  return S_OK;
}

}  // namespace platform::d3d9::detail
