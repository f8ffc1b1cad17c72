/*
 * Checks two lookups a model load depends on: which folders are searched for a texture, and which
 * detail range of a model is shown. The texture tests parse ini lines into the static GeTextureMap
 * and list the paths CTextureSearchPath then yields for a model file. The detail tests wrap range
 * data in GeLODData and compare the chosen index with the model detail setting. The map and that
 * setting are both static, so the fixtures reset them around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/GeIniDocument.h"
#include "engine/loader/GeLODData.h"
#include "engine/loader/GeTextureMap.h"
#include "scenegraph/core/object/NiExtraData.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "tests/support/NifEngineFixture.h"

namespace {

using Strings = std::vector<std::string>;

// Puts the section line first so that the entries belong to [TextureMap], then feeds one line at a
// time. The last line needs no newline: for "a=x\nb=y" the ends are 3 and 7, and start becomes 8,
// which ends the loop.
void AddFromText(const std::string& lines) {
  GeIniDocument doc;
  doc.ParseLine("[TextureMap]");
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    doc.ParseLine(lines.substr(start, end - start));
    start = end + 1;
  }
  GeTextureMap::AddEntries(doc);
}

// Lists the paths in the order they would be tried. The capacity is what NextCandidate is told, so
// it must not exceed the 512 bytes of the buffer.
Strings Candidates(const char* reference, const char* file, bool mipmap, size_t capacity = 260) {
  CTextureSearchPath path(mipmap);
  path.SetReferenceFile(reference);
  path.SetTargetFile(file);
  Strings out;
  char buffer[512];
  while (path.NextCandidate(buffer, capacity)) out.push_back(buffer);
  return out;
}

class TextureMapTest : public ::testing::Test {
protected:
  void SetUp() override { GeTextureMap::Clear(); }
  void TearDown() override { GeTextureMap::Clear(); }
};

TEST_F(TextureMapTest, EntryMakesNodesAndFolders) {
  AddFromText("k=models\\npc\\;Data/Textures/NPC");
  // The path goes one folder deeper than the entry. FindNode returns the deepest node that
  // matches, and the root when not even the first folder does.
  const GeTextureMapNode* npc = GeTextureMap::FindNode("Models\\NPC\\Boss\\");
  ASSERT_NE(npc, &GeTextureMap::Root());
  EXPECT_EQ(npc->name, "npc");
  EXPECT_EQ(npc->plainFolders, Strings{"data\\textures\\npc"});
  EXPECT_EQ(npc->mipmapFolders, (Strings{"data\\textures\\npc", "data\\mipmap\\textures\\npc"}));
  EXPECT_EQ(GeTextureMap::Root().children.size(), 1u);
  EXPECT_EQ(GeTextureMap::Root().children[0]->name, "models");
}

TEST_F(TextureMapTest, EntriesFollowKeyOrderAndIgnoreCase) {
  // Key a sorts before b, although b stands first in the text. Only a, b and f add a folder: c and
  // d have a third field, e has no model path and g no folder, while f's closing semicolon is
  // accepted.
  AddFromText("b=MODELS\\Npc;tex\\second\na=models\\npc;tex\\first\nc=models\\npc;x;y\nd=models\\npc;;x\ne=;x\n"
              "f=models\\npc;tex\\third;\ng=models\\npc;\n");
  const GeTextureMapNode* npc = GeTextureMap::FindNode("models\\npc");
  EXPECT_EQ(npc->plainFolders, (Strings{"tex\\first", "tex\\second", "tex\\third"}));
}

TEST_F(TextureMapTest, CandidatesFromTheMap) {
  AddFromText("a=models\\npc;data\\textures\\npc\nb=models\\npc;Shared\\\n");
  EXPECT_EQ(Candidates("Models\\NPC\\Boss\\b.nif", "skin.dds", false),
            (Strings{"data\\textures\\npc\\skin.dds", "shared\\skin.dds"}));
  // With mipmaps each folder is tried twice, the second time with "mipmap" put in after "data".
  // "shared" does not begin with "data", so its second try is the same path.
  EXPECT_EQ(Candidates("models\\npc\\b.nif", "skin.dds", true),
            (Strings{"data\\textures\\npc\\skin.dds", "data\\mipmap\\textures\\npc\\skin.dds", "shared\\skin.dds",
                     "shared\\skin.dds"}));
  // No matching first folder: the root's empty lists.
  EXPECT_EQ(Candidates("other\\b.nif", "skin.dds", false), Strings{});
  // A candidate that does not fit is skipped, not cut.
  EXPECT_EQ(Candidates("models\\npc\\b.nif", "skin.dds", false, 20), (Strings{"shared\\skin.dds"}));
}

class LODDataTest : public niftest::NifEngineTest {
protected:
  void TearDown() override {
    GeLODData::SetModelDetail(0);
    niftest::NifEngineTest::TearDown();
  }
  // Ranges whose near distances are given out of order.
  NiPointer<NiRangeLODData> Ranges(const std::vector<float>& nears) {
    NiPointer<NiRangeLODData> data = new NiRangeLODData();
    data->SetNumRanges(uint32_t(nears.size()));
    for (uint32_t i = 0; i < nears.size(); ++i) data->SetRange(i, nears[i], nears[i] + 10.0f);
    return data;
  }
};

TEST_F(LODDataTest, LevelFollowsModelDetail) {
  NiPointer<NiLODNode> node = new NiLODNode();
  GeLODData four(Ranges({30.0f, 0.0f, 20.0f, 10.0f}));  // range 1 nearest, then 3, 2, 0
  EXPECT_EQ(four.GetLevelCount(), 4u);
  // The detail counts ranges from the nearest, and the result is the range's index in the unsorted
  // data: detail 1 means near distance 10, stored at index 3. Values outside 0..3 are clamped, so
  // 9 acts as 3 and -4 as 0.
  const std::vector<std::pair<int32_t, int32_t>> detailToIndex = {{0, 1}, {1, 3}, {2, 2}, {3, 0}, {9, 0}, {-4, 1}};
  for (auto [detail, index] : detailToIndex) {
    GeLODData::SetModelDetail(detail);
    EXPECT_EQ(four.GetLODLevel(nullptr, node), index) << detail;
  }
  GeLODData::SetModelDetail(2);
  // Detail 2 would give index 2; the false flag on the node overrides it.
  node->AddExtraData("shikigamilod", new NiBooleanExtraData(false));
  EXPECT_EQ(four.GetLODLevel(nullptr, node), 0);  // the farthest range
  GeLODData single(Ranges({5.0f}));
  EXPECT_EQ(single.GetLODLevel(nullptr, node), 0);
  GeLODData none(nullptr);
  EXPECT_EQ(none.GetLODLevel(nullptr, node), 0);
  EXPECT_EQ(none.GetLODIndex(5), 2);
  EXPECT_EQ(none.GetLODIndex(-1), 0);
  NiPointer<NiLODData> copy = four.Duplicate();
  EXPECT_TRUE(NiObject::IsKindOf(GeLODData::ms_RTTI, copy));
  // The copy shares the wrapped data and does not clone it.
  EXPECT_EQ(static_cast<GeLODData*>(copy.Get())->GetWrapped(), four.GetWrapped());
}

TEST_F(LODDataTest, InstalledOnTheFirstLODNodeDepthFirst) {
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> branch = new NiNode();
  NiPointer<NiLODNode> first = new NiLODNode();
  NiPointer<NiLODNode> second = new NiLODNode();
  NiPointer<NiRangeLODData> ranges = Ranges({0.0f, 50.0f});
  first->SetLODData(ranges);
  branch->AttachChild(first);
  // The branch is attached before the second node, so a depth-first walk meets the nested node
  // first, though it lies deeper in the tree.
  root->AttachChild(branch);
  root->AttachChild(second);
  GeLODData::InstallOn(root);
  ASSERT_TRUE(NiObject::IsKindOf(GeLODData::ms_RTTI, first->GetLODData()));
  EXPECT_EQ(static_cast<GeLODData*>(first->GetLODData())->GetWrapped(), ranges.Get());
  EXPECT_EQ(second->GetLODData(), nullptr);
  GeLODData::InstallOn(nullptr);
}

}  // namespace
