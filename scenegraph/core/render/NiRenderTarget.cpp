/*
 * Creates buffers and render-target groups and hands their copies and device-data requests to the
 * renderer. A buffer counts as usable by the device once it holds renderer data, which arrives
 * ready-made or, for depth/stencil buffers, is asked of the current renderer during creation. A
 * group holds counted references to its buffers but is the sole owner of its own renderer data,
 * which attaching a buffer throws away. Factories report failure with null, so callers must test
 * the result.
 */
#include "scenegraph/core/render/NiRenderTarget.h"

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderer.h"

NiImplementRTTI(Ni2DBuffer, NiObject);
NiImplementRTTI(NiDepthStencilBuffer, Ni2DBuffer);
NiImplementRTTI(NiRenderTargetGroup, NiObject);

// ---- Ni2DBuffer -----------------------------------------------------------------------------

Ni2DBuffer* Ni2DBuffer::Create(uint32_t width, uint32_t height) {
  // The constructor is protected, so callers outside the class hierarchy get buffers through the
  // factories.
  Ni2DBuffer* buffer = new Ni2DBuffer;
  buffer->SetSize(width, height);
  return buffer;
}

Ni2DBuffer* Ni2DBuffer::Create(uint32_t width, uint32_t height, RendererData* data) {
  // Checked before anything is allocated, so a buffer from this overload starts with a non-null
  // pixel format.
  if (!data || !data->GetPixelFormat()) return nullptr;
  Ni2DBuffer* buffer = Create(width, height);
  buffer->m_spRendererData = data;
  return buffer;
}

bool Ni2DBuffer::FastCopy(Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, uint32_t destX, uint32_t destY) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  // False covers a missing renderer, destination or device data as well as a copy the renderer
  // itself refuses; callers cannot tell these apart.
  if (!renderer || !dest || !m_spRendererData || !dest->m_spRendererData) return false;
  return renderer->FastCopy(this, dest, sourceRect, destX, destY);
}

bool Ni2DBuffer::Copy(Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, const NiRect<uint32_t>* destRect,
                      uint32_t filter) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  // The same guard as in FastCopy, but the renderer gets a destination rectangle and a filter here
  // instead of just a position.
  if (!renderer || !dest || !m_spRendererData || !dest->m_spRendererData) return false;
  return renderer->Copy(this, dest, sourceRect, destRect, filter);
}

// The plain buffer cannot make device data and only reports whether it has some;
// NiDepthStencilBuffer overrides this to ask the renderer.
bool Ni2DBuffer::CreateRendererData(const NiPixelFormatDesc*, uint32_t) { return m_spRendererData != nullptr; }

void Ni2DBuffer::GetViewerStrings(NiViewerTextArray* strings) {
  // The parent goes first, so the titles run from the root class down to the most derived one.
  NiObject::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

// ---- NiDepthStencilBuffer --------------------------------------------------------------------

NiDepthStencilBuffer* NiDepthStencilBuffer::Create(uint32_t width, uint32_t height, NiRenderer*,
                                                   const NiPixelFormatDesc& format, uint32_t multisample) {
  // The format is tested before allocation. The renderer argument is unused, because
  // CreateRendererData goes to the current renderer.
  if (format.GetFormat() != NiPixelFormatDesc::FORMAT_DEPTH_STENCIL) return nullptr;
  NiDepthStencilBuffer* buffer = new NiDepthStencilBuffer;
  buffer->SetSize(width, height);
  if (!buffer->CreateRendererData(&format, multisample)) {
    // No counted pointer has been given the buffer in this function, so it is deleted directly.
    delete buffer;
    return nullptr;
  }
  return buffer;
}

NiDepthStencilBuffer* NiDepthStencilBuffer::CreateCompatible(Ni2DBuffer* colorBuffer, NiRenderer* renderer) {
  if (!colorBuffer || !renderer) return nullptr;
  // Without device data the colour buffer has no pixel format, and the renderer is then asked with
  // null.
  const NiPixelFormatDesc* depthFormat = renderer->FindClosestDepthStencilFormat(colorBuffer->GetPixelFormat(), 32, 8);
  if (!depthFormat) return nullptr;
  const Ni2DBuffer::RendererData* data = colorBuffer->GetRendererData();
  // Size and multisample value are taken from the colour buffer so that the two can be bound
  // together; without device data the value is MULTISAMPLE_NONE (256).
  return Create(colorBuffer->GetWidth(), colorBuffer->GetHeight(), renderer, *depthFormat,
                data ? data->GetMSAAPref() : MULTISAMPLE_NONE);
}

NiDepthStencilBuffer* NiDepthStencilBuffer::CreateFromRendererData(uint32_t width, uint32_t height,
                                                                   RendererData* data) {
  NiDepthStencilBuffer* buffer = new NiDepthStencilBuffer;
  buffer->SetSize(width, height);
  // Neither the data nor its format is checked here, unlike in Ni2DBuffer::Create, so a null
  // leaves a buffer without device data.
  buffer->m_spRendererData = data;
  return buffer;
}

bool NiDepthStencilBuffer::CreateRendererData(const NiPixelFormatDesc* format, uint32_t multisample) {
  // Existing data is kept even if the requested format or multisample value differs from it.
  if (m_spRendererData) return true;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  // Success without a renderer means that Create can return a buffer whose renderer data is still
  // null.
  if (!renderer) return true;
  return renderer->CreateDepthStencilRendererData(this, format, multisample);
}

void NiDepthStencilBuffer::GetViewerStrings(NiViewerTextArray* strings) {
  Ni2DBuffer::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}

// ---- NiRenderTargetGroup ------------------------------------------------------------------------

NiRenderTargetGroup::~NiRenderTargetGroup() {
  // This is a raw owning pointer, so it needs an explicit delete; it goes first, while the group
  // still holds its buffers.
  delete m_pkRendererData;
  m_pkRendererData = nullptr;
  m_spDepthStencilBuffer = nullptr;
  for (Ni2DBufferPtr& buffer : m_aspBuffers) buffer = nullptr;
}

NiRenderTargetGroup* NiRenderTargetGroup::Create(uint32_t count, NiRenderer* renderer) {
  // Both limits apply: with a renderer maximum of 4, a count of 5 is refused although the array
  // has 8 slots. A count of 0 passes and gives a group that takes no colour buffer.
  if (!renderer || count > MAX_BUFFERS || count > renderer->GetMaxBuffersPerRenderTargetGroup()) return nullptr;
  NiRenderTargetGroup* group = new NiRenderTargetGroup;
  // The slots start out null and are filled through AttachBuffer.
  group->m_uiNumBuffers = count;
  return group;
}

NiRenderTargetGroup* NiRenderTargetGroup::Create(Ni2DBuffer* buffer, NiRenderer* renderer,
                                                 NiDepthStencilBuffer* depthStencil) {
  if (!renderer || !buffer || renderer->GetMaxBuffersPerRenderTargetGroup() == 0) return nullptr;
  // Compatibility is tested only here; AttachDepthStencilBuffer takes its buffer without asking
  // the renderer.
  if (depthStencil && !renderer->IsDepthBufferCompatible(buffer, depthStencil)) return nullptr;
  NiRenderTargetGroup* group = new NiRenderTargetGroup;
  group->m_uiNumBuffers = 1;
  group->m_aspBuffers[0] = buffer;
  if (depthStencil) group->m_spDepthStencilBuffer = depthStencil;
  return group;
}

NiRenderTargetGroup* NiRenderTargetGroup::Create(Ni2DBuffer* buffer, NiRenderer* renderer,
                                                 bool useDefaultDepthStencil, bool createDepthStencil) {
  if (!renderer || !buffer) return nullptr;
  if (useDefaultDepthStencil) {
    NiDepthStencilBuffer* fallback = renderer->GetDefaultDepthStencilBuffer();
    // A missing or incompatible default is no failure; control falls through to the
    // createDepthStencil choice.
    if (fallback && renderer->IsDepthBufferCompatible(buffer, fallback)) return Create(buffer, renderer, fallback);
  }
  // The counted pointer keeps a new buffer alive until the group holds its own reference, and
  // frees it if Create below returns null. If CreateCompatible fails, the group is still made,
  // without depth/stencil.
  NiDepthStencilBufferPtr depthStencil;
  if (createDepthStencil) depthStencil = NiDepthStencilBuffer::CreateCompatible(buffer, renderer);
  return Create(buffer, renderer, depthStencil.Get());
}

uint32_t NiRenderTargetGroup::GetWidth(uint32_t index) const {
  // GetBuffer does the range check, so an index out of range and an empty slot both give 0.
  Ni2DBuffer* buffer = GetBuffer(index);
  return buffer ? buffer->GetWidth() : 0;
}

uint32_t NiRenderTargetGroup::GetHeight(uint32_t index) const {
  Ni2DBuffer* buffer = GetBuffer(index);
  return buffer ? buffer->GetHeight() : 0;
}

uint32_t NiRenderTargetGroup::GetDepthStencilWidth() const {
  return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetWidth() : 0;
}

uint32_t NiRenderTargetGroup::GetDepthStencilHeight() const {
  return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetHeight() : 0;
}

const NiPixelFormatDesc* NiRenderTargetGroup::GetPixelFormat(uint32_t index) const {
  Ni2DBuffer* buffer = GetBuffer(index);
  return buffer ? buffer->GetPixelFormat() : nullptr;
}

const NiPixelFormatDesc* NiRenderTargetGroup::GetDepthStencilPixelFormat() const {
  return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetPixelFormat() : nullptr;
}

bool NiRenderTargetGroup::AttachBuffer(Ni2DBuffer* buffer, uint32_t index) {
  // The device data was made for the old set of buffers, so it is dropped before the set changes,
  // and also when the index is then refused.
  SetRendererData(nullptr);
  if (index >= m_uiNumBuffers) return false;
  // A null buffer is accepted and empties the slot; the count stays the same.
  m_aspBuffers[index] = buffer;
  return true;
}

bool NiRenderTargetGroup::AttachDepthStencilBuffer(NiDepthStencilBuffer* buffer) {
  SetRendererData(nullptr);
  // Null detaches the current depth/stencil buffer.
  m_spDepthStencilBuffer = buffer;
  return true;
}

Ni2DBuffer* NiRenderTargetGroup::GetBuffer(uint32_t index) const {
  // The bound is the group's count, not MAX_BUFFERS: with a count of 2, index 2 gives null.
  return index < m_uiNumBuffers ? m_aspBuffers[index].Get() : nullptr;
}

void NiRenderTargetGroup::SetRendererData(RendererData* data) {
  // Setting the same pointer again must do nothing, otherwise the delete below would leave the
  // group holding freed data.
  if (data == m_pkRendererData) return;
  delete m_pkRendererData;
  // The group takes ownership, so the caller must not delete the data or give it to a second
  // group.
  m_pkRendererData = data;
}

Ni2DBuffer::RendererData* NiRenderTargetGroup::GetBufferRendererData(uint32_t index) const {
  Ni2DBuffer* buffer = GetBuffer(index);
  return buffer ? buffer->GetRendererData() : nullptr;
}

Ni2DBuffer::RendererData* NiRenderTargetGroup::GetDepthStencilBufferRendererData() const {
  return m_spDepthStencilBuffer ? m_spDepthStencilBuffer->GetRendererData() : nullptr;
}

void NiRenderTargetGroup::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  strings->Add(NiGetViewerTitle(ms_RTTI.GetName()));
}
