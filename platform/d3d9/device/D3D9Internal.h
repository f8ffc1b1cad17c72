// Internals of the Direct3D 9 device library (not for other libraries): the process-wide control
// block behind the test seams, the adapter profiles, the object base with its registry, and the
// classes behind each interface.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <d3d9.h>

#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3d9/ShaderBlob.h"
#include "platform/d3d9/device/D3D9Records.h"

namespace platform::d3d9::detail {

// ---- methods, counted by the control block and named in the call log
#define GE_D3D9_METHODS(X)                                                                                      \
  X(QueryInterface, "IUnknown::QueryInterface") X(AddRef, "IUnknown::AddRef") X(Release, "IUnknown::Release")   \
  X(GetAdapterCount, "IDirect3D9::GetAdapterCount") X(GetAdapterIdentifier, "IDirect3D9::GetAdapterIdentifier") \
  X(GetAdapterModeCount, "IDirect3D9::GetAdapterModeCount") X(EnumAdapterModes, "IDirect3D9::EnumAdapterModes")  \
  X(GetAdapterDisplayMode, "IDirect3D9::GetAdapterDisplayMode") X(CheckDeviceType, "IDirect3D9::CheckDeviceType") \
  X(CheckDeviceFormat, "IDirect3D9::CheckDeviceFormat")                                                          \
  X(CheckDeviceMultiSampleType, "IDirect3D9::CheckDeviceMultiSampleType")                                        \
  X(CheckDepthStencilMatch, "IDirect3D9::CheckDepthStencilMatch") X(GetDeviceCaps3D, "IDirect3D9::GetDeviceCaps") \
  X(CreateDevice, "IDirect3D9::CreateDevice")                                                                     \
  X(TestCooperativeLevel, "IDirect3DDevice9::TestCooperativeLevel")                                              \
  X(GetAvailableTextureMem, "IDirect3DDevice9::GetAvailableTextureMem")                                          \
  X(EvictManagedResources, "IDirect3DDevice9::EvictManagedResources")                                            \
  X(GetDirect3D, "IDirect3DDevice9::GetDirect3D") X(GetDeviceCaps, "IDirect3DDevice9::GetDeviceCaps")             \
  X(GetDisplayMode, "IDirect3DDevice9::GetDisplayMode")                                                          \
  X(GetCreationParameters, "IDirect3DDevice9::GetCreationParameters") X(Reset, "IDirect3DDevice9::Reset")        \
  X(Present, "IDirect3DDevice9::Present") X(GetBackBuffer, "IDirect3DDevice9::GetBackBuffer")                     \
  X(CreateTexture, "IDirect3DDevice9::CreateTexture") X(CreateVolumeTexture, "IDirect3DDevice9::CreateVolumeTexture") \
  X(CreateCubeTexture, "IDirect3DDevice9::CreateCubeTexture")                                                    \
  X(CreateVertexBuffer, "IDirect3DDevice9::CreateVertexBuffer")                                                  \
  X(CreateIndexBuffer, "IDirect3DDevice9::CreateIndexBuffer")                                                    \
  X(CreateDepthStencilSurface, "IDirect3DDevice9::CreateDepthStencilSurface")                                    \
  X(UpdateTexture, "IDirect3DDevice9::UpdateTexture")                                                            \
  X(GetRenderTargetData, "IDirect3DDevice9::GetRenderTargetData") X(StretchRect, "IDirect3DDevice9::StretchRect") \
  X(CreateOffscreenPlainSurface, "IDirect3DDevice9::CreateOffscreenPlainSurface")                                \
  X(SetRenderTarget, "IDirect3DDevice9::SetRenderTarget") X(GetRenderTarget, "IDirect3DDevice9::GetRenderTarget") \
  X(SetDepthStencilSurface, "IDirect3DDevice9::SetDepthStencilSurface")                                          \
  X(GetDepthStencilSurface, "IDirect3DDevice9::GetDepthStencilSurface")                                          \
  X(BeginScene, "IDirect3DDevice9::BeginScene") X(EndScene, "IDirect3DDevice9::EndScene")                        \
  X(Clear, "IDirect3DDevice9::Clear") X(SetTransform, "IDirect3DDevice9::SetTransform")                          \
  X(GetTransform, "IDirect3DDevice9::GetTransform") X(SetViewport, "IDirect3DDevice9::SetViewport")              \
  X(GetViewport, "IDirect3DDevice9::GetViewport") X(SetMaterial, "IDirect3DDevice9::SetMaterial")                \
  X(GetMaterial, "IDirect3DDevice9::GetMaterial") X(SetLight, "IDirect3DDevice9::SetLight")                      \
  X(GetLight, "IDirect3DDevice9::GetLight") X(LightEnable, "IDirect3DDevice9::LightEnable")                      \
  X(GetLightEnable, "IDirect3DDevice9::GetLightEnable") X(SetRenderState, "IDirect3DDevice9::SetRenderState")    \
  X(GetRenderState, "IDirect3DDevice9::GetRenderState") X(GetTexture, "IDirect3DDevice9::GetTexture")            \
  X(SetTexture, "IDirect3DDevice9::SetTexture")                                                                  \
  X(GetTextureStageState, "IDirect3DDevice9::GetTextureStageState")                                              \
  X(SetTextureStageState, "IDirect3DDevice9::SetTextureStageState")                                              \
  X(GetSamplerState, "IDirect3DDevice9::GetSamplerState") X(SetSamplerState, "IDirect3DDevice9::SetSamplerState") \
  X(SetSoftwareVertexProcessing, "IDirect3DDevice9::SetSoftwareVertexProcessing")                                \
  X(GetSoftwareVertexProcessing, "IDirect3DDevice9::GetSoftwareVertexProcessing")                                \
  X(SetNPatchMode, "IDirect3DDevice9::SetNPatchMode") X(GetNPatchMode, "IDirect3DDevice9::GetNPatchMode")        \
  X(DrawPrimitive, "IDirect3DDevice9::DrawPrimitive")                                                            \
  X(DrawIndexedPrimitive, "IDirect3DDevice9::DrawIndexedPrimitive")                                              \
  X(DrawPrimitiveUP, "IDirect3DDevice9::DrawPrimitiveUP")                                                        \
  X(DrawIndexedPrimitiveUP, "IDirect3DDevice9::DrawIndexedPrimitiveUP")                                          \
  X(GetFrontBufferData, "IDirect3DDevice9::GetFrontBufferData")                                                  \
  X(CreateVertexDeclaration, "IDirect3DDevice9::CreateVertexDeclaration")                                        \
  X(SetVertexDeclaration, "IDirect3DDevice9::SetVertexDeclaration")                                              \
  X(GetVertexDeclaration, "IDirect3DDevice9::GetVertexDeclaration") X(SetFVF, "IDirect3DDevice9::SetFVF")        \
  X(GetFVF, "IDirect3DDevice9::GetFVF") X(CreateVertexShader, "IDirect3DDevice9::CreateVertexShader")            \
  X(SetVertexShader, "IDirect3DDevice9::SetVertexShader") X(GetVertexShader, "IDirect3DDevice9::GetVertexShader") \
  X(SetVertexShaderConstantF, "IDirect3DDevice9::SetVertexShaderConstantF")                                      \
  X(GetVertexShaderConstantF, "IDirect3DDevice9::GetVertexShaderConstantF")                                      \
  X(SetVertexShaderConstantI, "IDirect3DDevice9::SetVertexShaderConstantI")                                      \
  X(GetVertexShaderConstantI, "IDirect3DDevice9::GetVertexShaderConstantI")                                      \
  X(SetVertexShaderConstantB, "IDirect3DDevice9::SetVertexShaderConstantB")                                      \
  X(GetVertexShaderConstantB, "IDirect3DDevice9::GetVertexShaderConstantB")                                      \
  X(SetStreamSource, "IDirect3DDevice9::SetStreamSource") X(GetStreamSource, "IDirect3DDevice9::GetStreamSource") \
  X(SetIndices, "IDirect3DDevice9::SetIndices") X(GetIndices, "IDirect3DDevice9::GetIndices")                    \
  X(CreatePixelShader, "IDirect3DDevice9::CreatePixelShader") X(SetPixelShader, "IDirect3DDevice9::SetPixelShader") \
  X(GetPixelShader, "IDirect3DDevice9::GetPixelShader")                                                          \
  X(SetPixelShaderConstantF, "IDirect3DDevice9::SetPixelShaderConstantF")                                        \
  X(GetPixelShaderConstantF, "IDirect3DDevice9::GetPixelShaderConstantF")                                        \
  X(SetPixelShaderConstantI, "IDirect3DDevice9::SetPixelShaderConstantI")                                        \
  X(GetPixelShaderConstantI, "IDirect3DDevice9::GetPixelShaderConstantI")                                        \
  X(SetPixelShaderConstantB, "IDirect3DDevice9::SetPixelShaderConstantB")                                        \
  X(GetPixelShaderConstantB, "IDirect3DDevice9::GetPixelShaderConstantB")                                        \
  X(CreateQuery, "IDirect3DDevice9::CreateQuery")                                                                \
  X(ResourceGetDevice, "IDirect3DResource9::GetDevice") X(SetPriority, "IDirect3DResource9::SetPriority")        \
  X(GetPriority, "IDirect3DResource9::GetPriority") X(PreLoad, "IDirect3DResource9::PreLoad")                    \
  X(GetType, "IDirect3DResource9::GetType") X(SetLOD, "IDirect3DBaseTexture9::SetLOD")                           \
  X(GetLOD, "IDirect3DBaseTexture9::GetLOD") X(GetLevelCount, "IDirect3DBaseTexture9::GetLevelCount")            \
  X(GetLevelDesc, "IDirect3DTexture9::GetLevelDesc") X(GetSurfaceLevel, "IDirect3DTexture9::GetSurfaceLevel")    \
  X(TextureLockRect, "IDirect3DTexture9::LockRect") X(TextureUnlockRect, "IDirect3DTexture9::UnlockRect")        \
  X(AddDirtyRect, "IDirect3DTexture9::AddDirtyRect")                                                             \
  X(CubeGetLevelDesc, "IDirect3DCubeTexture9::GetLevelDesc")                                                     \
  X(GetCubeMapSurface, "IDirect3DCubeTexture9::GetCubeMapSurface")                                               \
  X(CubeLockRect, "IDirect3DCubeTexture9::LockRect") X(CubeUnlockRect, "IDirect3DCubeTexture9::UnlockRect")      \
  X(CubeAddDirtyRect, "IDirect3DCubeTexture9::AddDirtyRect")                                                     \
  X(VolumeTextureGetLevelDesc, "IDirect3DVolumeTexture9::GetLevelDesc")                                          \
  X(GetVolumeLevel, "IDirect3DVolumeTexture9::GetVolumeLevel")                                                   \
  X(VolumeTextureLockBox, "IDirect3DVolumeTexture9::LockBox")                                                    \
  X(VolumeTextureUnlockBox, "IDirect3DVolumeTexture9::UnlockBox")                                                \
  X(AddDirtyBox, "IDirect3DVolumeTexture9::AddDirtyBox")                                                         \
  X(SurfaceGetContainer, "IDirect3DSurface9::GetContainer") X(SurfaceGetDesc, "IDirect3DSurface9::GetDesc")      \
  X(SurfaceLockRect, "IDirect3DSurface9::LockRect") X(SurfaceUnlockRect, "IDirect3DSurface9::UnlockRect")        \
  X(VolumeGetDevice, "IDirect3DVolume9::GetDevice") X(VolumeGetContainer, "IDirect3DVolume9::GetContainer")      \
  X(VolumeGetDesc, "IDirect3DVolume9::GetDesc") X(VolumeLockBox, "IDirect3DVolume9::LockBox")                    \
  X(VolumeUnlockBox, "IDirect3DVolume9::UnlockBox")                                                              \
  X(VertexBufferLock, "IDirect3DVertexBuffer9::Lock") X(VertexBufferUnlock, "IDirect3DVertexBuffer9::Unlock")    \
  X(VertexBufferGetDesc, "IDirect3DVertexBuffer9::GetDesc")                                                      \
  X(IndexBufferLock, "IDirect3DIndexBuffer9::Lock") X(IndexBufferUnlock, "IDirect3DIndexBuffer9::Unlock")        \
  X(IndexBufferGetDesc, "IDirect3DIndexBuffer9::GetDesc")                                                        \
  X(DeclarationGetDevice, "IDirect3DVertexDeclaration9::GetDevice")                                              \
  X(GetDeclaration, "IDirect3DVertexDeclaration9::GetDeclaration")                                               \
  X(ShaderGetDevice, "IDirect3DVertexShader9::GetDevice") X(ShaderGetFunction, "IDirect3DVertexShader9::GetFunction") \
  X(PixelShaderGetDevice, "IDirect3DPixelShader9::GetDevice")                                                    \
  X(PixelShaderGetFunction, "IDirect3DPixelShader9::GetFunction")                                                \
  X(QueryGetDevice, "IDirect3DQuery9::GetDevice") X(QueryGetType, "IDirect3DQuery9::GetType")                    \
  X(QueryGetDataSize, "IDirect3DQuery9::GetDataSize") X(QueryIssue, "IDirect3DQuery9::Issue")                    \
  X(QueryGetData, "IDirect3DQuery9::GetData")

enum class Method : uint16_t {
#define GE_D3D9_METHOD_ENUM(id, name) id,
  GE_D3D9_METHODS(GE_D3D9_METHOD_ENUM)
#undef GE_D3D9_METHOD_ENUM
      Count
};
const char* MethodName(Method method);

// ---- failure switches
enum class FailPoint : int {
  CreateDirect3D, CreateDevice, Reset, Lock, CreateTexture, CreateCubeTexture, CreateVolumeTexture,
  CreateVertexBuffer, CreateIndexBuffer, CreateDepthStencilSurface, CreateOffscreenPlainSurface,
  CreateVertexDeclaration, CreateVertexShader, CreatePixelShader, CreateQuery, GetSurface, Count
};

// ---- adapter profiles
struct AdapterProfile {
  D3DADAPTER_IDENTIFIER9 identifier{};
  D3DDISPLAYMODE desktop{};
  std::vector<D3DDISPLAYMODE> modes;  // every display format, sorted by format, size, rate
  D3DCAPS9 hal{};
  bool hasRef = true;
  D3DCAPS9 ref{};
  std::vector<D3DFORMAT> textureFormats, cubeFormats, volumeFormats, renderTargetFormats, depthFormats;
  std::vector<D3DFORMAT> multisampleFormats;
  DWORD multisampleQuality[17] = {};  // quality levels per D3DMULTISAMPLE_TYPE; 0 = unsupported
  bool depthBitsMatchColour = false;  // 16-bit colour only with 16-bit depth, 32 with 32
  UINT maxBackBuffers = D3DPRESENT_BACK_BUFFERS_MAX;
  UINT textureMemory = 512u << 20;
};

struct Profile {
  std::string name;
  std::string summary;
  std::vector<AdapterProfile> adapters;
};

const std::vector<Profile>& Profiles();
const Profile* FindProfile(const std::string& name);
// The profile new Direct3D objects take: the test seam's choice, else GE_D3D9_PROFILE, else "sm3",
// with the adapter identity overrides and the caps edit applied.
Profile CurrentProfile();

bool FormatListed(const std::vector<D3DFORMAT>& list, D3DFORMAT format);

// ---- the control block
struct IdentityOverride {
  std::string description;
  DWORD vendorId = 0, deviceId = 0;
  GUID deviceIdentifier{};
};

class Object;

struct Control {
  std::atomic<bool> nullMode{false};
  std::atomic<bool> anyFailure{false};
  std::atomic<bool> callLogOn{false};
  std::atomic<int> queryBusyPolls{0};
  std::atomic<uint64_t> counters[static_cast<int>(Method::Count)] = {};
  std::atomic<uint32_t> nextObjectId{1};
  std::atomic<size_t> drawRecordLimit{16384};
  std::atomic<uint32_t> pitchAlign{4};
  // The drawing backend's programs: translations of distinct code, links of distinct pairs.
  std::atomic<uint64_t> programTranslations{0};
  std::atomic<uint64_t> programLinks{0};

  std::mutex mutex;  // guards everything below
  struct FailSwitch {
    bool always = false;
    int countdown = 0;  // fails when it reaches 0 from 1
  } fails[static_cast<int>(FailPoint::Count)];
  std::vector<DWORD> failedDeviceTypes;
  std::vector<std::string> callLog;
  std::vector<std::string> validation;
  size_t validationDropped = 0;
  bool echoValidation = true;
  std::string profileName;  // empty: GE_D3D9_PROFILE or the default
  std::map<UINT, IdentityOverride> identities;
  std::function<void(D3DCAPS9&)> capsEdit;  // applied to both device types of every adapter
  std::unordered_map<const void*, Object*> live;  // interface pointer -> object

  // The drawing backend: forced on or off for devices created from now on (0: GE_D3D9_DRAW), the
  // EGL library it loads, GL error checks after each operation, and its log.
  int drawSwitch = 0;
  std::string eglLibrary = "libEGL.so.1";
  std::atomic<bool> glErrorChecks{false};  // read by every operation: no lock
  std::vector<std::string> backendLog;
};

Control& Ctl();
inline bool NullMode() { return Ctl().nullMode.load(std::memory_order_relaxed); }
bool ShouldFail(FailPoint point);
bool ShouldFailDeviceType(D3DDEVTYPE type);
// One line of the validation log ("D3D9: " + text); also to the debug output when echoing.
void Validation(const std::string& text);
void CountCall(Method method);
// A validation line and D3DERR_INVALIDCALL: the answer to a call its caller got wrong.
inline HRESULT InvalidCall(const std::string& text) {
  Validation(text);
  return D3DERR_INVALIDCALL;
}
void AppendCallLog(std::string line);
// One line of the drawing backend's log ("D3D9: " + text), also to the debug output.
void BackendLog(const std::string& text);
// The draw trace (GE_D3D9_TRACE=<file>, off when unset): whether it is on, and one line of it.
bool TraceOn();
void TraceLine(const std::string& line);
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Call-log text of one argument: numbers as numbers, objects of this library as "#id".
std::string ArgText(const void* pointer);
inline std::string ArgText(float value) { return FormatText("%g", static_cast<double>(value)); }
template <class T>
std::string ArgText(const T& value) requires(std::is_integral_v<T> || std::is_enum_v<T>) {
  if constexpr (std::is_signed_v<T>) return std::to_string(static_cast<long long>(value));
  else return std::to_string(static_cast<unsigned long long>(value));
}
template <class... Args>
std::string FormatCall(Method method, const Args&... args) {
  std::string line = MethodName(method);
  line += '(';
  bool first = true;
  ((line += (first ? "" : ", "), line += ArgText(args), first = false), ...);
  line += ')';
  return line;
}

// ---- objects
enum class ObjectKind {
  Direct3D, Device, Texture, CubeTexture, VolumeTexture, Surface, Volume, VertexBuffer, IndexBuffer,
  VertexDeclaration, VertexShader, PixelShader, Query
};
const char* ObjectKindName(ObjectKind kind);

class Device;

// Base of every object handed out. Top-level objects start with one reference and are deleted
// at the last Release. Child objects (levels of a texture, the device's implicit surfaces) start
// with none, live as long as their container, and hold one reference on it while they have any.
class Object {
 public:
  Object(ObjectKind kind, Device* device, Object* container);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual IUnknown* Interface() = 0;
  virtual std::string Describe() const;

  ObjectKind Kind() const { return kind_; }
  uint32_t Id() const { return id_; }
  Device* OwnerDevice() const { return device_; }
  Object* Container() const { return container_; }
  ULONG RefCount() const { return refs_.load(); }

  // Call after construction: enters the object in the registry of live objects.
  void Register();

  ULONG AddRefObject();
  // Drops one reference; a top-level object reaching 0 is destroyed (Destroy()).
  ULONG ReleaseObject();

 protected:
  virtual void Destroy();  // default: delete this

  std::atomic<ULONG> refs_;
  ObjectKind kind_;
  uint32_t id_;
  Device* device_;
  Object* container_;
  const void* iface_ = nullptr;  // key in the registry once registered
};

Object* FindObject(const void* iface);
uint32_t ObjectIdOf(const void* iface);  // 0 for null or foreign pointers

// IUnknown and IDirect3DResource9-style plumbing shared by the implementation classes.
#define GE_D3D9_UNKNOWN_METHODS                                                                 \
  ULONG AddRef() override;                                                                      \
  ULONG Release() override;                                                                     \
  IUnknown* Interface() override { return this; }

// ---- resource memory: zero-filled by calloc, so that a large block comes as zero pages the
// system maps only when they are first touched (a surface the backend draws is never touched).
class ResourceMemory {
 public:
  bool Allocate(uint64_t bytes);  // zeroed; false for 0, past the resource limit or out of memory
  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> data_;
  size_t size_ = 0;
};

// ---- locking of surfaces and volumes
struct LockState {
  bool locked = false;
  DWORD flags = 0;
  RECT rect{};
  std::vector<uint8_t> snapshot;  // READONLY locks: the bytes at lock time
};

class Surface;
class Volume;

// What a drawing backend keeps beside a resource (its GL objects, what it uploaded); dropped with it.
struct BackendData {
  virtual ~BackendData() = default;
};

// ---- resources
class Resource : public Object {
 public:
  Resource(ObjectKind kind, Device* device, Object* container, D3DPOOL pool, DWORD usage, D3DFORMAT format);
  D3DPOOL Pool() const { return pool_; }
  DWORD Usage() const { return usage_; }
  D3DFORMAT Format() const { return format_; }
  DWORD priority = 0;
  uint64_t cpuWrites = 0;  // bumped by every write of its memory from the CPU side
  std::unique_ptr<BackendData> backendData;

 protected:
  D3DPOOL pool_;
  DWORD usage_;
  D3DFORMAT format_;
};

class Surface final : public IDirect3DSurface9, public Resource {
 public:
  enum class Role { TextureLevel, BackBuffer, AutoDepth, DepthStencil, OffscreenPlain };
  Surface(Device* device, Object* container, Role role, const D3DSURFACE_DESC& desc, bool lockable);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD priority) override;
  DWORD GetPriority() override;
  void PreLoad() override;
  D3DRESOURCETYPE GetType() override;
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;
  std::string Describe() const override;

  bool Allocate();  // false when the memory cannot be had
  HRESULT Lock(Method method, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT Unlock(Method method);

  const D3DSURFACE_DESC& Desc() const { return desc_; }
  Role SurfaceRole() const { return role_; }
  bool IsRenderTarget() const { return (desc_.Usage & D3DUSAGE_RENDERTARGET) != 0 || role_ == Role::BackBuffer; }
  bool IsDepthStencil() const { return (desc_.Usage & D3DUSAGE_DEPTHSTENCIL) != 0; }
  bool IsLocked() const { return lock_.locked; }
  // The memory, with a whole-surface fill still owed written first.
  uint8_t* Bits() {
    Settle();
    return memory_.data();
  }
  // Every texel of the surface set to `value` except the bits `keep` masks: kept as that one texel
  // while the surface holds a single value, and written when the memory is next used, so frames
  // that clear targets nobody reads touch no memory.
  void FillWhole(const uint8_t* value, const uint8_t* keep, uint32_t texelBytes);
  // True while every texel holds one value not yet written to memory.
  bool FillOwed() const { return fillOwed_; }
  // True while every texel is known to hold one value (fresh memory: zeros), which goes into
  // `texel`; the memory is left as it is.
  bool UniformTexel(uint8_t* texel) const;
  const SurfaceLayout& Layout() const { return layout_; }
  // The texture, cube texture or device that owns this surface; null for standalone surfaces.
  Object* Owner() const { return container_; }
  UINT face = 0, level = 0;

 private:
  void Settle();

  Role role_;
  D3DSURFACE_DESC desc_;
  bool lockable_;
  SurfaceLayout layout_{};
  ResourceMemory memory_;
  LockState lock_;
  // Whether every texel holds `uniform_` (fresh memory: zeros), and whether memory still lacks it.
  bool uniformKnown_ = true;
  bool fillOwed_ = false;
  uint32_t uniformBytes_ = 0;
  uint8_t uniform_[16] = {};
};

// Writes one texel value over a rectangle of a surface's memory.
void FillTexels(uint8_t* bits, uint32_t pitch, const RECT& r, const uint8_t* texel, uint32_t texelBytes);

class Volume final : public IDirect3DVolume9, public Object {
 public:
  Volume(Device* device, Object* container, const D3DVOLUME_DESC& desc, bool lockable);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DVOLUME_DESC* desc) override;
  HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox() override;

  bool Allocate();
  HRESULT Lock(Method method, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
  HRESULT Unlock(Method method);
  const D3DVOLUME_DESC& Desc() const { return desc_; }
  bool IsLocked() const { return locked_; }
  uint8_t* Bits() { return memory_.data(); }
  uint32_t RowPitch() const { return layout_.pitch; }
  uint32_t SlicePitch() const { return static_cast<uint32_t>(layout_.bytes); }
  UINT level = 0;

 private:
  D3DVOLUME_DESC desc_;
  bool lockable_;
  SurfaceLayout layout_{};  // one slice
  ResourceMemory memory_;
  bool locked_ = false;
};

// Textures of the three kinds share this part: a level array of surfaces (faces * levels) or volumes.
class TextureBase : public Resource {
 public:
  TextureBase(ObjectKind kind, Device* device, D3DPOOL pool, DWORD usage, D3DFORMAT format, UINT levels);
  UINT Levels() const { return levels_; }
  DWORD lod = 0;
  bool AnyLevelLocked() const;
  std::vector<std::unique_ptr<Surface>> surfaces;  // 2D and cube: face * levels + level
  std::vector<std::unique_ptr<Volume>> volumes;    // volume textures
  D3DRESOURCETYPE ResourceType() const;
  std::string Describe() const override;

 protected:
  UINT levels_;
};

class Texture final : public IDirect3DTexture9, public TextureBase {
 public:
  Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD priority) override;
  DWORD GetPriority() override;
  void PreLoad() override;
  D3DRESOURCETYPE GetType() override;
  DWORD SetLOD(DWORD lod) override;
  DWORD GetLOD() override;
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  HRESULT AddDirtyRect(const RECT* rect) override;
  bool Build(UINT width, UINT height);
};

class CubeTexture final : public IDirect3DCubeTexture9, public TextureBase {
 public:
  CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD priority) override;
  DWORD GetPriority() override;
  void PreLoad() override;
  D3DRESOURCETYPE GetType() override;
  DWORD SetLOD(DWORD lod) override;
  DWORD GetLOD() override;
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* rect) override;
  bool Build(UINT edge);
};

class VolumeTexture final : public IDirect3DVolumeTexture9, public TextureBase {
 public:
  VolumeTexture(Device* device, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD priority) override;
  DWORD GetPriority() override;
  void PreLoad() override;
  D3DRESOURCETYPE GetType() override;
  DWORD SetLOD(DWORD lod) override;
  DWORD GetLOD() override;
  DWORD GetLevelCount() override;
  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
  HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
  HRESULT UnlockBox(UINT level) override;
  HRESULT AddDirtyBox(const D3DBOX* box) override;
  bool Build(UINT width, UINT height, UINT depth);
};

// Vertex and index buffers share their memory and lock rules.
class BufferBase : public Resource {
 public:
  BufferBase(ObjectKind kind, Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  bool Allocate();
  HRESULT LockBuffer(Method method, UINT offset, UINT size, void** data, DWORD flags);
  HRESULT UnlockBuffer(Method method);
  UINT Length() const { return length_; }
  bool IsLocked() const { return lockCount_ > 0; }
  const uint8_t* Bits() const { return memory_.data(); }
  bool IsDynamic() const { return (usage_ & D3DUSAGE_DYNAMIC) != 0; }
  std::string Describe() const override;
  // The bytes locks may have written since the last take, joined (a discard: all of them), and
  // whether every one of those locks was D3DLOCK_NOOVERWRITE; the range is empty afterwards.
  struct Written {
    UINT begin = 0, end = 0;
    bool noOverwrite = true;
  };
  Written TakeWritten();

 protected:
  UINT length_;
  ResourceMemory memory_;
  int lockCount_ = 0;
  Written written_;
};

class VertexBuffer final : public IDirect3DVertexBuffer9, public BufferBase {
 public:
  VertexBuffer(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD priority) override;
  DWORD GetPriority() override;
  void PreLoad() override;
  D3DRESOURCETYPE GetType() override;
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
  DWORD fvf;
};

class IndexBuffer final : public IDirect3DIndexBuffer9, public BufferBase {
 public:
  IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  DWORD SetPriority(DWORD priority) override;
  DWORD GetPriority() override;
  void PreLoad() override;
  D3DRESOURCETYPE GetType() override;
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
  UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
  // The smallest and largest of indices [start, start + count) (count > 0, inside the buffer): read
  // once after each write of the buffer, then kept.
  void IndexBounds(UINT start, UINT count, uint32_t& low, uint32_t& high);

 private:
  struct Bounds {
    UINT start, count;
    uint32_t low, high;
  };
  static constexpr size_t kBoundsKept = 32;
  std::vector<Bounds> bounds_;
  uint64_t boundsWrites_ = 0;  // cpuWrites when bounds_ was read
  size_t nextBounds_ = 0;      // the entry a new range replaces once kBoundsKept are kept
};

inline constexpr int kLayoutStreams = 16;

// What a vertex declaration or FVF code reads: per stream the bytes of each vertex (0 for streams it
// does not use), and the semantics it feeds to a vertex shader.
struct VertexLayout {
  UINT extent[kLayoutStreams] = {};
  bool used[kLayoutStreams] = {};
  std::vector<ShaderSemantic> semantics;
};
VertexLayout LayoutOfElements(const std::vector<D3DVERTEXELEMENT9>& elements);
VertexLayout LayoutOfFvf(DWORD fvf);

class VertexDeclaration final : public IDirect3DVertexDeclaration9, public Object {
 public:
  VertexDeclaration(Device* device, std::vector<D3DVERTEXELEMENT9> elements);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
  const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }  // end marker included
  const VertexLayout& Layout() const { return layout_; }

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
  VertexLayout layout_;
};

// Vertex and pixel shaders keep their code and the blob read from it.
class ShaderBase : public Object {
 public:
  ShaderBase(ObjectKind kind, Device* device, std::vector<uint8_t> code, ShaderBlob blob);
  const ShaderBlob& Blob() const { return blob_; }
  const std::vector<uint8_t>& Code() const { return code_; }
  HRESULT CopyFunction(void* data, UINT* size) const;
  std::string Describe() const override;
  std::unique_ptr<BackendData> backendData;  // the drawing backend's translation of the code

 protected:
  std::vector<uint8_t> code_;
  ShaderBlob blob_;
};

class VertexShader final : public IDirect3DVertexShader9, public ShaderBase {
 public:
  VertexShader(Device* device, std::vector<uint8_t> code, ShaderBlob blob);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetFunction(void* data, UINT* size) override;
};

class PixelShader final : public IDirect3DPixelShader9, public ShaderBase {
 public:
  PixelShader(Device* device, std::vector<uint8_t> code, ShaderBlob blob);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT GetFunction(void* data, UINT* size) override;
};

class Query final : public IDirect3DQuery9, public Object {
 public:
  Query(Device* device, D3DQUERYTYPE type);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  D3DQUERYTYPE GetType() override;
  DWORD GetDataSize() override;
  HRESULT Issue(DWORD flags) override;
  HRESULT GetData(void* data, DWORD size, DWORD flags) override;

 private:
  D3DQUERYTYPE type_;
  int busyPolls_ = 0;  // S_FALSE answers left
};

// ---- the Direct3D object
class Direct3D9 final : public IDirect3D9, public Object {
 public:
  explicit Direct3D9(Profile profile);
  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  UINT GetAdapterCount() override;
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed) override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels) override;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                 D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* presentation, IDirect3DDevice9** device) override;

  // Unlocked forms, for the device.
  const AdapterProfile* Adapter(UINT adapter) const;
  const D3DCAPS9* Caps(UINT adapter, D3DDEVTYPE type) const;
  HRESULT FormatSupport(UINT adapter, D3DDEVTYPE type, DWORD usage, D3DRESOURCETYPE resourceType,
                        D3DFORMAT format) const;
  bool DepthMatches(const AdapterProfile& a, D3DFORMAT renderTarget, D3DFORMAT depth) const;
  bool BackBufferFitsDisplay(D3DFORMAT display, D3DFORMAT backBuffer) const;
  // Checks presentation parameters for a device of this adapter and type, filling in what
  // Direct3D fills in (sizes of a windowed device, formats, the back-buffer count).
  HRESULT CheckPresentation(UINT adapter, D3DDEVTYPE type, HWND focusWindow, D3DPRESENT_PARAMETERS& pp,
                            bool logFailures) const;

 private:
  Profile profile_;
};

// ---- the drawing backend: executes on real pixels what the device has checked and recorded
struct BackendDraw {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  bool indexed = false;
  INT baseVertex = 0;
  UINT startVertex = 0, vertexCount = 0, startIndex = 0, indexCount = 0, primitiveCount = 0;
  // ...UP draws: vertices of stream 0 and indices from the caller's memory.
  const void* userVertices = nullptr;
  UINT userStride = 0, userVertexBytes = 0;
  const void* userIndices = nullptr;
  UINT userIndexSize = 0;
};

class DrawBackend {
 public:
  virtual ~DrawBackend() = default;
  // GPU results into surface memory, before the CPU reads or partly writes it.
  virtual void ReadBack(Surface& surface) = 0;
  virtual void Draw(const BackendDraw& draw) = 0;
  virtual void Clear(const std::vector<RECT>& areas, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
  // Back buffer 0 becomes the front image.
  virtual void Present() = 0;
  // The front image as top-down A8R8G8B8 rows; false before the first Present. `alpha`: whether
  // the caller reads the alpha bytes (an opaque front image's are 0xFF then, else left as drawn).
  virtual bool FrontImage(std::vector<uint8_t>& texels, UINT& width, UINT& height, bool alpha) = 0;
  // From the next draw on, only draws whose kind (as the backend names it) holds the text are
  // drawn; empty: all. For measuring one pass of a frame against the whole in one process.
  virtual void DrawOnly(const std::string& kindText) { (void)kindText; }
  // Keeps the drawing calls from now to the end of the next Present; ReplayRecordedFrame issues
  // them again as they were, without the device's or the backend's own work (false when none are
  // kept or they cannot be repeated). For measuring a frame against its drawing alone.
  virtual void RecordNextFrame() {}
  virtual bool ReplayRecordedFrame() { return false; }
  // Returns once the drawing queued so far is done.
  virtual void Finish() {}
};
// The OpenGL backend of a device (gl/); null with the reason when it cannot run here.
std::unique_ptr<DrawBackend> CreateGlBackend(Device& device, std::string& reason);
// The device library does not link its backend: a program that draws registers the backend's
// factory (the "D3D9.DLL" entry and the test seams register CreateGlBackend); without one a
// device records and checks but does not draw.
using DrawBackendFactory = std::unique_ptr<DrawBackend> (*)(Device& device, std::string& reason);
void SetDrawBackendFactory(DrawBackendFactory factory);

// ---- the device
enum class DeviceCondition { Operational, Lost, NotReset };

struct StreamBinding {
  VertexBuffer* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

struct LightSlot {
  D3DLIGHT9 light{};
  bool enabled = false;
};

inline constexpr int kTextureSlots = 21;  // samplers 0-15, the displacement map, vertex samplers 0-3
inline constexpr int kTextureStages = 8;
inline constexpr int kMaxStreams = 16;
inline constexpr int kMaxRenderTargets = 4;

struct DeviceState {
  DWORD renderStates[256] = {};
  DWORD stageStates[kTextureStages][33] = {};
  DWORD samplerStates[kTextureSlots][14] = {};
  TextureBase* textures[kTextureSlots] = {};
  StreamBinding streams[kMaxStreams];
  IndexBuffer* indices = nullptr;
  VertexDeclaration* declaration = nullptr;
  DWORD fvf = 0;
  VertexLayout fvfLayout;  // of fvf
  VertexShader* vertexShader = nullptr;
  PixelShader* pixelShader = nullptr;
  std::vector<float> vsFloat;  // 4 per register
  int vsInt[16][4] = {};
  BOOL vsBool[16] = {};
  float psFloat[224][4] = {};
  int psInt[16][4] = {};
  BOOL psBool[16] = {};
  D3DMATRIX transforms[512];
  D3DVIEWPORT9 viewport{};
  D3DMATERIAL9 material{};
  std::map<DWORD, LightSlot> lights;
  float nPatchSegments = 0.0f;
  BOOL softwareVertexProcessing = FALSE;
  Surface* renderTargets[kMaxRenderTargets] = {};
  Surface* depthStencil = nullptr;
  bool inScene = false;
};

class Device final : public IDirect3DDevice9, public Object {
 public:
  Device(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
         const D3DPRESENT_PARAMETERS& presentation, const D3DCAPS9& caps);
  ~Device() override;
  // Builds the implicit surfaces and the default state; false when memory is short.
  bool Initialize();

  GE_D3D9_UNKNOWN_METHODS
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT EvictManagedResources() override;
  HRESULT GetDirect3D(IDirect3D9** d3d) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* presentation) override;
  HRESULT Present(const RECT* source, const RECT* destination, HWND destinationWindow,
                  const void* dirtyRegion) override;
  HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** backBuffer) override;
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
  HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* sharedHandle) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             HANDLE* sharedHandle) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                    DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                    HANDLE* sharedHandle) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) override;
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                      const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* renderTarget) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* depthStencil) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** depthStencil) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT SetSoftwareVertexProcessing(BOOL software) override;
  BOOL GetSoftwareVertexProcessing() override;
  HRESULT SetNPatchMode(float segments) override;
  float GetNPatchMode() override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                               UINT startIndex, UINT primitiveCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices, UINT primitiveCount,
                                 const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                 UINT stride) override;
  HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) override;
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override;
  HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT count) override;
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** indices) override;
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override;
  HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT count) override;
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override;
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

  // ---- for the resources and the seams
  // Every method enters through a Call: it serialises a multithreaded device, counts the call,
  // writes the call log and reports a call from a second thread of a device without
  // D3DCREATE_MULTITHREADED.
  class Call {
   public:
    template <class... Args>
    Call(Device& device, Method method, const Args&... args) : Call(device, method, Enter{}) {
      if (Ctl().callLogOn.load(std::memory_order_relaxed) && !NullMode())
        AppendCallLog(FormatCall(method, args...));
    }
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    struct Enter {};
    Call(Device& device, Method method, Enter);
    Device& device_;
    bool locked_;
  };

  // Counts a call that takes no lock (AddRef, Release) and checks its thread.
  void Note(Method method);

  const D3DCAPS9& Caps() const { return caps_; }
  bool Multithreaded() const { return multithreaded_; }
  Direct3D9* D3D() const { return d3d_; }
  UINT AdapterOrdinal() const { return adapter_; }
  D3DDEVTYPE DeviceType() const { return type_; }
  D3DFORMAT DisplayFormat() const;
  DeviceCondition Condition() const { return condition_; }
  bool IsUsable() const { return condition_ == DeviceCondition::Operational; }
  bool SoftwareVertexProcessingActive() const;
  UINT PitchAlign() const;

  // A top-level resource (or a texture owning surfaces) reached its last release: a binding of it
  // is a validation error and is cleared.
  void ForgetBindings(Object* object);
  // Takes or drops one of the references that resources hold on their device.
  void HoldByResource();
  void DropByResource();

  // Seams.
  void Lose();
  void Restore();
  std::vector<DrawRecord> Draws() const;
  DeviceStateSnapshot Snapshot() const;
  void ClearDraws();
  uint64_t PresentCount() const { return presentCount_; }
  uint64_t DrawCount() const { return drawCount_; }
  uint32_t ResetCount() const { return resetCount_; }
  bool InScene() const { return state_.inScene; }
  const DeviceState& State() const { return state_; }
  const D3DPRESENT_PARAMETERS& Presentation() const { return presentation_; }
  HWND FocusWindow() const { return focusWindow_; }
  Surface* BackBuffer(UINT index) const { return index < backBuffers_.size() ? backBuffers_[index].get() : nullptr; }
  // The drawing backend, null when the device only records.
  DrawBackend* Backend() const { return backend_.get(); }
  // The image of the last Present (recording only: the back buffer) as top-down A8R8G8B8 rows;
  // `alpha` as the backend's FrontImage takes it.
  bool FrontImageTexels(std::vector<uint8_t>& texels, UINT& width, UINT& height, bool alpha = true);
  // Starts the drawing backend; false (and one log line) when it cannot run.
  bool StartBackend();
  // Before the CPU reads a surface, and after it wrote one.
  void BeforeCpuAccess(Surface& surface) {
    if (backend_) backend_->ReadBack(surface);
  }
  std::recursive_mutex& Mutex() { return mutex_; }

 protected:
  void Destroy() override;

 private:
  friend class Call;
  void SetDefaultState();
  bool CreateImplicitSurfaces();
  void DropImplicitSurfaces();
  bool DefaultPoolResourcesAlive(std::string& which) const;
  HRESULT Invalid(const std::string& text);  // a validation line and D3DERR_INVALIDCALL
  // A pure device answers no Get* call for state: true (with a validation line) on one.
  bool RefusePureGet(Method method);
  // The implementation object behind an interface pointer of this device; null otherwise. A final
  // class is recognised by its exact type (a pointer compare of the type records), others by a
  // dynamic cast: objects of other implementations are never taken for ours.
  template <class T, class I>
  T* Own(I* iface) const {
    T* object = nullptr;
    if (!iface) return nullptr;
    if constexpr (std::is_final_v<T> && std::is_base_of_v<I, T>) {
      if (typeid(*iface) == typeid(T)) object = static_cast<T*>(iface);
    } else {
      object = dynamic_cast<T*>(iface);
    }
    return object && object->OwnerDevice() == this ? object : nullptr;
  }
  Surface* SurfaceOf(IDirect3DSurface9* surface) const;
  TextureBase* TextureOf(IDirect3DBaseTexture9* texture) const;
  HRESULT CheckTextureArgs(ObjectKind kind, UINT width, UINT height, UINT depth, UINT& levels, DWORD& usage,
                           D3DFORMAT format, D3DPOOL pool, HANDLE* sharedHandle, const void* out);
  HRESULT CheckDraw(D3DPRIMITIVETYPE type, bool indexed, INT baseVertexIndex, UINT firstVertex, UINT vertexCount,
                    UINT startIndex, UINT indexCount, UINT minVertexIndex, UINT primitiveCount);
  HRESULT CheckDrawBindings(const char* name, const VertexLayout& layout);
  HRESULT CheckUserDraw(const char* name, D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                        UINT stride, uint64_t& vertexCount);
  void UnbindUserStreams();
  void Record(const DrawRecord& record);
  void TraceDraw(const char* what, UINT primitives) const;
  DrawRecord MakeRecord() const;
  void CopyRect(Surface& source, const RECT& sourceRect, Surface& destination, const RECT& destinationRect,
                D3DTEXTUREFILTERTYPE filter);
  void ClearTarget(Surface& target, const RECT& area, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
  HRESULT CheckConstants(const char* what, UINT start, UINT count, UINT limit, const void* data);
  UINT VertexFloatLimit() const;
  UINT PixelFloatLimit() const;
  UINT SamplerLimit() const;
  int TextureSlot(DWORD stage) const;  // -1 for stages past the caps

  Direct3D9* d3d_;
  UINT adapter_;
  D3DDEVTYPE type_;
  HWND focusWindow_;
  DWORD behavior_;
  D3DPRESENT_PARAMETERS presentation_;
  D3DCAPS9 caps_;
  bool multithreaded_;
  std::thread::id thread_;
  std::recursive_mutex mutex_;
  DeviceCondition condition_ = DeviceCondition::Operational;
  DeviceState state_;
  std::unique_ptr<DrawBackend> backend_;  // declared before the surfaces it serves: outlives them
  std::vector<std::unique_ptr<Surface>> backBuffers_;
  std::unique_ptr<Surface> autoDepth_;
  std::vector<RECT> clearAreas_;   // Clear's rectangles, reused
  std::vector<DrawRecord> draws_;  // a ring of at most the record limit, oldest at drawsStart_
  size_t drawsStart_ = 0;
  uint64_t presentCount_ = 0;
  uint64_t drawCount_ = 0;
  uint32_t resetCount_ = 0;
  std::atomic<int> resourceHolds_{0};
  // Frames written at chosen presents (GE_SCREENSHOT_DIR, GE_SCREENSHOT_FRAMES).
  std::string frameFolder_;
  std::vector<uint64_t> frameList_;
  uint64_t frameEvery_ = 0;
  // A written frame's texels, kept from one frame to the next (a frame is megabytes: fresh ones
  // each time cost their pages again).
  std::vector<uint8_t> frameTexels_;
  void ReadFrameSettings();
  void WriteFrameIfChosen();
};

// Vertex layout facts used by the draw checks.
UINT DeclTypeSize(BYTE type);
UINT FvfStride(DWORD fvf);
// Semantics an FVF code feeds to a vertex shader.
std::vector<ShaderSemantic> FvfSemantics(DWORD fvf);
const char* UsageName(uint32_t usage);
bool IsRenderStateNumber(DWORD state);

}  // namespace platform::d3d9::detail
