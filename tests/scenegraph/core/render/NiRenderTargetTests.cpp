/*
 * Checks how 2D buffers, depth/stencil buffers and render target groups are created, attached and
 * copied, with a RecordingRenderer in place of a device. The tests set the renderer's public
 * fields, such as maxBuffers or depthCompatible, to choose its answers, then look at the returned
 * object, a null result or the list of recorded calls. The fixture holds the renderer and one
 * depth format for the length of a test, so a field stays as set until the same test changes it.
 */
#include <gtest/gtest.h>

#include "scenegraph/core/render/NiRenderTarget.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/support/RecordingRenderer.h"

using namespace rendertest;
using niftest::RecordingRenderer;

namespace {

class RenderTargetTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    renderer = new RecordingRenderer;
    depthFormat.m_eFormat = NiPixelFormatDesc::FORMAT_DEPTH_STENCIL;
    depthFormat.m_ucBitsPerPixel = 32;
  }
  // Undoes SetUp in reverse, so the renderer is released while whatever the base fixture set up is
  // still in place.
  void TearDown() override {
    renderer = nullptr;
    RenderTest::TearDown();
  }
  // Gives a buffer that carries device data, and so a pixel format and a multisample preference.
  // Calling Ni2DBuffer::Create with a size alone gives one without them. The result is a raw
  // pointer, so a caller that keeps it should hold it in a Ni2DBufferPtr.
  Ni2DBuffer* BufferWithData(uint32_t w, uint32_t h, uint32_t msaa = 4) {
    return Ni2DBuffer::Create(w, h, new Ni2DBuffer::RendererData(&NiPixelFormatDesc::BGRA8888, msaa));
  }
  NiPointer<RecordingRenderer> renderer;
  NiPixelFormatDesc depthFormat;
};

TEST_F(RenderTargetTest, GroupCountsAreBounded) {
  // The renderer allows 16 here, so the refusal of 9 comes from the group's own upper bound.
  renderer->maxBuffers = 16;
  EXPECT_EQ(NiRenderTargetGroup::Create(9, renderer), nullptr);
  EXPECT_EQ(NiRenderTargetGroup::Create(2, nullptr), nullptr);
  // The renderer's limit is inclusive: with 2 allowed, 3 buffers are refused and 2 are accepted.
  renderer->maxBuffers = 2;
  EXPECT_EQ(NiRenderTargetGroup::Create(3, renderer), nullptr);
  NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(2, renderer);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetBufferCount(), 2u);
  // An index past the count reads as size 0, the same answer as an empty slot.
  EXPECT_EQ(group->GetWidth(3), 0u);
  EXPECT_EQ(group->GetWidth(1), 0u);  // empty slot
  EXPECT_EQ(group->GetPixelFormat(0), nullptr);
  EXPECT_EQ(group->GetDepthStencilWidth(), 0u);
}

TEST_F(RenderTargetTest, AttachingDropsTheGroupsDeviceData) {
  NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(2, renderer);
  group->SetRendererData(new NiRenderTargetGroup::RendererData);
  // The attach fails, yet the group's device data is dropped all the same, which is why new data
  // is set before the next attach.
  EXPECT_FALSE(group->AttachBuffer(BufferWithData(8, 8), 2));  // index == count
  EXPECT_EQ(group->GetRendererData(), nullptr);
  group->SetRendererData(new NiRenderTargetGroup::RendererData);
  Ni2DBufferPtr buffer = BufferWithData(32, 16);
  EXPECT_TRUE(group->AttachBuffer(buffer, 1));
  EXPECT_EQ(group->GetRendererData(), nullptr);
  EXPECT_EQ(group->GetWidth(1), 32u);
  EXPECT_EQ(group->GetHeight(1), 16u);
  EXPECT_EQ(group->GetPixelFormat(1), &NiPixelFormatDesc::BGRA8888);
  // The group hands out the buffer's own data object, and an index out of range gives null.
  EXPECT_EQ(group->GetBufferRendererData(1), buffer->GetRendererData());
  EXPECT_EQ(group->GetBufferRendererData(5), nullptr);
  group->SetRendererData(new NiRenderTargetGroup::RendererData);
  NiDepthStencilBufferPtr depth = NiDepthStencilBuffer::Create(32, 16, renderer, depthFormat, 1);
  EXPECT_TRUE(group->AttachDepthStencilBuffer(depth));
  EXPECT_EQ(group->GetRendererData(), nullptr);
  EXPECT_EQ(group->GetDepthStencilHeight(), 16u);
  // The very address given to Create comes back, so a format descriptor has to outlive the buffers
  // made with it.
  EXPECT_EQ(group->GetDepthStencilPixelFormat(), &depthFormat);
}

TEST_F(RenderTargetTest, DepthStencilBuffersNeedTheDepthKind) {
  EXPECT_EQ(NiDepthStencilBuffer::Create(8, 8, renderer, NiPixelFormatDesc::RGB24, 1), nullptr);
  EXPECT_EQ(NiDepthStencilBuffer::Create(8, 8, renderer, NiPixelFormatDesc::RGBA32, 1), nullptr);
  // A colour format is turned down before the renderer is asked for device data.
  EXPECT_EQ(renderer->Count("CreateDepthStencilRendererData"), 0u);
  NiDepthStencilBufferPtr depth = NiDepthStencilBuffer::Create(8, 8, renderer, depthFormat, 2);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetRendererData()->GetMSAAPref(), 2u);
  renderer->createDepthStencilResult = false;
  EXPECT_EQ(NiDepthStencilBuffer::Create(8, 8, renderer, depthFormat, 2), nullptr);
  // Without a current renderer the buffer is made without device data.
  renderer = nullptr;
  NiDepthStencilBufferPtr bare = NiDepthStencilBuffer::Create(8, 8, nullptr, depthFormat, 2);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetRendererData(), nullptr);
}

TEST_F(RenderTargetTest, CompatibleDepthStencilBuffers) {
  EXPECT_EQ(NiDepthStencilBuffer::CreateCompatible(nullptr, renderer), nullptr);
  Ni2DBufferPtr plain = Ni2DBuffer::Create(64, 32);
  EXPECT_EQ(NiDepthStencilBuffer::CreateCompatible(plain, renderer), nullptr);  // no format found
  // The failed search still recorded its request: 32 depth bits and 8 stencil bits for a buffer
  // without device data.
  EXPECT_EQ(renderer->lastDepthBits, 32u);
  EXPECT_EQ(renderer->lastStencilBits, 8u);
  renderer->closestDepthFormat = &depthFormat;
  NiDepthStencilBufferPtr fromPlain = NiDepthStencilBuffer::CreateCompatible(plain, renderer);
  ASSERT_NE(fromPlain, nullptr);
  EXPECT_EQ(fromPlain->GetWidth(), 64u);
  // The plain buffer has no multisample preference to take over, so none is used; the buffer with
  // data below passes on its 8.
  EXPECT_EQ(fromPlain->GetRendererData()->GetMSAAPref(), Ni2DBuffer::MULTISAMPLE_NONE);
  NiDepthStencilBufferPtr fromData = NiDepthStencilBuffer::CreateCompatible(BufferWithData(16, 16, 8), renderer);
  EXPECT_EQ(fromData->GetRendererData()->GetMSAAPref(), 8u);
}

TEST_F(RenderTargetTest, SingleBufferGroups) {
  Ni2DBufferPtr buffer = BufferWithData(64, 64);
  NiDepthStencilBufferPtr depth = NiDepthStencilBuffer::Create(64, 64, renderer, depthFormat, 1);
  EXPECT_EQ(NiRenderTargetGroup::Create(nullptr, renderer, depth.Get()), nullptr);
  // A depth buffer named by the caller must be compatible, or no group is made. An incompatible
  // default buffer, further down, is merely left out.
  renderer->depthCompatible = false;
  EXPECT_EQ(NiRenderTargetGroup::Create(buffer, renderer, depth.Get()), nullptr);
  renderer->depthCompatible = true;
  NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(buffer, renderer, depth.Get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetBufferCount(), 1u);
  EXPECT_EQ(group->GetDepthStencilBuffer(), depth.Get());
  // The single-buffer form respects the renderer's limit too.
  renderer->maxBuffers = 0;
  EXPECT_EQ(NiRenderTargetGroup::Create(buffer, renderer), nullptr);
  renderer->maxBuffers = 4;

  // The default depth/stencil buffer when compatible, else a new one when asked.
  renderer->defaultDepthStencil = depth;
  NiRenderTargetGroupPtr withDefault = NiRenderTargetGroup::Create(buffer, renderer, true, false);
  EXPECT_EQ(withDefault->GetDepthStencilBuffer(), depth.Get());
  renderer->depthCompatible = false;
  NiRenderTargetGroupPtr none = NiRenderTargetGroup::Create(buffer, renderer, true, false);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetDepthStencilBuffer(), nullptr);
  renderer->depthCompatible = true;
  renderer->closestDepthFormat = &depthFormat;
  // The default buffer is present and compatible but was not asked for, so a separate one is
  // created.
  NiRenderTargetGroupPtr created = NiRenderTargetGroup::Create(buffer, renderer, false, true);
  ASSERT_NE(created->GetDepthStencilBuffer(), nullptr);
  EXPECT_NE(created->GetDepthStencilBuffer(), depth.Get());
}

TEST_F(RenderTargetTest, CopiesNeedDeviceDataOnBothSides) {
  Ni2DBufferPtr a = BufferWithData(8, 8);
  Ni2DBufferPtr b = BufferWithData(8, 8);
  Ni2DBufferPtr bare = Ni2DBuffer::Create(8, 8);
  NiRect<uint32_t> rect{0, 4, 0, 4};
  // Device data is missing first on the argument and then on the receiver; neither call gets as
  // far as the renderer.
  EXPECT_FALSE(a->FastCopy(bare, &rect, 0, 0));
  EXPECT_FALSE(bare->Copy(a, &rect, &rect, Ni2DBuffer::COPY_FILTER_POINT));
  EXPECT_EQ(renderer->calls.size(), 0u);
  EXPECT_TRUE(a->FastCopy(b, &rect, 1, 1));
  EXPECT_TRUE(a->Copy(b, nullptr, nullptr, Ni2DBuffer::COPY_FILTER_LINEAR));
  EXPECT_EQ(renderer->calls, (std::vector<std::string>{"FastCopy", "Copy"}));
  EXPECT_EQ(Ni2DBuffer::Create(8, 8, nullptr), nullptr);
  // Data without a pixel format is refused just like null data.
  NiPointer<Ni2DBuffer::RendererData> formatless = new Ni2DBuffer::RendererData(nullptr, 1);
  EXPECT_EQ(Ni2DBuffer::Create(8, 8, formatless), nullptr);
  // Both buffers still have their data, so the missing current renderer alone makes this copy
  // fail.
  renderer = nullptr;
  EXPECT_FALSE(a->FastCopy(b, &rect, 1, 1));
}

}  // namespace
