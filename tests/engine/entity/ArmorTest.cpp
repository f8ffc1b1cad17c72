// Avatar armour: part models written by the NIF writer over a skeleton built in code, DXT5
// textures whose blocks carry their slot, level and place, the merge, the atlases, the cache, the
// armour task on an animated actor and the parts' effect nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/entity/GeActorArmor.h"
#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeArmorAtlas.h"
#include "engine/entity/GeArmorMerge.h"
#include "engine/loader/GeAssetFactory.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/ArmourParts.h"
#include "tools/nif/EffectModels.h"

namespace {

using namespace actorload;

using namespace armourtest;

// The atlas's pixels (kept by the texture for the test: see the fixture).
NiPixelData* AtlasPixels(NiTexture* texture) {
  // The cast gives null for a null texture or one of another class, so a caller checks a single
  // pointer for both "no atlas" and "no pixels kept".
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  return source ? source->GetSourcePixelData() : nullptr;
}

// Whether every block of the slot's region at every level holds the slot texture's block of the
// same place (or zero for a slot without one).
::testing::AssertionResult RegionHolds(NiPixelData* atlas, uint32_t layout, uint32_t slot, uint32_t scale,
                                       bool filled) {
  // The region is given in pixels of the full-size atlas. A glow atlas passes scale 2, and its
  // offsets and sizes are divided by that before they are turned into blocks.
  const ArmorAtlasRect rect = ArmorAtlasPixels(layout, slot);
  for (uint32_t k = 0; k < atlas->GetNumMipmapLevels(); ++k) {
    // The shift joins two steps: k halvings for the mip level and two more because a DXT5 block
    // covers 4 x 4 pixels. Layout 0's chest at (128, 0, 256, 128) on level 1 shifts by 3: pitch 64
    // blocks, x0 16, 32 blocks wide, 16 high.
    const uint32_t q = k + 2, pitch = (kArmorAtlasWidth / scale) >> q;
    const uint32_t x0 = rect.x / scale >> q, y0 = rect.y / scale >> q;
    const uint32_t w = rect.width / scale >> q, h = rect.height / scale >> q;
    for (uint32_t r = 0; r < h; ++r)
      for (uint32_t c = 0; c < w; ++c) {
        // A DXT5 block takes 16 bytes. The pitch is that of the whole atlas level, not of the
        // region, so a row step of r skips the neighbouring slots' blocks too.
        const uint8_t* got = atlas->GetPixels(k) + (size_t(y0 + r) * pitch + x0 + c) * 16;
        uint8_t want[16] = {};
        // The expected block is numbered within the slot's own texture, r * w + c, so a block
        // copied to the wrong row or column shows up as a mismatch. Without a texture the zeroed
        // array itself is the expectation.
        if (filled) ArmourBlock(slot, k, r * w + c, want);
        if (std::memcmp(got, want, 16) != 0)
          return ::testing::AssertionFailure() << "slot " << slot << " level " << k << " block " << c << "," << r
                                               << " holds " << int(got[0]) << "," << int(got[1]) << "," << int(got[2]);
      }
  }
  return ::testing::AssertionSuccess();
}

// Fixture for the armour tests. It offers two ways in: the avatar and its bone index for tests
// that drive the merge directly, and an actor with a loaded model for those that go through
// SetArmor or the task.
class ArmorTest : public ActorLoadFixture {
protected:
  void SetUp() override {
    ActorLoadFixture::SetUp();
    // The flag is static and shared by every source texture in the process, so its old value is
    // saved here and put back in TearDown. It must be off before an atlas is built, or the pixels
    // may be gone when a test reads them.
    keepPixels = NiSourceTexture::GetDestroyAppDataFlag();
    NiSourceTexture::SetDestroyAppDataFlag(false);
  }
  void TearDown() override {
    NiSourceTexture::SetDestroyAppDataFlag(keepPixels);
    // The index is emptied before the avatar it was taken from is released, and both go before the
    // base fixture tears down what they were built on.
    bones.Snapshot(nullptr);
    avatar = nullptr;
    ActorLoadFixture::TearDown();
  }
  // Tests that call the merge or the atlas pass this full path. The armour lists given to SetArmor
  // carry the bare file name, so those files must lie in this directory for the task to find them.
  static std::string PartPath(const std::string& file) { return "Data\\Avatar\\" + file; }
  static void PutPart(const std::string& file, const ArmourPartDesc& part) {
    PutNif(PartPath(file), ArmourPartModel(part));
  }
  // The avatar's objects, posed at rest.
  void MakeAvatar() {
    avatar = ArmourSkeleton();
    // The snapshot has to follow the assignment: it indexes the nodes of this very skeleton, and
    // the merge later binds its skin to the nodes found here by name.
    bones.Snapshot(avatar);
  }
  GeAssetFactory* Factory() { return entities->GetAssetFactory(); }
  // An animated actor whose model is the skeleton, built through its manager task.
  TestKfmActor* DressableActor() {
    // The files are written again on each call, so a test may ask for several actors; each one
    // ends up with an animated root of its own.
    PutNif("Data\\Actor\\Avatar.nif", ArmourSkeleton());
    PutKfm("Avatar.kfm", "Avatar.nif", "Bip01");
    TestKfmActor* actor = MakeKfmActor();
    (new GeActorCreateActorManagerProcedure(actor, "Data\\Actor\\Avatar.kfm", "", "", ""))->SubmitWith(false);
    // SubmitWith(false) has finished the work by the time it returns, which is why callers can use
    // the animated root at once without pumping the loader.
    return actor;
  }
  static NiGeometry* WornArmour(GeActor* actor) {
    // Null means either that the model is not there yet or that no armour hangs under it; tests
    // that need to tell the two apart check the root first.
    NiNode* root = actor->GetAnimatedRoot();
    return root ? NiDynamicCast<NiGeometry>(root->GetObjectByName(NiInternedString("ArmorTriShape"))) : nullptr;
  }

  // One armour list as the task takes it, with the layout its textures were sized for.
  struct ArmourSet {
    std::vector<ArmorPartEntry> parts;
    uint32_t layout = 0;
  };
  // Eight parts of layout 0 with their textures: "<prefix><slot>.nif" and ".dds".
  static ArmourSet PutEightParts(const std::string& prefix, uint32_t quads) {
    ArmourSet set;
    for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
      const std::string name = prefix + kArmorSlotNames[s];
      // The first bone is the spine in all eight parts, so it becomes bone 0 of the merged skin.
      // Each part has four vertices per quad: with quads 1 the eight parts give 32 vertices, with
      // quads 2 they give 64.
      PutPart(name + ".nif", {kArmorSlotNames[s], {"Bip01 Spine", "Bip01"}, quads, 20.0f * float(s)});
      // Each texture gets exactly the size of its slot's region in layout 0, since any other size
      // would make the atlas refuse the whole set.
      const ArmorAtlasRect r = ArmorAtlasPixels(0, s);
      Put(PartPath(name + ".dds"), ArmourDds(r.width, r.height, 2, s));
      set.parts.push_back({kArmorSlotNames[s], name + ".nif", name + ".dds"});
    }
    return set;
  }

  NiPointer<NiNode> avatar;
  // Looks up the avatar's nodes by bone name; a merge only points at it, so it has to outlive the
  // merge's run.
  ArmorBoneIndex bones;
  // The static flag's value from before the test, written back in TearDown.
  bool keepPixels = true;
};

// ---- merge

TEST_F(ArmorTest, TheMergeShiftsIndicesMapsCoordinatesAndGivesASharedBoneBothPartsWeights) {
  PutPart("Head.nif", {"Head", {"Bip01 Spine", "Bip01 Head"}, 1, 160.0f});
  // The chest lists its bones in the other order, so the shared spine is its bone 1 but the head's
  // bone 0. The merge must match bones by name for the weights to land on the right one. The 1.5
  // offsets the skin-to-bone translation, which tells the two parts' spine data apart.
  PutPart("Chest.nif", {"Chest", {"Bip01", "Bip01 Spine"}, 2, 100.0f, 1.5f});
  MakeAvatar();
  ArmorMerge merge;
  merge.bones = &bones;
  merge.layout = 0;
  // The chest is set first on purpose: the result still begins with the head, because the merge
  // walks the slots in order and not the calls.
  ASSERT_TRUE(merge.SetPart("Chest", PartPath("Chest.nif")));
  ASSERT_TRUE(merge.SetPart("Head", PartPath("Head.nif")));
  NiPointer<NiGeometry> armour = merge.Run();
  ASSERT_NE(armour, nullptr);
  EXPECT_STREQ(armour->GetName().c_str(), "ArmorTriShape");
  auto* data = NiDynamicCast<NiTriShapeData>(armour->GetModelData());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetVertexCount(), 12u) << "the head's 4, then the chest's 8 (slot order)";
  ASSERT_EQ(data->GetTriangleCount(), 6u);
  // The chest's triangles follow the head's, its indices past the head's vertices.
  uint16_t a = 0, b = 0, c = 0;
  // Triangles 0 and 1 are the head's single quad, so triangle 2 is the chest's first. Its own
  // indices 0, 1, 2 have become 4, 5, 6.
  data->GetTriangleIndices(2, a, b, c);
  EXPECT_EQ((std::vector<uint16_t>{a, b, c}), (std::vector<uint16_t>{4, 5, 6}));
  // Layout 0: the head in (0, 0, 128, 128), the chest in (128, 0, 256, 128) of the 512 x 256 atlas.
  EXPECT_FLOAT_EQ(data->GetTextures()[2].u, 0.25f);
  // A part's coordinate is scaled by its region and moved to the region's corner. The head's
  // vertex 2 at (1, 1) becomes 128/512 = 0.25 and 128/256 = 0.5; the chest's goes to 128/512 +
  // 256/512 = 0.75 in u.
  EXPECT_FLOAT_EQ(data->GetTextures()[2].v, 0.5f);
  EXPECT_FLOAT_EQ(data->GetTextures()[4 + 2].u, 0.25f + 0.5f);
  EXPECT_FLOAT_EQ(data->GetTextures()[4 + 0].u, 0.25f);
  // This is the chest's fifth vertex, the first of its second quad, which stands 5 above the
  // part's height of 100.
  EXPECT_EQ(data->GetVertices()[4 + 4].z, 105.0f) << "positions copied unchanged";

  NiSkinInstance* skin = armour->GetSkinInstance();
  ASSERT_NE(skin, nullptr);
  NiSkinData* skinData = skin->GetSkinData();
  ASSERT_EQ(skinData->GetBoneCount(), 3u) << "the spine once";
  // Bones appear in the order they are first met: the head's two, then the one bone the chest
  // adds. The chest's spine finds the existing entry and adds no fourth.
  const char* order[] = {"Bip01 Spine", "Bip01 Head", "Bip01"};
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_NE(skin->GetBone(i), nullptr);
    EXPECT_STREQ(skin->GetBone(i)->GetName().c_str(), order[i]);
    EXPECT_EQ(skin->GetBone(i), bones.Find(order[i])) << "the avatar's own bone";
  }
  EXPECT_EQ(skin->GetRootParent(), avatar.Get());
  const NiSkinData::BoneData& spine = skinData->GetBoneData()[0];
  // A shared bone can keep just one skin-to-bone transform. The chest is merged after the head, so
  // its value of -98.5 replaces the head's.
  EXPECT_FLOAT_EQ(spine.m_kSkinToBone.translate.z, -100.0f + 1.5f) << "the later part's skin-to-bone";
  // The head's spine weights (vertices 0 and 2, half of 3) then the chest's (its odd vertices, the
  // fourth of each quad shared), shifted by the head's four vertices.
  std::vector<std::pair<int, float>> got;
  for (uint32_t i = 0; i < spine.m_usVerts; ++i)
    got.emplace_back(spine.m_pkBoneVertData[i].m_usVert, spine.m_pkBoneVertData[i].m_fWeight);
  // In merged numbering the chest's vertices 1, 3, 5 and 7 are 5, 7, 9 and 11. The order counts as
  // well, as the vectors are compared element by element.
  const std::vector<std::pair<int, float>> want = {{0, 1.0f},     {2, 1.0f},     {3, 0.5f},    {4 + 1, 1.0f},
                                                   {4 + 3, 0.5f}, {4 + 5, 1.0f}, {4 + 7, 0.5f}};
  EXPECT_EQ(got, want);
  ASSERT_NE(skin->GetSkinPartition(), nullptr);
  EXPECT_GE(skin->GetSkinPartition()->GetPartitionCount(), 1u);
  // Twelve is the merged vertex count, so the partition has to be built for the joined mesh and
  // not for one of the parts.
  EXPECT_TRUE(skin->GetSkinPartition()->FitsMesh(12));
  EXPECT_EQ(Factory()->m_kComposedSkin.GetCount(), 1u);
}

TEST_F(ArmorTest, AMergedAvatarDeformsAsItsSeparatePartsUnderOnePose) {
  PutPart("Head.nif", {"Head", {"Bip01 Spine", "Bip01 Head"}, 3, 150.0f});
  PutPart("Legs.nif", {"Legs", {"Bip01 L Leg", "Bip01 R Leg", "Bip01"}, 5, 30.0f});
  MakeAvatar();
  // The separate parts bound to the avatar.
  ArmorMerge separate;
  separate.bones = &bones;
  separate.SetPart("Head", PartPath("Head.nif"));
  separate.SetPart("Legs", PartPath("Legs.nif"));
  // The numbers are slots: 0 is the head and 6 the legs. Loading them by hand leaves the bound
  // parts in separate.parts for the comparison further down.
  ASSERT_TRUE(LoadArmorPart(separate, 0));
  ASSERT_TRUE(LoadArmorPart(separate, 6));
  // The merge runs on a copy taken after loading, so it starts from the same two parts while the
  // originals stay at hand, still separate.
  ArmorMerge merge = separate;
  NiPointer<NiGeometry> armour = merge.Run();
  ASSERT_NE(armour, nullptr);

  // A pose: the spine bent, the head lifted and turned, a leg swung.
  GeMatrix3 bend, turn, swing;
  bend.MakeXRotation(0.4f);
  turn.MakeZRotation(0.7f);
  swing.MakeYRotation(-0.5f);
  // The nodes turned here belong to the avatar, and both the separate skins and the merged one are
  // bound to them. One pose therefore drives both sides of the comparison.
  bones.Find("Bip01 Spine")->SetRotate(bend);
  bones.Find("Bip01 Head")->SetRotate(turn);
  bones.Find("Bip01 Head")->SetTranslate(GePoint3{0, 3, 64});
  bones.Find("Bip01 L Leg")->SetRotate(swing);
  avatar->SetTranslate(GePoint3{300, -200, 10});
  // The setters change local transforms only. Without this update the skins would deform with the
  // world transforms of the rest pose.
  avatar->Update(0.0f, false);

  auto deform = [](NiGeometry* g) {
    NiGeometryData* d = g->GetModelData();
    std::vector<GePoint3> out(d->GetVertexCount()), normals(d->GetVertexCount());
    g->GetSkinInstance()->Deform(d->GetVertices(), d->GetNormals(), d->GetVertexCount(), out.data(), normals.data(),
                                 nullptr, nullptr, sizeof(GePoint3));
    // Positions and normals come back in one vector, positions first, so half its size is the
    // vertex count and a normal lies that many places after its position.
    out.insert(out.end(), normals.begin(), normals.end());
    return out;
  };
  const std::vector<GePoint3> head = deform(separate.parts[0]), legs = deform(separate.parts[6]);
  const std::vector<GePoint3> merged = deform(armour);
  // Here nh is 3 x 4 = 12, nl is 5 x 4 = 20 and nm is 32. Merged vertex 12 is compared with
  // legs[0], and its normal with legs[20].
  const size_t nh = head.size() / 2, nl = legs.size() / 2, nm = merged.size() / 2;
  ASSERT_EQ(nm, nh + nl);
  for (size_t i = 0; i < nm; ++i) {
    const bool inHead = i < nh;
    const GePoint3& p = inHead ? head[i] : legs[i - nh];
    const GePoint3& n = inHead ? head[nh + i] : legs[nl + i - nh];
    SCOPED_TRACE(i);
    EXPECT_NEAR(merged[i].x, p.x, 1e-3f);
    EXPECT_NEAR(merged[i].y, p.y, 1e-3f);
    EXPECT_NEAR(merged[i].z, p.z, 1e-3f);
    EXPECT_NEAR(merged[nm + i].x, n.x, 1e-4f);
    EXPECT_NEAR(merged[nm + i].z, n.z, 1e-4f);
  }
  const GePoint3 bind = armour->GetModelData()->GetVertices()[0];
  // Guards against an empty success: if the pose never reached the skins, merged and separate
  // parts would agree in the rest pose and the loop above would still pass.
  EXPECT_GT(std::fabs(merged[0].y - bind.y) + std::fabs(merged[0].z - bind.z), 5.0f) << "the pose moved the vertices";
}

TEST_F(ArmorTest, BadPartsGiveNoGeometryAndNeverCrash) {
  PutPart("Head.nif", {"Head", {"Bip01 Head"}, 1, 160.0f});
  PutPart("Plain.nif", {"Chest", {"Bip01 Spine"}, 1, 100.0f, 0.0f, false});
  PutPart("Other.nif", {"Back", {"Bip01 Spine"}});  // no node named "Chest"
  // The bytes are taken from a model that would load, then cut in half, so the failure comes from
  // the missing end and not from the content.
  const std::string good = niftest::NifBytes(ArmourPartModel({"Chest", {"Bip01 Spine"}, 2}));
  Put(PartPath("Short.nif"), good.substr(0, good.size() / 2));
  Put(PartPath("Noise.nif"), std::string(200, '\x7F'));
  // Two parts of 33,000 vertices each: more than one mesh holds together.
  PutPart("Big1.nif", {"Chest", {"Bip01 Spine"}, 8250});
  PutPart("Big2.nif", {"Legs", {"Bip01 L Leg"}, 8250});
  MakeAvatar();
  // The table separates two kinds of failure. A missing file or an unknown slot refuses the whole
  // merge even beside a good head, while a part without a skin is merely left out, and the result
  // is null only when nothing else remains.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> parts;
    bool made;
  };
  const Case cases[] = {
      {"no slot named", {{"", "Head.nif"}, {"", "Big1.nif"}}, false},
      {"an unknown slot", {{"Head", "Head.nif"}, {"Tail", "Head.nif"}}, false},
      {"a missing model", {{"Head", "Head.nif"}, {"Chest", "Missing.nif"}}, false},
      {"a slot without a model file", {{"Head", "Head.nif"}, {"Chest", ""}}, false},
      {"a cut file", {{"Chest", "Short.nif"}}, false},
      {"a file of noise", {{"Chest", "Noise.nif"}}, false},
      {"no skin", {{"Chest", "Plain.nif"}}, false},
      {"no object of the slot", {{"Chest", "Other.nif"}}, false},
      {"more than 65,535 vertices", {{"Chest", "Big1.nif"}, {"Legs", "Big2.nif"}}, false},
      {"one good part beside one without skin", {{"Head", "Head.nif"}, {"Chest", "Plain.nif"}}, true},
      {"a part alone near the limit", {{"Chest", "Big1.nif"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArmorMerge merge;
    merge.bones = &bones;
    // An empty file name turns into the bare directory, which cannot be opened as a model, so the
    // slot counts as named but missing. The results of SetPart are ignored here; Run alone has to
    // report the failure.
    for (const auto& [slot, file] : c.parts) merge.SetPart(slot, file.empty() ? PartPath("") : PartPath(file));
    NiPointer<NiGeometry> armour = merge.Run();
    EXPECT_EQ(armour != nullptr, c.made);
  }
  // The two entries are the table's last two cases. A failed merge must not enter the cache, or
  // later requests for the same parts would be answered from it.
  EXPECT_EQ(Factory()->m_kComposedSkin.GetCount(), 2u) << "only what was made is cached";
}

TEST_F(ArmorTest, ABoneTheAvatarLacksHangsOnTheRootParent) {
  PutPart("Back.nif", {"Back", {"Bip01 Spine", "Bip01 Tail"}, 1});
  MakeAvatar();
  ArmorMerge merge;
  merge.bones = &bones;
  merge.SetPart("Back", PartPath("Back.nif"));
  NiPointer<NiGeometry> armour = merge.Run();
  ASSERT_NE(armour, nullptr);
  NiSkinInstance* skin = armour->GetSkinInstance();
  ASSERT_EQ(skin->GetBoneCount(), 2u);
  EXPECT_EQ(skin->GetBone(0), bones.Find("Bip01 Spine"));
  // The skin keeps its bone count, and the unmatched entry points at the root parent instead of
  // null, so the vertices weighted to it move with the whole avatar.
  EXPECT_EQ(skin->GetBone(1), avatar.Get()) << "the avatar has no tail";
  // An avatar without the root parent's name: no root parent, the lacking bones none either.
  NiPointer<NiNode> other = NamedNode("Other", NamedNode("Bip01 Spine"));
  ArmorBoneIndex otherBones;
  otherBones.Snapshot(other);
  // The same part is asked for again with another avatar's index. The cached mesh is reused, but
  // its bones must be looked up afresh, or this armour would follow the first avatar's spine.
  ArmorMerge again;
  again.bones = &otherBones;
  again.SetPart("Back", PartPath("Back.nif"));
  NiPointer<NiGeometry> loose = again.Run();
  ASSERT_NE(loose, nullptr) << "from the cache";
  EXPECT_EQ(loose->GetSkinInstance()->GetRootParent(), nullptr);
  EXPECT_EQ(loose->GetSkinInstance()->GetBone(0), otherBones.Find("Bip01 Spine"));
  // The fallback for a lacking bone is the root parent, and here there is none, so the entry is
  // null. Code that walks a skin's bones has to expect that.
  EXPECT_EQ(loose->GetSkinInstance()->GetBone(1), nullptr);
  EXPECT_EQ(Factory()->m_kComposedSkin.GetCount(), 1u);
}

TEST_F(ArmorTest, PropertiesFollowTheFirstPartAndTheMapsOfAll) {
  auto* alpha = new NiAlphaProperty;
  alpha->SetAlphaBlending(true);
  // TEST_LESS is chosen because the merge must replace it; the blending flag beside it must
  // survive. Both are checked below.
  alpha->SetTestMode(NiAlphaProperty::TEST_LESS);
  PutPart("Head.nif", {"Head", {"Bip01 Head"}, 1, 160.0f, 0.0f, true, nullptr, alpha});
  // A glossed part after it: its specular colour and shininess.
  auto* glossy = new NiTexturingProperty;
  const bool preloading = NiSourceTexture::GetUsePreloading();
  // Preloading is off just while this map's texture is created from pixels in memory. The flag is
  // static, so the old value is restored straight afterwards.
  NiSourceTexture::SetUsePreloading(false);
  glossy->SetMap(NiTexturingProperty::GLOSS_INDEX,
                 new NiTexturingProperty::Map(HeldTexture(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32)), 0));
  NiSourceTexture::SetUsePreloading(preloading);
  ArmourPartDesc chest{"Chest", {"Bip01 Spine"}, 1};
  chest.extra = glossy;
  NiPointer<NiNode> chestModel = ArmourPartModel(chest);
  auto* material = static_cast<NiMaterialProperty*>(
      chestModel->GetObjectByName(NiInternedString("ChestMesh"))->GetProperty(NiProperty::MATERIAL));
  // Values unlike the defaults, and different in each channel, so that a specular colour taken
  // from another part or built from a default would be noticed.
  material->SetSpecularColor(NiColor{0.5f, 0.25f, 0.125f});
  material->SetShineness(12.0f);
  PutNif(PartPath("Chest.nif"), chestModel);
  // The last part has no material of its own: the glossed one's colour stands.
  PutPart("Feet.nif", {"Feet", {"Bip01 L Leg"}, 1, 5.0f, 0.0f, true, nullptr, nullptr, false});
  MakeAvatar();

  struct Case {
    std::vector<std::string> slots;
    bool gloss;
    bool alphaFromPart;
  };
  // Each pair ends with the feet, which bring no material. The first pair tests the alpha taken
  // from the head without gloss, the second the gloss map and the alpha property the merge makes
  // itself.
  for (const Case& c : {Case{{"Head", "Feet"}, false, true}, Case{{"Chest", "Feet"}, true, false}}) {
    ArmorMerge merge;
    merge.bones = &bones;
    for (const std::string& slot : c.slots) merge.SetPart(slot, PartPath(slot + ".nif"));
    NiPointer<NiGeometry> armour = merge.Run();
    ASSERT_NE(armour, nullptr);
    SCOPED_TRACE(c.slots[0]);
    EXPECT_EQ(merge.gloss != 0, c.gloss);
    EXPECT_EQ(merge.glow, 0);
    auto* a = static_cast<NiAlphaProperty*>(armour->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(a, nullptr);
    // The head's TEST_LESS has become TEST_GREATEREQUAL. With no alpha property among the parts,
    // the merge supplies one with testing on, TEST_ALWAYS, a reference of 1 and no blending.
    EXPECT_EQ(a->GetTestMode(), c.alphaFromPart ? uint32_t(NiAlphaProperty::TEST_GREATEREQUAL)
                                                : uint32_t(NiAlphaProperty::TEST_ALWAYS));
    EXPECT_EQ(a->GetAlphaBlending(), c.alphaFromPart) << "the part's other flags kept";
    EXPECT_TRUE(a->GetAlphaTesting() || c.alphaFromPart);
    if (!c.alphaFromPart) {
      EXPECT_EQ(a->GetTestRef(), 1u);
    }
    auto* m = static_cast<NiMaterialProperty*>(armour->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(m, nullptr);
    // A gloss map anywhere in the set lowers diffuse from 0.3 to 0.2 and emissive from 0.35 to
    // 0.25, while ambient stays at 0.2.
    const float diffuse = c.gloss ? 0.2f : 0.3f, emissive = c.gloss ? 0.25f : 0.35f;
    EXPECT_FLOAT_EQ(m->GetAmbientColor().r, 0.2f);
    EXPECT_FLOAT_EQ(m->GetDiffuseColor().g, diffuse);
    EXPECT_FLOAT_EQ(m->GetEmittance().b, emissive);
    // With gloss, the specular colour and shininess come from the chest's own material. Without it
    // they are 1.0 and 4.0, whatever the parts carry.
    EXPECT_FLOAT_EQ(m->GetSpecularColor().g, c.gloss ? 0.25f : 1.0f);
    EXPECT_FLOAT_EQ(m->GetShineness(), c.gloss ? 12.0f : 4.0f);
    EXPECT_NE(armour->GetProperty(NiProperty::TEXTURING), nullptr);
    auto* colours = static_cast<NiVertexColorProperty*>(armour->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetFlags(), 8u);
    auto* value = NiDynamicCast<NiFloatsExtraData>(armour->GetExtraData(NiInternedString("ModelMaterial")));
    ASSERT_NE(value, nullptr);
    EXPECT_FLOAT_EQ(value->GetValue(0), 2.5f);
    EXPECT_FLOAT_EQ(value->GetValue(1), 1.0f);
  }
}

// ---- atlas

TEST_F(ArmorTest, EachTextureIsCheckedAgainstItsRegionAndCopiedBlockForBlock) {
  // Each row changes one thing against a usable texture: the size, the format, the orientation or
  // the layout. The size must match the region exactly, so 128 x 256 fails where 256 x 128 passes
  // although the area is the same.
  struct Case {
    const char* what;
    uint32_t layout, slot, width, height;
    D3DFORMAT format;
    int32_t code;
  };
  const Case cases[] = {
      {"a head of 128 in layout 0", 0, 0, 128, 128, D3DFMT_DXT5, kArmorTextureUsable},
      {"a head of 256", 0, 0, 256, 256, D3DFMT_DXT5, kArmorTextureWrongSize},
      {"a head not in DXT5", 0, 0, 128, 128, D3DFMT_A8R8G8B8, kArmorTextureNotDxt5},
      {"a chest of 256 x 128", 0, 3, 256, 128, D3DFMT_DXT5, kArmorTextureUsable},
      {"a chest turned", 0, 3, 128, 256, D3DFMT_DXT5, kArmorTextureWrongSize},
      {"layout 3's shoulder, 128 x 192", 3, 2, 128, 192, D3DFMT_DXT5, kArmorTextureUsable},
      {"layout 10's empty legs region", 10, 6, 128, 128, D3DFMT_DXT5, kArmorTextureWrongSize},
      {"a layout past the table", 11, 0, 128, 128, D3DFMT_DXT5, kArmorTextureWrongSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's index goes into the file name, so no case reads a texture written by another.
    const std::string path = PartPath(std::string("Tex") + std::to_string(&c - cases) + ".dds");
    Put(path, ArmourDds(c.width, c.height, 3, c.slot, c.format));
    ArmorAtlasRequest request;
    request.layout = c.layout;
    request.paths[c.slot] = path;
    EXPECT_EQ(CheckArmorTexture(request, c.slot), c.code);
    NiPointer<NiTexture> atlas = BuildArmorAtlas(request);
    // The check and the build must agree: an atlas comes out exactly when the single texture is
    // usable.
    ASSERT_EQ(atlas != nullptr, c.code == kArmorTextureUsable);
    if (!atlas) continue;
    NiPixelData* pixels = AtlasPixels(atlas);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetWidth(0), 512u);
    // The level count is the smaller of what the texture holds and what the layout permits: three
    // here, though layout 0 at full size permits five.
    EXPECT_EQ(pixels->GetNumMipmapLevels(), 3u) << "as many levels as the texture has";
    EXPECT_TRUE(RegionHolds(pixels, c.layout, c.slot, 1, true));
  }
  // A header that cannot be read refuses the base atlas.
  Put(PartPath("Broken.dds"), "DDS ");
  ArmorAtlasRequest broken;
  broken.paths[0] = PartPath("Broken.dds");
  EXPECT_EQ(CheckArmorTexture(broken, 0), kArmorTextureUnreadable);
  EXPECT_EQ(BuildArmorAtlas(broken), nullptr);
}

TEST_F(ArmorTest, AFullAtlasHoldsEverySlotsBlocksAndZeroWhereASlotHasNone) {
  // Layout 3: each slot's texture of its region's size with a full chain of its own.
  ArmorAtlasRequest request;
  request.layout = 3;
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    if (s == 4) continue;  // the back has no texture
    const ArmorAtlasRect r = ArmorAtlasPixels(3, s);
    request.paths[s] = PartPath("L3_" + std::to_string(s) + ".dds");
    // Eight levels are asked for, more than layout 3's limit of five, so this time the layout
    // decides the atlas's level count.
    Put(request.paths[s], ArmourDds(r.width, r.height, 8, s));
  }
  NiPointer<NiTexture> atlas = BuildArmorAtlas(request);
  ASSERT_NE(atlas, nullptr);
  NiPixelData* pixels = AtlasPixels(atlas);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->GetPixelFormat().GetFormat(), NiPixelFormatDesc::FORMAT_DXT5);
  EXPECT_EQ(pixels->GetNumMipmapLevels(), ArmorAtlasMipLimit(3, 1)) << "the regions allow fewer than the textures";
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) EXPECT_TRUE(RegionHolds(pixels, 3, s, 1, s != 4));
  // Asked again: the cached atlas.
  ArmorAtlasRequest again = request;
  // The request is a copy with equal content, so the hit comes from the key and not from the
  // object's identity. The same pointer must come back.
  EXPECT_EQ(BuildArmorAtlas(again), atlas);
  ArmorAtlasRequest otherLayout = request;
  otherLayout.layout = 1;
  // The files are unchanged; only the layout differs. A texture that fits in one layout can be
  // refused in another, which is also why the layout has to be part of the key.
  EXPECT_EQ(CheckArmorTexture(otherLayout, 5), kArmorTextureWrongSize) << "layout 1's hands are 128 x 64";
  EXPECT_NE(ArmorAtlasKey(request), ArmorAtlasKey(otherLayout)) << "layouts never share a cache entry";
}

TEST_F(ArmorTest, AMissingGlowLeavesItsRegionBlackAndTheOthersFilled) {
  ArmorAtlasRequest glow;
  glow.layout = 0;
  // Scale 2 halves the atlas to 256 x 128, and the regions with it, so the glow textures below are
  // written at half their region's size.
  glow.scale = 2;
  for (uint32_t s : {0u, 3u, 6u}) {
    const ArmorAtlasRect r = ArmorAtlasPixels(0, s);
    glow.paths[s] = ArmorGlowPath(PartPath("P" + std::to_string(s) + ".dds"));
    // The chest's glow gets a path but no file. It is the one slot of the three that has to come
    // out black.
    if (s != 3) Put(glow.paths[s], ArmourDds(r.width / 2, r.height / 2, 4, s));
  }
  EXPECT_EQ(glow.paths[3], PartPath("P3_glow.dds"));
  // The check also changes the request: it clears the path of a glow that cannot be read and then
  // reports it as usable. A base texture that cannot be read refuses the atlas instead.
  EXPECT_EQ(CheckArmorTexture(glow, 3), kArmorTextureUsable);
  EXPECT_TRUE(glow.paths[3].empty()) << "an unreadable glow counts as none";
  NiPointer<NiTexture> atlas = BuildArmorAtlas(glow);
  ASSERT_NE(atlas, nullptr);
  NiPixelData* pixels = AtlasPixels(atlas);
  EXPECT_EQ(pixels->GetWidth(0), 256u);
  EXPECT_EQ(pixels->GetHeight(0), 128u);
  EXPECT_EQ(pixels->GetNumMipmapLevels(), 4u);
  EXPECT_TRUE(RegionHolds(pixels, 0, 0, 2, true));
  EXPECT_TRUE(RegionHolds(pixels, 0, 6, 2, true));
  EXPECT_TRUE(RegionHolds(pixels, 0, 3, 2, false));
}

TEST_F(ArmorTest, LayoutTenCollapsesItsEmptyRegionsAndMipLimitsFollowTheSmallestRegion) {
  PutPart("Legs.nif", {"Legs", {"Bip01 L Leg"}, 1, 40.0f});
  PutPart("Chest.nif", {"Chest", {"Bip01 Spine"}, 1});
  MakeAvatar();
  ArmorMerge merge;
  merge.bones = &bones;
  merge.layout = 10;
  merge.SetPart("Chest", PartPath("Chest.nif"));
  merge.SetPart("Legs", PartPath("Legs.nif"));
  NiPointer<NiGeometry> armour = merge.Run();
  ASSERT_NE(armour, nullptr);
  const NiTexCoord* uv = armour->GetModelData()->GetTextures();
  // The chest is slot 3 and the legs slot 6, so vertices 0 to 3 are the chest's. Its vertex 2 at
  // (1, 1) maps to 384/512 = 0.75 and 256/256 = 1.
  EXPECT_FLOAT_EQ(uv[2].u, 0.75f) << "the chest spans (0, 0, 384, 256)";
  EXPECT_FLOAT_EQ(uv[2].v, 1.0f);
  // An empty region scales the coordinates by zero. The legs stay in the mesh with their four
  // vertices; the merge does not fail as the atlas does below.
  for (int i = 4; i < 8; ++i) {
    EXPECT_FLOAT_EQ(uv[i].u, 0.0f) << "the legs collapse onto their empty region's corner";
    EXPECT_FLOAT_EQ(uv[i].v, 0.0f);
  }
  // The legs' texture can never have the empty region's size: no base atlas for layout 10.
  ArmorAtlasRequest request;
  request.layout = 10;
  request.paths[6] = PartPath("Legs.dds");
  Put(request.paths[6], ArmourDds(128, 128, 1, 6));
  EXPECT_EQ(BuildArmorAtlas(request), nullptr);

  // Halving the atlas costs one level, from 5 to 4 in layouts 0 and 3. Layout 10's empty regions
  // do not pull its limit down to 0. A layout past the table, or a scale of 3, gives 0.
  struct Limit {
    uint32_t layout, scale, levels;
  };
  for (const Limit& l : {Limit{0, 1, 5}, Limit{0, 2, 4}, Limit{10, 1, 5}, Limit{3, 1, 5}, Limit{3, 2, 4},
                         Limit{11, 1, 0}, Limit{0, 3, 0}})
    EXPECT_EQ(ArmorAtlasMipLimit(l.layout, l.scale), l.levels) << l.layout << " at " << l.scale;
  // The last four characters are replaced by "_glow.dds", whatever they are, and a GBK pair counts
  // as one character. "名名.dd" has five, so one is kept. "x名名" has five bytes but three characters,
  // too short, and gives an empty path.
  struct Glow {
    std::string texture, glow;
  };
  // "名" is D7 FB in GBK.
  for (const Glow& g : {Glow{"Head.dds", "Head_glow.dds"}, Glow{"a\\b.tga", "a\\b_glow.dds"}, Glow{"b.d", ""},
                        Glow{"", ""}, Glow{"\xD7\xFB.dds", "\xD7\xFB_glow.dds"}, Glow{"x\xD7\xFB\xD7\xFB", ""},
                        Glow{"\xD7\xFB\xD7\xFB.dd", "\xD7\xFB_glow.dds"}})
    EXPECT_EQ(ArmorGlowPath(g.texture), g.glow) << g.texture;
}

// ---- the task on an avatar

TEST_F(ArmorTest, AvatarsInOneArmourShareTheCachedMergeAndAtlasEachWithItsOwnClone) {
  const ArmourSet set = PutEightParts("A", 1);
  TestKfmActor* first = DressableActor();
  TestKfmActor* second = DressableActor();
  ASSERT_NE(first->GetAnimatedRoot(), nullptr);
  ASSERT_NE(second->GetAnimatedRoot(), nullptr);
  ASSERT_NE(first->GetAnimatedRoot(), second->GetAnimatedRoot());
  // The qualified call runs this class's SetArmor even if the test actor overrides it. The last
  // argument false has the armour worn before the call returns.
  for (TestKfmActor* actor : {first, second}) actor->GeActorKFMImpl::SetArmor(set.layout, set.parts, false);
  NiGeometry* a = WornArmour(first);
  NiGeometry* b = WornArmour(second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b) << "a clone each";
  // Clones share the mesh and the partition, so changing either through one avatar would change
  // the other's armour as well. The skin instance and its bones are what each clone has for
  // itself.
  EXPECT_EQ(a->GetModelData(), b->GetModelData()) << "over the one merged mesh";
  EXPECT_EQ(a->GetSkinInstance()->GetSkinPartition(), b->GetSkinInstance()->GetSkinPartition());
  EXPECT_EQ(Factory()->m_kComposedSkin.GetCount(), 1u);
  NiNode* firstSpine = NiDynamicCast<NiNode>(first->GetAnimatedRoot()->GetObjectByName(NiInternedString("Bip01 Spine")));
  NiNode* secondSpine = NiDynamicCast<NiNode>(second->GetAnimatedRoot()->GetObjectByName(NiInternedString("Bip01 Spine")));
  // Bone 0 is the spine, the first bone of every part in the set. Each clone has to point into its
  // own actor's skeleton, or both armours would move with one avatar.
  EXPECT_EQ(a->GetSkinInstance()->GetBone(0), firstSpine);
  EXPECT_EQ(b->GetSkinInstance()->GetBone(0), secondSpine);
  EXPECT_EQ(a->GetSkinInstance()->GetRootParent(), first->GetAnimatedRoot());
  auto baseOf = [](NiGeometry* g) {
    auto* texturing = static_cast<NiTexturingProperty*>(g->GetProperty(NiProperty::TEXTURING));
    return texturing && texturing->GetBaseMap() ? texturing->GetBaseMap()->GetTexture() : nullptr;
  };
  ASSERT_NE(baseOf(a), nullptr);
  EXPECT_EQ(baseOf(a), baseOf(b)) << "one cached atlas";
  EXPECT_NE(a->GetProperty(NiProperty::TEXTURING), b->GetProperty(NiProperty::TEXTURING)) << "maps of their own";
  EXPECT_EQ(first->GetLoadState(), 2);
  // Starts at a value that is no layout, so the 0 checked below must have been written by
  // GetArmor.
  uint32_t layout = 99;
  std::vector<ArmorPartEntry> worn;
  first->GetArmor(layout, worn);
  EXPECT_EQ(layout, 0u);
  EXPECT_EQ(worn, set.parts);
}

TEST_F(ArmorTest, OfTwoQuickArmourChangesOnlyTheSecondAppliesAndAFailedOneKeepsThePrevious) {
  const ArmourSet one = PutEightParts("A", 1), two = PutEightParts("B", 2);
  TestKfmActor* actor = DressableActor();
  actor->GeActorKFMImpl::SetArmor(0, one.parts, true);
  // The second list arrives while the first is still queued: with true the work is left to the
  // loader, and nothing is worn until it is pumped.
  actor->GeActorKFMImpl::SetArmor(0, two.parts, true);
  PumpLoader();
  PumpLoader();
  NiGeometry* worn = WornArmour(actor);
  ASSERT_NE(worn, nullptr);
  // Eight parts of two quads are 64 vertices; the first list would give 32, so the count tells
  // which one was applied.
  EXPECT_EQ(worn->GetModelData()->GetVertexCount(), 8u * 8u) << "the second list's parts";
  EXPECT_EQ(Factory()->m_kComposedSkin.GetCount(), 2u) << "both were merged, one was applied";
  int armours = 0;
  // The walk goes over array slots, which may be empty, hence the null check. Exactly one armour
  // may remain, as a late result must not be hung beside the newer one.
  for (uint32_t i = 0; i < actor->GetAnimatedRoot()->GetArrayCount(); ++i) {
    NiAVObject* child = actor->GetAnimatedRoot()->GetAt(i);
    armours += child && child->GetName() == "ArmorTriShape";
  }
  EXPECT_EQ(armours, 1);

  // A list whose part is missing, or names no slot, leaves what the avatar wears.
  std::vector<ArmorPartEntry> broken = one.parts;
  broken[2].modelFile = "Nowhere.nif";
  actor->GeActorKFMImpl::SetArmor(0, broken, false);
  // The same pointer, not just an equal mesh: a failed list must not take the old armour off
  // before its own result is ready.
  EXPECT_EQ(WornArmour(actor), worn);
  broken = one.parts;
  // The files named here exist and load, so only the unknown slot name can be the reason for the
  // refusal.
  broken.push_back({"Tail", "AHead.nif", "AHead.dds"});
  actor->GeActorKFMImpl::SetArmor(0, broken, false);
  EXPECT_EQ(WornArmour(actor), worn);
  // Nine entries, one slot twice: the later one is worn.
  std::vector<ArmorPartEntry> twice = one.parts;
  twice.push_back(two.parts[0]);
  actor->GeActorKFMImpl::SetArmor(0, twice, false);
  ASSERT_NE(WornArmour(actor), worn);
  // Seven parts keep their one quad and the head comes from the second list with two: 7 x 4 + 8 =
  // 36 vertices.
  EXPECT_EQ(WornArmour(actor)->GetModelData()->GetVertexCount(), 7u * 4u + 8u);
}

TEST_F(ArmorTest, ArmourArrivingUnderAColourLayerTakesTheLayersColour) {
  const ArmourSet set = PutEightParts("A", 1);
  TestKfmActor* actor = DressableActor();
  // The layer is set and updated before any armour exists, so the armour's material cannot have
  // been there when the layer was first applied.
  actor->SetColorLayer(GeActorColorProperty::kNewLayer, 1.0f, 0.35f, 1.0f, 1.0f);
  actor->Update(0.0f);
  actor->GeActorKFMImpl::SetArmor(0, set.parts, false);
  NiGeometry* worn = WornArmour(actor);
  ASSERT_NE(worn, nullptr);
  // The update after the arrival carries the layer over to the new geometry. Green is the channel
  // to look at: 0.35 differs from the 0.2 ambient the merge gives.
  actor->Update(0.0f);
  auto* material = static_cast<NiMaterialProperty*>(worn->GetProperty(NiProperty::MATERIAL));
  ASSERT_NE(material, nullptr);
  EXPECT_FLOAT_EQ(material->GetAmbientColor().g, 0.35f) << "the layer's colour, as the body has it";
  EXPECT_FLOAT_EQ(material->GetDiffuseColor().r, 1.0f);
}

TEST_F(ArmorTest, TheTaskWaitsForTheAvatarsModelAndDropsItsResultForAnotherList) {
  const ArmourSet set = PutEightParts("A", 1);
  // This actor has not been through the manager task, so it has no animated root to hang armour
  // on.
  TestKfmActor* waiting = MakeKfmActor();
  auto* task = new GeActorCreateArmorTriShapeProcedure(waiting, set.parts, 0);
  EXPECT_FALSE(task->CanStart()) << "no model yet";
  // The tasks in this test are not submitted but driven by hand through CanStart, Run and Finish,
  // so the test owns and deletes them.
  delete task;

  TestKfmActor* actor = DressableActor();
  task = new GeActorCreateArmorTriShapeProcedure(actor, set.parts, 0);
  ASSERT_TRUE(task->CanStart());
  task->Run();
  EXPECT_EQ(task->GetRunResult(), 0);
  ASSERT_NE(task->GetResult(), nullptr);
  // Run does succeed; it is Finish that compares the task's list with the one the actor currently
  // wants. SetArmor was not called, so the finished geometry is dropped.
  task->Finish();
  EXPECT_EQ(WornArmour(actor), nullptr) << "the avatar was never given this list";
  delete task;

  ArmourSet empty;
  // Both entries have files but blank slot names. With no slot filled there is nothing to merge,
  // and Run reports it by its result code.
  empty.parts = {{"", "AHead.nif", "AHead.dds"}, {"", "AFeet.nif", ""}};
  task = new GeActorCreateArmorTriShapeProcedure(actor, empty.parts, 0);
  ASSERT_TRUE(task->CanStart());
  task->Run();
  EXPECT_EQ(task->GetRunResult(), -1) << "no part named";
  EXPECT_EQ(task->GetResult(), nullptr);
  delete task;
}

// ---- effect nodes

TEST_F(ArmorTest, EffectNodesHangOnTheirBonesUpToTheFirstMalformedEntry) {
  NiNode* fx = NamedNode("FX");
  // The one entry that is loaded. Its scale of -2 is checked as 2 further down: the size is used
  // without its sign.
  fx->AttachChild(ArmourFxEntry("BN:Bip01 Head", "FN:Glow.nif", GePoint3{1, 2, 3}, -2.0f));
  fx->AttachChild(NamedNode("Childless"));
  fx->AttachChild(ArmourFxEntry("Bip01 Spine", "FN:Glow.nif"));  // no "BN:": the scan ends
  // Well formed, but placed after the malformed entry, so it must not be loaded. Counting it would
  // give two nodes instead of one.
  fx->AttachChild(ArmourFxEntry("BN:Bip01 Spine", "FN:Glow.nif"));
  ArmourPartDesc chest{"Chest", {"Bip01 Spine"}, 1};
  chest.fx = fx;
  PutPart("Chest.nif", chest);
  NiNode* legFx = NamedNode("FX");
  // An effect file that does not open ends a part's scan just as a malformed entry does, so the
  // right leg's good entry after it is not reached.
  legFx->AttachChild(ArmourFxEntry("BN:Bip01 L Leg", "FN:Missing.nif"));  // ends the legs' scan
  legFx->AttachChild(ArmourFxEntry("BN:Bip01 R Leg", "FN:Glow.nif"));
  ArmourPartDesc legs{"Legs", {"Bip01 L Leg"}, 1};
  legs.fx = legFx;
  PutPart("Legs.nif", legs);
  NiNode* backFx = NamedNode("FX");
  // From Data\Effect this name leads to Secret.nif at the root, which is written below. The file
  // exists, so the missing node shows that the name was refused and not that the file was absent.
  backFx->AttachChild(ArmourFxEntry("BN:Bip01 Spine", "FN:..\\..\\Secret.nif"));
  ArmourPartDesc back{"Back", {"Bip01 Spine"}, 1};
  back.fx = backFx;
  PutPart("Back.nif", back);
  PutNif("Data\\Effect\\Glow.nif", NamedNode("GlowRoot"));
  PutNif("Secret.nif", NamedNode("Secret"));

  ArmorPartTable table;
  for (const char* slot : {"Chest", "Legs", "Back"}) {
    const uint16_t s = ArmorSlotIndex(slot);
    table.slots[s] = slot;
    table.models[s] = PartPath(std::string(slot) + ".nif");
  }
  // One node from three parts: a scan that ends early affects its own part only, and what was
  // loaded before stays in the table.
  EXPECT_EQ(LoadArmorEffectNodes(table), 1u);
  ASSERT_EQ(table.effectNodes.size(), 1u);
  // The loaded node bears the name of its bone, not of the effect model's root. That name is how
  // the attach step later finds the place in the skeleton.
  EXPECT_STREQ(table.effectNodes[0]->GetName().c_str(), "Bip01 Head");
  EXPECT_EQ(table.effectNodes[0]->GetTranslate(), (GePoint3{1, 2, 3}));
  EXPECT_EQ(table.effectNodes[0]->GetScale(), 2.0f);

  ArmorPartTable missing = table;
  missing.effectNodes.clear();
  // The chest's good model is still in this copy of the table, yet the count is 0: one model that
  // does not open cancels the effects of the whole set.
  missing.slots[0] = "Head";
  missing.models[0] = PartPath("Nowhere.nif");
  EXPECT_EQ(LoadArmorEffectNodes(missing), 0u) << "a model that does not open loads none";

  // On the avatar: under the bone as "ArmorFxNode"; taken off again before the next armour.
  TestKfmActor* actor = DressableActor();
  NiNode* root = actor->GetAnimatedRoot();
  ASSERT_EQ(AttachArmorEffectNodes(root, table), 1u);
  auto* head = NiDynamicCast<NiNode>(root->GetObjectByName(NiInternedString("Bip01 Head")));
  // The skeleton's head has no children of its own, so its child count in the checks below is the
  // number of effects attached.
  ASSERT_EQ(head->GetChildCount(), 1u);
  EXPECT_STREQ(head->GetAt(0)->GetName().c_str(), "ArmorFxNode");
  EXPECT_EQ(head->GetAt(0)->GetParent(), head);
  DetachArmorEffectNodes(root);
  EXPECT_EQ(head->GetChildCount(), 0u);
  EXPECT_EQ(root->GetObjectByName(NiInternedString("ArmorFxNode")), nullptr);

  // Through the task: worn armour brings its effect; the next list takes it off first.
  actor->GeActorKFMImpl::SetArmor(0, {{"Chest", "Chest.nif", ""}}, false);
  EXPECT_EQ(head->GetChildCount(), 1u);
  actor->GeActorKFMImpl::SetArmor(0, {{"Chest", "Chest.nif", ""}, {"Legs", "Legs.nif", ""}}, false);
  EXPECT_EQ(head->GetChildCount(), 1u) << "one effect, not two";
  actor->GeActorKFMImpl::SetArmor(0, {{"Legs", "Legs.nif", ""}}, false);
  // The legs' only effects follow the entry with the missing file, so this list brings none, and
  // the head shows whether the chest's effect was removed.
  EXPECT_EQ(head->GetChildCount(), 0u);
}

}  // namespace
