// A renderer for tests: records every hook it is asked with its arguments, answers with
// results the test sets, and makes plain device data where a hook must.
#pragma once
#include <string>
#include <vector>

#include "scenegraph/core/render/NiRenderer.h"

namespace niftest {

// Takes the place of a device renderer: the hooks that matter to tests append their name to calls,
// keep the arguments worth checking and answer from public fields that a test sets beforehand.
// Simple queries and a few setters only give fixed answers and leave no line. Some state flows
// back out: the group bound by a successful begin is what GetCurrentRenderTargetGroup returns
// until a successful end, and GetCameraData returns what the last SetCameraData stored. Draws also
// capture the property and effect state that is current at that moment.
class RecordingRenderer : public NiRenderer {
public:
  using NiRenderer::SetCameraData;

  // Holds the arguments of the last SetCameraData by value, so they outlive the caller's
  // variables.
  struct CameraData {
    GePoint3 location, direction, up, right;
    NiFrustum frustum;
    NiViewport port;
  };
  // Holds the arguments of the last RegisterShaderProfiles. Both pointers are kept as given, so
  // the directory text must still exist when a test reads it.
  struct ProgramCacheCall {
    NiMaterial* material = nullptr;
    bool autoSave = false, writeSource = false, loadNow = false, locked = false;
    const char* directory = nullptr;
  };

  // Every hook called, by name, in order.
  std::vector<std::string> calls;
  // Results the hooks give.
  uint32_t flags = 0;
  // Answer of GetMaxBuffersPerRenderTargetGroup; lower it to reach a caller's limit with fewer
  // buffers.
  uint32_t maxBuffers = 4;
  bool beginFrameResult = true, endFrameResult = true, displayResult = true;
  bool beginGroupResult = true, endGroupResult = true;
  bool createTextureResult = true, createRenderedResult = true, createDepthStencilResult = true;
  bool depthCompatible = true;
  // Answer of FindClosestDepthStencilFormat whatever depth and stencil were asked for. It stays
  // null, meaning no match, until a test sets it.
  const NiPixelFormatDesc* closestDepthFormat = nullptr;
  // Answers both the default group and the default back buffer, which is this group's buffer 0.
  NiRenderTargetGroupPtr defaultGroup;
  NiDepthStencilBufferPtr defaultDepthStencil;
  // What the hooks were given.
  CameraData camera;
  ProgramCacheCall programCache;
  // A plain pointer that does not keep the group alive; null when no group is bound.
  NiRenderTargetGroup* boundGroup = nullptr;
  // Mode of the last begin that succeeded. ClearBuffer records only its name and leaves this
  // unchanged.
  uint32_t clearMode = 0;
  // State seen by the last RenderShape or RenderTristrips; points, lines and screen textures do
  // not update it.
  NiPropertyState* shapeProperties = nullptr;
  NiDynamicEffectState* shapeEffects = nullptr;
  // Objects passed to the purge hooks, in call order. The addresses serve for comparison only,
  // since an object may be gone by the time a test looks.
  std::vector<const void*> purged;
  uint32_t lockAcquired = 0, lockReleased = 0;
  // Lock count read inside the last begin hook, so a test can tell whether the renderer lock was
  // held at that point.
  uint32_t lockCountInBegin = 0;

  // Compares whole names, so counting "SetBackgroundColor" leaves out "SetBackgroundColorA", the
  // overload with alpha. Each comparison adds 0 or 1.
  uint32_t Count(const std::string& name) const {
    uint32_t n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }

  const char* GetDriverInfo() const override { return "recording"; }
  uint32_t GetFlags() const override { return flags; }
  void SetDepthClear(float) override { calls.push_back("SetDepthClear"); }
  float GetDepthClear() const override { return 1.0f; }
  void SetBackgroundColor(const NiColorA&) override { calls.push_back("SetBackgroundColorA"); }
  void SetBackgroundColor(const NiColor&) override { calls.push_back("SetBackgroundColor"); }
  void GetBackgroundColor(NiColorA& c) const override { c = NiColorA(); }
  void SetStencilClear(uint32_t) override { calls.push_back("SetStencilClear"); }
  uint32_t GetStencilClear() const override { return 0; }
  bool ValidateRenderTargetGroup(NiRenderTargetGroup*) override { return true; }
  bool IsDepthBufferCompatible(Ni2DBuffer*, NiDepthStencilBuffer*) override {
    calls.push_back("IsDepthBufferCompatible");
    return depthCompatible;
  }
  NiRenderTargetGroup* GetDefaultRenderTargetGroup() const override { return defaultGroup; }
  const NiRenderTargetGroup* GetCurrentRenderTargetGroup() const override { return boundGroup; }
  NiDepthStencilBuffer* GetDefaultDepthStencilBuffer() const override { return defaultDepthStencil; }
  // Without a default group there is no back buffer either, so null is returned instead of
  // reaching through an empty pointer.
  Ni2DBuffer* GetDefaultBackBuffer() const override { return defaultGroup ? defaultGroup->GetBuffer(0) : nullptr; }
  const NiPixelFormatDesc* FindClosestPixelFormat(const NiTexture::FormatPrefs&) const override { return nullptr; }
  using NiRenderer::FindClosestDepthStencilFormat;
  const NiPixelFormatDesc* FindClosestDepthStencilFormat(const NiPixelFormatDesc*, uint32_t depth,
                                                         uint32_t stencil) const override {
    // This hook is const and cannot append to calls, so the requested bit counts are its only
    // trace.
    lastDepthBits = depth;
    lastStencilBits = stencil;
    return closestDepthFormat;
  }
  // Mutable because the const format query writes them.
  mutable uint32_t lastDepthBits = 0, lastStencilBits = 0;
  uint32_t GetMaxBuffersPerRenderTargetGroup() const override { return maxBuffers; }
  bool GetIndependentBufferBitDepths() const override { return true; }
  void UseRendererDefaultMaterial() override { calls.push_back("UseRendererDefaultMaterial"); }
  bool PrecacheTexture(NiTexture*) override { return true; }
  bool SetMipmapSkipLevel(uint32_t) override { return true; }
  uint32_t GetMipmapSkipLevel() const override { return 0; }
  NiShaderDeclaration* CreateShaderDeclaration(uint32_t, uint32_t) override { return nullptr; }
  // The purge hooks share Purge, which records the name and the object and reports success without
  // releasing anything.
  bool PurgeGeometryData(NiGeometryData* d) override { return Purge("PurgeGeometryData", d); }
  bool PurgeMaterial(NiMaterialProperty* m) override { return Purge("PurgeMaterial", m); }
  bool PurgeEffectData(NiDynamicEffect* e) override { return Purge("PurgeEffectData", e); }
  bool PurgeScreenTextureData(NiScreenTexture* t) override { return Purge("PurgeScreenTextureData", t); }
  bool PurgeSkinPartitionData(NiSkinPartition* p) override { return Purge("PurgeSkinPartitionData", p); }
  bool PurgeSkinInstanceData(NiSkinInstance* s) override { return Purge("PurgeSkinInstanceData", s); }
  bool PurgeTextureData(NiTexture* t) override { return Purge("PurgeTextureData", t); }
  bool PurgeAllTextures(bool) override { return true; }
  NiPixelData* TakeScreenShot(const NiRect<uint32_t>*, const NiRenderTargetGroup*) override { return nullptr; }
  bool FastCopy(Ni2DBuffer*, Ni2DBuffer*, const NiRect<uint32_t>*, uint32_t, uint32_t) override {
    calls.push_back("FastCopy");
    return true;
  }
  bool Copy(Ni2DBuffer*, Ni2DBuffer*, const NiRect<uint32_t>*, const NiRect<uint32_t>*, uint32_t) override {
    calls.push_back("Copy");
    return true;
  }
  bool GetLeftRightSwap() const override { return false; }
  bool SetLeftRightSwap(bool) override { return true; }
  float GetMaxFogValue() const override { return 1.0f; }
  void SetMaxFogValue(float) override {}
  bool CreateSourceTextureData(NiSourceTexture* t) override {
    calls.push_back("CreateSourceTextureData");
    // The data takes the texture's own size, so a 64x32 texture gets 64x32 data. With
    // createTextureResult false nothing is attached, and the caller sees a failed creation.
    if (createTextureResult) t->SetRendererData(new NiTexture::RendererData(t->GetWidth(), t->GetHeight()));
    return createTextureResult;
  }
  bool CreateRenderedTextureData(NiRenderedTexture*, uint32_t) override {
    calls.push_back("CreateRenderedTextureData");
    // Reports the chosen result but attaches no renderer data, even on success.
    return createRenderedResult;
  }
  // Shares createTextureResult with plain source textures, so one switch fails both; unlike them,
  // a cube map gets no data attached.
  bool CreateSourceCubeMapData(NiSourceCubeMap* t) override {
    calls.push_back("CreateSourceCubeMapData");
    return createTextureResult;
  }
  bool CreateRenderedCubeMapData(NiRenderedCubeMap*) override { return false; }
  bool CreateDynamicTextureData(NiDynamicTexture*) override { return false; }
  void CreatePaletteData(NiPalette*) override { calls.push_back("CreatePaletteData"); }
  bool CreateDepthStencilRendererData(NiDepthStencilBuffer* buffer, const NiPixelFormatDesc* format,
                                      uint32_t multisample) override {
    calls.push_back("CreateDepthStencilRendererData");
    // On success the buffer receives data carrying the requested format and multisample value; on
    // failure its renderer data is left as it was.
    if (createDepthStencilResult) buffer->SetRendererData(new Ni2DBuffer::RendererData(format, multisample));
    return createDepthStencilResult;
  }
  void* LockDynamicTexture(const NiTexture::RendererData*, int32_t&) override { return nullptr; }
  bool UnLockDynamicTexture(const NiTexture::RendererData*) override { return false; }
  NiShader* CreateFragmentShader(NiMaterialDescriptor*) override { return nullptr; }
  void RegisterShaderProfiles(NiMaterial* material, bool autoSave, bool writeSource, bool loadNow, bool locked,
                              const char* directory) override {
    calls.push_back("RegisterShaderProfiles");
    // The whole struct is replaced, so only the latest registration can be read back; calls still
    // shows how many there were.
    programCache = ProgramCacheCall{material, autoSave, writeSource, loadNow, locked, directory};
  }
  NiShader* CreateShadowWriteShader(NiMaterialDescriptor*) override { return nullptr; }
  void SetDrawModeCulling(bool) override {}
  // The two lock hooks count instead of adding lines, so locking does not disturb the order a test
  // expects in calls.
  void OnLockAcquired() override { ++lockAcquired; }
  void OnLockReleased() override { ++lockReleased; }
  bool BeginFrame() override {
    calls.push_back("BeginFrame");
    return beginFrameResult;
  }
  bool EndFrame() override {
    calls.push_back("EndFrame");
    return endFrameResult;
  }
  bool DisplayFrame() override {
    calls.push_back("DisplayFrame");
    return displayResult;
  }
  void ClearBuffer(const NiRect<float>*, uint32_t) override { calls.push_back("ClearBuffer"); }
  void SetCameraData(const GePoint3& location, const GePoint3& direction, const GePoint3& up, const GePoint3& right,
                     const NiFrustum& frustum, const NiViewport& port) override {
    calls.push_back("SetCameraData");
    // Overwrites the previous camera; GetCameraData hands these same values back.
    camera = CameraData{location, direction, up, right, frustum, port};
  }
  // Records the name only: the viewport is dropped and the stored camera stays as it was.
  void SetScreenSpaceCameraData(const NiViewport*) override { calls.push_back("SetScreenSpaceCameraData"); }
  // Leaves no line in calls. Before any SetCameraData it returns the members as they were
  // default-constructed.
  void GetCameraData(GePoint3& location, GePoint3& direction, GePoint3& up, GePoint3& right, NiFrustum& frustum,
                     NiViewport& port) override {
    location = camera.location;
    direction = camera.direction;
    up = camera.up;
    right = camera.right;
    frustum = camera.frustum;
    port = camera.port;
  }
  bool Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t mode) override {
    calls.push_back("BeginUsingRenderTargetGroup");
    // Read before the result is considered, so the count is updated for a refused begin too.
    lockCountInBegin = GetRendererLock().GetCount();
    // A refused begin keeps the earlier group and mode. With A bound, a failing begin for B still
    // reports A as current.
    if (beginGroupResult) {
      boundGroup = group;
      clearMode = mode;
    }
    return beginGroupResult;
  }
  bool Do_EndUsingRenderTargetGroup() override {
    calls.push_back("EndUsingRenderTargetGroup");
    // When the end is set to fail, the group stays bound, as it would after an end that did not
    // happen.
    if (endGroupResult) boundGroup = nullptr;
    return endGroupResult;
  }
  // Triangle shapes and strips go through RecordDraw to capture the render state; the draw hooks
  // below them record just a name.
  void RenderShape(NiTriShape*) override { RecordDraw("RenderShape"); }
  void RenderTristrips(NiTriStrips*) override { RecordDraw("RenderTristrips"); }
  void Do_RenderPoints(NiParticles*) override { calls.push_back("RenderPoints"); }
  void Do_RenderLines(NiLines*) override { calls.push_back("RenderLines"); }
  void RenderScreenTexture(NiScreenTexture*) override { calls.push_back("RenderScreenTexture"); }

private:
  // The name and the object are added together, so the n-th entry of purged belongs to the n-th
  // purge line in calls.
  bool Purge(const char* name, const void* object) {
    calls.push_back(name);
    purged.push_back(object);
    return true;
  }
  void RecordDraw(const char* name) {
    calls.push_back(name);
    // Read during the draw, because the caller may change the current states once the hook
    // returns. The pointers are borrowed.
    shapeProperties = GetCurrentPropertyState();
    shapeEffects = GetCurrentEffectState();
  }
};

}  // namespace niftest
