/*
 * Checks how the Direct3D 9 renderer picks texture formats, from fixed slot templates, through
 * per-device tables, to the slot chosen for a set of preferences or a source descriptor. Formats
 * are identified by slot number: a filled table entry carries its slot in m_uiExtraData, and the
 * helpers read it back from there. Tests of device behaviour go through WithProfile, while the two
 * choosers are static and mostly run on hand-built tables that need no device. The image reader
 * instance and the preloading flag are static state, so the tests that change them set them again
 * before they finish.
 */
#include <set>
#include <string>
#include <vector>

#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace {

using Desc = NiPixelFormatDesc;
using R = NiDX9Renderer;

// An image reader that converts exactly the (source kind, slot) pairs it is given.
class PairReader : public NiImageFileReader {
public:
  // Keyed on the source's kind and the wanted entry's slot number, so {4, 5} lets a kind 4 source
  // become slot 5 and nothing else. No conversion is implied, not even from a kind to a slot of
  // the same kind.
  std::set<std::pair<int32_t, uint32_t>> pairs;
  // When set, the pair list is ignored and the outcome depends only on the table, the source and
  // the preferences.
  bool all = false;
  bool CanConvertPixelData(const Desc& source, const Desc& wanted) const override {
    return all || pairs.count({source.GetFormat(), wanted.m_uiExtraData}) != 0;
  }
};

// A table with exactly these slots filled (from the templates, slot numbers set).
R::TextureFormatTable TableOf(std::initializer_list<uint32_t> slots) {
  // The table owns its copies. Each requested slot must have a template, because the returned
  // pointer is dereferenced unchecked; 6 and 7 have none. The number is written after the copy
  // since templates carry 0 there.
  R::TextureFormatTable table;
  for (uint32_t slot : slots) {
    table.m_aspSlots[slot] = std::make_unique<Desc>(*R::GetTextureFormatTemplate(slot));
    table.m_aspSlots[slot]->m_uiExtraData = slot;
  }
  return table;
}

// The 20 slots that have a template: 0 to 21 without the gaps at 6 and 7.
const std::vector<uint32_t> kAllSlots = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Maps a null result to 99, which is no slot number, so "none" can sit in the same expected column
// as real slots.
uint32_t SlotOf(const Desc* desc) { return desc ? desc->m_uiExtraData : 99; }

// Takes plain integers so that tests can pass values outside the enumerations, such as layout -1
// or alpha 4. The mipmap preference keeps its constructed value.
NiTexture::FormatPrefs Prefs(int32_t layout, int32_t alpha) {
  NiTexture::FormatPrefs p;
  p.m_ePixelLayout = layout;
  p.m_eAlphaFmt = alpha;
  return p;
}

// A source descriptor of a kind: channels from a template when the kind has one.
Desc Source(int32_t kind, uint32_t templateSlot = 99) {
  // The default argument 99 fails the range test and selects RGBA32. Only the kind is then
  // overwritten, so Source(0) still has the channels of RGBA32, and Source(11, 14) has the single
  // channel of template 14.
  Desc d = templateSlot < R::TEX_NUM ? *R::GetTextureFormatTemplate(templateSlot) : Desc::RGBA32;
  d.m_eFormat = kind;
  return d;
}

class TextureFormatTest : public DX9Test {
protected:
  // The profile has to be in force before the device is created, because the tables are filled
  // according to what that device accepts. A refused profile is recorded as a failure but does not
  // stop the test here.
  NiDX9Renderer& WithProfile(const char* profile) {
    EXPECT_TRUE(pt::UseD3D9Profile(profile));
    return RendererWithDevice();
  }
};

TEST_F(TextureFormatTest, TemplatesDescribeTheirSlots) {
  struct Case {
    uint32_t slot;
    int32_t kind;
    uint8_t bits;
    uint32_t channels;
  };
  // Columns are slot, kind, bits per pixel and channel count. These do not identify a slot on
  // their own: 3 and 4 are both 1, 16, 4, and 14 and 15 are both 11, 8, 1. Compressed slots 8 to
  // 10 report 0 bits and one channel.
  const Case cases[] = {{0, 0, 16, 4},   {1, 0, 16, 3},   {2, 0, 32, 4},   {3, 1, 16, 4},   {4, 1, 16, 4},
                        {5, 1, 32, 4},   {8, 4, 0, 1},    {9, 5, 0, 1},    {10, 6, 0, 1},   {11, 8, 16, 2},
                        {12, 9, 16, 3},  {13, 9, 32, 4},  {14, 11, 8, 1},  {15, 11, 8, 1},  {16, 11, 16, 1},
                        {17, 12, 32, 2}, {18, 1, 64, 4},  {19, 11, 32, 1}, {20, 12, 64, 2}, {21, 1, 128, 4}};
  for (const Case& c : cases) {
    const Desc* t = R::GetTextureFormatTemplate(c.slot);
    ASSERT_NE(t, nullptr) << c.slot;
    EXPECT_EQ(t->GetFormat(), c.kind) << c.slot;
    EXPECT_EQ(t->GetBitsPerPixel(), c.bits) << c.slot;
    EXPECT_EQ(t->GetNumChannels(), c.channels) << c.slot;
    EXPECT_EQ(t->GetFlags() & 1, 1) << c.slot;
    EXPECT_EQ(t->m_uiTiling, 0u) << c.slot;
    // Templates belong to no device, so the device format is still -1 and the slot number 0; both
    // are filled in on the table copies.
    EXPECT_EQ(t->GetDeviceFormat(), -1) << c.slot;
    EXPECT_EQ(t->m_uiExtraData, 0u) << c.slot;
  }
  // Covers the two gaps, the first number past the last slot, and the largest unsigned value.
  for (uint32_t none : {6u, 7u, 22u, 0xFFFFFFFFu}) EXPECT_EQ(R::GetTextureFormatTemplate(none), nullptr) << none;
  // Masks of the packed colour slots as Direct3D lays them out.
  EXPECT_EQ(R::GetTextureFormatTemplate(5)->GetMask(Desc::COMP_ALPHA), 0xFF000000u);
  // 0xF800 is bits 11 to 15, a five-bit red; 0x8000 below is bit 15 alone, a one-bit alpha.
  EXPECT_EQ(R::GetTextureFormatTemplate(1)->GetMask(Desc::COMP_RED), 0xF800u);
  EXPECT_EQ(R::GetTextureFormatTemplate(3)->GetMask(Desc::COMP_ALPHA), 0x8000u);
}

TEST_F(TextureFormatTest, TablesHoldWhatTheDeviceAccepts) {
  NiDX9Renderer& r = WithProfile("sm3");
  ASSERT_TRUE(r.InitTextureDefaults());
  // A reference to the renderer's own table, so it also shows the new contents after the second
  // fill below.
  const R::TextureFormatTable& plain = r.GetTextureFormatTable(R::TABLE_TEXTURE);
  for (uint32_t slot : kAllSlots) {
    ASSERT_NE(plain.Get(slot), nullptr) << slot;
    EXPECT_EQ(plain.Get(slot)->m_uiExtraData, slot);
  }
  EXPECT_EQ(plain.Get(R::TEX_RGBA8888)->GetDeviceFormat(), int32_t(D3DFMT_A8R8G8B8));
  EXPECT_EQ(plain.Get(R::TEX_DXT5)->GetDeviceFormat(), int32_t(D3DFMT_DXT5));
  for (uint32_t table = 0; table < R::TABLE_NUM; ++table) {
    EXPECT_EQ(r.GetTextureFormatTable(table).Get(6), nullptr);
    EXPECT_EQ(r.GetTextureFormatTable(table).Get(7), nullptr);
  }
  // Render-target tables keep only what the device renders to.
  const R::TextureFormatTable& target = r.GetTextureFormatTable(R::TABLE_RENDERTARGET);
  // These 11 slots and the 9 in the next loop add up to all 20, so a slot wrongly added to or
  // dropped from the render-target table is noticed either way.
  for (uint32_t slot : {0u, 1u, 2u, 3u, 5u, 16u, 17u, 18u, 19u, 20u, 21u}) EXPECT_NE(target.Get(slot), nullptr) << slot;
  for (uint32_t slot : {4u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) EXPECT_EQ(target.Get(slot), nullptr) << slot;
  const R::TextureFormatTable& cube = r.GetTextureFormatTable(R::TABLE_CUBE);
  EXPECT_NE(cube.Get(R::TEX_DXT1), nullptr);
  EXPECT_EQ(cube.Get(R::TEX_BUMP88), nullptr);
  EXPECT_EQ(r.GetTextureFormatTable(R::TABLE_CUBE_RENDERTARGET).Get(R::TEX_DXT1), nullptr);
  // Filling again replaces the copies.
  const Desc* before = plain.Get(R::TEX_RGB565);
  ASSERT_TRUE(r.InitTextureDefaults());
  EXPECT_NE(plain.Get(R::TEX_RGB565), nullptr);
  EXPECT_NE(plain.Get(R::TEX_RGB565), before);
}

TEST_F(TextureFormatTest, ADeviceWithoutA8LeavesSlot15Empty) {
  NiDX9Renderer& r = WithProfile("noa8");
  ASSERT_TRUE(r.InitTextureDefaults());
  EXPECT_EQ(r.GetTextureFormatTable(R::TABLE_TEXTURE).Get(R::TEX_A8), nullptr);
  EXPECT_EQ(r.GetTextureFormatTable(R::TABLE_CUBE).Get(R::TEX_A8), nullptr);
  // L8 matches A8 in kind, size and channel count, so this shows that losing one leaves the other
  // in place.
  EXPECT_NE(r.GetTextureFormatTable(R::TABLE_TEXTURE).Get(R::TEX_L8), nullptr);
}

TEST_F(TextureFormatTest, DefaultFormatsFollowTheirOrder) {
  // Slots 1, 0, 2, 4, 3, 5: the first the table holds.
  struct Case {
    std::vector<uint32_t> filled;
    uint32_t expected;
  };
  // Each case removes the previous winner, which exposes the next slot in the order. {3, 4, 5}
  // gives 4, since 4 is tried before 3. In {5, 8}, slot 8 is not a candidate at all, so 5 wins.
  const Case cases[] = {{{0, 1, 2, 3, 4, 5}, 1}, {{0, 2, 3, 4, 5}, 0}, {{2, 3, 4, 5}, 2},
                        {{3, 4, 5}, 4},          {{3, 5}, 3},          {{5, 8}, 5}};
  NiDX9Renderer& r = WithProfile("sm3");
  for (const Case& c : cases) {
    // Fill every table as asked, then let the renderer pick.
    for (uint32_t t = 0; t < R::TABLE_NUM; ++t) {
      NiDX9RendererTestAccess::FillTable(r, t, c.filled);
    }
    ASSERT_TRUE(r.CreateDefaultTextureImages());
    EXPECT_EQ(r.GetDefaultTextureSlot(), c.expected);
    EXPECT_EQ(r.GetDefaultTextureFormat(R::TABLE_CUBE)->m_uiExtraData, c.expected);
    EXPECT_EQ(NiTexture::GetDefaultTextureFormat(), *r.GetDefaultTextureFormat(R::TABLE_TEXTURE));
  }
  // None of 8, 14 and 15 is in the default order, so both refilled tables are left without a
  // default. The slot then reads TEX_NUM, meaning none.
  NiDX9RendererTestAccess::FillTable(r, R::TABLE_TEXTURE, {8, 14, 15});
  NiDX9RendererTestAccess::FillTable(r, R::TABLE_CUBE, {8});
  EXPECT_FALSE(r.CreateDefaultTextureImages());
  EXPECT_EQ(r.GetDefaultTextureSlot(), uint32_t(R::TEX_NUM));
  EXPECT_EQ(r.GetDefaultTextureFormat(R::TABLE_CUBE), nullptr);
  EXPECT_EQ(r.GetDefaultTextureImage(R::TABLE_CUBE), nullptr);
  // The render-target table still holds {5, 8} from the last case. Its image exists although the
  // call returned false, so a failure in one table does not stop the others.
  EXPECT_NE(r.GetDefaultTextureImage(R::TABLE_RENDERTARGET), nullptr);
}

TEST_F(TextureFormatTest, DefaultImagesAndTheTwoTexelTexture) {
  NiSourceTexture::SetUsePreloading(false);  // renderer data comes with the source texture data
  struct Case {
    std::vector<uint32_t> filled;
    std::vector<uint8_t> texels;
  };
  // The first texel is all zero bits and the second all one bits. Slot 1 has 16 bits per texel,
  // giving 2 x 2 = 4 bytes; slot 2 has 32, giving 2 x 4 = 8.
  const Case cases[] = {
      {{1}, {0x00, 0x00, 0xFF, 0xFF}},
      {{2}, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  NiDX9Renderer& r = WithProfile("sm3");
  ASSERT_TRUE(r.InitTextureDefaults());
  for (uint32_t t = 0; t < R::TABLE_NUM; ++t) {
    NiPixelData* image = r.GetDefaultTextureImage(t);
    ASSERT_NE(image, nullptr) << t;
    EXPECT_EQ(image->GetWidth(), 4u);
    EXPECT_EQ(image->GetHeight(), 4u);
    EXPECT_EQ(image->GetNumMipmapLevels(), 1u);
    EXPECT_EQ(image->GetNumFaces(), 1u);
    EXPECT_EQ(image->GetPixelFormat(), *r.GetDefaultTextureFormat(t));
    const std::vector<uint8_t> bytes(image->GetPixels(), image->GetPixels() + image->GetSizeInBytes(0));
    EXPECT_EQ(bytes, std::vector<uint8_t>(32, 0xFF)) << t;  // 16 texels of 16 bits, all 0xFF
  }
  for (const Case& c : cases) {
    // The two-texel texture takes its format from this table, so the table must be refilled before
    // the texture is built again.
    NiDX9RendererTestAccess::FillTable(r, R::TABLE_TEXTURE, c.filled);
    NiDX9RendererTestAccess::TwoTexels(r);
    NiSourceTexture* texture = r.GetTwoTexelTexture();
    ASSERT_NE(texture, nullptr);
    NiPixelData* texels = texture->GetSourcePixelData();
    ASSERT_NE(texels, nullptr);
    EXPECT_EQ(texels->GetWidth(), 2u);
    EXPECT_EQ(texels->GetHeight(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(texels->GetPixels(), texels->GetPixels() + texels->GetSizeInBytes(0)), c.texels);
    EXPECT_EQ(texture->GetFormatPreferences().m_ePixelLayout, NiTexture::PIX_DEFAULT);
    EXPECT_EQ(texture->GetFormatPreferences().m_eAlphaFmt, NiTexture::ALPHA_NONE);
    EXPECT_EQ(texture->GetFormatPreferences().m_eMipMapped, NiTexture::MIP_NO);
  }
  // The flag is static and outlives this renderer, so it is turned back on for whatever runs next.
  NiSourceTexture::SetUsePreloading(true);
}

TEST_F(TextureFormatTest, FromPrefs) {
  struct Case {
    int32_t layout, alpha;
    std::vector<uint32_t> filled;
    uint32_t expected;  // 99: none
  };
  const std::vector<uint32_t> all = kAllSlots;
  // Columns are layout, alpha, filled slots and expected slot. Missing slots lead to fallbacks
  // that depend on alpha: layout 2 with alpha 2 gives 5, then 4 from {4, 3}, but nothing from {3},
  // whereas layout 1 with alpha 0 does accept 3. Layout 4 falls from 13 to 11, and to plain colour
  // slot 2 when no bump slot is there. Layouts 13 and 14 can each use the other's size, 18 or 21.
  // Layouts -1 and 15 and alphas -1 and 4 lie just outside the accepted ranges and give none.
  const Case cases[] = {
      {2, 1, {0, 1, 2, 3, 4}, 3},  // no A8R8G8B8: A1R5G5B5
      {2, 0, all, 2},          {2, 1, all, 5},          {2, 2, all, 5},          {2, 2, {4, 3}, 4},
      {6, 3, all, 2},          {6, 1, {3, 4}, 3},       {2, 2, {3}, 99},         {1, 0, all, 1},
      {1, 1, all, 3},          {1, 2, all, 4},          {1, 0, {3}, 3},          {0, 0, all, 8},
      {0, 2, all, 9},          {5, 1, all, 8},          {3, 2, {1}, 99},         {3, 0, {1}, 1},
      {4, 0, all, 13},         {4, 0, {11, 12}, 11},    {4, 1, {11, 12}, 12},    {4, 0, {2}, 2},
      {7, 0, all, 14},         {7, 0, {1}, 1},          {7, 1, all, 15},         {7, 2, {3, 4, 5}, 3},
      {8, 0, all, 16},         {9, 0, all, 19},         {10, 0, all, 17},        {11, 0, all, 20},
      {12, 0, all, 18},        {13, 0, {21}, 21},       {14, 0, all, 21},        {14, 0, {18}, 18},
      {15, 0, all, 99},        {-1, 0, all, 99},        {2, 4, all, 99},         {2, -1, all, 99},
      {0x7FFFFFFF, 0, all, 99},
  };
  for (const Case& c : cases) {
    R::TextureFormatTable table;
    for (uint32_t slot : c.filled) {
      table.m_aspSlots[slot] = std::make_unique<Desc>(*R::GetTextureFormatTemplate(slot));
      table.m_aspSlots[slot]->m_uiExtraData = slot;
    }
    // The result points into the local table, so its slot is read while that table is still alive.
    EXPECT_EQ(SlotOf(R::ChooseFormatFromPrefs(Prefs(c.layout, c.alpha), table)), c.expected)
        << "layout " << c.layout << " alpha " << c.alpha;
  }
  NiDX9Renderer& r = WithProfile("sm3");
  ASSERT_TRUE(r.InitTextureDefaults());
  // Same rules as the static chooser, but applied to the table filled for the device: layout 1
  // without alpha gives slot 1.
  EXPECT_EQ(SlotOf(r.FindClosestPixelFormat(Prefs(1, 0))), 1u);
}

TEST_F(TextureFormatTest, FromSource) {
  // The smart pointer keeps the reader alive for the whole test, so its settings can be changed
  // between cases while it is installed.
  NiPointer<PairReader> reader = new PairReader;
  NiImageFileReader::SetInstance(reader);
  struct Case {
    const char* what;
    Desc source;
    int32_t layout, alpha;
    std::vector<uint32_t> filled;
    bool convertAll;
    std::vector<std::pair<int32_t, uint32_t>> pairs;  // when not converting everything
    uint32_t expected;
  };
  const std::vector<uint32_t> all = kAllSlots;
  const std::vector<uint32_t> floats = {5, 16, 17, 18, 19, 20, 21};  // no L8: one channel tries it first
  // Half red, float red and L8 share kind 11 and one channel, and differ in bits: 16, 32 and 8.
  // The kind alone therefore cannot explain why halfRed goes to 16 and floatRed to 19 when L8 is
  // absent.
  Desc halfRed = *R::GetTextureFormatTemplate(16);
  Desc floatRed = *R::GetTextureFormatTemplate(19);
  Desc halfRG = *R::GetTextureFormatTemplate(17);
  Desc floatRGBA = *R::GetTextureFormatTemplate(21);
  Desc bigEndian = Desc::RGBA32;
  // Clears the low flag bit that every template has set. This source and the tiled one below are
  // refused even when all slots are filled and the reader converts everything.
  bigEndian.m_ucFlags = 0;
  Desc tiled = Desc::RGBA32;
  tiled.m_uiTiling = 1;
  // A slot is chosen only if the table holds it and the reader can convert to it. A DXT1 source
  // (kind 4) stays in slot 8 under the default layout 6, but goes to 5 under layout 2. With the
  // single pair {4, 5}, slot 8 is refused and layout 6 ends at 5 as well. With pairs {1, 3} and
  // {1, 4}, a kind 1 source cannot use 5 and lands on 4. An empty pair list gives none, however
  // full the table is.
  const Case cases[] = {
      {"bump layout, bump-luma source", Source(9), 4, 0, all, true, {}, 13},
      {"bump layout, colour-with-alpha source", Source(1), 4, 0, all, true, {}, 13},
      {"bump layout, colour source", Source(0), 4, 0, all, true, {}, 11},
      {"bump layout, nothing", Source(0), 4, 0, {1, 2}, true, {}, 99},
      {"colour, compressed layout", Source(0), 3, 0, all, true, {}, 8},
      {"colour, 16-bit layout", Source(0), 1, 0, all, true, {}, 1},
      {"colour, default layout", Source(0), 6, 0, all, true, {}, 2},
      {"colour, only alpha slots", Source(0), 2, 0, {3, 4}, true, {}, 3},
      {"palette, 32-bit layout", Source(2), 2, 0, {0, 5}, true, {}, 5},
      {"colour, nothing", Source(0), 2, 0, {8, 14}, true, {}, 99},
      {"DXT3 kept", Source(5), 6, 0, all, true, {}, 9},
      {"DXT5 kept in a compressed layout", Source(6), 3, 0, all, true, {}, 10},
      {"DXT1 decompressed for 32 bits", Source(4), 2, 0, all, true, {}, 5},
      {"DXT1 without its slot", Source(4), 6, 1, {3, 4}, true, {}, 3},
      {"kind 7", Source(7), 2, 0, all, true, {}, 99},
      {"kind 10", Source(10), 2, 0, all, true, {}, 99},
      {"bump source", Source(8), 2, 0, all, true, {}, 11},
      {"bump source, no bump slots", Source(8), 2, 0, {5}, true, {}, 99},
      {"bump-luma source", Source(9), 2, 0, {11, 13}, true, {}, 13},
      {"one channel, smooth alpha", Source(11, 15), 2, 2, all, true, {}, 15},
      {"one channel, no alpha", Source(11, 14), 2, 0, all, true, {}, 14},
      {"one channel, no L8", Source(11, 14), 2, 0, {15, 5}, true, {}, 5},
      {"half red", halfRed, 2, 0, floats, true, {}, 16},
      {"half red, L8 there", halfRed, 2, 0, all, true, {}, 14},
      {"float red", floatRed, 2, 0, floats, true, {}, 19},
      {"float red, only halves", floatRed, 2, 0, {16, 17, 18}, true, {}, 16},
      {"half red-green", halfRG, 2, 0, {16, 17, 20}, true, {}, 17},
      {"float RGBA", floatRGBA, 2, 0, {16, 17, 18}, true, {}, 18},
      {"float RGBA, all slots", floatRGBA, 2, 0, all, true, {}, 21},
      {"float RGBA, no float slots", floatRGBA, 2, 0, {5}, true, {}, 5},
      {"colour with alpha, binary alpha, 16 bits", Source(1), 1, 1, all, true, {}, 3},
      {"colour with alpha, 16 bits", Source(1), 1, 2, all, true, {}, 4},
      {"colour with alpha, compressed binary", Source(1), 3, 1, all, true, {}, 8},
      {"colour with alpha, compressed smooth", Source(1), 3, 2, all, true, {}, 9},
      {"colour with alpha, no A8R8G8B8", Source(1), 2, 1, {3, 4}, true, {}, 3},
      {"colour with alpha, no A8R8G8B8, smooth", Source(1), 2, 2, {3, 4}, true, {}, 4},
      {"three channels", Source(13), 2, 0, all, true, {}, 5},
      {"kind 15", Source(15), 2, 0, all, true, {}, 99},
      {"negative kind", Source(-3), 2, 0, all, true, {}, 99},
      {"big-endian source", bigEndian, 2, 0, all, true, {}, 99},
      {"tiled source", tiled, 2, 0, all, true, {}, 99},
      {"reader refuses A8R8G8B8", Source(1), 2, 0, all, false, {{1, 3}, {1, 4}}, 4},
      {"reader refuses everything", Source(0), 2, 0, all, false, {}, 99},
      {"DXT1 the reader cannot keep", Source(4), 6, 0, all, false, {{4, 5}}, 5},
  };
  for (const Case& c : cases) {
    reader->all = c.convertAll;
    // One reader serves all cases, so pairs left from an earlier case would allow conversions that
    // this one means to refuse.
    reader->pairs.clear();
    for (const auto& p : c.pairs) reader->pairs.insert(p);
    R::TextureFormatTable table;
    for (uint32_t slot : c.filled) {
      table.m_aspSlots[slot] = std::make_unique<Desc>(*R::GetTextureFormatTemplate(slot));
      table.m_aspSlots[slot]->m_uiExtraData = slot;
    }
    EXPECT_EQ(SlotOf(R::ChooseTextureFormat(c.source, Prefs(c.layout, c.alpha), table)), c.expected) << c.what;
  }
  // Removes the shared instance and also sets up the last check. The table there does hold a slot,
  // so the null result comes from the absent reader and not from an empty table.
  NiImageFileReader::SetInstance(nullptr);
  R::TextureFormatTable table = TableOf({5});
  EXPECT_EQ(R::ChooseTextureFormat(Source(1), Prefs(2, 0), table), nullptr);  // no reader, no conversion
}

}  // namespace
