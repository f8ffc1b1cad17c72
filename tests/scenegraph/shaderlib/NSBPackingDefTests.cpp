// Packing definitions: entries and their overwrites, stream statistics and the conversion into
// the renderer's shader declaration.
#include <string>
#include <vector>

#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/shaderlib/NSBPackingDef.h"
#include "tests/scenegraph/shaderlib/ShaderLibTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace nsbpackingtest {

using namespace nsbtest;

// A declaration that records the entries set on it, in either form.
class RecordingDeclaration : public NiD3DShaderDeclaration {
public:
  // One record serves both ways of setting an entry, and shortForm tells which was used. The short
  // form has no semantic, usage index or method, so those stay empty or zero.
  struct Call {
    bool shortForm;
    uint32_t stream, entry, parameter, type;
    std::string semantic;
    uint32_t usageIndex, method;
  };
  std::vector<Call> calls;

  // The stream comes last here but first in SetEntry. Both overrides store it in the same field,
  // so the tests needn't care which form was called.
  bool SetEntryByParameter(uint32_t entry, uint32_t parameter, uint32_t type, uint32_t stream) override {
    calls.push_back({true, stream, entry, parameter, type, "", 0, 0});
    return true;
  }
  bool SetEntry(uint32_t stream, uint32_t entry, uint32_t parameter, uint32_t type, const NiInternedString& semantic,
                uint32_t usageIndex, uint32_t method) override {
    // A semantic without text is recorded as an empty string, because a std::string can't be built
    // from null.
    calls.push_back({false, stream, entry, parameter, type, semantic.c_str() ? semantic.c_str() : "", usageIndex,
                     method});
    return true;
  }
  uint32_t GetVertexStride(uint32_t) override { return 0; }
  NiVBRegion* PackStream(NiGeometryData*, NiSkinInstance*, NiSkinPartitionRecord*, uint32_t, NiVBRegion*, uint32_t,
                         void*) override {
    return nullptr;
  }
  bool GetD3DDeclaration(IDirect3DVertexDeclaration9*&, uint32_t&) override { return false; }
};

// A renderer that makes recording declarations (or none) and keeps the sizes asked for.
class DeclarationRenderer : public niftest::RecordingRenderer {
public:
  bool refuse = false;
  uint32_t entries = 0, streams = 0;
  NiShaderDeclaration* CreateShaderDeclaration(uint32_t e, uint32_t s) override {
    // The sizes are noted before the refusal is decided, so they are available even when no
    // declaration is returned.
    entries = e;
    streams = s;
    return refuse ? nullptr : new RecordingDeclaration;
  }
};

class NSBPackingDefTest : public ShaderLibTest {};

TEST_F(NSBPackingDefTest, SameStreamAndRegisterOverwritesInPlace) {
  NSBPackingDef def;
  def.SetName("Skinned");
  ASSERT_TRUE(def.AddPackingEntry(0, 3, 0, 2, 0, 14, 0));
  ASSERT_TRUE(def.AddPackingEntry(0, 4, 3, 2, 0, 14, 0));
  // Same stream and register as the first entry, so it replaces that entry's other fields and
  // keeps its place. The count stays at two and register 3 still comes before register 4.
  ASSERT_TRUE(def.AddPackingEntry(0, 3, 5, 1, 2, 5, 1));
  EXPECT_FALSE(def.AddPackingEntry(64, 0, 0, 0, 0, 14, 0));  // past the statistics' counters

  ASSERT_EQ(def.GetEntryCount(), 2u);
  const NSBPackingDefEntry* first = def.GetFirstEntry();
  EXPECT_EQ(first->m_uiRegister, 3u);
  EXPECT_EQ(first->m_uiInput, 5u);
  EXPECT_EQ(first->m_uiType, 1u);
  EXPECT_EQ(first->m_uiTessellator, 2u);
  EXPECT_EQ(first->m_uiUsage, 5u);
  EXPECT_EQ(first->m_uiUsageIndex, 1u);
  // The position of the walk is kept in the definition itself: GetFirstEntry starts it, and each
  // GetNextEntry moves it on until it returns null.
  EXPECT_EQ(def.GetNextEntry()->m_uiRegister, 4u);
  EXPECT_EQ(def.GetNextEntry(), nullptr);

  // Only the overwrite is reported. The entry refused for stream 64 returns false without adding a
  // report.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "* WARNING: NSBPackingDef::AddPackingEntry\n    Skinned - overwriting stream 0, register 3\n");
  EXPECT_EQ(Reports()[0].code1, 1u);
  EXPECT_EQ(Reports()[0].code2, 1u);
  ASSERT_EQ(DebugLines().size(), 1u);
  EXPECT_EQ(DebugLines()[0], "WARNING> PackingDef Skinned - Entry stream 0 register 3 being written over!\n");
}

TEST_F(NSBPackingDefTest, DeclarationEntriesRestartTheirIndexAtEachStreamChange) {
  struct Case {
    std::vector<uint32_t> streams;
    std::vector<uint32_t> indices;
    uint32_t entries, streamCount;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, {0, 1, 0, 1}, 2, 2},
      {{0, 1, 0}, {0, 0, 0}, 2, 2},
      {{0, 2, 2}, {0, 0, 1}, 2, 3},  // a stream left out still counts up to the highest
  };
  for (const Case& c : cases) {
    DeclarationRenderer renderer;
    NSBPackingDef def;
    // The loop counter serves as the register, so no two entries share a stream and register and
    // none is overwritten.
    for (size_t i = 0; i < c.streams.size(); ++i) def.AddPackingEntry(c.streams[i], uint32_t(i), 0, 2, 0, 14, 0);
    uint32_t used = 0, most = 0;
    def.GetStreamStatistics(used, most);
    NiPointer<NiD3DShaderDeclaration> declaration = def.GetShaderDeclaration(58, &renderer);
    auto* recorded = static_cast<RecordingDeclaration*>(declaration.Get());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(renderer.entries, c.entries);
    EXPECT_EQ(renderer.streams, c.streamCount);
    EXPECT_EQ(most, c.entries);
    std::vector<uint32_t> indices;
    for (const auto& call : recorded->calls) indices.push_back(call.entry);
    EXPECT_EQ(indices, c.indices);
  }
}

TEST_F(NSBPackingDefTest, DeclarationFormsAndTypes) {
  DeclarationRenderer renderer;
  NSBPackingDef def;
  // An entry without a usage must go through the short form, which passes only its parameter and
  // type.
  def.AddPackingEntry(0, 0, 0, 2, 0, NSBPackingDef::NSB_USAGE_NONE, 0);  // position, Float3
  def.AddPackingEntry(0, 1, 7, 1, 3, 5, 2);                              // texture set 2 as TEXCOORD2
  // Type 6 has no matching Direct3D type. The entry is still passed on, with NSB_NO_DECL_TYPE in
  // place of a type, and isn't dropped.
  def.AddPackingEntry(0, 2, 0x80000003u, 6, 0, 10, 1);                   // extra data, Short1
  NiPointer<NiD3DShaderDeclaration> declaration = def.GetShaderDeclaration(58, &renderer);
  auto* recorded = static_cast<RecordingDeclaration*>(declaration.Get());
  ASSERT_NE(recorded, nullptr);
  ASSERT_EQ(recorded->calls.size(), 3u);
  const auto& shortForm = recorded->calls[0];
  EXPECT_TRUE(shortForm.shortForm);
  EXPECT_EQ(shortForm.parameter, 0u);
  EXPECT_EQ(shortForm.type, 2u);
  const auto& texture = recorded->calls[1];
  EXPECT_FALSE(texture.shortForm);
  EXPECT_EQ(texture.entry, 1u);
  EXPECT_EQ(texture.parameter, 7u);
  EXPECT_EQ(texture.type, 1u);
  EXPECT_EQ(texture.semantic, "TEXCOORD");
  EXPECT_EQ(texture.usageIndex, 2u);
  EXPECT_EQ(texture.method, 3u);
  EXPECT_EQ(recorded->calls[2].type, NSBPackingDef::NSB_NO_DECL_TYPE);
  EXPECT_EQ(recorded->calls[2].semantic, "COLOR");

  // Neither a renderer that makes no declaration nor a missing renderer may lead to a crash; both
  // must give null.
  renderer.refuse = true;
  EXPECT_EQ(def.GetShaderDeclaration(58, &renderer), nullptr);
  EXPECT_EQ(def.GetShaderDeclaration(58, nullptr), nullptr);
}

TEST(NSBPackingDefNames, InputAndDataTypeNames) {
  EXPECT_STREQ(NSBPackingDef::GetInputName(0x80000003u), "ExtraData");
  EXPECT_STREQ(NSBPackingDef::GetInputName(12), "NiTexCoord7");
  EXPECT_STREQ(NSBPackingDef::GetInputName(14), "NiBinormal");
  // Input 15 and data type 20 are the first values past the named ones, so an off-by-one in the
  // bounds check would show here.
  EXPECT_STREQ(NSBPackingDef::GetInputName(15), "UNKNOWN");
  EXPECT_STREQ(NSBPackingDef::GetDataTypeName(19), "Float2H");
  EXPECT_STREQ(NSBPackingDef::GetDataTypeName(20), "UNKNOWN");
  EXPECT_STREQ(NSBPackingDef::GetDataTypeName(0x7FFFFFFFu), "UNKNOWN");
  struct Case {
    uint32_t type, declType;
  };
  // The conversion isn't bounded by the list of names: type 20 has no name, yet converts to 8.
  // Types without a counterpart, such as 6, 19 and 27, give 0xFFFFFFFF.
  const Case cases[] = {{4, 4}, {7, 6}, {9, 7}, {11, 9}, {13, 10}, {20, 8}, {26, 16}, {6, 0xFFFFFFFFu},
                        {19, 0xFFFFFFFFu}, {27, 0xFFFFFFFFu}};
  for (const Case& c : cases) EXPECT_EQ(NSBPackingDef::ToD3DDeclType(c.type), c.declType) << c.type;
  for (const NSBPackingDataType& row : NSBPackingDef::GetDataTypes()) {
    // Each row's position must equal its value, so a type can be used directly as an index into
    // the table. A row inserted or moved without renumbering fails here.
    EXPECT_EQ(&row - NSBPackingDef::GetDataTypes().data(), ptrdiff_t(row.value));
  }
}

}  // namespace nsbpackingtest
