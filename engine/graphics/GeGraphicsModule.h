// The graphics module: owner of the game's renderer and of what lies between a frame and the
// screen (clear colour, scene camera, render target, the frame bracket, the visible set of a
// pass, the post-processing chain, the screen size); the game renderer's creation with its
// retries and card checks; the adapter helpers of the start-up.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GePostProcessGroup.h"
#include "base/GeTypes.h"
#include "engine/util/TSingleton.h"
#include "platform/win32/guiddef.h"
#include "platform/win32/wintypes.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/scene/NiSceneServices.h"

class GeAccumulator;
class GeDX9Renderer;
class NiAVObject;
class NiCamera;
class NiDX9AdapterInfo;
class NiInternedString;
class NiRenderTargetGroup;
class NiRenderedTexture;
class NiShader;
class NiShaderLibrary;
class NiRenderer;
class NSBShaderLibrary;
class NiD3DXEffectShaderLibrary;

// The scene layer's camera wrapper: applies its engine camera to the renderer.
class GeCamera {
public:
  explicit GeCamera(NiCamera* camera = nullptr);
  virtual ~GeCamera();
  GeCamera(const GeCamera&) = delete;
  GeCamera& operator=(const GeCamera&) = delete;
  // The engine camera's data to the current renderer (in a frame with a group bound).
  virtual void Apply();
  virtual NiCamera* GetNiCamera() const { return m_pkCamera; }
  void SetNiCamera(NiCamera* camera);

private:
  NiCamera* m_pkCamera = nullptr;  // one reference held
};

// A render target: a rendered texture and the group that draws into it.
class GeTarget {
public:
  virtual ~GeTarget() = default;
  // Same size: nothing; otherwise the buffers are made again at the new size.
  virtual void SetSize(const float size[2]) = 0;
  virtual const float* GetSize() const = 0;
};

class GeTargetImpl : public GeTarget {
public:
  GeTargetImpl(float width, float height, bool ownDepthStencil);
  ~GeTargetImpl() override;
  void SetSize(const float size[2]) override;
  const float* GetSize() const override { return m_afSize; }
  // The size truncated to whole pixels (either 0: false); a texture with a colour group over it.
  bool CreateBuffers();
  NiRenderedTexture* GetTexture() const { return m_pkTexture; }
  NiRenderTargetGroup* GetTargetGroup() const { return m_pkTargetGroup; }

private:
  void ReleaseBuffers();

  float m_afSize[2];
  NiRenderedTexture* m_pkTexture = nullptr;       // one reference held
  NiRenderTargetGroup* m_pkTargetGroup = nullptr;  // one reference held
  bool m_bUseDefaultDepthStencil = false;
  bool m_bOwnDepthStencil;
};

class GeGraphicsModule {
public:
  virtual ~GeGraphicsModule() = default;
  virtual bool Init(HWND window, uint32_t width, uint32_t height) = 0;
  virtual void SetClearColor(const GeColor& color) = 0;
  virtual const GeColor& GetClearColor() const = 0;
  virtual void SetDepthBias(float bias) = 0;
  virtual bool IsDeviceLost() const = 0;
  virtual void SetCamera(GeCamera* camera) = 0;
  virtual GeCamera* GetCamera() const = 0;
  virtual GeTarget* CreateTarget(float width, float height) = 0;
  virtual void DestroyTarget(GeTarget* target) = 0;
  // Returns the previous target (null: the back buffer).
  virtual GeTarget* SetTarget(GeTarget* target, bool clear) = 0;
  virtual GeTarget* SetTargetNoClear(GeTarget* target, uint32_t clearMask) = 0;
  virtual GeTarget* GetTarget() const = 0;
  // Never null: the null group when none exists.
  virtual GePostProcessGroup* GetPostProcessGroup() = 0;
  virtual bool BeginMainFrame(bool clear) = 0;
  virtual void ClearRendererCamera() = 0;
  virtual void FrameHook() {}
  virtual void PresentFrame() = 0;
  virtual bool BeginFrame() = 0;
  virtual void EndFrame() = 0;
  virtual bool ChangeResolution(uint32_t width, uint32_t height) = 0;
  virtual void SetEffectEnabled(bool enabled, int32_t kind) = 0;
  virtual bool CreatePostProcessGroup() = 0;
  virtual bool DestroyPostProcessGroup() = 0;
  virtual const float* GetScreenSize() const = 0;
  virtual GePoint WorldToScreen(const GePoint3& point) = 0;
  // The value of the post-process effect of that index, kept per index; the current group's
  // effect of that index is switched on by a value other than zero and off by zero.
  void SetPostProcessValue(float value, int32_t index);
  // The last value set for the index, 0 before any.
  float GetPostProcessValue(int32_t index) const;

private:
  std::map<int32_t, float> m_postValues;
};

class GeGraphicsModuleImpl : public GeGraphicsModule, public TSingleton<GeGraphicsModuleImpl> {
public:
  // The renderer's frame states.
  enum FrameState : uint32_t { OUTSIDE = 0, MAIN_FRAME = 1, OFFSCREEN_FRAME = 2, WAITING_FOR_DISPLAY = 3, INTERNAL = 4 };
  // The names of the shader constants the model and scene layers set, in this order.
  enum ConstantName : uint32_t {
    AMBIENT_COLOR, DIFFUSE_COLOR, ALPHA, MODEL_MATERIAL, ALPHA_BLENDING, VC_SOURCE_MODE, LIGHTING_MODE,
    MODEL_MATERIAL_2, VIEW_PROJECT_MATRIX, TEXTURE_TRANSFORM, CONSTANT_NAME_COUNT
  };

  ~GeGraphicsModuleImpl() override;

  bool Init(HWND window, uint32_t width, uint32_t height) override;
  void SetClearColor(const GeColor& color) override;
  const GeColor& GetClearColor() const override { return m_kClearColor; }
  void SetDepthBias(float bias) override;
  bool IsDeviceLost() const override { return ms_bDeviceLost; }
  void SetCamera(GeCamera* camera) override;
  GeCamera* GetCamera() const override { return m_pkCamera; }
  GeTarget* CreateTarget(float width, float height) override;
  void DestroyTarget(GeTarget* target) override;
  GeTarget* SetTarget(GeTarget* target, bool clear) override;
  GeTarget* SetTargetNoClear(GeTarget* target, uint32_t clearMask) override;
  GeTarget* GetTarget() const override { return m_pkTarget; }
  GePostProcessGroup* GetPostProcessGroup() override;
  bool BeginMainFrame(bool clear) override;
  void ClearRendererCamera() override;
  void PresentFrame() override;
  bool BeginFrame() override;
  void EndFrame() override;
  // The real result of the device's re-creation (false without a renderer or when it failed).
  bool ChangeResolution(uint32_t width, uint32_t height) override;
  void SetEffectEnabled(bool enabled, int32_t kind) override;
  bool CreatePostProcessGroup() override;
  bool DestroyPostProcessGroup() override;
  const float* GetScreenSize() const override { return m_afScreenSize; }
  GePoint WorldToScreen(const GePoint3& point) override;

  // ---- passes
  NiVisibleArray* BeginVisibleSet(bool sortAlpha);
  bool SubmitObject(NiAVObject* object);
  NiCamera* DrawVisibleSet();
  // Objects the current visible set holds (those drawn by the last DrawVisibleSet until the next
  // BeginVisibleSet).
  uint32_t VisibleSetSize() const;
  void SetAlphaListDrawing(bool on);
  // The effect shader of that name, its ".fxo" file loaded from the D folder on first use.
  NiShader* GetEffectShader(const char* name);
  void ApplyPostProcessOptions();
  static bool OnDeviceLost(void* data);
  static bool OnDeviceReset(bool beforeReset, void* data);
  const NiInternedString* GetConstantName(uint32_t which) const;

  // ---- renderer creation and device checks
  bool CreateRendererWithRetry(HWND window, uint32_t width, uint32_t height, bool perfHud);
  // "MipmapLodBias" into the default sampler table; scissor test on in the render-state table.
  void ReadGraphicsConfig();
  bool CheckDeviceCaps();
  void CollectDisplayModes(const NiDX9AdapterInfo* adapter);
  void CollectMultisampleTypes(const NiDX9AdapterInfo* adapter, GeGraphicsModuleImpl* module);
  // Tries of the creation before the display formats are enumerated again, and the pause after
  // each failed one.
  static constexpr uint32_t CREATE_TRIES = 10;
  static constexpr uint32_t CREATE_RETRY_MS = 500;

  // ---- shader folders
  // The folder of the current shader level, D (effect files) or S variant.
  static std::string GetShaderFolder(bool d);
  // Start-up: the factory's messages counted and dropped, the S folder's NSF sources compiled
  // and searched for programs, then RegisterShaderLibraries.
  bool LoadShaderLibraries();
  // "PickColor" = (0, 0, 0, 1), then the binary library (S folder) and the effect library (S
  // folder and its subfolders) registered with the shader factory; the effect library's result.
  bool RegisterShaderLibraries();
  // The factory's class-create callbacks: true without a library for a renderer that is not a
  // Direct3D 9 one; otherwise whether a library with at least one shader was made.
  static bool CreateNSBLibrary(uint32_t library, NiRenderer* renderer, uint32_t count, const char* const* folders,
                               bool recurse, NiShaderLibrary*& out);
  static bool CreateEffectLibrary(uint32_t library, NiRenderer* renderer, uint32_t count, const char* const* folders,
                                  bool recurse, NiShaderLibrary*& out);
  // The folder's .NSB files from every file-system level, sorted, a name held already skipped;
  // true when one was added or none failed.
  static bool LoadNSBFolder(const char* folder, NSBShaderLibrary* library, bool recurse);
  // The folder's .fxo files under the renderer's lock, a key held already skipped; true.
  static bool LoadEffectFolder(const char* folder, NiD3DXEffectShaderLibrary* library, bool recurse);
  static uint32_t GetShaderModel() { return ms_uiShaderModel; }
  static uint32_t GetShaderLevel() { return ms_uiShaderLevel; }
  static void SetShaderLevel(uint32_t level) { ms_uiShaderLevel = level; }

  GeDX9Renderer* GetRenderer() const { return m_pkRenderer; }
  GeAccumulator* GetAccumulator() const { return m_pkAccumulator; }
  bool IsConfigured() const { return m_bConfigured; }
  const std::vector<uint32_t>& GetDisplayModes() const { return m_kDisplayModes; }
  const std::vector<uint32_t>& GetMultisampleTypes() const { return m_kMultisampleTypes; }
  uint32_t GetRequestedWidth() const { return m_uiRequestedWidth; }
  uint32_t GetRequestedHeight() const { return m_uiRequestedHeight; }
  bool IsImmediateDrawing() const { return m_bImmediate; }
  NiVisibleArray* GetVisibleArray() const { return m_pkVisible.get(); }

  // The "GlossRender" and "GlowRender" switches the model layer reads.
  static bool GetGlossRender() { return ms_bGlossRender; }
  static bool GetGlowRender() { return ms_bGlowRender; }

private:
  friend class TSingleton<GeGraphicsModuleImpl>;
  GeGraphicsModuleImpl();
  GeTarget* BindTarget(GeTarget* target, uint32_t clearMask, bool createBuffers);
  void ReleaseBoundGroup();
  uint32_t UseFlags() const { return m_bConfigured ? 104u : 96u; }
  uint32_t FrameState() const;

  std::unique_ptr<NiInternedString> m_akNames[CONSTANT_NAME_COUNT];
  GeDX9Renderer* m_pkRenderer = nullptr;  // one reference held
  GeColor m_kClearColor;
  GeCamera* m_pkCamera = nullptr;
  GeTarget* m_pkTarget = nullptr;
  std::unique_ptr<NiVisibleArray> m_pkVisible;
  NiPointer<class NiFrustumCuller> m_pkCuller;
  bool m_bImmediate = true;
  GePostProcessGroupImpl* m_pkPostProcess = nullptr;  // owned
  GePostProcessGroupNull* m_pkNullGroup;              // owned
  bool m_bConfigured = false;
  HWND m_hWindow = nullptr;
  uint32_t m_uiRequestedWidth = 1024;
  uint32_t m_uiRequestedHeight = 768;
  uint32_t m_uiMultisampleInUse = 0;
  bool m_bPresentIntervalInUse = true;
  float m_afScreenSize[2] = {0.0f, 0.0f};
  GeAccumulator* m_pkAccumulator = nullptr;  // the renderer holds the reference
  std::vector<uint32_t> m_kDisplayModes;
  std::vector<uint32_t> m_kMultisampleTypes;
  bool m_bInstalledImageReader = false;

  static inline bool ms_bDeviceLost = false;
  static inline uint32_t ms_uiShaderModel = 2;
  static inline uint32_t ms_uiShaderLevel = 1;
  static inline bool ms_bGlossRender = true;
  static inline bool ms_bGlowRender = true;
};

GeGraphicsModule* GetGeGraphicsModule();

// The material sort type the graphics module hands its accumulator as bucket mode (the script
// function "SetMaterialSortType"); 1 at start.
void SetMaterialSortType(int32_t type);
int32_t GetMaterialSortType();

// The screen-bump picture's source, installed by the scene layer (its bump helper): whether there
// is anything to draw, the drawing into the effect's target and the release at shutdown. Null
// (the default) draws nothing.
struct GeScreenBumpSource {
  bool (*active)();
  void (*render)(NiRenderTargetGroup* group);
  void (*reset)();
};
void SetScreenBumpSource(const GeScreenBumpSource* source);
const GeScreenBumpSource* GetScreenBumpSource();

// The first adapter's identifier: description (at most 127 bytes, cut at a character boundary,
// terminated), driver version, ids, device GUID and WHQL level.
struct AdapterInfo {
  char Description[128] = {};
  int64_t DriverVersion = 0;
  uint32_t VendorId = 0;
  uint32_t DeviceId = 0;
  uint32_t SubSysId = 0;
  uint32_t Revision = 0;
  GUID DeviceIdentifier{};
  uint32_t WHQLLevel = 0;
};
// Zeroed, then filled from adapter 0's identifier; left zero when it cannot be had.
AdapterInfo& GetAdapterInfo(AdapterInfo& info);
// Adapter 0's device GUID in registry form with parentheses for braces; "UnknownGPU" when the
// adapter cannot be queried.
std::string GetAdapterGuidString();
// The GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string FormatGuid(const GUID& guid);

// The first display adapter's identifier, as the machine report sends it; false while no adapter
// can be queried.
struct GeAdapterIdentifier {
  std::string description;  // code page 936
  std::string deviceGuid;   // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
  uint32_t deviceId = 0;
  int64_t driverVersion = 0;
  uint32_t vendorId = 0;
  uint32_t subSysId = 0;
  uint32_t revision = 0;
  uint32_t whqlLevel = 0;
};
bool GetPrimaryAdapterIdentifier(GeAdapterIdentifier& out);
