// IDirect3DDevice9: life, calls and threads, cooperative level, Reset and Present.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "platform/d3d9/device/D3D9Internal.h"
#include "platform/win32/RealWindow.h"

namespace platform::d3d9::detail {

namespace {

// Float-valued render states travel as DWORDs holding the raw IEEE bits, so 1.0f must become
// 0x3F800000; a numeric cast would give 1. The memcpy reads the bits without breaking the aliasing
// rules.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Direct3D's render-state defaults (ZENABLE follows the automatic depth buffer).
struct StateDefault {
  // One row of the defaults table. The table does two jobs: SetDefaultState writes its values, and
  // IsRenderStateNumber accepts just the states it lists, so adding or removing a row also changes
  // which numbers count as valid.
  D3DRENDERSTATETYPE state;
  DWORD value;
};

// Returns the table and puts its row count in `count`. The array is a function static, filled on
// the first call because FloatBits runs at run time, and the returned pointer stays good for the
// rest of the program.
const StateDefault* RenderStateDefaults(size_t& count) {
  static const StateDefault kDefaults[] = {
      {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_LASTPIXEL, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ALPHAREF, 0}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
      {D3DRS_DITHERENABLE, FALSE}, {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_FOGENABLE, FALSE},
      {D3DRS_SPECULARENABLE, FALSE}, {D3DRS_FOGCOLOR, 0}, {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
      {D3DRS_FOGSTART, FloatBits(0.0f)}, {D3DRS_FOGEND, FloatBits(1.0f)}, {D3DRS_FOGDENSITY, FloatBits(1.0f)},
      {D3DRS_RANGEFOGENABLE, FALSE}, {D3DRS_STENCILENABLE, FALSE}, {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
      {D3DRS_STENCILFUNC, D3DCMP_ALWAYS}, {D3DRS_STENCILREF, 0}, {D3DRS_STENCILMASK, 0xFFFFFFFF},
      {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
      {D3DRS_WRAP0, 0}, {D3DRS_WRAP1, 0}, {D3DRS_WRAP2, 0}, {D3DRS_WRAP3, 0}, {D3DRS_WRAP4, 0},
      {D3DRS_WRAP5, 0}, {D3DRS_WRAP6, 0}, {D3DRS_WRAP7, 0}, {D3DRS_CLIPPING, TRUE}, {D3DRS_LIGHTING, TRUE},
      {D3DRS_AMBIENT, 0}, {D3DRS_FOGVERTEXMODE, D3DFOG_NONE}, {D3DRS_COLORVERTEX, TRUE},
      {D3DRS_LOCALVIEWER, TRUE}, {D3DRS_NORMALIZENORMALS, FALSE}, {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2}, {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
      {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL}, {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
      {D3DRS_CLIPPLANEENABLE, 0}, {D3DRS_POINTSIZE, FloatBits(1.0f)}, {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
      {D3DRS_POINTSPRITEENABLE, FALSE}, {D3DRS_POINTSCALEENABLE, FALSE}, {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
      {D3DRS_POINTSCALE_B, FloatBits(0.0f)}, {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
      {D3DRS_MULTISAMPLEANTIALIAS, TRUE}, {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF}, {D3DRS_PATCHEDGESTYLE, 0},
      {D3DRS_DEBUGMONITORTOKEN, 0}, {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
      {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE}, {D3DRS_COLORWRITEENABLE, 0xF}, {D3DRS_TWEENFACTOR, FloatBits(0.0f)},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD}, {D3DRS_POSITIONDEGREE, 3}, {D3DRS_NORMALDEGREE, 1},
      {D3DRS_SCISSORTESTENABLE, FALSE}, {D3DRS_SLOPESCALEDEPTHBIAS, 0}, {D3DRS_ANTIALIASEDLINEENABLE, FALSE},
      {D3DRS_MINTESSELLATIONLEVEL, FloatBits(1.0f)}, {D3DRS_MAXTESSELLATIONLEVEL, FloatBits(1.0f)},
      {D3DRS_ADAPTIVETESS_X, FloatBits(0.0f)}, {D3DRS_ADAPTIVETESS_Y, FloatBits(0.0f)},
      {D3DRS_ADAPTIVETESS_Z, FloatBits(1.0f)}, {D3DRS_ADAPTIVETESS_W, FloatBits(0.0f)},
      {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE}, {D3DRS_TWOSIDEDSTENCILMODE, FALSE},
      {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
      {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP}, {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_COLORWRITEENABLE1, 0xF}, {D3DRS_COLORWRITEENABLE2, 0xF}, {D3DRS_COLORWRITEENABLE3, 0xF},
      {D3DRS_BLENDFACTOR, 0xFFFFFFFF}, {D3DRS_SRGBWRITEENABLE, 0}, {D3DRS_DEPTHBIAS, 0},
      {D3DRS_WRAP8, 0}, {D3DRS_WRAP9, 0}, {D3DRS_WRAP10, 0}, {D3DRS_WRAP11, 0}, {D3DRS_WRAP12, 0},
      {D3DRS_WRAP13, 0}, {D3DRS_WRAP14, 0}, {D3DRS_WRAP15, 0}, {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
      {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE}, {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO}, {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
  };
  count = sizeof kDefaults / sizeof kDefaults[0];
  return kDefaults;
}

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

}  // namespace

// Tells whether a number names a render state at all. The numbers have gaps, so a plain range
// check would not do.
bool IsRenderStateNumber(DWORD state) {
  // Built once from the defaults table, then reused as a direct lookup by state number.
  static const auto valid = [] {
    std::vector<bool> v(256, false);
    size_t count;
    const StateDefault* defaults = RenderStateDefaults(count);
    for (size_t i = 0; i < count; ++i) v[defaults[i].state] = true;
    return v;
  }();
  // The range test must come first: it keeps a number such as 300 from indexing past the 256
  // entries.
  return state < 256 && valid[state];
}

// ---- life

Device::Device(Direct3D9* d3d, UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
               const D3DPRESENT_PARAMETERS& presentation, const D3DCAPS9& caps)
    : Object(ObjectKind::Device, nullptr, nullptr),
      d3d_(d3d),
      adapter_(adapter),
      type_(type),
      focusWindow_(focusWindow),
      behavior_(behavior),
      presentation_(presentation),
      caps_(caps),
      multithreaded_((behavior & D3DCREATE_MULTITHREADED) != 0),
      thread_(std::this_thread::get_id()) {
  // The device is its own owner, so a walk over live objects by owner also meets the device
  // itself; DefaultPoolResourcesAlive has to skip it.
  device_ = this;
  // The device keeps its Direct3D9 alive. Destroy gives this reference back.
  d3d_->AddRefObject();
  bool software = (behavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0;
  // Four floats per constant register. A device that can process vertices in software gets 8192
  // registers (32768 floats); otherwise the caps decide, so 256 registers give 1024 floats. The
  // size is set here once, and SetDefaultState only refills it.
  state_.vsFloat.assign(static_cast<size_t>(software ? 8192 : caps_.MaxVertexShaderConst) * 4, 0.0f);
}

Device::~Device() = default;

// Second half of construction, apart from the constructor because it can fail. The surfaces must
// exist before SetDefaultState, which binds back buffer 0 and the automatic depth buffer.
bool Device::Initialize() {
  if (!CreateImplicitSurfaces()) return false;
  SetDefaultState();
  if (!NullMode()) {
    int force;
    {
      // The lock covers just the read of the switch and is gone before StartBackend runs the
      // factory.
      std::lock_guard<std::mutex> lock(Ctl().mutex);
      force = Ctl().drawSwitch;
    }
    // GE_D3D9_DRAW=gl draws; so does a device whose window shows on the display, unless
    // GE_D3D9_DRAW names something else (a window nobody can see into helps no one).
    const char* draw = std::getenv("GE_D3D9_DRAW");
    // As in Direct3D, a null hDeviceWindow means the focus window is the one presented to.
    const HWND window = presentation_.hDeviceWindow ? presentation_.hDeviceWindow : focusWindow_;
    // An empty GE_D3D9_DRAW counts as unset. With "gl" drawing is wanted even without a visible
    // window; any other text turns it off even with one; unset leaves it to the window.
    const bool wanted = draw && *draw ? std::strcmp(draw, "gl") == 0 : window && platform::window::HasRealWindow(window);
    // The control switch outranks the environment: positive always starts the backend, negative
    // never does, and 0 follows `wanted`. The result is ignored, so a device without a backend
    // still initializes and works, it just draws nothing.
    if (force > 0 || (force == 0 && wanted)) StartBackend();
    ReadFrameSettings();
  }
  return true;
}

namespace {
// Atomic because the factory may be set on one thread while a device starts on another. Null means
// that no backend is available.
std::atomic<DrawBackendFactory> g_backendFactory{nullptr};
}  // namespace

void SetDrawBackendFactory(DrawBackendFactory factory) { g_backendFactory.store(factory); }

// Can be called again: once a backend exists it returns true without making another. A failure is
// logged and leaves backend_ empty, so a later call tries again.
bool Device::StartBackend() {
  // Locked whatever the threading flag says. The mutex is recursive, so a factory that calls back
  // into this device on the same thread does not deadlock.
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  if (backend_) return true;
  // This text reaches the log when no factory is registered; a registered one receives it to put
  // its own reason there.
  std::string reason = "no drawing backend in this program";
  if (DrawBackendFactory factory = g_backendFactory.load()) backend_ = factory(*this, reason);
  if (!backend_) BackendLog("drawing backend unavailable: " + reason);
  return backend_ != nullptr;
}

// Ends the device's life; nothing may touch the object after this call.
void Device::Destroy() {
  // The implicit surfaces hold a pointer to the device, so they go while it is still whole.
  DropImplicitSurfaces();
  // Copied to a local because the member is gone after `delete this`. The reference is released
  // last, so Direct3D9 outlives the device's destructor.
  Direct3D9* d3d = d3d_;
  delete this;
  d3d->ReleaseObject();
}

// Makes the back buffers and, if asked for, the depth buffer from presentation_, which must
// already hold the new parameters. On false, the surfaces made so far stay in backBuffers_; Reset
// clears them with DropImplicitSurfaces.
bool Device::CreateImplicitSurfaces() {
  const D3DPRESENT_PARAMETERS& pp = presentation_;
  for (UINT i = 0; i < pp.BackBufferCount; ++i) {
    D3DSURFACE_DESC desc{pp.BackBufferFormat, D3DRTYPE_SURFACE, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                         pp.MultiSampleType, pp.MultiSampleQuality, pp.BackBufferWidth, pp.BackBufferHeight};
    // A back buffer can be locked only if the application asked for it with this flag, whereas the
    // depth buffer's lockability below follows from its format.
    bool lockable = (pp.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    auto surface = std::make_unique<Surface>(this, this, Surface::Role::BackBuffer, desc, lockable);
    if (!surface->Allocate()) return false;
    // Registered only once its memory exists, so a surface that failed to allocate is never
    // registered.
    surface->Register();
    backBuffers_.push_back(std::move(surface));
  }
  if (pp.EnableAutoDepthStencil) {
    D3DSURFACE_DESC desc{pp.AutoDepthStencilFormat, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                         pp.MultiSampleType, pp.MultiSampleQuality, pp.BackBufferWidth, pp.BackBufferHeight};
    auto surface = std::make_unique<Surface>(this, this, Surface::Role::AutoDepth, desc,
                                             DescribeFormat(pp.AutoDepthStencilFormat).lockable);
    if (!surface->Allocate()) return false;
    surface->Register();
    autoDepth_ = std::move(surface);
  }
  return true;
}

// Frees the surfaces but leaves state_ alone. A caller that goes on using the device must clear
// the render target and depth pointers itself, as Reset does.
void Device::DropImplicitSurfaces() {
  backBuffers_.clear();
  autoDepth_.reset();
}

// Puts every piece of device state back to its starting value, for a new device and after a
// successful Reset. Bindings are dropped by overwriting the pointers, with no reference released
// here.
void Device::SetDefaultState() {
  DeviceState& s = state_;
  // State numbers missing from the table read as 0 afterwards.
  std::memset(s.renderStates, 0, sizeof s.renderStates);
  size_t count;
  const StateDefault* defaults = RenderStateDefaults(count);
  for (size_t i = 0; i < count; ++i) s.renderStates[defaults[i].state] = defaults[i].value;
  // Overrides the table's D3DZB_TRUE: without an automatic depth buffer the depth test starts
  // switched off.
  s.renderStates[D3DRS_ZENABLE] = presentation_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  for (int stage = 0; stage < kTextureStages; ++stage) {
    DWORD* t = s.stageStates[stage];
    std::memset(t, 0, sizeof s.stageStates[stage]);
    // Only stage 0 starts active. The first stage with D3DTOP_DISABLE ends the chain, so stages 1
    // and up have no effect until they are set.
    t[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts with the coordinate set of its own number: stage 2 reads set 2.
    t[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(stage);
    t[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    t[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    t[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
  for (auto& sampler : s.samplerStates) {
    std::memset(sampler, 0, sizeof sampler);
    sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
  }
  for (auto& t : s.textures) t = nullptr;
  for (auto& stream : s.streams) stream = StreamBinding{};
  s.indices = nullptr;
  s.declaration = nullptr;
  s.fvf = 0;
  s.fvfLayout = VertexLayout{};
  s.vertexShader = nullptr;
  s.pixelShader = nullptr;
  std::fill(s.vsFloat.begin(), s.vsFloat.end(), 0.0f);
  std::memset(s.vsInt, 0, sizeof s.vsInt);
  std::memset(s.vsBool, 0, sizeof s.vsBool);
  std::memset(s.psFloat, 0, sizeof s.psFloat);
  std::memset(s.psInt, 0, sizeof s.psInt);
  std::memset(s.psBool, 0, sizeof s.psBool);
  const D3DMATRIX identity = IdentityMatrix();
  for (auto& m : s.transforms) m = identity;
  // The viewport covers the whole back buffer with depth 0 to 1, so after a Reset to another size
  // it follows the new size.
  s.viewport = {0, 0, presentation_.BackBufferWidth, presentation_.BackBufferHeight, 0.0f, 1.0f};
  s.material = D3DMATERIAL9{};
  s.lights.clear();
  s.nPatchSegments = 0.0f;
  // A device with mixed vertex processing starts in hardware mode; only a pure software device
  // starts with TRUE.
  s.softwareVertexProcessing = (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
  for (auto& target : s.renderTargets) target = nullptr;
  // Target 0 falls back to the first back buffer; with no back buffers it stays empty. These are
  // plain pointers into surfaces the device owns.
  s.renderTargets[0] = backBuffers_.empty() ? nullptr : backBuffers_[0].get();
  s.depthStencil = autoDepth_.get();
  s.inScene = false;
}

// ---- calls

Device::Call::Call(Device& device, Method method, Enter) : device_(device), locked_(device.multithreaded_) {
  // The lock is taken before anything else, also in null mode, and held until the Call object
  // dies, so a method's whole body runs under it. Devices without D3DCREATE_MULTITHREADED skip the
  // cost.
  if (locked_) device.mutex_.lock();
  if (NullMode()) return;
  CountCall(method);
  // A call from the wrong thread is only reported; the method still runs.
  if (!device.multithreaded_ && std::this_thread::get_id() != device.thread_)
    Validation(FormatText("%s from a second thread on a device created without D3DCREATE_MULTITHREADED",
                          MethodName(method)));
}

Device::Call::~Call() {
  if (locked_) device_.mutex_.unlock();
}

// The light counterpart of Call for AddRef and Release. It takes no lock, so nothing has to unlock
// the device's mutex after a Release that may have deleted the device.
void Device::Note(Method method) {
  if (NullMode()) return;
  CountCall(method);
  if (Ctl().callLogOn.load(std::memory_order_relaxed)) AppendCallLog(FormatCall(method));
  if (!multithreaded_ && std::this_thread::get_id() != thread_)
    Validation(FormatText("%s from a second thread on a device created without D3DCREATE_MULTITHREADED",
                          MethodName(method)));
}

// True means the calling Get method must fail: a pure device does not answer queries for state.
// The attempt is also reported.
bool Device::RefusePureGet(Method method) {
  if (!(behavior_ & D3DCREATE_PUREDEVICE)) return false;
  Validation(std::string(MethodName(method)) + " on a device created with D3DCREATE_PUREDEVICE");
  return true;
}

// Reports the text and yields the error code, so that a method can refuse bad arguments in a
// single return statement.
HRESULT Device::Invalid(const std::string& text) {
  Validation(text);
  return D3DERR_INVALIDCALL;
}

ULONG Device::AddRef() {
  Note(Method::AddRef);
  return AddRefObject();
}

ULONG Device::Release() {
  Note(Method::Release);
  return ReleaseObject();
}

HRESULT Device::QueryInterface(REFIID riid, void** object) {
  Call call(*this, Method::QueryInterface);
  // Without an output pointer there is nowhere to write; an unknown interface, by contrast, sets
  // the output to null.
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DDevice9) {
    *object = static_cast<IDirect3DDevice9*>(this);
    AddRefObject();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

// A reference taken by a resource rather than by the application. It counts in both places, so
// resourceHolds_ tells how many of the device's references come from resources.
void Device::HoldByResource() {
  resourceHolds_.fetch_add(1, std::memory_order_relaxed);
  AddRefObject();
}

void Device::DropByResource() {
  // The hold is counted down first, because ReleaseObject may give up the last reference and with
  // it the device.
  resourceHolds_.fetch_sub(1, std::memory_order_relaxed);
  ReleaseObject();
}

Surface* Device::SurfaceOf(IDirect3DSurface9* surface) const { return Own<Surface>(surface); }

// Turns an application's pointer into our object, or null if it is null or belongs to another
// device. It runs often enough to be worth a short path for the three usual classes.
TextureBase* Device::TextureOf(IDirect3DBaseTexture9* texture) const {
  if (!texture) return nullptr;
  // The three kinds by their exact types first; a dynamic cast only for anything else.
  const std::type_info& type = typeid(*texture);
  TextureBase* object = nullptr;
  if (type == typeid(Texture)) {
    object = static_cast<Texture*>(texture);
  } else if (type == typeid(CubeTexture)) {
    object = static_cast<CubeTexture*>(texture);
  } else if (type == typeid(VolumeTexture)) {
    object = static_cast<VolumeTexture*>(texture);
  } else {
    return Own<TextureBase>(texture);
  }
  return object->OwnerDevice() == this ? object : nullptr;
}

// Called for an object that is going away: clears each binding in state_ that still points to it,
// since those plain pointers would otherwise dangle. Each one found is reported with the place
// where it was bound.
void Device::ForgetBindings(Object* object) {
  // Deferred so that, as with Call, only a multithreaded device really locks.
  std::unique_lock<std::recursive_mutex> lock(mutex_, std::defer_lock);
  if (multithreaded_) lock.lock();
  auto bound = [&](const char* where) { Validation(object->Describe() + " released while bound as " + where); };
  DeviceState& s = state_;
  auto forgetSurface = [&](Surface* surface) {
    // The loop goes on after a match because one surface can sit in several slots.
    for (int i = 0; i < kMaxRenderTargets; ++i) {
      if (s.renderTargets[i] != surface) continue;
      bound(FormatText("render target %d", i).c_str());
      // Slot 0 goes back to the first back buffer instead of staying empty; slots 1 and up become
      // null.
      s.renderTargets[i] = (i == 0 && !backBuffers_.empty()) ? backBuffers_[0].get() : nullptr;
    }
    if (s.depthStencil == surface) {
      bound("depth/stencil surface");
      // No fallback here: the automatic depth buffer is not bound again in its place.
      s.depthStencil = nullptr;
    }
  };
  switch (object->Kind()) {
    case ObjectKind::Texture:
    case ObjectKind::CubeTexture:
    case ObjectKind::VolumeTexture: {
      auto* texture = static_cast<TextureBase*>(object);
      for (int i = 0; i < kTextureSlots; ++i) {
        if (s.textures[i] != texture) continue;
        bound(FormatText("texture of sampler slot %d", i).c_str());
        s.textures[i] = nullptr;
      }
      // A texture's own surfaces may be bound as render targets or depth buffer without the
      // texture being in any sampler slot, so they are checked too.
      for (auto& surface : texture->surfaces) forgetSurface(surface.get());
      break;
    }
    case ObjectKind::Surface:
      forgetSurface(static_cast<Surface*>(object));
      break;
    case ObjectKind::VertexBuffer:
      for (int i = 0; i < kMaxStreams; ++i) {
        if (s.streams[i].buffer != object) continue;
        bound(FormatText("stream %d", i).c_str());
        s.streams[i] = StreamBinding{};
      }
      break;
    case ObjectKind::IndexBuffer:
      if (s.indices == object) {
        bound("index buffer");
        s.indices = nullptr;
      }
      break;
    case ObjectKind::VertexDeclaration:
      if (s.declaration == object) {
        bound("vertex declaration");
        s.declaration = nullptr;
      }
      break;
    case ObjectKind::VertexShader:
      if (s.vertexShader == object) {
        bound("vertex shader");
        s.vertexShader = nullptr;
      }
      break;
    case ObjectKind::PixelShader:
      if (s.pixelShader == object) {
        bound("pixel shader");
        s.pixelShader = nullptr;
      }
      break;
    // The remaining kinds have no binding in state_ that is tracked here.
    default:
      break;
  }
}

// Windowed, this is the desktop's format. Fullscreen it comes from the back buffer, but a display
// mode has no alpha, so A8R8G8B8 is given as X8R8G8B8 and A1R5G5B5 as X1R5G5B5.
D3DFORMAT Device::DisplayFormat() const {
  if (presentation_.Windowed) return d3d_->Adapter(adapter_)->desktop.Format;
  D3DFORMAT f = presentation_.BackBufferFormat;
  if (f == D3DFMT_A8R8G8B8) return D3DFMT_X8R8G8B8;
  if (f == D3DFMT_A1R5G5B5) return D3DFMT_X1R5G5B5;
  return f;
}

// The softwareVertexProcessing state counts only on a mixed device; a software device is always
// true and a hardware one always false, whatever was set.
bool Device::SoftwareVertexProcessingActive() const {
  if (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) return true;
  if (behavior_ & D3DCREATE_MIXED_VERTEXPROCESSING) return state_.softwareVertexProcessing != FALSE;
  return false;
}

UINT Device::PitchAlign() const { return Ctl().pitchAlign.load(std::memory_order_relaxed); }

// ---- cooperative level, Reset, Present

HRESULT Device::TestCooperativeLevel() {
  Call call(*this, Method::TestCooperativeLevel);
  // The conditions run in a circle: Lose makes Operational into Lost, Restore makes Lost into
  // NotReset, and a successful Reset leads back to Operational. A failed Reset also ends in
  // NotReset.
  switch (condition_) {
    case DeviceCondition::Operational: return D3D_OK;
    case DeviceCondition::Lost: return D3DERR_DEVICELOST;
    case DeviceCondition::NotReset: return D3DERR_DEVICENOTRESET;
  }
  return D3D_OK;
}

UINT Device::GetAvailableTextureMem() {
  Call call(*this, Method::GetAvailableTextureMem);
  return d3d_->Adapter(adapter_)->textureMemory;
}

HRESULT Device::EvictManagedResources() {
  Call call(*this, Method::EvictManagedResources);
  return D3D_OK;
}

HRESULT Device::GetDirect3D(IDirect3D9** d3d) {
  Call call(*this, Method::GetDirect3D);
  if (!d3d) return Invalid("GetDirect3D without output");
  // The caller gets its own reference and must release it.
  d3d_->AddRefObject();
  *d3d = d3d_;
  return D3D_OK;
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps) {
  Call call(*this, Method::GetDeviceCaps);
  if (!caps) return Invalid("GetDeviceCaps without output");
  *caps = caps_;
  return D3D_OK;
}

HRESULT Device::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) {
  Call call(*this, Method::GetDisplayMode);
  if (swapChain != 0 || !mode) return Invalid(FormatText("GetDisplayMode(%u) without output or swap chain", swapChain));
  if (presentation_.Windowed) {
    *mode = d3d_->Adapter(adapter_)->desktop;
  } else {
    *mode = {presentation_.BackBufferWidth, presentation_.BackBufferHeight, presentation_.FullScreen_RefreshRateInHz,
             DisplayFormat()};
  }
  return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
  Call call(*this, Method::GetCreationParameters);
  if (!parameters) return Invalid("GetCreationParameters without output");
  *parameters = {adapter_, type_, focusWindow_, behavior_};
  return D3D_OK;
}

// Finds what would block a Reset and describes it in `which`. It takes the control mutex, which is
// not recursive, so the caller must not hold it.
bool Device::DefaultPoolResourcesAlive(std::string& which) const {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  int count = 0;
  for (const auto& [iface, object] : c.live) {
    if (object->OwnerDevice() != this || object == this) continue;
    bool alive = false;
    switch (object->Kind()) {
      case ObjectKind::Texture:
      case ObjectKind::CubeTexture:
      case ObjectKind::VolumeTexture:
      case ObjectKind::VertexBuffer:
      case ObjectKind::IndexBuffer:
        alive = static_cast<const Resource*>(object)->Pool() == D3DPOOL_DEFAULT;
        break;
      case ObjectKind::Surface: {
        auto* surface = static_cast<const Surface*>(object);
        // Implicit surfaces exist as long as the device does, so only outside references make them
        // count. A surface owned by something else, such as a texture, is passed over, as its
        // owner is judged by itself; one without an owner is judged by its pool.
        if (surface->Owner() == this) {
          alive = surface->RefCount() > 0;  // the application still holds an implicit surface
        } else if (!surface->Owner()) {
          alive = surface->Pool() == D3DPOOL_DEFAULT;
        }
        break;
      }
      default:
        break;
    }
    if (!alive) continue;
    // At most four objects are named. With six alive the text lists four and ends in "; and 2
    // more".
    if (count++ < 4) which += (which.empty() ? "" : "; ") + object->Describe();
  }
  if (count > 4) which += FormatText("; and %d more", count - 4);
  return count > 0;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* presentation) {
  Call call(*this, Method::Reset);
  if (!presentation) return Invalid("Reset without presentation parameters");
  // A lost device cannot be reset until Restore has moved it to NotReset. This exit changes
  // nothing.
  if (condition_ == DeviceCondition::Lost) return D3DERR_DEVICELOST;
  // The scene is over from here on, even if one of the checks below makes the Reset fail.
  state_.inScene = false;
  std::string alive;
  if (DefaultPoolResourcesAlive(alive)) {
    // Every failure from here on leaves the device in NotReset, even if it worked before the call,
    // so Present refuses until a Reset succeeds.
    condition_ = DeviceCondition::NotReset;
    return Invalid("Reset while D3DPOOL_DEFAULT resources live: " + alive);
  }
  if (ShouldFail(FailPoint::Reset)) {
    condition_ = DeviceCondition::NotReset;
    return D3DERR_INVALIDCALL;
  }
  // The check works on a copy. On failure the application sees only the back buffer count changed;
  // the full adjusted set is copied back at the end.
  D3DPRESENT_PARAMETERS pp = *presentation;
  HRESULT hr = d3d_->CheckPresentation(adapter_, type_, focusWindow_, pp, true);
  presentation->BackBufferCount = pp.BackBufferCount;
  if (FAILED(hr)) {
    condition_ = DeviceCondition::NotReset;
    return hr;
  }
  // Bindings of the old implicit surfaces go with them.
  for (auto& target : state_.renderTargets) target = nullptr;
  state_.depthStencil = nullptr;
  // The old surfaces go before the new ones are made, so both sets never need memory at once. From
  // here the old setup cannot be brought back.
  DropImplicitSurfaces();
  // Must precede CreateImplicitSurfaces and SetDefaultState, which both read presentation_.
  presentation_ = pp;
  if (!CreateImplicitSurfaces()) {
    // Removes a half-made set, such as one back buffer of two.
    DropImplicitSurfaces();
    condition_ = DeviceCondition::NotReset;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  SetDefaultState();
  *presentation = pp;
  condition_ = DeviceCondition::Operational;
  // Counts successful resets only.
  ++resetCount_;
  return D3D_OK;
}

HRESULT Device::Present(const RECT* source, const RECT* destination, HWND destinationWindow,
                        const void* dirtyRegion) {
  Call call(*this, Method::Present, source, destination);
  // Both Lost and NotReset answer D3DERR_DEVICELOST here; TestCooperativeLevel tells them apart.
  if (condition_ != DeviceCondition::Operational) return D3DERR_DEVICELOST;
  if (!NullMode()) {
    if (state_.inScene) return Invalid("Present between BeginScene and EndScene");
    if ((source || destination) && presentation_.SwapEffect != D3DSWAPEFFECT_COPY)
      return Invalid("Present with rectangles needs D3DSWAPEFFECT_COPY");
  }
  // Refused calls do not count. Null mode counts too but stops right after, with no trace, drawing
  // or frame output.
  ++presentCount_;
  if (NullMode()) return D3D_OK;
  if (TraceOn()) TraceLine(FormatText("present %llu", static_cast<unsigned long long>(presentCount_)));
  // Without a backend a Present still succeeds and counts.
  if (backend_) backend_->Present();
  WriteFrameIfChosen();
  return D3D_OK;
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** backBuffer) {
  Call call(*this, Method::GetBackBuffer, swapChain, index, type);
  if (!backBuffer) return Invalid("GetBackBuffer without output");
  *backBuffer = nullptr;
  if (swapChain != 0 || index >= backBuffers_.size())
    return Invalid(FormatText("GetBackBuffer(%u, %u): no such back buffer", swapChain, index));
  Surface* surface = backBuffers_[index].get();
  // The reference belongs to the caller. While it is held, DefaultPoolResourcesAlive sees the back
  // buffer as alive and Reset fails.
  surface->AddRefObject();
  *backBuffer = surface;
  return D3D_OK;
}

// ---- seams

void Device::Lose() {
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  // Only a working device can be lost; one already waiting for a Reset stays in NotReset.
  if (condition_ == DeviceCondition::Operational) condition_ = DeviceCondition::Lost;
}

void Device::Restore() {
  std::unique_lock<std::recursive_mutex> lock(mutex_);
  // Does not make the device usable by itself: the application still has to call Reset.
  if (condition_ == DeviceCondition::Lost) condition_ = DeviceCondition::NotReset;
}

std::vector<DrawRecord> Device::Draws() const {
  std::vector<DrawRecord> list;
  list.reserve(draws_.size());
  // draws_ is used as a ring whose oldest entry is at drawsStart_. With three records and a start
  // of 1 the order is 1, 2, 0. An empty list never reaches the modulo.
  for (size_t i = 0; i < draws_.size(); ++i) list.push_back(draws_[(drawsStart_ + i) % draws_.size()]);
  return list;
}

// Copies the state into a form without pointers: bound objects become their ids, with 0 for none,
// so the result stays readable after they are released.
DeviceStateSnapshot Device::Snapshot() const {
  const DeviceState& s = state_;
  DeviceStateSnapshot out;
  // The copies take their size from the snapshot's arrays, so those must keep the same dimensions
  // and element types as the arrays in DeviceState.
  std::memcpy(out.renderStates, s.renderStates, sizeof out.renderStates);
  std::memcpy(out.stageStates, s.stageStates, sizeof out.stageStates);
  std::memcpy(out.samplerStates, s.samplerStates, sizeof out.samplerStates);
  for (int i = 0; i < kTextureSlots; ++i) out.textures[i] = s.textures[i] ? s.textures[i]->Id() : 0;
  for (int i = 0; i < kMaxStreams; ++i)
    out.streams[i] = {s.streams[i].buffer ? s.streams[i].buffer->Id() : 0, s.streams[i].offset, s.streams[i].stride};
  out.indices = s.indices ? s.indices->Id() : 0;
  out.declaration = s.declaration ? s.declaration->Id() : 0;
  out.vertexShader = s.vertexShader ? s.vertexShader->Id() : 0;
  out.pixelShader = s.pixelShader ? s.pixelShader->Id() : 0;
  out.fvf = s.fvf;
  out.transforms.assign(std::begin(s.transforms), std::end(s.transforms));
  out.viewport = s.viewport;
  out.material = s.material;
  for (const auto& [index, slot] : s.lights) out.lights[index] = {slot.light, slot.enabled};
  out.vertexFloats = s.vsFloat;
  std::memcpy(out.vertexInts, s.vsInt, sizeof out.vertexInts);
  std::memcpy(out.vertexBools, s.vsBool, sizeof out.vertexBools);
  std::memcpy(out.pixelFloats, s.psFloat, sizeof out.pixelFloats);
  std::memcpy(out.pixelInts, s.psInt, sizeof out.pixelInts);
  std::memcpy(out.pixelBools, s.psBool, sizeof out.pixelBools);
  for (int i = 0; i < kMaxRenderTargets; ++i) out.renderTargets[i] = s.renderTargets[i] ? s.renderTargets[i]->Id() : 0;
  out.depthStencil = s.depthStencil ? s.depthStencil->Id() : 0;
  // The mode in effect rather than the raw state: a software device gives TRUE whatever was last
  // set.
  out.softwareVertexProcessing = SoftwareVertexProcessingActive() ? TRUE : FALSE;
  out.nPatchSegments = s.nPatchSegments;
  out.inScene = s.inScene;
  return out;
}

void Device::ClearDraws() {
  draws_.clear();
  drawsStart_ = 0;
}

void Device::Record(const DrawRecord& record) {
  // Read anew for each draw, so a changed limit takes effect at the next record.
  size_t limit = Ctl().drawRecordLimit.load(std::memory_order_relaxed);
  if (draws_.size() > limit) {
    // The limit went down: keep the newest, oldest first.
    std::vector<DrawRecord> kept = Draws();
    // Draws() has already put the list in order, so the surplus is at the front: five records
    // under a new limit of 2 lose the first three.
    kept.erase(kept.begin(), kept.end() - static_cast<long>(limit));
    draws_ = std::move(kept);
    drawsStart_ = 0;
  }
  // Recording is off. Leaving here also keeps the modulo below from dividing by zero, as the list
  // is empty by now.
  if (limit == 0) return;
  if (draws_.size() < limit) {
    draws_.push_back(record);
    return;
  }
  // The ring is full: the new record replaces the oldest and the start moves to the next oldest.
  // With three records and a start of 2, slot 2 is overwritten and the start wraps to 0.
  draws_[drawsStart_] = record;
  drawsStart_ = (drawsStart_ + 1) % draws_.size();
}

}  // namespace platform::d3d9::detail
