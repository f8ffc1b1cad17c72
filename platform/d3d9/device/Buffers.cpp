// Vertex and index buffers: memory and the lock rules (DISCARD, NOOVERWRITE, READONLY).
#include <algorithm>
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// Keeps the contents of vertex and index buffers in ordinary memory and hands callers pointers
// into it. Both classes send Lock and Unlock to BufferBase, which checks range and flags, counts
// open locks and joins the bytes that may have changed into one range, written_, until TakeWritten
// empties it. Unlock raises cpuWrites, and IndexBounds compares that counter with the value it
// last saw to know when its kept results are stale. Allocate has to succeed before the first lock,
// since the constructor reserves no memory.
constexpr uint8_t kDiscardedBufferByte = 0xCD;  // what a discarding lock leaves in memory

}  // namespace

// written_ starts as the whole buffer with noOverwrite false, so the first TakeWritten reports
// every byte even if nothing was ever locked.
BufferBase::BufferBase(ObjectKind kind, Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource(kind, device, nullptr, pool, usage, format), length_(length), written_{0, length, false} {}

BufferBase::Written BufferBase::TakeWritten() {
  Written taken = written_;
  written_ = Written{};
  return taken;
}

bool BufferBase::Allocate() { return memory_.Allocate(length_); }

std::string BufferBase::Describe() const {
  return FormatText("%s #%u (%u bytes%s%s), %u references", ObjectKindName(kind_), id_, length_,
                    IsDynamic() ? ", dynamic" : "", pool_ == D3DPOOL_DEFAULT ? ", D3DPOOL_DEFAULT" : "",
                    static_cast<unsigned>(RefCount()));
}

// On success *data points at byte `offset` and one more lock is open; on failure neither the lock
// count nor written_ has changed, and *data is null if data was given.
HRESULT BufferBase::LockBuffer(Method method, UINT offset, UINT size, void** data, DWORD flags) {
  Device::Call call(*device_, method, offset, size, flags);
  if (!data) return InvalidCall(std::string(MethodName(method)) + " without output");
  *data = nullptr;
  if (size == 0) {
    // Size 0 means "to the end", but length_ - offset would wrap here. The 1 keeps the message
    // below sensible: offset 120 in a 100-byte buffer is reported as bytes 120 to 120.
    if (offset > length_) size = 1;  // refused below
    else size = length_ - offset;
  }
  // Compares by subtraction because offset + size can wrap in 32 bits: offset 16 with size
  // 0xFFFFFFF8 sums to 8 and would pass for a 64-byte buffer, while 64 - 16 = 48 refuses it. The
  // first test must come first, so that the subtraction cannot go below zero.
  if (offset > length_ || size > length_ - offset)
    return InvalidCall(FormatText("%s of bytes %u to %llu, past the %u of %s", MethodName(method), offset,
                                  static_cast<unsigned long long>(uint64_t{offset} + size - 1), length_,
                                  Describe().c_str()));
  if ((flags & D3DLOCK_DISCARD) && (flags & D3DLOCK_READONLY))
    return InvalidCall(std::string(MethodName(method)) + " with both D3DLOCK_DISCARD and D3DLOCK_READONLY");
  // These two mismatches are only logged and the lock goes on. Null mode drops validation lines
  // anyway, so the texts are not built there.
  if (!NullMode()) {
    if ((flags & D3DLOCK_DISCARD) && !IsDynamic())
      Validation(std::string(MethodName(method)) + ": D3DLOCK_DISCARD on " + Describe() + ", which is not dynamic");
    if ((flags & D3DLOCK_READONLY) && (usage_ & D3DUSAGE_WRITEONLY))
      Validation(std::string(MethodName(method)) + ": D3DLOCK_READONLY on " + Describe() + ", which is write-only");
  }
  // Asked only after the argument checks, so a countdown is used up by well-formed locks alone.
  if (ShouldFail(FailPoint::Lock)) return D3DERR_INVALIDCALL;
  // With another lock open the memory is left alone, because an earlier caller may still be using
  // its pointer. DISCARD on a buffer that is not dynamic acts as a plain lock.
  bool discarded = !NullMode() && (flags & D3DLOCK_DISCARD) && IsDynamic() && lockCount_ == 0;
  // Fills the whole buffer, not just the requested range, so callers cannot rely on old contents
  // after a discard.
  if (discarded) std::memset(memory_.data(), kDiscardedBufferByte, memory_.size());
  if (!(flags & D3DLOCK_READONLY)) {
    // The fill above changed every byte, so a discard reports the full length whatever range was
    // asked for.
    UINT begin = discarded ? 0 : offset, end = discarded ? length_ : offset + size;
    bool noOverwrite = (flags & D3DLOCK_NOOVERWRITE) != 0;
    // An empty range is replaced rather than joined; otherwise its begin of 0 would pull the start
    // of the buffer into every later range.
    if (written_.begin >= written_.end) {
      written_ = Written{begin, end, noOverwrite};
    } else {
      // One range covers all locks, gaps included: locking bytes 0 to 16 with NOOVERWRITE and then
      // 32 to 48 without gives 0 to 48 with noOverwrite false.
      written_.begin = std::min(written_.begin, begin);
      written_.end = std::max(written_.end, end);
      written_.noOverwrite = written_.noOverwrite && noOverwrite;
    }
  }
  // Locks nest, and each one needs its own Unlock.
  ++lockCount_;
  *data = memory_.data() + offset;
  return D3D_OK;
}

HRESULT BufferBase::UnlockBuffer(Method method) {
  Device::Call call(*device_, method);
  if (lockCount_ == 0) return InvalidCall(std::string(MethodName(method)) + ": " + Describe() + " is not locked");
  --lockCount_;
  // The flags of the lock are not kept, so ending a READONLY lock raises the counter too; that
  // costs IndexBounds a fresh read but never leaves it with stale results.
  ++cpuWrites;
  return D3D_OK;
}

// The IUnknown and IDirect3DResource9 parts of the two buffer classes.
#define GE_D3D9_BUFFER_COMMON(Class, Interface, IidSelf, Type)                                     \
  ULONG Class::AddRef() {                                                                          \
    device_->Note(Method::AddRef);                                                                 \
    return AddRefObject();                                                                         \
  }                                                                                                \
  ULONG Class::Release() {                                                                         \
    device_->Note(Method::Release);                                                                \
    return ReleaseObject();                                                                        \
  }                                                                                                \
  HRESULT Class::QueryInterface(REFIID riid, void** object) {                                     \
    Device::Call call(*device_, Method::QueryInterface);                                           \
    if (!object) return E_POINTER;                                                                 \
    if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IidSelf) {               \
      *object = static_cast<Interface*>(this);                                                     \
      AddRefObject();                                                                              \
      return S_OK;                                                                                 \
    }                                                                                              \
    *object = nullptr;                                                                             \
    return E_NOINTERFACE;                                                                          \
  }                                                                                                \
  HRESULT Class::GetDevice(IDirect3DDevice9** device) {                                            \
    Device::Call call(*device_, Method::ResourceGetDevice);                                        \
    if (!device) return InvalidCall("GetDevice without output");                                   \
    device_->AddRefObject();                                                                       \
    *device = device_;                                                                             \
    return D3D_OK;                                                                                 \
  }                                                                                                \
  DWORD Class::SetPriority(DWORD value) {                                                          \
    Device::Call call(*device_, Method::SetPriority, value);                                       \
    DWORD old = priority;                                                                          \
    if (pool_ == D3DPOOL_MANAGED) priority = value;                                                \
    return old;                                                                                    \
  }                                                                                                \
  DWORD Class::GetPriority() {                                                                     \
    Device::Call call(*device_, Method::GetPriority);                                              \
    return priority;                                                                               \
  }                                                                                                \
  void Class::PreLoad() { Device::Call call(*device_, Method::PreLoad); }                          \
  D3DRESOURCETYPE Class::GetType() {                                                               \
    Device::Call call(*device_, Method::GetType);                                                  \
    return Type;                                                                                   \
  }

// In the shared methods, AddRef and Release only Note the call, while the others open a Call.
// QueryInterface and GetDevice add a reference that the caller has to release. SetPriority stores
// the value for D3DPOOL_MANAGED only, yet returns the previous priority for every pool.
GE_D3D9_BUFFER_COMMON(VertexBuffer, IDirect3DVertexBuffer9, IID_IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER)
GE_D3D9_BUFFER_COMMON(IndexBuffer, IDirect3DIndexBuffer9, IID_IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER)
#undef GE_D3D9_BUFFER_COMMON

VertexBuffer::VertexBuffer(Device* device, UINT length, DWORD usage, DWORD vertexFormat, D3DPOOL pool)
    : BufferBase(ObjectKind::VertexBuffer, device, length, usage, D3DFMT_VERTEXDATA, pool), fvf(vertexFormat) {}

// The Method value lets the shared code count the call and name it in log lines as this
// interface's own.
HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return LockBuffer(Method::VertexBufferLock, offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock() { return UnlockBuffer(Method::VertexBufferUnlock); }

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  Device::Call call(*device_, Method::VertexBufferGetDesc);
  if (!desc) return InvalidCall("GetDesc without output");
  *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, length_, fvf};
  return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : BufferBase(ObjectKind::IndexBuffer, device, length, usage, format, pool) {}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  return LockBuffer(Method::IndexBufferLock, offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock() { return UnlockBuffer(Method::IndexBufferUnlock); }

// Results are kept per exact pair of start and count, so a kept range 0 to 6 does not answer a
// query for 0 to 3. It opens no Call, so bounds_ is guarded only by whatever lock the caller
// holds.
void IndexBuffer::IndexBounds(UINT start, UINT count, uint32_t& low, uint32_t& high) {
  // Any Unlock since the last read makes all kept ranges doubtful, whichever bytes were locked.
  // nextBounds_ restarts as well, because the list fills from empty again.
  if (boundsWrites_ != cpuWrites) {
    bounds_.clear();
    nextBounds_ = 0;
    boundsWrites_ = cpuWrites;
  }
  for (const Bounds& b : bounds_) {
    if (b.start == start && b.count == count) {
      low = b.low;
      high = b.high;
      return;
    }
  }
  // Opposite extremes let the first index replace both: 5, 2, 9 ends as low 2 and high 9. With a
  // count of 0 they would be returned unchanged.
  low = UINT32_MAX;
  high = 0;
  // start counts indices, not bytes: start 3 is byte 6 with 16-bit indices and byte 12 with 32-bit
  // ones.
  const uint8_t* bytes = Bits() + size_t{start} * IndexSize();
  if (IndexSize() == 2) {
    for (UINT i = 0; i < count; ++i) {
      uint16_t v;
      // Copying the bytes out avoids reading the byte array through a pointer of another type.
      std::memcpy(&v, bytes + size_t{i} * 2, 2);
      low = std::min<uint32_t>(low, v);
      high = std::max<uint32_t>(high, v);
    }
  } else {
    for (UINT i = 0; i < count; ++i) {
      uint32_t v;
      std::memcpy(&v, bytes + size_t{i} * 4, 4);
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  Bounds b{start, count, low, high};
  // The list grows to kBoundsKept entries and then becomes a ring: the 33rd range replaces entry
  // 0, the 34th entry 1, and after entry 31 it wraps to 0.
  if (bounds_.size() < kBoundsKept) {
    bounds_.push_back(b);
  } else {
    bounds_[nextBounds_] = b;
    nextBounds_ = (nextBounds_ + 1) % kBoundsKept;
  }
}

// Unlike the vertex buffer, which reports D3DFMT_VERTEXDATA, this returns the format given at
// creation, the same one IndexSize reads.
HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  Device::Call call(*device_, Method::IndexBufferGetDesc);
  if (!desc) return InvalidCall("GetDesc without output");
  *desc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, length_};
  return D3D_OK;
}

}  // namespace platform::d3d9::detail
