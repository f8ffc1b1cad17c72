// The game renderer's creation with its retries, the device checks that choose the shader
// level, the configuration defaults in the renderer's state tables and the adapter helpers.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeAccumulator.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "base/GeGbk.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"

namespace {

constexpr const char* kErrorCaption = "墨川行记错误提示";
constexpr const char* kWarningCaption = "墨川行记警告提示";
// Shown between the retry loop and the last try; kFailedText follows if that one fails too.
constexpr const char* kRetryText = "由于显卡配置或显卡驱动问题，您的《墨川行记》未能正常启动,请重试。";
constexpr const char* kFailedText = "由于显卡配置或显卡驱动问题，您的《墨川行记》未能正常启动。";
constexpr const char* kPixelShaderText =
    "您的显卡未满足《墨川行记》的最低配置需求，或者显卡驱动未能正确安装，《墨川行记》未能正常启动。";
constexpr const char* kVertexShaderText =
    "您的显卡未满足《墨川行记》的最低配置需求，您可以继续游戏，但游戏的稳定性可能会受到影响，您确认要继续吗？";
constexpr const char* kModesText =
    "由于显卡配置或显卡驱动问题，获取显卡显示模式信息失败，游戏的稳定性可能会受到影响，建议您更新显卡驱动并重启电脑。";

// The length is bounded by the field size, so a text that fills its field without a terminator is
// not read past its end.
bool ContainsText(const char* text, size_t size, const char* needle) {
  return GbkFind(std::string_view(text, strnlen(text, size)), needle) != std::string_view::npos;
}

}  // namespace

// Lists the adapter's modes and multisample types, creates the renderer, checks its capabilities
// and only then attaches the accumulator and the device callbacks. False means no window, no
// adapter data in perfHud mode, no device after all tries, or a failed capability check.
bool GeGraphicsModuleImpl::CreateRendererWithRetry(HWND window, uint32_t width, uint32_t height, bool perfHud) {
  if (!window) return false;
  m_hWindow = window;
  // Comes before any creation, because the render-state cache puts these tables on the device once
  // it is made.
  ReadGraphicsConfig();

  uint32_t adapter = 0;
  uint32_t deviceDesc = NiDX9Renderer::DEVDESC_PURE;
  NiDX9SystemInfo* system = nullptr;
  if (perfHud) {
    system = NiDX9SystemInfo::Acquire();
    if (!system) return false;
    // Takes the first adapter whose description contains the text, together with the reference
    // device; without a match adapter 0 and the pure device stay.
    for (uint32_t i = 0; i < system->GetAdapterCount(); ++i) {
      const D3DADAPTER_IDENTIFIER9& id = system->GetAdapter(i)->GetIdentifier();
      if (ContainsText(id.Description, sizeof id.Description, "PerfHUD")) {
        adapter = i;
        deviceDesc = NiDX9Renderer::DEVDESC_REF_MIXEDVERTEX;
        break;
      }
    }
  }
  // Outside perfHud mode missing adapter data is no failure: the lists are not collected, and
  // creation is still tried.
  if (!system) system = NiDX9SystemInfo::Acquire();
  if (const NiDX9AdapterInfo* info = system ? system->GetAdapter(adapter) : nullptr) {
    CollectDisplayModes(info);
    CollectMultisampleTypes(info, this);
  }

  m_uiRequestedWidth = width;
  m_uiRequestedHeight = height;
  const GeRendererOptionSettings& options = GetDisplaySettings().renderer;
  m_uiMultisampleInUse = options.multisample;
  m_bPresentIntervalInUse = options.verticalSync;
  const uint32_t interval =
      options.verticalSync ? NiDX9Renderer::PRESENT_INTERVAL_ONE : NiDX9Renderer::PRESENT_INTERVAL_IMMEDIATE;

  GeDX9Renderer* renderer = nullptr;
  // Stops at the first success and sleeps after each failure, the last one included, so the
  // message below appears only after CREATE_TRIES pauses.
  for (uint32_t attempt = 0; attempt < CREATE_TRIES && !renderer; ++attempt) {
    renderer = GeDX9Renderer::Create(width, height, UseFlags(), window, window, adapter, deviceDesc, interval);
    if (!renderer) Sleep(CREATE_RETRY_MS);
  }
  if (!renderer) {
    MessageBoxA(nullptr, kRetryText, kErrorCaption, MB_ICONWARNING | MB_OK);
    // The adapter data is dropped and five display formats are added before one final try, which
    // makes at most CREATE_TRIES + 1 creations.
    NiDX9SystemInfo::Release();
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
      NiDX9SystemInfo::AddDisplayFormat(format);
    }
    renderer = GeDX9Renderer::Create(width, height, UseFlags(), window, window, adapter, deviceDesc, interval);
    if (!renderer) {
      MessageBoxA(nullptr, kFailedText, kErrorCaption, MB_ICONWARNING | MB_OK);
      return false;
    }
  }
  // Create returns the renderer unreferenced, so this is the module's own reference: given back if
  // the check fails, otherwise kept in m_pkRenderer.
  renderer->AddReference();
  if (!CheckDeviceCaps()) {
    renderer->Release();
    return false;
  }
  GeAccumulator* accumulator = new GeAccumulator;
  m_pkAccumulator = accumulator;
  renderer->SetSorter(accumulator);
  renderer->SetBackgroundColor(NiColorA(m_kClearColor.r, m_kClearColor.g, m_kClearColor.b, m_kClearColor.a));
  renderer->AddLostDeviceNotificationFunc(&GeGraphicsModuleImpl::OnDeviceLost, nullptr);
  renderer->AddResetNotificationFunc(&GeGraphicsModuleImpl::OnDeviceReset, nullptr);
  // The previous renderer is let go only now, so each failed return above leaves m_pkRenderer as
  // it was.
  if (m_pkRenderer) m_pkRenderer->Release();
  m_pkRenderer = renderer;
  return true;
}

void GeGraphicsModuleImpl::ReadGraphicsConfig() {
  float bias = 0.0f;
  if (PathManager* paths = PathManager::Instance()) {
    const std::string name = std::string(paths->GetFolder("Config")) + "GeGraphicsConfig";
    if (std::unique_ptr<FcfDocument> config = FcfDocument::Load(name.c_str())) {
      bias = config->GetFloat("MipmapLodBias", 0.0f);
    }
  }
  GeDX9Renderer::StatePair* samplers = GeDX9Renderer::GetDefaultSamplerStates();
  for (uint32_t i = 0; i < GeDX9Renderer::DEFAULT_SAMPLER_STATES; ++i) {
    if (samplers[i].state != D3DSAMP_MIPMAPLODBIAS) continue;
    // Direct3D takes this float as the raw bits of a DWORD, so the bytes are copied: -0.5 becomes
    // 0xBF000000, where a plain assignment would convert the number. Without a document or value
    // the bias written is 0.
    std::memcpy(&samplers[i].value, &bias, sizeof bias);
    break;
  }
  // Only an entry already in the table is changed; none is added.
  for (GeDX9Renderer::StatePair& pair : GeDX9Renderer::GetDefaultRenderStates()) {
    if (pair.state != D3DRS_SCISSORTESTENABLE) continue;
    pair.value = 1;
    break;
  }
}

// Works on the current renderer, so it has to follow creation. Graphics level 0 gives shader level
// 0 on either shader model. Otherwise model 2 gives 1, and model 3 gives 2 up to graphics level 7
// and 1 from 8 on.
bool GeGraphicsModuleImpl::CheckDeviceCaps() {
  auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  if (!renderer || !renderer->GetD3DDevice()) return false;
  const D3DCAPS9& caps = renderer->GetDeviceCaps();
  // Version numbers carry the major part above the minor one, 0xFFFF0300 for 3.0 and 0xFFFF0200
  // for 2.0, so a plain comparison orders them.
  if (caps.PixelShaderVersion >= D3DPS_VERSION(3, 0)) {
    ms_uiShaderModel = 3;
  } else if (caps.PixelShaderVersion >= D3DPS_VERSION(2, 0)) {
    ms_uiShaderModel = 2;
  } else {
    MessageBoxA(nullptr, kPixelShaderText, kErrorCaption, MB_ICONWARNING | MB_OK);
    return false;
  }
  // A low vertex shader version is left to the user: Yes goes on, any other answer fails the
  // check.
  if (caps.VertexShaderVersion < D3DVS_VERSION(2, 0)) {
    if (MessageBoxA(nullptr, kVertexShaderText, kWarningCaption, MB_ICONWARNING | MB_YESNO) != IDYES) return false;
  }
  const int32_t level = GetAdapterGraphicLevel();
  uint32_t shaderLevel = 2;
  if (level == 0) {
    shaderLevel = 0;
  } else if (ms_uiShaderModel == 2 || level > 7) {
    shaderLevel = 1;
  }
  // The libraries of the chosen level start from an empty factory.
  if (NiShaderFactory* factory = NiShaderFactory::GetInstance()) {
    // This also removes the library that GeEffectFileList looks up, so effect files loaded earlier
    // no longer count as listed.
    factory->RemoveAllShaders();
    factory->RemoveAllLibraries();
  }
  ms_uiShaderLevel = shaderLevel;
  LoadShaderLibraries();
  return true;
}

void GeGraphicsModuleImpl::CollectDisplayModes(const NiDX9AdapterInfo* adapter) {
  m_kDisplayModes.clear();
  if (!adapter) return;
  for (const NiDX9DisplayModeInfo& mode : adapter->GetModes()) {
    // Width in the high 16 bits, height in the low: 1024 x 768 becomes 0x04000300. Sizes the
    // adapter lists more than once stay repeated.
    m_kDisplayModes.push_back((mode.GetWidth() << 16) | (mode.GetHeight() & 0xFFFFu));
  }
}

void GeGraphicsModuleImpl::CollectMultisampleTypes(const NiDX9AdapterInfo* adapter, GeGraphicsModuleImpl* module) {
  if (!adapter || !module) return;
  const NiDX9DeviceInfo& device = adapter->GetHAL();
  if (device.GetDeviceType() == 0 || !device.IsValid()) return;
  const D3DFORMAT format = NiDX9Renderer::FramebufferToD3DFormat(device.FindFramebufferFormat(true, 32));
  const NiDX9DisplayFormatInfo* info = device.GetDisplayFormatInfo(format);
  if (!info) {
    MessageBoxA(nullptr, kModesText, kWarningCaption, MB_ICONWARNING | MB_OK);
    return;
  }
  const D3DFORMAT depth = device.FindDepthStencilFormat(format, format, 32, 2);
  // Cleared only once the format is known, so the early returns above keep the module's former
  // list.
  module->m_kMultisampleTypes.clear();
  // Direct3D's values 2 to 16 are sample counts; 0 (none) and 1 (non-maskable) are left out.
  // Support for 2, 4 and 8 gives the list 2, 4, 8.
  for (uint32_t type = 2; type <= 16; ++type) {
    if (info->IsMultisampleSupported(true, type, format, depth)) module->m_kMultisampleTypes.push_back(type);
  }
}

// ---- adapter helpers --------------------------------------------------------------------------

namespace {

// Adapter 0's identifier; false when Direct3D or the adapter cannot be had.
bool QueryAdapterIdentifier(D3DADAPTER_IDENTIFIER9& id) {
  id = D3DADAPTER_IDENTIFIER9{};
  // Direct3D is brought up here if need be, so the adapter helpers work without a renderer.
  if (NiDX9Renderer::CreateDirect3D() != 0) return false;
  IDirect3D9* d3d = NiDX9Renderer::GetDirect3D();
  return d3d && SUCCEEDED(d3d->GetAdapterIdentifier(0, 0, &id));
}

}  // namespace

std::string FormatGuid(const GUID& g) {
  // The text is 38 characters, 32 digits with 4 hyphens and 2 braces, so it fits with its
  // terminator.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

namespace {

void FillAdapterInfo(const D3DADAPTER_IDENTIFIER9& id, AdapterInfo& info) {
  // The driver's 512-byte text, cut at a character boundary into 127 bytes and terminated.
  const std::string description(id.Description, strnlen(id.Description, sizeof id.Description));
  CopyStringTruncated(info.Description, sizeof info.Description, description.c_str());
  info.DriverVersion = id.DriverVersion.QuadPart;
  info.VendorId = id.VendorId;
  info.DeviceId = id.DeviceId;
  info.SubSysId = id.SubSysId;
  info.Revision = id.Revision;
  info.DeviceIdentifier = id.DeviceIdentifier;
  info.WHQLLevel = id.WHQLLevel;
}

}  // namespace

AdapterInfo& GetAdapterInfo(AdapterInfo& info) {
  // Reset first, so after a failed query the caller gets a default record and no other sign of the
  // failure.
  info = AdapterInfo{};
  D3DADAPTER_IDENTIFIER9 id;
  if (QueryAdapterIdentifier(id)) FillAdapterInfo(id, info);
  return info;
}

std::string GetAdapterGuidString() {
  D3DADAPTER_IDENTIFIER9 id;
  if (!QueryAdapterIdentifier(id)) return "UnknownGPU";
  std::string text = FormatGuid(id.DeviceIdentifier);
  // Only the braces change, so the result reads "(...)" with the same digits and hyphens.
  for (char& c : text) {
    if (c == '{') c = '(';
    if (c == '}') c = ')';
  }
  return text;
}

// Leaves the output untouched on failure. The description passes through AdapterInfo, so it is the
// text already cut to 127 bytes.
bool GetPrimaryAdapterIdentifier(GeAdapterIdentifier& out) {
  D3DADAPTER_IDENTIFIER9 id;
  if (!QueryAdapterIdentifier(id)) return false;
  AdapterInfo info;
  FillAdapterInfo(id, info);
  out.description = info.Description;
  out.deviceGuid = FormatGuid(info.DeviceIdentifier);
  out.deviceId = info.DeviceId;
  out.driverVersion = info.DriverVersion;
  out.vendorId = info.VendorId;
  out.subSysId = info.SubSysId;
  out.revision = info.Revision;
  out.whqlLevel = info.WHQLLevel;
  return true;
}
