// The abstract device renderer. The base owns the process-wide current renderer, the three
// locks, the frame state machine with its render-target bracket, the default material and
// sorter slots and the batch fallbacks; the device renderer supplies every pure hook.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/memory/NiRecursiveLock.h"
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiColor.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/material/NiStandardMaterial.h"

class NiDynamicEffect;
class NiDynamicEffectState;
class NiGeometry;
class NiGeometryData;
class NiLines;
class NiMaterialDescriptor;
class NiMaterialProperty;
class NiParticles;
class NiPropertyState;
class NiRenderedCubeMap;
class NiDynamicTexture;
class NiScreenTexture;
class NiShader;
class NiShaderDeclaration;
class NiSkinInstance;
class NiSkinPartition;
class NiTriShape;
class NiTriStrips;

class NiRenderer : public NiObject {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  enum FrameState : uint32_t {
    FRAMESTATE_OUTSIDE_FRAME = 0,
    FRAMESTATE_INSIDE_FRAME = 1,
    FRAMESTATE_INSIDE_OFFSCREEN_FRAME = 2,
    FRAMESTATE_WAITING_FOR_DISPLAY = 3,
  };
  enum CapsFlags : uint32_t {
    CAPS_NONPOW2_CONDITIONAL_TEXT = 0x4,
    CAPS_NONPOW2_TEXT = 0x8,
  };
  enum ClearFlags : uint32_t { CLEAR_BACKBUFFER = 0x1, CLEAR_STENCIL = 0x2, CLEAR_ZBUFFER = 0x4, CLEAR_ALL = 0x7 };

  static constexpr const char* NULL_TARGET_WARNING =
      "NiRenderer::BeginUsingRenderTargetGroup> Failed - NULL pointer for render target. Call "
      "BeginUsingDefaultRenderTargetGroup if you intended to use the backbuffer instead.";

  NiRenderer();
  ~NiRenderer() override;
  NiRenderer(const NiRenderer&) = delete;
  NiRenderer& operator=(const NiRenderer&) = delete;

  // ---- hooks of the device renderer, in order ----
  virtual const char* GetDriverInfo() const = 0;
  virtual uint32_t GetFlags() const = 0;
  virtual void SetDepthClear(float depth) = 0;
  virtual float GetDepthClear() const = 0;
  virtual void SetBackgroundColor(const NiColorA& color) = 0;
  virtual void SetBackgroundColor(const NiColor& color) = 0;
  virtual void GetBackgroundColor(NiColorA& color) const = 0;
  virtual void SetStencilClear(uint32_t clear) = 0;
  virtual uint32_t GetStencilClear() const = 0;
  virtual bool ValidateRenderTargetGroup(NiRenderTargetGroup* group) = 0;
  virtual bool IsDepthBufferCompatible(Ni2DBuffer* buffer, NiDepthStencilBuffer* depthStencil) = 0;
  virtual NiRenderTargetGroup* GetDefaultRenderTargetGroup() const = 0;
  virtual const NiRenderTargetGroup* GetCurrentRenderTargetGroup() const = 0;
  virtual NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const = 0;
  virtual Ni2DBuffer* GetDefaultBackBuffer() const = 0;
  virtual const NiPixelFormatDesc* FindClosestPixelFormat(const NiTexture::FormatPrefs& prefs) const = 0;
  virtual const NiPixelFormatDesc* FindClosestDepthStencilFormat(const NiPixelFormatDesc* frontBuffer,
                                                                 uint32_t depthBits, uint32_t stencilBits) const = 0;
  // 32 depth bits and 8 stencil bits.
  virtual const NiPixelFormatDesc* FindClosestDepthStencilFormat(const NiPixelFormatDesc* frontBuffer) const;
  virtual uint32_t GetMaxBuffersPerRenderTargetGroup() const = 0;
  virtual bool GetIndependentBufferBitDepths() const = 0;
  // Makes the device renderer's own default material current again.
  virtual void UseRendererDefaultMaterial() = 0;
  virtual bool PrecacheTexture(NiTexture* texture) = 0;
  virtual bool SetMipmapSkipLevel(uint32_t skip) = 0;
  virtual uint32_t GetMipmapSkipLevel() const = 0;
  virtual bool PrecacheGeometry(NiGeometry* geometry, uint32_t bonesPerPartition, uint32_t bonesPerVertex);
  virtual NiShaderDeclaration* CreateShaderDeclaration(uint32_t entries, uint32_t streams) = 0;
  virtual bool PurgeGeometryData(NiGeometryData* data) = 0;
  virtual bool PurgeMaterial(NiMaterialProperty* material) = 0;
  virtual bool PurgeEffectData(NiDynamicEffect* effect) = 0;
  virtual bool PurgeScreenTextureData(NiScreenTexture* texture) = 0;
  virtual bool PurgeSkinPartitionData(NiSkinPartition* partition) = 0;
  virtual bool PurgeSkinInstanceData(NiSkinInstance* skin) = 0;
  virtual bool PurgeTextureData(NiTexture* texture) = 0;
  virtual bool PurgeAllTextures(bool purgeLocked) = 0;
  virtual NiPixelData* TakeScreenShot(const NiRect<uint32_t>* rect, const NiRenderTargetGroup* group) = 0;
  virtual bool SaveScreenShot(const char* fileName, uint32_t format);
  virtual bool FastCopy(Ni2DBuffer* source, Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, uint32_t destX,
                        uint32_t destY) = 0;
  virtual bool Copy(Ni2DBuffer* source, Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect,
                    const NiRect<uint32_t>* destRect, uint32_t filter) = 0;
  virtual bool GetLeftRightSwap() const = 0;
  virtual bool SetLeftRightSwap(bool swap) = 0;
  virtual float GetMaxFogValue() const = 0;
  virtual void SetMaxFogValue(float value) = 0;
  virtual NiAccumulator* GetSorter() const { return m_spAccum; }
  // A null sorter is ignored.
  virtual void SetSorter(NiAccumulator* sorter);
  virtual bool CreateSourceTextureData(NiSourceTexture* texture) = 0;
  virtual bool CreateRenderedTextureData(NiRenderedTexture* texture, uint32_t createArg) = 0;
  virtual bool CreateSourceCubeMapData(NiSourceCubeMap* texture) = 0;
  virtual bool CreateRenderedCubeMapData(NiRenderedCubeMap* texture) = 0;
  virtual bool CreateDynamicTextureData(NiDynamicTexture* texture) = 0;
  virtual void CreatePaletteData(NiPalette* palette) = 0;
  virtual bool CreateDepthStencilRendererData(NiDepthStencilBuffer* buffer, const NiPixelFormatDesc* format,
                                              uint32_t multisample) = 0;
  virtual void* LockDynamicTexture(const NiTexture::RendererData* data, int32_t& pitch) = 0;
  virtual bool UnLockDynamicTexture(const NiTexture::RendererData* data) = 0;
  virtual NiShader* CreateFragmentShader(NiMaterialDescriptor* descriptor) = 0;
  // Program caches of a material for the device's best shader profiles.
  virtual void RegisterShaderProfiles(NiMaterial* material, bool autoSave, bool writeSource, bool loadNow,
                                      bool locked, const char* directory) = 0;
  // RegisterShaderProfiles with the base's four switches and the materials' program folder.
  virtual void SetDefaultProgramCache(NiMaterial* material);
  virtual NiShader* CreateShadowWriteShader(NiMaterialDescriptor* descriptor) = 0;
  virtual void SetDrawModeCulling(bool cull) = 0;
  virtual void OnLockAcquired() {}
  virtual void OnLockReleased() {}

  // ---- frame, target and draw hooks ----
  virtual bool BeginFrame() = 0;
  virtual bool EndFrame() = 0;
  virtual bool DisplayFrame() = 0;
  virtual void ClearBuffer(const NiRect<float>* rect, uint32_t mode) = 0;
  // Location, then direction, up and right (world rotation columns 0, 1, 2).
  virtual void SetCameraData(const GePoint3& location, const GePoint3& direction, const GePoint3& up,
                             const GePoint3& right, const NiFrustum& frustum, const NiViewport& port) = 0;
  virtual void SetScreenSpaceCameraData(const NiViewport* port) = 0;
  virtual void GetCameraData(GePoint3& location, GePoint3& direction, GePoint3& up, GePoint3& right,
                             NiFrustum& frustum, NiViewport& port) = 0;
  virtual bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearMode) = 0;
  virtual bool Do_EndUsingRenderTargetGroup() = 0;
  // Stores both states as the current ones.
  virtual void BeginBatch(NiPropertyState* propertyState, NiDynamicEffectState* effectState);
  virtual void EndBatch() {}
  // Draw at once with the shape's own states (a renderer that batches overrides all four).
  virtual void BatchRenderShape(NiTriShape* shape);
  virtual void BatchRenderStrips(NiTriStrips* strips);
  virtual void RenderShape(NiTriShape* shape) = 0;
  virtual void RenderTristrips(NiTriStrips* strips) = 0;
  virtual void Do_RenderPoints(NiParticles* particles) = 0;
  virtual void Do_RenderLines(NiLines* lines) = 0;
  virtual void RenderScreenTexture(NiScreenTexture* texture) = 0;

  // ---- the base's own operations ----
  // The renderer lock: the first section (the acquire hook when it becomes held), then the
  // second; released in reverse.
  void LockRenderer();
  void UnlockRenderer();
  NiRecursiveLock& GetRendererLock() { return m_kRendererLock; }
  NiRecursiveLock& GetSecondLock() { return m_kSecondLock; }
  NiRecursiveLock& GetTextureLock() { return m_kTextureLock; }

  bool BeginOnScreenFrame();
  bool EndOnScreenFrame();
  bool DisplayOnScreenFrame();
  bool BeginOffScreenFrame();
  bool EndOffScreenFrame();
  uint32_t GetFrameState() const { return m_eFrameState; }
  uint32_t GetFrameID() const { return m_uiFrameID; }

  // In frame states 1 and 2 only, one group at a time; the renderer lock stays held while a
  // group is bound.
  bool BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearMode);
  bool BeginUsingDefaultRenderTargetGroup(uint32_t clearMode);
  bool EndUsingRenderTargetGroup();
  bool IsRenderTargetGroupActive() const { return m_bRenderTargetGroupActive; }

  // The camera's place, axes, frustum and port, in frame states 1 and 2 with a group bound.
  void SetCameraData(const NiCamera* camera);

  // u = x / width, v = 1 - y / height of buffer 0 of the group (the default group when
  // null); false when either is 0.
  bool ConvertPixelToNormalized(uint32_t x, uint32_t y, float& u, float& v,
                                const NiRenderTargetGroup* group = nullptr) const;

  // The shader drawn when a geometry's own cannot be; set by the device renderer.
  NiShader* GetErrorShader() const { return m_spErrorShader; }
  void SetErrorShader(NiShader* shader);

  NiMaterial* GetDefaultMaterial() const { return m_spDefaultMaterial; }
  void SetDefaultMaterial(NiMaterial* material) { m_spDefaultMaterial = material; }
  NiStandardMaterial* GetStandardMaterial() const { return m_spStandardMaterial; }
  NiPropertyState* GetCurrentPropertyState() const { return m_pkCurrProp; }
  // The states the next draw uses (a geometry drawn at once sets its own).
  void SetCurrentStates(NiPropertyState* propertyState, NiDynamicEffectState* effectState) {
    m_pkCurrProp = propertyState;
    m_pkCurrEffects = effectState;
  }
  // The geometry takes the default material (extra data -1) as its active one; without a
  // default material it is left with none active.
  virtual void ApplyDefaultMaterial(NiGeometry* geometry);
  NiDynamicEffectState* GetCurrentEffectState() const { return m_pkCurrEffects; }

  static NiRenderer* GetCurrent() { return ms_pkRenderer; }
  // Clears the current renderer (the engine library's shut-down).
  static void ClearCurrent() { ms_pkRenderer = nullptr; }

  // The same-named purge on the current renderer; false without one.
  static bool PurgeGeometryDataStatic(NiGeometryData* data);
  static bool PurgeMaterialStatic(NiMaterialProperty* material);
  static bool PurgeEffectDataStatic(NiDynamicEffect* effect);
  static bool PurgeScreenTextureDataStatic(NiScreenTexture* texture);
  static bool PurgeSkinPartitionDataStatic(NiSkinPartition* partition);
  static bool PurgeSkinInstanceDataStatic(NiSkinInstance* skin);

  // Program-cache switches handed on by SetDefaultProgramCache; only the write-source one
  // has a setter.
  static void SetWriteProgramSource(bool write) { ms_bWriteProgramSource = write; }
  static bool GetWriteProgramSource() { return ms_bWriteProgramSource; }

protected:
  NiPointer<NiObject> m_spReserved;
  NiPropertyState* m_pkCurrProp = nullptr;
  NiDynamicEffectState* m_pkCurrEffects = nullptr;
  NiStandardMaterialPtr m_spStandardMaterial;
  NiMaterialPtr m_spDefaultMaterial;
  NiAccumulatorPtr m_spAccum;
  NiPointer<NiShader> m_spErrorShader;
  float m_afReserved[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  NiRecursiveLock m_kRendererLock;
  NiRecursiveLock m_kSecondLock;
  NiRecursiveLock m_kTextureLock;
  bool m_bRenderTargetGroupActive = false;
  uint32_t m_eFrameState = FRAMESTATE_OUTSIDE_FRAME;
  uint32_t m_uiFrameID = 0;
  bool m_bTrailing = false;

private:
  static inline NiRenderer* ms_pkRenderer = nullptr;
  static inline bool ms_bLoadProgramCache = true;
  static inline bool ms_bAutoSaveProgramCache = true;
  static inline bool ms_bWriteProgramSource = true;
  static inline bool ms_bLockProgramCache = false;
};

using NiRendererPtr = NiPointer<NiRenderer>;
