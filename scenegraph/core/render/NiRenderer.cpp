/*
 * Runs the renderer's shared bookkeeping and leaves the device work to virtual hooks. An on-screen
 * frame goes from outside to inside to waiting for display and back, while an off-screen frame
 * skips the waiting state. Inside either kind, one render-target group at a time can be bound, and
 * the renderer lock is held from a successful begin to a successful end. Calls made in the wrong
 * state change nothing and return false, or return silently where there is no result.
 */
#include "scenegraph/core/render/NiRenderer.h"

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiShader.h"

NiImplementRTTI(NiRenderer, NiObject);

NiRenderer::NiRenderer() {
  // The renderer becomes current before the derived constructor has run, so code reached from this
  // constructor must not call the pure hooks.
  ms_pkRenderer = this;
  NiMaterialFragmentLibraryPtr library = NiStandardMaterial::CreateFragmentLibrary();
  m_spStandardMaterial = new NiStandardMaterial(library, false);
  m_spStandardMaterial->InstallFallbacks();
}

NiRenderer::~NiRenderer() {
  // Cleared first, so that a static purge triggered by the releases below returns false instead of
  // reaching hooks whose derived class is already destroyed.
  ms_pkRenderer = nullptr;
  m_spAccum = nullptr;
  m_spErrorShader = nullptr;
  m_spDefaultMaterial = nullptr;
  m_spStandardMaterial = nullptr;
  m_spReserved = nullptr;
}

const NiPixelFormatDesc* NiRenderer::FindClosestDepthStencilFormat(const NiPixelFormatDesc* frontBuffer) const {
  return FindClosestDepthStencilFormat(frontBuffer, 32, 8);
}

// The base precaches nothing and says so with false; a device renderer that can do it overrides
// this.
bool NiRenderer::PrecacheGeometry(NiGeometry*, uint32_t, uint32_t) { return false; }

bool NiRenderer::SaveScreenShot(const char*, uint32_t) { return false; }

void NiRenderer::ApplyDefaultMaterial(NiGeometry* geometry) {
  if (geometry) geometry->ApplyMaterial(m_spDefaultMaterial, NiMaterialInstance::DEFAULT_EXTRA_DATA);
}

void NiRenderer::SetErrorShader(NiShader* shader) { m_spErrorShader = shader; }

void NiRenderer::SetSorter(NiAccumulator* sorter) {
  if (sorter) m_spAccum = sorter;
}

void NiRenderer::SetDefaultProgramCache(NiMaterial* material) {
  // The switches follow the parameter order of RegisterShaderProfiles, not their declaration
  // order. All four are bool, so a swap would compile unnoticed.
  RegisterShaderProfiles(material, ms_bAutoSaveProgramCache, ms_bWriteProgramSource, ms_bLoadProgramCache,
                         ms_bLockProgramCache, NiMaterial::GetProgramDirectory());
}

void NiRenderer::BeginBatch(NiPropertyState* propertyState, NiDynamicEffectState* effectState) {
  // Both states are kept as plain pointers, so they must outlive the draws that use them.
  m_pkCurrProp = propertyState;
  m_pkCurrEffects = effectState;
}

void NiRenderer::BatchRenderShape(NiTriShape* shape) {
  if (!shape) return;
  // The shape's states replace those set by BeginBatch and must be stored before the draw, which
  // takes them from the current slots.
  m_pkCurrProp = shape->GetPropertyState();
  m_pkCurrEffects = shape->GetEffectState();
  RenderShape(shape);
}

void NiRenderer::BatchRenderStrips(NiTriStrips* strips) {
  if (!strips) return;
  m_pkCurrProp = strips->GetPropertyState();
  m_pkCurrEffects = strips->GetEffectState();
  RenderTristrips(strips);
}

void NiRenderer::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

// ---- lock ---------------------------------------------------------------------------------

void NiRenderer::LockRenderer() {
  m_kRendererLock.Lock();
  // A count of 1 means this call took the lock from free, so the hook runs once for the outermost
  // hold; a nested call sees 2 and skips it.
  if (m_kRendererLock.GetCount() == 1) OnLockAcquired();
  m_kSecondLock.Lock();
}

void NiRenderer::UnlockRenderer() {
  // The count is read before the first lock is released, so 1 marks the last hold, and the release
  // hook still runs under that lock.
  m_kSecondLock.Unlock();
  if (m_kRendererLock.GetCount() == 1) OnLockReleased();
  m_kRendererLock.Unlock();
}

// ---- frames -------------------------------------------------------------------------------

bool NiRenderer::BeginOnScreenFrame() {
  // The state is tested first, so BeginFrame is not called for a frame already open; if it fails,
  // the state stays outside.
  if (m_eFrameState != FRAMESTATE_OUTSIDE_FRAME || !BeginFrame()) return false;
  m_eFrameState = FRAMESTATE_INSIDE_FRAME;
  return true;
}

bool NiRenderer::EndOnScreenFrame() {
  if (m_eFrameState != FRAMESTATE_INSIDE_FRAME) return false;
  const bool ended = EndFrame();
  // A failed end abandons the frame: there is nothing to display, and a new frame can begin at
  // once.
  m_eFrameState = ended ? FRAMESTATE_WAITING_FOR_DISPLAY : FRAMESTATE_OUTSIDE_FRAME;
  return ended;
}

bool NiRenderer::DisplayOnScreenFrame() {
  if (m_eFrameState != FRAMESTATE_WAITING_FOR_DISPLAY) return false;
  const bool shown = DisplayFrame();
  // The state goes back to outside even when the display fails, but the frame ID counts only
  // frames that were shown.
  m_eFrameState = FRAMESTATE_OUTSIDE_FRAME;
  if (shown) ++m_uiFrameID;
  return shown;
}

bool NiRenderer::BeginOffScreenFrame() {
  if (m_eFrameState != FRAMESTATE_OUTSIDE_FRAME || !BeginFrame()) return false;
  m_eFrameState = FRAMESTATE_INSIDE_OFFSCREEN_FRAME;
  return true;
}

bool NiRenderer::EndOffScreenFrame() {
  if (m_eFrameState != FRAMESTATE_INSIDE_OFFSCREEN_FRAME) return false;
  const bool ended = EndFrame();
  // Off-screen frames have no display step, so the state returns to outside whatever EndFrame
  // reports, and the frame ID does not change.
  m_eFrameState = FRAMESTATE_OUTSIDE_FRAME;
  return ended;
}

// ---- render-target bracket --------------------------------------------------------------------

namespace {

// The waiting state does not count as inside, so no group can be bound between the end of a frame
// and its display.
bool InsideFrame(uint32_t state) {
  return state == NiRenderer::FRAMESTATE_INSIDE_FRAME || state == NiRenderer::FRAMESTATE_INSIDE_OFFSCREEN_FRAME;
}

}  // namespace

bool NiRenderer::BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearMode) {
  if (!InsideFrame(m_eFrameState) || m_bRenderTargetGroupActive) return false;
  // The engine's warning output discards NULL_TARGET_WARNING.
  if (!group) return false;
  // Taken before the hook and kept on success until EndUsingRenderTargetGroup; a refusal by the
  // hook must give it back here.
  LockRenderer();
  if (!Do_BeginUsingRenderTargetGroup(group, clearMode)) {
    UnlockRenderer();
    return false;
  }
  m_bRenderTargetGroupActive = true;
  return true;
}

bool NiRenderer::BeginUsingDefaultRenderTargetGroup(uint32_t clearMode) {
  if (!InsideFrame(m_eFrameState) || m_bRenderTargetGroupActive) return false;
  // A null default group is caught by the null test in the called method.
  return BeginUsingRenderTargetGroup(GetDefaultRenderTargetGroup(), clearMode);
}

bool NiRenderer::EndUsingRenderTargetGroup() {
  // If the hook fails, the group stays active and the lock stays held, so the call can be
  // repeated. Release the group before ending the frame, since this method refuses outside one.
  if (!InsideFrame(m_eFrameState) || !m_bRenderTargetGroupActive || !Do_EndUsingRenderTargetGroup()) return false;
  UnlockRenderer();
  m_bRenderTargetGroupActive = false;
  return true;
}

void NiRenderer::SetCameraData(const NiCamera* camera) {
  if (!camera || !InsideFrame(m_eFrameState) || !m_bRenderTargetGroupActive) return;
  // Direction, up and right share one type, so only their order tells the hook which is which.
  SetCameraData(camera->GetWorldLocation(), camera->GetWorldDirection(), camera->GetWorldUpVector(),
                camera->GetWorldRightVector(), camera->GetViewFrustum(), camera->GetViewPort());
}

bool NiRenderer::ConvertPixelToNormalized(uint32_t x, uint32_t y, float& u, float& v,
                                          const NiRenderTargetGroup* group) const {
  if (!group) group = GetDefaultRenderTargetGroup();
  if (!group) return false;
  const uint32_t width = group->GetWidth(0);
  const uint32_t height = group->GetHeight(0);
  if (width == 0 || height == 0) return false;
  // Pixel (200, 150) of an 800 by 600 buffer gives u = 0.25 and v = 0.75; row 0 gives v = 1.
  // Coordinates beyond the buffer are not clamped, and u and v stay untouched when the result is
  // false.
  u = float(x) / float(width);
  v = 1.0f - float(y) / float(height);
  return true;
}

// ---- static purge forwarders ------------------------------------------------------------------

bool NiRenderer::PurgeGeometryDataStatic(NiGeometryData* data) {
  // The forwarders let code without a renderer pointer purge device data, even after the renderer
  // is gone. False means either no current renderer or a refusal by the hook.
  return ms_pkRenderer && ms_pkRenderer->PurgeGeometryData(data);
}

bool NiRenderer::PurgeMaterialStatic(NiMaterialProperty* material) {
  return ms_pkRenderer && ms_pkRenderer->PurgeMaterial(material);
}

bool NiRenderer::PurgeEffectDataStatic(NiDynamicEffect* effect) {
  return ms_pkRenderer && ms_pkRenderer->PurgeEffectData(effect);
}

bool NiRenderer::PurgeScreenTextureDataStatic(NiScreenTexture* texture) {
  return ms_pkRenderer && ms_pkRenderer->PurgeScreenTextureData(texture);
}

bool NiRenderer::PurgeSkinPartitionDataStatic(NiSkinPartition* partition) {
  return ms_pkRenderer && ms_pkRenderer->PurgeSkinPartitionData(partition);
}

bool NiRenderer::PurgeSkinInstanceDataStatic(NiSkinInstance* skin) {
  return ms_pkRenderer && ms_pkRenderer->PurgeSkinInstanceData(skin);
}
