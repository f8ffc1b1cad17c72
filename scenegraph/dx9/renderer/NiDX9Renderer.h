// The Direct3D 9 renderer. Built so far: the process-wide entry into Direct3D (library, the
// IDirect3D9 object, the creation lock, the last creation error), how the renderer's creation
// values become the device type, behaviour flags and presentation parameters, the device's
// capability values, the four texture format tables with their default images, the driver
// text and the program caches of the device's best shader profiles; the device's life
// (creation, loss, reset, destruction) with the texture data and shaders a reset rebuilds;
// frames, render-target groups, the camera, screenshots and copies; the draw paths of shapes,
// strips, skin partitions, batches, points, lines and screen textures (NiDX9RendererDraw.cpp).
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <d3d9.h>

#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"

class NiD3DPixelShader;
class NiD3DShader;
class NiBoundSphere;
class NiD3DShaderDeclaration;
class NiGeometryBufferData;
class NiSkinInstance;
class NiSkinPartitionRecord;
class NiD3DVertexShader;
class NiDX9AdapterInfo;
class NiDX9DeviceInfo;
class NiDX9GeometryDataManager;
class NiDX9IndexBufferManager;
class NiDX9LightManager;
class NiDX9TextureData;
class NiDX9VertexBufferManager;
class NiGeometryGroupBase;
class NiDX9RenderStateCache;
class NiDX9SystemInfo;
class NiDX9TextureManager;

class NiDX9Renderer : public NiRenderer {
  NiDeclareRTTI
public:
  // Use flags of the creation values.
  enum UseFlags : uint32_t {
    USE_NOFLAGS = 0x00,
    USE_MANUALDEPTHSTENCIL = 0x01,
    USE_FULLSCREEN = 0x04,
    USE_STENCIL = 0x08,
    USE_16BITBUFFERS = 0x10,
    USE_MULTITHREADED = 0x20,
    USE_FPU_PRESERVE = 0x40,
  };
  // Device selectors: device type and vertex processing.
  enum DeviceDesc : uint32_t {
    DEVDESC_PURE = 0,
    DEVDESC_HAL_HWVERTEX = 1,
    DEVDESC_HAL_MIXEDVERTEX = 2,
    DEVDESC_HAL_SWVERTEX = 3,
    DEVDESC_REF = 4,
    DEVDESC_REF_HWVERTEX = 5,
    DEVDESC_REF_MIXEDVERTEX = 6,
    DEVDESC_NUM = 7,
  };
  // Framebuffer format codes; 0 lets the device choose.
  enum FrameBufferFormat : uint32_t {
    FBFMT_UNKNOWN = 0,
    FBFMT_R8G8B8 = 1,
    FBFMT_A8R8G8B8 = 2,
    FBFMT_X8R8G8B8 = 3,
    FBFMT_R5G6B5 = 4,
    FBFMT_X1R5G5B5 = 5,
    FBFMT_A1R5G5B5 = 6,
    FBFMT_A4R4G4B4 = 7,
    FBFMT_R3G3B2 = 8,
    FBFMT_A8 = 9,
    FBFMT_A8R3G3B2 = 10,
    FBFMT_X4R4G4B4 = 11,
    FBFMT_R16F = 12,
    FBFMT_G16R16F = 13,
    FBFMT_A16B16G16R16F = 14,
    FBFMT_R32F = 15,
    FBFMT_G32R32F = 16,
    FBFMT_A32B32G32R32F = 17,
    FBFMT_NUM = 18,
  };
  // Framebuffer modes: 0 none, 1 lockable; otherwise samples in the high word, quality low.
  enum FrameBufferMode : uint32_t { FBMODE_DEFAULT = 0, FBMODE_LOCKABLE = 1 };
  enum SwapEffect : uint32_t { SWAPEFFECT_DEFAULT = 0, SWAPEFFECT_DISCARD = 1, SWAPEFFECT_FLIP = 2, SWAPEFFECT_COPY = 3 };
  enum PresentationInterval : uint32_t {
    PRESENT_INTERVAL_IMMEDIATE = 0,
    PRESENT_INTERVAL_ONE = 1,
    PRESENT_INTERVAL_TWO = 2,
    PRESENT_INTERVAL_THREE = 3,
    PRESENT_INTERVAL_FOUR = 4,
  };
  enum RendererFlags : uint32_t { CAPS_HARDWARESKINNING = 0x2 };

  // Texture format slots; 6 and 7 are never filled.
  enum TextureFormat : uint32_t {
    TEX_RGB555 = 0,
    TEX_RGB565 = 1,
    TEX_RGB888 = 2,
    TEX_RGBA5551 = 3,
    TEX_RGBA4444 = 4,
    TEX_RGBA8888 = 5,
    TEX_PAL8 = 6,
    TEX_PALA8 = 7,
    TEX_DXT1 = 8,
    TEX_DXT3 = 9,
    TEX_DXT5 = 10,
    TEX_BUMP88 = 11,
    TEX_BUMPLUMA556 = 12,
    TEX_BUMPLUMA888 = 13,
    TEX_L8 = 14,
    TEX_A8 = 15,
    TEX_R16F = 16,
    TEX_RG32F = 17,
    TEX_RGBA64F = 18,
    TEX_R32F = 19,
    TEX_RG64F = 20,
    TEX_RGBA128F = 21,
    TEX_NUM = 22,
  };
  // One table of device-accepted texture formats: owned descriptors by slot, null where the
  // device refuses the slot's format.
  struct TextureFormatTable {
    std::unique_ptr<NiPixelFormatDesc> m_aspSlots[TEX_NUM];
    const NiPixelFormatDesc* Get(uint32_t slot) const { return slot < TEX_NUM ? m_aspSlots[slot].get() : nullptr; }
  };
  enum TextureTable : uint32_t { TABLE_TEXTURE = 0, TABLE_RENDERTARGET = 1, TABLE_CUBE = 2, TABLE_CUBE_RENDERTARGET = 3, TABLE_NUM = 4 };

  // Sampler defaults the texture stages read, per clamp mode and filter mode.
  struct FilterClampTables {
    struct Clamp {
      uint32_t m_uiAddressU;
      uint32_t m_uiAddressV;
    };
    struct Filter {
      uint32_t m_uiMin;
      uint32_t m_uiMag;
      uint32_t m_uiMip;
    };
    static constexpr uint32_t CLAMP_MODES = 4;
    static constexpr uint32_t FILTER_MODES = 6;
    Clamp m_akClamp[CLAMP_MODES];
    Filter m_akFilter[FILTER_MODES];
  };

  static constexpr uint32_t LAST_ERROR_SIZE = 256;
  static constexpr uint32_t DRIVER_INFO_SIZE = 512;
  static constexpr uint32_t BEHAVIOR_TEXT_SIZE = 32;
  static constexpr uint32_t FORMAT_BIT_DEPTHS = 118;

  NiDX9Renderer();
  ~NiDX9Renderer() override;

  // ---- process-wide Direct3D entry
  // 0 when the IDirect3D9 object exists or was just made; -1 when "D3D9.DLL", its
  // "Direct3DCreate9" or the object cannot be had.
  static int32_t CreateDirect3D();
  static IDirect3D9* GetDirect3D();
  // Guards Direct3D, the system description and device creation (recursive for its owner).
  static NiRecursiveLock& RendererCreationLock();
  // The text of the last creation failure ("Creation failed: ..."); at most 255 characters
  // are kept, null empties it.
  static void SetLastErrorText(const char* text);
  static const char* GetLastErrorText();

  // ---- creation values
  // Sets the device type and the vertex-processing behaviour bits; false for a selector
  // outside 0-6 (nothing changes).
  bool SelectDeviceType(uint32_t selector);
  // Framebuffer code <-> D3DFORMAT; anything else gives 0.
  static D3DFORMAT FramebufferToD3DFormat(uint32_t code);
  static uint32_t D3DFormatToFramebufferFormat(D3DFORMAT format);
  // The display format a framebuffer code is shown on; 0 for codes without one.
  static D3DFORMAT FramebufferToDisplayFormat(uint32_t code);
  static D3DMULTISAMPLE_TYPE MultiSampleTypeFromMode(uint32_t mode);
  static uint32_t PresentIntervalFromCode(uint32_t code);
  // Bits per pixel of a D3DFORMAT below 118 (0 for others, four-character codes included).
  static uint32_t GetFormatBitDepth(D3DFORMAT format);

  // Fills the presentation parameters from the creation values over the adapter, device
  // type and device description the renderer holds; false with the last error set.
  bool InitPresentParams(HWND deviceWindow, uint32_t width, uint32_t height, uint32_t useFlags, uint32_t fbMode,
                         uint32_t fbFormat, D3DFORMAT depthStencilFormat, uint32_t backBuffers, uint32_t swapEffect,
                         uint32_t refreshRate, uint32_t presentationInterval, D3DPRESENT_PARAMETERS& params);
  // Reads the device's caps into the renderer's capability values and the sampler defaults.
  bool InitDeviceCaps();
  // Refills one texture format table from the templates the device accepts.
  void InitTextureFormatTable(TextureFormatTable& table, bool renderTarget, D3DRESOURCETYPE resourceType);
  // The four tables, their default formats and images, the engine's default texture format
  // and the two-texel texture; false when the device takes no plain default format.
  bool InitTextureDefaults();
  bool CreateDefaultTextureImages();

  // "PURE", " MT", " HWVP", " MIXVP", " SWVP" of the behaviour flags.
  const char* GetBehaviorText() const;
  // The name of a Direct3D result ("D3DERR_INVALIDCALL"...); "UNKNOWN!" for others.
  static const char* GetD3DErrorName(HRESULT result);
  // The device state cache; null until the device is made.
  NiDX9RenderStateCache* GetRenderState() const;
  // A program drops its Direct3D shader: none stays current in the state cache, the shader
  // is released and the program's handle cleared.
  void ReleaseVertexShader(NiD3DVertexShader* program);
  void ReleasePixelShader(NiD3DPixelShader* program);

  // ---- geometry buffers (NiDX9RendererGeometry.cpp); null until made with the device
  NiDX9VertexBufferManager* GetVBManager() const { return m_pkVBManager; }
  NiDX9IndexBufferManager* GetIBManager() const { return m_pkIBManager; }
  NiDX9GeometryDataManager* GetGeometryDataManager() const { return m_pkGeometryDataManager; }
  // The packers of ordinary (unshared group) and volatile (dynamic group) geometry data.
  NiGeometryGroupBase* GetDefaultDataPacker() const { return m_pkDefaultPacker; }
  NiGeometryGroupBase* GetVolatileDataPacker() const { return m_pkVolatilePacker; }
  // The texture stages' way to device textures and the fixed-function lights; null until the
  // device is made.
  NiDX9TextureManager* GetTextureManager() const { return m_pkTextureManager; }
  NiDX9LightManager* GetLightManager() const { return m_pkLightManager; }

  // ---- texture formats
  // The template of a slot (null for 6, 7 and past 21).
  static const NiPixelFormatDesc* GetTextureFormatTemplate(uint32_t slot);
  // The table entry a source format converts to under the preferences, or null.
  static const NiPixelFormatDesc* ChooseTextureFormat(const NiPixelFormatDesc& source, const NiTexture::FormatPrefs& prefs,
                                                     const TextureFormatTable& table);
  // The table entry the preferences ask for, or null.
  static const NiPixelFormatDesc* ChooseFormatFromPrefs(const NiTexture::FormatPrefs& prefs,
                                                       const TextureFormatTable& table);

  const TextureFormatTable& GetTextureFormatTable(uint32_t table) const;
  const NiPixelFormatDesc* GetDefaultTextureFormat(uint32_t table) const;
  NiPixelData* GetDefaultTextureImage(uint32_t table) const;
  // The plain table's default slot; TEX_NUM when there is none.
  uint32_t GetDefaultTextureSlot() const { return m_eDefaultTextureSlot; }
  NiSourceTexture* GetTwoTexelTexture() const { return m_spTwoTexelTexture; }

  // ---- the device and its capability values
  IDirect3DDevice9* GetD3DDevice() const { return m_pkD3DDevice9; }
  uint32_t GetAdapter() const { return m_uiAdapter; }
  D3DDEVTYPE GetDevType() const { return m_eDevType; }
  uint32_t GetBehaviorFlags() const { return m_uiBehaviorFlags; }
  D3DFORMAT GetAdapterFormat() const { return m_eAdapterFormat; }
  const D3DCAPS9& GetDeviceCaps() const { return m_kD3DCaps9; }
  uint32_t GetMaxVertexBlendMatrices() const { return m_uiMaxVertexBlendMatrices; }
  uint32_t GetMaxStreams() const { return m_uiMaxStreams; }
  uint32_t GetPixelShaderVersion() const { return m_uiPixelShaderVersion; }
  uint32_t GetVertexShaderVersion() const { return m_uiVertexShaderVersion; }
  // Shader-version triples (current, lowest, highest): 0 pixel, 1 vertex, 2 a kind the
  // device never supports.
  static constexpr uint32_t SHADER_VERSION_KINDS = 3;
  uint32_t GetShaderVersion(uint32_t kind, uint32_t which) const;
  uint32_t GetShaderVersionKindCount() const { return m_uiShaderVersionKinds; }
  bool GetMipmapCubeMaps() const { return m_bMipmapCubeMaps; }
  bool GetDynamicTexturesCapable() const { return m_bDynamicTexturesCapable; }
  bool GetPostPixelShaderBlending() const { return m_bPostPixelShaderBlending; }
  bool GetSWVertexCapable() const { return m_bSWVertexCapable; }
  bool GetSWVertexSwitchable() const { return m_bSWVertexSwitchable; }

  // Sampler defaults and stage counts of the last device whose caps were read.
  static const FilterClampTables& GetFilterClampTables();
  static uint32_t GetProjectedTextureFlags();
  static uint32_t GetMaxTextureBlendStages();
  static uint32_t GetMaxSimultaneousTextures();
  static uint32_t GetMaxSamplers();

  // ---- hooks of the renderer base built here
  // "%s (%s-%s)": the adapter's description, the device type name and the behaviour text;
  // empty when the adapter cannot be identified.
  const char* GetDriverInfo() const override;
  uint32_t GetFlags() const override { return m_uiRendererFlags; }
  const NiPixelFormatDesc* FindClosestPixelFormat(const NiTexture::FormatPrefs& prefs) const override;
  using NiRenderer::FindClosestDepthStencilFormat;
  const NiPixelFormatDesc* FindClosestDepthStencilFormat(const NiPixelFormatDesc* frontBuffer, uint32_t depthBits,
                                                         uint32_t stencilBits) const override;
  uint32_t GetMaxBuffersPerRenderTargetGroup() const override { return m_kD3DCaps9.NumSimultaneousRTs; }
  bool GetIndependentBufferBitDepths() const override { return m_bIndependentBitDepths; }
  // Vertex and pixel program caches of a fragment material for the device's best profiles
  // (created with auto-save, write-source, locked, load-now in that order).
  void RegisterShaderProfiles(NiMaterial* material, bool autoSave, bool writeSource, bool loadNow, bool locked,
                              const char* directory) override;

  // ---- device life cycle (NiDX9RendererDevice.cpp)
  // Creates the device and what the renderer builds around it; the caller holds the creation
  // lock. False with the last error set; the owner then deletes the renderer.
  bool Initialize(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow, HWND focusWindow,
                  uint32_t adapter, uint32_t deviceSelector, uint32_t fbFormat, D3DFORMAT depthStencilFormat,
                  uint32_t presentationInterval, uint32_t swapEffect, uint32_t fbMode, uint32_t backBuffers,
                  uint32_t refreshRate);
  enum RecreateStatus : uint32_t { RECREATESTATUS_FAILED = 0, RECREATESTATUS_RESTORED = 1, RECREATESTATUS_OK = 2 };
  // Resets the device with new presentation values: 2 they are in force, 1 the old ones were
  // restored, 0 failed.
  uint32_t Recreate(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow, uint32_t fbFormat,
                    D3DFORMAT depthStencilFormat, uint32_t presentationInterval, uint32_t swapEffect, uint32_t fbMode,
                    uint32_t backBuffers, uint32_t refreshRate);
  // Resets the device with the presentation values it holds.
  bool Recreate();
  // True when the device can be used this frame (resetting it when it asks to be).
  bool LostDeviceRestore();
  bool IsDeviceLost() const { return m_bDeviceLost; }
  uint32_t GetResetCounter() const { return m_uiResetCounter; }
  // The presentation values of the default back buffer; null before creation.
  const D3DPRESENT_PARAMETERS* GetPresentParams() const;
  HWND GetDeviceWindow() const { return m_hDeviceWindow; }

  using ResetNotifyFunction = bool (*)(bool beforeReset, void* data);
  using LostDeviceNotifyFunction = bool (*)(void* data);
  // Appended (duplicates too); the index of the entry.
  uint32_t AddResetNotificationFunc(ResetNotifyFunction function, void* data);
  uint32_t AddLostDeviceNotificationFunc(LostDeviceNotifyFunction function, void* data);
  void RemoveAllResetNotificationFuncs();
  void RemoveAllLostDeviceNotificationFuncs();
  bool HasLostDeviceNotificationFunc(LostDeviceNotifyFunction function, void* data) const;

  // Texture data; rendered and dynamic data of the default pool is listed so that a reset can
  // rebuild it.
  bool CreateSourceTextureData(NiSourceTexture* texture) override;
  bool CreateRenderedTextureData(NiRenderedTexture* texture, uint32_t createArg) override;
  bool CreateSourceCubeMapData(NiSourceCubeMap* texture) override;
  bool CreateRenderedCubeMapData(NiRenderedCubeMap* texture) override;
  bool CreateDynamicTextureData(NiDynamicTexture* texture) override;
  void CreatePaletteData(NiPalette* palette) override;
  // The texture lets go of its data and leaves the list (during a reset its key stays, so
  // the texture is made again).
  void RemoveRenderedCubeMapData(NiTexture* texture);
  void RemoveRenderedTextureData(NiTexture* texture);
  void RemoveDynamicTextureData(NiTexture* texture);
  bool PurgeTextureRendererData(NiTexture* texture);
  bool PurgeAllTextureRendererData();
  bool PurgeTextureData(NiTexture* texture) override { return PurgeTextureRendererData(texture); }
  bool PurgeAllTextures(bool) override { return PurgeAllTextureRendererData(); }

  // Shaders that hold device objects; the renderer keeps a reference to each.
  void RegisterD3DShader(NiD3DShader* shader);
  void ReleaseD3DShader(NiD3DShader* shader);
  void ReleaseAllD3DShaders();
  // Every registered shader lets go of its device objects, then of the renderer.
  void PurgeAllD3DShaders();

  // Clear values and the state cache's camera flags.
  void SetDepthClear(float depth) override;
  float GetDepthClear() const override;
  void SetBackgroundColor(const NiColorA& color) override;
  void SetBackgroundColor(const NiColor& color) override;
  void GetBackgroundColor(NiColorA& color) const override;
  void SetStencilClear(uint32_t clear) override;
  uint32_t GetStencilClear() const override;
  bool GetLeftRightSwap() const override;
  bool SetLeftRightSwap(bool swap) override;
  float GetMaxFogValue() const override;
  void SetMaxFogValue(float value) override;
  // The renderer's own default material (null until the default shader exists).
  NiMaterial* GetRendererDefaultMaterial() const { return m_spRendererDefaultMaterial; }

  // ---- frames, targets, camera, copies (NiDX9RendererFrame.cpp)
  bool ValidateRenderTargetGroup(NiRenderTargetGroup* group) override;
  bool IsDepthBufferCompatible(Ni2DBuffer* buffer, NiDepthStencilBuffer* depthStencil) override;
  NiRenderTargetGroup* GetDefaultRenderTargetGroup() const override;
  const NiRenderTargetGroup* GetCurrentRenderTargetGroup() const override;
  NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const override;
  Ni2DBuffer* GetDefaultBackBuffer() const override;
  void UseRendererDefaultMaterial() override;
  bool PrecacheTexture(NiTexture* texture) override;
  bool SetMipmapSkipLevel(uint32_t skip) override;
  uint32_t GetMipmapSkipLevel() const override;
  NiPixelData* TakeScreenShot(const NiRect<uint32_t>* rect, const NiRenderTargetGroup* group) override;
  // Format 1 PNG, 2 JPEG; the folder is made when missing. Names climbing above the root are
  // refused.
  bool SaveScreenShot(const char* fileName, uint32_t format) override;
  bool FastCopy(Ni2DBuffer* source, Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, uint32_t destX,
                uint32_t destY) override;
  bool Copy(Ni2DBuffer* source, Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, const NiRect<uint32_t>* destRect,
            uint32_t filter) override;
  void* LockDynamicTexture(const NiTexture::RendererData* data, int32_t& pitch) override;
  bool UnLockDynamicTexture(const NiTexture::RendererData* data) override;
  bool BeginFrame() override;
  bool EndFrame() override;
  bool DisplayFrame() override;
  // Flags: 1 colour, 2 stencil, 4 depth; the rectangle in fractions of the target (top above
  // bottom), clipped to it.
  void ClearBuffer(const NiRect<float>* rect, uint32_t mode) override;
  void SetCameraData(const GePoint3& location, const GePoint3& direction, const GePoint3& up, const GePoint3& right,
                     const NiFrustum& frustum, const NiViewport& port) override;
  using NiRenderer::SetCameraData;
  void SetScreenSpaceCameraData(const NiViewport* port) override;
  void GetCameraData(GePoint3& location, GePoint3& direction, GePoint3& up, GePoint3& right, NiFrustum& frustum,
                     NiViewport& port) override;
  bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearMode) override;
  bool Do_EndUsingRenderTargetGroup() override;
  const D3DMATRIX& GetD3DView() const { return m_kD3DView; }
  const D3DMATRIX& GetD3DProj() const { return m_kD3DProj; }
  // The camera's world matrix (rows right, up, direction, location); computed texture matrices
  // read it.
  const D3DMATRIX& GetCameraWorld() const { return m_kCameraWorld; }
  const D3DVIEWPORT9& GetD3DViewport() const { return m_kD3DPort; }
  float GetNearDepth() const { return m_fNearDepth; }
  float GetDepthRange() const { return m_fDepthRange; }

  // ---- packing and precache (NiDX9RendererPacking.cpp)
  // Fills the buffer data of triangle-shape or strip data: its streams through the
  // declaration (or the vertex buffer manager for one fixed-function stream) as far as the
  // data's revision bits ask, its index buffer when the connectivity changed; the data's
  // revision bits are cleared. Static data already packed returns at once unless forced.
  bool PackGeometryBuffer(NiGeometryBufferData* buffer, NiGeometryData* data, NiSkinInstance* skin,
                          NiD3DShaderDeclaration* declaration, bool force);
  // Whether PackGeometryBuffer, not forced, would return at once with true.
  bool IsPackedAsIs(const NiGeometryBufferData* buffer, const NiGeometryData* data) const;
  // The same for one hardware skin partition; the data's revision bits stay.
  bool PackSkinnedGeometryBuffer(NiGeometryBufferData* buffer, NiGeometryData* data, NiSkinInstance* skin,
                                 NiSkinPartitionRecord* partition, NiD3DShaderDeclaration* declaration, bool force);
  // Stream layout (the declaration's, else one fixed-function stream), flags and a device
  // region per stream; false, with the streams obtained so far given back, on a failure.
  bool PrepareGeometryBuffer(NiGeometryBufferData* buffer, NiGeometryData* data, NiSkinPartitionRecord* partition,
                             NiD3DShaderDeclaration* declaration);
  // Queues a triangle-based geometry for packing at the next frame start; volatile data is
  // packed every frame instead (true, nothing queued).
  bool PrecacheGeometry(NiGeometry* geometry, uint32_t bonesPerPartition, uint32_t bonesPerVertex) override;
  // Packs the queue, one lock per shared vertex buffer; static data then gives up the CPU
  // arrays its keep flags do not name.
  void PerformPrecache();
  // Queued entries of the data (or partition) are dropped and its buffer data released.
  bool PurgeGeometryData(NiGeometryData* data) override;
  bool PurgeSkinPartitionRendererData(NiSkinPartition* partition);
  bool PurgeSkinPartitionData(NiSkinPartition* partition) override { return PurgeSkinPartitionRendererData(partition); }
  // The screen texture's buffer data released.
  bool PurgeScreenTextureData(NiScreenTexture* texture) override { return PurgeScreenTextureRendererData(texture); }
  // The screen texture's quads into its buffer data: only what its revision flags name when
  // its stream still serves, everything otherwise; the flags are cleared.
  bool PackScreenTexture(NiScreenTexture* texture);
  // Revision 8: the quads moved or changed in number; 4: colours; 15: everything.
  bool PackScreenTextureQuads(NiScreenTexture* texture, uint32_t revision);
  // Skin partitions drawn on the device: never for data with its own buffer data; always
  // once partitions have buffer data or the device blends 4 matrices; otherwise when the
  // shader (the geometry's when null) skins in its vertex program, or runs a software vertex
  // program on a mixed-processing device.
  bool CanSkinInHardware(NiGeometry* geometry, NiShader* shader);
  // The geometry's shader, else the one the base's default material gives it (its active
  // material is restored); null when neither gives one.
  NiShader* FindShaderForGeometry(NiGeometry* geometry);
  // Entries waiting for the next frame start (all streams).
  uint32_t GetPrecacheEntryCount() const;

  // ---- shaders and transforms (NiDX9RendererShaders.cpp)
  // The fixed-function shader objects without a shader of their own are drawn with; null
  // until the device is made.
  NiD3DShader* GetDefaultShader() const { return m_spDefaultShader; }
  // World matrix from the transform (rotation rows scaled, translation in the fourth row),
  // sent as D3DTS_WORLD when asked; the camera's right and up in the model frame follow.
  void SetModelTransform(const GeTransform& world, bool setOnDevice);
  // The world matrix from the transform; a partition of at most 4 bones gets world matrices
  // 0-3 from the bone matrices of its first four palette bones.
  void SetSkinnedModelTransforms(NiSkinInstance* skin, NiSkinPartitionRecord* partition, const GeTransform& world);
  // The bone matrices of the skin, kept by the skin instance (once per frame and row count):
  // 4 rows in the Direct3D layout, or (row layout) three rows (s R row k, translation k) with
  // (0, 0, 0, 1) as the fourth; 3 rows always in the row layout. With the root-matrix flag the
  // root is kept apart (Direct3D layout) and the bones are not multiplied by it. A root parent
  // scaled to nothing leaves the skin without matrices for the frame.
  void CalculateBoneMatrices(NiSkinInstance* skin, const GeTransform& rootTransform, bool rowLayout, uint32_t rows,
                             bool rootMatrix);
  // The skin's bone matrices (rows x 4 floats each) with their count and row count; null when
  // none were computed or the last computation skipped the skin.
  static const float* GetBoneMatrices(const NiSkinInstance* skin, uint32_t& bones, uint32_t& rows);
  // The root matrix kept with the root-matrix flag, or null.
  static const D3DMATRIX* GetRootMatrix(const NiSkinInstance* skin);
  // The last computation of this frame found no valid matrices for the skin.
  bool IsSkinSkipped(const NiSkinInstance* skin) const;
  // Bones of the last skin computed (0 before any).
  uint32_t GetBoneMatrixCount() const { return m_uiBoneMatrixCount; }
  // A transform in the Direct3D layout: rotation columns scaled as rows 0-2, translation in row 3.
  static D3DMATRIX TransformToD3DMatrix(const GeTransform& transform);
  const D3DMATRIX& GetD3DWorld() const { return m_kD3DWorld; }
  const GePoint3& GetModelCameraRight() const { return m_kModelCamRight; }
  const GePoint3& GetModelCameraUp() const { return m_kModelCamUp; }
  // Shaders set the world transform on every pass instead of the first only.
  bool GetTransformsPerPass() const { return m_bTransformsPerPass; }
  void SetTransformsPerPass(bool perPass) { m_bTransformsPerPass = perPass; }

  // ---- other hooks of the renderer base
  NiShaderDeclaration* CreateShaderDeclaration(uint32_t entries, uint32_t streams) override;
  // Frees the property's device material record. The material cache belongs to the drawing
  // thread (the one that made the renderer): a property released on another thread leaves its
  // record to that thread's next frame.
  bool PurgeMaterial(NiMaterialProperty* material) override;
  bool PurgeEffectData(NiDynamicEffect* effect) override;
  // A depth/stencil surface of the buffer's size for it.
  bool CreateDepthStencilRendererData(NiDepthStencilBuffer* buffer, const NiPixelFormatDesc* format,
                                      uint32_t multisample) override;

  // ---- draw paths (NiDX9RendererDraw.cpp)
  // The skin's bone matrix array and root matrix freed.
  bool PurgeSkinInstanceData(NiSkinInstance* skin) override;
  // The screen texture's buffer data released by the geometry data manager.
  bool PurgeScreenTextureRendererData(NiScreenTexture* texture);
  // A fragment shader (or its shadow-map kind) keeping the description; null without one.
  NiShader* CreateFragmentShader(NiMaterialDescriptor* descriptor) override;
  NiShader* CreateShadowWriteShader(NiMaterialDescriptor* descriptor) override;
  // The process-wide switch the shadow-write shader reads (on at start).
  void SetDrawModeCulling(bool cull) override { ms_bDrawModeCulling = cull; }
  static bool GetDrawModeCulling() { return ms_bDrawModeCulling; }

  // Shapes and strips drawn at once: nothing while lost or without active vertices.
  void RenderShape(NiTriShape* shape) override;
  void RenderTristrips(NiTriStrips* strips) override;
  // Camera-facing quads, four vertices per point (at most 16384 points).
  void Do_RenderPoints(NiParticles* particles) override;
  // Segments of the connection flags (at most 65536 vertices).
  void Do_RenderLines(NiLines* lines) override;
  // The quads through the default shader with the screen-texture property state.
  void RenderScreenTexture(NiScreenTexture* texture) override;
  // That state (made on the first screen texture drawn).
  NiPropertyState* GetScreenTextureState() const { return m_spScreenTextureState; }

  // Batches: geometry added between BeginBatch and EndBatch shares the shader the first one
  // resolved and is drawn pass by pass at EndBatch.
  void BeginBatch(NiPropertyState* propertyState, NiDynamicEffectState* effectState) override;
  void EndBatch() override;
  void BatchRenderShape(NiTriShape* shape) override;
  void BatchRenderStrips(NiTriStrips* strips) override;
  void AddToBatch(NiGeometry* geometry);
  uint32_t GetBatchNodeCount() const;
  // Nodes waiting in the process-wide pool.
  static uint32_t GetBatchPoolSize();

  // One object through its shader's passes with the given buffer data (no geometry: the
  // default shader).
  void DrawPrimitive(NiGeometry* geometry, NiGeometryData* data, NiSkinInstance* skin, const GeTransform& world,
                     const NiBoundSphere& bound, NiGeometryBufferData* buffer);
  // A hardware-skinned object partition by partition.
  void DrawSkinnedPrimitive(NiGeometry* geometry, NiGeometryData* data, NiSkinInstance* skin);

protected:
  // Device creation: the vertex and index buffer managers and the geometry data manager (told
  // whether skinning runs on the device) with its two packers.
  bool CreateGeometryManagers();
  // Before a device reset: the buffer managers' temporary buffers, then (after the shaders
  // heard of the loss) the volatile packer's default-pool buffers.
  void ReleaseGeometryManagerResources();
  void PurgeVolatileGeometryBuffers();
  // Destruction: the buffer managers, the packers and the geometry data manager.
  void DestroyGeometryManagers();

  // The back-buffer format of the default render-target group's first buffer; 0 until the
  // default group is built.
  D3DFORMAT GetDefaultBackBufferFormat() const;
  // The black and white texture of two texels in the plain default format.
  bool CreateTwoTexelTexture();
  // The depth/stencil search under an explicit back-buffer format, with the descriptor cache.
  const NiPixelFormatDesc* FindClosestDepthStencilFormat(D3DFORMAT backBuffer, const NiPixelFormatDesc* colour,
                                                         uint32_t depthBits, uint32_t stencilBits) const;

  // Device selection.
  IDirect3DDevice9* m_pkD3DDevice9 = nullptr;
  uint32_t m_uiAdapter = 0;
  D3DDEVTYPE m_eDevType = D3DDEVTYPE_HAL;
  uint32_t m_uiBehaviorFlags = 0;
  HWND m_hDeviceWindow = nullptr;
  HWND m_hFocusWindow = nullptr;
  D3DFORMAT m_eAdapterFormat = D3DFMT_UNKNOWN;
  const NiDX9AdapterInfo* m_pkAdapterDesc = nullptr;
  const NiDX9DeviceInfo* m_pkDeviceDesc = nullptr;
  D3DCAPS9 m_kD3DCaps9{};
  mutable char m_acDriverDesc[DRIVER_INFO_SIZE] = {};
  mutable char m_acBehavior[BEHAVIOR_TEXT_SIZE] = {};

  // Capability values.
  uint32_t m_uiRendererFlags = 0;
  uint32_t m_uiMaxVertexBlendMatrices = 0;
  uint32_t m_uiMaxStreams = 0;
  uint32_t m_uiPixelShaderVersion = 0;
  uint32_t m_uiVertexShaderVersion = 0;
  uint32_t m_auiShaderVersions[SHADER_VERSION_KINDS][3] = {};
  uint32_t m_uiShaderVersionKinds = 0;
  bool m_bMipmapCubeMaps = false;
  bool m_bDynamicTexturesCapable = false;
  bool m_bIndependentBitDepths = false;
  bool m_bPostPixelShaderBlending = false;
  bool m_bSWVertexCapable = false;
  bool m_bSWVertexSwitchable = false;

  // Texture formats.
  TextureFormatTable m_akTextureFormats[TABLE_NUM];
  const NiPixelFormatDesc* m_apkDefaultFormat[TABLE_NUM] = {};
  NiPixelDataPtr m_aspDefaultImage[TABLE_NUM];
  uint32_t m_eDefaultTextureSlot = TEX_NUM;
  NiPointer<NiSourceTexture> m_spTwoTexelTexture;
  mutable std::map<D3DFORMAT, std::unique_ptr<NiPixelFormatDesc>> m_kDepthStencilFormats;
  NiDX9RenderStateCache* m_pkRenderState = nullptr;  // one reference held
  NiDX9TextureManager* m_pkTextureManager = nullptr;  // one reference held
  NiDX9LightManager* m_pkLightManager = nullptr;      // owned
  D3DMATRIX m_kCameraWorld = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

  // Geometry buffers.
  NiDX9VertexBufferManager* m_pkVBManager = nullptr;  // one reference held
  NiDX9IndexBufferManager* m_pkIBManager = nullptr;   // one reference held
  NiDX9GeometryDataManager* m_pkGeometryDataManager = nullptr;
  NiGeometryGroupBase* m_pkDefaultPacker = nullptr;  // the manager's
  NiGeometryGroupBase* m_pkVolatilePacker = nullptr;

  // One stream of a buffer data waiting for the next frame start.
  struct PrecacheEntry {
    NiGeometryData* m_pkData = nullptr;
    NiSkinInstance* m_pkSkin = nullptr;
    NiSkinPartitionRecord* m_pkPartition = nullptr;
    NiPointer<NiObject> m_spDeclaration;  // an NiD3DShaderDeclaration
    uint32_t m_uiBonesPerPartition = 0;
    uint32_t m_uiBonesPerVertex = 0;
    NiGeometryBufferData* m_pkBuffer = nullptr;
    uint32_t m_uiStream = 0;
  };
  // Entries by the vertex buffer their stream lies in (0: a buffer of its own), each list in
  // the order queued. Touched only under the renderer lock.
  std::unordered_map<uintptr_t, std::vector<PrecacheEntry>> m_kPrecache{37};
  // Drops every queued entry (device destruction).
  void ClearPrecache();
  // Counts and connectivity of the data into its buffer data; false when the data's index
  // arrays cannot hold what its counts name.
  bool StoreConnectivity(NiGeometryBufferData* buffer, NiGeometryData* data);
  bool StoreConnectivity(NiGeometryBufferData* buffer, NiSkinPartitionRecord* partition);
  bool PackIndices(NiGeometryBufferData* buffer, uint32_t count, uint32_t maxCount);
  bool PrecacheBuffer(NiGeometryBufferData* buffer, NiGeometryData* data, NiSkinInstance* skin,
                      NiSkinPartitionRecord* partition, NiD3DShaderDeclaration* declaration, uint32_t bonesPerPartition,
                      uint32_t bonesPerVertex);
  // Static data gives up the CPU arrays its keep flags do not name.
  void ReleaseStaticCopies(NiGeometryData* data, NiSkinInstance* skin, NiGeometryBufferData* buffer);

  // Screen-texture scratch arrays: grown, never shrunk.
  std::vector<float> m_kScreenPositions;  // 2 per vertex
  std::vector<float> m_kScreenColors;     // 4 per vertex
  std::vector<float> m_kScreenTexCoords;  // 2 per vertex
  std::vector<uint16_t> m_kQuadIndices;   // 6 per quad

  // ---- device life cycle
  // Steps of creation, reset, frames and destruction that reach the managers and the shader
  // system (NiDX9RendererDevice.cpp).
  void CreateDeviceObjects();
  void ReleaseDeviceObjectsBeforeReset();
  void ReleaseVolatileBuffersBeforeReset();
  void RestoreDeviceObjectsAfterReset();
  void BeginFrameDeviceObjects();
  void EndFrameDeviceObjects();
  void DestroyDeviceObjects();
  // The default and error shaders with the renderer's default material; their release.
  void CreateDefaultShaders();
  void ReleaseDefaultShaders();
  // The device parts of the destructor, in order.
  void ShutdownDevice();
  static void InitFormatBitDepths();
  void InitMembers();
  bool CreateDeviceLoop(uint32_t selector);
  bool CreateDefaultRenderTargetGroup(const D3DPRESENT_PARAMETERS& params);
  void MakeDeviceStateCache();
  void SetDefaultMaterials();
  NiDX9ImplicitBufferData* GetBackBufferData() const;
  void ReleaseTextureDataBeforeReset();
  void RecreateTextureDataAfterReset();
  // The steps after a successful Reset, from m_eRestoreStep on; false leaves the rest pending.
  bool RestoreAfterReset();

  struct CreationParams {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t useFlags = 0;
    HWND deviceWindow = nullptr;
    HWND focusWindow = nullptr;
    uint32_t adapter = 0;
    uint32_t deviceSelector = 0;
    uint32_t fbFormat = 0;
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    uint32_t presentationInterval = 0;
    uint32_t swapEffect = 0;
    uint32_t fbMode = 0;
    uint32_t backBuffers = 0;
    uint32_t refreshRate = 0;
  };
  CreationParams m_kInitParams;
  D3DPRESENT_PARAMETERS m_kCreateParams{};
  // Set while the device is lost or not reset.
  bool m_bDeviceLost = false;
  // After a successful Reset, the steps still to redo: none, from the texture defaults on, or
  // the after-reset notifications from m_uiRestoreNotify on. Retried at each frame start.
  enum RestoreStep : uint8_t { RESTORE_NONE, RESTORE_TEXTURE_DEFAULTS, RESTORE_NOTIFICATIONS };
  RestoreStep m_eRestoreStep = RESTORE_NONE;
  uint32_t m_uiRestoreNotify = 0;
  // The frame began no scene (device lost or not restored): its target groups and presents do
  // nothing.
  bool m_bFrameSkipped = false;
  bool m_bSceneOpen = false;
  // Frame work (target groups, drawing, presents) returns at once.
  bool IsFrameSuspended() const { return m_bDeviceLost || m_bFrameSkipped; }
  uint32_t m_uiResetCounter = 0;
  uint32_t m_uiBackground = 0xFF808080;
  float m_fZClear = 1.0f;
  uint32_t m_uiStencilClear = 0;

  NiRenderTargetGroupPtr m_spDefaultRenderTargetGroup;
  NiRenderTargetGroup* m_pkCurrentRenderTargetGroup = nullptr;
  NiRenderTargetGroup* m_pkCurrentOnscreenRenderTargetGroup = nullptr;
  // Render-target groups by device window.
  std::unordered_map<HWND, NiRenderTargetGroupPtr> m_kOnscreenRenderTargetGroups;
  // Buffers to present, each once, in the order they were first unbound.
  std::vector<NiPointer<NiDX92DBufferData>> m_kBuffersToPresent;
  NiMaterialPtr m_spRendererDefaultMaterial;
  NiPointer<NiD3DShader> m_spDefaultShader;
  bool m_bTransformsPerPass = false;
  uint32_t m_uiBoneMatrixCount = 0;

  // ---- draw paths
  // A batch entry: the geometry, its partition (hardware skinning) or null, the buffer data.
  struct BatchNode {
    NiGeometry* m_pkGeometry = nullptr;
    NiSkinPartitionRecord* m_pkPartition = nullptr;
    NiGeometryBufferData* m_pkBuffer = nullptr;
    BatchNode* m_pkNext = nullptr;
  };
  static BatchNode* NewBatchNode();
  // The list goes back to the pool; the batch shader and states are forgotten.
  void ClearBatch();
  // Frees the pool (the renderer's destruction).
  static void FreeBatchNodePool();
  NiPropertyState* m_pkBatchProp = nullptr;
  NiDynamicEffectState* m_pkBatchEffects = nullptr;
  NiPointer<NiShader> m_spBatchShader;
  BatchNode* m_pkBatchHead = nullptr;
  BatchNode* m_pkBatchTail = nullptr;
  static inline BatchNode* ms_pkBatchPool = nullptr;
  static inline bool ms_bDrawModeCulling = true;
  NiPropertyStatePtr m_spScreenTextureState;

  // The shader a draw path uses for the geometry (its own Direct3D shader, else the current
  // default material's), or the error shader with the debug text of the path.
  NiShader* ResolveShader(NiGeometry* geometry, const char* path);
  // The shader the renderer's own default material gives the geometry, else the error shader.
  NiShader* ResolveDefaultMaterialShader(NiGeometry* geometry, const char* path);
  // The error shader, with the path's debug text naming the geometry.
  NiShader* ErrorShaderFor(NiGeometry* geometry, const char* path);
  // The draws of one buffer data, every range checked against its buffers.
  void DrawBuffer(NiGeometryBufferData* buffer);
  // A shape or strips drawn at once.
  void RenderTriangles(NiGeometry* geometry);
  // Buffer data for every partition of the skin that has none (hardware skinning).
  void PreparePartitions(NiGeometryGroupBase* packer, NiGeometryData* data, NiSkinInstance* skin);
  // The render-state cache's pending states to the device.
  void CommitPendingStates();
  void ClearForceNormalize();
  // The partition's bone list fits the skin and the device can blend it.
  bool CanDrawPartition(const NiSkinInstance* skin, const NiSkinPartitionRecord* partition, NiShader* shader,
                        const char* path);

  std::vector<std::pair<ResetNotifyFunction, void*>> m_kResetNotifyFuncs;
  std::vector<std::pair<LostDeviceNotifyFunction, void*>> m_kLostDeviceNotifyFuncs;

  // Texture -> its data for the default-pool kinds. While a reset walks them, data going away
  // leaves its key with a null value.
  using TextureDataMap = std::unordered_map<NiTexture*, NiDX9TextureData*>;
  TextureDataMap m_kRenderedTextures;
  TextureDataMap m_kRenderedCubeMaps;
  TextureDataMap m_kDynamicTextures;
  bool m_bTextureResetWalk = false;
  void RemoveTextureData(TextureDataMap& map, NiTexture* texture);
  std::list<NiPointer<NiD3DShader>> m_kD3DShaders;
  // Material records of properties released on another thread, freed by the drawing thread.
  std::thread::id m_kDrawingThread = std::this_thread::get_id();
  std::mutex m_kReleasedMaterialsLock;
  std::vector<void*> m_kReleasedMaterials;
  std::atomic<bool> m_bMaterialsReleased{false};
  void FreeReleasedMaterials();

  // Camera and transforms: row-major, translation in the fourth row.
  D3DMATRIX m_kD3DView{};
  D3DMATRIX m_kD3DProj{};
  D3DMATRIX m_kD3DWorld{};
  D3DVIEWPORT9 m_kD3DPort{0, 0, 1, 1, 0.0f, 1.0f};
  GePoint3 m_kCamRight{1.0f, 0.0f, 0.0f};
  GePoint3 m_kCamUp{0.0f, 1.0f, 0.0f};
  GePoint3 m_kModelCamRight{1.0f, 0.0f, 0.0f};
  GePoint3 m_kModelCamUp{0.0f, 1.0f, 0.0f};
  float m_fNearDepth = 0.1f;
  float m_fDepthRange = 100.0f;
  NiFrustum m_kCachedFrustum;
  NiViewport m_kCachedPort;

private:
  friend class NiDX9SystemInfo;
  friend class NiDX9RendererTestAccess;  // the tests' device seam

  static inline HMODULE ms_hD3D9 = nullptr;
  static inline PFN_Direct3DCreate9 ms_pfnCreate = nullptr;
  static inline IDirect3D9* ms_pkD3D9 = nullptr;
  static inline NiDX9SystemInfo* ms_pkSystemInfo = nullptr;
};

using NiDX9RendererPtr = NiPointer<NiDX9Renderer>;
