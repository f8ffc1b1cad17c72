// Mesh loaders over the download glue: real models at once when every file is present, the
// placeholder and a later swap into the same actor when a file arrives late, path kinds, climbing
// names, placeholder keys and the avatar parts' glow textures.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/engine/fs/ndls/NdlsGlueFixture.h"

namespace {

using ndlstest::PutFile;

// A character that records what its loader tells it.
class RecordingNpc : public ManNPC {
public:
  void OnMeshLoaded(bool reused, bool real) override { told.emplace_back(reused, real); }
  std::vector<std::pair<bool, bool>> told;
};

class MeshLoaderTest : public ndlstest::GlueTest {
protected:
  void SetUp() override {
    GlueTest::SetUp();
    UnitTestActor::Install();
    lib().AddFile("late.nif", {1, 2}, false);
    lib().AddFile("late.kfm", {1, 2}, false);
    lib().packages = {{0, 10}};
    InitGlue();
    npc.SetLoader(new NormalLoader());
  }
  void TearDown() override {
    // The loader's download records go before the glue they belong to.
    npc.SetLoader(nullptr);
    npc.GetAttachAdapter().SetLoader(nullptr);
    npc.SetActor(nullptr);
    UnitTestActor::Uninstall();
    GlueTest::TearDown();
  }
  bool Load(const char* path) {
    NiPointer<MeshLoader::Params> params(new NormalLoader::Params(path, false));
    return npc.GetLoader()->Load(params, false);
  }
  UnitTestActor* Actor() { return static_cast<UnitTestActor*>(npc.GetActor()); }
  // The task of the followed file ends well and the glue is told.
  void Arrive(const char* name) {
    const CFileState* state = npc.GetLoader()->GetDownloads().Find(name);
    ASSERT_NE(state, nullptr) << name;
    lib().EndTask(state->GetTaskId(), kNdlsTaskFinished);
    glue->HandleWindowMessage(kNdlsMsgTaskEnded, WPARAM(state->GetTaskId()), 0);
  }

  const bool memory = (StartUnitTestMemory(), true);  // before the character's members
  RecordingNpc npc;
};

TEST_F(MeshLoaderTest, EveryFilePresentPutsTheRealModelOnInTheSameCall) {
  PutFile("Box.nif", "x");
  ASSERT_TRUE(Load("Box.nif"));
  ASSERT_NE(Actor(), nullptr);
  EXPECT_EQ(Actor()->models, std::vector<std::string>{"Box.nif"});
  EXPECT_EQ(npc.told, (std::vector<std::pair<bool, bool>>{{false, true}}));
  EXPECT_EQ(npc.GetLoader()->GetState(), MeshLoader::kReal);
  EXPECT_TRUE(npc.GetLoader()->IsReusing()) << "later swaps reload the actor";
  npc.Update(0.1f);
  EXPECT_EQ(npc.told.size(), 1u);
}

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
  EXPECT_TRUE(actor->async);
  EXPECT_EQ(npc.told, (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}}));
  EXPECT_EQ(UnitTestActor::Deleted(), 0);
}

TEST_F(MeshLoaderTest, PathKindsFollowTheExtensionInAnyCase) {
  const std::pair<const char*, ModelPathKind> cases[] = {
      {"X.NIF", ModelPathKind::kNif},      {"a\\b.Kfm", ModelPathKind::kKfm}, {"skin.dds", ModelPathKind::kOther},
      {"nif", ModelPathKind::kOther},      {".nif", ModelPathKind::kNif},      {"a.nif.dds", ModelPathKind::kOther},
      {"anif", ModelPathKind::kOther},     {"", ModelPathKind::kOther}};
  for (const auto& [path, kind] : cases) EXPECT_EQ(ClassifyModelPath(path), kind) << path;

  PutFile("X.NIF", "x");
  ASSERT_TRUE(Load("X.NIF"));
  EXPECT_EQ(Actor()->model, "X.NIF");
}

TEST_F(MeshLoaderTest, TexturesClimbingNamesAndForeignParametersGiveNoModelAndNoRequest) {
  EXPECT_FALSE(Load("skin.dds"));
  EXPECT_FALSE(Load("..\\..\\Evil.nif"));
  EXPECT_FALSE(Load("C:\\Evil.nif"));
  EXPECT_EQ(npc.GetLoader()->GetDownloads().GetFollowedCount(), 0u);
  EXPECT_EQ(npc.GetActor(), nullptr);
  NiPointer<MeshLoader::Params> plain(new MeshLoader::Params(false));
  EXPECT_FALSE(npc.GetLoader()->Load(plain, false)) << "a normal loader wants its own parameters";
  EXPECT_FALSE(npc.GetLoader()->Load(nullptr, false));
  EXPECT_TRUE(npc.told.empty());
}

TEST_F(MeshLoaderTest, PlaceholdersComeByKeyAndByDownloadState) {
  const MeshReplacementEntry& trophy = MeshReplacementManager::Instance().Get("Trophy");
  EXPECT_EQ(trophy.nif.modelFile, "Trophy\\P_Bd_01_01.nif");
  EXPECT_EQ(trophy.kfm[0].kfmFile, "Monster\\M049.kfm");
  const MeshReplacementEntry& other = MeshReplacementManager::Instance().Get("NoSuchKey");
  EXPECT_EQ(other.nif.modelFile, "Monster\\M049.nif");
  EXPECT_EQ(other.kfm[1].kfmFile, "PNone\\Pnone.kfm");

  npc.SetPlaceholderKey("Trophy");
  ASSERT_TRUE(Load("late.nif"));
  EXPECT_EQ(Actor()->model, "Trophy\\P_Bd_01_01.nif");
  npc.SetActor(nullptr);
  ASSERT_TRUE(Load("late.kfm"));
  EXPECT_EQ(Actor()->model, "Monster\\M049.kfm") << "downloading: placeholder 0";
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
  NdlsPriority::SetPriority(3, 77);
  npc.SetDownloadPriority(3);
  EXPECT_EQ(npc.GetLoader()->GetPriorityIndex(), 3);
  EXPECT_EQ(state->GetPriority(), 77);
}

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

}  // namespace
