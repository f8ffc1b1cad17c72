/*
 * Finds or makes the Direct3D texture behind an engine texture, so that a stage can bind it. The
 * three lookups share one path: read the texture's renderer data, have the renderer create it if
 * there is none, then read it again, since that second read is how success is known. Creation
 * works for source textures; other kinds must come with data attached. PrepareTextureForRendering
 * goes further and can have source data update itself before its device texture is returned.
 */
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"

#include <atomic>
#include <typeinfo>

#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

namespace {

// The renderer data as DX9 texture data. A kind already cast once is known by its type alone,
// without the cast's walk of the class tree (every kind has one renderer-data base).
NiDX9TextureData* TextureDataOf(NiTexture::RendererData* raw) {
  if (!raw) return nullptr;
  static std::atomic<const std::type_info*> known[8] = {};
  const std::type_info* type = &typeid(*raw);
  // Entries fill from the front and are not cleared, so the first empty one ends the search.
  for (const auto& kind : known) {
    const std::type_info* seen = kind.load(std::memory_order_relaxed);
    if (seen == type) return static_cast<NiDX9TextureData*>(raw);
    if (!seen) break;
  }
  auto* data = dynamic_cast<NiDX9TextureData*>(raw);
  if (!data) return nullptr;
  for (auto& kind : known) {
    const std::type_info* empty = nullptr;
    // A failed exchange loads the slot's current value into `empty`, so `empty == type` means
    // another thread has just stored this kind. With all eight slots taken, a further kind simply
    // goes through the cast again.
    if (kind.compare_exchange_strong(empty, type, std::memory_order_relaxed) || empty == type) break;
  }
  return data;
}

}  // namespace

NiDX9TextureManager::NiDX9TextureManager(NiDX9Renderer* renderer) : m_pkRenderer(renderer) {
  m_pkDevice = renderer ? renderer->GetD3DDevice() : nullptr;
  if (m_pkDevice) m_pkDevice->AddRef();
}

NiDX9TextureManager::~NiDX9TextureManager() {
  if (m_pkDevice) m_pkDevice->Release();
}

IDirect3DBaseTexture9* NiDX9TextureManager::PrepareTextureForRendering(NiTexture* texture, bool& changed,
                                                                       bool& mipmapped, bool& nonPowerOfTwo) {
  changed = false;
  mipmapped = false;
  nonPowerOfTwo = false;
  if (!texture || !m_pkRenderer) return nullptr;

  NiDX9TextureData* data;
  uint32_t width;
  uint32_t height;
  {
    // Held over lookup, creation and the size read, so two threads coming through here cannot both
    // build the data; released before the update below.
    NiRecursiveLockGuard hold(m_pkRenderer->GetTextureLock());
    data = TextureDataOf(texture->GetRendererData());
    if (!data) {
      NiSourceTexture* source = NiDynamicCast<NiSourceTexture>(texture);
      if (!source) return nullptr;
      m_pkRenderer->CreateSourceTextureData(source);
      data = TextureDataOf(texture->GetRendererData());
      if (!data) return nullptr;
      changed = true;
    }
    width = data->GetWidth();
    height = data->GetHeight();
  }
  nonPowerOfTwo = !IsPowerOfTwo(width) || !IsPowerOfTwo(height);

  if (data->GetTextureType() & NiDX9TextureData::TEXTYPE_SOURCE) {
    auto* source = static_cast<NiDX9SourceTextureData*>(data);
    if (!data->GetD3DTexture()) {
      source->Update();
      changed = true;
    } else {
      const NiSourceTexture* owner = NiDynamicCast<NiSourceTexture>(texture);
      // A static texture keeps its upload; later changes to its pixels are not looked for here.
      if (owner && !owner->GetStatic()) source->Update();
    }
  }
  mipmapped = data->GetLevels() > 1;
  return data->GetD3DTexture();
}

bool NiDX9TextureManager::PrecacheTexture(NiTexture* texture) {
  if (!texture || !m_pkRenderer) return false;
  NiRecursiveLockGuard hold(m_pkRenderer->GetTextureLock());
  if (!texture->GetRendererData()) {
    NiSourceTexture* source = NiDynamicCast<NiSourceTexture>(texture);
    if (!source) return false;
    m_pkRenderer->CreateSourceTextureData(source);
  }
  const auto* data = dynamic_cast<const NiDX9TextureData*>(texture->GetRendererData());
  if (!data) return false;
  const uint32_t deviceOwned = NiDX9TextureData::TEXTYPE_RENDERED | NiDX9TextureData::TEXTYPE_DYNAMIC;
  // Source data passes without a device texture, since PrepareTextureForRendering has it updated
  // on use.
  if (data->GetTextureType() & deviceOwned) return data->GetD3DTexture() != nullptr;
  return true;
}

uint32_t NiDX9TextureManager::GetFormatIndex(NiTexture* texture) {
  if (!texture || !m_pkRenderer) return NO_FORMAT_INDEX;
  if (!texture->GetRendererData()) {
    NiSourceTexture* source = NiDynamicCast<NiSourceTexture>(texture);
    if (!source) return NO_FORMAT_INDEX;
    m_pkRenderer->CreateSourceTextureData(source);
  }
  const auto* data = dynamic_cast<const NiDX9TextureData*>(texture->GetRendererData());
  return data ? data->GetPixelFormat().m_uiExtraData : NO_FORMAT_INDEX;
}
