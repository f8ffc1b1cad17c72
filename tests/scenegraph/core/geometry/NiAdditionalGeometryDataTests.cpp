/*
 * Checks how NiAdditionalGeometryData lays per-vertex streams over byte blocks, both through its
 * setters and through saved files. Build makes an object from short stream descriptions, and
 * ExpectedBlock spells out the bytes the writer should give for one block, which a test then looks
 * for in the saved file. Round trips compare stream elements or whole objects after reloading. The
 * refusal tests go the other way: they write a block by hand or cut a valid file short, and expect
 * loading to fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"

namespace {

using namespace geomtest;
using Agd = NiAdditionalGeometryData;

class AdditionalDataTest : public rendertest::RenderTest {};

// {3, 12, 12, 24} reads as type 3, elements of 12 bytes, the first at byte 12 and the next 24
// bytes on. The block comes last with a default, so four numbers place a stream in block 0.
struct StreamSpec {
  uint32_t type, unit, offset, stride;
  uint32_t block = 0;
};

// Streams of n vertices over blocks of the given sizes, each filled with 1, 2, 3, ...
NiPointer<Agd> Build(uint16_t n, const std::vector<StreamSpec>& streams, const std::vector<uint32_t>& blocks) {
  NiPointer<Agd> agd = new Agd(n, uint32_t(streams.size()));
  // Blocks go in before the streams, since SetDataStream refuses a block above the used slots.
  for (uint32_t b = 0; b < blocks.size(); ++b) {
    std::vector<unsigned char> bytes(blocks[b]);
    // Counting bytes differ from one another in blocks of up to 256 bytes, so data copied from a
    // wrong offset shows up in a comparison.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i + 1);
    EXPECT_TRUE(agd->SetDataBlock(b, bytes.data(), blocks[b], true));
  }
  for (uint32_t i = 0; i < streams.size(); ++i) {
    const StreamSpec& s = streams[i];
    EXPECT_TRUE(agd->SetDataStream(i, s.block, s.offset, s.type, n, s.unit, s.stride));
  }
  return agd;
}

// The sizes are the component widths, in bytes, of one vertex's element; their sum is the distance
// between vertices in the group.
struct Group {
  uint32_t offset;
  std::vector<uint32_t> sizes;
};

// The block the writer must produce for one data block of the object.
std::vector<uint8_t> ExpectedBlock(const NifFileLayout& f, const Agd& agd, uint32_t block,
                                   const std::vector<Group>& groups) {
  NifBlockWriter w(f);
  uint32_t size = 0;
  const unsigned char* bytes = agd.GetDataBlock(block, size);
  w.U32(size).U32(uint32_t(groups.size()));
  // The offsets of all groups come first, and only then each group's component sizes and data.
  for (const Group& g : groups) w.U32(g.offset);
  for (const Group& g : groups) {
    w.U32(uint32_t(g.sizes.size()));
    uint32_t width = 0;
    for (uint32_t s : g.sizes) {
      w.U32(s);
      width += s;
    }
    // A group's data covers its full width for every vertex: six components of 4 bytes over 3
    // vertices make 72 bytes.
    w.Raw(bytes + g.offset, size_t(width) * agd.GetVertexCount());
  }
  return w.Bytes();
}

bool Contains(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(AdditionalDataTest, BlocksAreWrittenAsGroupsAndReadBack) {
  struct Case {
    const char* what;
    std::vector<StreamSpec> streams;
    std::vector<uint32_t> blocks;
    std::vector<Group> groups;  // of block 0
  };
  const uint16_t n = 3;
  // The length of one tightly packed FLOAT3 stream, 36 bytes for three vertices. A second stream
  // at T touches the first; one at T + 4 leaves a gap of 4 bytes.
  const uint32_t T = 12 * n;
  // Streams that interleave or touch share a group. Back to back, 12 and 8 bytes per vertex become
  // one group 20 wide, and 20 * 3 is the whole 60-byte block. A gap splits the groups, and its
  // bytes are left out of the file.
  const std::vector<Case> cases = {
      {"two interleaved FLOAT3 streams: one group of six", {{3, 12, 0, 24}, {3, 12, 12, 24}}, {24 * n},
       {{0, {4, 4, 4, 4, 4, 4}}}},
      {"streams back to back: one group", {{3, 12, 0, 12}, {2, 8, T, 8}}, {T + 8 * n}, {{0, {4, 4, 4, 4, 4}}}},
      {"a stream at T + 4 starts a second group", {{3, 12, 0, 12}, {14, 4, T + 4, 4}}, {T + 4 + 4 * n},
       {{0, {4, 4, 4}}, {T + 4, {2, 2}}}},
      {"a block whose streams start past 0 keeps their offset", {{1, 4, 8, 4}}, {8 + 4 * n}, {{8, {4}}}},
      {"BLEND1 gives one byte, type 34 nothing", {{29, 1, 0, 1}, {34, 0, 0, 0}}, {n}, {{0, {1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<Agd> agd = Build(n, c.streams, c.blocks);
    const std::vector<uint8_t> file = Save({agd});
    NifFileLayout f;
    EXPECT_TRUE(Contains(file, ExpectedBlock(f, *agd, 0, c.groups)));
    NiNifStream in;
    ASSERT_TRUE(Load(in, file)) << in.GetLastErrorMessage();
    auto* copy = NiDynamicCast<Agd>(in.GetObjectAt(0));
    ASSERT_TRUE(copy);
    // Every element comes back; bytes no stream covers are not kept.
    for (uint32_t i = 0; i < c.streams.size(); ++i) {
      unsigned char *a = nullptr, *b = nullptr;
      uint32_t type = 0, total = 0, unit = 0, stride = 0;
      uint16_t count = 0;
      // A stream the source object cannot hand out, such as one without a valid type, has no
      // elements to compare.
      if (!agd->GetDataStream(i, a, type, count, total, unit, stride)) continue;
      // This call overwrites count, unit and stride, so the loop below steps through both blocks
      // with the values the copy reports.
      ASSERT_TRUE(copy->GetDataStream(i, b, type, count, total, unit, stride));
      // Compares only the unit bytes of each element, because the bytes between elements may
      // belong to no stream.
      for (uint32_t v = 0; v < count; ++v) EXPECT_EQ(std::memcmp(a + v * stride, b + v * stride, unit), 0);
    }
  }
}

TEST_F(AdditionalDataTest, EmptiedSlotsStayEmpty) {
  // The one stream lies in block 1, so it keeps its data when block 0 is removed.
  NiPointer<Agd> agd = Build(2, {{1, 4, 0, 4, 1}}, {8, 8});
  EXPECT_TRUE(agd->RemoveDataBlock(0, true));
  // Removing fails both for a slot already emptied and for one past the end.
  EXPECT_FALSE(agd->RemoveDataBlock(0, true));
  EXPECT_FALSE(agd->RemoveDataBlock(5, true));
  NiPointer<NiObject> copy = Resave(agd);
  ASSERT_TRUE(copy);
  auto* back = static_cast<Agd*>(copy.Get());
  EXPECT_EQ(back->GetDataBlockSlotCount(), 2u);
  // Starts non-zero to prove that GetDataBlock clears the size when the slot is empty.
  uint32_t size = 7;
  EXPECT_EQ(back->GetDataBlock(0, size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(back->GetDataBlock(1, size));
  EXPECT_TRUE(back->IsEqual(agd));
}

// Each vertex is 8 bytes: a float, a 16-bit value and two single bytes. Swapping must follow those
// widths; treating the element as two 4-byte values would scramble the last four bytes.
TEST_F(AdditionalDataTest, BigEndianGroupsConvertEachComponentBySize) {
  NifFileLayout f;
  f.endian = 0;
  f.types = {"NiAdditionalGeometryData"};
  f.roots = {0};
  NifBlockWriter w(f);
  w.ObjectPart();
  w.U16(2).U32(1);
  // The stream claims FLOAT1 with 8-byte elements, which does not describe the mixed contents. The
  // values expected below follow the component sizes listed in the group instead.
  w.U32(Agd::AGD_NITYPE_FLOAT1).U32(8).U32(16).U32(8).U32(0).U32(0).U8(2);
  w.U32(1).U8(1).U32(16);
  w.U32(1).U32(0);
  // Four components of 4, 2, 1 and 1 bytes, 8 per vertex, which fill the 16-byte block for two
  // vertices.
  w.U32(4).U32(4).U32(2).U32(1).U32(1);
  for (int v = 0; v < 2; ++v) w.F32(1.5f + float(v)).U16(uint16_t(0x1234 + v)).U8(0xAB).U8(0xCD);
  f.blocks.push_back({0, false, w.Bytes()});
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* agd = NiDynamicCast<Agd>(in.GetObjectAt(0));
  ASSERT_TRUE(agd);
  uint32_t size = 0;
  const unsigned char* bytes = agd->GetDataBlock(0, size);
  ASSERT_EQ(size, 16u);
  for (int v = 0; v < 2; ++v) {
    float x;
    uint16_t s;
    std::memcpy(&x, bytes + 8 * v, 4);
    std::memcpy(&s, bytes + 8 * v + 4, 2);
    EXPECT_EQ(x, 1.5f + float(v));
    EXPECT_EQ(s, 0x1234 + v);
    EXPECT_EQ(bytes[8 * v + 6], 0xAB);
    EXPECT_EQ(bytes[8 * v + 7], 0xCD);
  }
}

// One additional-data block of two vertices: the streams and blocks part as written by `body`.
std::vector<uint8_t> AgdFile(const std::function<void(NifBlockWriter&)>& body) {
  // The body starts right after the vertex count, so the first thing it writes is the number of
  // streams. Two vertices double every group's width in the cases that use this.
  NifFileLayout f;
  f.types = {"NiAdditionalGeometryData"};
  f.roots = {0};
  NifBlockWriter w(f);
  w.ObjectPart();
  w.U16(2);
  body(w);
  f.blocks.push_back({0, false, w.Bytes()});
  return BuildNif(f);
}

TEST_F(AdditionalDataTest, MalformedBlocksAreRefused) {
  // No streams, one block of 8 bytes, then the groups as given.
  auto block = [](uint32_t size, const std::function<void(NifBlockWriter&)>& groups) {
    return AgdFile([=](NifBlockWriter& w) {
      w.U32(0).U32(1).U8(1).U32(size);
      groups(w);
      // Covers the 8 data bytes of the small blocks with room to spare, so a group with a bad
      // range is not refused merely because the file ends there.
      for (int i = 0; i < 16; ++i) w.U8(0);
    });
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // Sizes are per vertex, so the group at offset 4 with one 4-byte component needs 8 bytes and
  // ends at 12, past its 8-byte block. The last three cases declare more data than the file holds,
  // which has to be noticed from the count alone.
  const std::vector<Case> cases = {
      {"26 groups", block(8, [](NifBlockWriter& w) {
         w.U32(26);
         for (int i = 0; i < 26; ++i) w.U32(0);
       })},
      {"26 components", block(8, [](NifBlockWriter& w) {
         w.U32(1).U32(0).U32(26);
         for (int i = 0; i < 26; ++i) w.U32(1);
       })},
      {"a component of 3 bytes", block(8, [](NifBlockWriter& w) { w.U32(1).U32(0).U32(1).U32(3); })},
      {"a group past its block", block(8, [](NifBlockWriter& w) { w.U32(1).U32(4).U32(1).U32(4); })},
      {"a group whose end passes 32 bits", block(8, [](NifBlockWriter& w) {
         // 0xFFFFFFFC plus 8 bytes wraps to 4 in 32-bit arithmetic, which would look as if it
         // fitted the 8-byte block. The end has to be checked without that wrap.
         w.U32(1).U32(0xFFFFFFFC).U32(1).U32(4);
       })},
      {"a block larger than the file", block(0x7FFFFFFF, [](NifBlockWriter& w) { w.U32(0); })},
      {"streams beyond the file", AgdFile([](NifBlockWriter& w) { w.U32(0x10000000); })},
      {"blocks beyond the file", AgdFile([](NifBlockWriter& w) { w.U32(0).U32(0x10000000); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiNifStream in;
    EXPECT_FALSE(Load(in, c.file));
    EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
  }
}

TEST_F(AdditionalDataTest, EveryTruncationIsRefused) {
  // The first two streams interleave over bytes 0 to 71 and the third fills 76 to 87, so the file
  // holds two groups and the cuts fall inside headers, offsets, sizes and data of both.
  NiPointer<Agd> agd = Build(3, {{3, 12, 0, 24}, {3, 12, 12, 24}, {14, 4, 76, 4, 0}}, {88});
  const std::vector<uint8_t> bytes = Save({agd});
  // Runs from the empty buffer up to one byte less than the full file.
  for (size_t n = 0; n < bytes.size(); ++n) {
    NiNifStream in;
    ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
  }
}

TEST_F(AdditionalDataTest, GeometryDataCarriesItsStreams) {
  NiPointer<NiTriShapeData> data = ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  data->SetAdditionalGeometryData(Build(3, {{4, 16, 0, 16}}, {48}));
  NiPointer<NiObject> copy = Resave(data);
  ASSERT_TRUE(copy);
  auto* back = static_cast<NiTriShapeData*>(copy.Get());
  ASSERT_TRUE(back->GetAdditionalGeometryData());
  EXPECT_TRUE(back->IsEqual(data));
  // Changing one flag inside the attached object must break equality, which shows that IsEqual
  // looks into the streams and not just at whether both sides have them.
  back->GetAdditionalGeometryData()->GetDataStreamRecord(0).m_ucFlags = Agd::AGD_KEEP;
  EXPECT_FALSE(back->IsEqual(data));

  // A link to anything else is refused.
  NifFileLayout f;
  f.types = {"NiTriShapeData", "NiTriShape"};
  f.roots = {0};
  NifBlockWriter w(f);
  DataPart part;
  part.points = {{0, 0, 0}};
  WriteDataPart(w, f, part);
  std::vector<uint8_t> bytes = w.Bytes();
  // Removes the trailing -1 link that WriteDataPart wrote, so that a link to block 1, the
  // NiTriShape, can take its place ahead of the triangle fields.
  bytes.resize(bytes.size() - 4);
  NifBlockWriter link(f);
  link.I32(1).U16(0).U32(0).U8(0).U16(0);
  bytes.insert(bytes.end(), link.Bytes().begin(), link.Bytes().end());
  f.blocks.push_back({0, false, bytes});
  NifBlockWriter shape(f);
  // The target is written out as a complete shape, so the load should fail on what the link points
  // to and not on a damaged second block.
  AvPart(shape);
  shape.I32(-1).I32(-1).U32(0).I32(-1).U8(0);
  f.blocks.push_back({1, false, shape.Bytes()});
  NiNifStream in;
  EXPECT_FALSE(Load(in, BuildNif(f)));
  EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
}

TEST_F(AdditionalDataTest, StreamsAndBlocksThroughTheirSetters) {
  // Two vertices and two streams, both still without a valid type; the refusals below are measured
  // against these counts.
  NiPointer<Agd> agd = new Agd(2, 2);
  EXPECT_FALSE(agd->SetDataStream(0, 0, 0, 1, 3, 4, 4));  // vertex count differs
  EXPECT_FALSE(agd->SetDataStream(2, 0, 0, 1, 2, 4, 4));  // no such stream
  EXPECT_FALSE(agd->SetDataStream(0, 1, 0, 1, 2, 4, 4));  // block above the used slots
  // Set before SetDataStream to show that the call leaves the flags alone.
  agd->GetDataStreamRecord(0).m_ucFlags = Agd::AGD_KEEP | Agd::AGD_VOLATILE;
  ASSERT_TRUE(agd->SetDataStream(0, 0, 4, 3, 2, 12, 16));
  // The total counts only element bytes: 2 * 12 = 24, although with a stride of 16 the stream
  // spans 28.
  EXPECT_EQ(agd->GetDataStreamRecord(0).m_uiTotalSize, 24u);
  EXPECT_EQ(agd->GetDataStreamRecord(0).m_ucFlags, Agd::AGD_KEEP | Agd::AGD_VOLATILE);

  unsigned char* data = nullptr;
  uint32_t type = 0, total = 0, unit = 0, stride = 0;
  uint16_t count = 0;
  EXPECT_FALSE(agd->GetDataStream(0, data, type, count, total, unit, stride));  // no block yet
  EXPECT_FALSE(agd->GetDataStream(1, data, type, count, total, unit, stride));  // invalid type
  // The second element ends at 4 + 16 + 12 = 32.
  ASSERT_TRUE(agd->SetDataBlock(0, nullptr, 31, true));
  // With 31 bytes the last element is one byte short, so the stream is not handed out at all; the
  // 32-byte block below is just enough.
  EXPECT_FALSE(agd->GetDataStream(0, data, type, count, total, unit, stride));
  std::vector<unsigned char> bytes(32, 7);
  ASSERT_TRUE(agd->SetDataBlock(0, bytes.data(), 32, true));
  ASSERT_TRUE(agd->GetDataStream(0, data, type, count, total, unit, stride));
  uint32_t size = 0;
  // The pointer leads to the stream's first element, block start plus offset 4, not to the block
  // itself.
  EXPECT_EQ(data, agd->GetDataBlock(0, size) + 4);
  EXPECT_EQ(data[0], 7);
  EXPECT_EQ(type, 3u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(stride, 16u);
  // Same size: the new bytes replace the old ones.
  bytes.assign(32, 9);
  ASSERT_TRUE(agd->SetDataBlock(0, bytes.data(), 32, true));
  EXPECT_EQ(agd->GetDataBlock(0, size)[31], 9);
  // A handed-over buffer becomes the block's.
  auto* owned = NiAlloc<unsigned char>(32);
  std::memset(owned, 5, 32);
  // Passing false gives the buffer itself to the object without a copy, so it must come from the
  // engine allocator and the test must not free it.
  ASSERT_TRUE(agd->SetDataBlock(0, owned, 32, false));
  EXPECT_EQ(agd->GetDataBlock(0, size), owned);
  // A slot far out grows the array; the slots between stay empty.
  ASSERT_TRUE(agd->SetDataBlock(3, nullptr, 4, true));
  EXPECT_EQ(agd->GetDataBlockSlotCount(), 4u);
  EXPECT_EQ(agd->GetDataBlock(2, size), nullptr);
  // A null source with a size makes a block of that size whose bytes start as zero.
  EXPECT_EQ(agd->GetDataBlock(3, size)[0], 0);

  EXPECT_TRUE(agd->RemoveDataBlock(0, true));
  // Removing a block also resets the streams that lay in it to the invalid type with zero sizes,
  // while their flags stay.
  const Agd::NiAGDDataStream& s = agd->GetDataStreamRecord(0);
  EXPECT_EQ(s.m_uiType, 0u);
  EXPECT_EQ(s.m_uiTotalSize + s.m_uiUnitSize + s.m_uiStride + s.m_uiBlockOffset, 0u);
  EXPECT_EQ(s.m_ucFlags, Agd::AGD_KEEP | Agd::AGD_VOLATILE);
}

TEST_F(AdditionalDataTest, ComponentSizesFollowTheType) {
  struct Case {
    uint32_t type;
    std::vector<uint32_t> sizes;
  };
  // Types 0, 33 and 34 give no components and still succeed, so an unknown type is not an error
  // here.
  const Case cases[] = {{0, {}},           {1, {4}},          {3, {4, 4, 4}}, {8, {4, 4, 4, 4}},
                        {12, {4, 4, 4, 4}}, {13, {2}},         {20, {2, 2, 2, 2}}, {22, {1, 1}},
                        {27, {1, 1, 1}},    {32, {1, 1, 1, 1}}, {33, {}},       {34, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Agd::NiAGDDataStream s;
    s.m_uiType = c.type;
    uint32_t sizes[Agd::MAX_COMPONENTS];
    uint32_t count = 0;
    ASSERT_TRUE(Agd::GetComponentSizes(s, sizes, count, Agd::MAX_COMPONENTS));
    EXPECT_EQ(std::vector<uint32_t>(sizes, sizes + count), c.sizes);
  }
  Agd::NiAGDDataStream four;
  four.m_uiType = 4;
  uint32_t sizes[Agd::MAX_COMPONENTS];
  // The count is an input as well: new sizes go after those already there. Type 4 adds four, and
  // 23 + 4 = 27 is over the limit, so the call fails and leaves the count as it was.
  uint32_t count = 23;
  EXPECT_FALSE(Agd::GetComponentSizes(four, sizes, count, Agd::MAX_COMPONENTS));
  EXPECT_EQ(count, 23u);
}

TEST_F(AdditionalDataTest, ViewerStringsNameTypesAndStates) {
  NiPointer<Agd> agd = new Agd(1, 2);
  // Stream 0 keeps type 0 and prints as invalid, while 34 has no name. Only slot 1 gets a block,
  // so the listing shows an empty slot as well as a filled one.
  agd->GetDataStreamRecord(1).m_uiType = 34;
  agd->SetDataBlock(1, nullptr, 4, true);
  NiViewerTextArray texts;
  agd->GetViewerStrings(&texts);
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) lines.emplace_back(texts.GetAt(i));
  // Compares whole lines, so the leading spaces are part of what is checked.
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("        m_uiType = AGD_NITYPE_INVALID"));
  EXPECT_TRUE(has("        m_uiType = UNKNOWN!!!"));
  EXPECT_TRUE(has("        Keep = false"));
  EXPECT_TRUE(has("        Consistency = MUTABLE"));
  EXPECT_TRUE(has("m_aDataBlocks.GetSize() = 2"));
  EXPECT_TRUE(has("        m_pucDataBlock = NULL"));
  EXPECT_TRUE(has("        m_uiDataBlockSize = 4"));
}

}  // namespace
