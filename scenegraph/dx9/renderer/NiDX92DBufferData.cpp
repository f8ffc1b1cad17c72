/*
 * Wraps Direct3D 9 surfaces (texture levels, cube faces, depth/stencil surfaces and the back
 * buffer) as renderer data of engine 2D buffers. The Create functions obtain a surface, read its
 * description and tie the record to a buffer; Shutdown drops the surface, and Recreate fetches or
 * makes a new one for the same record and buffer. The records share one static table of the
 * surfaces last bound to each colour slot and to depth, which lets repeated binds skip the device.
 * That table holds bare pointers without references, so it has to be cleared whenever a surface is
 * released or the device's bindings change behind it.
 */
#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

const NiClassTypeInfo NiDX92DBufferData::ms_RTTI("NiDX92DBufferData", nullptr);
const NiClassTypeInfo NiDX9TextureBufferData::ms_RTTI("NiDX9TextureBufferData", &NiDX92DBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9DepthStencilBufferData::ms_RTTI("NiDX9DepthStencilBufferData",
                                                           &NiDX92DBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9ImplicitDepthStencilBufferData::ms_RTTI("NiDX9ImplicitDepthStencilBufferData",
                                                                   &NiDX9DepthStencilBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9AdditionalDepthStencilBufferData::ms_RTTI("NiDX9AdditionalDepthStencilBufferData",
                                                                     &NiDX9DepthStencilBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9OnscreenBufferData::ms_RTTI("NiDX9OnscreenBufferData", &NiDX92DBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9ImplicitBufferData::ms_RTTI("NiDX9ImplicitBufferData", &NiDX9OnscreenBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9BufferDataRecords::Direct3DBufferData("NiDX9Direct3DBufferData",
                                                                 &NiDX92DBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9BufferDataRecords::Direct3DDepthStencilBufferData("NiDX9Direct3DDepthStencilBufferData",
                                                                             &NiDX9DepthStencilBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9BufferDataRecords::SwapChainBufferData("NiDX9SwapChainBufferData",
                                                                  &NiDX9OnscreenBufferData::ms_RTTI);
const NiClassTypeInfo NiDX9BufferDataRecords::SwapChainDepthStencilBufferData("NiDX9SwapChainDepthStencilBufferData",
                                                                              &NiDX9DepthStencilBufferData::ms_RTTI);

namespace {

// Callers take a null result to mean that there is no Direct3D 9 renderer to ask.
NiDX9Renderer* CurrentDX9Renderer() { return NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent()); }

// The format must hold exactly one %s. Text beyond 255 characters is cut off.
void Report(const char* format, const char* name) {
  char line[256];
  std::snprintf(line, sizeof line, format, name);
  OutputDebugStringA(line);
}

// The additional depth/stencil data alive, in creation order.
struct AdditionalList {
  NiRecursiveLock lock;
  std::vector<NiDX9AdditionalDepthStencilBufferData*> items;
};

// Built on first use, so the list exists before the first record registers itself.
AdditionalList& Additional() {
  static AdditionalList list;
  return list;
}

}  // namespace

// ---- common part ---------------------------------------------------------------------------

bool NiDX92DBufferData::IsKindOf(const NiClassTypeInfo& type) const {
  // Climbs from the record's own type to its bases, so a back buffer record also answers true for
  // the onscreen and the common type.
  for (const NiClassTypeInfo* t = GetRTTI(); t; t = t->GetBaseClass()) {
    if (t == &type) return true;
  }
  return false;
}

NiDX92DBufferData::~NiDX92DBufferData() {
  // Derived destructors have run theirs; this releases what is left.
  NiDX92DBufferData::ReleaseReferences();
}

bool NiDX92DBufferData::Shutdown() {
  ReleaseReferences();
  return true;
}

void NiDX92DBufferData::ForgetSurfaceInCache() {
  // A released surface must not stay in the cache: a new one at its address would be skipped.
  for (IDirect3DSurface9*& bound : ms_apkBound) {
    // The scan goes on after a hit, as the table has separate entries for the colour slots and
    // depth.
    if (m_pkSurface && bound == m_pkSurface) bound = nullptr;
  }
}

// The table is cleared while the pointer is still there to compare. A second call finds null and
// does nothing, which lets the destructors of derived and base classes both run it. The buffer
// link and the multisample word survive, because Recreate needs them.
void NiDX92DBufferData::ReleaseReferences() {
  ForgetSurfaceInCache();
  if (m_pkSurface) m_pkSurface->Release();
  m_pkSurface = nullptr;
  m_pkFormat = nullptr;
  m_spFormat.reset();
}

// An index must be below both the device limit and the table size: with a limit of 4, index 4 is
// refused, and with a limit of 0 every index is.
bool NiDX92DBufferData::SetRenderTarget(IDirect3DDevice9* device, uint32_t index) {
  if (!m_pkSurface || !device || index >= ms_uiMaxRenderTargets || index >= COLOR_TARGETS) return false;
  if (ms_apkBound[index] != m_pkSurface) {
    if (FAILED(device->SetRenderTarget(index, m_pkSurface))) return false;
    // Recorded only after the device accepted the surface, so a failed bind is tried again next
    // time.
    ms_apkBound[index] = m_pkSurface;
  }
  return true;
}

// Slot 0 is refused because Direct3D 9 does not allow a null surface for the first render target.
// A slot the table already shows as empty counts as success without a device call.
bool NiDX92DBufferData::UnbindRenderTarget(IDirect3DDevice9* device, uint32_t index) {
  if (index == 0 || index >= COLOR_TARGETS || !device) return false;
  if (ms_apkBound[index]) {
    device->SetRenderTarget(index, nullptr);
    ms_apkBound[index] = nullptr;
  }
  return true;
}

bool NiDX92DBufferData::UnbindDepthStencil(IDirect3DDevice9* device) {
  if (!device) return false;
  if (ms_apkBound[DEPTH_ENTRY]) {
    // On failure the table keeps its entry, so a later call asks the device again.
    if (FAILED(device->SetDepthStencilSurface(nullptr))) return false;
    ms_apkBound[DEPTH_ENTRY] = nullptr;
  }
  return true;
}

// False as well after a shutdown, when both the surface and its format are gone.
bool NiDX92DBufferData::HasDepth() const {
  return m_pkSurface && m_spFormat && m_spFormat->GetBits(NiPixelFormatDesc::COMP_DEPTH) != 0;
}

bool NiDX92DBufferData::HasStencil() const {
  return m_pkSurface && m_spFormat && m_spFormat->GetBits(NiPixelFormatDesc::COMP_STENCIL) != 0;
}

// Packs the sample count into bits 8-15 and the quality into bits 0-7. Four samples at quality 2
// give 0x0402. The enum value of NONMASKABLE is 1, which would read as one sample, so it is stored
// as 255, while NONE is stored as 1: quality 0 then gives 0x0100.
uint32_t NiDX92DBufferData::EncodeMultisample(D3DMULTISAMPLE_TYPE type, DWORD quality) {
  uint32_t samples = uint32_t(type);
  if (type == D3DMULTISAMPLE_NONMASKABLE) samples = 255;
  else if (type == D3DMULTISAMPLE_NONE) samples = 1;
  return ((samples & 0xFF) << 8) | (quality & 0xFF);
}

// Counts 0 and 1 both mean no multisampling, so a zero word is valid input. Counts 2 to 16 equal
// their enum values and can be cast; 17 and up become NONMASKABLE. 0x0402 comes back as four
// samples at quality 2.
void NiDX92DBufferData::DecodeMultisample(uint32_t word, D3DMULTISAMPLE_TYPE& type, DWORD& quality) {
  const uint32_t samples = (word >> 8) & 0xFF;
  if (samples < 2) type = D3DMULTISAMPLE_NONE;
  else if (samples <= 16) type = D3DMULTISAMPLE_TYPE(samples);
  else type = D3DMULTISAMPLE_NONMASKABLE;
  quality = word & 0xFF;
}

// Nothing is released here, as the table owns no references. The next bind of a surface goes to
// the device again.
void NiDX92DBufferData::ForgetBoundSurfaces() {
  for (IDirect3DSurface9*& bound : ms_apkBound) bound = nullptr;
}

void NiDX92DBufferData::SetRenderTargetLimits(uint32_t maxTargets, bool independentBitDepths) {
  ms_uiMaxRenderTargets = maxTargets;
  ms_bIndependentBitDepths = independentBitDepths;
}

// The smart pointer owns the description and m_pkFormat only points into it, so the two must
// change together.
void NiDX92DBufferData::SetFormat(D3DFORMAT format) {
  m_spFormat.reset(NiDX9PixelFormat::CreateFromD3DFormat(format));
  m_pkFormat = m_spFormat.get();
}

// With multisample false the stored word stays as it was. The out description is written only on
// success.
bool NiDX92DBufferData::ReadSurface(bool multisample, D3DSURFACE_DESC* out) {
  D3DSURFACE_DESC desc{};
  if (!m_pkSurface || FAILED(m_pkSurface->GetDesc(&desc))) return false;
  SetFormat(desc.Format);
  if (multisample) m_uiMSAA = EncodeMultisample(desc.MultiSampleType, desc.MultiSampleQuality);
  if (out) *out = desc;
  return true;
}

// An existing buffer keeps its own size here; width and height are used only when a buffer has to
// be made. The new buffer is handed back through the caller's pointer.
void NiDX92DBufferData::Attach(Ni2DBufferPtr& buffer, uint32_t width, uint32_t height, bool depthStencil) {
  if (buffer) {
    buffer->SetRendererData(this);
  } else if (depthStencil) {
    buffer = NiDepthStencilBuffer::CreateFromRendererData(width, height, this);
  } else {
    buffer = Ni2DBuffer::Create(width, height, this);
  }
  m_pkBuffer = buffer;
}

// ---- texture surfaces ----------------------------------------------------------------------

NiDX9TextureBufferData* NiDX9TextureBufferData::Finish(NiDX9TextureBufferData* data, HRESULT got,
                                                       Ni2DBufferPtr& buffer) {
  if (FAILED(got)) {
    Report("NiDX9TextureBufferData::Create> FAILED- GetSurfaceLevel - %s", NiDX9Renderer::GetD3DErrorName(got));
    delete data;
    return nullptr;
  }
  D3DSURFACE_DESC desc{};
  if (!data->ReadSurface(true, &desc)) {
    delete data;
    return nullptr;
  }
  data->Attach(buffer, desc.Width, desc.Height, false);
  return data;
}

NiDX9TextureBufferData* NiDX9TextureBufferData::Create(IDirect3DTexture9* texture, Ni2DBufferPtr& buffer) {
  if (!texture) return nullptr;
  auto* data = new NiDX9TextureBufferData;
  // This reference belongs to the record and goes in ReleaseReferences. The surface needs no
  // AddRef, since GetSurfaceLevel already returns it with one.
  texture->AddRef();
  data->m_pkTexture = texture;
  const HRESULT got = texture->GetSurfaceLevel(0, &data->m_pkSurface);
  return Finish(data, got, buffer);
}

NiDX9TextureBufferData* NiDX9TextureBufferData::CreateCubeFace(IDirect3DCubeTexture9* texture,
                                                               D3DCUBEMAP_FACES face, Ni2DBufferPtr& buffer) {
  if (!texture) return nullptr;
  auto* data = new NiDX9TextureBufferData;
  texture->AddRef();
  data->m_pkTexture = texture;
  const HRESULT got = texture->GetCubeMapSurface(face, 0, &data->m_pkSurface);
  // Finish deletes the record on failure, and its destructor releases any surface pointer that is
  // not null.
  if (FAILED(got)) data->m_pkSurface = nullptr;
  return Finish(data, got, buffer);
}

NiDX9TextureBufferData::~NiDX9TextureBufferData() { NiDX9TextureBufferData::ReleaseReferences(); }

// The base part lets go of the surface first, then the texture it belongs to follows.
void NiDX9TextureBufferData::ReleaseReferences() {
  NiDX92DBufferData::ReleaseReferences();
  if (m_pkTexture) m_pkTexture->Release();
  m_pkTexture = nullptr;
}

// ---- depth/stencil surfaces ------------------------------------------------------------------

NiDX9DepthStencilBufferData::~NiDX9DepthStencilBufferData() {
  NiDX9Renderer* renderer = CurrentDX9Renderer();
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  if (device && m_pkSurface) {
    IDirect3DSurface9* bound = nullptr;
    // The device itself is asked what is bound, and a surface still in use there is unbound before
    // the record drops its reference. GetDepthStencilSurface adds a reference to whatever it
    // returns, so that one is released in either case.
    if (SUCCEEDED(device->GetDepthStencilSurface(&bound)) && bound == m_pkSurface) UnbindDepthStencil(device);
    if (bound) bound->Release();
  }
  NiDX92DBufferData::ReleaseReferences();
}

bool NiDX9DepthStencilBufferData::SetDepthStencil(IDirect3DDevice9* device) {
  if (!m_pkSurface || !device) return false;
  if (ms_apkBound[DEPTH_ENTRY] != m_pkSurface) {
    if (FAILED(device->SetDepthStencilSurface(m_pkSurface))) return false;
    ms_apkBound[DEPTH_ENTRY] = m_pkSurface;
  }
  return true;
}

NiDX9ImplicitDepthStencilBufferData* NiDX9ImplicitDepthStencilBufferData::Create(IDirect3DDevice9* device,
                                                                                 Ni2DBufferPtr& buffer) {
  if (!device) return nullptr;
  auto* data = new NiDX9ImplicitDepthStencilBufferData;
  D3DSURFACE_DESC desc{};
  // The surface is the one the device currently has bound, returned with a reference that the
  // record keeps.
  if (FAILED(device->GetDepthStencilSurface(&data->m_pkSurface)) || !data->ReadSurface(true, &desc)) {
    delete data;
    return nullptr;
  }
  data->Attach(buffer, desc.Width, desc.Height, true);
  // The device has it bound.
  ms_apkBound[DEPTH_ENTRY] = data->m_pkSurface;
  return data;
}

bool NiDX9ImplicitDepthStencilBufferData::Recreate(IDirect3DDevice9* device) {
  // The old surface must go first, or its reference would be lost when the pointer is overwritten
  // below.
  if (m_pkSurface) Shutdown();
  if (!device || FAILED(device->GetDepthStencilSurface(&m_pkSurface))) {
    m_pkSurface = nullptr;
    return false;
  }
  D3DSURFACE_DESC desc{};
  if (!ReadSurface(false, &desc)) {
    ReleaseReferences();
    return false;
  }
  // The device may have come back with another size, and the buffer object stays the same, so its
  // holders see the new dimensions.
  if (m_pkBuffer) m_pkBuffer->SetSize(desc.Width, desc.Height);
  return true;
}

// Registering in the constructor and leaving in the destructor keeps the list equal to the records
// alive, which ShutdownAll and RecreateAll depend on.
NiDX9AdditionalDepthStencilBufferData::NiDX9AdditionalDepthStencilBufferData() {
  AdditionalList& list = Additional();
  NiRecursiveLockGuard hold(list.lock);
  list.items.push_back(this);
}

NiDX9AdditionalDepthStencilBufferData::~NiDX9AdditionalDepthStencilBufferData() {
  AdditionalList& list = Additional();
  NiRecursiveLockGuard hold(list.lock);
  list.items.erase(std::remove(list.items.begin(), list.items.end(), this), list.items.end());
}

// Needs m_eFormat, m_uiMSAA and m_pkBuffer set beforehand, as format, sampling and size come from
// them. The failure text is a format for Report with one %s for the error name.
bool NiDX9AdditionalDepthStencilBufferData::MakeSurface(IDirect3DDevice9* device, const char* failure) {
  NiDX9Renderer* renderer = CurrentDX9Renderer();
  IDirect3D9* d3d = NiDX9Renderer::GetDirect3D();
  if (!renderer || !d3d || !device || !m_pkBuffer) return false;
  HRESULT hr = d3d->CheckDeviceFormat(renderer->GetAdapter(), renderer->GetDevType(), renderer->GetAdapterFormat(),
                                      D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, m_eFormat);
  // A format the adapter rejects skips the creation, and the error of the check is the one
  // reported.
  if (SUCCEEDED(hr)) {
    D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_NONE;
    DWORD quality = 0;
    DecodeMultisample(m_uiMSAA, type, quality);
    hr = device->CreateDepthStencilSurface(m_pkBuffer->GetWidth(), m_pkBuffer->GetHeight(), m_eFormat, type, quality,
                                           FALSE, &m_pkSurface, nullptr);
  }
  if (FAILED(hr)) {
    m_pkSurface = nullptr;
    Report(failure, NiDX9Renderer::GetD3DErrorName(hr));
    return false;
  }
  return true;
}

NiDX9AdditionalDepthStencilBufferData* NiDX9AdditionalDepthStencilBufferData::Create(
    IDirect3DDevice9* device, Ni2DBuffer* buffer, const NiPixelFormatDesc* format, uint32_t multisample) {
  if (!format || !buffer || !device) return nullptr;
  const D3DFORMAT d3dFormat = NiDX9PixelFormat::ToD3DFormat(*format);
  if (d3dFormat == D3DFMT_UNKNOWN) return nullptr;
  auto* data = new NiDX9AdditionalDepthStencilBufferData;
  data->m_eFormat = d3dFormat;
  data->m_uiMSAA = multisample;
  data->m_pkBuffer = buffer;
  D3DSURFACE_DESC desc{};
  // Reading back with true replaces the requested multisample word by what the surface really has:
  // a request of 0 creates a surface without multisampling and is then stored as 0x0100.
  if (!data->MakeSurface(device, "NiDX9AdditionalDepthStencilBufferData::Create> FAILED %s") ||
      !data->ReadSurface(true, &desc)) {
    data->m_pkBuffer = nullptr;
    delete data;
    return nullptr;
  }
  // The buffer may still be unreferenced by its maker: no temporary reference to it here.
  buffer->SetRendererData(data);
  return data;
}

// Works from the remembered Direct3D format, since Shutdown dropped the format description, and
// from the buffer's size at this moment. After a failure the record stays listed without a
// surface, so a later RecreateAll tries it again.
bool NiDX9AdditionalDepthStencilBufferData::Recreate(IDirect3DDevice9* device) {
  if (m_pkSurface) Shutdown();
  if (m_eFormat == D3DFMT_UNKNOWN) return false;
  if (!MakeSurface(device, "NiDX9AdditionalDepthStencilBufferData::Recreate> FAILED %s")) return false;
  if (!ReadSurface(false)) {
    ReleaseReferences();
    return false;
  }
  return true;
}

// Direct3D 9 cannot reset a device while such surfaces exist, so this has to run before the reset.
// The records stay in the list for RecreateAll to fill again.
void NiDX9AdditionalDepthStencilBufferData::ShutdownAll() {
  AdditionalList& list = Additional();
  NiRecursiveLockGuard hold(list.lock);
  for (NiDX9AdditionalDepthStencilBufferData* data : list.items) data->Shutdown();
}

void NiDX9AdditionalDepthStencilBufferData::RecreateAll(IDirect3DDevice9* device) {
  AdditionalList& list = Additional();
  NiRecursiveLockGuard hold(list.lock);
  // A record that fails does not stop the ones after it.
  for (NiDX9AdditionalDepthStencilBufferData* data : list.items) data->Recreate(device);
}

uint32_t NiDX9AdditionalDepthStencilBufferData::GetCount() {
  AdditionalList& list = Additional();
  NiRecursiveLockGuard hold(list.lock);
  return uint32_t(list.items.size());
}

// ---- the back buffer ---------------------------------------------------------------------------

NiDX9ImplicitBufferData* NiDX9ImplicitBufferData::Create(IDirect3DDevice9* device,
                                                         const D3DPRESENT_PARAMETERS& params, Ni2DBufferPtr& buffer) {
  if (!device) return nullptr;
  auto* data = new NiDX9ImplicitBufferData;
  data->m_kPresentParams = params;
  // The record keeps the device alive for DisplayFrame until ReleaseReferences.
  device->AddRef();
  data->m_pkDevice = device;
  D3DSURFACE_DESC desc{};
  if (FAILED(device->GetRenderTarget(0, &data->m_pkSurface)) || !data->ReadSurface(false, &desc)) {
    delete data;
    return nullptr;
  }
  Report("NiDX9Renderer::Create> Using %s backbuffer format\n", NiDX9SystemInfo::GetD3DFormatName(desc.Format));
  // A limit of 0 means none was set yet, and SetRenderTarget would refuse every slot. Limits set
  // earlier are left alone.
  if (ms_uiMaxRenderTargets == 0) {
    if (NiDX9Renderer* renderer = CurrentDX9Renderer()) {
      SetRenderTargetLimits(renderer->GetMaxBuffersPerRenderTargetGroup(), renderer->GetIndependentBufferBitDepths());
    }
  }
  data->Attach(buffer, desc.Width, desc.Height, false);
  // Stored here because ReadSurface was called with false above.
  data->m_uiMSAA = EncodeMultisample(desc.MultiSampleType, desc.MultiSampleQuality);
  return data;
}

// The null arguments present the whole back buffer to the device's own window. False also covers a
// lost device, for which Present returns an error.
bool NiDX9ImplicitBufferData::DisplayFrame() {
  return m_pkDevice && SUCCEEDED(m_pkDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

bool NiDX9ImplicitBufferData::Recreate(IDirect3DDevice9* device) {
  if (m_pkSurface) Shutdown();
  // The entries for the first target and depth are emptied so that the next bind of either reaches
  // the device.
  ms_apkBound[0] = nullptr;
  ms_apkBound[DEPTH_ENTRY] = nullptr;
  // The new reference is taken before the old one is dropped, so passing the same device again
  // cannot bring its count to zero in between.
  if (device) device->AddRef();
  if (m_pkDevice) m_pkDevice->Release();
  m_pkDevice = device;
  if (!device || FAILED(device->GetRenderTarget(0, &m_pkSurface))) {
    m_pkSurface = nullptr;
    return false;
  }
  D3DSURFACE_DESC desc{};
  if (!ReadSurface(false, &desc)) {
    // Only the base part runs, so the surface goes but the device reference just stored is kept.
    NiDX92DBufferData::ReleaseReferences();
    return false;
  }
  if (m_pkBuffer) m_pkBuffer->SetSize(desc.Width, desc.Height);
  Report("NiDX9Renderer::Recreate> Using %s backbuffer format\n", NiDX9SystemInfo::GetD3DFormatName(desc.Format));
  return true;
}

NiDX9ImplicitBufferData::~NiDX9ImplicitBufferData() { NiDX9ImplicitBufferData::ReleaseReferences(); }

// The surface is released before the device that supplied it.
void NiDX9ImplicitBufferData::ReleaseReferences() {
  NiDX92DBufferData::ReleaseReferences();
  if (m_pkDevice) m_pkDevice->Release();
  m_pkDevice = nullptr;
}
