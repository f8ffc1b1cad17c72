// Render targets: a 2D buffer (size plus a device object made by the renderer), the
// depth/stencil kind, and the group of up to eight colour buffers and one depth/stencil
// buffer that drawing goes into. None of them is written to NIF files.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/render/NiPixelFormat.h"

class NiRenderer;

// Left, right, top, bottom.
template <class T>
struct NiRect {
  T m_left = T();
  T m_right = T();
  T m_top = T();
  T m_bottom = T();
};

class Ni2DBuffer : public NiObject {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  enum CopyFilterPreference : uint32_t { COPY_FILTER_NONE = 0, COPY_FILTER_POINT = 1, COPY_FILTER_LINEAR = 2 };
  static constexpr uint32_t MULTISAMPLE_NONE = 256;

  // The device object of a buffer: its pixel format and multisample value.
  class RendererData : public NiRefObject {
  public:
    RendererData(const NiPixelFormatDesc* format, uint32_t multisample) : m_pkFormat(format), m_uiMSAA(multisample) {}
    // The type record of a renderer's own kind of data (none here): the renderer tells its kinds
    // apart by it, without the language's type walk.
    virtual const NiClassTypeInfo* GetRTTI() const { return nullptr; }
    const NiPixelFormatDesc* GetPixelFormat() const { return m_pkFormat; }
    uint32_t GetMSAAPref() const { return m_uiMSAA; }

  protected:
    const NiPixelFormatDesc* m_pkFormat;
    uint32_t m_uiMSAA;
  };

  // A buffer without device data.
  static Ni2DBuffer* Create(uint32_t width, uint32_t height);
  // Null when the data is null or has no pixel format.
  static Ni2DBuffer* Create(uint32_t width, uint32_t height, RendererData* data);

  uint32_t GetWidth() const { return m_uiWidth; }
  uint32_t GetHeight() const { return m_uiHeight; }
  void SetSize(uint32_t width, uint32_t height) {
    m_uiWidth = width;
    m_uiHeight = height;
  }
  RendererData* GetRendererData() const { return m_spRendererData; }
  void SetRendererData(RendererData* data) { m_spRendererData = data; }
  const NiPixelFormatDesc* GetPixelFormat() const { return m_spRendererData ? m_spRendererData->GetPixelFormat() : nullptr; }

  // Forwarded to the current renderer with this buffer as the source; false unless both
  // buffers have device data and a renderer exists.
  virtual bool FastCopy(Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, uint32_t destX, uint32_t destY);
  virtual bool Copy(Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, const NiRect<uint32_t>* destRect,
                    uint32_t filter);
  virtual bool CreateRendererData(const NiPixelFormatDesc* format, uint32_t multisample);

protected:
  Ni2DBuffer() = default;

  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
  NiPointer<RendererData> m_spRendererData;
};

using Ni2DBufferPtr = NiPointer<Ni2DBuffer>;

class NiDepthStencilBuffer : public Ni2DBuffer {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  // Null unless the format is of the depth/stencil kind, or when the renderer refuses.
  static NiDepthStencilBuffer* Create(uint32_t width, uint32_t height, NiRenderer* renderer,
                                      const NiPixelFormatDesc& format, uint32_t multisample);
  // A buffer for the colour buffer: the closest format with 32 depth and 8 stencil bits.
  static NiDepthStencilBuffer* CreateCompatible(Ni2DBuffer* colorBuffer, NiRenderer* renderer);
  // A buffer around device data that already exists (the device's own depth/stencil surface).
  static NiDepthStencilBuffer* CreateFromRendererData(uint32_t width, uint32_t height, RendererData* data);

  // Asks the current renderer unless device data exists (true without a renderer).
  bool CreateRendererData(const NiPixelFormatDesc* format, uint32_t multisample) override;

protected:
  NiDepthStencilBuffer() = default;
};

using NiDepthStencilBufferPtr = NiPointer<NiDepthStencilBuffer>;

class NiRenderTargetGroup : public NiObject {
  NiDeclareRTTI
  NiDeclareViewerStrings
public:
  static constexpr uint32_t MAX_BUFFERS = 8;

  // Made by the renderer when the group is first bound; owned by the group.
  class RendererData : public NiMemObject {
  public:
    virtual ~RendererData() = default;
  };

  ~NiRenderTargetGroup() override;

  // Null without a renderer, or for a count above 8 or the renderer's maximum.
  static NiRenderTargetGroup* Create(uint32_t count, NiRenderer* renderer);
  // One buffer, with the depth/stencil buffer when given and compatible.
  static NiRenderTargetGroup* Create(Ni2DBuffer* buffer, NiRenderer* renderer,
                                     NiDepthStencilBuffer* depthStencil = nullptr);
  // The renderer's default depth/stencil buffer when asked and compatible, else a new
  // compatible one when asked, else none.
  static NiRenderTargetGroup* Create(Ni2DBuffer* buffer, NiRenderer* renderer, bool useDefaultDepthStencil,
                                     bool createDepthStencil);

  virtual uint32_t GetWidth(uint32_t index) const;
  virtual uint32_t GetHeight(uint32_t index) const;
  virtual uint32_t GetDepthStencilWidth() const;
  virtual uint32_t GetDepthStencilHeight() const;
  virtual const NiPixelFormatDesc* GetPixelFormat(uint32_t index) const;
  virtual const NiPixelFormatDesc* GetDepthStencilPixelFormat() const;
  virtual uint32_t GetBufferCount() const { return m_uiNumBuffers; }
  // Both drop the group's device data first.
  virtual bool AttachBuffer(Ni2DBuffer* buffer, uint32_t index);
  virtual bool AttachDepthStencilBuffer(NiDepthStencilBuffer* buffer);
  virtual Ni2DBuffer* GetBuffer(uint32_t index) const;
  virtual NiDepthStencilBuffer* GetDepthStencilBuffer() const { return m_spDepthStencilBuffer; }
  virtual RendererData* GetRendererData() const { return m_pkRendererData; }
  virtual void SetRendererData(RendererData* data);
  virtual Ni2DBuffer::RendererData* GetBufferRendererData(uint32_t index) const;
  virtual Ni2DBuffer::RendererData* GetDepthStencilBufferRendererData() const;

protected:
  NiRenderTargetGroup() = default;

  Ni2DBufferPtr m_aspBuffers[MAX_BUFFERS];
  uint32_t m_uiNumBuffers = 0;
  NiDepthStencilBufferPtr m_spDepthStencilBuffer;
  RendererData* m_pkRendererData = nullptr;
};

using NiRenderTargetGroupPtr = NiPointer<NiRenderTargetGroup>;
