// The device's life: construction, creation with its fallbacks, loss and reset, the texture
// data and shaders a reset rebuilds, the notification lists, and the ordered destruction.
#include <windows.h>

#include <algorithm>
#include <unordered_set>

#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiDX9DynamicTextureData.h"
#include "scenegraph/dx9/renderer/NiDX9RenderedTextureData.h"
#include "scenegraph/dx9/renderer/NiDX9SourceCubeMapData.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiD3DShaderSystem.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"

namespace {

// Refuses a creation step: the last error and the debug line.
bool RefuseCreation(const char* error, const char* debug) {
  // The result is false whatever the arguments, so a creation step can end with "return
  // RefuseCreation(...)" and both leave its text behind and fail in one statement.
  NiDX9Renderer::SetLastErrorText(error);
  OutputDebugStringA(debug);
  return false;
}

// Used both when a selector maps to no device type and when the adapter has no valid device of
// that type, so the two failures report the same text.
bool RefuseDeviceType() {
  return RefuseCreation("Creation failed: Invalid 3D device type",
                        "NiDX9Renderer::Initialize> Invalid device ID specified - FAILING\n");
}

// A null group gives null, which lets the reset loops test one pointer instead of the group and
// its depth data separately.
NiDX9DepthStencilBufferData* DepthData(const NiRenderTargetGroup* group) {
  return group ? NiDX9BufferDataAs<NiDX9DepthStencilBufferData>(group->GetDepthStencilBufferRendererData()) : nullptr;
}

}  // namespace

// ---- construction and destruction -----------------------------------------------------------

NiDX9Renderer::NiDX9Renderer() { InitMembers(); }

// Runs from the constructor, before there is a device. The three matrices get only their _44
// element here; their full values come with the first camera and world settings.
void NiDX9Renderer::InitMembers() {
  InitFormatBitDepths();
  m_afReserved[0] = 0.01f;
  m_afReserved[1] = 0.99f;
  m_afReserved[2] = 0.01f;
  m_afReserved[3] = 0.99f;
  m_kD3DWorld._44 = 1.0f;
  m_kD3DView._44 = 1.0f;
  m_kCameraWorld._44 = 1.0f;
}

NiDX9Renderer::~NiDX9Renderer() { ShutdownDevice(); }

// Tears down in dependency order: bindings first, then shaders and texture data, then the surfaces
// of the groups, then the managers, the state cache, and the device last. Members are tested for
// null and nulled after release, so it also cleans up after an Initialize that stopped half way.
void NiDX9Renderer::ShutdownDevice() {
  ClearBatch();
  FreeBatchNodePool();
  m_spScreenTextureState = nullptr;
  // Let go of everything the device has bound.
  if (m_pkD3DDevice9) {
    // The state cache tells which stages hold a texture, so this has to come before the cache is
    // released below. Without a cache the stages are left alone, while streams and indices are
    // cleared regardless.
    if (m_pkRenderState) {
      for (uint32_t stage = 0; stage < NiDX9RenderStateCache::MAX_STAGES; ++stage) {
        if (m_pkRenderState->GetTexture(stage)) m_pkD3DDevice9->SetTexture(stage, nullptr);
      }
    }
    for (uint32_t stream = 0; stream < m_uiMaxStreams; ++stream) {
      m_pkD3DDevice9->SetStreamSource(stream, nullptr, 0, 0);
    }
    m_pkD3DDevice9->SetIndices(nullptr);
  }

  for (TextureFormatTable& table : m_akTextureFormats) {
    for (auto& slot : table.m_aspSlots) slot.reset();
  }
  for (NiPixelDataPtr& image : m_aspDefaultImage) image = nullptr;

  // Shaders, the extra depth/stencil surfaces, the texture data.
  NiMaterial::ReleaseAllShaders();
  ReleaseDefaultShaders();
  ReleaseAllD3DShaders();
  NiDX9AdditionalDepthStencilBufferData::ShutdownAll();
  // The maps can be emptied before the purge because PurgeAllTextureRendererData walks the global
  // texture list, not these maps. A removal that reaches RemoveTextureData during the purge then
  // finds no key and returns.
  m_kRenderedTextures.clear();
  m_kRenderedCubeMaps.clear();
  m_kDynamicTextures.clear();
  PurgeAllTextureRendererData();

  // The render-target groups' surfaces.
  m_kBuffersToPresent.clear();
  m_pkCurrentRenderTargetGroup = nullptr;
  m_pkCurrentOnscreenRenderTargetGroup = nullptr;
  // A group can outlive this map: the default one is still held by m_spDefaultRenderTargetGroup
  // until the end of the function. Its buffers are therefore made to drop their renderer data
  // here, while the device still exists.
  for (auto& entry : m_kOnscreenRenderTargetGroups) {
    NiRenderTargetGroup* group = entry.second;
    if (!group) continue;
    for (uint32_t i = 0; i < group->GetBufferCount(); ++i) {
      if (Ni2DBuffer* buffer = group->GetBuffer(i)) buffer->SetRendererData(nullptr);
    }
    if (NiDepthStencilBuffer* depth = group->GetDepthStencilBuffer()) depth->SetRendererData(nullptr);
  }
  m_kOnscreenRenderTargetGroups.clear();

  m_kDepthStencilFormats.clear();
  // Must come before the state cache and the device are released, since the light manager was
  // constructed with pointers to both.
  DestroyDeviceObjects();
  FreeReleasedMaterials();
  if (m_pkRenderState) {
    // The current cache is shared by the whole class, so it is cleared only if it is this
    // renderer's own. If another cache has become current, it stays in place.
    if (NiDX9RenderStateCache::GetCurrent() == m_pkRenderState) NiDX9RenderStateCache::SetCurrent(nullptr, nullptr, nullptr);
    m_pkRenderState->Release();
  }
  m_pkRenderState = nullptr;
  NiDX92DBufferData::ForgetBoundSurfaces();
  // Comes after everything that was built from the device has been let go.
  if (m_pkD3DDevice9) m_pkD3DDevice9->Release();
  m_pkD3DDevice9 = nullptr;

  m_kResetNotifyFuncs.clear();
  m_kLostDeviceNotifyFuncs.clear();
  // Persistent texture data read from now on is the engine's generic kind.
  if (NiObjectFactory::IsCreated()) NiPersistentSrcTextureRendererData::RegisterGenericCreate();
  m_spTwoTexelTexture = nullptr;
  m_spDefaultRenderTargetGroup = nullptr;
}

// ---- creation -------------------------------------------------------------------------------

bool NiDX9Renderer::Initialize(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow,
                               HWND focusWindow, uint32_t adapter, uint32_t deviceSelector, uint32_t fbFormat,
                               D3DFORMAT depthStencilFormat, uint32_t presentationInterval, uint32_t swapEffect,
                               uint32_t fbMode, uint32_t backBuffers, uint32_t refreshRate) {
  // The arguments are kept as a whole because CreateDeviceLoop reads them again for every device
  // type it tries. When a later step returns false, what was made so far stays in the members
  // until ShutdownDevice releases it.
  m_kInitParams = CreationParams{width,  height,       useFlags,     deviceWindow,         focusWindow,
                                 adapter, deviceSelector, fbFormat,    depthStencilFormat,   presentationInterval,
                                 swapEffect, fbMode,    backBuffers,  refreshRate};

  // The caller's hold on the creation lock is let go while the adapters are described.
  NiRecursiveLock& lock = RendererCreationLock();
  // Only the owning thread may let go of the lock, so both the count and the owner are tested. One
  // Unlock is matched by one Lock, which leaves the caller's hold as it was; a caller that does
  // not hold the lock sees no change.
  const bool held = lock.GetCount() > 0 && lock.GetOwner() == NiRecursiveLock::CurrentThreadId();
  if (held) lock.Unlock();
  NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
  if (held) lock.Lock();

  m_uiAdapter = adapter;
  m_hDeviceWindow = deviceWindow;
  m_hFocusWindow = focusWindow;
  if (!SelectDeviceType(deviceSelector)) return RefuseDeviceType();
  // By default Direct3D 9 switches the calling thread's FPU to single precision when the device is
  // created; this flag keeps the caller's setting. Both optional flags are added to the vertex
  // processing flags, so they come after SelectDeviceType.
  if (useFlags & USE_FPU_PRESERVE) m_uiBehaviorFlags |= D3DCREATE_FPU_PRESERVE;
  if (useFlags & USE_MULTITHREADED) m_uiBehaviorFlags |= D3DCREATE_MULTITHREADED;

  // A failed Acquire is handled like an unknown adapter: either way there is no description and
  // creation stops here.
  m_pkAdapterDesc = info ? info->GetAdapter(adapter) : nullptr;
  if (!m_pkAdapterDesc) {
    return RefuseCreation("Creation failed: Invalid Adapter",
                          "NiDX9Renderer::Initialize> Invalid Adapter specified - FAILING\n");
  }
  // Tests only the type asked for first. CreateDeviceLoop repeats the test for each lower type it
  // moves on to.
  if (!m_pkAdapterDesc->GetDevice(m_eDevType).IsValid()) return RefuseDeviceType();

  if (!CreateDeviceLoop(deviceSelector)) return false;
  if (!m_pkD3DDevice9) {
    return RefuseCreation("Creation failed: Could not create hardware device",
                          "NiDX9Renderer::Initialize> Could not create device of any type - FAILING\n");
  }

  // Exactly one vertex processing flag is set on a device. Hardware (0x40) makes both members
  // false, software (0x20) makes only the first true, and mixed (0x80) makes both true, because
  // its hardware bit is clear.
  m_bSWVertexCapable = (m_uiBehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) == 0;
  m_bSWVertexSwitchable = (m_uiBehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING) != 0;
  if (!InitDeviceCaps()) return false;
  NiDX92DBufferData::SetRenderTargetLimits(m_kD3DCaps9.NumSimultaneousRTs, m_bIndependentBitDepths);
  NiDX92DBufferData::ForgetBoundSurfaces();

  if (!CreateDefaultRenderTargetGroup(m_kCreateParams)) {
    return RefuseCreation("Creation failed: Could not create the back buffer",
                          "NiDX9Renderer::Initialize> Could not create the default render target - FAILING\n");
  }
  // The back buffer exists by now, so its real format is used instead of the requested one. It is
  // mapped to a framebuffer format and from there to a display format; if there is no match,
  // m_eAdapterFormat keeps its earlier value.
  const D3DFORMAT display = FramebufferToDisplayFormat(D3DFormatToFramebufferFormat(GetDefaultBackBufferFormat()));
  if (display != D3DFMT_UNKNOWN) m_eAdapterFormat = display;

  if (!InitTextureDefaults()) {
    OutputDebugStringA("NiDX9Renderer::Initialize> Could not initialize texture defaults - FAILING\n");
    return false;
  }

  // The cache has to exist before CreateDeviceObjects, which hands m_pkRenderState to the light
  // manager's constructor.
  MakeDeviceStateCache();
  CreateDeviceObjects();

  // The default camera, set with the default group current.
  m_pkCurrentRenderTargetGroup = m_spDefaultRenderTargetGroup;
  SetCameraData(GePoint3{0.0f, 0.0f, 0.0f}, GePoint3{1.0f, 0.0f, 0.0f}, GePoint3{0.0f, 1.0f, 0.0f},
                GePoint3{0.0f, 0.0f, 1.0f}, NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, false), NiViewport{});
  // The default group was current only for the camera call. Creation ends with no group current.
  m_pkCurrentRenderTargetGroup = nullptr;

  // Comes last because it chooses between materials that must already exist, the renderer's
  // default one being made in CreateDeviceObjects.
  SetDefaultMaterials();
  return true;
}

// Tries the device type in m_eDevType and, on failure, steps the selector to the next one until
// CreateDevice succeeds. A failure at DEVDESC_REF or DEVDESC_HAL_SWVERTEX ends the search. On
// success, m_eDevType, m_uiBehaviorFlags and m_kCreateParams describe the device that was really
// made, which may be lower than the one requested.
bool NiDX9Renderer::CreateDeviceLoop(uint32_t selector) {
  IDirect3D9* d3d = GetDirect3D();
  const CreationParams& p = m_kInitParams;
  for (;;) {
    OutputDebugStringA("NiDX9Renderer::Initialize> Attempting to create rendering device\n");
    const NiDX9DeviceInfo& device = m_pkAdapterDesc->GetDevice(m_eDevType);
    if (!device.IsValid()) {
      RefuseCreation("Creation failed: Requested device not valid",
                     "NiDX9Renderer::Initialize> No device of specified type \n");
    } else {
      m_pkDeviceDesc = &device;
      // Parameters that cannot be set up count like a failed CreateDevice: control falls through
      // to the next lower type.
      if (InitPresentParams(p.deviceWindow, p.width, p.height, p.useFlags, p.fbMode, p.fbFormat,
                            p.depthStencilFormat, p.backBuffers, p.swapEffect, p.refreshRate, p.presentationInterval,
                            m_kCreateParams)) {
        // CreateDevice may write a count it can support into BackBufferCount when it fails. If 3
        // were asked and it comes back as 2, the second call uses the same structure and so asks
        // for 2. If the count is unchanged, a second call would only fail the same way, so it is
        // skipped.
        const UINT asked = m_kCreateParams.BackBufferCount;
        HRESULT hr = d3d ? d3d->CreateDevice(m_uiAdapter, m_eDevType, m_hFocusWindow, m_uiBehaviorFlags,
                                             &m_kCreateParams, &m_pkD3DDevice9)
                         : D3DERR_NOTAVAILABLE;
        if (FAILED(hr) && d3d && m_kCreateParams.BackBufferCount != asked) {
          OutputDebugStringA(
              "NiDX9Renderer::Initialize> Specified number of backbuffers was invalid - trying fewer backbuffers\n");
          hr = d3d->CreateDevice(m_uiAdapter, m_eDevType, m_hFocusWindow, m_uiBehaviorFlags, &m_kCreateParams,
                                 &m_pkD3DDevice9);
        }
        if (SUCCEEDED(hr)) return true;
        // Clears what the failed attempt may have left, so the next attempt starts with no device
        // and the teardown has nothing to release.
        m_pkD3DDevice9 = nullptr;
        m_bDeviceLost = false;
      }
    }

    if (selector == DEVDESC_REF) {
      return RefuseCreation("Creation failed: Could not create reference device",
                            "NiDX9Renderer::Initialize> Could not create requested reference device - FAILING\n");
    }
    if (selector == DEVDESC_HAL_SWVERTEX) {
      OutputDebugStringA("NiDX9Renderer::Initialize> Could not create hardware device of any type - FAILING\n");
      return false;
    }
    OutputDebugStringA(
        "NiDX9Renderer::Initialize> Could not create device of desired type - trying next-lower device type\n");
    ++selector;
    if (!SelectDeviceType(selector)) return RefuseDeviceType();
  }
}

// The back buffer is required and the depth buffer is optional. Members are written only after the
// back buffer is attached, so an early failure leaves them as they were and the local smart
// pointers free the rest.
bool NiDX9Renderer::CreateDefaultRenderTargetGroup(const D3DPRESENT_PARAMETERS& params) {
  Ni2DBufferPtr backBuffer;
  if (!NiDX9ImplicitBufferData::Create(m_pkD3DDevice9, params, backBuffer)) return false;
  Ni2DBufferPtr depthBuffer;
  // The device has a depth surface of its own only when it was created with
  // EnableAutoDepthStencil. If fetching it fails, depthBuffer stays null and the group is made
  // without depth.
  if (params.EnableAutoDepthStencil) NiDX9ImplicitDepthStencilBufferData::Create(m_pkD3DDevice9, depthBuffer);
  NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(1, this);
  if (!group || !group->AttachBuffer(backBuffer, 0)) return false;
  if (depthBuffer) group->AttachDepthStencilBuffer(NiDynamicCast<NiDepthStencilBuffer>(depthBuffer.Get()));
  // The same group is reached in two ways: GetBackBufferData goes through this member, while
  // Recreate and ShutdownDevice walk the map, keyed by window.
  m_spDefaultRenderTargetGroup = group;
  m_kOnscreenRenderTargetGroups[m_hDeviceWindow] = group;
  return true;
}

void NiDX9Renderer::MakeDeviceStateCache() {
  NiDX9RenderStateCache* cache =
      NiDX9RenderStateCache::Create(this, m_kD3DCaps9, m_kCreateParams.EnableAutoDepthStencil != FALSE);
  // If no cache could be made, any earlier one stays in use.
  if (!cache) return;
  // This reference belongs to m_pkRenderState and is paired with the Release in ShutdownDevice, or
  // with the one below when the cache is replaced. Taking it before the old cache is released
  // means the member never refers to an object it does not hold.
  cache->AddReference();
  if (m_pkRenderState) m_pkRenderState->Release();
  m_pkRenderState = cache;
  NiDX9RenderStateCache::SetStageCounts(m_kD3DCaps9.MaxTextureBlendStages, GetMaxSamplers());
  // The defaults are applied before the cache is made current, so code that fetches the current
  // cache finds it already in a known state.
  cache->RestoreDefaults();
  NiDX9RenderStateCache::SetCurrent(this, m_pkD3DDevice9, cache);
}

void NiDX9Renderer::SetDefaultMaterials() {
  // Shader model 2 is the least for the standard material's programs.
  const uint32_t minimumPixel = D3DPS_VERSION(2, 0);
  const uint32_t minimumVertex = D3DVS_VERSION(2, 0);
  // Versions are compared in Direct3D's packed form, with the major number in the second-lowest
  // byte and the minor in the lowest. Pixel shader 2.0 is 0xFFFF0200, so 3.0 (0xFFFF0300) passes
  // and 1.4 (0xFFFF0104) does not. Both members must be in this form, and both kinds of shader
  // must reach 2.0.
  if (m_uiPixelShaderVersion >= minimumPixel && m_uiVertexShaderVersion >= minimumVertex) {
    if (m_spStandardMaterial) SetDefaultProgramCache(m_spStandardMaterial);
    m_spDefaultMaterial = m_spStandardMaterial;
  } else {
    m_spDefaultMaterial = m_spRendererDefaultMaterial;
  }
}

NiDX9ImplicitBufferData* NiDX9Renderer::GetBackBufferData() const {
  if (!m_spDefaultRenderTargetGroup) return nullptr;
  return NiDX9BufferDataAs<NiDX9ImplicitBufferData>(m_spDefaultRenderTargetGroup->GetBufferRendererData(0));
}

const D3DPRESENT_PARAMETERS* NiDX9Renderer::GetPresentParams() const {
  const NiDX9ImplicitBufferData* data = GetBackBufferData();
  return data ? &data->GetPresentParams() : nullptr;
}

// ---- reset and loss -------------------------------------------------------------------------

bool NiDX9Renderer::Recreate() {
  // Resets the device with the parameters held in the back buffer data: unbind, release, ask the
  // notification functions, Reset, rebuild. On false, m_bDeviceLost and m_eRestoreStep record how
  // far it came, and LostDeviceRestore uses them to carry on from there.
  NiDX9ImplicitBufferData* backBuffer = GetBackBufferData();
  if (!m_pkD3DDevice9 || !backBuffer) return false;

  // Drops the memory of an earlier unfinished restore; everything is about to be released and
  // rebuilt from the start.
  m_eRestoreStep = RESTORE_NONE;
  // The device lets go of what it has bound before any of it is released: a default-pool
  // resource released while still bound keeps the reset from succeeding. The state cache learns
  // the device's defaults after the reset.
  const uint32_t streams = std::clamp<uint32_t>(m_kD3DCaps9.MaxStreams, 1, 16);
  for (uint32_t i = 0; i < streams; ++i) m_pkD3DDevice9->SetStreamSource(i, nullptr, 0, 0);
  m_pkD3DDevice9->SetIndices(nullptr);
  for (DWORD stage = 0; stage < 16; ++stage) m_pkD3DDevice9->SetTexture(stage, nullptr);
  m_pkD3DDevice9->SetVertexShader(nullptr);
  m_pkD3DDevice9->SetPixelShader(nullptr);
  ReleaseDeviceObjectsBeforeReset();
  // Starts at 1 because Direct3D 9 does not accept a null render target in slot 0.
  for (uint32_t i = 1; i < NiDX92DBufferData::COLOR_TARGETS; ++i) NiDX92DBufferData::UnbindRenderTarget(m_pkD3DDevice9, i);
  for (auto& entry : m_kOnscreenRenderTargetGroups) {
    NiRenderTargetGroup* group = entry.second;
    // Only the surfaces are given up; the data objects stay attached to their buffers. That
    // matters because backBuffer is used again below for the Reset parameters, and the loop after
    // the reset calls Recreate on the same objects.
    if (NiDX92DBufferData* data = group ? NiDX9BufferDataAs<NiDX92DBufferData>(group->GetBufferRendererData(0)) : nullptr) {
      data->Shutdown();
    }
    if (NiDX9DepthStencilBufferData* depth = DepthData(group)) depth->Shutdown();
  }
  ReleaseTextureDataBeforeReset();
  NiDX9AdditionalDepthStencilBufferData::ShutdownAll();
  // The shaders stay in the list and lose only their device data, so RestoreAfterReset can walk
  // the same list to rebuild it.
  for (NiD3DShader* shader : m_kD3DShaders) shader->DestroyRendererData();
  ReleaseVolatileBuffersBeforeReset();

  // From here until a Reset succeeds the device resources are released: nothing is drawn.
  m_bDeviceLost = true;
  for (const auto& [function, data] : m_kResetNotifyFuncs) {
    // The argument is true before the reset and false after it. A refusal here leaves
    // m_bDeviceLost set, so the next LostDeviceRestore runs the whole of Recreate again and asks
    // the functions from the first one.
    if (!function(true, data)) {
      OutputDebugStringA(
          "NiDX9Renderer::Recreate> Reset notification function failed before device reset - FAILING\n");
      return false;
    }
  }

  // On failure the resources stay released and m_bDeviceLost stays set, so nothing may draw until
  // a later attempt succeeds. Reset may also change the structure it is given, which here is the
  // stored one.
  if (FAILED(m_pkD3DDevice9->Reset(&backBuffer->GetPresentParams()))) return false;
  ++m_uiResetCounter;
  m_bDeviceLost = false;
  m_bSceneOpen = false;  // a reset ends any scene

  for (auto& entry : m_kOnscreenRenderTargetGroups) {
    NiRenderTargetGroup* group = entry.second;
    if (NiDX92DBufferData* data = group ? NiDX9BufferDataAs<NiDX92DBufferData>(group->GetBufferRendererData(0)) : nullptr) {
      data->Recreate(m_pkD3DDevice9);
    }
    if (NiDX9DepthStencilBufferData* depth = DepthData(group)) depth->Recreate(m_pkD3DDevice9);
  }
  // Set only once Reset has succeeded and the surfaces are back. From here on a failure is resumed
  // in RestoreAfterReset, without another Reset.
  m_eRestoreStep = RESTORE_TEXTURE_DEFAULTS;
  return RestoreAfterReset();
}

// Does the work after a successful Reset in two resumable parts. On false, m_eRestoreStep stays at
// the part that failed, so the next call repeats that part but not one already finished.
bool NiDX9Renderer::RestoreAfterReset() {
  if (m_eRestoreStep == RESTORE_TEXTURE_DEFAULTS) {
    if (!InitTextureDefaults()) {
      OutputDebugStringA("NiDX9Renderer::Recreate> Could not initialize texture defaults - FAILING\n");
      return false;
    }
    RecreateTextureDataAfterReset();
    NiDX9AdditionalDepthStencilBufferData::RecreateAll(m_pkD3DDevice9);
    for (NiD3DShader* shader : m_kD3DShaders) shader->RecreateRendererData();
    // Reset puts the device's states back to their defaults, so the cached values no longer match
    // it. The cache is brought into line before the light manager restores its state through the
    // call below.
    if (m_pkRenderState) m_pkRenderState->RestoreDefaults();
    RestoreDeviceObjectsAfterReset();
    m_eRestoreStep = RESTORE_NOTIFICATIONS;
    // The position is a member so that it survives a failed return. With three functions of which
    // the second refuses, it stays at 1; the next call starts with the second and goes on to the
    // third.
    m_uiRestoreNotify = 0;
  }
  if (m_eRestoreStep == RESTORE_NOTIFICATIONS) {
    // A refusing function is asked again next time; the ones before it are not.
    for (; m_uiRestoreNotify < m_kResetNotifyFuncs.size(); ++m_uiRestoreNotify) {
      const auto& [function, data] = m_kResetNotifyFuncs[m_uiRestoreNotify];
      if (!function(false, data)) {
        OutputDebugStringA(
            "NiDX9Renderer::Recreate> Reset notification function failed after device reset - FAILING\n");
        return false;
      }
    }
  }
  m_eRestoreStep = RESTORE_NONE;
  return true;
}

uint32_t NiDX9Renderer::Recreate(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow,
                                 uint32_t fbFormat, D3DFORMAT depthStencilFormat, uint32_t presentationInterval,
                                 uint32_t swapEffect, uint32_t fbMode, uint32_t backBuffers, uint32_t refreshRate) {
  // Resets to new parameters and falls back to the old ones. RECREATESTATUS_OK means the new ones
  // are in force, RECREATESTATUS_RESTORED that the device works with the old ones, and
  // RECREATESTATUS_FAILED that neither was reached or the parameters were refused up front.
  NiDX9ImplicitBufferData* backBuffer = GetBackBufferData();
  if (!backBuffer) return RECREATESTATUS_FAILED;
  // This is a reference into the back buffer data, the very structure Recreate passes to Reset, so
  // InitPresentParams writes straight into it. The copy below must be by value, or there would be
  // nothing to go back to.
  D3DPRESENT_PARAMETERS& held = backBuffer->GetPresentParams();
  const D3DPRESENT_PARAMETERS saved = held;
  const HWND window = deviceWindow ? deviceWindow : saved.hDeviceWindow;
  if (!InitPresentParams(window, width, height, useFlags, fbMode, fbFormat, depthStencilFormat, backBuffers,
                         swapEffect, refreshRate, presentationInterval, held)) {
    // InitPresentParams may have changed some fields before it failed, so the whole structure is
    // put back. The device itself has not been touched yet.
    held = saved;
    return RECREATESTATUS_FAILED;
  }
  if (deviceWindow) held.hDeviceWindow = deviceWindow;
  // False does not have to mean that Reset failed: a refusing notification function or a failed
  // texture default gives it too. In those cases as well the old parameters are tried, with a
  // second full reset.
  if (Recreate()) return RECREATESTATUS_OK;

  OutputDebugStringA(
      "NiDX9Renderer::Recreate> Could not reset device to desired parameters - trying to recover original values\n");
  // The backbuffer data may have been rebuilt; take it again.
  backBuffer = GetBackBufferData();
  if (!backBuffer) return RECREATESTATUS_FAILED;
  backBuffer->GetPresentParams() = saved;
  if (Recreate()) return RECREATESTATUS_RESTORED;
  OutputDebugStringA("NiDX9Renderer::Recreate> Could not recover original presentation parameters\n");
  return RECREATESTATUS_FAILED;
}

// Returns true only when the device is usable and every restore step is finished, so it can be
// called repeatedly until it does. D3DERR_DEVICELOST means the device cannot be reset yet;
// D3DERR_DEVICENOTRESET means it now can.
bool NiDX9Renderer::LostDeviceRestore() {
  if (!m_pkD3DDevice9) return false;
  const HRESULT hr = m_pkD3DDevice9->TestCooperativeLevel();
  if (hr == D3DERR_DEVICELOST) {
    // The flag makes the announcement happen once per loss, however often this is polled; a
    // successful Reset clears it. If a Recreate that stopped early has already set it, the
    // functions are not called.
    if (m_bDeviceLost) return false;
    m_bDeviceLost = true;
    for (const auto& [function, data] : m_kLostDeviceNotifyFuncs) {
      if (!function(data)) {
        OutputDebugStringA("NiDX9Renderer::LostDeviceRestore> Lost device notification function failed\n");
        // The first function that fails ends the round, and those registered after it are not told
        // of this loss.
        break;
      }
    }
    return false;
  }
  // Not reset: by the device's word, or because a reset of ours stopped before Reset succeeded.
  if (hr == D3DERR_DEVICENOTRESET || m_bDeviceLost) return Recreate();
  // Reset, but a step after it failed: that step again.
  if (m_eRestoreStep != RESTORE_NONE) return RestoreAfterReset();
  return true;
}

// Functions are called in the order they were added, and the index returned is the place in that
// order. The same pair can be added twice and is then called twice. A function must not add or
// remove entries while it is being called, because the callers are iterating over this list.
uint32_t NiDX9Renderer::AddResetNotificationFunc(ResetNotifyFunction function, void* data) {
  m_kResetNotifyFuncs.emplace_back(function, data);
  return uint32_t(m_kResetNotifyFuncs.size() - 1);
}

uint32_t NiDX9Renderer::AddLostDeviceNotificationFunc(LostDeviceNotifyFunction function, void* data) {
  m_kLostDeviceNotifyFuncs.emplace_back(function, data);
  return uint32_t(m_kLostDeviceNotifyFuncs.size() - 1);
}

void NiDX9Renderer::RemoveAllResetNotificationFuncs() { m_kResetNotifyFuncs.clear(); }
void NiDX9Renderer::RemoveAllLostDeviceNotificationFuncs() { m_kLostDeviceNotifyFuncs.clear(); }

bool NiDX9Renderer::HasLostDeviceNotificationFunc(LostDeviceNotifyFunction function, void* data) const {
  for (const auto& [f, d] : m_kLostDeviceNotifyFuncs) {
    // Both the function and its data must match; the same function registered with other data does
    // not count.
    if (f == function && d == data) return true;
  }
  return false;
}

// ---- texture data ---------------------------------------------------------------------------

bool NiDX9Renderer::CreateSourceTextureData(NiSourceTexture* texture) {
  if (!texture) return false;
  // The test for existing data comes after the lock is taken, so two threads asking for the same
  // texture do not both create it.
  NiRecursiveLockGuard hold(m_kTextureLock);
  if (texture->GetRendererData()) return true;
  NiDX9SourceTextureData::Create(texture, this);
  // Success is judged by what is attached to the texture, not by what Create returns.
  return texture->GetRendererData() != nullptr;
}

bool NiDX9Renderer::CreateSourceCubeMapData(NiSourceCubeMap* texture) {
  if (!texture) return false;
  NiRecursiveLockGuard hold(m_kTextureLock);
  if (texture->GetRendererData()) return true;
  NiDX9SourceCubeMapData::Create(texture, this);
  return texture->GetRendererData() != nullptr;
}

bool NiDX9Renderer::CreateRenderedTextureData(NiRenderedTexture* texture, uint32_t) {
  if (!texture) return false;
  // Existing data is left as it is and counts as success, but the texture is not entered in the
  // map again.
  if (texture->GetRendererData()) return true;
  NiDX9TextureData* data = NiDX9RenderedTextureData::Create(texture, this);
  if (!data) return false;
  // The map is what a reset walks to find data to rebuild. It does not keep the texture alive;
  // during a rebuild this line fills in the null left under the same key.
  m_kRenderedTextures[texture] = data;
  return true;
}

bool NiDX9Renderer::CreateRenderedCubeMapData(NiRenderedCubeMap* texture) {
  if (!texture) return false;
  if (texture->GetRendererData()) return true;
  NiDX9TextureData* data = NiDX9RenderedCubeMapData::Create(texture, this);
  if (!data) return false;
  m_kRenderedCubeMaps[texture] = data;
  return true;
}

bool NiDX9Renderer::CreateDynamicTextureData(NiDynamicTexture* texture) {
  if (!texture) return false;
  const auto* existing = dynamic_cast<const NiDX9TextureData*>(texture->GetRendererData());
  // Only data of the dynamic kind counts as existing. If the texture carries another kind, new
  // data is created for it.
  if (existing && (existing->GetTextureType() & NiDX9TextureData::TEXTYPE_DYNAMIC)) return true;
  NiDX9TextureData* data = NiDX9DynamicTextureData::Create(texture, this);
  if (!data) return false;
  m_kDynamicTextures[texture] = data;
  return true;
}

void NiDX9Renderer::CreatePaletteData(NiPalette*) {}

void NiDX9Renderer::RemoveTextureData(TextureDataMap& map, NiTexture* texture) {
  if (!texture) return;
  // The texture is used here, so it must still be alive, and this happens even if the map has no
  // entry for it.
  texture->ForgetRendererData(texture->GetRendererData());
  auto it = map.find(texture);
  if (it == map.end()) return;
  // A reset rebuilds what it walks: the key stays.
  if (m_bTextureResetWalk) {
    it->second = nullptr;
  } else {
    // Outside a reset the entry goes altogether, so the next reset does not try to rebuild data
    // that was dropped on purpose.
    map.erase(it);
  }
}

void NiDX9Renderer::RemoveRenderedCubeMapData(NiTexture* texture) { RemoveTextureData(m_kRenderedCubeMaps, texture); }

void NiDX9Renderer::RemoveRenderedTextureData(NiTexture* texture) { RemoveTextureData(m_kRenderedTextures, texture); }

void NiDX9Renderer::RemoveDynamicTextureData(NiTexture* texture) { RemoveTextureData(m_kDynamicTextures, texture); }

bool NiDX9Renderer::PurgeTextureRendererData(NiTexture* texture) {
  if (!texture || !texture->GetRendererData()) return true;
  const auto* data = dynamic_cast<const NiDX9TextureData*>(texture->GetRendererData());
  // The surfaces of a rendered texture are also reached through its buffers, which have data of
  // their own. That is detached first, for a cube map face by face and for a plain rendered
  // texture from its one buffer, before the texture drops its data.
  if (data && (data->GetTextureType() & NiDX9TextureData::TEXTYPE_RENDERED)) {
    if (NiRenderedCubeMap* cube = NiDynamicCast<NiRenderedCubeMap>(texture)) {
      cube->DropFaceBufferData();
    } else if (NiRenderedTexture* rendered = NiDynamicCast<NiRenderedTexture>(texture)) {
      if (Ni2DBuffer* buffer = rendered->GetBuffer()) buffer->SetRendererData(nullptr);
    }
  }
  texture->SetRendererData(nullptr);
  return true;
}

bool NiDX9Renderer::PurgeAllTextureRendererData() {
  // Textures are gathered under the list lock and purged after it is released, so the purge does
  // not run while the list is held or being walked. The smart pointers keep each texture alive in
  // between.
  std::vector<NiTexturePtr> textures;
  NiTexture::LockTextureList();
  for (NiTexture* t = NiTexture::GetListHead(); t; t = t->GetListNext()) {
    if (t->GetRendererData()) textures.emplace_back(t);
  }
  NiTexture::UnlockTextureList();
  for (NiTexture* t : textures) PurgeTextureRendererData(t);
  return true;
}

void NiDX9Renderer::ReleaseTextureDataBeforeReset() {
  // While this is set, RemoveTextureData nulls entries instead of erasing them. After the walk the
  // three maps hold each texture with a null value, which is the list
  // RecreateTextureDataAfterReset works from.
  m_bTextureResetWalk = true;
  // Walked over a copy: purging changes the maps.
  for (TextureDataMap* map : {&m_kRenderedTextures, &m_kRenderedCubeMaps, &m_kDynamicTextures}) {
    std::vector<NiTexture*> keys;
    for (const auto& entry : *map) keys.push_back(entry.first);
    for (NiTexture* texture : keys) {
      // Dynamic textures have no buffer data to detach, so dropping their own data is enough.
      if (map == &m_kDynamicTextures) {
        texture->SetRendererData(nullptr);
      } else {
        PurgeTextureRendererData(texture);
      }
      (*map)[texture] = nullptr;
    }
  }
  m_bTextureResetWalk = false;
}

void NiDX9Renderer::RecreateTextureDataAfterReset() {
  // A texture destroyed while its data was gone left its key behind: only live ones are rebuilt.
  std::unordered_set<NiTexture*> live;
  NiTexture::LockTextureList();
  for (NiTexture* t = NiTexture::GetListHead(); t; t = t->GetListNext()) live.insert(t);
  NiTexture::UnlockTextureList();

  m_bTextureResetWalk = true;
  for (TextureDataMap* map : {&m_kRenderedTextures, &m_kRenderedCubeMaps, &m_kDynamicTextures}) {
    std::vector<NiTexture*> keys;
    for (const auto& entry : *map) keys.push_back(entry.first);
    for (NiTexture* texture : keys) {
      // The key may point to a destroyed texture, so its address is looked up before it is used in
      // any way. If a texture of another class now lives at that address, the cast gives null and
      // the create function returns false.
      if (!live.count(texture)) continue;
      if (map == &m_kRenderedTextures) {
        CreateRenderedTextureData(NiDynamicCast<NiRenderedTexture>(texture), 0);
      } else if (map == &m_kRenderedCubeMaps) {
        CreateRenderedCubeMapData(NiDynamicCast<NiRenderedCubeMap>(texture));
      } else {
        CreateDynamicTextureData(NiDynamicCast<NiDynamicTexture>(texture));
      }
    }
    // Keys that got no data are dropped: nothing would tell the map when they go.
    for (auto it = map->begin(); it != map->end();) {
      // erase returns the entry after the one removed, so the walk goes on without using an
      // invalid iterator. Both dead textures and failed creations end up here with a null value.
      it = it->second ? std::next(it) : map->erase(it);
    }
  }
  m_bTextureResetWalk = false;
}

// ---- shaders --------------------------------------------------------------------------------

void NiDX9Renderer::RegisterD3DShader(NiD3DShader* shader) {
  // A null shader is ignored, but there is no test for duplicates. The list holds a reference, so
  // a shader lives at least until it is released from it.
  if (shader) m_kD3DShaders.emplace_back(shader);
}

void NiDX9Renderer::ReleaseD3DShader(NiD3DShader* shader) {
  if (!shader) return;
  auto it = std::find_if(m_kD3DShaders.begin(), m_kD3DShaders.end(),
                         [shader](const NiPointer<NiD3DShader>& s) { return s == shader; });
  if (it == m_kD3DShaders.end()) return;
  // The list's reference may be the last one, so this one keeps the shader alive for the call
  // below. Erasing first also means that a call back into this function for the same shader finds
  // nothing left to do.
  NiD3DShaderPtr keep = *it;
  m_kD3DShaders.erase(it);
  keep->SetD3DRenderer(nullptr);
}

void NiDX9Renderer::ReleaseAllD3DShaders() {
  std::list<NiPointer<NiD3DShader>> shaders;
  // The list is emptied before the shaders are told, so a shader that releases itself in response
  // does not change the list being walked. The references end with the local list.
  shaders.swap(m_kD3DShaders);
  for (NiD3DShader* shader : shaders) shader->SetD3DRenderer(nullptr);
}

void NiDX9Renderer::PurgeAllD3DShaders() {
  // The device data is destroyed while the shaders still have their renderer; only then are they
  // detached from it.
  for (NiD3DShader* shader : m_kD3DShaders) shader->DestroyRendererData();
  ReleaseAllD3DShaders();
}

// ---- clear values and cache flags -----------------------------------------------------------

void NiDX9Renderer::SetDepthClear(float depth) { m_fZClear = depth; }
float NiDX9Renderer::GetDepthClear() const { return m_fZClear; }

namespace {

// Scales to 0-255 and cuts off the fraction: 0.5 gives 127.5 and so 127. The first test is written
// as a negation because every comparison with NaN is false, which sends NaN to 0.
uint32_t ColourByte(float value) {
  // NaN and values outside 0-1 are saturated.
  if (!(value > 0.0f)) return 0;
  if (value >= 1.0f) return 255;
  return uint32_t(value * 255.0f);
}

}  // namespace

void NiDX9Renderer::SetBackgroundColor(const NiColorA& color) {
  // Packed as alpha, red, green, blue from the top byte down, the layout of D3DCOLOR. Alpha 1, red
  // 1, green 0.5 and blue 0 give 0xFFFF7F00.
  m_uiBackground = (ColourByte(color.a) << 24) | (ColourByte(color.r) << 16) | (ColourByte(color.g) << 8) |
                   ColourByte(color.b);
}

void NiDX9Renderer::SetBackgroundColor(const NiColor& color) {
  // The mask keeps the alpha byte from the earlier colour, since this form has none to set.
  m_uiBackground = (m_uiBackground & 0xFF000000u) | (ColourByte(color.r) << 16) | (ColourByte(color.g) << 8) |
                   ColourByte(color.b);
}

void NiDX9Renderer::GetBackgroundColor(NiColorA& color) const {
  // Colours come back in steps of 1/255, not exactly as they were set: 0.5 is stored as 127 and
  // read as about 0.498.
  color.a = float((m_uiBackground >> 24) & 0xFF) / 255.0f;
  color.r = float((m_uiBackground >> 16) & 0xFF) / 255.0f;
  color.g = float((m_uiBackground >> 8) & 0xFF) / 255.0f;
  color.b = float(m_uiBackground & 0xFF) / 255.0f;
}

void NiDX9Renderer::SetStencilClear(uint32_t clear) { m_uiStencilClear = clear; }
uint32_t NiDX9Renderer::GetStencilClear() const { return m_uiStencilClear; }

bool NiDX9Renderer::GetLeftRightSwap() const { return m_pkRenderState && m_pkRenderState->GetCullFlip(); }

bool NiDX9Renderer::SetLeftRightSwap(bool swap) {
  // False means there is no state cache yet and the setting was not kept anywhere.
  if (!m_pkRenderState) return false;
  m_pkRenderState->SetCullFlip(swap);
  return true;
}

float NiDX9Renderer::GetMaxFogValue() const { return m_pkRenderState ? m_pkRenderState->GetMaxFogValue() : 0.0f; }

void NiDX9Renderer::SetMaxFogValue(float value) {
  if (m_pkRenderState) m_pkRenderState->SetMaxFogValue(value);
}

// ---- steps of the device's life
// Creation, after the state cache: the shader system is bound to this renderer (passes, program
// statics and factory, the shader factory); the vertex, index and geometry data managers with the
// two packers; the texture and light managers; the default shader with the renderer's default
// material, and the error shader.
void NiDX9Renderer::CreateDeviceObjects() {
  NiD3DShaderSystem::AttachRenderer(this);
  CreateGeometryManagers();
  // Managers that already exist are kept. The texture manager is reference counted and the
  // reference taken here is given back in DestroyDeviceObjects; the light manager has a single
  // owner and is deleted there.
  if (!m_pkTextureManager) {
    m_pkTextureManager = new NiDX9TextureManager(this);
    m_pkTextureManager->AddReference();
  }
  // Takes the device and the state cache as they are now, so both have to be in place before this
  // function is called.
  if (!m_pkLightManager) m_pkLightManager = new NiDX9LightManager(m_pkD3DDevice9, m_pkRenderState);
  m_pkLightManager->Reset();
  CreateDefaultShaders();
}
// Before a reset: the light, index and vertex buffer managers let go of device resources.
void NiDX9Renderer::ReleaseDeviceObjectsBeforeReset() {
  // The null test covers a renderer whose creation stopped before the managers were made.
  if (m_pkLightManager) m_pkLightManager->ReleaseAllLights();
  ReleaseGeometryManagerResources();
}
// Before a reset, after the shaders heard of it: the volatile-geometry packer's buffers.
void NiDX9Renderer::ReleaseVolatileBuffersBeforeReset() { PurgeVolatileGeometryBuffers(); }
// After a reset, after the render states: the light manager restores its state.
void NiDX9Renderer::RestoreDeviceObjectsAfterReset() {
  if (m_pkLightManager) m_pkLightManager->Reset();
}
// Frame start: the precache queue is packed, then the light manager's frame step (the default
// shader comes later).
void NiDX9Renderer::BeginFrameDeviceObjects() {
  PerformPrecache();
  if (m_pkLightManager) m_pkLightManager->BeginFrame();
}
// Frame end: the vertex buffer manager counts a frame.
void NiDX9Renderer::EndFrameDeviceObjects() {
  if (m_pkVBManager) m_pkVBManager->AddFrame();
}
// Destruction, before the state cache goes: the precache queue, the buffer and geometry
// managers with their packers, the texture and light managers; the shader system lets go of this renderer.
void NiDX9Renderer::DestroyDeviceObjects() {
  ClearPrecache();
  DestroyGeometryManagers();
  // Deleting null does nothing, and the pointers are nulled afterwards, so this works after an
  // unfinished creation too.
  delete m_pkLightManager;
  m_pkLightManager = nullptr;
  if (m_pkTextureManager) m_pkTextureManager->Release();
  m_pkTextureManager = nullptr;
  NiD3DShaderSystem::DetachRenderer(this);
}
