// The Direct3D surfaces behind the engine's 2D buffers: the level-0 surface of a render-target
// texture or cube face, the device back buffer, the device's own depth/stencil surface and
// depth/stencil surfaces made on request, with what lets them survive a device reset. A
// process-wide cache of the surfaces last bound keeps unchanged targets from the device.
#pragma once
#include <cstdint>
#include <memory>

#include <d3d9.h>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/render/NiRenderTarget.h"

class NiDX92DBufferData : public Ni2DBuffer::RendererData {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetRTTI() const override { return &ms_RTTI; }
  bool IsKindOf(const NiClassTypeInfo& type) const;

  // Cache entries: colour targets 0-3, then the depth/stencil surface.
  static constexpr uint32_t COLOR_TARGETS = 4;
  static constexpr uint32_t DEPTH_ENTRY = 4;

  ~NiDX92DBufferData() override;

  virtual bool CanDisplayFrame() { return false; }
  virtual bool DisplayFrame() { return false; }
  // Lets go of the surface (before a reset); true.
  virtual bool Shutdown();
  // Takes a surface of the reset device again; false for kinds that cannot.
  virtual bool Recreate(IDirect3DDevice9* device) { return false; }
  // Binds the surface at a colour index unless the cache says it is there.
  virtual bool SetRenderTarget(IDirect3DDevice9* device, uint32_t index);
  virtual bool SetDepthStencil(IDirect3DDevice9* device) { return false; }
  virtual void ReleaseReferences();

  // Index 0 is never unbound.
  static bool UnbindRenderTarget(IDirect3DDevice9* device, uint32_t index);
  static bool UnbindDepthStencil(IDirect3DDevice9* device);

  bool HasDepth() const;
  bool HasStencil() const;

  // High byte: samples, 1 for none, 255 for D3DMULTISAMPLE_NONMASKABLE; low byte: quality.
  static uint32_t EncodeMultisample(D3DMULTISAMPLE_TYPE type, DWORD quality);
  static void DecodeMultisample(uint32_t word, D3DMULTISAMPLE_TYPE& type, DWORD& quality);

  IDirect3DSurface9* GetSurface() const { return m_pkSurface; }
  Ni2DBuffer* GetBuffer() const { return m_pkBuffer; }

  // The bound-surface cache and the render-target values read from the renderer.
  static IDirect3DSurface9* GetBoundSurface(uint32_t entry) { return entry <= DEPTH_ENTRY ? ms_apkBound[entry] : nullptr; }
  static void ForgetBoundSurfaces();
  static uint32_t GetMaxRenderTargets() { return ms_uiMaxRenderTargets; }
  static bool GetIndependentBitDepths() { return ms_bIndependentBitDepths; }
  static void SetRenderTargetLimits(uint32_t maxTargets, bool independentBitDepths);

protected:
  NiDX92DBufferData() : Ni2DBuffer::RendererData(nullptr, Ni2DBuffer::MULTISAMPLE_NONE) {}
  // The owned descriptor of a surface format.
  void SetFormat(D3DFORMAT format);
  // Takes the surface's description: format and, when asked, the multisample word.
  bool ReadSurface(bool multisample, D3DSURFACE_DESC* out = nullptr);
  // Becomes the renderer data of the referenced buffer, or of a new buffer of the size.
  void Attach(Ni2DBufferPtr& buffer, uint32_t width, uint32_t height, bool depthStencil);
  void ForgetSurfaceInCache();

  Ni2DBuffer* m_pkBuffer = nullptr;
  std::unique_ptr<NiPixelFormatDesc> m_spFormat;
  IDirect3DSurface9* m_pkSurface = nullptr;

  static inline IDirect3DSurface9* ms_apkBound[DEPTH_ENTRY + 1] = {};
  static inline uint32_t ms_uiMaxRenderTargets = 0;
  static inline bool ms_bIndependentBitDepths = false;
};

// A buffer's renderer data as the kind T of this renderer; null for another kind or null data.
template <class T>
T* NiDX9BufferDataAs(Ni2DBuffer::RendererData* data) {
  for (const NiClassTypeInfo* t = data ? data->GetRTTI() : nullptr; t; t = t->GetBaseClass()) {
    if (t == &T::ms_RTTI) return static_cast<T*>(data);
  }
  return nullptr;
}
template <class T>
const T* NiDX9BufferDataAs(const Ni2DBuffer::RendererData* data) {
  return NiDX9BufferDataAs<T>(const_cast<Ni2DBuffer::RendererData*>(data));
}

class NiDX9TextureBufferData : public NiDX92DBufferData {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetRTTI() const override { return &ms_RTTI; }

  static NiDX9TextureBufferData* Create(IDirect3DTexture9* texture, Ni2DBufferPtr& buffer);
  static NiDX9TextureBufferData* CreateCubeFace(IDirect3DCubeTexture9* texture, D3DCUBEMAP_FACES face,
                                                Ni2DBufferPtr& buffer);
  ~NiDX9TextureBufferData() override;
  void ReleaseReferences() override;
  IDirect3DBaseTexture9* GetTexture() const { return m_pkTexture; }

private:
  static NiDX9TextureBufferData* Finish(NiDX9TextureBufferData* data, HRESULT got, Ni2DBufferPtr& buffer);
  IDirect3DBaseTexture9* m_pkTexture = nullptr;
};

class NiDX9DepthStencilBufferData : public NiDX92DBufferData {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetRTTI() const override { return &ms_RTTI; }
  // Unbinds the surface first when the renderer's device has it bound.
  ~NiDX9DepthStencilBufferData() override;
  bool SetDepthStencil(IDirect3DDevice9* device) override;
};

class NiDX9ImplicitDepthStencilBufferData : public NiDX9DepthStencilBufferData {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetRTTI() const override { return &ms_RTTI; }
  static NiDX9ImplicitDepthStencilBufferData* Create(IDirect3DDevice9* device, Ni2DBufferPtr& buffer);
  bool Recreate(IDirect3DDevice9* device) override;
};

class NiDX9AdditionalDepthStencilBufferData : public NiDX9DepthStencilBufferData {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetRTTI() const override { return &ms_RTTI; }
  // A surface of the buffer's size in the format, on the current renderer's adapter; null
  // when the device cannot make it.
  static NiDX9AdditionalDepthStencilBufferData* Create(IDirect3DDevice9* device, Ni2DBuffer* buffer,
                                                       const NiPixelFormatDesc* format, uint32_t multisample);
  ~NiDX9AdditionalDepthStencilBufferData() override;
  bool Recreate(IDirect3DDevice9* device) override;
  D3DFORMAT GetD3DFormat() const { return m_eFormat; }

  // Every listed object, in list order, under the list's lock: before and after a reset.
  static void ShutdownAll();
  static void RecreateAll(IDirect3DDevice9* device);
  static uint32_t GetCount();

private:
  NiDX9AdditionalDepthStencilBufferData();
  // Checks the format on the renderer's adapter and makes the surface of the owner's size.
  bool MakeSurface(IDirect3DDevice9* device, const char* failure);

  D3DFORMAT m_eFormat = D3DFMT_UNKNOWN;
};

class NiDX9OnscreenBufferData : public NiDX92DBufferData {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetRTTI() const override { return &ms_RTTI; }
};

class NiDX9ImplicitBufferData : public NiDX9OnscreenBufferData {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetRTTI() const override { return &ms_RTTI; }
  static NiDX9ImplicitBufferData* Create(IDirect3DDevice9* device, const D3DPRESENT_PARAMETERS& params,
                                         Ni2DBufferPtr& buffer);
  ~NiDX9ImplicitBufferData() override;
  bool CanDisplayFrame() override { return true; }
  bool DisplayFrame() override;
  bool Recreate(IDirect3DDevice9* device) override;
  void ReleaseReferences() override;
  const D3DPRESENT_PARAMETERS& GetPresentParams() const { return m_kPresentParams; }
  // The renderer resets the device with these and changes them for new presentation values.
  D3DPRESENT_PARAMETERS& GetPresentParams() { return m_kPresentParams; }

private:
  D3DPRESENT_PARAMETERS m_kPresentParams{};
  IDirect3DDevice9* m_pkDevice = nullptr;
};

// Type records without objects.
struct NiDX9BufferDataRecords {
  static const NiClassTypeInfo Direct3DBufferData;
  static const NiClassTypeInfo Direct3DDepthStencilBufferData;
  static const NiClassTypeInfo SwapChainBufferData;
  static const NiClassTypeInfo SwapChainDepthStencilBufferData;
};
