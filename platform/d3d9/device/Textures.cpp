// Surfaces, volumes and the three texture kinds: memory per level and face, and the lock rules.
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// 2147483648 bytes, itself still allowed. The limit applies to each ResourceMemory block, meaning
// one surface or one volume level with all its slices, not to a texture's total.
constexpr uint64_t kMaxResourceBytes = uint64_t{1} << 31;
constexpr uint8_t kDiscardedByte = 0xCD;  // what a discarding lock leaves in memory

const char* RoleName(Surface::Role role) {
  switch (role) {
    case Surface::Role::TextureLevel: return "texture level";
    case Surface::Role::BackBuffer: return "back buffer";
    case Surface::Role::AutoDepth: return "automatic depth/stencil surface";
    case Surface::Role::DepthStencil: return "depth/stencil surface";
    case Surface::Role::OffscreenPlain: return "off-screen plain surface";
  }
  // Reached only by a value outside the cases above. The text feeds messages, so an odd value
  // still gives a printable string.
  return "?";
}

const char* PoolText(D3DPOOL pool) {
  switch (pool) {
    case D3DPOOL_DEFAULT: return "DEFAULT";
    case D3DPOOL_MANAGED: return "MANAGED";
    case D3DPOOL_SYSTEMMEM: return "SYSTEMMEM";
    case D3DPOOL_SCRATCH: return "SCRATCH";
  }
  return "?";
}

// Byte offset of texel (x, y) in a level; x and y are multiples of 4 for block formats.
size_t TexelOffset(const FormatInfo& info, uint32_t pitch, LONG x, LONG y) {
  // Rows of blocks are pitch bytes apart, each covering four texel rows. With 8-byte blocks and a
  // pitch of 512, texel (8, 4) lies at 1 * 512 + 2 * 8 = 528.
  if (info.blockBytes) return size_t(y / 4) * pitch + size_t(x / 4) * info.blockBytes;
  // With 32 bits per texel and a pitch of 1024, texel (3, 2) lies at 2 * 1024 + 3 * 4 = 2060.
  return size_t(y) * pitch + size_t(x) * (info.bits / 8);
}

// Accepts a right or bottom edge on a block boundary or on the level's own edge, since the last
// block may be only partly covered. For a width of 10, the edges 8 and 10 pass and 6 fails; a
// level 2 texels wide can still be locked whole.
bool EdgeAligned(LONG v, UINT size) { return v % 4 == 0 || v == LONG(size); }

}  // namespace

// ---- ResourceMemory

bool ResourceMemory::Allocate(uint64_t bytes) {
  // Zero bytes counts as a failure, like an oversized request. The test on the 64-bit value comes
  // before the cast to size_t, so a large size cannot be cut down to a small one where size_t has
  // 32 bits. On any failure data_ and size_ keep their former values.
  if (bytes == 0 || bytes > kMaxResourceBytes) return false;
  // The zeroed block is relied on by Surface::Allocate, which records a fresh surface as uniformly
  // zero without writing to it.
  std::unique_ptr<uint8_t[], Free> block(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1)));
  if (!block) return false;
  data_ = std::move(block);
  size_ = static_cast<size_t>(bytes);
  return true;
}

// ---- Resource

Resource::Resource(ObjectKind kind, Device* device, Object* container, D3DPOOL pool, DWORD usage, D3DFORMAT format)
    : Object(kind, device, container), pool_(pool), usage_(usage), format_(format) {
  // Only a resource without a container takes a hold on the device here. The level surfaces of a
  // texture are built with the texture as container and skip this, while the texture itself passes
  // a null container and takes the hold once for all its levels.
  if (!container) device->HoldByResource();
}

// ---- Surface

Surface::Surface(Device* device, Object* container, Role role, const D3DSURFACE_DESC& desc, bool lockable)
    : Resource(ObjectKind::Surface, device, container, desc.Pool, desc.Usage, desc.Format),
      role_(role),
      desc_(desc),
      lockable_(lockable) {}

// Computes pitch and size, then obtains the memory. The fill state is set to "every texel is zero,
// nothing owed", which matches the zeroed block. uniformBytes_ 0 marks that state as fresh, so a
// first fill of any texel size can be compared with it.
bool Surface::Allocate() {
  if (!LayoutSurface(desc_.Format, desc_.Width, desc_.Height, device_->PitchAlign(), layout_)) return false;
  uniformKnown_ = true;
  fillOwed_ = false;
  uniformBytes_ = 0;
  std::memset(uniform_, 0, sizeof uniform_);
  return memory_.Allocate(layout_.bytes);
}

// Fills the whole surface, giving each texel byte the value (old & keep) | value. Where the result
// is the same for all texels it is only remembered in uniform_, and Settle writes it later;
// repeated clears between two CPU accesses therefore cost no memory writes. value and keep must
// each hold texelBytes bytes.
void Surface::FillWhole(const uint8_t* value, const uint8_t* keep, uint32_t texelBytes) {
  if (!memory_.data() || texelBytes == 0 || texelBytes > sizeof uniform_) return;
  bool masked = false;
  // Any nonzero keep byte means that part of the old contents survives, so the result depends on
  // what each texel held before.
  for (uint32_t i = 0; i < texelBytes; ++i) masked = masked || keep[i] != 0;
  // uniformKnown_ is dropped by Settle, which first writes any owed fill, so the memory read here
  // is up to date. The surface stays non-uniform afterwards, because the kept bits may still
  // differ.
  if (masked && !uniformKnown_) {
    // The kept bits differ from texel to texel: written now.
    uint8_t* bits = Bits();
    for (uint32_t y = 0; y < desc_.Height; ++y) {
      uint8_t* t = bits + size_t(y) * layout_.pitch;
      for (uint32_t x = 0; x < desc_.Width; ++x, t += texelBytes)
        for (uint32_t i = 0; i < texelBytes; ++i) t[i] = uint8_t((t[i] & keep[i]) | value[i]);
    }
    return;
  }
  // Tells whether the fill changes anything. On fresh zeros a fill with zeros leaves same true and
  // owes nothing. When the old texel is unknown, same starts false and the fill is owed whatever
  // its value.
  bool same = uniformKnown_ && (uniformBytes_ == texelBytes || uniformBytes_ == 0);  // 0: fresh zeros
  for (uint32_t i = 0; i < texelBytes; ++i) {
    // With old byte 0x5A, keep 0x0F and value 0x30 the result is 0x0A | 0x30 = 0x3A. An unknown
    // old byte may be taken as 0, since this point is then reached only with keep all zero.
    uint8_t next = uint8_t(((uniformKnown_ ? uniform_[i] : 0) & keep[i]) | value[i]);
    same = same && next == uniform_[i];
    uniform_[i] = next;
  }
  uniformBytes_ = texelBytes;
  uniformKnown_ = true;
  // An earlier debt is kept even if this fill changes nothing: two equal fills in a row leave the
  // memory just as stale as one.
  fillOwed_ = fillOwed_ || !same;
}

// Gives the texel value shared by the whole surface without touching its memory, so an owed fill
// stays owed. False means that no such value is known and the memory must be read.
bool Surface::UniformTexel(uint8_t* texel) const {
  if (!uniformKnown_ || !memory_.data()) return false;
  // Copies all of uniform_, not just the bytes of one texel. The caller's buffer must be as large
  // as uniform_, even for a 2-byte format.
  std::memcpy(texel, uniform_, sizeof uniform_);  // zeros past the texel, and for fresh memory
  return true;
}

// Brings the memory up to date before it is accessed directly. Lock calls it before handing out a
// pointer; without it the application would see the contents from before the last fill.
void Surface::Settle() {
  if (fillOwed_) {
    fillOwed_ = false;
    FillTexels(memory_.data(), layout_.pitch, RECT{0, 0, LONG(desc_.Width), LONG(desc_.Height)}, uniform_,
               uniformBytes_);
  }
  // From here on UniformTexel returns false, and a masked fill has to go through every texel,
  // until an unmasked FillWhole makes the surface uniform again. This holds for read-only locks
  // too.
  uniformKnown_ = false;  // the caller may write
}

std::string Surface::Describe() const {
  return FormatText("IDirect3DSurface9 #%u (%s %ux%u format %u %s), %u references", id_, RoleName(role_),
                    desc_.Width, desc_.Height, desc_.Format, PoolText(desc_.Pool), static_cast<unsigned>(RefCount()));
}

ULONG Surface::AddRef() {
  device_->Note(Method::AddRef);
  return AddRefObject();
}

ULONG Surface::Release() {
  device_->Note(Method::Release);
  return ReleaseObject();
}

HRESULT Surface::QueryInterface(REFIID riid, void** object) {
  Device::Call call(*device_, Method::QueryInterface);
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DSurface9) {
    *object = static_cast<IDirect3DSurface9*>(this);
    AddRefObject();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device) {
  Device::Call call(*device_, Method::ResourceGetDevice);
  if (!device) return InvalidCall("GetDevice without output");
  device_->AddRefObject();
  *device = device_;
  return D3D_OK;
}

DWORD Surface::SetPriority(DWORD value) {
  Device::Call call(*device_, Method::SetPriority, value);
  DWORD old = priority;
  // Only managed resources store a priority. For other pools the value is ignored, and the
  // priority in force is still returned.
  if (pool_ == D3DPOOL_MANAGED) priority = value;
  return old;
}

DWORD Surface::GetPriority() {
  Device::Call call(*device_, Method::GetPriority);
  return priority;
}

void Surface::PreLoad() { Device::Call call(*device_, Method::PreLoad); }

D3DRESOURCETYPE Surface::GetType() {
  Device::Call call(*device_, Method::GetType);
  return D3DRTYPE_SURFACE;
}

HRESULT Surface::GetContainer(REFIID riid, void** container) {
  Device::Call call(*device_, Method::SurfaceGetContainer);
  if (!container) return InvalidCall("GetContainer without output");
  // A surface that belongs to no container answers with the device. The query goes through the
  // owner's public QueryInterface, so the owner decides which interface ids it accepts and counts
  // the reference given to the caller.
  Object* owner = container_ ? container_ : device_;
  return owner->Interface()->QueryInterface(riid, container);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
  Device::Call call(*device_, Method::SurfaceGetDesc);
  if (!desc) return InvalidCall("GetDesc without output");
  *desc = desc_;
  return D3D_OK;
}

// Opens no Device::Call of its own, as Lock does that with the method passed in. The same Lock
// thus serves calls arriving through a texture, which are recorded and reported under the
// texture's method name.
HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return Lock(Method::SurfaceLockRect, locked, rect, flags);
}

HRESULT Surface::UnlockRect() { return Unlock(Method::SurfaceUnlockRect); }

// Runs in three stages: check the arguments, bring the memory up to date, then record the lock and
// hand out the pointer. Nothing in the surface changes before the last check has passed, so a
// refused lock leaves no trace in lock_.
HRESULT Surface::Lock(Method method, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  Device::Call call(*device_, method, rect, flags);
  if (!locked) return InvalidCall(std::string(MethodName(method)) + " without output");
  // Cleared before the remaining checks, so a caller that ignores the error finds a null pointer
  // and a zero pitch instead of stale values.
  locked->pBits = nullptr;
  locked->Pitch = 0;
  if (!lockable_) return InvalidCall(std::string(MethodName(method)) + ": " + Describe() + " cannot be locked");
  // One lock at a time for the whole surface; a second one is refused even if its rectangle does
  // not overlap the first.
  if (lock_.locked) return InvalidCall(std::string(MethodName(method)) + ": " + Describe() + " is locked already");
  if ((flags & D3DLOCK_DISCARD) && (flags & D3DLOCK_READONLY))
    return InvalidCall(std::string(MethodName(method)) + " with both D3DLOCK_DISCARD and D3DLOCK_READONLY");
  RECT r = rect ? *rect : RECT{0, 0, LONG(desc_.Width), LONG(desc_.Height)};
  // Right and bottom are exclusive, so 0,0-64,64 covers a 64x64 level. Empty and inverted
  // rectangles are refused along with those that leave the level.
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > LONG(desc_.Width) ||
      r.bottom > LONG(desc_.Height))
    return InvalidCall(FormatText("%s: rectangle %d,%d-%d,%d outside the %ux%u level", MethodName(method), r.left,
                                  r.top, r.right, r.bottom, desc_.Width, desc_.Height));
  FormatInfo info = DescribeFormat(desc_.Format);
  // Left and top have to be multiples of 4 because TexelOffset divides them by 4 to find the
  // block. Right and bottom may instead coincide with the level's edge.
  if (info.blockBytes && !(r.left % 4 == 0 && r.top % 4 == 0 && EdgeAligned(r.right, desc_.Width) &&
                           EdgeAligned(r.bottom, desc_.Height)))
    return InvalidCall(FormatText("%s: rectangle %d,%d-%d,%d is not made of whole 4x4 blocks", MethodName(method),
                                  r.left, r.top, r.right, r.bottom));
  bool dynamic = (usage_ & D3DUSAGE_DYNAMIC) != 0;
  // This is a report, not a refusal. The lock goes on, and the contents are kept, because the
  // discard fill below also requires a dynamic resource.
  if (!NullMode() && (flags & D3DLOCK_DISCARD) && !dynamic)
    Validation(std::string(MethodName(method)) + ": D3DLOCK_DISCARD on " + Describe() + ", which is not dynamic");
  // Placed after the argument checks and before any change of state, so a provoked failure looks
  // to the caller like a refused lock and needs no matching unlock.
  if (ShouldFail(FailPoint::Lock)) return D3DERR_INVALIDCALL;
  // The device is told before Settle, while the owed fill and the uniform texel are still on
  // record. Settle has to come before the snapshot and the pointer, or both would show contents
  // that lack the last fill.
  device_->BeforeCpuAccess(*this);
  Settle();
  lock_.locked = true;
  lock_.flags = flags;
  lock_.rect = r;
  if (!NullMode()) {
    // Copies the whole surface, not only the rectangle, so that Unlock can detect a write anywhere
    // in it.
    if (flags & D3DLOCK_READONLY) lock_.snapshot.assign(memory_.data(), memory_.data() + memory_.size());
    // Overwrites the entire surface even when a smaller rectangle is locked, which exposes code
    // that counts on old contents after a discard. It cannot disturb the snapshot, as both flags
    // together were refused above.
    if ((flags & D3DLOCK_DISCARD) && dynamic) std::memset(memory_.data(), kDiscardedByte, memory_.size());
  }
  locked->Pitch = static_cast<INT>(layout_.pitch);
  // The pointer addresses the rectangle's top left texel, while Pitch remains that of the full
  // surface. Rows must be stepped by Pitch, not by the rectangle's width.
  locked->pBits = memory_.data() + TexelOffset(info, layout_.pitch, r.left, r.top);
  return D3D_OK;
}

HRESULT Surface::Unlock(Method method) {
  Device::Call call(*device_, method);
  if (!lock_.locked) return InvalidCall(std::string(MethodName(method)) + ": " + Describe() + " is not locked");
  // The snapshot is empty for writable locks and in null mode, so the comparison is skipped there.
  // A difference is reported, but the unlock still succeeds and the written bytes stay.
  if ((lock_.flags & D3DLOCK_READONLY) && !lock_.snapshot.empty() &&
      std::memcmp(lock_.snapshot.data(), memory_.data(), memory_.size()) != 0)
    Validation(std::string(MethodName(method)) + ": " + Describe() + " was written through a D3DLOCK_READONLY lock");
  // Counts each unlock of a lock that allowed writing, whether or not a byte changed.
  if (!(lock_.flags & D3DLOCK_READONLY)) ++cpuWrites;
  // Resets flags and rectangle and drops the snapshot, so the next lock starts from a clean state
  // and a later read-only check cannot compare with old bytes.
  lock_ = LockState{};
  return D3D_OK;
}

// ---- Volume

Volume::Volume(Device* device, Object* container, const D3DVOLUME_DESC& desc, bool lockable)
    : Object(ObjectKind::Volume, device, container), desc_(desc), lockable_(lockable) {}

// One block holds all slices one after another, with slice n starting at n * layout_.bytes. Slices
// of 4096 bytes and a depth of 8 need 32768 bytes, and it is this product that has to stay within
// the resource limit.
bool Volume::Allocate() {
  if (!LayoutSurface(desc_.Format, desc_.Width, desc_.Height, device_->PitchAlign(), layout_)) return false;
  return memory_.Allocate(layout_.bytes * desc_.Depth);
}

ULONG Volume::AddRef() {
  device_->Note(Method::AddRef);
  return AddRefObject();
}

ULONG Volume::Release() {
  device_->Note(Method::Release);
  return ReleaseObject();
}

HRESULT Volume::QueryInterface(REFIID riid, void** object) {
  Device::Call call(*device_, Method::QueryInterface);
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DVolume9) {
    *object = static_cast<IDirect3DVolume9*>(this);
    AddRefObject();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT Volume::GetDevice(IDirect3DDevice9** device) {
  Device::Call call(*device_, Method::VolumeGetDevice);
  if (!device) return InvalidCall("GetDevice without output");
  device_->AddRefObject();
  *device = device_;
  return D3D_OK;
}

HRESULT Volume::GetContainer(REFIID riid, void** container) {
  Device::Call call(*device_, Method::VolumeGetContainer);
  if (!container) return InvalidCall("GetContainer without output");
  // Unlike a surface, a volume has no fallback to the device: container_ must be set.
  // VolumeTexture::Build passes itself for every level it creates.
  return container_->Interface()->QueryInterface(riid, container);
}

HRESULT Volume::GetDesc(D3DVOLUME_DESC* desc) {
  Device::Call call(*device_, Method::VolumeGetDesc);
  if (!desc) return InvalidCall("GetDesc without output");
  *desc = desc_;
  return D3D_OK;
}

HRESULT Volume::LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  return Lock(Method::VolumeLockBox, locked, box, flags);
}

HRESULT Volume::UnlockBox() { return Unlock(Method::VolumeUnlockBox); }

// Serves both the volume's own LockBox and the one of its texture, which differ only in the method
// recorded. Volumes have no deferred fills, so the memory is current and there is no Settle step
// as in Surface::Lock.
HRESULT Volume::Lock(Method method, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  Device::Call call(*device_, method, box, flags);
  if (!locked) return InvalidCall(std::string(MethodName(method)) + " without output");
  locked->pBits = nullptr;
  locked->RowPitch = locked->SlicePitch = 0;
  if (!lockable_) return InvalidCall(std::string(MethodName(method)) + ": the volume cannot be locked");
  if (locked_) return InvalidCall(std::string(MethodName(method)) + ": the volume is locked already");
  // The initializer follows the field order of D3DBOX: left, top, right, bottom, front, back. A
  // null box therefore selects the full level in all slices.
  D3DBOX b = box ? *box : D3DBOX{0, 0, desc_.Width, desc_.Height, 0, desc_.Depth};
  FormatInfo info = DescribeFormat(desc_.Format);
  // The box fields are unsigned, so a negative number passed by mistake shows up as a huge one and
  // fails the range tests. For block formats left and top must be multiples of 4, as TexelOffset
  // requires.
  if (b.Left >= b.Right || b.Top >= b.Bottom || b.Front >= b.Back || b.Right > desc_.Width ||
      b.Bottom > desc_.Height || b.Back > desc_.Depth ||
      (info.blockBytes && (b.Left % 4 != 0 || b.Top % 4 != 0)))
    return InvalidCall(FormatText("%s: box outside the %ux%ux%u level", MethodName(method), desc_.Width, desc_.Height,
                                  desc_.Depth));
  if (ShouldFail(FailPoint::Lock)) return D3DERR_INVALIDCALL;
  locked_ = true;
  locked->RowPitch = static_cast<INT>(layout_.pitch);
  locked->SlicePitch = static_cast<INT>(layout_.bytes);
  // Skips whole slices first, then finds the texel within its slice. With 4096-byte slices, a
  // pitch of 128 and 32-bit texels, a box starting at left 4, top 1, front 2 lies at 8192 + 128 +
  // 16 = 8336.
  locked->pBits = memory_.data() + size_t(b.Front) * layout_.bytes +
                  TexelOffset(info, layout_.pitch, LONG(b.Left), LONG(b.Top));
  return D3D_OK;
}

HRESULT Volume::Unlock(Method method) {
  Device::Call call(*device_, method);
  if (!locked_) return InvalidCall(std::string(MethodName(method)) + ": the volume is not locked");
  locked_ = false;
  return D3D_OK;
}

// ---- textures

TextureBase::TextureBase(ObjectKind kind, Device* device, D3DPOOL pool, DWORD usage, D3DFORMAT format, UINT levels)
    : Resource(kind, device, nullptr, pool, usage, format), levels_(levels) {}

// Build fills either surfaces or volumes, so one of the two loops has nothing to visit. For a cube
// texture a lock on any face counts.
bool TextureBase::AnyLevelLocked() const {
  for (const auto& s : surfaces)
    if (s->IsLocked()) return true;
  for (const auto& v : volumes)
    if (v->IsLocked()) return true;
  return false;
}

D3DRESOURCETYPE TextureBase::ResourceType() const {
  switch (kind_) {
    case ObjectKind::CubeTexture: return D3DRTYPE_CUBETEXTURE;
    case ObjectKind::VolumeTexture: return D3DRTYPE_VOLUMETEXTURE;
    default: return D3DRTYPE_TEXTURE;
  }
}

std::string TextureBase::Describe() const {
  // The size shown is that of level 0, for a cube that of the first face. Before Build has added a
  // level, both lists are empty and the text reads 0x0.
  UINT width = 0, height = 0;
  if (!surfaces.empty()) {
    width = surfaces[0]->Desc().Width;
    height = surfaces[0]->Desc().Height;
  } else if (!volumes.empty()) {
    width = volumes[0]->Desc().Width;
    height = volumes[0]->Desc().Height;
  }
  return FormatText("%s #%u (%ux%u format %u, %u levels, %s), %u references", ObjectKindName(kind_), id_, width,
                    height, format_, levels_, PoolText(pool_), static_cast<unsigned>(RefCount()));
}

namespace {

// Render targets and depth/stencil textures are never lockable, whatever their pool. Among the
// rest only the default pool needs D3DUSAGE_DYNAMIC: a plain managed texture can be locked, a
// plain default one cannot.
bool LevelLockable(D3DPOOL pool, DWORD usage) {
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) return false;
  return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
}

}  // namespace

// The IUnknown, IDirect3DResource9 and IDirect3DBaseTexture9 parts of the three texture classes.
#define GE_D3D9_TEXTURE_COMMON(Class, Interface, IidSelf)                                           \
  ULONG Class::AddRef() {                                                                           \
    device_->Note(Method::AddRef);                                                                  \
    return AddRefObject();                                                                          \
  }                                                                                                 \
  ULONG Class::Release() {                                                                          \
    device_->Note(Method::Release);                                                                 \
    return ReleaseObject();                                                                         \
  }                                                                                                 \
  HRESULT Class::QueryInterface(REFIID riid, void** object) {                                      \
    Device::Call call(*device_, Method::QueryInterface);                                            \
    if (!object) return E_POINTER;                                                                  \
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DBaseTexture9 || \
        riid == IidSelf) {                                                                          \
      *object = static_cast<Interface*>(this);                                                      \
      AddRefObject();                                                                               \
      return S_OK;                                                                                  \
    }                                                                                               \
    *object = nullptr;                                                                              \
    return E_NOINTERFACE;                                                                           \
  }                                                                                                 \
  HRESULT Class::GetDevice(IDirect3DDevice9** device) {                                             \
    Device::Call call(*device_, Method::ResourceGetDevice);                                         \
    if (!device) return InvalidCall("GetDevice without output");                                    \
    device_->AddRefObject();                                                                        \
    *device = device_;                                                                              \
    return D3D_OK;                                                                                  \
  }                                                                                                 \
  DWORD Class::SetPriority(DWORD value) {                                                           \
    Device::Call call(*device_, Method::SetPriority, value);                                        \
    DWORD old = priority;                                                                           \
    if (pool_ == D3DPOOL_MANAGED) priority = value;                                                 \
    return old;                                                                                     \
  }                                                                                                 \
  DWORD Class::GetPriority() {                                                                      \
    Device::Call call(*device_, Method::GetPriority);                                               \
    return priority;                                                                                \
  }                                                                                                 \
  void Class::PreLoad() { Device::Call call(*device_, Method::PreLoad); }                           \
  D3DRESOURCETYPE Class::GetType() {                                                                \
    Device::Call call(*device_, Method::GetType);                                                   \
    return ResourceType();                                                                          \
  }                                                                                                 \
  DWORD Class::SetLOD(DWORD value) {                                                                \
    Device::Call call(*device_, Method::SetLOD, value);                                             \
    DWORD old = lod;                                                                                \
    if (pool_ != D3DPOOL_MANAGED) return 0;                                                         \
    lod = value < levels_ ? value : levels_ - 1;                                                    \
    return old;                                                                                     \
  }                                                                                                 \
  DWORD Class::GetLOD() {                                                                           \
    Device::Call call(*device_, Method::GetLOD);                                                    \
    return lod;                                                                                     \
  }                                                                                                 \
  DWORD Class::GetLevelCount() {                                                                    \
    Device::Call call(*device_, Method::GetLevelCount);                                             \
    return levels_;                                                                                 \
  }

// In all three classes SetLOD acts on managed textures only; for others it returns 0 and stores
// nothing. The value is clamped to the last level, so 9 on a texture with 5 levels stores 4. The
// clamp relies on levels_ being at least 1, since levels_ - 1 would wrap at 0.
GE_D3D9_TEXTURE_COMMON(Texture, IDirect3DTexture9, IID_IDirect3DTexture9)
GE_D3D9_TEXTURE_COMMON(CubeTexture, IDirect3DCubeTexture9, IID_IDirect3DCubeTexture9)
GE_D3D9_TEXTURE_COMMON(VolumeTexture, IDirect3DVolumeTexture9, IID_IDirect3DVolumeTexture9)
#undef GE_D3D9_TEXTURE_COMMON

// ---- Texture

Texture::Texture(Device* device, UINT, UINT, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : TextureBase(ObjectKind::Texture, device, pool, usage, format, levels) {}

// The constructor stores no levels, so Build has to succeed before any method that takes a level
// is used. Those methods check against levels_, not against the list's length. After a failure the
// list is shorter than levels_, and the texture must be discarded.
bool Texture::Build(UINT width, UINT height) {
  for (UINT level = 0; level < levels_; ++level) {
    D3DSURFACE_DESC desc{format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0,
                         LevelExtent(width, level), LevelExtent(height, level)};
    auto surface = std::make_unique<Surface>(device_, this, Surface::Role::TextureLevel, desc,
                                             LevelLockable(pool_, usage_));
    surface->level = level;
    if (!surface->Allocate()) return false;
    // Registered only once its memory exists, so a level whose allocation failed is destroyed
    // without having been registered.
    surface->Register();
    surfaces.push_back(std::move(surface));
  }
  return true;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  Device::Call call(*device_, Method::GetLevelDesc, level);
  if (!desc || level >= levels_) return InvalidCall(FormatText("GetLevelDesc(%u) of %s", level, Describe().c_str()));
  *desc = surfaces[level]->Desc();
  return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
  Device::Call call(*device_, Method::GetSurfaceLevel, level);
  // The provoked failure comes before the argument checks and leaves the count and the output
  // pointer alone.
  if (ShouldFail(FailPoint::GetSurface)) return D3DERR_INVALIDCALL;
  if (!surface || level >= levels_)
    return InvalidCall(FormatText("GetSurfaceLevel(%u) of %s", level, Describe().c_str()));
  // The surface remains owned by the texture's list; the caller gets a counted reference to it,
  // not an object of its own. Repeated calls for a level return the same pointer.
  surfaces[level]->AddRefObject();
  *surface = surfaces[level].get();
  return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (level >= levels_) {
    // A call is opened here only because no surface will be reached. For a valid level
    // Surface::Lock opens it, and opening one up front would record the same application call
    // twice.
    Device::Call call(*device_, Method::TextureLockRect, level);
    return InvalidCall(FormatText("LockRect(%u) of %s", level, Describe().c_str()));
  }
  return surfaces[level]->Lock(Method::TextureLockRect, locked, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
  if (level >= levels_) {
    Device::Call call(*device_, Method::TextureUnlockRect, level);
    return InvalidCall(FormatText("UnlockRect(%u) of %s", level, Describe().c_str()));
  }
  return surfaces[level]->Unlock(Method::TextureUnlockRect);
}

// The rectangle is ignored; the call is recorded and succeeds.
HRESULT Texture::AddDirtyRect(const RECT*) {
  Device::Call call(*device_, Method::AddDirtyRect);
  return D3D_OK;
}

// ---- CubeTexture

CubeTexture::CubeTexture(Device* device, UINT, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : TextureBase(ObjectKind::CubeTexture, device, pool, usage, format, levels) {}

bool CubeTexture::Build(UINT edge) {
  // Faces form the outer loop, so all levels of one face lie next to each other. The lookups by
  // face * levels_ + level depend on this order: with 4 levels, face 2 level 1 is entry 9.
  // Swapping the loops would hand out wrong surfaces without any error.
  for (UINT face = 0; face < 6; ++face) {
    for (UINT level = 0; level < levels_; ++level) {
      UINT size = LevelExtent(edge, level);
      D3DSURFACE_DESC desc{format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, size, size};
      auto surface = std::make_unique<Surface>(device_, this, Surface::Role::TextureLevel, desc,
                                               LevelLockable(pool_, usage_));
      surface->face = face;
      surface->level = level;
      if (!surface->Allocate()) return false;
      surface->Register();
      surfaces.push_back(std::move(surface));
    }
  }
  return true;
}

HRESULT CubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  Device::Call call(*device_, Method::CubeGetLevelDesc, level);
  if (!desc || level >= levels_) return InvalidCall(FormatText("GetLevelDesc(%u) of %s", level, Describe().c_str()));
  *desc = surfaces[level]->Desc();
  return D3D_OK;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
  Device::Call call(*device_, Method::GetCubeMapSurface, face, level);
  if (ShouldFail(FailPoint::GetSurface)) return D3DERR_INVALIDCALL;
  // Face and level need separate checks, as a level too high would still hit a valid entry. With 4
  // levels, face 0 level 4 would give entry 4, which is face 1 level 0.
  if (!surface || face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levels_)
    return InvalidCall(FormatText("GetCubeMapSurface(%u, %u) of %s", face, level, Describe().c_str()));
  Surface* s = surfaces[face * levels_ + level].get();
  s->AddRefObject();
  *surface = s;
  return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                              DWORD flags) {
  // Both indices are checked before the list is touched. As with plain textures, the call is
  // opened here just for the refused case, and Surface::Lock opens it otherwise.
  if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levels_) {
    Device::Call call(*device_, Method::CubeLockRect, face, level);
    return InvalidCall(FormatText("LockRect(%u, %u) of %s", face, level, Describe().c_str()));
  }
  return surfaces[face * levels_ + level]->Lock(Method::CubeLockRect, locked, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  if (face > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levels_) {
    Device::Call call(*device_, Method::CubeUnlockRect, face, level);
    return InvalidCall(FormatText("UnlockRect(%u, %u) of %s", face, level, Describe().c_str()));
  }
  return surfaces[face * levels_ + level]->Unlock(Method::CubeUnlockRect);
}

HRESULT CubeTexture::AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) {
  Device::Call call(*device_, Method::CubeAddDirtyRect);
  return D3D_OK;
}

// ---- VolumeTexture

VolumeTexture::VolumeTexture(Device* device, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : TextureBase(ObjectKind::VolumeTexture, device, pool, usage, format, levels) {}

// Each level is one Volume that includes all its slices, and depth is worked out per level like
// width and height. As for the other textures, a false result leaves fewer volumes than levels_
// promises, so the object is not usable.
bool VolumeTexture::Build(UINT width, UINT height, UINT depth) {
  for (UINT level = 0; level < levels_; ++level) {
    D3DVOLUME_DESC desc{format_, D3DRTYPE_VOLUME, usage_, pool_, LevelExtent(width, level),
                        LevelExtent(height, level), LevelExtent(depth, level)};
    auto volume = std::make_unique<Volume>(device_, this, desc, LevelLockable(pool_, usage_));
    volume->level = level;
    if (!volume->Allocate()) return false;
    volume->Register();
    volumes.push_back(std::move(volume));
  }
  return true;
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
  Device::Call call(*device_, Method::VolumeTextureGetLevelDesc, level);
  if (!desc || level >= levels_) return InvalidCall(FormatText("GetLevelDesc(%u) of %s", level, Describe().c_str()));
  *desc = volumes[level]->Desc();
  return D3D_OK;
}

HRESULT VolumeTexture::GetVolumeLevel(UINT level, IDirect3DVolume9** volume) {
  Device::Call call(*device_, Method::GetVolumeLevel, level);
  if (!volume || level >= levels_)
    return InvalidCall(FormatText("GetVolumeLevel(%u) of %s", level, Describe().c_str()));
  // Counts a reference on the volume that the texture's list goes on owning, just as
  // GetSurfaceLevel does for surfaces.
  volumes[level]->AddRefObject();
  *volume = volumes[level].get();
  return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
  if (level >= levels_) {
    Device::Call call(*device_, Method::VolumeTextureLockBox, level);
    return InvalidCall(FormatText("LockBox(%u) of %s", level, Describe().c_str()));
  }
  return volumes[level]->Lock(Method::VolumeTextureLockBox, locked, box, flags);
}

HRESULT VolumeTexture::UnlockBox(UINT level) {
  // Guards the index into volumes. A valid level that is not locked passes this test and is
  // refused by Volume::Unlock instead.
  if (level >= levels_) {
    Device::Call call(*device_, Method::VolumeTextureUnlockBox, level);
    return InvalidCall(FormatText("UnlockBox(%u) of %s", level, Describe().c_str()));
  }
  return volumes[level]->Unlock(Method::VolumeTextureUnlockBox);
}

HRESULT VolumeTexture::AddDirtyBox(const D3DBOX*) {
  Device::Call call(*device_, Method::AddDirtyBox);
  return D3D_OK;
}

}  // namespace platform::d3d9::detail
