// The object base: reference counts, containers and the registry of live objects.
#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

// Counts references and keeps a map from interface pointer to live object. An object enters the
// map through Register and leaves it in its destructor, both under the control mutex that
// FindObject also takes. An object with a container starts at zero references and holds one
// reference on that container while its own count is above zero; one without a container starts at
// 1 and is deleted when the count returns to 0.
const char* ObjectKindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Direct3D: return "IDirect3D9";
    case ObjectKind::Device: return "IDirect3DDevice9";
    case ObjectKind::Texture: return "IDirect3DTexture9";
    case ObjectKind::CubeTexture: return "IDirect3DCubeTexture9";
    case ObjectKind::VolumeTexture: return "IDirect3DVolumeTexture9";
    case ObjectKind::Surface: return "IDirect3DSurface9";
    case ObjectKind::Volume: return "IDirect3DVolume9";
    case ObjectKind::VertexBuffer: return "IDirect3DVertexBuffer9";
    case ObjectKind::IndexBuffer: return "IDirect3DIndexBuffer9";
    case ObjectKind::VertexDeclaration: return "IDirect3DVertexDeclaration9";
    case ObjectKind::VertexShader: return "IDirect3DVertexShader9";
    case ObjectKind::PixelShader: return "IDirect3DPixelShader9";
    case ObjectKind::Query: return "IDirect3DQuery9";
  }
  return "?";
}

Object::Object(ObjectKind kind, Device* device, Object* container)
    : refs_(container ? 0 : 1),
      kind_(kind),
      id_(Ctl().nextObjectId.fetch_add(1, std::memory_order_relaxed)),
      device_(device),
      container_(container) {}

Object::~Object() {
  if (!iface_) return;
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.live.erase(iface_);
}

void Object::Register() {
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  // Until this runs iface_ is null, so FindObject cannot find the object and the destructor leaves
  // the map alone.
  iface_ = Interface();
  c.live[iface_] = this;
}

std::string Object::Describe() const {
  return FormatText("%s #%u, %u references", ObjectKindName(kind_), id_, static_cast<unsigned>(refs_.load()));
}

ULONG Object::AddRefObject() {
  ULONG before = refs_.fetch_add(1);
  // Only the step from 0 to 1 reaches the container; going from 1 to 2 leaves its count as it is.
  if (before == 0 && container_) container_->Interface()->AddRef();
  return before + 1;
}

ULONG Object::ReleaseObject() {
  ULONG before = refs_.load();
  // A failed exchange reloads before, so zero is tested again and the count cannot wrap below it.
  while (before != 0 && !refs_.compare_exchange_weak(before, before - 1)) {
  }
  if (before == 0) {
    // Only child objects can be reached here without a reference: their memory is their
    // container's.
    Validation(Describe() + ": Release without a reference");
    return 0;
  }
  if (before == 1) {
    if (container_) {
      container_->Interface()->Release();
    } else {
      Destroy();
    }
  }
  return before - 1;
}

void Object::Destroy() {
  // Copied to a local because device_ is gone after delete this, yet DropByResource still has to
  // run.
  Device* device = device_;
  if (device) device->ForgetBindings(this);
  delete this;
  if (device) device->DropByResource();
}

Object* FindObject(const void* iface) {
  if (!iface) return nullptr;
  Control& c = Ctl();
  std::lock_guard<std::mutex> lock(c.mutex);
  auto it = c.live.find(iface);
  // No reference is added for the caller.
  return it == c.live.end() ? nullptr : it->second;
}

uint32_t ObjectIdOf(const void* iface) {
  Object* object = FindObject(iface);
  return object ? object->Id() : 0;
}

}  // namespace platform::d3d9::detail
