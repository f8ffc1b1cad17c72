// ID3DXBuffer: zeroed bytes with a reference count. The data of every live buffer is registered so
// that readers of shader code can stay inside it.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3dx9/D3DXInternal.h"

namespace platform::d3dx9::detail {

namespace {

constexpr size_t kMaxBufferBytes = size_t{256} << 20;

class Buffer final : public ID3DXBuffer {
 public:
  explicit Buffer(size_t size) : bytes_((size + 3) / 4 + 1, 0), size_(size) {
    Control& c = Ctl();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.buffers[bytes_.data()] = size_;
  }
  ~Buffer() {
    Control& c = Ctl();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.buffers.erase(bytes_.data());
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ID3DXBuffer) {
      *object = static_cast<ID3DXBuffer*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  LPVOID GetBufferPointer() override { return bytes_.data(); }
  DWORD GetBufferSize() override { return static_cast<DWORD>(size_); }

 private:
  std::atomic<ULONG> refs_{1};
  std::vector<uint32_t> bytes_;  // word-aligned, as shader code is read in words
  size_t size_;
};

}  // namespace

ID3DXBuffer* NewBuffer(const void* bytes, size_t size) {
  if (size > kMaxBufferBytes) return nullptr;
  auto* buffer = new (std::nothrow) Buffer(size);
  if (buffer && bytes && size) std::memcpy(buffer->GetBufferPointer(), bytes, size);
  return buffer;
}

void ReturnErrors(const std::string& text, LPD3DXBUFFER* errors) {
  if (!errors) return;
  *errors = nullptr;
  if (text.empty()) return;
  // Terminated, as callers read it as a C string.
  *errors = NewBuffer(text.c_str(), text.size() + 1);
}

size_t KnownBytesAt(const void* pointer, size_t fallback) {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.buffers.find(pointer);
  return it == c.buffers.end() ? fallback : it->second;
}

}  // namespace platform::d3dx9::detail

HRESULT D3DXCreateBuffer(DWORD numBytes, LPD3DXBUFFER* buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = platform::d3dx9::detail::NewBuffer(nullptr, numBytes);
  return *buffer ? D3D_OK : E_OUTOFMEMORY;
}
