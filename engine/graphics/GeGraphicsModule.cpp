/*
 * Runs a frame from opening to display and holds the state its parts share: the bound target, the
 * current camera, the visible set and the device-lost flag. Init prepares files, configuration,
 * renderer, post-processing and culler, in that order. A main frame then goes from BeginMainFrame
 * to PresentFrame, an off-screen one from BeginFrame to EndFrame, and the renderer's frame state
 * decides which closing call takes effect. Within a frame, objects pass through the culler either
 * into a set collected between BeginVisibleSet and DrawVisibleSet, or straight to drawing. The
 * device callbacks drop the post-processing group on loss and build it again after the reset.
 */
#include "engine/graphics/GeGraphicsModule.h"

#include <windows.h>

#include <cstring>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeAccumulator.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/graphics/GeShaderLibraries.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiFrustumCuller.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "scenegraph/material/NiMaterial.h"

namespace {

int32_t g_materialSortType = 1;
// Not owned: the source has to outlive the module, whose destructor still calls its reset
// function.
const GeScreenBumpSource* g_bumpSource = nullptr;

// Indexed by ConstantName, so the order must match that enum: LIGHTING_MODE is 6 and gives
// "nLightingMode". "ModelMaterial" stands at both 3 and 7, matching MODEL_MATERIAL and
// MODEL_MATERIAL_2.
constexpr const char* kConstantNames[GeGraphicsModuleImpl::CONSTANT_NAME_COUNT] = {
    "AmbientColor",  "DiffuseColor",  "Alpha",         "ModelMaterial",     "AlphaBlending",
    "nVCSourceMode", "nLightingMode", "ModelMaterial", "ViewProjectMatrix", "TextureTransform",
};

}  // namespace

void SetMaterialSortType(int32_t type) { g_materialSortType = type; }
int32_t GetMaterialSortType() { return g_materialSortType; }
void SetScreenBumpSource(const GeScreenBumpSource* source) { g_bumpSource = source; }
const GeScreenBumpSource* GetScreenBumpSource() { return g_bumpSource; }

// ---- camera and targets -----------------------------------------------------------------------

GeCamera::GeCamera(NiCamera* camera) { SetNiCamera(camera); }

GeCamera::~GeCamera() { SetNiCamera(nullptr); }

void GeCamera::SetNiCamera(NiCamera* camera) {
  // The new camera gains its reference before the old one loses its own, so setting the same
  // camera again cannot destroy it in between.
  if (camera) camera->AddReference();
  if (m_pkCamera) m_pkCamera->Release();
  m_pkCamera = camera;
}

void GeCamera::Apply() {
  if (NiRenderer* renderer = NiRenderer::GetCurrent(); renderer && m_pkCamera) renderer->SetCameraData(m_pkCamera);
}

GeTargetImpl::GeTargetImpl(float width, float height, bool ownDepthStencil)
    : m_afSize{width, height}, m_bOwnDepthStencil(ownDepthStencil) {
  // Buffers may fail to be made here; the object still exists, with a null group, and SetTarget
  // tries again when it binds the target.
  CreateBuffers();
}

GeTargetImpl::~GeTargetImpl() { ReleaseBuffers(); }

void GeTargetImpl::ReleaseBuffers() {
  if (m_pkTexture) m_pkTexture->Release();
  m_pkTexture = nullptr;
  if (m_pkTargetGroup) m_pkTargetGroup->Release();
  m_pkTargetGroup = nullptr;
}

void GeTargetImpl::SetSize(const float size[2]) {
  // An unchanged size keeps the texture and its contents; any other size discards both through
  // CreateBuffers.
  if (size[0] == m_afSize[0] && size[1] == m_afSize[1]) return;
  m_afSize[0] = size[0];
  m_afSize[1] = size[1];
  CreateBuffers();
}

bool GeTargetImpl::CreateBuffers() {
  // The old buffers go first, so a failure below leaves the target with none rather than with ones
  // of the wrong size.
  ReleaseBuffers();
  // Truncated towards zero; negative, NaN and huge sizes make nothing.
  const float w = m_afSize[0], h = m_afSize[1];
  // Written as negated range tests because every comparison with NaN is false, which makes NaN
  // fail here too. 0.9 is refused, while 640.9 passes and becomes 640 in the casts below.
  if (!(w >= 1.0f && w < 65536.0f) || !(h >= 1.0f && h < 65536.0f)) return false;
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = 2;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_SMOOTH;
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  NiRenderedTexture* texture =
      NiRenderedTexture::Create(uint32_t(w), uint32_t(h), NiRenderer::GetCurrent(), prefs, 256);
  if (!texture) return false;
  texture->AddReference();
  m_pkTexture = texture;
  NiRenderTargetGroup* group = NiRenderTargetGroup::Create(texture->GetBuffer(), NiRenderer::GetCurrent(),
                                                           m_bUseDefaultDepthStencil, m_bOwnDepthStencil);
  // The result answers for the texture alone: a null group still returns true, so code that binds
  // the target tests GetTargetGroup itself.
  if (group) group->AddReference();
  m_pkTargetGroup = group;
  return true;
}

// ---- the module -------------------------------------------------------------------------------

GeGraphicsModuleImpl::GeGraphicsModuleImpl() : m_pkNullGroup(new GePostProcessGroupNull) { RegisterFXXProgramCreator(); }

GeGraphicsModuleImpl::~GeGraphicsModuleImpl() {
  RemoveFXXProgramCreator();
  delete m_pkNullGroup;
  m_pkNullGroup = nullptr;
  // The effects go while the renderer still exists, and the culler goes before the visible array
  // because it was built on a raw pointer to that array.
  delete m_pkPostProcess;
  m_pkPostProcess = nullptr;
  m_pkCuller = nullptr;
  m_pkVisible.reset();
  if (m_pkRenderer) {
    m_pkRenderer->Release();
    m_pkRenderer = nullptr;
    NiDX9SystemInfo::Release();
  }
  // Only the pointer is cleared; the reference belonged to the renderer released above.
  m_pkAccumulator = nullptr;
  if (g_bumpSource && g_bumpSource->reset) g_bumpSource->reset();
  for (auto& name : m_akNames) name.reset();
  // The global image hooks are taken back only if this module installed them.
  if (m_bInstalledImageReader) {
    platform::d3dx9::SetImageDecoder(nullptr);
    NiImageFileReader::SetInstance(nullptr);
  }
  // These flags are static and outlive the object, so they are put back for a module created
  // later.
  ms_bDeviceLost = false;
  GeDX9Renderer::SetConfigurationPresent(false);
}

const NiInternedString* GeGraphicsModuleImpl::GetConstantName(uint32_t which) const {
  return which < CONSTANT_NAME_COUNT ? m_akNames[which].get() : nullptr;
}

// Can be called again after a failure: names, image reader, renderer, post-processing group,
// visible array and culler are each made only if still absent. A false result leaves the steps
// already done in place.
bool GeGraphicsModuleImpl::Init(HWND window, uint32_t width, uint32_t height) {
  if (!window) return false;
  // The engine's files open through the game file system from graphics start-up on.
  GeNiFile::InstallHooks();
  for (uint32_t i = 0; i < CONSTANT_NAME_COUNT; ++i) {
    if (!m_akNames[i]) m_akNames[i] = std::make_unique<NiInternedString>(kConstantNames[i]);
  }
  PathManager* paths = PathManager::Instance();
  NiMaterial::SetProgramDirectory(paths ? paths->GetFolder("StandardShader") : "");
  NiRenderer::SetWriteProgramSource(false);
  // Every image file and pixel conversion goes through the game's reader, D3DX's TGA and BMP
  // files too.
  if (!m_bInstalledImageReader) {
    NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
    platform::d3dx9::SetImageDecoder(&NiDefaultImageFileReader::DecodeForD3DX);
    m_bInstalledImageReader = true;
  }
  NiSourceTexture::SetMipmapByDefault(true);

  bool perfHud = false;
  {
    const std::string name = std::string(paths ? paths->GetFolder("Config") : "") + "GeGraphicsConfig";
    std::unique_ptr<FcfDocument> config = FcfDocument::Load(name.c_str());
    // Without the configuration there is no renderer: this return comes before its creation.
    if (!config) return false;
    GeDX9Renderer::SetConfigurationPresent(true);
    ms_bGlossRender = config->GetBool("GlossRender", true);
    ms_bGlowRender = config->GetBool("GlowRender", true);
    // Changes UseFlags from 96 to 104, the value ChangeResolution hands to the device's
    // re-creation.
    m_bConfigured = true;
    perfHud = config->GetBool("NVPerfHUD", false);
  }
  if (!m_pkRenderer && !CreateRendererWithRetry(window, width, height, perfHud)) return false;
  // Replaces the "StandardShader" directory set earlier with the S folder of the current shader
  // level.
  NiMaterial::SetProgramDirectory(GetShaderFolder(false).c_str());
  if (!m_pkPostProcess && !CreatePostProcessGroup()) return false;
  if (!m_pkVisible) m_pkVisible = std::make_unique<NiVisibleArray>(1024, 1024);
  if (!m_pkCuller) m_pkCuller = new NiFrustumCuller(m_pkVisible.get());
  return m_pkCuller != nullptr;
}

void GeGraphicsModuleImpl::SetClearColor(const GeColor& color) {
  // An equal colour causes no renderer calls. A new one is stored even without a renderer, so
  // GetClearColor reports it in either case.
  if (!(color != m_kClearColor)) return;
  m_kClearColor = color;
  if (!m_pkRenderer) return;
  m_pkRenderer->SetBackgroundColor(NiColorA(color.r, color.g, color.b, color.a));
  m_pkRenderer->SetStencilClear(0);
}

void GeGraphicsModuleImpl::SetDepthBias(float bias) {
  if (!m_pkRenderer) return;
  IDirect3DDevice9* device = m_pkRenderer->GetD3DDevice();
  if (!device) return;
  const float slope = 0.001f;
  DWORD bits;
  // SetRenderState takes a DWORD, but these two states expect the bit pattern of a float. A plain
  // conversion would turn 0.001 into 0, so the bytes are copied.
  std::memcpy(&bits, &slope, sizeof bits);
  device->SetRenderState(D3DRS_SLOPESCALEDEPTHBIAS, bits);
  std::memcpy(&bits, &bias, sizeof bits);
  device->SetRenderState(D3DRS_DEPTHBIAS, bits);
}

uint32_t GeGraphicsModuleImpl::FrameState() const { return m_pkRenderer ? m_pkRenderer->GetFrameState() : OUTSIDE; }

namespace {

// The renderer base's condition for the screen-space camera and a group's release: in a frame
// with a group bound, or in the internal state.
bool CanUseBoundGroup(NiRenderer* renderer) {
  const uint32_t state = renderer->GetFrameState();
  if (state == GeGraphicsModuleImpl::INTERNAL) return true;
  return (state == GeGraphicsModuleImpl::MAIN_FRAME || state == GeGraphicsModuleImpl::OFFSCREEN_FRAME) &&
         renderer->IsRenderTargetGroupActive();
}

}  // namespace

void GeGraphicsModuleImpl::SetCamera(GeCamera* camera) {
  // No reference is taken: the wrapper must stay alive until another camera or null is set, since
  // projection and culling read it later.
  m_pkCamera = camera;
  if (camera) {
    camera->Apply();
  } else if (m_pkRenderer && CanUseBoundGroup(m_pkRenderer)) {
    // With no scene camera the renderer falls back to screen-space data, but only in a state that
    // accepts it.
    m_pkRenderer->SetScreenSpaceCameraData(nullptr);
  }
}

GeTarget* GeGraphicsModuleImpl::CreateTarget(float width, float height) {
  return new (std::nothrow) GeTargetImpl(width, height, true);
}

void GeGraphicsModuleImpl::DestroyTarget(GeTarget* target) {
  if (!target) return;
  // The target may be the bound one, so it is unbound before the delete; otherwise m_pkTarget and
  // the renderer would keep using freed buffers. If a different target is bound, that one gives
  // way to the back buffer as well.
  SetTarget(nullptr, false);
  delete target;
}

void GeGraphicsModuleImpl::ReleaseBoundGroup() {
  if (m_pkRenderer && m_pkRenderer->IsRenderTargetGroupActive()) m_pkRenderer->EndUsingRenderTargetGroup();
}

GeTarget* GeGraphicsModuleImpl::BindTarget(GeTarget* target, uint32_t clearMask, bool createBuffers) {
  // Binding the target that is already current does nothing at all, so its clear mask is not
  // applied either.
  if (target == m_pkTarget) return target;
  GeTarget* previous = m_pkTarget;
  m_pkTarget = target;
  // The active group must end before another begins. m_pkTarget is already updated by then, so the
  // choice is remembered even when there is no renderer.
  ReleaseBoundGroup();
  if (!m_pkRenderer) return previous;
  // The cast relies on every target being a GeTargetImpl, which is what CreateTarget makes.
  if (auto* impl = static_cast<GeTargetImpl*>(target)) {
    if (!impl->GetTargetGroup() && createBuffers) impl->CreateBuffers();
    // A target without buffers binds nothing: the renderer refuses a null group.
    if (impl->GetTargetGroup()) m_pkRenderer->BeginUsingRenderTargetGroup(impl->GetTargetGroup(), clearMask);
  } else {
    m_pkRenderer->BeginUsingDefaultRenderTargetGroup(clearMask);
  }
  return previous;
}

GeTarget* GeGraphicsModuleImpl::SetTarget(GeTarget* target, bool clear) {
  return BindTarget(target, clear ? uint32_t(NiRenderer::CLEAR_ALL) : 0u, true);
}

GeTarget* GeGraphicsModuleImpl::SetTargetNoClear(GeTarget* target, uint32_t clearMask) {
  // Unlike SetTarget, this does not try to make missing buffers; such a target becomes current
  // with no group bound.
  return BindTarget(target, clearMask, false);
}

GePostProcessGroup* GeGraphicsModuleImpl::GetPostProcessGroup() {
  if (m_pkPostProcess) return m_pkPostProcess;
  return m_pkNullGroup;
}

// Runs at the start of each successful frame, so for the HDR and screen-bump effects the options
// override whatever SetEffectEnabled chose before.
void GeGraphicsModuleImpl::ApplyPostProcessOptions() {
  if (!m_pkPostProcess) return;
  const GeRendererOptionSettings& options = GetDisplaySettings().renderer;
  m_pkPostProcess->SetEffectEnabled(GePostProcessGroup::HDR, options.postProcess);
  if (m_pkPostProcess->FindEffect(GePostProcessGroup::SCREEN_BUMP)) {
    // Screen bump needs the quality option, an installed source, its active function and a true
    // answer from it; the order of the tests keeps null pointers from being called.
    m_pkPostProcess->SetEffectEnabled(GePostProcessGroup::SCREEN_BUMP,
                                      options.topEffectQuality && g_bumpSource && g_bumpSource->active &&
                                          g_bumpSource->active());
  }
}

bool GeGraphicsModuleImpl::BeginMainFrame(bool clear) {
  if (!m_pkRenderer) return false;
  // Screen size and bucket mode are refreshed before the state test, so they are current even when
  // the frame is refused.
  if (Ni2DBuffer* back = m_pkRenderer->GetDefaultBackBuffer()) {
    m_afScreenSize[0] = float(back->GetWidth());
    m_afScreenSize[1] = float(back->GetHeight());
  }
  if (m_pkAccumulator) m_pkAccumulator->SetBucketMode(g_materialSortType);
  if (FrameState() != OUTSIDE || !m_pkRenderer->BeginFrame()) return false;
  m_pkRenderer->SetFrameState(MAIN_FRAME);
  // The frame is already open here, so after this false result PresentFrame is still needed to
  // bring the state back to OUTSIDE.
  if (ms_bDeviceLost) return false;
  // Null means the back buffer. The group is begun directly because SetTarget(nullptr) would
  // return early if the target were already null.
  m_pkTarget = nullptr;
  m_pkRenderer->BeginUsingDefaultRenderTargetGroup(clear ? uint32_t(NiRenderer::CLEAR_ALL) : 0u);
  ApplyPostProcessOptions();
  return true;
}

// The off-screen counterpart of BeginMainFrame: it always clears, leaves the screen size alone and
// is closed by EndFrame without displaying anything.
bool GeGraphicsModuleImpl::BeginFrame() {
  if (!m_pkRenderer || FrameState() != OUTSIDE || !m_pkRenderer->BeginFrame()) return false;
  m_pkRenderer->SetFrameState(OFFSCREEN_FRAME);
  if (ms_bDeviceLost) return false;
  m_pkTarget = nullptr;
  m_pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
  ApplyPostProcessOptions();
  return true;
}

void GeGraphicsModuleImpl::EndFrame() {
  if (!m_pkRenderer) return;
  if (!ms_bDeviceLost) {
    ReleaseBoundGroup();
    m_pkTarget = nullptr;
  }
  // Inside a main frame this method only unbinds the target; the frame stays open until
  // PresentFrame closes it.
  if (FrameState() == OFFSCREEN_FRAME) {
    m_pkRenderer->EndFrame();
    m_pkRenderer->SetFrameState(OUTSIDE);
  }
}

// Resets only the renderer's view. m_pkCamera stays, so WorldToScreen and SubmitObject go on using
// the scene camera.
void GeGraphicsModuleImpl::ClearRendererCamera() {
  if (ms_bDeviceLost || !m_pkRenderer) return;
  if (CanUseBoundGroup(m_pkRenderer)) m_pkRenderer->SetScreenSpaceCameraData(nullptr);
}

void GeGraphicsModuleImpl::PresentFrame() {
  if (m_pkRenderer) {
    if (!ms_bDeviceLost) {
      ReleaseBoundGroup();
      m_pkTarget = nullptr;
    }
    // A main frame moves from 1 to 3 when it ends well and back to 0 otherwise. The state is read
    // again below, so only a properly ended frame is displayed.
    if (FrameState() == MAIN_FRAME) m_pkRenderer->SetFrameState(m_pkRenderer->EndFrame() ? WAITING_FOR_DISPLAY : OUTSIDE);
    if (FrameState() == WAITING_FOR_DISPLAY) {
      const bool shown = m_pkRenderer->DisplayFrame();
      m_pkRenderer->SetFrameState(OUTSIDE);
      // The frame ID advances only for frames that really reached the display.
      if (shown) m_pkRenderer->IncrementFrameID();
    }
  }
  const GeRendererOptionSettings& options = GetDisplaySettings().renderer;
  // Changed display options take effect here, after a main frame has been closed, by re-creating
  // the device at the last requested size.
  if (options.multisample != m_uiMultisampleInUse || options.verticalSync != m_bPresentIntervalInUse) {
    ChangeResolution(m_uiRequestedWidth, m_uiRequestedHeight);
  }
}

bool GeGraphicsModuleImpl::ChangeResolution(uint32_t width, uint32_t height) {
  if (!m_pkRenderer) return false;
  const GeRendererOptionSettings& options = GetDisplaySettings().renderer;
  // Recorded before the attempt, so a failed re-creation is not repeated by every following
  // PresentFrame.
  m_uiMultisampleInUse = options.multisample;
  m_bPresentIntervalInUse = options.verticalSync;
  m_uiRequestedWidth = width;
  m_uiRequestedHeight = height;
  // The effects are dropped before the device is re-created and built anew afterwards, whatever
  // the outcome. The new group does not inherit the switches of the old one.
  DestroyPostProcessGroup();
  const uint32_t status = m_pkRenderer->Recreate(
      width, height, UseFlags(), m_hWindow, NiDX9Renderer::FBFMT_UNKNOWN, D3DFMT_UNKNOWN,
      options.verticalSync ? NiDX9Renderer::PRESENT_INTERVAL_ONE : NiDX9Renderer::PRESENT_INTERVAL_IMMEDIATE,
      NiDX9Renderer::SWAPEFFECT_DEFAULT, options.multisample, 1, 0);
  CreatePostProcessGroup();
  return status != NiDX9Renderer::RECREATESTATUS_FAILED;
}

void GeGraphicsModuleImpl::SetEffectEnabled(bool enabled, int32_t kind) {
  GetPostProcessGroup()->SetEffectEnabled(kind, enabled);
}

bool GeGraphicsModuleImpl::CreatePostProcessGroup() {
  // Refusing to replace an existing group lets the reset callback and ChangeResolution both ask
  // for one without leaking the first.
  if (m_pkPostProcess) return false;
  m_pkPostProcess = new (std::nothrow) GePostProcessGroupImpl;
  if (!m_pkPostProcess) return false;
  for (int32_t kind : {4, 2, 3, 0, 5, 6, 7, 8, 10}) m_pkPostProcess->AddEffect(kind);
  return true;
}

bool GeGraphicsModuleImpl::DestroyPostProcessGroup() {
  delete m_pkPostProcess;
  m_pkPostProcess = nullptr;
  return true;
}

// Gives pixels from the top left of the bound target, or of the back buffer when none is bound.
// Without a camera the default point is returned.
GePoint GeGraphicsModuleImpl::WorldToScreen(const GePoint3& point) {
  GePoint result;
  NiCamera* camera = m_pkCamera ? m_pkCamera->GetNiCamera() : nullptr;
  if (!camera) return result;
  float u = 0.0f, v = 0.0f;
  camera->ProjectToScreen(point, u, v, 1e-5f);
  float width = 0.0f, height = 0.0f;
  if (m_pkTarget) {
    width = m_pkTarget->GetSize()[0];
    height = m_pkTarget->GetSize()[1];
  } else if (Ni2DBuffer* back = m_pkRenderer ? m_pkRenderer->GetDefaultBackBuffer() : nullptr) {
    width = float(back->GetWidth());
    height = float(back->GetHeight());
  }
  result.x = u * width;
  // v grows upwards while screen rows grow downwards: on a 1024 by 768 buffer, u = 0.5 and v =
  // 0.75 give x = 512 and y = 192.
  result.y = (1.0f - v) * height;
  return result;
}

// ---- passes -----------------------------------------------------------------------------------

NiVisibleArray* GeGraphicsModuleImpl::BeginVisibleSet(bool sortAlpha) {
  if (m_pkAccumulator) m_pkAccumulator->SetSortAlpha(sortAlpha);
  m_bImmediate = false;
  if (m_pkVisible) m_pkVisible->RemoveAll();
  return m_pkVisible.get();
}

bool GeGraphicsModuleImpl::SubmitObject(NiAVObject* object) {
  if (!object) return false;
  // Reports success while the device is lost, although nothing is culled or drawn.
  if (ms_bDeviceLost) return true;
  NiCamera* camera = m_pkCamera ? m_pkCamera->GetNiCamera() : nullptr;
  if (!camera || !m_pkCuller || !m_pkVisible) return false;
  if (!m_bImmediate) {
    const uint32_t before = m_pkVisible->GetSize();
    // With a null array the culler fills the one it was built with, m_pkVisible, so growth of that
    // array tells whether any of the object was visible.
    m_pkCuller->Cull(camera, object, nullptr);
    return m_pkVisible->GetSize() > before;
  }
  // Immediate drawing uses an array of its own, which leaves the last collected set and
  // VisibleSetSize untouched.
  NiVisibleArray immediate(8, 8);
  m_pkCuller->Cull(camera, object, &immediate);
  NiDrawVisibleArray(camera, immediate);
  return immediate.GetSize() > 0;
}

NiCamera* GeGraphicsModuleImpl::DrawVisibleSet() {
  NiCamera* camera = m_pkCamera ? m_pkCamera->GetNiCamera() : nullptr;
  if (camera && m_pkVisible) NiDrawVisibleArray(camera, *m_pkVisible);
  // The return to immediate mode happens even without a camera, so a pass always ends here. The
  // set itself is not emptied.
  m_bImmediate = true;
  if (m_pkAccumulator) m_pkAccumulator->SetSortAlpha(false);
  return camera;
}

uint32_t GeGraphicsModuleImpl::VisibleSetSize() const { return m_pkVisible ? m_pkVisible->GetSize() : 0; }

void GeGraphicsModuleImpl::SetAlphaListDrawing(bool on) {
  if (m_pkAccumulator) m_pkAccumulator->SetDrawAlphaList(on);
}

// Looks in the factory first and touches the disk only on a miss. The result is null for a null
// name, without a factory, or when the shader is still not found after loading.
NiShader* GeGraphicsModuleImpl::GetEffectShader(const char* name) {
  if (!name) return nullptr;
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  constexpr uint32_t kAnyImplementation = 0xFFFFFFFFu;
  if (factory) {
    if (NiShader* shader = factory->RetrieveShader(name, kAnyImplementation, false)) return shader;
  }
  static NiRecursiveLock s_factoryLock;
  // Loading and the second lookup are serialised across threads; the first lookup runs without
  // this lock.
  NiRecursiveLockGuard hold(s_factoryLock);
  std::string path = GetShaderFolder(true);
  // Adds a separator only where one is needed. An empty folder gets none, so the name "Glow" would
  // give the relative path "Glow.fxo" and not one from the drive's root.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  path += ".fxo";
  GeEffectFileList::Get().Load(path);
  return factory ? factory->RetrieveShader(name, kAnyImplementation, true) : nullptr;
}

bool GeGraphicsModuleImpl::OnDeviceLost(void*) {
  GeGraphicsModuleImpl* module = Peek();
  // The callback may arrive when no module exists; it then has nothing to do and still reports
  // success.
  if (!module) return true;
  if (module->m_pkRenderer) module->m_pkRenderer->ResetFrameFence(true);
  // From here on frames open but return false, and submitted objects are skipped, until
  // OnDeviceReset clears the flag.
  ms_bDeviceLost = true;
  module->DestroyPostProcessGroup();
  return true;
}

bool GeGraphicsModuleImpl::OnDeviceReset(bool beforeReset, void*) {
  GeGraphicsModuleImpl* module = Peek();
  if (!module) return true;
  if (module->m_pkRenderer) module->m_pkRenderer->ResetFrameFence(beforeReset);
  // Called on both sides of the reset: the first call only handles the frame fence, and the flag
  // and effects wait for the second, when the device is usable again.
  if (beforeReset) return true;
  ms_bDeviceLost = false;
  module->CreatePostProcessGroup();
  return true;
}

// ---- shader folders ---------------------------------------------------------------------------

std::string GeGraphicsModuleImpl::GetShaderFolder(bool d) {
  static constexpr const char* kFolders[3][2] = {
      {"Shader1D", "Shader1S"}, {"Shader2D", "Shader2S"}, {"Shader3D", "Shader3S"}};
  if (ms_uiShaderLevel > 2) return std::string();
  PathManager* paths = PathManager::Instance();
  return paths ? paths->GetFolder(kFolders[ms_uiShaderLevel][d ? 0 : 1]) : "";
}

GeGraphicsModule* GetGeGraphicsModule() { return GeGraphicsModuleImpl::Instance(); }

void GeGraphicsModule::SetPostProcessValue(float value, int32_t index) {
  // The value is kept even when the null group is current, so GetPostProcessValue returns it
  // regardless of whether an effect was there to switch.
  m_postValues[index] = value;
  // A value other than zero shows the effect, zero takes it away.
  GetPostProcessGroup()->SetEffectEnabled(index, value > 0.0f || value < 0.0f);
}

float GeGraphicsModule::GetPostProcessValue(int32_t index) const {
  // Uses find because operator[] would insert an entry for each index asked about and cannot be
  // used in a const method.
  const auto it = m_postValues.find(index);
  return it == m_postValues.end() ? 0.0f : it->second;
}
