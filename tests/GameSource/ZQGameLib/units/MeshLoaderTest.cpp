// Mesh loaders over the download glue: real models at once when every file is present, the
// placeholder and a later swap into the same actor when a file arrives late, path kinds, climbing
// names, placeholder keys and the avatar parts' glow textures; the looks of appearance rows
// (monster, mesh and avatar kinds, the row's switches on the unit, the NPC's alpha cap, halo and
// front loading) and of other players waiting for their role data.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/engine/fs/ndls/NdlsGlueFixture.h"

namespace {

using ndlstest::PutFile;

// A character that records what its loader tells it.
class RecordingNpc : public ManNPC {
public:
  // The first flag tells whether an actor already in place was reloaded, the second whether the
  // model is the real one rather than the placeholder. A late file therefore leaves {false, false}
  // followed by {true, true}.
  void OnMeshLoaded(bool reused, bool real) override { told.emplace_back(reused, real); }
  std::vector<std::pair<bool, bool>> told;
};

// Drives a NormalLoader by hand on one character. The two "late" files are registered as
// incomplete, so loading them starts with a placeholder until a test ends their download task.
class MeshLoaderTest : public ndlstest::GlueTest {
protected:
  void SetUp() override {
    GlueTest::SetUp();
    UnitTestActor::Install();
    lib().AddFile("late.nif", {1, 2}, false);
    lib().AddFile("late.kfm", {1, 2}, false);
    // This package keeps the glue from reporting that everything is downloaded. The placeholder
    // choice depends on that report, and the placeholder test clears the list to flip it.
    lib().packages = {{0, 10}};
    InitGlue();
    // Replaces the loader an NPC is built with (a ManNpcLoader), so that plain model paths can be
    // loaded without appearance rows.
    npc.SetLoader(new NormalLoader());
  }
  // The character is a fixture member and outlives this method, so everything it holds from the
  // glue or the test actor class must be released here by hand, before Uninstall() and the base
  // TearDown().
  void TearDown() override {
    // The loader's download records go before the glue they belong to.
    npc.SetLoader(nullptr);
    npc.GetAttachAdapter().SetLoader(nullptr);
    npc.SetActor(nullptr);
    UnitTestActor::Uninstall();
    GlueTest::TearDown();
  }
  // Gives back the loader's own answer. True does not mean the real model is on: a file still
  // downloading also answers true and shows a placeholder.
  bool Load(const char* path) {
    NiPointer<MeshLoader::Params> params(new NormalLoader::Params(path, false));
    return npc.GetLoader()->Load(params, false);
  }
  UnitTestActor* Actor() { return static_cast<UnitTestActor*>(npc.GetActor()); }
  // The task of the followed file ends well and the glue is told.
  void Arrive(const char* name) {
    // The file must already be followed, so call this after Load(). A failed ASSERT leaves only
    // this helper, not the calling test.
    const CFileState* state = npc.GetLoader()->GetDownloads().Find(name);
    ASSERT_NE(state, nullptr) << name;
    lib().EndTask(state->GetTaskId(), kNdlsTaskFinished);
    // The glue learns of the finished task through this message. The model is still not swapped
    // here; that happens in the character's next Update().
    glue->HandleWindowMessage(kNdlsMsgTaskEnded, WPARAM(state->GetTaskId()), 0);
  }

  // The comma expression runs the memory start while members are being initialised. Members are
  // built in declaration order, so this line has to stay above the character.
  const bool memory = (StartUnitTestMemory(), true);  // before the character's members
  RecordingNpc npc;
};

TEST_F(MeshLoaderTest, EveryFilePresentPutsTheRealModelOnInTheSameCall) {
  PutFile("Box.nif", "x");
  ASSERT_TRUE(Load("Box.nif"));
  ASSERT_NE(Actor(), nullptr);
  // The list holds each model put on the actor, so a single entry also shows that no placeholder
  // came first.
  EXPECT_EQ(Actor()->models, std::vector<std::string>{"Box.nif"});
  EXPECT_EQ(npc.told, (std::vector<std::pair<bool, bool>>{{false, true}}));
  EXPECT_EQ(npc.GetLoader()->GetState(), MeshLoader::kReal);
  EXPECT_TRUE(npc.GetLoader()->IsReusing()) << "later swaps reload the actor";
  npc.Update(0.1f);
  // A further frame must not report the same model a second time.
  EXPECT_EQ(npc.told.size(), 1u);
}

// Walks the loader through its states, one step per Update(): placeholder, preparing, waiting for
// files. It then stays waiting until the file arrives, and the next Update() makes the swap.
TEST_F(MeshLoaderTest, AMissingMeshShowsThePlaceholderThenReloadsTheSameActorOnArrival) {
  ASSERT_TRUE(Load("late.nif"));
  UnitTestActor* actor = Actor();
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->model, "Monster\\M049.nif");
  EXPECT_EQ(npc.told, (std::vector<std::pair<bool, bool>>{{false, false}}));
  EXPECT_EQ(npc.GetLoader()->GetState(), MeshLoader::kPlaceholder);
  npc.Update(0.1f);
  EXPECT_EQ(npc.GetLoader()->GetState(), MeshLoader::kPreparing);
  npc.Update(0.1f);
  EXPECT_EQ(npc.GetLoader()->GetState(), MeshLoader::kWaitingFiles);
  npc.Update(0.1f);
  EXPECT_EQ(actor->reloads, 0) << "still downloading";
  Arrive("late.nif");
  npc.Update(0.1f);
  EXPECT_EQ(npc.GetLoader()->GetState(), MeshLoader::kReal);
  EXPECT_EQ(Actor(), actor) << "the existing actor reloads";
  EXPECT_EQ(actor->reloads, 1);
  EXPECT_EQ(actor->model, "late.nif");
  // The swap loads asynchronously although Load() passed false for both of its flags.
  EXPECT_TRUE(actor->async);
  EXPECT_EQ(npc.told, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
  // Together with the unchanged pointer this shows that the placeholder actor was neither
  // destroyed nor replaced, so pointers to it held elsewhere survive the swap.
  EXPECT_EQ(UnitTestActor::Deleted(), 0);
}

// The text after the last dot decides, and the dot is required: "nif" and "anif" are no models,
// ".nif" is one even without a stem, and "a.nif.dds" counts as a texture.
TEST_F(MeshLoaderTest, PathKindsFollowTheExtensionInAnyCase) {
  const std::pair<const char*, ModelPathKind> cases[] = {
      {"X.NIF", ModelPathKind::kNif},      {"a\\b.Kfm", ModelPathKind::kKfm}, {"skin.dds", ModelPathKind::kOther},
      {"nif", ModelPathKind::kOther},      {".nif", ModelPathKind::kNif},      {"a.nif.dds", ModelPathKind::kOther},
      {"anif", ModelPathKind::kOther},     {"", ModelPathKind::kOther}};
  for (const auto& [path, kind] : cases) EXPECT_EQ(ClassifyModelPath(path), kind) << path;

  // Loads an upper-case name as well, to show that Load() accepts it and hands the name on with
  // its case unchanged.
  PutFile("X.NIF", "x");
  ASSERT_TRUE(Load("X.NIF"));
  EXPECT_EQ(Actor()->model, "X.NIF");
}

// Refused input differs from a missing file: Load() answers false, no placeholder appears, no
// download is followed and the character is told nothing.
TEST_F(MeshLoaderTest, TexturesClimbingNamesAndForeignParametersGiveNoModelAndNoRequest) {
  EXPECT_FALSE(Load("skin.dds"));
  EXPECT_FALSE(Load("..\\..\\Evil.nif"));
  EXPECT_FALSE(Load("C:\\Evil.nif"));
  EXPECT_EQ(npc.GetLoader()->GetDownloads().GetFollowedCount(), 0u);
  EXPECT_EQ(npc.GetActor(), nullptr);
  // The base parameter type carries no model path, so a NormalLoader turns it down instead of
  // treating it as an empty name.
  NiPointer<MeshLoader::Params> plain(new MeshLoader::Params(false));
  EXPECT_FALSE(npc.GetLoader()->Load(plain, false)) << "a normal loader wants its own parameters";
  EXPECT_FALSE(npc.GetLoader()->Load(nullptr, false));
  EXPECT_TRUE(npc.told.empty());
}

TEST_F(MeshLoaderTest, PlaceholdersComeByKeyAndByDownloadState) {
  const MeshReplacementEntry& trophy = MeshReplacementManager::Instance().Get("Trophy");
  EXPECT_EQ(trophy.nif.modelFile, "Trophy\\P_Bd_01_01.nif");
  EXPECT_EQ(trophy.kfm[0].kfmFile, "Monster\\M049.kfm");
  // An unknown key gives a usable default entry, so callers need no check for a missing one.
  const MeshReplacementEntry& other = MeshReplacementManager::Instance().Get("NoSuchKey");
  EXPECT_EQ(other.nif.modelFile, "Monster\\M049.nif");
  EXPECT_EQ(other.kfm[1].kfmFile, "PNone\\Pnone.kfm");

  npc.SetPlaceholderKey("Trophy");
  ASSERT_TRUE(Load("late.nif"));
  EXPECT_EQ(Actor()->model, "Trophy\\P_Bd_01_01.nif");
  // Drops the first actor so that the second load builds its own. The extension of the requested
  // path then picks the placeholder: the entry's nif model for late.nif, a kfm one for late.kfm.
  npc.SetActor(nullptr);
  ASSERT_TRUE(Load("late.kfm"));
  EXPECT_EQ(Actor()->model, "Monster\\M049.kfm") << "downloading: placeholder 0";
  // With no package left, one glue update makes the download complete, and the kfm choice moves
  // from slot 0 to slot 1 of the same "Trophy" entry.
  lib().packages.clear();
  glue->Update();
  ASSERT_TRUE(glue->IsAllDownloaded());
  EXPECT_EQ(npc.GetLoader()->ChooseKfmPlaceholder().kfmFile, "PNone\\Pnone.kfm");
}

TEST_F(MeshLoaderTest, PriorityChangesReachPendingFiles) {
  ASSERT_TRUE(Load("late.nif"));
  const CFileState* state = npc.GetLoader()->GetDownloads().Find("late.nif");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->GetPriority(), NdlsPriority::GetPriority(MeshLoader::kDefaultPriorityIndex));
  // Index 3 is mapped to the value 77. The loader keeps the index, while the file already being
  // downloaded gets the looked-up value.
  NdlsPriority::SetPriority(3, 77);
  npc.SetDownloadPriority(3);
  EXPECT_EQ(npc.GetLoader()->GetPriorityIndex(), 3);
  EXPECT_EQ(state->GetPriority(), 77);
}

// Each usable part asks for three files. The head has its own texture name, and the chest has
// none, so its mesh name serves: Robe.nif, Robe.dds, Robe_glow.dds. Two parts make the six
// followed files; the feet add none.
TEST_F(MeshLoaderTest, AvatarPartsAskForMeshTextureAndGlowTexture) {
  AxAppearanceDesc look;
  look.head = "Helm";
  look.headTex = "ABCDEFGH";  // eight characters + ".dds"
  look.chest = "Robe";
  look.feet = "..\\..\\Boot";  // leaves the folder: skipped
  npc.GetLoader()->RequestAvatarFiles(look);
  const GeFileStateMgrNdls& downloads = npc.GetLoader()->GetDownloads();
  for (const char* name : {"Helm.nif", "ABCDEFGH.dds", "ABCDEFGH_glow.dds", "Robe.nif", "Robe.dds", "Robe_glow.dds"})
    EXPECT_NE(downloads.Find(name), nullptr) << name;
  EXPECT_EQ(downloads.GetFollowedCount(), 6u);
}


// ---- looks from appearance rows

struct LookRow {
  int32_t id;
  // Selects how the model name becomes a path: 0 gives a kfm in the Monster folder, 1 a kfm in a
  // folder named after the text before the underscore, 2 a plain nif, and 5 no model.
  int16_t kind;
  const char* model;
  const char* mesh = "";
  const char* texture = "";
  // Zero means the row leaves the unit's colour alone, not that the unit is invisible.
  float alpha = 0.0f;
  float scale = 1.0f;
  // Key of a row in the halo table. Which of that row's names plays depends on the NPC's
  // decoration.
  int32_t halo = 0;
};

class AppearanceLoaderTest : public ndlstest::GlueTest {
protected:
  // These are row keys, not row kinds: the row kAvatar has key 3 but kind 1, and kMesh has key 2
  // and happens to have kind 2.
  static constexpr int32_t kMonster = 1, kMesh = 2, kAvatar = 3, kNothing = 4, kClimb = 5, kLateMonster = 6,
                           kHalfAlpha = 7, kOpaque = 8, kDressed = 9;
  void SetUp() override {
    GlueTest::SetUp();
    UnitTestActor::Install();
    lib().AddFile("Monster\\Late.kfm", {1, 2}, false);
    lib().AddFile("Body\\Body.kfm", {1, 2}, false);
    lib().packages = {{0, 10}};
    InitGlue();
    cinematics = new UCinematicManager();
    SetCinematicManager(cinematics);
    WriteLooks({{kMonster, 0, "M01", "M01a", "T01"},
                {kMesh, 2, "Rock"},
                {kAvatar, 1, "JZ01S_body"},
                {kNothing, 5, "M01"},
                {kClimb, 0, "..\\..\\Evil"},
                {kLateMonster, 0, "Late"},
                {kHalfAlpha, 0, "M01", "", "", 0.5f, 1.0f, 50},
                {kOpaque, 0, "M01"}});
    // Front loading is a global switch, so it is reset both here and in TearDown() to keep one
    // test's setting out of the next.
    AxSetAppFrontLoad(false);
  }
  // The units go while the cinematic manager, the test actor class and the glue still exist,
  // because ending a unit stops its halo and releases its loader's download records.
  void TearDown() override {
    AxSetAppFrontLoad(false);
    // Default hooks take the place of a test's lambda, which would otherwise stay installed for
    // later tests.
    SetAppearanceLoaderHooks(AppearanceLoaderHooks());
    units.clear();
    SetCinematicManager(nullptr);
    cinematics = nullptr;
    UnitTestActor::Uninstall();
    GlueTest::TearDown();
  }
  // Fields are written at their byte offsets in the stored record, so these numbers must match the
  // layout of tagnpc_appearance_config. Meshes start at 32 and textures at 64, four bytes per
  // part; only the first part is filled here. A test that loads this table again works on its own
  // rows instead.
  void WriteLooks(const std::vector<LookRow>& rows) {
    auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
    for (const LookRow& r : rows) {
      const size_t rec = looks.AddRecord();
      looks.PutKey(rec, r.id);
      looks.PutI16(rec, 4, r.kind);
      looks.PutF32(rec, 8, r.scale);
      looks.PutText(rec, 24, r.model);
      looks.PutF32(rec, 28, r.alpha);
      looks.PutText(rec, 32, r.mesh);
      looks.PutText(rec, 64, r.texture);
      // Turns on the three unit switches: shadow, selectable and name plate.
      for (uint32_t at : {160u, 162u, 164u}) looks.PutI16(rec, at, 1);
      looks.PutI32(rec, 172, r.halo);
      looks.PutF32(rec, 176, 0.25f);
      looks.PutI32(rec, 180, 1);
    }
    tables.Load<AxNPCAppearConTable>(looks);
  }
  // The vector owns the units in order of creation. Each lives in its own allocation, so a
  // returned reference stays valid as the vector grows, until units.clear().
  template <class T>
  T& Make() {
    units.push_back(std::make_unique<T>());
    return static_cast<T&>(*units.back());
  }
  // The scale given here is multiplied by the row's own: a row scale of 2 loaded with 1.5 gives 3.
  static bool LoadLook(Unit& unit, int32_t id, bool background = false, float scale = 1.0f) {
    NiPointer<MeshLoader::Params> params(new AppearanceLoader::Params(uint32_t(id), background, scale));
    return unit.GetLoader()->Load(params, false);
  }
  static UnitTestActor* ActorOf(const Unit& unit) { return static_cast<UnitTestActor*>(unit.GetActor()); }

  // Stays above the other members, since memory must be started before anything below it is
  // constructed.
  const bool memory = (StartUnitTestMemory(), true);
  tabletest::StoredTables tables;
  NiPointer<UCinematicManager> cinematics;
  std::vector<std::unique_ptr<Unit>> units;
};

TEST_F(AppearanceLoaderTest, RowKindsBuildTheirModelsAndOthersShowNothing) {
  struct Case {
    int32_t id;
    bool loaded;        // the loader's answer
    const char* model;  // nullptr: no actor at all
  } cases[] = {
      {kMonster, true, "Monster\\M01.kfm"},
      {kMesh, true, "Rock.nif"},
      {kAvatar, true, "JZ01S\\JZ01S_body.kfm"},
      // The row still applies to the unit, but kind 5 shows no placeholder either, and a name
      // leaving the folder gives no model and no request.
      {kNothing, true, nullptr},
      {kClimb, true, nullptr},
      {404, false, "Monster\\M049.kfm"},  // no row: the placeholder, retried every frame
  };
  // Each case makes exactly one unit, so units[i] belongs to cases[i]. The checks after the loop
  // rely on that, and a case inserted in the middle would shift them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ManNPC& npc = Make<ManNPC>();
    // The answer tells whether a row was applied, not whether something is visible: kind 5 answers
    // true without an actor, while a missing row answers false and shows the placeholder.
    EXPECT_EQ(LoadLook(npc, c.id), c.loaded);
    if (!c.model) {
      EXPECT_EQ(npc.GetActor(), nullptr);
    } else {
      ASSERT_NE(npc.GetActor(), nullptr);
      EXPECT_EQ(ActorOf(npc)->model, c.model);
    }
  }
  auto* monster = static_cast<AppearanceLoader*>(units[0]->GetLoader());
  // The row's first mesh and texture get the Monster folder and an extension, just as the model
  // name does: "M01a" becomes Monster\M01a.nif.
  EXPECT_EQ(monster->GetKfmDesc().secondFile, "Monster\\M01a.nif");
  EXPECT_EQ(monster->GetKfmDesc().baseTextureFile, "Monster\\T01.dds");
  EXPECT_EQ(monster->GetKind(), 0);
  EXPECT_EQ(units[3]->GetLoader()->GetDownloads().GetFollowedCount(), 0u);
  EXPECT_EQ(units[4]->GetLoader()->GetDownloads().GetFollowedCount(), 0u);
  EXPECT_EQ(units[5]->GetLoader()->GetState(), MeshLoader::kPlaceholder);
}

TEST_F(AppearanceLoaderTest, AvatarRowsAskForTheirPartsAndDressTheModel) {
  auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
  const size_t rec = looks.AddRecord();
  looks.PutKey(rec, kDressed);
  // Kind 3 is dressed from parts like kind 1, but also sets kind3 in the look.
  looks.PutI16(rec, 4, 3);
  looks.PutF32(rec, 8, 1.0f);
  looks.PutText(rec, 24, "YM001_msx");
  looks.PutText(rec, 32 + 4 * tagnpc_appearance_config::kChest, "Robe");
  looks.PutText(rec, 32 + 4 * tagnpc_appearance_config::kHead, "Helm");
  looks.PutText(rec, 64 + 4 * tagnpc_appearance_config::kHead, "HelmSkin");
  tables.Load<AxNPCAppearConTable>(looks);

  const tagnpc_appearance_config* row = FindStoredTable<AxNPCAppearConTable>()->FindRow(kDressed);
  ASSERT_NE(row, nullptr);
  AxAppearanceDesc look;
  ASSERT_TRUE(AppearanceLoader::BuildRowAppearance(*row, look));
  EXPECT_EQ(look.body, 4) << "\"YM\" then \"MS\": the later match";
  EXPECT_TRUE(look.kind3);
  // The row names no face, so this value is filled in while the look is built.
  EXPECT_EQ(look.face, "PB1_Face_001");
  EXPECT_EQ(look.chest, "Robe");
  EXPECT_EQ(look.head, "Helm");
  EXPECT_EQ(look.headTex, "HelmSkin");

  ManNPC& npc = Make<ManNPC>();
  ASSERT_TRUE(LoadLook(npc, kDressed));
  EXPECT_EQ(ActorOf(npc)->model, "YM001\\YM001_msx.kfm");
  const GeFileStateMgrNdls& downloads = npc.GetLoader()->GetDownloads();
  for (const char* name : {"YM001\\YM001_msx.kfm", "Helm.nif", "HelmSkin.dds", "Robe.nif"})
    EXPECT_NE(downloads.Find(name), nullptr) << name;
  // The parts reach the actor in a single call, even though the look has both a head and a chest.
  EXPECT_EQ(ActorOf(npc)->armorSets, 1);
  EXPECT_TRUE(ActorOf(npc)->armorAsync) << "parts load in the background";
}

TEST_F(AppearanceLoaderTest, TheRowSetsScaleSwitchesHeightMountAndResidentCinematic) {
  auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
  const size_t rec = looks.AddRecord();
  looks.PutKey(rec, kMonster);
  looks.PutF32(rec, 8, 2.0f);
  looks.PutText(rec, 20, "Horse");
  looks.PutText(rec, 24, "M01");
  // The row names the cinematic without an extension, while its data is registered below as
  // "Aura.cmt"; the lookup has to bring the two together.
  looks.PutText(rec, 156, "Aura");
  looks.PutI16(rec, 160, 1);  // shadow on; selectable and name plate off
  looks.PutI32(rec, 180, 0);
  looks.PutF32(rec, 212, 12.5f);
  tables.Load<AxNPCAppearConTable>(looks);
  cinematics->AddCinematicData("Aura.cmt");

  ClientMan& man = Make<ClientMan>();
  ASSERT_TRUE(LoadLook(man, kMonster, false, 1.5f));
  EXPECT_EQ(man.GetAppearanceId(), uint32_t(kMonster));
  // 2.0 from the row times 1.5 from the request. The scale controller must hold the same product
  // as its base.
  EXPECT_FLOAT_EQ(ActorOf(man)->scale, 3.0f);
  EXPECT_FLOAT_EQ(man.GetScaleController().GetBaseScale(), 3.0f);
  EXPECT_FALSE(man.IsSelectable());
  EXPECT_EQ(man.GetRadarFlag(), 0);
  EXPECT_FLOAT_EQ(man.GetHeightOffset(), 12.5f);
  ASSERT_NE(man.GetMountActor(), nullptr);
  EXPECT_EQ(static_cast<UnitTestActor*>(man.GetMountActor())->model, "Horse.nif");
  ASSERT_NE(man.GetResidentCinematic(), nullptr);
  EXPECT_EQ(man.GetResidentCinematic()->interfaceKind, 2) << "a client character's cinematic";
}

TEST_F(AppearanceLoaderTest, AnNpcRowAlphaCapsTheColourOnlyWhenPositive) {
  ManNPC& plain = Make<ManNPC>();
  ASSERT_TRUE(LoadLook(plain, kOpaque));
  // Counts calls, so the actor's colour was not even rewritten with the same value.
  EXPECT_EQ(ActorOf(plain)->colorSets, 0) << "alpha 0 keeps the colour";
  EXPECT_FLOAT_EQ(plain.GetAlphaCap(), 1.0f);

  ManNPC& ghost = Make<ManNPC>();
  ASSERT_TRUE(LoadLook(ghost, kHalfAlpha));
  const GeColor c = ActorOf(ghost)->color;
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  EXPECT_FLOAT_EQ(ghost.GetAlphaCap(), 0.5f);
  // The requested alpha of 1.0 is cut to the cap of 0.5, while the colour channels pass through
  // unchanged.
  ghost.SetColor(GeColor{0.2f, 0.3f, 0.4f, 1.0f});
  EXPECT_FLOAT_EQ(ActorOf(ghost)->color.a, 0.5f) << "never above the cap";
  EXPECT_FLOAT_EQ(ActorOf(ghost)->color.r, 0.2f);
  // An alpha of 0.1 lies under the cap and is kept, so the cap is an upper limit and not a fixed
  // value.
  ghost.SetColor(GeColor{-1.0f, -1.0f, -1.0f, 0.1f});
  EXPECT_FLOAT_EQ(ActorOf(ghost)->color.a, 0.1f);
}

TEST_F(AppearanceLoaderTest, FrontLoadingForcesTheForegroundForNpcsOnly) {
  ManNPC& before = Make<ManNPC>();
  ASSERT_TRUE(LoadLook(before, kAvatar, true));
  EXPECT_TRUE(ActorOf(before)->async);
  EXPECT_TRUE(ActorOf(before)->armorAsync);

  // Switched on after the first NPC has loaded, so the same background request can be compared
  // under both settings.
  AxSetAppFrontLoad(true);
  ManNPC& npc = Make<ManNPC>();
  ASSERT_TRUE(LoadLook(npc, kAvatar, true));
  EXPECT_FALSE(ActorOf(npc)->async) << "the real model in the foreground";
  // Parts load in the background even for a foreground request, so this needs the switch and not
  // just the load's own flag.
  EXPECT_FALSE(ActorOf(npc)->armorAsync) << "and its parts";
  EXPECT_EQ(static_cast<AppearanceLoader*>(npc.GetLoader())->GetRow()->id, kAvatar);

  ClientMan& man = Make<ClientMan>();
  ASSERT_TRUE(LoadLook(man, kMonster, true));
  EXPECT_TRUE(ActorOf(man)->async) << "a client character keeps its request";
}

// The halo is found in steps: template 70 leads to decoration 30, whose column is 2, and halo row
// 50 from the appearance row holds "HaloB" as its second name, at offset 8.
TEST_F(AppearanceLoaderTest, AnNpcHaloPlaysTheDecorationsColumnAndKeepsTheOldOneOtherwise) {
  auto monsters = tabletest::StoredTables::Writer<GeMonsterTypeData>();
  const size_t m = monsters.AddRecord();
  monsters.PutKey(m, 70);
  monsters.PutI32(m, 24, 30);  // decoration id
  tables.Load<GeMonsterTypeData>(monsters);
  auto decos = tabletest::StoredTables::Writer<AxMonsterAppDecoTable>();
  for (auto [id, column] : {std::pair{30, 2}, std::pair{31, 0}}) {
    const size_t d = decos.AddRecord();
    decos.PutKey(d, id);
    decos.PutI32(d, 8, column);
  }
  tables.Load<AxMonsterAppDecoTable>(decos);
  auto halos = tabletest::StoredTables::Writer<AxMonsterHaloTable>();
  const size_t h = halos.AddRecord();
  halos.PutKey(h, 50);
  halos.PutText(h, 4, "HaloA");
  halos.PutText(h, 8, "HaloB");
  halos.PutText(h, 12, "HaloC");
  tables.Load<AxMonsterHaloTable>(halos);
  for (const char* name : {"HaloA", "HaloB", "HaloC"}) cinematics->AddCinematicData(name);
  // The NPC made below has id 0, so this is its data. It is filled before the load because loading
  // the look already attaches the halo.
  GetOrCreateNPCData(0)->SetTemplateId(70);

  ManNPC& npc = Make<ManNPC>();
  ASSERT_TRUE(LoadLook(npc, kHalfAlpha));
  UCinematicDataInstance* halo = npc.GetHaloCinematic();
  ASSERT_NE(halo, nullptr);
  EXPECT_EQ(halo->name, "HALOB");
  EXPECT_FLOAT_EQ(npc.GetHaloValue(), 0.25f);

  // When any step of the lookup fails, the running halo is kept as it is, neither stopped nor
  // replaced.
  npc.AttachHalo(51, 1.0f);  // no such halo row
  EXPECT_EQ(npc.GetHaloCinematic(), halo);
  GetOrCreateNPCData(0)->SetTemplateId(0);  // no decoration row
  npc.AttachHalo(50, 1.0f);
  EXPECT_EQ(npc.GetHaloCinematic(), halo);
  EXPECT_FALSE(halo->stopped);

  // This reference keeps the instance alive after its NPC is gone, so the stopped flag can still
  // be read.
  NiPointer<UCinematicDataInstance> held(halo);
  units.clear();
  EXPECT_TRUE(held->stopped) << "the NPC's end stops its halo";
}

TEST_F(AppearanceLoaderTest, AnotherPlayerWaitsForBothDataFlagsOnItsPlaceholder) {
  AppearanceLoaderHooks hooks;
  // Supplies the look in place of real role data. It ignores the id it is given, so every player
  // would get the same body and chest.
  hooks.playerAppearance = [](uint64_t) {
    AxAppearanceDesc look;
    look.model = "Body\\Body.kfm";
    look.chest = "Robe";
    return look;
  };
  SetAppearanceLoaderHooks(hooks);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(0);
  ManOther& player = Make<ManOther>();
  ASSERT_NE(dynamic_cast<OtherPlayerLoader*>(player.GetLoader()), nullptr);
  // Base parameters are enough here, unlike for a NormalLoader, because this loader takes the look
  // from the hook and not from the request.
  NiPointer<MeshLoader::Params> params(new MeshLoader::Params(true));
  ASSERT_TRUE(player.GetLoader()->Load(params, false));
  UnitTestActor* actor = ActorOf(player);
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->model, "Monster\\M049.kfm");
  AxAppearanceDesc early;
  early.model = "Early\\Early.kfm";
  player.ApplyAppearance(early);
  EXPECT_EQ(player.GetAppearance(), AxAppearanceDesc()) << "no look on the placeholder";
  // The first pass, with -1, sets no flag and the second sets flag 0 alone. Three updates per pass
  // give the loader time to move on if it wrongly accepted incomplete data.
  for (int flag : {-1, 0}) {
    if (flag >= 0) base->SetDataReceived(flag, true);
    for (int i = 0; i < 3; ++i) player.Update(0.1f);
    EXPECT_EQ(player.GetLoader()->GetDownloads().GetFollowedCount(), 0u) << "nothing asked before the data";
    EXPECT_EQ(actor->model, "Monster\\M049.kfm");
  }
  // The second flag completes the data, and a single Update() now fetches the look and starts the
  // requests.
  base->SetDataReceived(1, true);
  player.Update(0.1f);
  EXPECT_EQ(player.GetLoader()->GetState(), MeshLoader::kWaitingFiles);
  EXPECT_NE(player.GetLoader()->GetDownloads().Find("Robe.nif"), nullptr);
  const CFileState* body = player.GetLoader()->GetDownloads().Find("Body\\Body.kfm");
  ASSERT_NE(body, nullptr);
  // Ends the body's download by hand. The swap then happens in the next Update(), as for any late
  // model.
  lib().EndTask(body->GetTaskId(), kNdlsTaskFinished);
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, WPARAM(body->GetTaskId()), 0);
  player.Update(0.1f);
  EXPECT_EQ(ActorOf(player), actor) << "the placeholder actor reloads";
  EXPECT_EQ(actor->model, "Body\\Body.kfm");
  // The look is applied together with the real model, whereas the early one offered on the
  // placeholder was dropped.
  EXPECT_EQ(player.GetAppearance().chest, "Robe");
  EXPECT_EQ(static_cast<OtherPlayerLoader*>(player.GetLoader())->GetRoleId(), 0u);
}

TEST_F(AppearanceLoaderTest, ClientCharactersLoadLooksPlayAsClientsAndLeaveTheAiManager) {
  ClientMan& man = Make<ClientMan>();
  EXPECT_NE(dynamic_cast<AppearanceLoader*>(man.GetLoader()), nullptr);
  // Front loading applies to NPCs, which have this derived loader. A client character has the
  // plain AppearanceLoader and so keeps its background requests.
  EXPECT_EQ(dynamic_cast<ManNpcLoader*>(man.GetLoader()), nullptr);
  ASSERT_NE(man.GetCinematicPlayer(), nullptr);
  EXPECT_EQ(man.GetCinematicPlayer()->GetMode(), 2);
  EXPECT_NE(dynamic_cast<ManNpcLoader*>(Make<ManNPC>().GetLoader()), nullptr);
  std::unique_ptr<AIAction> action = GetAIManager()->CreateAction(AI_ACTION_SCALE, man.GetId(), 0, 0);
  // Both ids are copied first: the action is moved into the manager and the unit is destroyed by
  // units.clear(), after which neither could be asked.
  const uint64_t owner = man.GetId();
  const uint64_t id = action->GetId();
  GetAIManager()->AddSubAction(std::move(action));
  ASSERT_TRUE(GetAIManager()->HasOwner(owner));
  // Destroying the unit must take its queued actions out of the manager, which would otherwise
  // keep actions for an owner that no longer exists.
  units.clear();
  EXPECT_FALSE(GetAIManager()->HasOwner(owner));
  EXPECT_EQ(GetAIManager()->FindAction(id), nullptr);
}

}  // namespace
