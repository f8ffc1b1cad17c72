/*
 * Checks how descriptor records pack their fields into four 32-bit words, and what is built on
 * that packing: equality, the hexadecimal identifier, text dumps, slot setters and the counting of
 * lights. The expected positions come from layout tables kept as text apart from the descriptor
 * classes, so a field that moves by accident no longer matches. Many tests compare all four words
 * at once, because a write that spills into a neighbouring field would go unseen if just the
 * changed field were read back. The light tests add a fixture that installs its own shadow manager
 * for the length of a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "scenegraph/material/NiStandardMaterialDescriptor.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"
#include "tests/scenegraph/core/effects/EffectsTestSupport.h"
#include "tests/scenegraph/material/DescriptorLayouts.h"

namespace {

using materialtest::kMaterialLayout;
using materialtest::kPixelLayout;
using materialtest::kVertexLayout;

struct LayoutRow {
  std::string name;
  uint32_t word, shift, width;
};

std::vector<LayoutRow> ParseLayout(const char* text) {
  std::vector<LayoutRow> rows;
  std::istringstream in(text);
  LayoutRow row;
  while (in >> row.name >> row.word >> row.shift >> row.width) rows.push_back(row);
  return rows;
}

std::vector<uint32_t> Words(const NiDescriptorRecord& d) {
  return {d.GetWord(0), d.GetWord(1), d.GetWord(2), d.GetWord(3)};
}

std::string Identifier(const NiDescriptorRecord& d) {
  char buffer[48];
  // A refused buffer starts with a terminator, so on failure the function returns an empty string
  // and the comparison in the caller fails as well.
  EXPECT_TRUE(d.GetIdentifier(buffer, sizeof(buffer)));
  return buffer;
}

// Each field set alone to its largest value fills exactly its bits; one more wraps to 0
// within the field and never spills into a neighbour.
template <class Descriptor>
void CheckLayout(const char* layout) {
  const std::vector<LayoutRow> rows = ParseLayout(layout);
  // Has to stop here on a mismatch, since the loop uses the row number both as a field value and
  // as an index into FIELDS.
  ASSERT_EQ(rows.size(), size_t(Descriptor::FIELD_COUNT));
  for (size_t i = 0; i < rows.size(); ++i) {
    const LayoutRow& row = rows[i];
    SCOPED_TRACE(row.name);
    const auto field = typename Descriptor::Field(i);
    EXPECT_STREQ(Descriptor::FIELDS[i].name, row.name.c_str());
    // Shifting a 32-bit value by 32 is undefined, so a field as wide as the word is handled apart.
    // A width of 4 gives 15.
    const uint32_t max = row.width >= 32 ? 0xFFFFFFFFu : (1u << row.width) - 1u;

    Descriptor d;
    d.Set(field, 0xFFFFFFFFu);
    std::vector<uint32_t> expected(4, 0);
    expected[row.word] = max << row.shift;
    EXPECT_EQ(Words(d), expected);
    EXPECT_EQ(d.Get(field), max);

    // For a width of 4 this stores 16, whose low four bits are 0. For a full word max + 1 itself
    // wraps to 0, so the expectation holds there too.
    d.Set(field, max + 1);  // cut to the width
    EXPECT_EQ(Words(d), std::vector<uint32_t>(4, 0));

    // Clearing one field leaves every other bit set.
    Descriptor full;
    for (uint32_t w = 0; w < 4; ++w) full.SetWord(w, 0xFFFFFFFFu);
    full.Set(field, 0);
    std::vector<uint32_t> rest(4, 0xFFFFFFFFu);
    rest[row.word] &= ~(max << row.shift);
    EXPECT_EQ(Words(full), rest);
  }
}

class DescriptorTest : public rendertest::RenderTest {};

TEST_F(DescriptorTest, FieldsLandInTheirWordAndBitsAlone) {
  {
    // The trace lasts until the end of the block, so a failure names its own layout. A fatal
    // failure inside CheckLayout returns from that function only, and the other layouts are still
    // checked.
    SCOPED_TRACE("pixel");
    CheckLayout<NiStandardPixelProgramDescriptor>(kPixelLayout);
  }
  {
    SCOPED_TRACE("vertex");
    CheckLayout<NiStandardVertexProgramDescriptor>(kVertexLayout);
  }
  {
    SCOPED_TRACE("material");
    CheckLayout<NiStandardMaterialDescriptor>(kMaterialLayout);
  }
}

TEST_F(DescriptorTest, EqualityNeedsTheSameTypeNameAndWords) {
  NiStandardPixelProgramDescriptor a, b;
  a.Set(NiStandardPixelProgramDescriptor::SPECULAR, 1);
  // Must reset the words as well as the type name, as the record is then compared with one that
  // was never touched.
  a.Clear();
  EXPECT_TRUE(a.IsEqual(b));  // cleared records
  EXPECT_FALSE(a.GetTypeName().Exists());

  a.SetTypeName(NiStandardPixelProgramDescriptor::TYPE_NAME);
  b.SetTypeName(NiStandardVertexProgramDescriptor::TYPE_NAME);
  a.SetWord(2, 0x1234);
  b.SetWord(2, 0x1234);
  EXPECT_FALSE(a.IsEqual(b));  // same words, other kind

  NiDescriptorRecord copy;
  copy.CopyFrom(a);
  EXPECT_TRUE(copy.IsEqual(a));
  // Both sides are character pointers, so this compares addresses and not text: the copy has to
  // share the interned name.
  EXPECT_EQ(copy.GetTypeName().c_str(), a.GetTypeName().c_str());  // the shared handle
  copy.SetWord(3, 1);
  EXPECT_FALSE(copy.IsEqual(a));
}

TEST_F(DescriptorTest, IdentifierIsAlwaysThirtyFiveCharacters) {
  struct Case {
    uint32_t w[4];
    const char* id;
  };
  // Words appear in order as eight upper-case digits with leading zeros, which makes 4 * 8 digits
  // and 3 dashes, 35 characters.
  const Case cases[] = {
      {{0, 0, 0, 0}, "00000000-00000000-00000000-00000000"},
      {{1, 0, 0, 0}, "00000001-00000000-00000000-00000000"},
      {{0, 0, 0, 0xFFFFFFFFu}, "00000000-00000000-00000000-FFFFFFFF"},
      {{0xABCDEF01u, 0x10, 0x200, 0x3000}, "ABCDEF01-00000010-00000200-00003000"},
  };
  for (const Case& c : cases) {
    NiDescriptorRecord d;
    for (uint32_t w = 0; w < 4; ++w) d.SetWord(w, c.w[w]);
    const std::string id = Identifier(d);
    EXPECT_EQ(id, c.id);
    EXPECT_EQ(id.size(), 35u);
  }

  // A buffer that cannot take the terminator as well is refused, not cut.
  NiDescriptorRecord d;
  char small[35];
  // Filled beforehand so that the terminator found below must have been written by the refused
  // call.
  std::memset(small, 'x', sizeof(small));
  EXPECT_FALSE(d.GetIdentifier(small, sizeof(small)));
  EXPECT_EQ(small[0], '\0');
  char exact[36];
  EXPECT_TRUE(d.GetIdentifier(exact, sizeof(exact)));
}

// Text with n line breaks gives n + 1 lines, and a break at the very end shows up as an empty last
// line. Null is treated as empty text and gives one empty line.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::string s(text ? text : "");
  size_t start = 0;
  for (size_t p; (p = s.find('\n', start)) != std::string::npos; start = p + 1) lines.push_back(s.substr(start, p - start));
  lines.push_back(s.substr(start));
  return lines;
}

TEST_F(DescriptorTest, DumpsListEveryFieldInTableOrder) {
  NiStandardPixelProgramDescriptor pixel;
  NiRefCountedString text;
  pixel.ToString(text);
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 53u);
  EXPECT_EQ(lines.front(), "APPLYMODE = 0");
  EXPECT_EQ(lines.back(), "ALPHATEST = 0");  // no line break after it
  const std::vector<LayoutRow> rows = ParseLayout(kPixelLayout);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(lines[i], rows[i].name + " = 0");

  NiStandardVertexProgramDescriptor vertex;
  vertex.Set(NiStandardVertexProgramDescriptor::OUTPUTUVCOUNT, 12);
  vertex.Set(NiStandardVertexProgramDescriptor::APPLYMODE, 1);
  NiRefCountedString vtext("head");  // text already there: a break before the first line
  vertex.ToString(vtext);
  lines = Lines(vtext);
  // The text already there plus 46 fields. The fields are therefore shifted by one, and lines[1]
  // is the first of them.
  ASSERT_EQ(lines.size(), 47u);
  EXPECT_EQ(lines[0], "head");
  EXPECT_EQ(lines[1], "TRANSFORM = 0");
  EXPECT_EQ(lines[14], "OUTPUTUVCOUNT = 12");
  EXPECT_EQ(lines[46], "APPLYMODE = 1");
}

TEST_F(DescriptorTest, PixelMapsAndTheirUVSets) {
  using P = NiStandardPixelProgramDescriptor;
  P d;
  EXPECT_EQ(d.GetUVSetCount(), 0u);  // no maps

  d.Set(P::BASEMAPCOUNT, 1);
  d.Set(P::DARKMAPCOUNT, 1);
  d.Set(P::GLOWMAPCOUNT, 1);
  d.SetUVSetForMap(0, 0);
  d.SetUVSetForMap(1, 2);
  d.SetUVSetForMap(2, 0);
  EXPECT_EQ(d.GetTextureCount(), 3u);
  // The count is the highest set in use plus one, not the number of different sets: sets 0, 2 and
  // 0 give 3, although only two are used.
  EXPECT_EQ(d.GetUVSetCount(), 3u);

  // Maps past those counted do not count.
  d.SetUVSetForMap(5, 9);
  EXPECT_EQ(d.GetUVSetCount(), 3u);

  // Index 12 is no map: nothing is stored and nothing read.
  const std::vector<uint32_t> before = Words(d);
  d.SetUVSetForMap(12, 3);
  EXPECT_EQ(Words(d), before);
  // A result of -1 marks the index as invalid; 0 could not, because it is a real set.
  EXPECT_EQ(d.GetUVSetForMap(12), -1);
  d.SetUVSetForMap(11, 0x1F);  // cut to 4 bits
  EXPECT_EQ(d.GetUVSetForMap(11), 15);

  // Every count field at its largest: 13 one-bit maps and seven decals, no set beyond
  // index 11 counted.
  P full;
  for (uint32_t w = 0; w < 4; ++w) full.SetWord(w, 0xFFFFFFFFu);
  EXPECT_EQ(full.GetTextureCount(), 20u);
  // The maps counted reach set 15, the largest value of a 4-bit slot, and 15 + 1 = 16.
  EXPECT_EQ(full.GetUVSetCount(), 16u);
}

TEST_F(DescriptorTest, SlotSettersOutsideTheirRangeChangeNothing) {
  NiStandardVertexProgramDescriptor vertex;
  // 9 is 1001 in binary and keeps its low three bits, so set 1 is read back.
  vertex.SetUVSet(11, 9, true);  // cut to 3 bits
  // 77 is a value no slot can hold, so finding it unchanged shows that the getter wrote nothing.
  uint32_t set = 77;
  bool out = false;
  vertex.GetUVSet(11, set, out);
  EXPECT_EQ(set, 1u);
  EXPECT_TRUE(out);
  vertex.Clear();
  vertex.SetUVSet(12, 3, true);
  EXPECT_EQ(Words(vertex), std::vector<uint32_t>(4, 0));
  set = 77;
  vertex.GetUVSet(12, set, out);
  EXPECT_EQ(set, 77u);

  NiStandardMaterialDescriptor material;
  material.SetMapUVSet(6, 5, true);
  material.SetMapUVSet(0, 2, false);
  // A slot has the set in its low three bits and the flag in the fourth. Map 6 stores 5 + 8 = 0xD
  // at the bottom of word 3, and map 0 stores 2 << 8 = 0x200 in word 2.
  EXPECT_EQ(Words(material), (std::vector<uint32_t>{0, 0, 0x200, 0xD}));
  material.SetMapUVSet(12, 3, true);
  material.SetProjectedLight(3, true, 2);
  material.SetProjectedShadow(7, true, 2);
  material.SetShadowMapForLight(8, true);
  EXPECT_EQ(Words(material), (std::vector<uint32_t>{0, 0, 0x200, 0xD}));
  set = 77;
  // Starts as true so that a getter which clears the flag for an invalid index would be noticed.
  out = true;
  material.GetMapUVSet(12, set, out);
  EXPECT_EQ(set, 77u);
  EXPECT_TRUE(out);
  material.GetMapUVSet(6, set, out);
  EXPECT_EQ(set, 5u);
  EXPECT_TRUE(out);
}

TEST_F(DescriptorTest, ProjectedLightsAndShadowsTakeTheirSlot) {
  using M = NiStandardMaterialDescriptor;
  M d;
  d.SetProjectedLight(2, true, M::PROJECTION_PERSPECTIVE);
  d.SetProjectedLight(0, false, M::PROJECTION_PARALLEL);
  // Slot n owns bit n of both fields, so slot 2 shows as 4. Slot 0, neither clipped nor
  // perspective, adds nothing.
  EXPECT_EQ(d.Get(M::PROJLIGHTMAPCLIPPED), 4u);
  EXPECT_EQ(d.Get(M::PROJLIGHTMAPTYPES), 4u);
  d.SetProjectedLight(2, false, M::PROJECTION_PARALLEL);  // both bits go again
  EXPECT_EQ(d.Get(M::PROJLIGHTMAPCLIPPED), 0u);
  EXPECT_EQ(d.Get(M::PROJLIGHTMAPTYPES), 0u);
  d.SetProjectedLight(1, false, 0);  // any mode but parallel is perspective
  EXPECT_EQ(d.Get(M::PROJLIGHTMAPTYPES), 2u);

  d.SetProjectedShadow(1, true, M::PROJECTION_PERSPECTIVE);
  EXPECT_EQ(d.Get(M::PROJSHADOWMAPCLIPPED), 2u);
  EXPECT_EQ(d.Get(M::PROJSHADOWMAPTYPES), 2u);
  EXPECT_EQ(d.Get(M::PROJLIGHTMAPCLIPPED), 0u);
  EXPECT_EQ(d.Get(M::PROJLIGHTMAPCOUNT), 0u);  // counts are the generation's
  EXPECT_EQ(d.Get(M::PROJSHADOWMAPCOUNT), 0u);

  M maps;
  maps.Set(M::DECALMAPCOUNT, 3);
  maps.Set(M::BASEMAPCOUNT, 1);
  maps.Set(M::CUSTOMMAP04COUNT, 1);
  maps.Set(M::NORMALMAPTYPE, 3);  // not a count
  // 3 decals, 1 base map and 1 custom map. Adding the normal map type as well would give 8.
  EXPECT_EQ(maps.GetTextureCount(), 5u);
}

// ---- lights -------------------------------------------------------------------------------

uint32_t TwoMaps(NiShadowGenerator*) { return 2; }
NiShadowMap g_shadowMap;
// The first map is null on purpose: the search must carry on to index 1 and not give up at 0.
NiShadowMap* SecondMapOnly(NiShadowGenerator*, uint32_t i) { return i == 1 ? &g_shadowMap : nullptr; }
NiShadowMap* NoMap(NiShadowGenerator*, uint32_t) { return nullptr; }

class AddLightTest : public DescriptorTest {
protected:
  using M = NiStandardMaterialDescriptor;

  void SetUp() override {
    DescriptorTest::SetUp();
    // The manager is a fixture member but is reached through a global pointer, so TearDown has to
    // reset that pointer before the fixture is destroyed.
    NiShadowManager::SetShadowManager(&manager);
    // The technique ids 7 and 9 differ from the slots 1 and 2, so a test can tell which of the two
    // a descriptor recorded.
    low = new NiShadowTechnique(7);
    high = new NiShadowTechnique(9);
    manager.SetActiveTechnique(1, low);
    manager.SetActiveTechnique(2, high);
  }
  // Everything engine-allocated goes before the engine stops.
  void TearDown() override {
    lights.clear();
    manager.registered.clear();
    manager.SetActiveTechnique(1, nullptr);
    manager.SetActiveTechnique(2, nullptr);
    low = high = nullptr;
    NiShadowManager::SetShadowManager(nullptr);
    DescriptorTest::TearDown();
  }

  // A light whose active generator owns maps as the callback says.
  template <class Light>
  Light* Shadowing(NiShadowTechnique* technique, NiShadowGenerator::OwnedMapCallback maps = &SecondMapOnly) {
    auto* light = new Light;
    // The fixture's list owns the light, so the plain pointer returned stays valid until TearDown
    // clears the list.
    lights.emplace_back(light);
    NiShadowGeneratorPtr generator = new NiShadowGenerator(light);
    generator->SetCallbacks(&TwoMaps, maps, nullptr);
    generator->SetShadowTechnique(technique);
    // Adds the flag to those the generator already has; assigning ACTIVE alone would drop the
    // others.
    generator->SetFlags(uint16_t(generator->GetFlags() | NiShadowGenerator::ACTIVE));
    manager.RegisterShadowGenerator(generator);
    return light;
  }

  effectstest::TestShadowManager manager;
  NiShadowTechniquePtr low, high;
  std::vector<NiLightPtr> lights;
};

TEST_F(AddLightTest, CountsLightsByKind) {
  M d;
  NiPointer<NiPointLight> point = new NiPointLight;
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
  EXPECT_TRUE(d.AddLight(point, 0, nullptr));
  EXPECT_TRUE(d.AddLight(sun, 1, nullptr));
  EXPECT_TRUE(d.AddLight(spot, 2, nullptr));
  // The same spot light a second time counts again: lights are told apart by index and not checked
  // for duplicates.
  EXPECT_TRUE(d.AddLight(spot, 3, nullptr));
  EXPECT_EQ(d.Get(M::POINTLIGHTCOUNT), 1u);  // a spot light is no point light here
  EXPECT_EQ(d.Get(M::DIRLIGHTCOUNT), 1u);
  EXPECT_EQ(d.Get(M::SPOTLIGHTCOUNT), 2u);

  // An index of 8, an ambient light and a null light must be refused without leaving a partial
  // change behind.
  const std::vector<uint32_t> before = Words(d);
  EXPECT_FALSE(d.AddLight(point, 8, nullptr));
  EXPECT_FALSE(d.AddLight(ambient, 4, nullptr));
  EXPECT_FALSE(d.AddLight(nullptr, 4, nullptr));
  EXPECT_EQ(Words(d), before);
}

TEST_F(AddLightTest, ShadowingLightsRecordTheirMapAndRaiseTheTechnique) {
  M d;
  EXPECT_TRUE(d.AddLight(Shadowing<NiPointLight>(high), 1, nullptr));
  EXPECT_EQ(d.Get(M::SHADOWMAPFORLIGHT), 0x2u);  // found past an absent first map
  EXPECT_EQ(d.Get(M::SHADOWTECHNIQUE), 2u);      // the slot, not the id
  EXPECT_TRUE(d.AddLight(Shadowing<NiSpotLight>(low), 5, nullptr));
  // The bit is 1 << light index: index 1 gives 0x2, index 5 adds 0x20.
  EXPECT_EQ(d.Get(M::SHADOWMAPFORLIGHT), 0x22u);
  EXPECT_EQ(d.Get(M::SHADOWTECHNIQUE), 2u);  // only ever raised
  EXPECT_EQ(d.Get(M::SPOTLIGHTCOUNT), 1u);
  EXPECT_EQ(d.Get(M::POINTLIGHTCOUNT), 1u);
}

TEST_F(AddLightTest, LightsThatCannotShadowAreCountedOnly) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> shape = new NiTriShape(geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
  root->AttachChild(shape);

  NiPointLight* noMap = Shadowing<NiPointLight>(high, &NoMap);
  NiPointLight* noTechnique = Shadowing<NiPointLight>(nullptr);
  NiPointLight* inactive = Shadowing<NiPointLight>(high);
  inactive->GetShadowGenerator()->SetFlags(0);
  NiPointLight* excluding = Shadowing<NiPointLight>(high);
  // The excluded node is the parent of the shape and not the shape itself, so the exclusion has to
  // reach down to children.
  excluding->GetShadowGenerator()->GetUnaffectedReceiverNodes().AddTail(root);
  NiPointLight* shadowing = Shadowing<NiPointLight>(high);

  M d;
  uint32_t index = 0;
  // The last argument must be non-null for the excluding light to matter, since an exclusion is a
  // relation between a light and a geometry.
  for (NiLight* light : {static_cast<NiLight*>(noMap), static_cast<NiLight*>(noTechnique),
                         static_cast<NiLight*>(inactive), static_cast<NiLight*>(excluding)}) {
    EXPECT_TRUE(d.AddLight(light, index++, shape));
  }
  EXPECT_EQ(d.Get(M::POINTLIGHTCOUNT), 4u);
  EXPECT_EQ(d.Get(M::SHADOWMAPFORLIGHT), 0u);
  EXPECT_EQ(d.Get(M::SHADOWTECHNIQUE), 0u);

  // The shadow system switched off, then absent.
  manager.SetActive(false);
  EXPECT_TRUE(d.AddLight(shadowing, index++, shape));
  manager.SetActive(true);
  NiShadowManager::SetShadowManager(nullptr);
  EXPECT_TRUE(d.AddLight(shadowing, index++, shape));
  // Restored before the final call, which proves that the same light does shadow once nothing
  // stands in its way.
  NiShadowManager::SetShadowManager(&manager);
  EXPECT_EQ(d.Get(M::SHADOWMAPFORLIGHT), 0u);

  // The same light shadows a geometry that its generator does not exclude.
  EXPECT_TRUE(d.AddLight(shadowing, index, shape));
  // The index was not advanced by the last call, so it is still 6 and the bit is 0x40. The point
  // light count is 4 + 2 + 1 = 7.
  EXPECT_EQ(d.Get(M::SHADOWMAPFORLIGHT), 1u << index);
  EXPECT_EQ(d.Get(M::POINTLIGHTCOUNT), 7u);
}

}  // namespace
